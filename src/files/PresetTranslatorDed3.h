#pragma once

#include <juce_core/juce_core.h>

/**
    Translates presets between device generations. It keeps the work folder that its
    translation log goes to.
*/
class PresetTranslatorDed3
{
public:
    /** Creates a translator whose log goes to the given folder (none when empty). */
    explicit PresetTranslatorDed3 (const juce::String& workFolderPath) : workFolder (workFolderPath) {}
    virtual ~PresetTranslatorDed3() = default;

    /** The folder of the translation log, empty when there is none. */
    const juce::String& getWorkFolderPath() const noexcept { return workFolder; }

private:
    juce::String workFolder;

    JUCE_DECLARE_NON_COPYABLE (PresetTranslatorDed3)
};

#pragma once

#include <juce_core/juce_core.h>

/**
    Translates presets between device models. It keeps the work folder that its translation log
    goes to.

    Translating is not built yet: every request is refused with a result that says so, and
    nothing is written.
*/
class PresetTranslatorDed3
{
public:
    /** Creates a translator whose log goes to the given folder (none when empty). */
    explicit PresetTranslatorDed3 (const juce::String& workFolderPath) : workFolder (workFolderPath) {}
    virtual ~PresetTranslatorDed3() = default;

    /** The folder of the translation log, empty when there is none. */
    const juce::String& getWorkFolderPath() const noexcept { return workFolder; }

    /** Translates a preset's SysEx messages into those of the target model and puts them in
        translated. For now it always fails with notAvailableMessage, leaving translated alone. */
    juce::Result translate (const juce::MemoryBlock& preset, int targetModel, juce::MemoryBlock& translated);

    /** Why every translation fails. */
    static constexpr const char* notAvailableMessage = "Translating presets between device models is not available in this version of KR5-Edit.";

private:
    juce::String workFolder;

    JUCE_DECLARE_NON_COPYABLE (PresetTranslatorDed3)
};

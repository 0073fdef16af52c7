#pragma once

#include <juce_core/juce_core.h>

class EffectManager;

/**
    The cache file of the effect definitions: one file per device model and firmware, holding the
    firmware version and identity the definitions belong to and every definition the effect
    manager learnt.
*/
class EffectDefinitionsCache
{
public:
    /** The format version the writer writes; 1 to 4 are read. */
    static constexpr int currentFormatVersion = 4;

    /** The title of the notices of the writer. */
    static constexpr const char* noticeTitle = "Effect Definitions";

    /** The cache of the manager's definitions. */
    explicit EffectDefinitionsCache (EffectManager& effectsToStore);

    /** The cache file of a device model and firmware in a folder: "effectDefinitions", "_" and
        the model in two hexadecimal digits, then, unless both numbers are 0, "_<major>p<minor>",
        then ".cache". No file when the folder is not a full path. */
    static juce::File getFile (const juce::String& folder, int modelId, int major, int minor);

    /** Writes every definition to the cache file of the model, creating the folder when missing;
        a folder that cannot be created posts a warning notice and writes nothing. The version part
        of the name is the stored firmware version's, present unless both numbers given are 0. The
        file is replaced only once the new one is written whole. The changed flags stay set. */
    bool write (const juce::String& folder, int modelId, int major, int minor) const;

    /** Reads the cache file of the model and firmware. The file's firmware version and identity
        are stored as read, before the definitions are checked, so that the caller's following
        setFirmwareVersion() and setFirmwareIdentity() discard definitions of another firmware.
        False for a missing or short file or a format version outside 1-4 (the definitions stay
        untouched then); a file ending after its header gives no definitions and true. A failure
        among the definitions keeps those read whole before it. */
    bool read (const juce::String& folder, int modelId, int major, int minor);

private:
    EffectManager& effects;

    JUCE_DECLARE_NON_COPYABLE (EffectDefinitionsCache)
};

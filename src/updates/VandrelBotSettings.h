#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The firmware utility's own settings file, "Vandrel-Bot.settings" in "Vandrel Audio/Vandrel-Bot"
    of the per-user application-data folder: an XML properties file, guarded by the
    inter-process lock "Prefs Lock" and saved 3000 ms after a change.

    Keys: SEND_DIR (where the send chooser starts: a folder, or the full path of the last file
    dropped), RCV_DIR (the backup folder), HIDE_LEGACY and SKIP_FW (skipped firmware, as text).
    At load an empty SEND_DIR or RCV_DIR, or one naming nothing that exists, becomes the user's
    home folder and is written back.
*/
class VandrelBotSettings
{
public:
    static constexpr const char* sendFolderKey = "SEND_DIR";
    static constexpr const char* receiveFolderKey = "RCV_DIR";
    static constexpr const char* hideLegacyKey = "HIDE_LEGACY";
    static constexpr const char* skippedFirmwareKey = "SKIP_FW";

    /** The keys of the maker's four web pages, which have https defaults. */
    static constexpr const char* manualPageKey = "MANUAL_PAGE";
    static constexpr const char* videoPageKey = "VIDEO_PAGE";
    static constexpr const char* forumPageKey = "FORUM_PAGE";
    static constexpr const char* supportPageKey = "SUPPORT_PAGE";

    /** The settings under the given per-user application-data folder (the system's when it is
        the default File). */
    explicit VandrelBotSettings (const juce::File& applicationDataFolder = {});

    /** Saves what changed. */
    ~VandrelBotSettings();

    /** The file the settings live in. */
    juce::File getFile() const { return file->getFile(); }

    juce::String getSendFolder() const { return getText (sendFolderKey); }
    juce::String getReceiveFolder() const { return getText (receiveFolderKey); }
    bool getHideLegacy() const { return file->getBoolValue (hideLegacyKey, false); }
    juce::String getSkippedFirmware() const { return getText (skippedFirmwareKey); }

    /** The address of one of the web pages, or its default. */
    juce::String getWebPage (const char* key) const;

    void setSendFolder (const juce::String& path) { setText (sendFolderKey, path); }
    void setReceiveFolder (const juce::String& path) { setText (receiveFolderKey, path); }
    void setHideLegacy (bool hide) { file->setValue (hideLegacyKey, hide); }
    void setSkippedFirmware (const juce::String& text) { setText (skippedFirmwareKey, text); }

    /** The settings file as a property set, for components that keep their own keys in it. */
    juce::PropertySet& getPropertySet() noexcept { return *file; }

    /** Writes the file now, when anything changed. */
    bool save() { return file->saveIfNeeded(); }

private:
    juce::String getText (const char* key) const { return file->getValue (key); }
    void setText (const char* key, const juce::String& value) { file->setValue (key, value); }
    void replaceMissingFolder (const char* key);

    juce::InterProcessLock lock { "Prefs Lock" };
    std::unique_ptr<juce::PropertiesFile> file;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotSettings)
};

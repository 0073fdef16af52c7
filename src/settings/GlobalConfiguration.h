#pragma once

#include "settings/ColourAssignments.h"
#include "settings/SettingsStorage.h"
#include "settings/XmlPropertiesFile.h"

/**
    The user settings kept between runs: work folders, the MIDI port pair, window states, prompt
    switches, browser and IR-import options. This layer holds the keys that every product shares;
    Ded3GlobalConfiguration adds the generation's keys and the poll intervals.

    The keys live in an XmlPropertiesFile (root PROPERTIES, one VALUE element per key with the
    attributes name and val, booleans as 1 and 0). The setters change only the fields: the file
    follows at the next saveSettings(), which hands the changed keys to the properties file; that
    writes them a few seconds later (3000 ms by default) and at destruction. A save that changes
    no key writes nothing. The colour assignments file lies beside the settings file and is read
    and written with the settings.

    When the settings file is first opened, two faults are found and reported once, as notices on
    the process's notice board:
    - a settings file that does not parse is set aside as "KR5-Edit.settings.bad" (replacing an
      older one) and a fresh, empty file takes its place, so every key takes its default; when
      it cannot be set aside, it stays untouched and nothing is saved in this run;
    - a settings folder in which no file can be written, so no change would be kept.

    All operations run on the message thread.
*/
class GlobalConfiguration
{
public:
    /** Builds the settings with the product's default port names and colour file name (an empty
        name becomes "color-assignments.dat"). No file is opened before the first load or save. */
    GlobalConfiguration (const juce::String& defaultMidiIn, const juce::String& defaultMidiOut,
                         const juce::String& colourFileName, const SettingsStorage& storage);

    /** Writes pending changes of the settings file at once. */
    virtual ~GlobalConfiguration();

    /** Reads every key from the settings file, applying its default and range rule, creates the
        templates folder and reads the colour assignments. Without a settings file the fields
        keep their constructor values. */
    virtual void loadSettings();

    /** Hands every key to the settings file, which writes the changes after the save delay, and
        writes the colour assignments. Without a settings file nothing is written. */
    virtual void saveSettings();

    /** The settings file's key set, opened on first use; null when there is no settings file. */
    XmlPropertiesFile* getUserSettings();

    /** The name an unreadable settings file is given when it is set aside: its own name with
        ".bad" added. */
    static juce::File getSetAsideFile (const juce::File& settingsFile);

    /** Where the files are kept. */
    const SettingsStorage& getStorage() const noexcept { return storage; }

    /** The file of the colour assignments, beside the settings file. */
    juce::File getColourFile() const;

    /** The colours the user gave to presets, cabs and other named items. */
    ColourAssignments& getColourAssignments() noexcept { return colourAssignments; }

    /** Reads the colour assignments file, if there is one. */
    void loadColourAssignments();

    /** Writes the colour assignments file unless it already holds the same bytes. Returns an
        error text, empty on success. */
    juce::String saveColourAssignments();

    //==============================================================================
    /** The root of the work folders: Documents/Vandrel Audio/KR5-Edit. */
    juce::File getWorkFolder() const { return workFolder; }

    /** The most recently used folder (MRU_DIRECTORY); Documents when it no longer exists. */
    juce::File getMruFolder();
    void setMruFolder (const juce::File& folder);

    /** The most recently used import folder (MRU_DIR_IMPORT); Documents when it no longer exists. */
    juce::File getImportFolder();
    void setImportFolder (const juce::File& folder);

    /** The most recently used SysEx information folder (MRU_SYSEX_INFO); Documents when it no
        longer exists. */
    juce::File getSysExInfoFolder();
    void setSysExInfoFolder (const juce::File& folder);

    /** The preset templates folder (TEMPLATES_DIR); Documents when it no longer exists. */
    juce::File getTemplatesFolder();
    void setTemplatesFolder (const juce::File& folder);

    /** Creates the templates folder if it does not exist; posts a notice when it cannot. */
    void createTemplatesFolder();

    /** The snapshots folder (SNAPSHOTS_DIR). */
    juce::File getSnapshotsFolder() const;
    void setSnapshotsFolder (const juce::File& folder);

    /** The effect-definition cache folder (EFFECT_DEFS_DIR). */
    juce::File getEffectDefinitionsFolder() const;
    void setEffectDefinitionsFolder (const juce::File& folder);

    /** The block library folder (BLOCKS_DEFS_DIR). */
    juce::File getBlocksFolder() const;
    void setBlocksFolder (const juce::File& folder);

    //==============================================================================
    /** The main window's state text (MAIN_WINDOW_STATE). */
    juce::String getMainWindowState() const { return mainWindowState; }
    void setMainWindowState (const juce::String& state) { mainWindowState = state; }

    /** The online exchange window's state text (ZIBCHANGE_WINDOW_STATE). */
    juce::String getExchangeWindowState() const { return exchangeWindowState; }
    void setExchangeWindowState (const juce::String& state) { exchangeWindowState = state; }

    //==============================================================================
    /** The MIDI input port name (MIDI_IN), trimmed. Empty means no port; only a stored empty
        name reads back as the product default. */
    juce::String getMidiIn() const { return midiIn; }
    void setMidiIn (const juce::String& name);

    /** The MIDI output port name (MIDI_OUT), trimmed. Empty means no port; only a stored empty
        name reads back as the product default. */
    juce::String getMidiOut() const { return midiOut; }
    void setMidiOut (const juce::String& name);

    /** Sets both port names back to the product defaults. */
    void resetMidiPorts();

    /** The product's default port names. */
    void getDefaultMidiPorts (juce::String& input, juce::String& output) const;

    //==============================================================================
    /** MOUSE_SCROLLING, 1 to 3 (others give 1). */
    int getMouseScrolling() const noexcept { return mouseScrolling; }
    void setMouseScrolling (int mode);

    /** KNOB_TRACKING, 1 or 2 (others give 1). */
    int getKnobTracking() const noexcept { return knobTracking; }
    void setKnobTracking (int mode);

    /** LANGUAGE: always 1 (English), whatever the file holds. */
    int getLanguage() const noexcept { return language; }

    bool getPromptManagerLoad() const noexcept { return promptManagerLoad; }
    void setPromptManagerLoad (bool shouldPrompt) noexcept { promptManagerLoad = shouldPrompt; }

    bool getPromptManagerWaitTime() const noexcept { return promptManagerWaitTime; }
    void setPromptManagerWaitTime (bool shouldPrompt) noexcept { promptManagerWaitTime = shouldPrompt; }

    bool getShowTooltips() const noexcept { return showTooltips; }
    void setShowTooltips (bool shouldShow) noexcept { showTooltips = shouldShow; }

    bool getCheckForUpdate() const noexcept { return checkForUpdate; }
    void setCheckForUpdate (bool shouldCheck) noexcept { checkForUpdate = shouldCheck; }

    bool getAllowMoreThanOne() const noexcept { return allowMoreThanOne; }
    void setAllowMoreThanOne (bool shouldAllow) noexcept { allowMoreThanOne = shouldAllow; }

    bool getSearchNumberAndName() const noexcept { return searchNumberAndName; }
    void setSearchNumberAndName (bool shouldSearchBoth) noexcept { searchNumberAndName = shouldSearchBoth; }

    bool getBrowserRecurseDirectories() const noexcept { return browserRecurseDirectories; }
    void setBrowserRecurseDirectories (bool shouldRecurse) noexcept { browserRecurseDirectories = shouldRecurse; }

    int getBrowserScratchpad() const noexcept { return browserScratchpad; }
    void setBrowserScratchpad (int scratchpad) noexcept { browserScratchpad = scratchpad; }

    double getBrowserSplitterPreset() const noexcept { return browserSplitterPreset; }
    void setBrowserSplitterPreset (double position) noexcept { browserSplitterPreset = position; }

    double getBrowserSplitterCab() const noexcept { return browserSplitterCab; }
    void setBrowserSplitterCab (double position) noexcept { browserSplitterCab = position; }

    /** IR_PROCESSING_MODE, 1 to 3 (others give 1). */
    int getIrProcessingMode() const noexcept { return irProcessingMode; }
    void setIrProcessingMode (int mode);

    /** IR_OUTPUT_FORMAT, 1 or 2 (others give 2). */
    int getIrOutputFormat() const noexcept { return irOutputFormat; }
    void setIrOutputFormat (int format);

    /** WAV_IMPORT_FORMAT, 1 to 3 (others give 3). */
    int getWavImportFormat() const noexcept { return wavImportFormat; }
    void setWavImportFormat (int format);

    /** EDITOR_VERSION as read: the version of the program that saved the file last (0 when
        none did). Saving always writes ProgramVersion::packed. */
    int getStoredEditorVersion() const noexcept { return storedEditorVersion; }

    /** Records the version of the program that read the device's definitions last. */
    void setStoredEditorVersion (int version) noexcept { storedEditorVersion = version; }

    bool getPresetsPrompt() const noexcept { return presetsPrompt; }

    int getPresetsVersionMajor() const noexcept { return presetsVersionMajor; }
    void setPresetsVersionMajor (int major) noexcept { presetsVersionMajor = major; }

    int getPresetsVersionMinor() const noexcept { return presetsVersionMinor; }
    void setPresetsVersionMinor (int minor) noexcept { presetsVersionMinor = minor; }

    //==============================================================================
    /** The range rules applied when reading and setting the keys. */
    static int limitMouseScrolling (int mode) { return juce::isPositiveAndNotGreaterThan (mode - 1, 2) ? mode : 1; }
    static int limitKnobTracking (int mode) { return mode == 1 || mode == 2 ? mode : 1; }
    static int limitIrProcessingMode (int mode) { return juce::isPositiveAndNotGreaterThan (mode - 1, 2) ? mode : 1; }
    static int limitIrOutputFormat (int format) { return format == 1 ? 1 : 2; }
    static int limitWavImportFormat (int format)
    {
        return juce::isPositiveAndNotGreaterThan (format - 1, 2) ? format : 3;
    }

protected:
    /** Turns a double into the shortest text that reads back as the same double. */
    static juce::String doubleToText (double value);

private:
    void openSettingsFiles();
    void setAsideUnreadableFile (XmlPropertiesFile::Options options);
    void checkSettingsFolderCanBeWritten();
    juce::File getFolderOrDocuments (juce::String& folderText) const;
    juce::File getWorkSubFolder (const char* name, const char* subName = nullptr) const;
    static juce::String fileToText (const juce::File& file);
    juce::String portNameOrDefault (const juce::String& name, const juce::String& fallback) const;

    const SettingsStorage storage;
    const juce::String defaultMidiIn, defaultMidiOut, colourFileName;
    const juce::File workFolder;

    std::unique_ptr<XmlPropertiesFile> commonSettings;
    std::unique_ptr<XmlPropertiesFile> userSettings;
    ColourAssignments colourAssignments;

    juce::String mruDirectory, importDirectory, sysExInfoDirectory;
    juce::String mainWindowState, exchangeWindowState;
    juce::String snapshotsDirectory, effectDefinitionsDirectory, blocksDirectory, templatesDirectory;
    juce::String midiIn, midiOut;
    int mouseScrolling = 1;
    int knobTracking = 1;
    int language = 1;
    bool promptManagerLoad = true;
    bool promptManagerWaitTime = true;
    bool promptManagerResync = true; ///< kept in the file as read; nothing else uses it
    bool showTooltips = true;
    bool checkForUpdate = true;
    bool allowMoreThanOne = false;
    bool searchNumberAndName = true;
    bool browserRecurseDirectories = true;
    bool browserPresetClearList = true; ///< kept in the file as read; nothing else uses it
    bool browserCabClearList = true; ///< kept in the file as read; nothing else uses it
    int browserScratchpad = 0;
    double browserSplitterPreset = 0.0;
    double browserSplitterCab = 0.0;
    bool checkAutoPauseOnResync = true; ///< kept in the file as read; nothing else uses it
    int irProcessingMode = 3;
    int irOutputFormat = 2;
    int wavImportFormat = 3;
    int storedEditorVersion = 0;
    bool presetsPrompt = true;
    int presetsVersionMajor = 0;
    int presetsVersionMinor = 0;

    JUCE_DECLARE_NON_COPYABLE (GlobalConfiguration)
};

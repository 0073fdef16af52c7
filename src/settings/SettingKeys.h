#pragma once

#include "settings/FolderSettingKey.h"
#include "settings/SettingKey.h"

#include <juce_core/juce_core.h>

/**
    The keys of the settings file, each with its default and range rule, and the rules they share.
    GlobalConfiguration::get() and set() take them.
*/
namespace Setting
{
    //==============================================================================
    /** 1 to 3; others give 1. */
    inline int oneToThreeElseOne (int value) { return value >= 1 && value <= 3 ? value : 1; }

    /** 1 to 3; others give 3. */
    inline int oneToThreeElseThree (int value) { return value >= 1 && value <= 3 ? value : 3; }

    /** 1 or 2; others give 1. */
    inline int oneOrTwoElseOne (int value) { return value == 1 || value == 2 ? value : 1; }

    /** 1; others give 2. */
    inline int oneElseTwo (int value) { return value == 1 ? 1 : 2; }

    /** 1 to 3, the nearest for others. */
    inline int clampedToOneToThree (int value) { return juce::jlimit (1, 3, value); }

    /** Always 1: English is the only language. */
    inline int english (int) { return 1; }

    /** The text without leading and trailing white space. */
    inline juce::String trimmed (juce::String text) { return text.trim(); }

    /** The splitters' default: the single-precision 0.3 widened to double, as earlier versions wrote it. */
    constexpr double defaultSplitterPosition = (double) 0.3f;

    //==============================================================================
    /** The third device generation's keys. */
    inline constexpr SettingKey<bool> exportStripGlobals { "EXPORT_STRIP_GLOBALS", false };
    inline constexpr SettingKey<bool> snapshotStripGlobals { "SNAPSHOT_STRIP_GLOBALS", false };
    inline constexpr SettingKey<bool> promptEdited { "PROMPT_EDITED", false };
    inline constexpr SettingKey<bool> defaultAllBanks { "DEFAULT_ALL_BANKS", true };
    inline constexpr SettingKey<int> kwDevice { "KW_DEVICE", 0, nullptr, 12 };
    inline constexpr SettingKey<bool> promptKwMlm { "PROMPT_KW_MLM", true };
    inline constexpr SettingKey<bool> defaultAmpIdeal { "DEFAULT_AMP_IDEAL", false };
    inline constexpr SettingKey<bool> refreshScratchpads { "REFRESH_SCRATCHPADS", true };

    /** Whether the preset and cab names are read at start-up; the product gives the defaults. */
    inline constexpr SettingKey<bool> readPresetsAtStartup { "READ_PRESETS_AT_STARTUP", true };
    inline constexpr SettingKey<bool> readCabsAtStartup { "READ_CABS_AT_STARTUP", true };

    /** The multiplier of the panel poll intervals. */
    inline constexpr SettingKey<int> globalRefreshRate { "GLOBAL_REFRESH_RATE", 1, clampedToOneToThree };

    inline const SettingKey<juce::String> levelingWindowState { "LEVELING_WINDOW_STATE", {} };

    /** The recent presets as a comma list of preset numbers. */
    inline const SettingKey<juce::String> presetMru { "PRESET_MRU", {} };

    inline constexpr SettingKey<bool> presetPickerSort { "PRESET_PICKER_SORT", false };
    inline constexpr SettingKey<int> knobContrast { "KNOB_CONTRAST", 3, oneToThreeElseThree };

    //==============================================================================
    /** The most recently used folder. */
    inline constexpr FolderSettingKey mruFolder { "MRU_DIRECTORY", FolderSettingKey::Place::workFolder, nullptr, true };

    /** The most recently used import folder. */
    inline constexpr FolderSettingKey importFolder { "MRU_DIR_IMPORT", FolderSettingKey::Place::documents, nullptr, true };

    /** The most recently used SysEx information folder. */
    inline constexpr FolderSettingKey sysExInfoFolder { "MRU_SYSEX_INFO", FolderSettingKey::Place::documents, nullptr, true };

    /** The state texts of the main and the online exchange windows. */
    inline const SettingKey<juce::String> mainWindowState { "MAIN_WINDOW_STATE", {} };
    inline const SettingKey<juce::String> exchangeWindowState { "ZIBCHANGE_WINDOW_STATE", {} };

    inline constexpr FolderSettingKey snapshotsFolder { "SNAPSHOTS_DIR", FolderSettingKey::Place::workFolder,
                                                 "presets/snapshots" };

    /** The effect-definition cache folder. */
    inline constexpr FolderSettingKey effectDefinitionsFolder { "EFFECT_DEFS_DIR",
                                                         FolderSettingKey::Place::applicationData };

    /** The block library folder. */
    inline constexpr FolderSettingKey blocksFolder { "BLOCKS_DEFS_DIR", FolderSettingKey::Place::workFolder, "blocks" };

    /** The preset templates folder, made when the settings are read. */
    inline constexpr FolderSettingKey templatesFolder { "TEMPLATES_DIR", FolderSettingKey::Place::workFolder,
                                                 "presets/templates", true };

    /** The MIDI port names, trimmed. Empty means no port; only a stored empty name reads back as
        the product's default. */
    inline const SettingKey<juce::String> midiIn { "MIDI_IN", {}, trimmed };
    inline const SettingKey<juce::String> midiOut { "MIDI_OUT", {}, trimmed };

    inline constexpr SettingKey<int> mouseScrolling { "MOUSE_SCROLLING", 1, oneToThreeElseOne };
    inline constexpr SettingKey<int> knobTracking { "KNOB_TRACKING", 1, oneOrTwoElseOne };

    /** Always 1 (English), whatever the file holds. */
    inline constexpr SettingKey<int> language { "LANGUAGE", 1, english };

    inline constexpr SettingKey<bool> promptManagerLoad { "PROMPT_MANAGER_LOAD", true };
    inline constexpr SettingKey<bool> promptManagerWaitTime { "PROMPT_MANAGER_WAIT_TIME", true };

    /** Kept in the file as read; nothing else uses it. */
    inline constexpr SettingKey<bool> promptManagerResync { "PROMPT_MANAGER_RESYNC", true };

    inline constexpr SettingKey<bool> showTooltips { "SHOW_TOOLTIPS", true };
    inline constexpr SettingKey<bool> checkForUpdate { "CHECK_FOR_UPDATE", true };
    inline constexpr SettingKey<bool> allowMoreThanOne { "ALLOW_MORE_THAN_ONE", false };
    inline constexpr SettingKey<bool> searchNumberAndName { "SEARCH_NUMBER_AND_NAME", true };
    inline constexpr SettingKey<bool> browserRecurseDirectories { "BROWSER_RECURSE_DIRECTORIES", true };

    /** Kept in the file as read; nothing else uses them. */
    inline constexpr SettingKey<bool> browserPresetClearList { "BROWSER_PRESET_CLEAR_LIST", true };
    inline constexpr SettingKey<bool> browserCabClearList { "BROWSER_CAB_CLEAR_LIST", true };

    inline constexpr SettingKey<int> browserScratchpad { "BROWSER_SCRATCHPAD", 0 };

    /** The browser's splitter positions; 0 before the settings are read. */
    inline constexpr SettingKey<double> browserSplitterPreset { "BROWSER_SPLITTER_PRESET", defaultSplitterPosition,
                                                         nullptr, 0.0 };
    inline constexpr SettingKey<double> browserSplitterCab { "BROWSER_SPLITTER_CAB", defaultSplitterPosition, nullptr,
                                                      0.0 };

    /** Kept in the file as read; nothing else uses it. */
    inline constexpr SettingKey<bool> checkAutoPauseOnResync { "CHECK_AUTO_PAUSE_ON_RESYNC", true };

    inline constexpr SettingKey<int> irProcessingMode { "IR_PROCESSING_MODE", 3, oneToThreeElseOne };
    inline constexpr SettingKey<int> irOutputFormat { "IR_OUTPUT_FORMAT", 2, oneElseTwo };
    inline constexpr SettingKey<int> wavImportFormat { "WAV_IMPORT_FORMAT", 3, oneToThreeElseThree };

    /** As read: the version of the program that saved the file last (0 when none did), or as set:
        the version of the program that read the device's definitions last. Saving always writes
        ProgramVersion::packed. */
    inline constexpr SettingKey<int> editorVersion { "EDITOR_VERSION", 0 };

    /** True before the settings are read. */
    inline constexpr SettingKey<bool> presetsPrompt { "PRESETS_PROMPT", false, nullptr, true };

    inline constexpr SettingKey<int> presetsVersionMajor { "PRESETS_VERSION_MAJOR", 0 };
    inline constexpr SettingKey<int> presetsVersionMinor { "PRESETS_VERSION_MINOR", 0 };

    //==============================================================================
    /** Calls the visitor with every key, in the order the settings file is first written. */
    template <typename Visitor>
    void forEachKey (Visitor&& visit)
    {
        visit (exportStripGlobals);
        visit (snapshotStripGlobals);
        visit (promptEdited);
        visit (defaultAllBanks);
        visit (kwDevice);
        visit (promptKwMlm);
        visit (defaultAmpIdeal);
        visit (refreshScratchpads);
        visit (readPresetsAtStartup);
        visit (readCabsAtStartup);
        visit (globalRefreshRate);
        visit (levelingWindowState);
        visit (presetMru);
        visit (presetPickerSort);
        visit (knobContrast);

        visit (mruFolder);
        visit (importFolder);
        visit (sysExInfoFolder);
        visit (mainWindowState);
        visit (exchangeWindowState);
        visit (snapshotsFolder);
        visit (effectDefinitionsFolder);
        visit (blocksFolder);
        visit (templatesFolder);
        visit (midiIn);
        visit (midiOut);
        visit (mouseScrolling);
        visit (knobTracking);
        visit (language);
        visit (promptManagerLoad);
        visit (promptManagerWaitTime);
        visit (promptManagerResync);
        visit (showTooltips);
        visit (checkForUpdate);
        visit (allowMoreThanOne);
        visit (searchNumberAndName);
        visit (browserRecurseDirectories);
        visit (browserPresetClearList);
        visit (browserCabClearList);
        visit (browserScratchpad);
        visit (browserSplitterPreset);
        visit (browserSplitterCab);
        visit (checkAutoPauseOnResync);
        visit (irProcessingMode);
        visit (irOutputFormat);
        visit (wavImportFormat);
        visit (editorVersion);
        visit (presetsPrompt);
        visit (presetsVersionMajor);
        visit (presetsVersionMinor);
    }
} // namespace Setting

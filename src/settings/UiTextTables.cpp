#include "UiTextTables.h"

#include "LanguageTextFile.h"

const IdTableRow uiTextKeyNames[] = {
    { 0, "PROMPT_BYPASS_MODE_TITLE" },
    { 1, "PROMPT_BYPASS_MODE_MODIFIER" },
    { 2, "PROMPT_PRESET_MODIFIED" },
    { 3, "PROMPT_GRID_MOVE" },
    { 4, "PROMPT_REPLACE_PRESET_TITLE" },
    { 5, "PROMPT_REPLACE_PRESET" },
    { 6, "PROMPT_YES" },
    { 7, "PROMPT_NO" },
    { 8, "PROMPT_OK" },
    { 9, "PROMPT_COMMUNICATION_LOST" },
    { 10, "PROMPT_GLOBAL_BLOCK_DELETE_TITLE" },
    { 11, "PROMPT_GLOBAL_BLOCK_DELETE" },
    { 12, "PROMPT_BLOCKLIB_TITLE" },
    { 13, "PROMPT_BLOCKLIB_ENTER_NAME" },
    { 14, "PROMPT_BLOCKLIB_SAVE_UNIQUE_NAME" },
    { 15, "PROMPT_BLOCKLIB_SAVE_OVERWRITE" },
    { 16, "PROMPT_BLOCKLIB_ERROR_LOGGED" },
    { 17, "PROMPT_TITLE_IMPORT_PRESET" },
    { 18, "PROMPT_TITLE_DROPDOWN_LARGE_LIST" },
    { 19, "PROMPT_BTN_LABEL_FACTORY_CABS" },
    { 20, "PROMPT_BTN_LABEL_USER_CABS" },
    { 21, "PROMPT_BTN_LABEL_SCRATCHPAD_CABS" },
    { 22, "PROMPT_FILE_IMPORT_TITLE" },
    { 23, "PROMPT_FILE_IMPORT_TEMPLATE_TITLE" },
    { 24, "PROMPT_FILE_IMPORT_CAB_IR_TITLE" },
    { 25, "PROMPT_FILE_IMPORT_WARN_SYSTEM_BANK" },
    { 26, "PROMPT_FILE_IMPORT_WARN_CAB_IR" },
    { 27, "PROMPT_FILE_IMPORT_WARN_PRESET" },
    { 28, "PROMPT_FILE_IMPORT_WARN_INVALID" },
    { 29, "PROMPT_FILE_IMPORT_WARN_WRONG_MODEL" },
    { 30, "PROMPT_FILE_IMPORT_WARN_PATCH_BUNDLE" },
    { 31, "PROMPT_FILE_IMPORT_WARN_USE_BROWSER" },
    { 32, "PROMPT_MULTI_FILE_IMPORT_NOT_CAB_IR" },
    { 33, "PROMPT_MULTI_FILE_IMPORT_NOT_PRESET" },
    { 34, "PROMPT_FILE_EXPORT_TITLE" },
    { 35, "PROMPT_FILE_EXPORT_TEMPLATE_TITLE" },
    { 36, "PROMPT_ERROR_DSP_OVERLOAD" },
    { 37, "PROMPT_ERROR_FX_NOT_ROUTABLE" },
    { 38, "TOOLTIP_SNAPSHOT_SAVED" },
    { 39, "TOOLTIP_PRESET_SAVED" },
    { 40, "TOOLTIP_PRESET_BUNDLE_IMPORTED" },
    { 41, "PREFS_DESC_REFRESH_CABNAMES" },
    { 42, "PREFS_DESC_REFRESH_PRESETNAMES" },
    { 43, "PREFS_DESC_REFRESH_BLOCKDEFS" },
    { 44, "PREFS_TOOLTIP_REFRESHED_CABNAMES" },
    { 45, "PREFS_TOOLTIP_REFRESHED_PRESETNAMES" },
    { 46, "PREFS_TOOLTIP_REFRESHED_BLOCKDEFS" },
    { 47, "PROMPT_CHOOSE_DIR_SNAPSHOT" },
    { 48, "PROMPT_CHOOSE_DIR_BLOCKLIB" },
    { 49, "PROMPT_CHOOSE_DIR_TEMPLATE" },
    { 50, "PROMPT_MANAGER_INITIAL_WARNING" },
    { 51, "PROMPT_MANAGER_WARN_PRESET_MOD" },
    { 52, "PROMPT_MANAGER_WARN_CLOSE" },
    { 53, "PROMPT_MANAGER_WARN_TOO_FEW_TARGETS" },
    { 54, "PROMPT_MANAGER_WARN_TARGET_OVERLAPS" },
    { 55, "PROMPT_MANAGER_WARN_TARGET_CANT_DRAGDROP" },
    { 56, "PROMPT_MANAGER_SAVE" },
    { 57, "PROMPT_MANAGER_NOTHING_TO_SAVE" },
    { 58, "PROMPT_MANAGER_WARN_CLIPBOARD_TOO_FEW_TARGETS" },
    { 59, "PROMPT_MANAGER_WARN_PASTE_SEL_COUNT" },
    { 60, "PROMPT_MANAGER_PASTE_ONE_TO_MANY" },
    { 61, "PROMPT_MANAGER_WARN_CAB_RENAME" },
    { 62, "PROMPT_MANAGER_WARN_IMPORT" },
    { 63, "PROMPT_MANAGER_WARN_WAIT_TIME" },
    { 64, "PROMPT_MANAGER_WARN_UNDO_ALL" },
    { 65, "PROMPT_MANAGER_STOP_SAVE_OPERATION" },
    { 66, "PROMPT_MANAGER_STOP_QUERY_OPERATION" },
    { 67, "PROMPT_MANAGER_STOP_AMP_RESET_OPERATION" },
    { 68, "PROMPT_MANAGER_STOP_PRESET_BLOCK_EXPORT" },
    { 69, "PROMPT_MANAGER_WARN_EXPORT" },
    { 70, "PROMPT_MANAGER_WARN_PRESET_BUNDLE_QMPRESETS" },
    { 71, "PROMPT_MANAGER_WARN_PRESET_BUNDLE_QMCABS" },
    { 72, "PREFS_DESC_PROMPT_SUPPRESSION" },
    { 73, "PREFS_CHECK_MANAGER_LOAD" },
    { 74, "PREFS_CHECK_MANAGER_WAIT_TIME" },
    { 75, "PREFS_CHECK_MANAGER_RESYNC" },
    { 76, "PREFS_CHECK_SHOW_TOOLTIPS" },
    { 77, "PREFS_CHECK_EXPORT_STRIP_GLOBALS" },
    { 78, "PREFS_DESC_EXPORT_STRIP_GLOBALS" },
    { 79, "PREFS_CHECK_SNAPSHOT_STRIP_GLOBALS" },
    { 80, "PREFS_CHECK_ALLOW_MORE_THAN_ONE" },
    { 81, "PREFS_SEARCH_NUMBER_AND_NAME" },
    { 82, "PREFS_CHECK_FOR_UPDATE" },
    { 83, "PREFS_CHECK_PROMPT_PRESET_BUNDLE_IMPORT" },
    { 84, "PREFS_CHECK_AUTO_PAUSE_ON_RESYNC" },
    { 85, "PREFS_CHECK_PROMPT_EDITED" },
    { 86, "PREFS_CHECK_DEFAULT_ALL_BANKS" },
    { 87, "PREFS_CHECK_PROMPT_KW_MLM" },
    { 88, "PREFS_DEFAULT_AMP_IDEAL" },
    { 89, "PREFS_REFRESH_SCRATCHPADS" },
    { 90, "PREFS_READ_PRESETS_AT_STARTUP" },
    { 91, "PREFS_READ_CABS_AT_STARTUP" },
    { 92, "TITLEBAR_MANAGE_PRESET" },
    { 93, "TITLEBAR_MANAGE_CABS" },
    { 94, "TITLEBAR_PRESET_BUNDLE_SAVE_CAB" },
    { 95, "TITLEBAR_PRESET_BUNDLE_SAVE_PRESET" },
    { 96, "PROMPT_PAUSE_COMM_BLOCK1" },
    { 97, "PROMPT_PAUSE_COMM_BLOCK2" },
    { 98, "PROMPT_PAUSE_COMM_WARN_MODE_DLG" },
    { 99, "PROMPT_APP_EXIT_MANAGER_OPEN" },
    { 100, "BROWSER_PRESET_TITLEBAR" },
    { 101, "BROWSER_PRESET_DESCR" },
    { 102, "BROWSER_CABS_TITLEBAR" },
    { 103, "BROWSER_CABS_DESCR" },
    { 104, "BROWSER_CHECK_RECURSIVE" },
    { 105, "BROWSER_CHECK_BANK_FILES" },
    { 106, "BROWSER_TITLE_SAVE_BANK" },
    { 107, "BROWSER_WARN_BANK_SIZE" },
    { 108, "BROWSER_HELP_TITLE_PRESETS" },
    { 109, "BROWSER_HELP_TITLE_CABS" },
    { 110, "BROWSER_HELP_PRESETS" },
    { 111, "BROWSER_HELP_CABS" },
    { 112, "CPU_METER_WARNING_TITLE" },
    { 113, "CPU_METER_WARNING_DESCRIPTION" },
    { 114, "PROMPT_GRID_MOVE_ROW_COL_WARNING" },
    { 115, "PROMPT_KW_MLM_WARNING" },
    { 116, "PROMPT_KW_SWITCHES_HELP" },
    { 117, "PROMPT_KW_SHOWAS_HELP" },
    { 118, "PROMPT_BYPASS_MODIFIER_WARNING" },
    { idTableEnd, nullptr },
};

const IdTableRow uiTextDefaults[] = {
    { 0, "Bypass/Engage" },
    { 1, "A modifier attached to BYPASS MODE is preventing you from manually engaging or bypassing this block.\n\nTo "
         "toggle the block, use the assigned controller, then choose \"Refresh Preset (F5)\" from the Preset menu to "
         "update KR5-Edit." },
    { 2, "The preset has been modified. Would you like to save your changes?" },
    { 3, "Moving an entire grid or row can cause block connections to be changed or removed. You may want to review "
         "your preset's structure before you continue with this operation." },
    { 4, "Confirm Save To" },
    { 5, "Are you sure you want to replace preset (<number>) \"<name>\" with \"<name2>\"?" },
    { 6, "Yes" },
    { 7, "No" },
    { 8, "OK" },
    { 9, "Communication lost." },
    { 10, "Confirm Library Delete" },
    { 11, "Deleting the block entry from the library will also delete the library file from disk.\nDo you want to "
          "continue?" },
    { 12, "Library" },
    { 13, "Please enter a new name." },
    { 14, "The name you provided is already in use for this block type.\nPlease enter a new name." },
    { 15, "The name you provided is already in use for this block type.\nDo you want to overwrite the existing block "
          "entry?" },
    { 16, "Errors were encountered while reading the Library entries.\n\nPlease see the file \"block_library.log\" in "
          "the Library directory for a listing of errors." },
    { 17, "Import : Select a Preset from the Bank file" },
    { 18, "Select an entry from the list" },
    { 19, "Factory" },
    { 20, "User" },
    { 21, "Scratchpad" },
    { 22, "Import Preset" },
    { 23, "New from Template" },
    { 24, "Import User Cab" },
    { 25, "Unable to import.\nThe selected file is a System Bank.\nPlease use Vandrel-Bot to update the System Bank." },
    { 26, "Unable to import.\nThe selected file is a User Cab.\nPlease use Manage Cabs, found in the Tools menu of the "
          "main KR5-Edit window." },
    { 27, "Unable to import.\nThe selected file is a Preset.\nPlease use Manage Presets, found in the Tools menu of "
          "the main KR5-Edit window." },
    { 28, "Unable to import.\nThe selected file is not a valid preset file." },
    { 29, "Unable to import.\nThe selected file contains data for the <QELMODEL> and is not compatible with this "
          "firmware." },
    { 30,
      "You imported a Preset-Cab Bundle bundle.\n\nThe preset has been loaded into temporary memory so you can "
      "audition before deciding whether to save or not. The Cabs have been loaded in to one or more Scratchpads.\n\nIf "
      "you save the preset, you will also be prompted to select one or more regular locations in User Cab memory." },
    { 31, "Please use the Browser pane to import bank files or non-sysex related files." },
    { 32, "Unable to import.\nOne or more selected files are not User Cabs." },
    { 33, "Unable to import.\nOne or more selected files are not Presets." },
    { 34, "Export Preset" },
    { 35, "Save as Template" },
    { 36, "Unable to insert block.\nNot enough CPU available to place the specified effect." },
    { 37, "Unable to insert block.\nSpecified effect is not a routable effect." },
    { 38, "Snapshot saved." },
    { 39, "Preset saved." },
    { 40, "Preset-Cab Bundle imported." },
    { 41, "Select the Refresh button below to refresh User and Scratchpad Cab names from the KR5." },
    { 42, "Select the Refresh button below to refresh all preset names from the KR5." },
    { 43, "Select the Refresh button below to refresh the Block Definitions and all Cab names from the KR5." },
    { 44, "Cab names refreshed." },
    { 45, "Preset names refreshed." },
    { 46, "Block Definition file refreshed." },
    { 47, "Please choose the directory where Snapshots will be stored." },
    { 48, "Please choose the directory where Library entries will be stored." },
    { 49, "Please choose the directory where Template Library entries will be stored." },
    { 50, "This tool allows you to to cut/copy/paste, drag-and-drop, swap, import/export, clear, rename, audition and "
          "more.\n\nMaking backups with Vandrel-Bot is recommended before working with critical data." },
    { 51, "Warning: if you launch Manage Presets your unsaved changes will be discarded.\n\nDo you wish to continue?" },
    { 52, "Warning: your unsaved changes will be discarded.\n\nDo you want to close?" },
    { 53, "Unable to complete the drop operation.\nThe number of dragged items is greater than the available target "
          "items." },
    { 54, "Unable to complete the drop operation.\nThe target overlaps with one or more dragged items." },
    { 55, "Unable to complete the drop operation.\nThe target contains one or more items that can not be queried." },
    { 56, "Are you sure you want to save the changes?\n\nWARNING!\nTo avoid data loss, do not operate the KR5 front "
          "panel or a connected foot controller/MIDI device during Manage save operations." },
    { 57, "Nothing to save." },
    { 58, "Unable to complete the paste operation.\nThe number of items in the clipboard is greater than the available "
          "target items." },
    { 59, "Please select only one item as the start of the Paste operation and try again." },
    { 60, "Are you sure you want to paste the single clipboard item to each of the selected items?" },
    { 61, "Unable to rename User Cab.\nThe cabinet data is either EMPTY or has been marked for deletion." },
    { 62, "Unable to import file.\nThe selected file format is not supported." },
    { 63, "Large Manage operations increase waiting times.\n\nDo you wish to continue?" },
    { 64, "Are you sure you want to undo all unsaved changes?" },
    { 65, "Manage save operation in progress.\nCanceling now will not undo any operations that have already been "
          "completed.\n\nDo you want to stop operations and close now?" },
    { 66, "Manage is querying the data necessary to complete the operation.\nNo changes are being made to the KR5 at "
          "this time.\n\nDo you want to stop operations and close now?" },
    { 67, "Amp Reset operation in progress.\nDo you want to stop operations and close now?" },
    { 68, "Export Preset Blocks operation in progress.\nDo you want to stop operations and close now?" },
    { 69,
      "There are unsaved modifications pending.\nAll modifications must be saved before exporting presets or cabs." },
    { 70, "You are importing one or more Preset-Cab Bundles.\n\nManage Presets ignores bundled Cabs.\n\nTo import the "
          "Bundle's Preset data, please use the Manage Presets Browser.\n\nTo import complete bundles, please use the "
          "IMPORT button in the main KR5-Edit Window." },
    { 71, "You are importing one or more Preset-Cab Bundles.\n\nManage Cabs ignores bundled Presets.\n\nTo import the "
          "Bundle's Cab data, please use the Manage Cabs Browser.\n\nTo import complete bundles, please use the IMPORT "
          "button in the main KR5-Edit Window." },
    { 72, "De-select the checkboxes below to hide the associated prompts." },
    { 73, "Warn about making backups before Manage Presets or Cabs." },
    { 74, "Warn before Manage operations with more than 10 selected presets or cabs." },
    { 75, "Warn when Manage Cabs detects a change from the Zib-Fx, Dask 202, or external MIDI." },
    { 76, "Show tooltips when the mouse hovers over buttons." },
    { 77, "Unlink Global Blocks when exporting presets." },
    { 78, "When selected, Global Blocks will be unlinked from all Export functionality\nincluding \"Export Preset\", "
          "\"Save as Template\", and Manage Export." },
    { 79, "Unlink Global Blocks when taking preset snapshots." },
    { 80, "Allow more than one application instance of KR5-Edit to execute (requires restart)" },
    { 81, "Search returns matches from number and name fields in picker windows." },
    { 82, "Automatically check for a new version at startup." },
    { 83, "Warn when importing a Preset-Cab Bundle." },
    { 84, "Automatically pause the communications when an KR5 front-panel change is detected." },
    { 85, "Prompt on edited preset when changing or importing a preset from KR5-Edit." },
    { 86, "Default to <All Banks> when launching the Cabinet Picker." },
    { 87, "Warn when editing the KW Master Layout Menu." },
    { 88, "Default the Amp block to \"Ideal\" upon initial view." },
    { 89, "Refresh the Scratchpad names each time the CAB block is selected." },
    { 90, "Read the Preset names at startup." },
    { 91, "Read the User Cab names at startup." },
    { 92, "Manage Presets" },
    { 93, "Manage Cabs" },
    { 94, "Preset-Cab Bundle : Select a User Cab location from the list" },
    { 95, "Preset-Cab Bundle : Select a Preset location from the list" },
    { 96, "Communications paused.\nClick to resume..." },
    { 97, "The PAUSE function completely stops this editor from interacting with your connected Vandrel Audio product. "
          "This can be useful when troubleshooting, or to ensure the smoothest possible performance\nwhen testing a "
          "connected foot controller or MIDI device.\nAny changes you make remotely will be shown when you resume." },
    { 98, "Communications can only be paused from the KR5-Edit home screen." },
    { 99, "Please close Manage Presets/Cabs before exiting the application." },
    { 100, "BROWSE FOR PRESETS" },
    { 101, "Choose a directory. KR5-Edit will automatically scan it for Presets." },
    { 102, "BROWSE FOR CABS" },
    { 103, "Choose a directory. KR5-Edit will automatically scan it for User Cabs." },
    { 104, "Include sub-folders when scanning" },
    { 105, "Include bank files when scanning" },
    { 106, "Save As Bank" },
    { 107, "Banks can contain up to 128 entries. Please delete from the browser all entries except those to be "
           "included in your bank." },
    { 108, "Preset Audition Help" },
    { 109, "Cab Audition Help" },
    { 110, "Double clicking a preset in the browser pane automatically sends it to the KR5 for auditioning. Auditioned "
           "presets are sent to temporary memory. Nothing is stored when you audition.\n\nAuto-Audition allows you to "
           "single click or use the up/down arrows on your computer keyboard to make auditioning even easier -- "
           "especially with a guitar in your hands." },
    { 111,
      "Double clicking a cab in the browser pane automatically sends it to the KR5 for auditioning. A cab is "
      "auditioned in a \"Scratchpad\" -- temporary memory designed exactly for this purpose.\n\n\"Audition To\" "
      "determines which Scratchpad will be used.\n\nAuto-Audition allows you to single click or use the up/down arrows "
      "on your computer keyboard to make auditioning even easier -- especially with a guitar in your hands." },
    { 112, "High CPU Level" },
    { 113, "CPU usage for this preset is approaching the limit of 90%. When CPU usage is high, your connected unit or "
           "this editor may become sluggish or even unpredictable. The CPU% meter itself may be slow to update until "
           "you reduce CPU levels.  See your owner's manual for more information on Preset CPU Limits." },
    { 114, "Moving Rows or columns moves blocks but does not preserve cables/connections.\nIt is recommended to turn "
           "down your speakers and check the preset after you perform a \"Move\" operation." },
    { 115, "Layout 9 is the \"Master Layout Menu\" used to access other layouts.\nDo not edit this layout unless you "
           "understand what it is, how it works, and what you are changing." },
    { 116, "Any layout can be used on the KR5 itself or on any connected VA-6 or VO-12 controller(s). Change \"Show "
           "As\" to show how a layout will work on the selected device. This is for reference only." },
    { 117, "These options can be turned on to cause more foot controllers to follow along as you change layouts or "
           "views in the editor." },
    { 118, "This block's Bypass parameter is currently controlled by a modifier. Scene bypass states will have no "
           "effect until this modifier is removed." },
    { idTableEnd, nullptr },
};

const IdTableRow languageFileNames[] = {
    { 1, "english.laxml" },
    { idTableEnd, nullptr },
};

juce::String getUiText (int id)
{
    return getUiText (LanguageTextFile::getInstanceWithoutCreating(), id);
}

juce::String getUiText (const LanguageTextFile* texts, int id)
{
    juce::String text;

    if (texts == nullptr || ! texts->getText (id, text))
        text = getNameById (uiTextDefaults, id);

    return text;
}

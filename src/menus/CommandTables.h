#pragma once

#include "MenuTableEntry.h"

/**
    The program's command ids, menu tables and default keys.

    Every table is built once, on first use, and lives until the program ends. A menu table ends
    with its menuTableEndId row and a key table with a row whose command id is 0, so the pointers
    can go straight to findMenuTableEntry(), collectMenuTableCommands(), findShortcutKey() and
    buildPopupMenuFromTable().
*/
namespace CommandTables
{
/** The command ids by name: code outside the tables uses these, never the numbers. */
enum CommandId
{
    saveSnapshot = 1000,
    importPreset = 1001,
    exportPreset = 1002,
    newFromTemplate = 1003,
    saveAsTemplate = 1004,
    exportPresetBundle = 1005,
    clearPreset = 1100,
    saveAllBlocksToLibrary = 1102,
    revertPreset = 1105,
    renamePreset = 1108,
    firstSceneSelect = 1109, ///< 1109-1116 select scene 1-8
    showPresetList = 1117,
    savePreset = 1118,
    saveACopy = 1119,
    changePreset = 1122, ///< the control bar's preset name clicked
    nextPreset = 1123,
    previousPreset = 1124,
    cut = 1200,
    copy = 1201,
    paste = 1202,
    deleteBlock = 1203,
    disconnectAll = 1205,
    bypassEngage = 1206,
    nextChannel = 1207,
    resetCurrentChannel = 1208,
    insertShunt = 1209,
    moveRowUp = 1210,
    moveRowDown = 1211,
    moveColumnLeft = 1212,
    moveColumnRight = 1213,
    bypassAllScenes = 1214,
    engageAllScenes = 1215,
    nextPage = 1218,
    previousPage = 1219,
    vandrelBot = 1300,
    tuner = 1301,
    managePresets = 1302,
    manageCabs = 1303,
    presetList = 1304,
    userCabsList = 1305,
    factoryCabsList = 1306,
    zibChange = 1310,
    showAvailableDevices = 1312,
    presetAndScenesList = 1314,
    manageNamProfiles = 1315,
    getSysexFileInformation = 1316,
    preferences = 1400,
    fullScreen = 1401,
    normalSize = 1402,
    pauseCommunications = 1404,
    refreshAfterNewFirmware = 1405,
    reopenMidiInput = 1406,
    reopenMidiOutput = 1407,
    tooltipStatus = 1408,
    focusGrid = 1500,
    firstSceneSwap = 1603, ///< 1603-1610 swap with scene 1-8
    bypassAllBlocks = 1611,
    librarySave = 1700,
    librarySaveAs = 1701,
    libraryRename = 1702,
    libraryDelete = 1703,
    libraryShowFolder = 1704,
    libraryRefresh = 1705,
    snapshotShowFolder = 1900,
    clearSnapshotList = 1901,
    insertBlock = 2000,       ///< packed: the block id in the high 16 bits
    moveBlock = 2001,         ///< packed: cell, mode and flag in the high 16 bits
    insertFromLibrary = 2002, ///< packed: the library entry index in the high 16 bits
    loadSnapshot = 2003,      ///< packed: the snapshot index in the high 16 bits
    selectEffect = 2004,      ///< packed: the block id in the high 16 bits
    browserShowHide = 2200,
    browserOpenDirectory = 2201,
    browserOpen = 2202,
    browserSaveAs = 2203,
    browserSelectAll = 2204,
    browserSelectNone = 2205,
    browserSelectInverse = 2206,
    browserMarkFavorites = 2207,
    browserUnmarkFavorites = 2208,
    browserToggleFavorites = 2209,
    browserClearFavorites = 2210,
    browserShowOnlyFavorites = 2211,
    browserAutoAudition = 2212,
    browserAudition = 2213,
    browserTabHelp = 2214, ///< not in a table: reached through invokeCommand only
    browserClearSelected = 2215,
    browserClearAll = 2216,
    firstScratchpad = 2217, ///< 2217-2220 scratchpads 1-4, then 2497-2508 scratchpads 5-16
    lastLowScratchpad = 2220,
    browserSortAlphabetically = 2221,
    browserSortInOrderAdded = 2222,
    browserShowInFolder = 2224,
    irProcessingNone = 2225,
    irProcessingAutoTrim = 2226,
    irProcessingMinPhase = 2227,
    irOutputNormal = 2228,
    irOutputFinedex = 2229,
    browserSortByDate = 2230,
    browserSortByFileName = 2231,
    wavImportLeft = 2232,
    wavImportRight = 2233,
    wavImportBoth = 2234,
    checkForEditorUpdates = 2300,
    about = 2301,
    viewReleaseNotes = 2302,
    checkForFirmwareUpdates = 2303,
    checkForFactoryPresets = 2304,
    renameScene = 2401,
    changeScene = 2402,        ///< the control bar's scene name clicked
    selectSetup = 2403,
    selectControllers = 2404,
    quickBuild = 2405,
    kwEdit = 2406,
    sceneManager = 2407,
    firstChannelSelect = 2408, ///< 2408-2413 select channel A-F
    firstChannelCopy = 2414,   ///< 2414-2448 copy channel to channel
    lastChannelCopy = 2448,
    firstSceneCopy = 2480, ///< 2480-2487 copy the current scene to scene 1-8
    copySceneToAll = 2488,
    copySceneToEnd = 2489,
    firstAllScenesChannel = 2490, ///< 2490-2495 set channel A-F in all scenes
    firstHighScratchpad = 2497,   ///< scratchpad 5
    lastHighScratchpad = 2508,    ///< scratchpad 16
    copyChannelToClipboard = 2509,
    pasteChannelClipboard = 2510,
    copyChannelToAll = 2511,
    blockInformation = 2512,
    kwPerPreset = 2513,
    performanceControls = 2514,
    presetLeveling = 2515,
    firstPerformControl = 2516, ///< 2516-2525 per-preset, 2526-2535 global performance controls
    lastPerformControl = 2535,
    closePanels = 2536, ///< not in a table: closes the tool panels
    managePlenexCabs = 2537,
    undo = 2542,
    redo = 2543,
    unlinkAllGlobalBlocks = 2544,
    recentPreset = 2545, ///< a recent-preset menu item: the preset in the high 16 bits
    clearRecentPresets = 2546,
    kwSetsSongs = 2547,
    blockLibraryLog = 2548,
    presetTranslationLog = 2549,
    softResetAmpChannel = 2550
};

/** The twelve registered tables, in registration order. */
const MenuTableEntry* presetCommands();
const MenuTableEntry* blockCommands();
const MenuTableEntry* toolsCommands();
const MenuTableEntry* settingsCommands();
const MenuTableEntry* helpCommands();
const MenuTableEntry* sceneCommands();
const MenuTableEntry* channelCommands();
const MenuTableEntry* blocksLibraryCommands();
const MenuTableEntry* snapshotsCommands();
const MenuTableEntry* presetBrowserCommands();
const MenuTableEntry* cabBrowserCommands();
const MenuTableEntry* performCommands();

/** The registered tables in registration order. */
juce::Array<const MenuTableEntry*> getRegisteredTables();

/** The ids registered one by one after the tables, in registration order. */
juce::Array<int> getSingleCommandIds();

/** The menu tables of other windows, whose commands the tables above register. */
const MenuTableEntry* controlBarSaveMenu();
const MenuTableEntry* editorChannelMenu();
const MenuTableEntry* gridBlockMenu();
const MenuTableEntry* libraryMenu();
const MenuTableEntry* browserContextMenu();
const MenuTableEntry* presetManagerMenu();
const MenuTableEntry* cabManagerMenu();

/** One main menu's title. */
struct MenuBarName
{
    int index; ///< -1 ends the table
    const char* name;
};

/** The five main menus: Preset, Block, Tools, Settings, Help, ended by index -1. */
extern const MenuBarName menuBarNames[6];

/** The default keys: a command takes the key of its first row in primaryShortcuts, else of its
    first row in secondaryShortcuts. */
const ShortcutEntry* primaryShortcuts();
const ShortcutEntry* secondaryShortcuts();

/** For the channel copies 2414-2448: whether a block with that many channels has both the
    source and the destination channel. Any other id is allowed. */
bool channelCopyAllowed (int commandId, int channelCount) noexcept;

/** The source (0-5) and destination (0-5) channels of a channel copy 2414-2448; false for any
    other id, and for the five ids in the run that no command has. */
bool getChannelCopyChannels (int commandId, int& source, int& destination) noexcept;

/** The scratchpad (0-15) an Audition to Scratchpad command selects; -1 for any other id. */
int scratchpadOf (int commandId) noexcept;
} // namespace CommandTables

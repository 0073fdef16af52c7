#include "Ded3CommandTarget.h"

#include "CommandContent.h"
#include "devicelink/DeviceSearchControls.h"
#include "PreferencesDialog.h"
#include "ReleaseNotesWindow.h"
#include "SnapshotList.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectIdList.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "desktop/PromptService.h"
#include "platform/ProgramVersion.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ShuntIds.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "widgets/picker/ListPicker.h"
#include "widgets/TablePopupMenus.h"
#include "widgets/UndoManagerClient.h"

namespace
{
namespace Event = DeviceEvent;
namespace Ids = CommandTables;

/** The operations during which the target is not ready, by their start and end events. */
constexpr int notReadyStartEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                        Event::libraryLoadStarted, Event::queryAllParamDefinitionsStarted,
                                        Event::refreshPresetNamesStarted, Event::refreshCabinetNamesStarted,
                                        Event::clearPresetStarted, Event::fileSnapshotStarted,
                                        Event::exportToSysExStarted, Event::getPresetDataStarted,
                                        Event::exportToTemplatesStarted, Event::pastePresetStarted,
                                        Event::changeSceneStarted, Event::importUserCabStarted,
                                        Event::downloadStarted, Event::batchSetParameterStarted,
                                        Event::listPresetSceneNamesStarted };

constexpr int readyAgainEvents[] = { Event::operationFailed, Event::queryDeviceVersionEnded,
                                     Event::initializationEnded, Event::libraryLoadEnded,
                                     Event::queryAllParamDefinitionsEnded, Event::refreshPresetNamesEnded,
                                     Event::refreshCabinetNamesEnded, Event::clearPresetEnded,
                                     Event::fileSnapshotEnded, Event::exportToSysExEnded, Event::getPresetDataEnded,
                                     Event::exportToTemplatesEnded, Event::pastePresetEnded, Event::changeSceneEnded,
                                     Event::importUserCabEnded, Event::downloadEnded, Event::batchSetParameterEnded,
                                     Event::listPresetSceneNamesEnded };

constexpr int controllersBlock = 2;
constexpr int firstInsertableBlock = 37, lastInsertableBlock = 205;
constexpr int numRows = 6, numColumns = 14;
constexpr int numPerformSlots = 10; ///< per group: the preset's, then the global ones

/** The commands that stay active while communication is paused. */
constexpr int pausedCommands[] = { Ids::fullScreen, Ids::normalSize, Ids::pauseCommunications };

/** The commands that stay active while the link is down. */
constexpr int linkDownCommands[] = { Ids::getSysexFileInformation,
                                     Ids::preferences,
                                     Ids::fullScreen,
                                     Ids::normalSize,
                                     Ids::snapshotShowFolder,
                                     Ids::checkForEditorUpdates,
                                     Ids::about,
                                     Ids::viewReleaseNotes,
                                     Ids::checkForFirmwareUpdates,
                                     Ids::checkForFactoryPresets,
                                     Ids::blockLibraryLog,
                                     Ids::presetTranslationLog };

bool isIn (int id, int first, int last) noexcept
{
    return id >= first && id <= last;
}

template <size_t size>
bool isOneOf (int id, const int (&ids)[size])
{
    return std::find (std::begin (ids), std::end (ids), id) != std::end (ids);
}

/** The manager browser's commands, which keep their state while the manager shows a tool panel. */
bool isBrowserCommand (int id) noexcept
{
    return isIn (id, Ids::browserShowHide, Ids::browserAutoAudition)
           || isIn (id, Ids::browserTabHelp, Ids::browserSortInOrderAdded)
           || isIn (id, Ids::browserShowInFolder, Ids::wavImportBoth)
           || isIn (id, Ids::firstHighScratchpad, Ids::lastHighScratchpad);
}

/** The commands that stay active while a tool panel shows. */
bool isToolPanelCommand (int id) noexcept
{
    return isIn (id, Ids::tuner, Ids::factoryCabsList) || id == Ids::presetAndScenesList || id == Ids::manageNamProfiles
           || isIn (id, Ids::preferences, Ids::normalSize) || id == Ids::pauseCommunications
           || id == Ids::managePlenexCabs;
}

/** The first row of the command in the registered tables. */
bool findRegisteredRow (int commandId, juce::String& name, juce::String& description, juce::String& category)
{
    for (auto* table : Ids::getRegisteredTables())
        if (findMenuTableEntry (table, commandId, name, description, category))
            return true;

    return false;
}

/** The command's own texts, for the commands whose rows do not give them. */
bool findOwnTexts (int id, const CommandStateSnapshot& state, juce::String& name, juce::String& description,
                   juce::String& category)
{
    const auto set = [&] (const juce::String& n, const juce::String& d, const juce::String& c)
    {
        name = n;
        description = d;
        category = c;
        return true;
    };

    if (isIn (id, Ids::firstSceneSelect, Ids::firstSceneSelect + 7))
    {
        const auto scene = id - Ids::firstSceneSelect;
        const auto text = state.statusValid ? "Scene " + juce::String (scene + 1) + ": " + state.status.getSceneName (scene).trim()
                                            : juce::String ("Change Scene");
        return set (text, "Select Scene " + juce::String (scene + 1), {});
    }

    if (isIn (id, Ids::firstChannelSelect, Ids::firstChannelSelect + 3))
        return set ("Channel " + juce::String::charToString ((juce::juce_wchar) ('A' + id - Ids::firstChannelSelect)), {}, {});

    switch (id)
    {
        case Ids::renamePreset: return set ("Rename Preset", "Click to rename preset", {});
        case Ids::showPresetList: return set ("Show Preset List", {}, {});
        case Ids::changePreset: return set ("Click to change Preset", "Click to change Preset", "Preset Navigation");
        case Ids::nextPreset: return set ("Next Preset", "Next Preset", "Preset Navigation");
        case Ids::previousPreset: return set ("Previous Preset", "Previous Preset", "Preset Navigation");
        case Ids::insertShunt: return set ("Insert Shunt", {}, {});
        case Ids::nextPage: return set ("Next Page", "Next Page", "Page Navigation");
        case Ids::previousPage: return set ("Previous Page", "Previous Page", "Page Navigation");
        case Ids::manageNamProfiles: return set ("Manage NAM Profiles...", {}, {});
        case Ids::reopenMidiInput:
        case Ids::reopenMidiOutput: return set ("Midi Open", {}, {});
        case Ids::tooltipStatus: return set ("Tooltip Status", {}, {});
        case Ids::focusGrid: return set ("Move focus to Grid", {}, {});
        case Ids::insertBlock:
        case Ids::insertFromLibrary: return set ("Insert", {}, {});
        case Ids::moveBlock: return set ("Move", {}, {});
        case Ids::loadSnapshot: return set ("Load Snapshot", {}, {});
        case Ids::selectEffect: return set ("Select Effect", {}, {});
        case Ids::renameScene: return set ("Rename Scene", "Click to rename scene", {});
        case Ids::changeScene: return set ("Click to change Scene", "Click to change Scene", "Scene Navigation");
        case Ids::managePlenexCabs: return set ("Manage Plenex Cabs", {}, {});
        case Ids::softResetAmpChannel: return set ("Soft Reset Amp Channel", "Soft Reset Amp Channel", "Channel");
        default: return false;
    }
}

struct CommandState
{
    bool active = true;
    bool ticked = false;
};

/** Whether the channel clipboard (or block clipboard) of that type fits the known block. */
bool clipboardFits (int clipboardType, const CommandStateSnapshot& s)
{
    if (clipboardType == 0)
        return false;

    if (clipboardType == controllersBlock)
        return (s.blockKnown && s.blockType == controllersBlock) || s.editorOnControllers;

    return s.blockKnown && s.blockType == clipboardType;
}

/** The command's own state, before the gates. */
CommandState getOwnState (int id, const CommandStateSnapshot& s)
{
    const auto blockEditable = s.blockKnown && ! s.shunt && ! s.performPanelVisible;

    if (isIn (id, Ids::firstSceneSelect, Ids::firstSceneSelect + 7))
        return { true, s.scene == id - Ids::firstSceneSelect };

    if (isIn (id, Ids::firstSceneSwap, Ids::firstSceneSwap + 7))
        return { s.scene != id - Ids::firstSceneSwap, false };

    if (isIn (id, Ids::firstSceneCopy, Ids::firstSceneCopy + 7))
        return { s.scene != id - Ids::firstSceneCopy, false };

    if (isIn (id, Ids::firstChannelSelect, Ids::firstChannelSelect + 3))
    {
        const auto channel = id - Ids::firstChannelSelect;
        return { s.blockKnown && s.channelCount > channel, s.blockKnown && s.channel == channel };
    }

    if (isIn (id, Ids::firstChannelSelect + 4, Ids::firstChannelSelect + 5))
        return { s.blockKnown && s.channelCount > id - Ids::firstChannelSelect, false };

    if (isIn (id, Ids::firstAllScenesChannel, Ids::firstAllScenesChannel + 5))
        return { s.blockKnown && s.channelCount > id - Ids::firstAllScenesChannel, false };

    if (isIn (id, Ids::firstChannelCopy, Ids::lastChannelCopy))
        return { ! s.shunt && s.blockKnown && Ids::channelCopyAllowed (id, s.channelCount), false };

    if (const auto pad = CommandTables::scratchpadOf (id); pad >= 0)
        return { s.managerVisible, s.browser.exists && s.browser.scratchpad == pad };

    switch (id)
    {
        case Ids::cut: return { blockEditable && ! s.editorOnControllers, false };
        case Ids::deleteBlock:
            return { s.blockKnown && s.blockId != controllersBlock && ! s.performPanelVisible && ! s.editorOnControllers,
                     false };
        case Ids::copy:
        case Ids::resetCurrentChannel:
            return { ! s.shunt && ! s.performPanelVisible && (s.blockKnown || s.editorOnControllers), false };
        case Ids::paste:
            return { s.blockClipboardType == controllersBlock ? clipboardFits (s.blockClipboardType, s)
                                                              : s.blockClipboardType != 0 && s.cellSelected,
                     false };
        case Ids::disconnectAll:
            return { s.cellSelected && s.blockId != controllersBlock && ! s.performPanelVisible && s.cellLinked, false };
        case Ids::bypassEngage:
        case Ids::bypassAllScenes:
        case Ids::engageAllScenes: return { blockEditable && s.bypassable, false };
        case Ids::nextChannel: return { s.blockKnown && s.channelCount >= 2, false };
        case Ids::insertShunt: return { s.cellSelected && s.blockId != controllersBlock, false };
        case Ids::moveRowUp: return { ! s.performPanelVisible && s.cellSelected && s.row > 0, false };
        case Ids::moveRowDown: return { ! s.performPanelVisible && s.cellSelected && s.row < numRows - 1, false };
        case Ids::moveColumnLeft: return { ! s.performPanelVisible && s.cellSelected && s.column > 0, false };
        case Ids::moveColumnRight:
            return { ! s.performPanelVisible && s.cellSelected && s.column < numColumns - 1, false };
        case Ids::pauseCommunications: return { true, s.paused };
        case Ids::librarySave:
            return { ! s.shunt && (s.editorOnControllers || s.blockKnown || s.performPanelVisible), false };
        case Ids::librarySaveAs:
        case Ids::libraryRename:
        case Ids::libraryDelete: return { s.libraryEntrySelected, false };
        case Ids::clearSnapshotList: return { s.hasSnapshots, false };
        case Ids::insertBlock:
        case Ids::insertFromLibrary:
        case Ids::selectEffect: return { s.cellSelected, false };
        case Ids::browserShowHide:
        case Ids::browserTabHelp: return { s.managerVisible, false };
        // The commands that act on the browser's list need one.
        case Ids::browserOpenDirectory:
        case Ids::browserOpen:
        case Ids::browserSelectAll:
        case Ids::browserSelectNone:
        case Ids::browserSelectInverse:
        case Ids::browserClearFavorites:
        case Ids::browserClearAll:
        case Ids::browserSortAlphabetically:
        case Ids::browserSortInOrderAdded:
        case Ids::browserSortByDate:
        case Ids::browserSortByFileName: return { s.managerVisible && s.browser.exists, false };
        case Ids::browserShowOnlyFavorites: return { s.managerVisible && s.browser.exists, s.browser.exists && s.browser.favoritesOnly };
        case Ids::browserSaveAs: return { s.managerVisible && s.browser.numEntries > 0, false };
        case Ids::browserMarkFavorites:
        case Ids::browserUnmarkFavorites:
        case Ids::browserToggleFavorites:
        case Ids::browserClearSelected: return { s.managerVisible && s.browser.numSelectedRows > 0, false };
        case Ids::browserAutoAudition: return { s.managerVisible, s.browser.exists && s.browser.autoAudition };
        case Ids::browserShowInFolder: return { s.managerVisible && s.browser.numSelectedRows == 1, false };
        case Ids::irProcessingNone:
        case Ids::irProcessingAutoTrim:
        case Ids::irProcessingMinPhase:
            return { s.managerVisible, s.irProcessingMode == id - Ids::irProcessingNone + 1 };
        case Ids::irOutputNormal:
        case Ids::irOutputFinedex: return { s.managerVisible, s.irOutputFormat == id - Ids::irOutputNormal + 1 };
        case Ids::wavImportLeft:
        case Ids::wavImportRight:
        case Ids::wavImportBoth: return { s.managerVisible, s.wavImportFormat == id - Ids::wavImportLeft + 1 };
        case Ids::copySceneToEnd: return { s.scene != 7, false };
        case Ids::pasteChannelClipboard: return { clipboardFits (s.channelClipboardType, s), false };
        case Ids::copyChannelToAll: return { ! s.shunt && s.blockKnown, false };
        case Ids::undo: return { s.canUndo, false };
        case Ids::redo: return { s.canRedo, false };
        case Ids::softResetAmpChannel: return { s.cellSelected && s.blockType == BlockType::amplifier, false };
        default: return {};
    }
}

/** The gates, in order: the first that holds decides which commands may stay active. */
bool passesGates (int id, const CommandStateSnapshot& s, bool ready)
{
    if (! ready)
        return id == Ids::pauseCommunications;

    if (s.paused)
        return isOneOf (id, pausedCommands);

    if (! s.linkUp)
        return isOneOf (id, linkDownCommands);

    if (s.toolPanelVisible)
        return isToolPanelCommand (id) || (isBrowserCommand (id) && s.managerVisible)
               || isIn (id, Ids::firstPerformControl, Ids::lastPerformControl) || id == Ids::undo || id == Ids::redo;

    return true;
}
} // namespace

const int Ded3CommandTarget::editorVersionCode = ProgramVersion::packed;

Ded3CommandTarget::Ded3CommandTarget()
    : devices (KR5DeviceManager::getInstanceWithoutCreating()),
      library (KR5BlockLibraryManager::getInstanceWithoutCreating()),
      midi (MidiProcessing::getInstanceWithoutCreating()),
      settings (KR5GlobalConfiguration::getInstanceWithoutCreating()),
      snapshots (SnapshotList::getInstanceWithoutCreating()),
      texts (LanguageTextFile::getInstanceWithoutCreating())
{
    // Grid cells find the program's command target through the interface they know.
    BlockCommands::setProgramCommandsLookup ([]() -> BlockCommands* { return getInstanceWithoutCreating(); });
}

Ded3CommandTarget::~Ded3CommandTarget() = default;

//==============================================================================
void Ded3CommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    juce::Array<int> ids;

    for (auto* table : CommandTables::getRegisteredTables())
        collectMenuTableCommands (table, ids);

    ids.addArray (CommandTables::getSingleCommandIds());

    // A command listed twice (the scene selections) is registered once.
    for (auto id : ids)
        if (! commands.contains (id))
            commands.add (id);
}

CommandStateSnapshot Ded3CommandTarget::takeSnapshot() const
{
    CommandStateSnapshot s;

    if (content != nullptr)
    {
        s.managerVisible = content->isManagerVisible();
        s.performPanelVisible = content->isPerformPanelVisible();
        s.toolPanelVisible = content->isToolPanelVisible();
        s.libraryEntrySelected = content->hasLibraryEntrySelected();

        const auto browser = content->getBrowserState();
        s.browser = { browser.exists, browser.numEntries, browser.numSelectedRows, browser.favoritesOnly,
                      browser.autoAudition, browser.scratchpad };

        if (auto* undoClient = content->getFocusedUndoClient())
        {
            s.canUndo = undoClient->canUndo();
            s.canRedo = undoClient->canRedo();
        }
    }

    if (midi != nullptr)
    {
        s.linkUp = midi->isConnected();
        s.paused = midi->isCommPaused();
    }

    if (devices != nullptr)
    {
        GridBlockRecord record;
        bool haveRecord = false;

        if (content != nullptr && content->getEditorBlockId() == controllersBlock)
        {
            s.editorOnControllers = true;
            haveRecord = devices->getRecords().getGridBlock (controllersBlock, record);
        }

        int row = -1, column = -1;

        if (content != nullptr && content->getSelectedCell (row, column) && isIn (row, 0, numRows - 1)
            && isIn (column, 0, numColumns - 1))
        {
            s.cellSelected = true;
            s.row = row;
            s.column = column;
            const auto cell = row + column * numRows;
            record = {};
            haveRecord = devices->getRecords().getGridCell (cell, record);

            juce::Array<int> inputs, outputs;
            s.cellLinked = devices->getRecords().getCellLinks (cell, inputs, outputs) && (! inputs.isEmpty() || ! outputs.isEmpty());
        }

        s.model = devices->getIdentity().getDetectedModel();

        if (haveRecord)
        {
            s.blockId = record.getBlockId();
            s.blockKnown = s.blockId != 0;
            s.shunt = isShuntId ((juce::uint16) s.blockId);
            s.blockType = getEffectType ((juce::uint16) s.blockId);
            s.channel = record.getChannel();
            s.channelCount = record.getChannelCount();
            s.bypassable = isBypassable ((juce::uint16) s.blockId, s.model);
        }

        s.statusValid = devices->getRecords().getPresetStatus (s.status);
        s.scene = s.status.getScene();

        s.blockClipboardType = devices->getClipboards().getBlockClipboardType();
        s.channelClipboardType = devices->getClipboards().getChannelClipboardType();
    }

    if (snapshots != nullptr)
        s.hasSnapshots = snapshots->hasSnapshots();

    if (settings != nullptr)
    {
        s.irProcessingMode = settings->getIrProcessingMode();
        s.irOutputFormat = settings->getIrOutputFormat();
        s.wavImportFormat = settings->getWavImportFormat();
    }

    return s;
}

void Ded3CommandTarget::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    describe (commandID, heldSnapshot.has_value() ? *heldSnapshot : takeSnapshot(), result);
}

Ded3CommandTarget::ScopedStateSnapshot::ScopedStateSnapshot (Ded3CommandTarget& targetToUse)
    : target (targetToUse),
      isOutermost (! targetToUse.heldSnapshot.has_value())
{
    if (isOutermost)
        target.heldSnapshot = target.takeSnapshot();
}

Ded3CommandTarget::ScopedStateSnapshot::~ScopedStateSnapshot()
{
    if (isOutermost)
        target.heldSnapshot.reset();
}

void Ded3CommandTarget::describe (int commandId, const CommandStateSnapshot& state,
                                  juce::ApplicationCommandInfo& result) const
{
    juce::String name, description, category;

    if (findOwnTexts (commandId, state, name, description, category)
        || findRegisteredRow (commandId, name, description, category))
        result.setInfo (name, description, category, 0);

    juce::KeyPress key;

    if (findShortcutKey (CommandTables::primaryShortcuts(), commandId, key)
        || findShortcutKey (CommandTables::secondaryShortcuts(), commandId, key))
        result.addDefaultKeypress (key.getKeyCode(), key.getModifiers());

    const auto own = getOwnState (commandId, state);
    result.setActive (own.active && passesGates (commandId, state, ready));
    result.setTicked (own.ticked);
}

//==============================================================================
bool Ded3CommandTarget::perform (const InvocationInfo& info)
{
    int commandId = 0, argument = 0;
    unpackCommandId (info.commandID, commandId, argument);

    if (performWindowCommand (commandId) || performPanelCommand (commandId) || performBlockCommand (commandId, argument)
        || performSnapshotOrHelpCommand (commandId, argument) || performBrowserCommand (commandId)
        || performLibraryCommand (commandId, argument) || performExportCommand (commandId))
        return true;

    if (isIn (commandId, Ids::firstChannelSelect, Ids::firstChannelSelect + 5))
        return setChannel (commandId - Ids::firstChannelSelect, false);

    if (isIn (commandId, Ids::firstAllScenesChannel, Ids::firstAllScenesChannel + 5))
        return setChannel (commandId - Ids::firstAllScenesChannel, true);

    if (isIn (commandId, Ids::firstPerformControl, Ids::lastPerformControl))
    {
        const auto offset = commandId - Ids::firstPerformControl;

        if (content != nullptr)
            content->assignPerformControl (offset % numPerformSlots, offset >= numPerformSlots);

        return true;
    }

    switch (commandId)
    {
        case Ids::exportPreset:       startPresetFileOperation (PresetStarters::dumpToSysExFile); return true;
        case Ids::saveAsTemplate:     startPresetFileOperation (PresetStarters::dumpToTemplate); return true;
        case Ids::exportPresetBundle: startPresetFileOperation (PresetStarters::dumpToBundle); return true;
        case Ids::importPreset:       importPreset(); return true;
        case Ids::newFromTemplate:    newFromTemplate(); return true;
        case Ids::getSysexFileInformation: showSysExFileInfo(); return true;
        case Ids::clearPreset:        clearPreset(); return true;
        case Ids::revertPreset:       revertPreset(); return true;
        case Ids::savePreset:         savePreset(); return true;
        case Ids::showPresetList:     showPresetList (pickerLoadList); return true;
        case Ids::saveACopy:          showPresetList (pickerSaveCopyList); return true;
        case Ids::nextPreset:         stepPreset (1); return true;
        case Ids::previousPreset:     stepPreset (-1); return true;
        case Ids::renamePreset:       editReadout ("editPresetName"); return true;
        case Ids::changePreset:       editReadout ("editPresetNumber"); return true;
        case Ids::renameScene:        editReadout ("editSceneName"); return true;
        case Ids::changeScene:        editReadout ("editSceneNumber"); return true;
        case Ids::managePresets:      openPresetManager(); return true;
        case Ids::manageCabs:         openCabManager (0); return true;
        case Ids::managePlenexCabs:   openCabManager (1); return true;

        case Ids::refreshAfterNewFirmware:
            if (devices != nullptr && ! devices->getOperations().queryAllParamDefinitions.isRunning())
                devices->getNames().startQueryAllParamDefinitions();
            return true;

        case Ids::undo:
        case Ids::redo:
            performUndo (commandId == Ids::redo);
            return true;

        case Ids::closePanels:
            if (content != nullptr)
                content->closePanels (true, true);
            return true;

        case Ids::insertBlock:
            if (content != nullptr)
                content->insertBlockAtSelection (argument);
            return true;

        case Ids::moveBlock:
            return performMove ((juce::uint32) info.commandID);

        case Ids::nextPage:
        case Ids::previousPage:
            if (content != nullptr)
                content->stepEditorPage (commandId == Ids::nextPage ? 1 : -1);
            return true;

        case Ids::showAvailableDevices:
            showDeviceSearch();
            return true;

        case Ids::preferences:
            if (auto* dialog = content != nullptr ? content->getPreferencesDialog() : nullptr)
                dialog->showDialog();
            return true;

        default:
            showComingSoon (commandId);
            return true;
    }
}

bool Ded3CommandTarget::performWindowCommand (int commandId)
{
    const auto withWindow = [this] (auto action)
    {
        if (mainWindow != nullptr)
            action (*mainWindow);

        return true;
    };

    switch (commandId)
    {
        case Ids::fullScreen:              return withWindow ([] (MainWindowControls& w) { w.setFullScreen(); });
        case Ids::normalSize:              return withWindow ([] (MainWindowControls& w) { w.setNormalSize(); });
        case Ids::pauseCommunications:     return withWindow ([] (MainWindowControls& w) { w.requestPauseToggle(); });
        case Ids::reopenMidiInput:         return withWindow ([] (MainWindowControls& w) { w.reopenMidiInput(); });
        case Ids::reopenMidiOutput:        return withWindow ([] (MainWindowControls& w) { w.reopenMidiOutput(); });
        case Ids::checkForEditorUpdates:   return withWindow ([] (MainWindowControls& w) { w.addPendingCode (2); });
        case Ids::checkForFirmwareUpdates: return withWindow ([] (MainWindowControls& w) { w.addPendingCode (3); });
        case Ids::checkForFactoryPresets:  return withWindow ([] (MainWindowControls& w) { w.addPendingCode (4); });
        case Ids::about:                   return withWindow ([] (MainWindowControls& w) { w.showAboutBox(); });
        case Ids::tooltipStatus:
            return withWindow ([this] (MainWindowControls& w)
                               { w.setTooltipsEnabled (settings == nullptr || settings->getShowTooltips()); });
        default:
            return false;
    }
}

bool Ded3CommandTarget::performMove (juce::uint32 packedId)
{
    // Bits 16-23 the device cell, 24-27 the distance, 28-31 the move code.
    const auto cell = (int) ((packedId >> 16) & 0xFFu);
    const auto distance = (int) ((packedId >> 24) & 0x0Fu);
    const auto code = (int) ((packedId >> 28) & 0x0Fu);

    if (devices == nullptr || cell >= numRows * numColumns || distance == 0 || code > 7)
        return false;

    return devices->getBlocks().startMoveBlock (cell, code, distance);
}

int Ded3CommandTarget::getFocusBlockId() const
{
    if (content == nullptr || devices == nullptr)
        return 0;

    if (const auto editorBlock = content->getEditorBlockId(); editorBlock != 0)
        return editorBlock;

    int row = -1, column = -1;
    GridBlockRecord record;

    if (! content->getSelectedCell (row, column) || ! isIn (row, 0, numRows - 1) || ! isIn (column, 0, numColumns - 1)
        || ! devices->getRecords().getGridCell (row + column * numRows, record))
        return 0;

    return record.getBlockId();
}

bool Ded3CommandTarget::setChannel (int channel, bool allScenes)
{
    const auto blockId = getFocusBlockId();

    if (blockId != 0 && hasChannels ((juce::uint16) blockId, devices->getIdentity().getDetectedModel()))
        devices->getBlocks().startSetChannel (blockId, channel, allScenes);

    return true;
}

bool Ded3CommandTarget::performUndo (bool redo)
{
    auto* client = content != nullptr ? content->getFocusedUndoClient() : nullptr;

    if (client == nullptr)
        return false;

    return redo ? client->redo() : client->undo();
}

void Ded3CommandTarget::showDeviceSearch()
{
    auto* dialog = content != nullptr ? content->getDeviceSearch() : nullptr;

    if (dialog == nullptr || settings == nullptr)
        return;

    juce::String input, output;
    settings->getDefaultMidiPorts (input, output);
    dialog->showAndDisconnect (input, output);
}

void Ded3CommandTarget::showComingSoon (int commandId)
{
    juce::ApplicationCommandInfo info (commandId);
    getCommandInfo (commandId, info);
    PromptService::showMessage (PromptService::Icon::warning, info.shortName, "Coming soon.");
}

bool Ded3CommandTarget::invokeCommand (int commandId)
{
    InvocationInfo info (commandId);
    info.invocationMethod = InvocationInfo::fromMenu;
    return perform (info);
}

bool Ded3CommandTarget::loadSnapshot (int index)
{
    return invokeCommand (packCommandId (Ids::loadSnapshot, index));
}

bool Ded3CommandTarget::insertLibraryBlock (int entryIndex)
{
    return invokeCommand (packCommandId (Ids::insertFromLibrary, entryIndex));
}

bool Ded3CommandTarget::insertBlock (int blockId)
{
    if (mainWindow == nullptr)
        return false;

    if (isShuntId ((juce::uint16) blockId))
    {
        EffectIdList used;

        if (devices != nullptr)
        {
            juce::Array<GridRoutingEntry> routing;
            devices->getRecords().getGridRouting (routing);

            for (const auto& cell : routing)
                used.add ({ cell.blockId, cell.inputMask });
        }

        blockId = used.findFreeShuntId();

        if (blockId < 0)
            return false;
    }
    else if (! isIn (blockId, firstInsertableBlock, lastInsertableBlock))
    {
        return false;
    }

    return invokeCommand (packCommandId (Ids::insertBlock, blockId));
}

bool Ded3CommandTarget::requestSelectEffect (int blockId)
{
    const auto onGrid = devices != nullptr && devices->getRecords().findBlockCell (blockId) >= 0;

    if (blockId != 1 && blockId != controllersBlock && ! onGrid)
        return false;

    return invokeCommand (packCommandId (Ids::selectEffect, blockId));
}

int Ded3CommandTarget::packMoveBlock (int cell, int mode, int flag) noexcept
{
    const auto high = ((juce::uint32) mode << 28) | (((juce::uint32) flag << 24) & 0x0FFFFFFFu)
                      | (((juce::uint32) cell & 0xFFu) << 16);
    return (int) (high + (juce::uint32) Ids::moveBlock);
}

bool Ded3CommandTarget::moveBlock (int cell, int mode, int flag)
{
    return invokeCommand (packMoveBlock (cell, mode, flag));
}

//==============================================================================
bool Ded3CommandTarget::getDeviceIdentity (DeviceVersionInfo& out) const
{
    if (identityValid)
        out = identity;

    return identityValid;
}

void Ded3CommandTarget::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (const auto* dialog = dynamic_cast<const DeviceSearchControls*> (source))
    {
        deviceSearchEnded (*dialog);
        return;
    }

    // The device's events first: the picker, which may not be made yet, is not asked for them.
    if (devices != nullptr && source == static_cast<juce::ChangeBroadcaster*> (devices))
    {
        handleDeviceEvent (devices->getEvents().getEventCode());
        return;
    }

    if (auto* picker = getListPicker(); picker != nullptr && source == &picker->getAnswerBroadcaster())
        handlePickerResult (*picker);
}

void Ded3CommandTarget::handleDeviceEvent (int code)
{
    switch (code)
    {
        case Event::queryDeviceVersionEnded:
            identityValid = devices->getIdentity().getVersionInfo (identity, false);
            break;

        case Event::queryAllParamDefinitionsEnded:
        case Event::refreshCabinetNamesEnded:
            devices->getNames().saveEffectDefinitionsCache();

            if (settings != nullptr)
                settings->setStoredEditorVersion (editorVersionCode);

            setPickerControlsEnabled (true);

            if (managerRequestPending == 2 || managerRequestPending == 3)
            {
                const auto kind = managerRequestPending - 2;
                managerRequestPending = 0;
                openCabManager (kind);
            }

            break;

        case Event::refreshPresetNamesStarted:
        case Event::refreshCabinetNamesStarted:
            setPickerControlsEnabled (false);
            break;

        case Event::refreshPresetNamesEnded:
            refreshPresetNamesEnded();
            break;

        case Event::listPresetSceneNamesEnded:
            writePresetSceneList();
            break;

        case Event::operationFailed:
            // A name refresh that failed opens or writes nothing later.
            exchangePending = false;
            presetListPending = false;
            break;

        default:
            break;
    }

    libraryInsertLink.deviceEventArrived();

    if (DeviceEventSlot::isEventOneOf (code, notReadyStartEvents))
        ready = false;
    else if (DeviceEventSlot::isEventOneOf (code, readyAgainEvents))
        ready = true;
}

void Ded3CommandTarget::deviceSearchEnded (const DeviceSearchControls& dialog)
{
    const auto result = dialog.getResult();

    if (result == DeviceSearchControls::chosen && settings != nullptr)
    {
        juce::String inputName, outputName;
        int inputIndex = -1, outputIndex = -1;
        dialog.getChosenPorts (inputName, inputIndex, outputName, outputIndex);
        settings->setMidiIn (inputName);
        settings->setMidiOut (outputName);
        settings->setChosenPortIndexes (inputIndex, outputIndex);
        settings->setUseChosenPortIndexes (true);
        settings->setDeviceChanged (true);
    }

    if (mainWindow != nullptr && result >= DeviceSearchControls::shown)
        mainWindow->setCommSuspended (result == DeviceSearchControls::shown);
}

void Ded3CommandTarget::managerClosed()
{
    managerRequestPending = 0;
}

bool Ded3CommandTarget::reloadDeviceData (int request)
{
    if (devices == nullptr)
        return false;

    auto& operations = devices->getOperations();
    const auto connected = midi != nullptr && midi->isConnected();

    switch (request)
    {
        case 0:
            if (! connected || operations.refreshPresetNames.isRunning() || ! devices->getNames().startRefreshPresetNames())
                return false;

            managerRequestPending = 1;
            return true;

        case 1:
        case 2:
            if (! connected || operations.refreshCabinetNames.isRunning() || ! devices->getCabinets().startRefreshCabNames (false))
                return false;

            managerRequestPending = request + 1;
            return true;

        case 3:
            return ! operations.libraryLoad.isRunning()
                   && devices->startOperation (&operations.libraryLoad) == Ded3DeviceManager::StartResult::started;

        default:
            return false;
    }
}

//==============================================================================
juce::String buildCommandTooltip (Ded3CommandTarget& target, int commandId)
{
    auto* manager = target.getCommandManager();

    if (manager == nullptr)
        return {};

    juce::ApplicationCommandInfo info (commandId);
    target.getCommandInfo (commandId, info);
    auto text = info.description.isNotEmpty() ? info.description : info.shortName;

    if (auto* keys = manager->getKeyMappings())
        for (const auto& key : keys->getKeyPressesAssignedToCommand (commandId))
            text << " [" << key.getTextDescription() << "]";

    return text;
}

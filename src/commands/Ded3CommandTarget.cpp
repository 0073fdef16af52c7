#include "Ded3CommandTarget.h"

#include "CommandContent.h"
#include "DeviceSearchControls.h"
#include "PreferencesDialog.h"
#include "SnapshotList.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectIdList.h"
#include "platform/ProgramVersion.h"
#include "platform/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "shell/KR5GlobalConfiguration.h"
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
constexpr int firstShunt = 1024, lastShunt = 1087;
constexpr int firstInsertableBlock = 37, lastInsertableBlock = 205;
constexpr int numRows = 6, numColumns = 14;

/** The bypass mode that switches a block to the other state. */
constexpr int toggleBypass = 2;

/** The commands that stay active while communication is paused. */
constexpr int pausedCommands[] = { Ids::fullScreen, Ids::normalSize, Ids::pauseCommunications };

/** The commands that stay active while the link is down. */
constexpr int linkDownCommands[] = { 1316, 1400, 1401, 1402, 1900, 2300, 2301, 2302, 2303, 2304, 2548, 2549 };

bool isShunt (int blockId) noexcept
{
    return blockId >= firstShunt && blockId <= lastShunt;
}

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
    return isIn (id, 2200, 2212) || isIn (id, 2214, 2222) || isIn (id, 2224, 2234) || isIn (id, 2497, 2508);
}

/** The commands that stay active while a tool panel shows. */
bool isToolPanelCommand (int id) noexcept
{
    return isIn (id, 1301, 1306) || id == 1314 || id == 1315 || isIn (id, 1400, 1402) || id == 1404 || id == 2537;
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
        case 1108: return set ("Rename Preset", "Click to rename preset", {});
        case 1117: return set ("Show Preset List", {}, {});
        case 1122: return set ("Click to change Preset", "Click to change Preset", "Preset Navigation");
        case 1123: return set ("Next Preset", "Next Preset", "Preset Navigation");
        case 1124: return set ("Previous Preset", "Previous Preset", "Preset Navigation");
        case 1209: return set ("Insert Shunt", {}, {});
        case 1218: return set ("Next Page", "Next Page", "Page Navigation");
        case 1219: return set ("Previous Page", "Previous Page", "Page Navigation");
        case 1315: return set ("Manage NAM Profiles...", {}, {});
        case 1406:
        case 1407: return set ("Midi Open", {}, {});
        case 1408: return set ("Tooltip Status", {}, {});
        case 1500: return set ("Move focus to Grid", {}, {});
        case 2000:
        case 2002: return set ("Insert", {}, {});
        case 2001: return set ("Move", {}, {});
        case 2003: return set ("Load Snapshot", {}, {});
        case 2004: return set ("Select Effect", {}, {});
        case 2401: return set ("Rename Scene", "Click to rename scene", {});
        case 2402: return set ("Click to change Scene", "Click to change Scene", "Scene Navigation");
        case 2537: return set ("Manage Plenex Cabs", {}, {});
        case 2550: return set ("Soft Reset Amp Channel", "Soft Reset Amp Channel", "Channel");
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

    if (isIn (id, 2217, 2220) || isIn (id, 2497, 2508))
    {
        const auto pad = id <= 2220 ? id - 2217 : id - 2497 + 4;
        return { s.managerVisible, s.browser.exists && s.browser.scratchpad == pad };
    }

    switch (id)
    {
        case 1200: return { blockEditable && ! s.editorOnControllers, false };
        case 1203: return { s.blockKnown && s.blockId != controllersBlock && ! s.performPanelVisible && ! s.editorOnControllers, false };
        case 1201:
        case 1208: return { ! s.shunt && ! s.performPanelVisible && (s.blockKnown || s.editorOnControllers), false };
        case 1202:
            return { s.blockClipboardType == controllersBlock ? clipboardFits (s.blockClipboardType, s)
                                                              : s.blockClipboardType != 0 && s.cellSelected,
                     false };
        case 1205: return { s.cellSelected && s.blockId != controllersBlock && ! s.performPanelVisible && s.cellLinked, false };
        case 1206:
        case 1214:
        case 1215: return { blockEditable && s.bypassable, false };
        case 1207: return { s.blockKnown && s.channelCount >= 2, false };
        case 1209: return { s.cellSelected && s.blockId != controllersBlock, false };
        case 1210: return { ! s.performPanelVisible && s.cellSelected && s.row > 0, false };
        case 1211: return { ! s.performPanelVisible && s.cellSelected && s.row < numRows - 1, false };
        case 1212: return { ! s.performPanelVisible && s.cellSelected && s.column > 0, false };
        case 1213: return { ! s.performPanelVisible && s.cellSelected && s.column < numColumns - 1, false };
        case 1404: return { true, s.paused };
        case 1700: return { ! s.shunt && (s.editorOnControllers || s.blockKnown || s.performPanelVisible), false };
        case 1701:
        case 1702:
        case 1703: return { s.libraryEntrySelected, false };
        case 1901: return { s.numSnapshots > 0, false };
        case 2000:
        case 2002:
        case 2004: return { s.cellSelected, false };
        case 2200: case 2201: case 2202: case 2204: case 2205: case 2206: case 2210: case 2214: case 2216:
        case 2221: case 2222: case 2230: case 2231:
            return { s.managerVisible, false };
        case 2203: return { s.managerVisible && s.browser.numEntries > 0, false };
        case 2207: case 2208: case 2209: case 2215:
            return { s.managerVisible && s.browser.numSelectedRows > 0, false };
        case 2211: return { s.managerVisible, s.browser.exists && s.browser.favoritesOnly };
        case 2212: return { s.managerVisible, s.browser.exists && s.browser.autoAudition };
        case 2224: return { s.managerVisible && s.browser.numSelectedRows == 1, false };
        case 2225: case 2226: case 2227: return { s.managerVisible, s.irProcessingMode == id - 2224 };
        case 2228: case 2229: return { s.managerVisible, s.irOutputFormat == id - 2227 };
        case 2232: case 2233: case 2234: return { s.managerVisible, s.wavImportFormat == id - 2231 };
        case 2489: return { s.scene != 7, false };
        case 2510: return { clipboardFits (s.channelClipboardType, s), false };
        case 2511: return { ! s.shunt && s.blockKnown, false };
        case 2542: return { s.canUndo, false };
        case 2543: return { s.canRedo, false };
        case 2550: return { s.cellSelected && s.blockType == 10, false };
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
        return isToolPanelCommand (id) || (isBrowserCommand (id) && s.managerVisible) || isIn (id, 2516, 2535)
               || id == Ids::undo || id == Ids::redo;

    return true;
}
} // namespace

const int Ded3CommandTarget::editorVersionCode = ProgramVersion::packed;

Ded3CommandTarget::Ded3CommandTarget()
    : devices (KR5DeviceManager::getInstanceWithoutCreating()),
      midi (MidiProcessing::getInstanceWithoutCreating()),
      settings (KR5GlobalConfiguration::getInstanceWithoutCreating()),
      snapshots (SnapshotList::getInstanceWithoutCreating())
{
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
            s.shunt = isShunt (s.blockId);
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
        s.numSnapshots = snapshots->size();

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

    if (performWindowCommand (commandId))
        return true;

    if (isIn (commandId, Ids::firstChannelSelect, Ids::firstChannelSelect + 5))
        return setChannel (commandId - Ids::firstChannelSelect, false);

    if (isIn (commandId, Ids::firstAllScenesChannel, Ids::firstAllScenesChannel + 5))
        return setChannel (commandId - Ids::firstAllScenesChannel, true);

    switch (commandId)
    {
        case Ids::refreshAfterNewFirmware:
            if (devices != nullptr && ! devices->getOperations().queryAllParamDefinitions.isRunning())
                devices->getNames().startQueryAllParamDefinitions();
            return true;

        case Ids::undo:
        case Ids::redo:
            performUndo (commandId == Ids::redo);
            return true;

        case 2536:
            if (content != nullptr)
                content->closePanels (true, true);
            return true;

        case Ids::insertBlock:
            if (content != nullptr)
                content->insertBlockAtSelection (argument);
            return true;

        case Ids::moveBlock:
            return performMove ((juce::uint32) info.commandID);

        case Ids::bypassEngage:
        {
            const auto state = takeSnapshot();

            if (devices != nullptr && state.cellSelected && state.blockKnown && state.bypassable)
                devices->getBlocks().startSetBypass (state.blockId, toggleBypass, false);

            return true;
        }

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

    if (isShunt (blockId))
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

    if (devices == nullptr || source != static_cast<juce::ChangeBroadcaster*> (devices))
        return;

    handleDeviceEvent (devices->getEvents().getEventCode());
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

            if (managerRequestPending == 2 || managerRequestPending == 3)
                managerRequestPending = 0;

            break;

        case Event::refreshPresetNamesEnded:
            devices->getNames().saveEffectDefinitionsCache();

            if (managerRequestPending == 1)
                managerRequestPending = 0;

            break;

        default:
            break;
    }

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

void Ded3CommandTarget::managerRequest (int request)
{
    if (devices == nullptr)
        return;

    auto& operations = devices->getOperations();
    const auto connected = midi != nullptr && midi->isConnected();

    switch (request)
    {
        case 0:
            if (connected && ! operations.refreshPresetNames.isRunning() && devices->getNames().startRefreshPresetNames())
                managerRequestPending = 1;
            break;

        case 1:
        case 2:
            if (connected && ! operations.refreshCabinetNames.isRunning() && devices->getCabinets().startRefreshCabNames (false))
                managerRequestPending = request + 1;
            break;

        case 3:
            if (! operations.libraryLoad.isRunning())
                devices->startOperation (&operations.libraryLoad);
            break;

        default:
            break;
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

/*
 * Works out which commands are active or ticked, and with which texts and default key. Device
 * events drive the ready flag and the stored identity; the rest is read from the services and the
 * main content when asked for. takeSnapshot() copies that state into one struct, and describe()
 * combines it with a command's own status and the gates. Holding a snapshot lets many commands be
 * described from the same moment until it is released. Services and content may be null, and the
 * snapshot then keeps its defaults for what they would supply.
 */
#include "SharedCommandState.h"

#include "SnapshotList.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "menus/CommandTables.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ShuntIds.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "widgets/TablePopupMenus.h"
#include "widgets/UndoManagerClient.h"

namespace
{
namespace Event = DeviceEvent;
namespace Ids = CommandTables;

/** The operations during which the commands are not ready, by their start and end events. */
constexpr int notReadyStartEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                        Event::libraryLoadStarted, Event::queryAllParamDefinitionsStarted,
                                        Event::refreshPresetNamesStarted, Event::refreshCabinetNamesStarted,
                                        Event::clearPresetStarted, Event::fileSnapshotStarted,
                                        Event::exportToSysExStarted, Event::getPresetDataStarted,
                                        Event::exportToTemplatesStarted, Event::pastePresetStarted,
                                        Event::changeSceneStarted, Event::importUserCabStarted,
                                        Event::downloadStarted, Event::batchSetParameterStarted,
                                        Event::listPresetSceneNamesStarted };

// Each start event above has its end event here, and operationFailed ends whichever operation was
// running. A start event added without its end would leave the commands inactive until some other
// event in this list arrives.
constexpr int readyAgainEvents[] = { Event::operationFailed, Event::queryDeviceVersionEnded,
                                     Event::initializationEnded, Event::libraryLoadEnded,
                                     Event::queryAllParamDefinitionsEnded, Event::refreshPresetNamesEnded,
                                     Event::refreshCabinetNamesEnded, Event::clearPresetEnded,
                                     Event::fileSnapshotEnded, Event::exportToSysExEnded, Event::getPresetDataEnded,
                                     Event::exportToTemplatesEnded, Event::pastePresetEnded, Event::changeSceneEnded,
                                     Event::importUserCabEnded, Event::downloadEnded, Event::batchSetParameterEnded,
                                     Event::listPresetSceneNamesEnded };

constexpr int controllersBlock = 2;
// Cells are indexed down the columns as row + column * numRows: row 2 of column 3 is cell 20, and
// the last cell is 5 + 13 * 6 = 83.
constexpr int numRows = 6, numColumns = 14;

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

// Both ends are included. For command ids this relies on their numeric order: a new id placed
// between two ends joins that range and takes on its gate behaviour.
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

/** The gates, in order: the first that holds decides which commands may stay active. */
bool passesGates (int id, const CommandStateSnapshot& s, bool ready)
{
    // Each gate returns at once, so a later list cannot widen an earlier one. While communication
    // is paused with the link down, "preferences" stays inactive although linkDownCommands holds
    // it, because the pause gate answers first.
    if (! ready)
        return id == Ids::pauseCommunications;

    if (s.paused)
        return isOneOf (id, pausedCommands);

    if (! s.linkUp)
        return isOneOf (id, linkDownCommands);

    // Browser commands also need the manager to be visible here; the tool panel, perform control,
    // undo and redo ids pass without it.
    if (s.toolPanelVisible)
        return isToolPanelCommand (id) || (isBrowserCommand (id) && s.managerVisible)
               || isIn (id, Ids::firstPerformControl, Ids::lastPerformControl) || id == Ids::undo || id == Ids::redo;

    return true;
}
} // namespace

// The pointers are looked up once and nothing is created, so a service that does not exist yet
// stays null here. Only the device manager and the settings can be replaced later. Without the
// MIDI service the link counts as down.
SharedCommandState::SharedCommandState (juce::ApplicationCommandTarget& rootTarget)
    : root (rootTarget),
      devices (KR5DeviceManager::getInstanceWithoutCreating()),
      library (KR5BlockLibraryManager::getInstanceWithoutCreating()),
      midi (MidiProcessing::getInstanceWithoutCreating()),
      settings (KR5GlobalConfiguration::getInstanceWithoutCreating()),
      snapshots (SnapshotList::getInstanceWithoutCreating()),
      texts (LanguageTextFile::getInstanceWithoutCreating())
{
}

//==============================================================================
void SharedCommandState::deviceEventArrived (int code)
{
    // The identity is copied before the same event sets ready again, so commands that become
    // active already see the new device. If the version cannot be read, identityValid turns false
    // and the old copy is no longer used.
    if (code == Event::queryDeviceVersionEnded && devices != nullptr)
        identityValid = devices->getIdentity().getVersionInfo (identity, false);

    // An event in neither list leaves the flag as it was.
    if (DeviceEventSlot::isEventOneOf (code, notReadyStartEvents))
        ready = false;
    else if (DeviceEventSlot::isEventOneOf (code, readyAgainEvents))
        ready = true;
}

bool SharedCommandState::getDeviceIdentity (DeviceVersionInfo& out) const
{
    // When no identity is held, out is left untouched, so callers must check the result.
    if (identityValid)
        out = identity;

    return identityValid;
}

int SharedCommandState::getDeviceModel() const
{
    if (identityValid)
        return identity.model;

    return devices != nullptr ? devices->getIdentity().getDetectedModel() : 0;
}

bool SharedCommandState::isLinkUp() const
{
    return midi != nullptr && midi->isConnected();
}

int SharedCommandState::getPresetCount() const
{
    if (! identityValid || ! isLinkUp())
        return -1;

    return getPresetCountForModel (identity, nullptr);
}

bool SharedCommandState::arePresetNamesComplete() const
{
    const auto count = getPresetCount();

    // This covers -1 (no identity or no link) as well as 0, so an empty name list never passes as
    // complete.
    if (devices == nullptr || count <= 0)
        return false;

    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);
    return names.size() == count;
}

int SharedCommandState::getFocusBlockId() const
{
    if (content == nullptr || devices == nullptr)
        return 0;

    // An open editor block wins over the selected cell; 0 means the editor shows none.
    if (const auto editorBlock = content->getGridContent().getEditorBlockId(); editorBlock != 0)
        return editorBlock;

    int row = -1, column = -1;
    GridBlockRecord record;

    // The range checks must come before the index is formed: row 6 of column 0 would give 6, which
    // is really row 0 of column 1.
    if (! content->getGridContent().getSelectedCell (row, column) || ! isIn (row, 0, numRows - 1)
        || ! isIn (column, 0, numColumns - 1) || ! devices->getRecords().getGridCell (row + column * numRows, record))
        return 0;

    return record.getBlockId();
}

bool SharedCommandState::getSelectedGridCell (int& row, int& column, GridBlockRecord& record) const
{
    record = {};

    if (content == nullptr || devices == nullptr || ! content->getGridContent().getSelectedCell (row, column)
        || ! juce::isPositiveAndBelow (row, numRows) || ! juce::isPositiveAndBelow (column, numColumns))
        return false;

    // The result is not checked on purpose of the contract: a cell inside the grid counts as
    // selected even if no record was read, and the record cleared above then stays empty.
    devices->getRecords().getGridCell (row + column * numRows, record);
    return true;
}

ListPicker* SharedCommandState::getListPicker() const
{
    return content != nullptr ? content->getPanelContent().getListPicker() : nullptr;
}

bool SharedCommandState::invokeCommand (int commandId)
{
    // Calling perform() on the root directly skips the search along the target chain and the
    // active check that JUCE's invoke() makes.
    juce::ApplicationCommandTarget::InvocationInfo info (commandId);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    return root.perform (info);
}

//==============================================================================
CommandStateSnapshot SharedCommandState::getSnapshot() const
{
    return heldSnapshot.has_value() ? *heldSnapshot : takeSnapshot();
}

bool SharedCommandState::holdSnapshot()
{
    // Only the caller that gets true should release the snapshot. releaseSnapshot() drops it
    // unconditionally, so a nested caller that got false would end the outer caller's hold.
    if (heldSnapshot.has_value())
        return false;

    heldSnapshot = takeSnapshot();
    return true;
}

CommandStateSnapshot SharedCommandState::takeSnapshot() const
{
    CommandStateSnapshot s;

    if (content != nullptr)
    {
        s.managerVisible = content->getLibraryContent().isManagerVisible();
        s.performPanelVisible = content->getPanelContent().isPerformPanelVisible();
        s.toolPanelVisible = content->getPanelContent().isToolPanelVisible();
        s.libraryEntrySelected = content->getLibraryContent().hasLibraryEntrySelected();

        const auto browser = content->getLibraryContent().getBrowserState();
        // The values are matched to the Browser fields by position, so this list must follow the
        // order in which the struct declares them.
        s.browser = { browser.exists, browser.numEntries, browser.numSelectedRows, browser.favoritesOnly,
                      browser.autoAudition, browser.scratchpad };

        if (auto* undoClient = content->getPanelContent().getFocusedUndoClient())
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

        // The controllers block is only the fallback: a selected cell, handled next, overwrites
        // the record.
        if (content != nullptr && content->getGridContent().getEditorBlockId() == controllersBlock)
        {
            s.editorOnControllers = true;
            haveRecord = devices->getRecords().getGridBlock (controllersBlock, record);
        }

        int row = -1, column = -1;

        if (content != nullptr && content->getGridContent().getSelectedCell (row, column) && isIn (row, 0, numRows - 1)
            && isIn (column, 0, numColumns - 1))
        {
            s.cellSelected = true;
            s.row = row;
            s.column = column;
            const auto cell = row + column * numRows;
            record = {};
            // This replaces haveRecord even when it was true for the controllers block. A selected
            // cell without a record therefore leaves blockId at 0, while editorOnControllers stays
            // true.
            haveRecord = devices->getRecords().getGridCell (cell, record);

            juce::Array<int> inputs, outputs;
            // A link on one side is enough: a cell with one input and no outputs counts as linked.
            s.cellLinked = devices->getRecords().getCellLinks (cell, inputs, outputs) && (! inputs.isEmpty() || ! outputs.isEmpty());
        }

        // Set before the block details because isBypassable() below needs it. This is the detected
        // model, whereas getDeviceModel() prefers the stored identity.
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

            // One label is added per channel in ascending order, so a label's index is its channel
            // number.
            if (content != nullptr)
                for (int channel = 0; channel < s.channelCount; ++channel)
                    s.channelLabels.add (content->getGridContent().getEditorChannelLabel (s.blockId, channel));
        }

        s.statusValid = devices->getRecords().getPresetStatus (s.status);
        // Copied whether or not the status could be read, so statusValid tells if the scene means
        // anything.
        s.scene = s.status.getScene();

        s.blockClipboardType = devices->getClipboards().getBlockClipboardType();
        s.channelClipboardType = devices->getClipboards().getChannelClipboardType();
    }

    if (snapshots != nullptr)
        s.hasSnapshots = snapshots->hasSnapshots();

    if (settings != nullptr)
    {
        s.irProcessingMode = settings->get (Setting::irProcessingMode);
        s.irOutputFormat = settings->get (Setting::irOutputFormat);
        s.wavImportFormat = settings->get (Setting::wavImportFormat);
    }

    return s;
}

void SharedCommandState::describe (int commandId, const CommandStateSnapshot& state, CommandStatus own,
                                   const CommandTexts* ownTexts, juce::ApplicationCommandInfo& result) const
{
    // The texts come first because setInfo() also resets the flags to 0; run after setActive() or
    // setTicked(), it would wipe their result. A command found in no table keeps the texts that
    // result came with.
    if (ownTexts != nullptr)
    {
        result.setInfo (ownTexts->name, ownTexts->description, ownTexts->category, 0);
    }
    else
    {
        juce::String name, description, category;

        if (findRegisteredRow (commandId, name, description, category))
            result.setInfo (name, description, category, 0);
    }

    juce::KeyPress key;

    // The secondary table is searched only when the primary one has no key for the command, so at
    // most one default key is added here.
    if (findShortcutKey (CommandTables::primaryShortcuts(), commandId, key)
        || findShortcutKey (CommandTables::secondaryShortcuts(), commandId, key))
        result.addDefaultKeypress (key.getKeyCode(), key.getModifiers());

    // The gates can only take activity away: a command inactive by its own state stays so. The
    // ready flag is read live, even when the state comes from a held snapshot. The tick passes no
    // gate, so a disabled command can still show one.
    result.setActive (own.active && passesGates (commandId, state, ready));
    result.setTicked (own.ticked);
}

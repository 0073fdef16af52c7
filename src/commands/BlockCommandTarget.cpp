/*
 * Lists, describes and performs the commands for grid blocks, their channels and the scenes.
 * Descriptions are worked out from the snapshot handed in, while the performing methods read the
 * shared state again, since it may have changed since the menu was drawn. An invoked id is
 * unpacked into command and argument in perform, offered to performBlockCommand first and then to
 * the cases left in perform itself. Inserting a block takes a second trip: insertBlock settles the
 * block id, packs it into a new command and invokes that, which comes back through perform. Device
 * cells are counted down the columns, as row + column * gridRows.
 */
#include "BlockCommandTarget.h"

#include "desktop/PromptService.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectIdList.h"
#include "menus/CommandTables.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceModels.h"
#include "protocol/ShuntIds.h"
#include "settings/LanguageTextFile.h"
#include "widgets/UndoManagerClient.h"

namespace
{
namespace Ids = CommandTables;

// The 84 cells are numbered 0 to 83 column by column, so row 2 of column 3 is cell 2 + 3 * 6 = 20.
constexpr int gridRows = 6, gridColumns = 14;
constexpr int setupBlock = 1, controllersBlock = 2;
// Ids outside this range are turned down by insertBlock unless they are shunts.
constexpr int firstInsertableBlock = 37, lastInsertableBlock = 205;
constexpr int switchEditorBlock = 199, perPresetSwitchBlock = 200, performBlock = 201;
// Scene masks hold one bit per scene, with bit 0 for the first scene.
constexpr int numScenes = 8, allScenesMask = 0xFF;

/** The bypass modes of "Set Bypass". */
constexpr int engage = 0, bypass = 1, toggleBypass = 2;

/** The row and column moves' codes for "Move Block". */
constexpr int moveColumnLeft = 4, moveColumnRight = 5, moveRowUp = 6, moveRowDown = 7;

/** The warning a row or column move asks to confirm. */
constexpr int gridMoveWarningText = 114;

constexpr const char* programName = "KR5-Edit";

// Both ends belong to the range.
bool isIn (int id, int first, int last) noexcept
{
    return id >= first && id <= last;
}

/** A block the commands may act on: not block 0 and not a shunt. */
bool isCommandBlock (int blockId) noexcept
{
    return blockId != 0 && ! isShuntId ((juce::uint16) blockId);
}

/** Whether the channel clipboard (or block clipboard) of that type fits the known block. */
bool clipboardFits (int clipboardType, const CommandStateSnapshot& s)
{
    // Type 0 must never fit, even if a known block's type in the snapshot were 0 as well.
    if (clipboardType == 0)
        return false;

    // Controllers contents also fit while the editor shows that block, when no grid block needs to
    // be known.
    if (clipboardType == controllersBlock)
        return (s.blockKnown && s.blockType == controllersBlock) || s.editorOnControllers;

    return s.blockKnown && s.blockType == clipboardType;
}

/** Whether the model allows a scene swap at that firmware (beta bit cleared); when it does not,
    refusal says why (empty for a model that never swaps). */
bool allowsSceneSwap (int model, int major, int minor, juce::String& refusal)
{
    // The refusal is written before the version is compared, so it holds text even when the swap
    // is allowed; read it only after a false result.
    switch (model)
    {
        case DeviceModel::kr5: return true;
        case DeviceModel::kr2:
            refusal = "Scene swapping is available in firmware 1.07 or greater.";
            // Version 1.06 fails, 1.07 passes on its minor number and 2.00 passes on its major
            // number alone.
            return major > 1 || (major == 1 && minor >= 7);
        case DeviceModel::zibFx3:
            refusal = "Scene swapping is available in firmware 8.00 or greater.";
            return major > 7;
        default: return false;
    }
}
} // namespace

//==============================================================================
void BlockCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Adds both ends and everything between, so these ranges rely on the numbering in
    // CommandTables: an id placed between two ends there becomes owned by this area too.
    const auto addRange = [&commands] (int first, int last)
    {
        for (int id = first; id <= last; ++id)
            commands.add (id);
    };

    addRange (Ids::firstSceneSelect, Ids::firstSceneSelect + numScenes - 1);
    addRange (Ids::cut, Ids::deleteBlock);
    addRange (Ids::disconnectAll, Ids::engageAllScenes);
    commands.addArray ({ Ids::nextPage, Ids::previousPage, Ids::focusGrid });
    addRange (Ids::firstSceneSwap, Ids::firstSceneSwap + numScenes - 1);
    commands.addArray ({ Ids::bypassAllBlocks, Ids::insertBlock, Ids::moveBlock, Ids::selectEffect, Ids::selectSetup,
                         Ids::selectControllers });
    // Six ids, although only the first four get a tick in getStatus and a name in getOwnTexts.
    addRange (Ids::firstChannelSelect, Ids::firstChannelSelect + 5);
    addRange (Ids::firstChannelCopy, Ids::lastChannelCopy);
    addRange (Ids::firstSceneCopy, Ids::copySceneToEnd);
    addRange (Ids::firstAllScenesChannel, Ids::firstAllScenesChannel + 5);
    addRange (Ids::copyChannelToClipboard, Ids::blockInformation);
    commands.addArray ({ Ids::undo, Ids::redo, Ids::unlinkAllGlobalBlocks, Ids::softResetAmpChannel });
}

// Tests the numbered ranges first and then the single commands. Ids with no entry, such as the
// page steps and moveBlock, end in the default and are active without a tick.
CommandStatus BlockCommandTarget::getStatus (int id, const CommandStateSnapshot& s) const
{
    // Shared by cut and the bypass commands: a real block, not a shunt, with the perform panel out
    // of the way.
    const auto blockEditable = s.blockKnown && ! s.shunt && ! s.performPanelVisible;

    // Scene selection is always active, and the tick marks the current scene.
    if (isIn (id, Ids::firstSceneSelect, Ids::firstSceneSelect + 7))
        return { true, s.scene == id - Ids::firstSceneSelect };

    // The current scene cannot be swapped with itself; swapScene tests this again when it runs.
    if (isIn (id, Ids::firstSceneSwap, Ids::firstSceneSwap + 7))
        return { s.scene != id - Ids::firstSceneSwap, false };

    if (isIn (id, Ids::firstSceneCopy, Ids::firstSceneCopy + 7))
        return { s.scene != id - Ids::firstSceneCopy, false };

    // A channel is active when the block has it: with a channel count of 2, offsets 0 and 1 are
    // active and 2 and 3 are not.
    if (isIn (id, Ids::firstChannelSelect, Ids::firstChannelSelect + 3))
    {
        const auto channel = id - Ids::firstChannelSelect;
        return { s.blockKnown && s.channelCount > channel, s.blockKnown && s.channel == channel };
    }

    // The last two ids follow the same count rule but are never ticked.
    if (isIn (id, Ids::firstChannelSelect + 4, Ids::firstChannelSelect + 5))
        return { s.blockKnown && s.channelCount > id - Ids::firstChannelSelect, false };

    if (isIn (id, Ids::firstAllScenesChannel, Ids::firstAllScenesChannel + 5))
        return { s.blockKnown && s.channelCount > id - Ids::firstAllScenesChannel, false };

    // The copy needs both of its channels to suit the block's channel count, which
    // channelCopyAllowed decides; copyChannel asks it again before starting.
    if (isIn (id, Ids::firstChannelCopy, Ids::lastChannelCopy))
        return { ! s.shunt && s.blockKnown && Ids::channelCopyAllowed (id, s.channelCount), false };

    switch (id)
    {
        case Ids::cut: return { blockEditable && ! s.editorOnControllers, false };
        // Unlike cut, delete does not exclude shunts, because nothing has to be copied first.
        case Ids::deleteBlock:
            return { s.blockKnown && s.blockId != controllersBlock && ! s.performPanelVisible && ! s.editorOnControllers,
                     false };
        case Ids::copy:
        case Ids::resetCurrentChannel:
            // An open Controllers editor is enough here, as that block can be copied or reset
            // without a known grid block.
            return { ! s.shunt && ! s.performPanelVisible && (s.blockKnown || s.editorOnControllers), false };
        case Ids::paste:
            // Controllers contents need the Controllers block as their target. Any other type
            // needs just a selected cell, since pasteBlock can insert a new block when the types
            // differ.
            return { s.blockClipboardType == controllersBlock ? clipboardFits (s.blockClipboardType, s)
                                                              : s.blockClipboardType != 0 && s.cellSelected,
                     false };
        case Ids::disconnectAll:
            return { s.cellSelected && s.blockId != controllersBlock && ! s.performPanelVisible && s.cellLinked, false };
        case Ids::bypassEngage:
        case Ids::bypassAllScenes:
        case Ids::engageAllScenes: return { blockEditable && s.bypassable, false };
        // With a single channel the step would wrap round to the same channel.
        case Ids::nextChannel: return { s.blockKnown && s.channelCount >= 2, false };
        case Ids::insertShunt: return { s.cellSelected && s.blockId != controllersBlock, false };
        // The four moves are active only when there is a neighbouring row or column on that side:
        // row 0 has none above, row 5 none below, and column 13 none to its right.
        case Ids::moveRowUp: return { ! s.performPanelVisible && s.cellSelected && s.row > 0, false };
        case Ids::moveRowDown: return { ! s.performPanelVisible && s.cellSelected && s.row < gridRows - 1, false };
        case Ids::moveColumnLeft: return { ! s.performPanelVisible && s.cellSelected && s.column > 0, false };
        case Ids::moveColumnRight:
            return { ! s.performPanelVisible && s.cellSelected && s.column < gridColumns - 1, false };
        case Ids::insertBlock:
        case Ids::selectEffect: return { s.cellSelected, false };
        // Scene index 7 is the last, so no scene follows it to copy to.
        case Ids::copySceneToEnd: return { s.scene != 7, false };
        case Ids::pasteChannelClipboard: return { clipboardFits (s.channelClipboardType, s), false };
        case Ids::copyChannelToAll: return { ! s.shunt && s.blockKnown, false };
        case Ids::undo: return { s.canUndo, false };
        case Ids::redo: return { s.canRedo, false };
        case Ids::softResetAmpChannel: return { s.cellSelected && s.blockType == BlockType::amplifier, false };
        default: return {};
    }
}

// Fills the texts only when it returns true; on false the caller ignores them and describes the
// command without own texts.
bool BlockCommandTarget::getOwnTexts (int id, const CommandStateSnapshot& s, CommandTexts& texts) const
{
    // Returns true so that each case can hand its result straight back.
    const auto set = [&texts] (const juce::String& name, const juce::String& description, const juce::String& category)
    {
        texts = { name, description, category };
        return true;
    };

    if (isIn (id, Ids::firstSceneSelect, Ids::firstSceneSelect + 7))
    {
        const auto scene = id - Ids::firstSceneSelect;
        // Scene names exist only with a valid preset status. Index 2 named Lead then gives "Scene
        // 3: Lead"; otherwise the neutral text is shown.
        const auto text = s.statusValid ? "Scene " + juce::String (scene + 1) + ": " + s.status.getSceneName (scene).trim()
                                            : juce::String ("Change Scene");
        return set (text, "Select Scene " + juce::String (scene + 1), {});
    }

    if (isIn (id, Ids::firstChannelSelect, Ids::firstChannelSelect + 3))
    {
        const auto channel = id - Ids::firstChannelSelect;
        // Channel 1 becomes "Channel B".
        auto name = "Channel " + juce::String::charToString ((juce::juce_wchar) ('A' + channel));
        const auto label = s.channelLabels[channel];

        // A label that merely repeats the default name is not appended, which avoids "Channel B:
        // Channel B".
        if (label.isNotEmpty() && label != name)
            name << ": " << label;

        return set (name, {}, {});
    }

    switch (id)
    {
        case Ids::insertShunt: return set ("Insert Shunt", {}, {});
        case Ids::nextPage: return set ("Next Page", "Next Page", "Page Navigation");
        case Ids::previousPage: return set ("Previous Page", "Previous Page", "Page Navigation");
        case Ids::focusGrid: return set ("Move focus to Grid", {}, {});
        case Ids::insertBlock: return set ("Insert", {}, {});
        case Ids::moveBlock: return set ("Move", {}, {});
        case Ids::selectEffect: return set ("Select Effect", {}, {});
        case Ids::softResetAmpChannel: return set ("Soft Reset Amp Channel", "Soft Reset Amp Channel", "Channel");
        default: return false;
    }
}

// Apart from moveBlock, which returns performMove's result, true means that the id was recognised
// and not that anything changed. False tells JUCE that the command was not performed here.
bool BlockCommandTarget::perform (const InvocationInfo& info)
{
    int commandId = 0, argument = 0;
    // The argument travels in the upper bits of the id, for instance the block id that insertBlock
    // packs for the insert command.
    unpackCommandId (info.commandID, commandId, argument);

    // False from here means that the id has no case there, so the checks below continue with the
    // same id.
    if (performBlockCommand (commandId, argument))
        return true;

    auto* content = state.getContent();

    if (isIn (commandId, Ids::firstChannelSelect, Ids::firstChannelSelect + 5))
        return setChannel (commandId - Ids::firstChannelSelect, false);

    if (isIn (commandId, Ids::firstAllScenesChannel, Ids::firstAllScenesChannel + 5))
        return setChannel (commandId - Ids::firstAllScenesChannel, true);

    switch (commandId)
    {
        case Ids::undo:
        case Ids::redo:
            // The command counts as handled even when no undo client has the focus.
            performUndo (commandId == Ids::redo);
            return true;

        case Ids::insertBlock:
            if (content != nullptr)
                content->getGridContent().insertBlockAtSelection (argument);
            return true;

        case Ids::moveBlock:
            // The move needs the whole id, because it splits the upper 16 bits into three fields
            // of its own instead of one argument.
            return performMove ((juce::uint32) info.commandID);

        case Ids::nextPage:
        case Ids::previousPage:
            if (content != nullptr)
                content->getGridContent().stepEditorPage (commandId == Ids::nextPage ? 1 : -1);
            return true;

        default:
            return false;
    }
}

// Takes the id unsigned so that the shifts bring in no sign bits. Upper bits 0x5214 give code 5,
// distance 2 and cell 0x14, which is 20: the column at row 2, column 3 moves right by two.
bool BlockCommandTarget::performMove (juce::uint32 packedId)
{
    // Bits 16-23 the device cell, 24-27 the distance, 28-31 the move code.
    const auto cell = (int) ((packedId >> 16) & 0xFFu);
    const auto distance = (int) ((packedId >> 24) & 0x0Fu);
    const auto code = (int) ((packedId >> 28) & 0x0Fu);
    auto* devices = state.getDevices();

    // Eight bits can hold cells up to 255, but the grid ends at 83. Codes 0 to 3 pass as well as
    // the four row and column codes.
    if (devices == nullptr || cell >= gridRows * gridColumns || distance == 0 || code > 7)
        return false;

    return devices->getBlocks().startMoveBlock (cell, code, distance);
}

// Channels count from 0. With no focused block, or one without channels on the detected model,
// nothing is started and the command still counts as handled.
bool BlockCommandTarget::setChannel (int channel, bool allScenes)
{
    const auto blockId = state.getFocusBlockId();
    auto* devices = state.getDevices();

    if (blockId != 0 && hasChannels ((juce::uint16) blockId, devices->getIdentity().getDetectedModel()))
        devices->getBlocks().startSetChannel (blockId, channel, allScenes);

    return true;
}

// Undo belongs to whichever client in the panels has the focus, so the same command can act on
// different histories.
bool BlockCommandTarget::performUndo (bool redo)
{
    auto* content = state.getContent();
    auto* client = content != nullptr ? content->getPanelContent().getFocusedUndoClient() : nullptr;

    if (client == nullptr)
        return false;

    return redo ? client->redo() : client->undo();
}

// Settles which block id to insert and then invokes the insert command with it. A shunt id only
// asks for some shunt and is replaced by a free one; other ids must lie in the insertable range
// and are used as given.
bool BlockCommandTarget::insertBlock (int blockId)
{
    if (state.getMainWindow() == nullptr)
        return false;

    if (isShuntId ((juce::uint16) blockId))
    {
        // Collects the ids in the grid's routing so that the new shunt does not take one already
        // placed.
        EffectIdList used;

        if (auto* devices = state.getDevices())
        {
            juce::Array<GridRoutingEntry> routing;
            devices->getRecords().getGridRouting (routing);

            for (const auto& cell : routing)
                used.add ({ cell.blockId, cell.inputMask });
        }

        blockId = used.findFreeShuntId();

        // A negative id means that no shunt is free, and nothing is inserted.
        if (blockId < 0)
            return false;
    }
    else if (! isIn (blockId, firstInsertableBlock, lastInsertableBlock))
    {
        return false;
    }

    // Comes back through perform, which unpacks the block id as the argument and inserts it at the
    // selection.
    return state.invokeCommand (packCommandId (Ids::insertBlock, blockId));
}

//==============================================================================
bool BlockCommandTarget::performBlockCommand (int commandId, int argument)
{
    // Used directly only for selecting a scene and bypassing all blocks; the helper methods fetch
    // the manager themselves.
    auto* devices = state.getDevices();

    if (commandId >= Ids::firstChannelCopy && commandId <= Ids::lastChannelCopy)
    {
        copyChannel (commandId);
        return true;
    }

    if (commandId >= Ids::firstSceneSelect && commandId < Ids::firstSceneSelect + numScenes)
    {
        if (devices != nullptr)
            devices->getPresets().startChangeScene (commandId - Ids::firstSceneSelect);

        return true;
    }

    if (commandId >= Ids::firstSceneCopy && commandId < Ids::firstSceneCopy + numScenes)
    {
        // The mask names a single target: the third scene gives 1 << 2 = 4.
        copyScene (1 << (commandId - Ids::firstSceneCopy));
        return true;
    }

    if (commandId >= Ids::firstSceneSwap && commandId < Ids::firstSceneSwap + numScenes)
    {
        swapScene (commandId - Ids::firstSceneSwap);
        return true;
    }

    // Runs the action only if there is content to act on, and reports the command as handled
    // either way.
    const auto withGrid = [this] (auto action)
    {
        if (auto* content = state.getContent())
            action (content->getGridContent());

        return true;
    };

    switch (commandId)
    {
        case Ids::cut: cutBlock(); return true;
        case Ids::copy: copyBlock(); return true;
        case Ids::paste: pasteBlock(); return true;
        case Ids::deleteBlock: return withGrid ([] (CommandGridContent& c) { c.deleteSelectedBlock(); });
        case Ids::disconnectAll: return withGrid ([] (CommandGridContent& c) { c.disconnectSelectedBlock(); });
        // The toggle goes to the current scene only, while the two commands below set a fixed mode
        // in all scenes.
        case Ids::bypassEngage: setBypass (toggleBypass, false); return true;
        case Ids::bypassAllScenes: setBypass (bypass, true); return true;
        case Ids::engageAllScenes: setBypass (engage, true); return true;
        case Ids::nextChannel: nextChannel(); return true;
        case Ids::resetCurrentChannel: resetCurrentChannel(); return true;
        // The first shunt id only tells insertBlock that a shunt is wanted; it looks up a free id
        // itself.
        case Ids::insertShunt: insertBlock (firstShuntEffectId); return true;
        case Ids::moveRowUp: moveRowOrColumn (moveRowUp); return true;
        case Ids::moveRowDown: moveRowOrColumn (moveRowDown); return true;
        case Ids::moveColumnLeft: moveRowOrColumn (moveColumnLeft); return true;
        case Ids::moveColumnRight: moveRowOrColumn (moveColumnRight); return true;
        case Ids::focusGrid: return withGrid ([] (CommandGridContent& c) { c.focusGrid(); });
        case Ids::blockInformation: return withGrid ([] (CommandGridContent& c) { c.toggleBlockInformation(); });
        case Ids::selectEffect: selectEffect (argument); return true;
        case Ids::selectSetup: selectEffect (setupBlock); return true;
        case Ids::selectControllers: selectEffect (controllersBlock); return true;
        case Ids::copyChannelToClipboard: copyChannelToClipboard(); return true;
        case Ids::pasteChannelClipboard: pasteChannel(); return true;
        case Ids::copyChannelToAll: copyChannelToAll(); return true;
        // All eight bits are set, including the one of the scene being copied.
        case Ids::copySceneToAll: copyScene (allScenesMask); return true;
        case Ids::copySceneToEnd: copySceneToEnd(); return true;
        case Ids::bypassAllBlocks:
            // A special value takes the place of a block id, so no selection is needed.
            if (devices != nullptr)
                devices->getBlocks().startSetBypass (BlockStarters::allBlocksOfScene, bypass, false);
            return true;
        case Ids::unlinkAllGlobalBlocks: unlinkAllGlobalBlocks(); return true;
        case Ids::softResetAmpChannel: softResetAmpChannel(); return true;
        default: return false;
    }
}

//==============================================================================
bool BlockCommandTarget::getFocusBlockRecord (GridBlockRecord& record) const
{
    auto* devices = state.getDevices();
    const auto blockId = state.getFocusBlockId();
    // Block 0 and shunts are ruled out before the records are asked. The callers use the record
    // only after a true result.
    return isCommandBlock (blockId) && devices->getRecords().getGridBlock (blockId, record);
}

// Gives -1 without a device manager or a preset status. The scene commands test for a negative
// scene before they use the device manager, so that one test covers both cases.
int BlockCommandTarget::getCurrentScene() const
{
    PresetStatus status;

    if (auto* devices = state.getDevices(); devices == nullptr || ! devices->getRecords().getPresetStatus (status))
        return -1;

    return status.getScene();
}

//==============================================================================
void BlockCommandTarget::cutBlock()
{
    auto* devices = state.getDevices();
    auto* content = state.getContent();

    int row = -1, column = -1;
    GridBlockRecord record;

    // Cut works on the selected cell, not on the focused block as copyBlock does; empty cells and
    // shunts are left alone.
    if (! state.getSelectedGridCell (row, column, record) || ! isCommandBlock (record.getBlockId()))
        return;

    // A copy already running may be of another block: deleting this one then would lose it
    // uncopied, so the block is deleted only when its own copy starts.
    if (devices->getBlocks().startBlockCopy (record.getBlockId()))
        content->getGridContent().deleteSelectedBlock();
}

// Starts the copy and returns without looking at whether it could start, since unlike cutBlock
// nothing is removed afterwards.
void BlockCommandTarget::copyBlock()
{
    auto* devices = state.getDevices();

    if (const auto blockId = state.getFocusBlockId(); devices != nullptr && isCommandBlock (blockId))
        devices->getBlocks().startBlockCopy (blockId);
}

// Pastes over the target when its type matches the clipboard. Otherwise it inserts a free block of
// the clipboard's type into the selected cell and pastes into that, which also covers an empty
// cell.
void BlockCommandTarget::pasteBlock()
{
    auto* devices = state.getDevices();
    auto* content = state.getContent();

    if (devices == nullptr || content == nullptr)
        return;

    const auto clipboardType = devices->getClipboards().getBlockClipboardType();

    // Type 0 means there is nothing to paste.
    if (clipboardType == 0)
        return;

    const auto onControllers = content->getGridContent().getEditorBlockId() == controllersBlock;
    int row = -1, column = -1;
    GridBlockRecord record;

    // With Controllers in the editor no cell is needed, so row and column may stay at -1; that
    // path returns before they are used.
    if (! onControllers && ! state.getSelectedGridCell (row, column, record))
        return;

    const auto targetId = onControllers ? controllersBlock : (int) record.getBlockId();
    auto& blocks = devices->getBlocks();

    // An empty cell has id 0 and goes on to the insertion below.
    if (targetId != 0 && getEffectType ((juce::uint16) targetId) == clipboardType)
    {
        content->getGridContent().reselectGridBlock (targetId);
        blocks.startBlockPaste (targetId, nullptr);
        return;
    }

    // The Controllers block has no cell to take another block.
    if (onControllers)
        return;

    int freeId = 0;

    // The free block is looked for before the grid is touched, so running out of blocks leaves the
    // selected cell as it was.
    if (! devices->getRecords().findFreeBlockId (clipboardType, freeId))
    {
        juce::String typeName;
        getBlockTypeName (clipboardType, typeName);
        PromptService::showMessage (PromptService::Icon::warning, "Block Paste",
                                    "Unable to complete Block Paste.\nAll available " + typeName + " blocks are in use.");
        return;
    }

    content->getGridContent().reselectGridCell (row, column);

    // The cell goes over as one number, and the paste starts only once the insertion has
    // succeeded, because it needs the new block as its target.
    if (blocks.insertBlock (row + column * gridRows, freeId) && isCommandBlock (freeId))
        blocks.startBlockPaste (freeId, nullptr);
}

// The mode is engage, bypass or toggleBypass. It applies to the block in the selected cell, and
// only if that block can be bypassed on the detected model.
void BlockCommandTarget::setBypass (int mode, bool allScenes)
{
    auto* devices = state.getDevices();

    int row = -1, column = -1;
    GridBlockRecord record;

    if (! state.getSelectedGridCell (row, column, record))
        return;

    const auto blockId = (int) record.getBlockId();

    if (isCommandBlock (blockId) && isBypassable ((juce::uint16) blockId, devices->getIdentity().getDetectedModel()))
        devices->getBlocks().startSetBypass (blockId, mode, allScenes);
}

void BlockCommandTarget::nextChannel()
{
    auto* devices = state.getDevices();

    GridBlockRecord record;

    // A block without channels has nothing to step through.
    if (! getFocusBlockRecord (record) || record.getChannelCount() < 1)
        return;

    const auto next = record.getChannel() + 1;
    // Wraps after the last channel: with four channels, channel 3 gives next = 4, which is not
    // below the count, so channel 0 is set.
    devices->getBlocks().startSetChannel (record.getBlockId(), next < record.getChannelCount() ? next : 0, false);
}

void BlockCommandTarget::resetCurrentChannel()
{
    auto* devices = state.getDevices();
    auto* content = state.getContent();

    if (devices == nullptr || content == nullptr)
        return;

    // Controllers is reset by its fixed id, since it is chosen through the editor and not through
    // a selected cell.
    if (content->getGridContent().getEditorBlockId() == controllersBlock)
    {
        devices->getBlocks().startResetBlock (controllersBlock);
        return;
    }

    int row = -1, column = -1;
    GridBlockRecord record;

    if (state.getSelectedGridCell (row, column, record))
        devices->getBlocks().startResetBlock (record.getBlockId());
}

// Chooses by id how an effect is shown: Setup and Controllers through the fixed editor, three ids
// through commands of their own, and the rest by selecting the block in the grid.
void BlockCommandTarget::selectEffect (int blockId)
{
    auto* content = state.getContent();

    switch (blockId)
    {
        case setupBlock:
        case controllersBlock:
            if (content != nullptr)
                content->getGridContent().showFixedBlock (blockId);
            break;
        // Invoked as a command, so it goes through the command chain and is carried out by the
        // target that owns the id.
        case switchEditorBlock: state.invokeCommand (Ids::kwEdit); break;
        case perPresetSwitchBlock: state.invokeCommand (Ids::kwPerPreset); break;
        case performBlock: state.invokeCommand (Ids::performanceControls); break;
        default:
            if (content != nullptr)
                content->getGridContent().selectGridBlock (blockId);
            break;
    }
}

//==============================================================================
void BlockCommandTarget::copyChannel (int commandId)
{
    auto* devices = state.getDevices();

    GridBlockRecord record;
    int source = 0, destination = 0;

    // The order matters: the record must be filled before its channel count can decide whether the
    // copy is allowed. The command id alone determines source and destination.
    if (getFocusBlockRecord (record) && Ids::getChannelCopyChannels (commandId, source, destination)
        && Ids::channelCopyAllowed (commandId, record.getChannelCount()))
        devices->getBlocks().startCopyChannel (record.getBlockId(), source, destination);
}

void BlockCommandTarget::copyChannelToClipboard()
{
    auto* devices = state.getDevices();

    // The record supplies both the block and its current channel, so the copy takes the channel in
    // use.
    if (GridBlockRecord record; getFocusBlockRecord (record))
        devices->getBlocks().startChannelCopy (record.getBlockId(), record.getChannel());
}

// Unlike a block paste, a channel paste never inserts a block: the focused block must already have
// the clipboard's type.
void BlockCommandTarget::pasteChannel()
{
    auto* devices = state.getDevices();

    if (devices == nullptr)
        return;

    const auto blockId = state.getFocusBlockId();
    const auto clipboardType = devices->getClipboards().getChannelClipboardType();

    // An empty clipboard, no focused block and a different type all lead to the same message.
    if (clipboardType == 0 || blockId == 0 || getEffectType ((juce::uint16) blockId) != clipboardType)
    {
        PromptService::showMessage (PromptService::Icon::warning, programName,
                                    "Unable to complete Paste the channel clipboard.\n"
                                    "The clipboard does not match the selected block type.");
        return;
    }

    // The target is the channel the block is on now.
    if (GridBlockRecord record; getFocusBlockRecord (record))
        devices->getBlocks().startChannelPaste (blockId, record.getChannel(), nullptr);
}

void BlockCommandTarget::copyChannelToAll()
{
    auto* devices = state.getDevices();

    // The block's current channel is the source for its other channels.
    if (GridBlockRecord record; getFocusBlockRecord (record))
        devices->getBlocks().startChannelCopyToAll (record.getBlockId(), record.getChannel());
}

//==============================================================================
void BlockCommandTarget::copyScene (int mask)
{
    auto* devices = state.getDevices();

    // A scene of 0 or more also proves that there is a device manager.
    if (const auto scene = getCurrentScene(); scene >= 0)
        devices->getPresets().startCopyScene (scene, mask);
}

// Differs from copyScene in that the mask depends on the current scene, so the scene has to be
// read first.
void BlockCommandTarget::copySceneToEnd()
{
    auto* devices = state.getDevices();
    const auto scene = getCurrentScene();

    if (scene < 0)
        return;

    // The scenes after the current one; none from the last scene.
    const auto mask = allScenesMask & ~((2 << scene) - 1);
    // From scene index 2, (2 << 2) - 1 = 7 covers the scenes up to the current one, which leaves
    // 0xF8, indexes 3 to 7. Index 7 leaves 0.
    devices->getPresets().startCopyScene (scene, mask);
}

// Swaps the current scene with the target once the device's version and model are known to allow
// it.
void BlockCommandTarget::swapScene (int targetScene)
{
    auto* devices = state.getDevices();
    const auto scene = getCurrentScene();

    if (scene < 0 || scene == targetScene)
        return;

    // Without the device's version nothing says whether it can swap.
    DeviceVersionInfo version;

    if (! devices->getIdentity().getVersionInfo (version, true))
        return;

    if (juce::String refusal; ! allowsSceneSwap (devices->getIdentity().getDetectedModel(), version.major, version.minor, refusal))
    {
        // A model that never swaps gives no reason, so the command ends without a message.
        if (refusal.isNotEmpty())
            PromptService::showMessage (PromptService::Icon::none, programName, refusal);

        return;
    }

    devices->getPresets().startSwapScenes (scene, targetScene);
}

//==============================================================================
void BlockCommandTarget::moveRowOrColumn (int mode)
{
    auto* devices = state.getDevices();

    int row = -1, column = -1;
    GridBlockRecord record;
    // Does not create the store, so the result is null when none exists yet.
    auto* textStore = LanguageTextFile::getInstanceWithoutCreating();
    juce::String warning;

    // The warning text is a condition for the move: without it the user could not be asked, so
    // nothing moves.
    if (textStore == nullptr || ! state.getSelectedGridCell (row, column, record) || ! textStore->getText (gridMoveWarningText, warning))
        return;

    // Moves by one step, using the selected cell to say which row or column is meant. The grid's
    // edges are dealt with in getStatus, which makes an outward move inactive.
    if (PromptService::confirm (PromptService::Icon::warning, programName, warning))
        devices->getBlocks().startMoveBlock (row + column * gridRows, mode, 1);
}

void BlockCommandTarget::unlinkAllGlobalBlocks()
{
    auto* devices = state.getDevices();

    // The running check comes before the question, so the user is not asked to confirm an unlink
    // while one is still in progress.
    if (devices != nullptr && ! devices->getOperations().unlinkAllGlobalBlocks.isRunning()
        && PromptService::confirm (PromptService::Icon::warning, programName,
                                   "Are you sure you want to unlink all blocks in the current preset?"))
        devices->getBlocks().startUnlinkAllGlobalBlocks();
}

void BlockCommandTarget::softResetAmpChannel()
{
    auto* devices = state.getDevices();

    // Acts on the focused block without asking. The amplifier type is tested in getStatus, which
    // decides whether the command is active.
    if (const auto blockId = state.getFocusBlockId(); devices != nullptr && isCommandBlock (blockId))
        devices->getBlocks().softResetAmpChannel (blockId);
}

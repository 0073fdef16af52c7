/*
 * Carries out the editor's block, channel and scene commands. performBlockCommand maps a command
 * id to one handler; the handler finds its target through the selected grid cell, the focus block
 * or the current scene, then hands the work to the device manager's block or preset starters. View
 * changes go to the command content instead. Handlers do nothing when the target or a needed
 * object is absent, and some first show a message or ask for confirmation. The lookup helpers also
 * vouch for the pointers they tested, so code after a successful lookup uses them unchecked.
 */
#include "Ded3CommandTarget.h"

#include "CommandContent.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "desktop/PromptService.h"
#include "protocol/DeviceModels.h"
#include "protocol/ShuntIds.h"
#include "settings/LanguageTextFile.h"

namespace
{
namespace Ids = CommandTables;

// Cells are numbered down each column: index = row + column * gridRows. Row 2 of column 3 is 2 + 3
// * 6 = 20, and the last cell is 5 + 13 * 6 = 83.
constexpr int gridRows = 6, gridColumns = 14;
constexpr int setupBlock = 1, controllersBlock = 2;
// These ids stand for no grid block; selectEffect turns each into another command.
constexpr int switchEditorBlock = 199, perPresetSwitchBlock = 200, performBlock = 201;
// A scene mask has one bit per scene, bit 0 for scene index 0, so eight scenes fill 0xFF.
constexpr int numScenes = 8, allScenesMask = 0xFF;

/** The bypass modes of "Set Bypass". */
constexpr int engage = 0, bypass = 1, toggleBypass = 2;

/** The row and column moves' codes for "Move Block". */
constexpr int moveColumnLeft = 4, moveColumnRight = 5, moveRowUp = 6, moveRowDown = 7;

/** The warning a row or column move asks to confirm. */
constexpr int gridMoveWarningText = 114;

constexpr const char* programName = "KR5-Edit";

/** A block the commands may act on: not block 0 and not a shunt. */
bool isCommandBlock (int blockId) noexcept
{
    return blockId != 0 && ! isShuntId ((juce::uint16) blockId);
}

/** Whether the model allows a scene swap at that firmware (beta bit cleared); when it does not,
    refusal says why (empty for a model that never swaps). */
bool allowsSceneSwap (int model, int major, int minor, juce::String& refusal)
{
    // Only the two version-dependent cases write a refusal, and they do so even when the swap is
    // allowed; the text therefore matters only when the result is false.
    switch (model)
    {
        case DeviceModel::kr5: return true;
        case DeviceModel::kr2:
            refusal = "Scene swapping is available in firmware 1.07 or greater.";
            // The minor number counts only within major 1: 1.06 is refused, 1.07 passes, and 2.00
            // passes although its minor is below 7.
            return major > 1 || (major == 1 && minor >= 7);
        case DeviceModel::zibFx3:
            refusal = "Scene swapping is available in firmware 8.00 or greater.";
            return major > 7;
        default: return false;
    }
}
} // namespace

//==============================================================================
bool Ded3CommandTarget::performBlockCommand (int commandId, int argument)
{
    // The id ranges are tested before the switch because the offset within a range carries the
    // channel or scene. The result says whether the id belongs here, not whether anything
    // happened: a command without a selection or device still returns true.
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
        // Copying takes a mask, so the offset becomes a bit: offset 3 gives 1 << 3 = 8, scene
        // index 3 alone. Select and swap take the plain index.
        copyScene (1 << (commandId - Ids::firstSceneCopy));
        return true;
    }

    if (commandId >= Ids::firstSceneSwap && commandId < Ids::firstSceneSwap + numScenes)
    {
        swapScene (commandId - Ids::firstSceneSwap);
        return true;
    }

    // Runs an action on the content if there is one, and reports the command as handled either
    // way.
    const auto withContent = [this] (auto action)
    {
        if (content != nullptr)
            action (*content);

        return true;
    };

    switch (commandId)
    {
        case Ids::cut: cutBlock(); return true;
        case Ids::copy: copyBlock(); return true;
        case Ids::paste: pasteBlock(); return true;
        case Ids::deleteBlock: return withContent ([] (CommandContent& c) { c.deleteSelectedBlock(); });
        case Ids::disconnectAll: return withContent ([] (CommandContent& c) { c.disconnectSelectedBlock(); });
        // This one toggles, and in the current scene only; the two commands below set a fixed
        // state in all scenes.
        case Ids::bypassEngage: setBypass (toggleBypass, false); return true;
        case Ids::bypassAllScenes: setBypass (bypass, true); return true;
        case Ids::engageAllScenes: setBypass (engage, true); return true;
        case Ids::nextChannel: nextChannel(); return true;
        case Ids::resetCurrentChannel: resetCurrentChannel(); return true;
        case Ids::insertShunt: insertBlock (firstShuntEffectId); return true;
        case Ids::moveRowUp: moveRowOrColumn (moveRowUp); return true;
        case Ids::moveRowDown: moveRowOrColumn (moveRowDown); return true;
        case Ids::moveColumnLeft: moveRowOrColumn (moveColumnLeft); return true;
        case Ids::moveColumnRight: moveRowOrColumn (moveColumnRight); return true;
        case Ids::focusGrid: return withContent ([] (CommandContent& c) { c.focusGrid(); });
        case Ids::blockInformation: return withContent ([] (CommandContent& c) { c.toggleBlockInformation(); });
        case Ids::selectEffect: selectEffect (argument); return true;
        case Ids::selectSetup: selectEffect (setupBlock); return true;
        case Ids::selectControllers: selectEffect (controllersBlock); return true;
        case Ids::copyChannelToClipboard: copyChannelToClipboard(); return true;
        case Ids::pasteChannelClipboard: pasteChannel(); return true;
        case Ids::copyChannelToAll: copyChannelToAll(); return true;
        case Ids::copySceneToAll: copyScene (allScenesMask); return true;
        case Ids::copySceneToEnd: copySceneToEnd(); return true;
        case Ids::bypassAllBlocks:
            // The special target replaces a block id, so this needs no selected cell and skips the
            // checks in setBypass.
            if (devices != nullptr)
                devices->getBlocks().startSetBypass (BlockStarters::allBlocksOfScene, bypass, false);
            return true;
        case Ids::unlinkAllGlobalBlocks: unlinkAllGlobalBlocks(); return true;
        case Ids::softResetAmpChannel: softResetAmpChannel(); return true;
        default: return false;
    }
}

//==============================================================================
bool Ded3CommandTarget::getSelectedGridCell (int& row, int& column, GridBlockRecord& record) const
{
    // Cleared first, so a failed lookup can't leave the caller with an earlier block's data.
    record = {};

    // The pointers are tested before use, and the content fills in row and column before their
    // range is checked. A false result may therefore leave out-of-range values in them.
    if (content == nullptr || devices == nullptr || ! content->getSelectedCell (row, column)
        || ! juce::isPositiveAndBelow (row, gridRows) || ! juce::isPositiveAndBelow (column, gridColumns))
        return false;

    // The result of this read is not passed on: true means the cell is valid, not that it holds a
    // block. Callers must still look at the record's block id.
    devices->getRecords().getGridCell (row + column * gridRows, record);
    return true;
}

// Looks the record up by block id rather than by cell. Block 0 and shunts fail before the lookup,
// so callers that get true have a real block and need no further test.
bool Ded3CommandTarget::getFocusBlockRecord (GridBlockRecord& record) const
{
    const auto blockId = getFocusBlockId();
    return isCommandBlock (blockId) && devices->getRecords().getGridBlock (blockId, record);
}

// Gives the scene index, or -1 without a device or a preset status. A result of 0 or more also
// proves that devices is set, which copyScene, copySceneToEnd and swapScene rely on.
int Ded3CommandTarget::getCurrentScene() const
{
    PresetStatus status;

    if (devices == nullptr || ! devices->getRecords().getPresetStatus (status))
        return -1;

    return status.getScene();
}

//==============================================================================
void Ded3CommandTarget::cutBlock()
{
    int row = -1, column = -1;
    GridBlockRecord record;

    // Cutting needs the selected cell, unlike copyBlock, which takes the focus block. Success here
    // also means content and devices are not null.
    if (! getSelectedGridCell (row, column, record) || ! isCommandBlock (record.getBlockId()))
        return;

    // A copy already running may be of another block: deleting this one then would lose it
    // uncopied, so the block is deleted only when its own copy starts.
    if (devices->getBlocks().startBlockCopy (record.getBlockId()))
        content->deleteSelectedBlock();
}

void Ded3CommandTarget::copyBlock()
{
    if (const auto blockId = getFocusBlockId(); devices != nullptr && isCommandBlock (blockId))
        devices->getBlocks().startBlockCopy (blockId);
}

// Pastes in one of two ways: onto the target itself when its type matches the clipboard, or into a
// newly inserted block of the clipboard's type at the selected cell.
void Ded3CommandTarget::pasteBlock()
{
    if (devices == nullptr || content == nullptr)
        return;

    const auto clipboardType = devices->getClipboards().getBlockClipboardType();

    // Type 0 means there is no block to paste.
    if (clipboardType == 0)
        return;

    // With the Controllers editor open the target is that block, so no cell is needed. Row and
    // column then stay -1, which is harmless because the code that uses them comes after the
    // onControllers return.
    const auto onControllers = content->getEditorBlockId() == controllersBlock;
    int row = -1, column = -1;
    GridBlockRecord record;

    if (! onControllers && ! getSelectedGridCell (row, column, record))
        return;

    const auto targetId = onControllers ? controllersBlock : (int) record.getBlockId();
    auto& blocks = devices->getBlocks();

    // An empty cell gives target 0 and must go on to the insertion below.
    if (targetId != 0 && getEffectType ((juce::uint16) targetId) == clipboardType)
    {
        content->reselectGridBlock (targetId);
        blocks.startBlockPaste (targetId, nullptr);
        return;
    }

    // The Controllers block has no cell to take another block.
    if (onControllers)
        return;

    int freeId = 0;

    // The insertion needs an id of the clipboard's type that is not yet in use; when none is left
    // the user is told and the grid stays as it was.
    if (! devices->getRecords().findFreeBlockId (clipboardType, freeId))
    {
        juce::String typeName;
        getBlockTypeName (clipboardType, typeName);
        PromptService::showMessage (PromptService::Icon::warning, "Block Paste",
                                    "Unable to complete Block Paste.\nAll available " + typeName + " blocks are in use.");
        return;
    }

    content->reselectGridCell (row, column);

    // The paste addresses the block by its new id, so it may start only after the insertion has
    // succeeded.
    if (blocks.insertBlock (row + column * gridRows, freeId) && isCommandBlock (freeId))
        blocks.startBlockPaste (freeId, nullptr);
}

void Ded3CommandTarget::setBypass (int mode, bool allScenes)
{
    int row = -1, column = -1;
    GridBlockRecord record;

    if (! getSelectedGridCell (row, column, record))
        return;

    const auto blockId = (int) record.getBlockId();

    // Whether a block can be bypassed depends on the detected model as well as on the block, so
    // both are passed.
    if (isCommandBlock (blockId) && isBypassable ((juce::uint16) blockId, devices->getIdentity().getDetectedModel()))
        devices->getBlocks().startSetBypass (blockId, mode, allScenes);
}

void Ded3CommandTarget::nextChannel()
{
    GridBlockRecord record;

    // A block without channels has nothing to step through.
    if (! getFocusBlockRecord (record) || record.getChannelCount() < 1)
        return;

    // Wraps after the last channel: with 4 channels, channel 1 goes to 2, while channel 3 would
    // give 4 and goes back to 0.
    const auto next = record.getChannel() + 1;
    devices->getBlocks().startSetChannel (record.getBlockId(), next < record.getChannelCount() ? next : 0, false);
}

void Ded3CommandTarget::resetCurrentChannel()
{
    if (devices == nullptr || content == nullptr)
        return;

    // Tested before the grid, since the Controllers block is reset without a selected cell.
    if (content->getEditorBlockId() == controllersBlock)
    {
        devices->getBlocks().startResetBlock (controllersBlock);
        return;
    }

    int row = -1, column = -1;
    GridBlockRecord record;

    if (getSelectedGridCell (row, column, record))
        devices->getBlocks().startResetBlock (record.getBlockId());
}

// Sorts an id into three routes: the two fixed blocks are shown directly, the three pseudo blocks
// invoke their own commands, and any other id is selected on the grid.
void Ded3CommandTarget::selectEffect (int blockId)
{
    switch (blockId)
    {
        case setupBlock:
        case controllersBlock:
            if (content != nullptr)
                content->showFixedBlock (blockId);
            break;
        case switchEditorBlock: invokeCommand (Ids::kwEdit); break;
        case perPresetSwitchBlock: invokeCommand (Ids::kwPerPreset); break;
        case performBlock: invokeCommand (Ids::performanceControls); break;
        default:
            if (content != nullptr)
                content->selectGridBlock (blockId);
            break;
    }
}

//==============================================================================
void Ded3CommandTarget::copyChannel (int commandId)
{
    GridBlockRecord record;
    int source = 0, destination = 0;

    // The order matters: the record supplies the channel count for the last test, and
    // getChannelCopyChannels fills in source and destination. A copy the block has too few
    // channels for is dropped silently.
    if (getFocusBlockRecord (record) && Ids::getChannelCopyChannels (commandId, source, destination)
        && Ids::channelCopyAllowed (commandId, record.getChannelCount()))
        devices->getBlocks().startCopyChannel (record.getBlockId(), source, destination);
}

void Ded3CommandTarget::copyChannelToClipboard()
{
    if (GridBlockRecord record; getFocusBlockRecord (record))
        devices->getBlocks().startChannelCopy (record.getBlockId(), record.getChannel());
}

void Ded3CommandTarget::pasteChannel()
{
    if (devices == nullptr)
        return;

    const auto blockId = getFocusBlockId();
    const auto clipboardType = devices->getClipboards().getChannelClipboardType();

    // An empty clipboard, no focus block and a differing type all end in the same message.
    if (clipboardType == 0 || blockId == 0 || getEffectType ((juce::uint16) blockId) != clipboardType)
    {
        PromptService::showMessage (PromptService::Icon::warning, programName,
                                    "Unable to complete Paste the channel clipboard.\n"
                                    "The clipboard does not match the selected block type.");
        return;
    }

    // The type already matches; the record is read for the current channel, which is the one
    // overwritten.
    if (GridBlockRecord record; getFocusBlockRecord (record))
        devices->getBlocks().startChannelPaste (blockId, record.getChannel(), nullptr);
}

void Ded3CommandTarget::copyChannelToAll()
{
    if (GridBlockRecord record; getFocusBlockRecord (record))
        devices->getBlocks().startChannelCopyToAll (record.getBlockId(), record.getChannel());
}

//==============================================================================
void Ded3CommandTarget::copyScene (int mask)
{
    if (const auto scene = getCurrentScene(); scene >= 0)
        devices->getPresets().startCopyScene (scene, mask);
}

void Ded3CommandTarget::copySceneToEnd()
{
    const auto scene = getCurrentScene();

    // Must come before the shift below, which is undefined for a negative scene. For scene 2, (2
    // << 2) - 1 is 7, leaving 0xF8, scenes 3 to 7; for scene 7 it is 255, leaving 0.
    if (scene < 0)
        return;

    // The scenes after the current one; none from the last scene.
    const auto mask = allScenesMask & ~((2 << scene) - 1);
    devices->getPresets().startCopyScene (scene, mask);
}

void Ded3CommandTarget::swapScene (int targetScene)
{
    const auto scene = getCurrentScene();

    // Swapping a scene with itself would change nothing, so it ends before the version is asked
    // for.
    if (scene < 0 || scene == targetScene)
        return;

    // Without the device's version nothing says whether it can swap.
    DeviceVersionInfo version;

    if (! devices->getIdentity().getVersionInfo (version, true))
        return;

    if (juce::String refusal; ! allowsSceneSwap (devices->getIdentity().getDetectedModel(), version.major, version.minor, refusal))
    {
        // A model that never swaps gives no text, and the command then ends without a message.
        if (refusal.isNotEmpty())
            PromptService::showMessage (PromptService::Icon::none, programName, refusal);

        return;
    }

    devices->getPresets().startSwapScenes (scene, targetScene);
}

//==============================================================================
void Ded3CommandTarget::moveRowOrColumn (int mode)
{
    int row = -1, column = -1;
    GridBlockRecord record;
    auto* textStore = LanguageTextFile::getInstanceWithoutCreating();
    juce::String warning;

    // The move is never made unasked: if the text store does not exist or lacks the warning, the
    // command stops here.
    if (textStore == nullptr || ! getSelectedGridCell (row, column, record) || ! textStore->getText (gridMoveWarningText, warning))
        return;

    // One cell index serves both kinds of move, as it names a row and a column; the mode picks
    // which of them moves and in what direction.
    if (PromptService::confirm (PromptService::Icon::warning, programName, warning))
        devices->getBlocks().startMoveBlock (row + column * gridRows, mode, 1);
}

void Ded3CommandTarget::unlinkAllGlobalBlocks()
{
    // The running check comes before the question, so the user isn't asked to confirm an unlink
    // while one is in progress.
    if (devices != nullptr && ! devices->getOperations().unlinkAllGlobalBlocks.isRunning()
        && PromptService::confirm (PromptService::Icon::warning, programName,
                                   "Are you sure you want to unlink all blocks in the current preset?"))
        devices->getBlocks().startUnlinkAllGlobalBlocks();
}

void Ded3CommandTarget::softResetAmpChannel()
{
    if (const auto blockId = getFocusBlockId(); devices != nullptr && isCommandBlock (blockId))
        devices->getBlocks().softResetAmpChannel (blockId);
}

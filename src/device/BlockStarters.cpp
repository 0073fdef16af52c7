/*
 * Turns requests on blocks and channels into running operations of the device manager. A starter
 * picks its operation, refuses an unsuitable block, calls startOperation() on the owner and, once
 * that gives started, fills in the fields the operation's steps will read. That order matters:
 * starting resets the arguments, so values stored earlier would be lost. The class holds no state
 * beyond the reference to its owner, through which it reaches operations, clipboards and
 * capabilities. softResetAmpChannel() goes another way: it starts no operation and has its query
 * sent directly.
 */
#include "BlockStarters.h"

#include "DeviceCapabilities.h"
#include "StarterArguments.h"

using StarterArguments::isEditableBlock;
using StarterArguments::packPair;
using StartResult = Ded3DeviceManager::StartResult;

bool BlockStarters::startDeleteBlock (int cell)
{
    return startDeleteBlocks ({ cell });
}

bool BlockStarters::startDeleteBlocks (const juce::Array<juce::int32>& cells)
{
    auto& operation = owner.getOperations().deleteBlock;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    // The manager's effectDeleteRepeat step drops the first id and loads the next one into
    // cellArg, so the first cell has to be loaded here. Cells { 5, 9 } give a loop limit of 2 and
    // cellArg 5. An empty list still starts the operation, with limit 0 and cellArg 0.
    operation.idList = cells;
    operation.loopLimit = (juce::uint32) cells.size();
    operation.cellArg = cells.isEmpty() ? 0 : cells.getFirst();
    return true;
}

bool BlockStarters::insertBlock (int cell, int blockId)
{
    return startInsertBlocks ({ makeInsertEntry (cell, blockId) });
}

bool BlockStarters::startInsertBlocks (const juce::Array<juce::int32>& entries)
{
    if (entries.isEmpty())
        return true;

    auto& operation = owner.getOperations().insertBlock;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    // The cast to unsigned comes before the shift, so an entry made negative by a block id of
    // 0x8000 or more brings no sign bits along. Entry 0x00640005 gives cell 5 and block 100; the
    // effectInsertRepeat step unpacks the later entries the same way.
    const auto first = (juce::uint32) entries.getFirst();
    operation.insertList = entries;
    operation.loopLimit = (juce::uint32) entries.size();
    operation.cellArg = (juce::int32) (first & 0xFF);
    operation.blockId = (juce::int32) ((first >> 16) & 0xFFFF);
    // Cleared once the start is accepted, so a refused request leaves the last status readable.
    owner.setLastKind50Status (0);
    return true;
}

bool BlockStarters::startSetBypass (int blockId, int mode, bool allScenes)
{
    if (! isEditableBlock (blockId))
        return false;

    auto& operations = owner.getOperations();

    // Tested before allScenes, which is why the whole-scene id wins over it. This operation gets
    // the mode alone, as no single block is meant.
    if ((blockId & 0xFFFF) == allBlocksOfScene)
        return StarterArguments::startWithPackedArgument (owner, operations.bypassAllBlocks, mode);

    // The pair is the value first and the block second, the order the channel starters below use
    // too.
    if (allScenes)
        return StarterArguments::startWithPackedArgument (owner, operations.bypassInAllScenes, packPair (mode, blockId));

    auto& operation = operations.bypassBlock;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    operation.numberArg = mode;
    return true;
}

bool BlockStarters::startSetChannel (int blockId, int channel, bool allScenes)
{
    if (! isEditableBlock (blockId))
        return false;

    auto& operations = owner.getOperations();

    if (allScenes)
        return StarterArguments::startWithPackedArgument (owner, operations.setChannelInAllScenes, packPair (channel, blockId));

    auto& operation = operations.setChannel;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    // add() relies on the start having emptied the list; otherwise the channel change of an
    // earlier request would stay in front of this one.
    operation.channelList.add ({ (juce::uint16) blockId, channel });
    return true;
}

bool BlockStarters::startCopyChannel (int blockId, int sourceChannel, int destinationChannel)
{
    auto& operation = owner.getOperations().copyChannel;

    // The block test stands first so that || skips startOperation() for a refused block. The other
    // way round, the operation would already be running, without its arguments, when false is
    // returned.
    if (! isEditableBlock (blockId) || owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    operation.copyChannel = { blockId & 0xFFFF, sourceChannel, destinationChannel };
    return true;
}

bool BlockStarters::startMoveBlock (int cell, int value, int passes)
{
    auto& operation = owner.getOperations().moveBlock;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.cellArg = cell;
    operation.numberArg = value;
    // A negative count becomes 0 before the cast; -1 would otherwise turn into 4294967295 passes.
    operation.loopLimit = (juce::uint32) juce::jmax (0, passes);
    return true;
}

bool BlockStarters::startSwapBlocks (int blockId, int cellA, int cellB, int mode)
{
    auto& operation = owner.getOperations().swapBlocks;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    operation.idList = { cellA, cellB };
    // The cast keeps the low 8 bits of the mode, so 257 would arrive as 1.
    operation.flagByte = (juce::uint8) mode;
    return true;
}

bool BlockStarters::startResetBlock (int blockId)
{
    auto& operation = owner.getOperations().resetBlock;

    if (! isEditableBlock (blockId) || owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    return true;
}

bool BlockStarters::startBlockConnect (const juce::Array<CellConnection>& connections)
{
    auto& operation = owner.getOperations().blockConnect;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.connectList = connections;
    return true;
}

bool BlockStarters::startSetTempo (int tempo)
{
    auto& operation = owner.getOperations().setTempo;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    // Only the low 16 bits count: 120 gives 120.0, and 65656 (65536 + 120) gives 120.0 as well. A
    // float holds every 16-bit integer exactly.
    operation.tempoArg = (float) (tempo & 0xFFFF);
    return true;
}

bool BlockStarters::startBlockCopy (int blockId)
{
    auto& operation = owner.getOperations().blockCopy;

    if (! isEditableBlock (blockId) || owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    return true;
}

bool BlockStarters::startBlockPaste (int blockId, const BlockLibraryEntry* entry)
{
    auto& operation = owner.getOperations().blockPaste;

    if (! isEditableBlock (blockId) || owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    auto& clipboards = owner.getClipboards();
    // The source is settled at the start: the given entry or, for null, the block clipboard. It is
    // assigned after the start is accepted, so a refused call does not touch the source of a
    // "Block Paste" that is still running.
    clipboards.getPasteSource() = entry != nullptr ? *entry : clipboards.getBlockClipboard();
    return true;
}

bool BlockStarters::startChannelCopy (int blockId, int channel)
{
    auto& operation = owner.getOperations().channelCopy;

    if (! isEditableBlock (blockId) || owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    operation.channelArg = channel;
    return true;
}

bool BlockStarters::startChannelPaste (int blockId, int channel, const BlockLibraryEntry* entry)
{
    auto& operation = owner.getOperations().channelPaste;

    if (! isEditableBlock (blockId) || owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.packedArg = packPair (channel, blockId);
    auto& clipboards = owner.getClipboards();
    // The same choice as in startBlockPaste(), with the channel clipboard as the fallback.
    clipboards.getPasteSource() = entry != nullptr ? *entry : clipboards.getChannelClipboard();
    return true;
}

bool BlockStarters::startChannelCopyToAll (int blockId, int channel)
{
    auto& operation = owner.getOperations().channelCopyToAll;

    if (! isEditableBlock (blockId) || owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.packedArg = packPair (channel, blockId);
    return true;
}

bool BlockStarters::softResetAmpChannel (int blockId)
{
    auto& capabilities = owner.getCapabilities();

    if (! isEditableBlock (blockId) || ! capabilities.hasFirmware902())
        return false;

    // True means that the query was handed over, not that the device has reset the channel. As no
    // operation is listed for it, the manager shows no busy display and reports no failed step.
    capabilities.sendBlockQueryGated (blockId & 0xFFFF);
    return true;
}

bool BlockStarters::startUnlinkAllGlobalBlocks()
{
    return owner.startOperation (&owner.getOperations().unlinkAllGlobalBlocks) == StartResult::started;
}

bool BlockStarters::startCopyBlockToLibrary (int blockId)
{
    // Only shunts are tested, because isEditableBlock() would also refuse block 0, which is a
    // valid request here.
    if (isShuntId ((juce::uint16) blockId))
        return false;

    auto& operations = owner.getOperations();
    // The low 16 bits decide: 0 picks the operation for all blocks, any other id the one for a
    // single block.
    auto& operation = (blockId & 0xFFFF) != 0 ? operations.libraryCopyBlock : operations.libraryCopyAllBlocks;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.blockId = blockId & 0xFFFF;
    return true;
}

bool BlockStarters::startLibraryLoad()
{
    return owner.startOperation (&owner.getOperations().libraryLoad) == StartResult::started;
}

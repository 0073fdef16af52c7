#pragma once

#include "PresetStateMachine.h"

#include <juce_core/juce_core.h>

class Ded3DeviceManager;
class BlockLibraryEntry;

/**
    The starters of the operations on blocks and channels: delete, insert, move, swap, connect,
    bypass, channel changes, copy and paste, the block library and the tempo. Each checks its
    request, starts its operation and then stores the operation's arguments (starting resets
    them); it gives false, changing nothing, when its operation runs already or the request is
    refused. Those that take a block refuse block 0 and the shunts.
*/
class BlockStarters
{
public:
    /** The starters of a manager's operations; the manager outlives them. */
    explicit BlockStarters (Ded3DeviceManager& ownerToUse) : owner (ownerToUse) {}

    bool startDeleteBlock (int cell);
    bool startDeleteBlocks (const juce::Array<juce::int32>& cells);

    /** One entry of startInsertBlocks(): the cell in bits 0-7, the block in bits 16-31. */
    static juce::int32 makeInsertEntry (int cell, int blockId) noexcept
    {
        return (juce::int32) (((juce::uint32) (blockId & 0xFFFF) << 16) | (juce::uint32) (cell & 0xFF));
    }

    bool insertBlock (int cell, int blockId);

    /** "Insert Block" for every entry; an empty list starts nothing and gives true. */
    bool startInsertBlocks (const juce::Array<juce::int32>& entries);

    /** The block id that stands for every block of the current scene. */
    static constexpr int allBlocksOfScene = 0xFFFF;

    /** Bypasses or engages a block (mode), in all scenes when asked; allBlocksOfScene sets every
        block of the current scene, whatever allScenes says. */
    bool startSetBypass (int blockId, int mode, bool allScenes);

    /** Switches a block to a channel, in all scenes when asked; a running "Set Channel" is not
        extended. */
    bool startSetChannel (int blockId, int channel, bool allScenes);

    bool startCopyChannel (int blockId, int sourceChannel, int destinationChannel);
    bool startMoveBlock (int cell, int value, int passes);
    bool startSwapBlocks (int blockId, int cellA, int cellB, int mode);
    bool startResetBlock (int blockId);
    bool startBlockConnect (const juce::Array<CellConnection>& connections);
    bool startSetTempo (int tempo);
    bool startBlockCopy (int blockId);

    /** "Block Paste" of the given entry, or of the block clipboard when none is given. */
    bool startBlockPaste (int blockId, const BlockLibraryEntry* entry);

    bool startChannelCopy (int blockId, int channel);

    /** "Channel Paste" of the given entry, or of the channel clipboard when none is given. */
    bool startChannelPaste (int blockId, int channel, const BlockLibraryEntry* entry);

    bool startChannelCopyToAll (int blockId, int channel);

    /** The soft reset of an Amp's current channel: every parameter but the Amp type goes back to
        its default on the device. Queues the request (kind 176) where the firmware has it;
        false, sending nothing, for block 0, a shunt, or firmware without it. */
    bool softResetAmpChannel (int blockId);
    bool startUnlinkAllGlobalBlocks();

    /** "Library Query" of one block, or of every block for block 0; refuses shunts. */
    bool startCopyBlockToLibrary (int blockId);

    bool startLibraryLoad();

private:
    Ded3DeviceManager& owner;

    JUCE_DECLARE_NON_COPYABLE (BlockStarters)
};

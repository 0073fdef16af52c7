#pragma once

#include "device/BlockEntryReader.h"
#include "files/blocklib/BlockLibraryEntry.h"

#include <juce_core/juce_core.h>

class DeviceManagerThread;
class WorkerJobData;

/**
    The block jobs of a worker thread (jobs 7, 8, 9 and 12-16): a block's channel or bypass in
    every scene, bypass of every block, the block library, and copying and pasting blocks and
    channels with their modifiers. Each stops at its first request that is not ok and before every
    request once the thread is asked to exit; true when it did all its work.
*/
class BlockJobs : private BlockEntryReader::Requests
{
public:
    /** The block jobs of a worker thread, which owns it. */
    BlockJobs (DeviceManagerThread& owner, WorkerJobData& dataToUse);

    /** Job 7: asks for the current scene, then sets the block's channel (kind 22) in scenes 0-7,
        changing to each in turn (kind 36), and returns to the scene it found. */
    bool setChannelAllScenes (int effectId, int channel);

    /** Job 8: the same with the block's bypass state (kind 18). */
    bool setBypassAllScenes (int effectId, int bypass);

    /** Job 9: reads the preset status and sets the bypass state of every block of the grid whose
        id lies in 37-205 (kind 18), in cell order. */
    bool bypassAllBlocks (int bypass);

    /** Job 12: empties the block library (entries, index counter, links) and reads every ".blk"
        file of its folder into it, showing a spinner per file in the status text, and, for a file
        that could not be read, why. False without a block library. */
    bool readBlockLibrary();

    /**
        Copies a block of the device into the entry (BlockEntryReader), showing its name in the
        status text. False for a null entry and a shunt (nothing is read) and when the block's
        record, its data, a modifier query or a modifier's data could not be read; the entry then
        keeps what arrived.
    */
    bool copyBlock (BlockLibraryEntry* entry, int effectId);

    /** Job 13 with argument 0: reads the preset status and copies every block of the grid that is
        no shunt, in cell order, then the fixed blocks 2 and 201, each into a new held entry. */
    bool copyAllBlocks();

    /** Job 14: writes each held entry's data into the block of the low 16 bits of the argument,
        then gives it the entry's modifiers. */
    bool pasteBlock (int argument);

    /**
        Jobs 15 and 16: writes the entry's channel into a channel of the block of the low 16 bits
        of the argument (targetChannel), or into every channel (-1), over the block's current data,
        then gives the block the entry's modifiers. Nothing is sent when the entry's data, the
        block's data or its record cannot be read, or when the entry's channel does not lie within
        its data.
    */
    bool pasteChannel (const BlockLibraryEntry& entry, int argument, int targetChannel);

    /** Gives the block a modifier for each modifier record of the entry (kind 57, else kind 58)
        and writes the record's data into it, with the block as the target (value 8). A record
        whose data does not parse or holds fewer than 9 values is skipped, sending nothing. */
    bool assignModifiers (const BlockLibraryEntry& entry, int effectId);

    /** Job 13: copies one block into a new held entry, or every block for argument 0. */
    bool copyBlocksJob (int argument);

    /** Job 16: copies the block into a one-channel entry of the argument's channel and pastes it
        into every channel of the block. */
    bool copyChannelToAllJob (int argument);

    /** Kind 57: the modifier attached to a block's parameter, 0 when there is none. value is set
        to 0 first and to the reply's value when the request was ok. */
    bool requestKind57Value (int effectId, int parameterId, juce::uint32& value);

    /** Kind 58: attaches a modifier to a block's parameter and gives its id, as kind 57 does. */
    bool requestKind58Value (int effectId, int parameterId, juce::uint32& value);

private:
    /** Jobs 7 and 8: writes the value with the kind into the block in every scene. */
    bool setInAllScenes (int kind, int effectId, juce::uint32 value);

    // The requests a block copy reads through.
    bool requestBlockRecord (int block, GridBlockRecord& record) override;
    bool requestBlockReplies (int block, juce::MemoryBlock& replies) override;
    bool requestModifierId (int block, int parameter, juce::uint32& modifier) override;
    bool shouldStop() const override;

    /** Asks for the modifier of a block's parameter and attaches one when there is none; 0 when
        neither request gave one. */
    juce::uint32 findOrCreateModifier (int effectId, int parameterId);

    DeviceManagerThread& thread;
    WorkerJobData& held;

    JUCE_DECLARE_NON_COPYABLE (BlockJobs)
};

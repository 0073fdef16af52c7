/*
 * Carries out block work on the device as chains of requests sent through the worker thread.
 * Copying fills held.blockEntries by way of BlockEntryReader, which calls back into this class for
 * its requests. Pasting walks the same list, writes the stored data into the target block and then
 * attaches the modifiers. A new copy job clears the list but a paste does not, so one copy can
 * serve several pastes.
 */
#include "BlockJobs.h"

#include "DeviceManagerThread.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockTypes.h"

namespace
{
constexpr int sceneCount = 8;
// Both ends belong to the range: 37 and 205 are sent a bypass, 36 and 206 are not. The id 0, which
// copyAllBlocks skips by its own test, falls outside it too.
constexpr int firstBypassableId = 37, lastBypassableId = 205;

/** The fixed blocks outside the grid that a copy of every block takes too (199 is not copied). */
constexpr int copiedFixedBlocks[] { 2, 201 };

/** The characters the library job shows in turn, one per file. */
constexpr const char* spinner[] { "|", "/", "-", "\\" };

/** The value of a modifier's data that names the block it works on. */
constexpr int modifierTargetIndex = 8;

juce::String effectNameOf (int effectId)
{
    juce::String name;
    getEffectName ((juce::uint16) effectId, name);
    return name;
}

/** The values of an entry's block data sequence; false without one or when it does not parse. */
bool readStoredValues (const BlockLibraryEntry& entry, BlockData& data)
{
    juce::MemoryBlock stored;
    return entry.getFirstDataBlock (stored) && parseBlockDataMessages (stored, data);
}
} // namespace

BlockJobs::BlockJobs (DeviceManagerThread& owner, WorkerJobData& dataToUse) : thread (owner), held (dataToUse)
{
}

//==============================================================================
bool BlockJobs::requestKind57Value (int effectId, int parameterId, juce::uint32& value)
{
    value = 0;

    if (! thread.sendRequest (paramKindModifierId, effectId, parameterId, nullptr))
        return false;

    value = thread.reply.value;
    return true;
}

bool BlockJobs::requestKind58Value (int effectId, int parameterId, juce::uint32& value)
{
    value = 0;

    if (! thread.sendRequest (paramKindCreateModifier, effectId, parameterId, nullptr))
        return false;

    value = thread.reply.value;
    return true;
}

//==============================================================================
bool BlockJobs::setChannelAllScenes (int effectId, int channel)
{
    return setInAllScenes (paramKindSetBlockChannel, effectId, (juce::uint32) channel);
}

bool BlockJobs::setBypassAllScenes (int effectId, int bypass)
{
    return setInAllScenes (paramKindBypass, effectId, (juce::uint32) bypass);
}

// A full run sends 18 requests: one to learn the current scene, two for each of the eight scenes
// and one to go back.
bool BlockJobs::setInAllScenes (int kind, int effectId, juce::uint32 value)
{
    if (thread.threadShouldExit() || ! thread.sendRequest (paramKindCurrentScene, 0, 0, nullptr))
        return false;

    // Once a thread.request fails nothing more is sent: the device stays in the scene it was switched to.
    const auto startScene = thread.reply.value;

    for (juce::uint32 scene = 0; scene < (juce::uint32) sceneCount; ++scene)
    {
        if (thread.threadShouldExit() || ! thread.sendRequest (paramKindChangeScene, 0, 1, &scene))
            return false;

        // The write carries the block and the value but no scene, which is why the change of scene
        // has to come before it.
        if (thread.threadShouldExit() || ! thread.sendRequest (kind, effectId, 0, &value))
            return false;
    }

    return ! thread.threadShouldExit() && thread.sendRequest (paramKindChangeScene, 0, 1, &startScene);
}

bool BlockJobs::bypassAllBlocks (int bypass)
{
    if (! thread.requestPresetStatus (false))
        return false;

    PresetStatus status;
    // The walk below reads this local copy, so it sees one layout from the first cell to the last.
    thread.getFreshPresetStatus (status);
    const auto value = (juce::uint32) bypass;

    for (int cell = 0; cell < Ded3DeviceManager::numGridCells; ++cell)
    {
        if (thread.threadShouldExit())
            return false;

        const int block = status.getRoutingEntry (cell).blockId;

        if (block >= firstBypassableId && block <= lastBypassableId && ! thread.sendRequest (paramKindBypass, block, 0, &value))
            return false;
    }

    return true;
}

//==============================================================================
bool BlockJobs::readBlockLibrary()
{
    if (thread.blockLibrary == nullptr)
        return false;

    // Emptied before the scan, so a scan that is stopped partway leaves only the files read so
    // far.
    thread.blockLibrary->resetLibrary();
    thread.blockLibrary->clearLinks();
    thread.blockLibrary->beginLibraryScan();

    // A file that cannot be read is shown while the next one is read; the scan goes on.
    juce::String fileName, problem;
    size_t turn = 0;

    // Each file is loaded before the exit test, so one that was being read when the stop came is
    // still in the library, though its status text is not shown.
    for (auto found = thread.blockLibrary->loadNextLibraryFile (fileName, problem); found && ! thread.threadShouldExit();
         found = thread.blockLibrary->loadNextLibraryFile (fileName, problem))
    {
        // The remainder keeps the index within the four characters: turns 0 to 3 show each once
        // and turn 4 starts again at the first.
        const auto text = juce::String ("Reading Library: ") + spinner[turn++ % std::size (spinner)];
        thread.setStatusText (problem.isEmpty() ? text : text + "  " + problem);
    }

    return true;
}

//==============================================================================
bool BlockJobs::copyBlocksJob (int argument)
{
    // Dropped before anything is read, so even a copy that fails replaces what was held.
    held.blockEntries.clear();

    if (argument == 0)
        return copyAllBlocks();

    // The entry joins the list before it is read and stays there when the reading fails, with
    // whatever arrived.
    auto* entry = held.blockEntries.add (new BlockLibraryEntry());
    return copyBlock (entry, argument & 0xFFFF);
}

bool BlockJobs::copyAllBlocks()
{
    thread.setStatusText ({});

    if (! thread.requestPresetStatus (false))
        return false;

    PresetStatus status;
    thread.getFreshPresetStatus (status);
    bool complete = true;

    for (int cell = 0; cell < Ded3DeviceManager::numGridCells && ! thread.threadShouldExit(); ++cell)
    {
        const auto block = status.getRoutingEntry (cell).blockId;

        // copyBlock stands before complete in the condition: the other way round, one failed block
        // would keep all later ones from being copied.
        if (block != 0 && ! isShuntId (block))
            complete = copyBlock (held.blockEntries.add (new BlockLibraryEntry()), block) && complete;
    }

    for (auto block : copiedFixedBlocks)
        if (! thread.threadShouldExit())
            complete = copyBlock (held.blockEntries.add (new BlockLibraryEntry()), block) && complete;

    return complete;
}

bool BlockJobs::copyBlock (BlockLibraryEntry* entry, int effectId)
{
    const auto id = (juce::uint16) effectId;

    // The reader refuses a shunt as well; testing here first keeps the status text from announcing
    // a copy that does not take place.
    if (entry == nullptr || getEffectType (id) == BlockType::shunt)
        return false;

    thread.setStatusText ("Copying block: " + effectNameOf (id));
    return BlockEntryReader (*this, thread.getEffectManager()).read (*entry, id);
}

bool BlockJobs::requestBlockRecord (int block, GridBlockRecord& record)
{
    return thread.requestBlockRecord (block, record);
}

bool BlockJobs::requestBlockReplies (int block, juce::MemoryBlock& replies)
{
    // The parsed values are dropped here: the entry stores the raw replies, and readStoredValues
    // parses them again when they are pasted.
    BlockData data;
    return thread.requestBlockData (block, data, &replies);
}

bool BlockJobs::requestModifierId (int block, int parameter, juce::uint32& modifier)
{
    return requestKind57Value (block, parameter, modifier);
}

bool BlockJobs::shouldStop() const
{
    return thread.threadShouldExit();
}

//==============================================================================
bool BlockJobs::pasteBlock (int argument)
{
    const auto target = (juce::uint16) (argument & 0xFFFF);
    // With nothing held the loop does not run and this false is the result.
    bool complete = ! held.blockEntries.isEmpty();

    // Every held entry goes to the same target, one after the other, so with several entries the
    // later data is written over the earlier.
    for (auto* entry : held.blockEntries)
    {
        if (thread.threadShouldExit())
            return false;

        thread.setStatusText ("Pasting block: " + effectNameOf (target));

        // A sequence that is no block data would be refused by the device message by message, or, for
        // one without values, taken as a write of nothing: it is not sent.
        BlockData stored;
        juce::MemoryBlock stream;

        // The data is fetched in two forms: parsed, to learn whether it holds block data at all,
        // and raw, which is what gets sent.
        if (! readStoredValues (*entry, stored) || ! entry->getFirstDataBlock (stream))
        {
            complete = false;
            continue;
        }

        // Only the local stream is readdressed. The held entry keeps its data as copied and can be
        // pasted into another block later.
        retargetBlockDataStream (target, stream);

        const auto sent = thread.runMultiMessageTransfer (stream);
        thread.setStatusText ("Assigning modifiers...");

        // Modifiers are attached only when the block's data went through. A failure is remembered
        // in complete while the loop goes on to the next entry.
        complete = sent && assignModifiers (*entry, target) && complete;
    }

    return complete;
}

bool BlockJobs::copyChannelToAllJob (int argument)
{
    BlockLibraryEntry entry;
    // The argument packs two numbers, the channel above bit 15 and the block below: 0x0002003A
    // stands for channel 2, counted from 0, of block 58.
    entry.setChannel (true, argument >> 16);
    return copyBlock (&entry, argument & 0xFFFF) && pasteChannel (entry, argument, -1);
}

bool BlockJobs::pasteChannel (const BlockLibraryEntry& entry, int argument, int targetChannel)
{
    const auto target = (juce::uint16) (argument & 0xFFFF);
    BlockData source, current;
    GridBlockRecord record;

    if (! readStoredValues (entry, source) || ! thread.requestBlockData (target, current, nullptr)
        || ! thread.requestBlockRecord (target, record))
        return false;

    const auto channels = record.getChannelCount();
    const auto perChannel = record.getParameterCount();
    // The channel count is the target's, while the values are the entry's. With 60 values and 4
    // channels a slice is 15 long, and channel 2 covers values 30 to 44. For a target without
    // channels the parameter count serves as the length.
    const auto sliceLength = channels > 0 ? source.values.size() / channels : perChannel;
    int sourceChannel = 0;
    entry.getChannel (sourceChannel);
    // Computed in 64 bits because the channel comes from the entry unchecked, and a large one
    // could overflow an int before the range test below.
    const auto sliceStart = (juce::int64) sourceChannel * sliceLength;

    // The entry's channel must lie wholly inside its data: a copy of a block with more channels
    // than the target has would otherwise be read past its end.
    if (sliceLength <= 0 || sourceChannel < 0 || sliceStart + sliceLength > source.values.size())
        return false;

    const auto* slice = source.values.begin() + sliceStart;

    if (targetChannel < 0)
    {
        // A block without channels would be emptied.
        if (channels <= 0)
            return false;

        // The current values give way to one slice per channel: 4 channels and a slice of 15 make
        // 60 values, all channels alike.
        current.values.clearQuick();

        for (int channel = 0; channel < channels; ++channel)
            current.values.addArray (slice, sliceLength);
    }
    else
    {
        // Channels in the target are spaced by its own parameter count, not by the slice length:
        // with 15 parameters channel 2 starts at value 30.
        const auto start = (juce::int64) targetChannel * perChannel;

        // A channel the block does not have would leave its data as it was.
        if ((channels > 0 && targetChannel >= channels) || start >= current.values.size())
            return false;

        // The smallest of three lengths wins: the target's parameters, the slice and what is left
        // after start. With 15, 12 and 30 it is 12, and the channel's last 3 values stay as they
        // were.
        const auto count = (int) juce::jmin ((juce::int64) juce::jmin (perChannel, sliceLength),
                                             (juce::int64) current.values.size() - start);

        for (int i = 0; i < count; ++i)
            current.values.set ((int) start + i, slice[i]);
    }

    juce::MemoryBlock stream;
    // The stream holds the whole block and not just the changed channel, which is why the current
    // values had to be read first.
    buildBlockDataStream (currentSysExModel.load(), target, current.values, stream);

    // A stop that arrives during the transfer leaves the data written but the modifiers
    // unassigned, and the job reports false.
    if (! thread.runMultiMessageTransfer (stream) || thread.threadShouldExit())
        return false;

    return assignModifiers (entry, target);
}

//==============================================================================
bool BlockJobs::assignModifiers (const BlockLibraryEntry& entry, int effectId)
{
    bool complete = true;

    for (int i = 0; i < entry.getNumRecords(); ++i)
    {
        const auto& record = *entry.getRecord (i);

        if (thread.threadShouldExit())
            return false;

        // Read first, so that a record that cannot be written leaves the device untouched.
        BlockData stored;

        // The size test also guards the write of the target further down: juce::Array::set appends
        // when the index lies past the end, so short data would get the id in the wrong place.
        if (! parseBlockDataMessages (record.data, stored) || stored.values.size() <= modifierTargetIndex)
        {
            complete = false;
            continue;
        }

        // The record's key is the parameter the modifier was attached to in the source block; the
        // same parameter is used in the target.
        const auto modifier = findOrCreateModifier (effectId, record.key);

        if (modifier == 0 || thread.threadShouldExit())
        {
            complete = false;
            continue;
        }

        // One header, the values and an end: a modifier's values fit one message.
        stored.values.set (modifierTargetIndex, effectId);
        juce::MemoryBlock stream;
        // The stream is addressed to the modifier's own id; the block appears only inside the
        // values.
        buildBlockDataStream (currentSysExModel.load(), (juce::uint16) modifier, stored.values, stream);
        // The transfer comes first in the condition so that an earlier failure does not keep this
        // modifier from being written.
        complete = thread.runMultiMessageTransfer (stream) && complete;
    }

    return complete;
}

juce::uint32 BlockJobs::findOrCreateModifier (int effectId, int parameterId)
{
    juce::uint32 modifier = 0;

    // A modifier already on the parameter is reused, and the caller then overwrites its data. A
    // query that fails is handled like an answer of 0 and leads on to the request that attaches
    // one.
    if (requestKind57Value (effectId, parameterId, modifier) && modifier != 0)
        return modifier;

    if (thread.threadShouldExit() || ! requestKind58Value (effectId, parameterId, modifier))
        return 0;

    // This can still be 0 when the device answers with 0; assignModifiers counts that as a failed
    // record.
    return modifier;
}

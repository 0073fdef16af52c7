#include "BlockJobs.h"

#include "DeviceManagerThread.h"

#include "effects/EffectCatalogue.h"

namespace
{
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

//==============================================================================
bool BlockJobs::pasteBlock (int argument)
{
    const auto target = (juce::uint16) (argument & 0xFFFF);
    bool complete = ! held.blockEntries.isEmpty();

    for (auto* entry : held.blockEntries)
    {
        if (thread.threadShouldExit())
            return false;

        thread.setStatusText ("Pasting block: " + effectNameOf (target));

        // A sequence that is no block data would be refused by the device message by message, or, for
        // one without values, taken as a write of nothing: it is not sent.
        BlockData stored;
        juce::MemoryBlock stream;

        if (! readStoredValues (*entry, stored) || ! entry->getFirstDataBlock (stream))
        {
            complete = false;
            continue;
        }

        retargetBlockDataStream (target, stream);

        const auto sent = thread.runMultiMessageTransfer (stream);
        thread.setStatusText ("Assigning modifiers...");

        complete = sent && assignModifiers (*entry, target) && complete;
    }

    return complete;
}

bool BlockJobs::copyChannelToAllJob (int argument)
{
    BlockLibraryEntry entry;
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
    const auto sliceLength = channels > 0 ? source.values.size() / channels : perChannel;
    int sourceChannel = 0;
    entry.getChannel (sourceChannel);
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

        current.values.clearQuick();

        for (int channel = 0; channel < channels; ++channel)
            current.values.addArray (slice, sliceLength);
    }
    else
    {
        const auto start = (juce::int64) targetChannel * perChannel;

        // A channel the block does not have would leave its data as it was.
        if ((channels > 0 && targetChannel >= channels) || start >= current.values.size())
            return false;

        const auto count = (int) juce::jmin ((juce::int64) juce::jmin (perChannel, sliceLength),
                                             (juce::int64) current.values.size() - start);

        for (int i = 0; i < count; ++i)
            current.values.set ((int) start + i, slice[i]);
    }

    juce::MemoryBlock stream;
    buildBlockDataStream (currentSysExModel.load(), target, current.values, stream);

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

        if (! parseBlockDataMessages (record.data, stored) || stored.values.size() <= modifierTargetIndex)
        {
            complete = false;
            continue;
        }

        const auto modifier = findOrCreateModifier (effectId, record.key);

        if (modifier == 0 || thread.threadShouldExit())
        {
            complete = false;
            continue;
        }

        // One header, the values and an end: a modifier's values fit one message.
        stored.values.set (modifierTargetIndex, effectId);
        juce::MemoryBlock stream;
        buildBlockDataStream (currentSysExModel.load(), (juce::uint16) modifier, stored.values, stream);
        complete = thread.runMultiMessageTransfer (stream) && complete;
    }

    return complete;
}

juce::uint32 BlockJobs::findOrCreateModifier (int effectId, int parameterId)
{
    juce::uint32 modifier = 0;

    if (requestKind57Value (effectId, parameterId, modifier) && modifier != 0)
        return modifier;

    if (thread.threadShouldExit() || ! requestKind58Value (effectId, parameterId, modifier))
        return 0;

    return modifier;
}

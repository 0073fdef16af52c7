/*
 * Checks the streams of buildBlockDataStream, made of a header, value messages and an end. They
 * are examined in two ways: messagesOf splits a stream and lists function and count of each
 * message, and parseBlockDataMessages reads the whole back into an id and values. ScopedSysExModel
 * has to be in place before a stream is built, because the build calls take the model from
 * currentSysExModel. The last tests change the id of a finished stream with
 * retargetBlockDataStream.
 */
#include "ProtocolTestHelpers.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/DeviceInfo.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"

#include <gtest/gtest.h>

namespace
{
namespace Fn = SysExFunction;

/** The messages of a stream, each with its function and, for a values message, its count. */
struct StreamMessage
{
    // The count is -1 for a message that carries no values, which keeps it apart from a values
    // message with a count of zero.
    int function, count;
    bool operator== (const StreamMessage& other) const { return function == other.function && count == other.count; }
};

std::vector<StreamMessage> messagesOf (const juce::MemoryBlock& stream)
{
    const SysExMessageScanner scanner (stream.getData(), stream.getSize(), SysExHeaderPattern (SysExHeaderPattern::anyModelOfOurs));
    auto* bytes = static_cast<const juce::uint8*> (stream.getData());
    std::vector<StreamMessage> messages;
    int start = 0, end = 0;

    // The end that the scanner reports belongs to the message, hence the + 1 in the length and in
    // the next starting point.
    for (int from = 0; scanner.findNext (from, start, end); from = end + 1)
    {
        const SysExReader message (bytes + start, end - start + 1);
        // Set anew for each message: the result of the parse is ignored, and for a header or an
        // end the -1 is expected to stay.
        int count = -1;
        std::vector<juce::uint16> values;
        parseBlockDataValues (message, count, values);
        messages.push_back ({ message.getFunction(), count });
    }

    return messages;
}

juce::Array<juce::int32> countingValues (int count, juce::int32 first = 0)
{
    juce::Array<juce::int32> values;

    for (int i = 0; i < count; ++i)
        values.add (first + i);

    return values;
}

// It sits in the same namespace as StreamMessage so that GoogleTest finds it when it prints a
// mismatch. The stream is put back to decimal before the count.
std::ostream& operator<< (std::ostream& out, const StreamMessage& message)
{
    return out << "{0x" << std::hex << message.function << std::dec << ", " << message.count << "}";
}
} // namespace

TEST (BlockDataStream, CarriesAHeaderTheValuesInMessagesOf256AndAnEnd)
{
    // 600 values split into 256, 256 and 88. 512 fill two messages exactly and must not be
    // followed by an empty one, and no values at all leave just header and end.
    const ScopedSysExModel model (DeviceModel::kr5);
    const struct
    {
        int values;
        std::vector<StreamMessage> messages;
    } cases[] {
        { 600, { { Fn::blockDataHeader, -1 }, { Fn::blockDataValues, 256 }, { Fn::blockDataValues, 256 },
                 { Fn::blockDataValues, 88 }, { Fn::blockDataEnd, -1 } } },
        { 512, { { Fn::blockDataHeader, -1 }, { Fn::blockDataValues, 256 }, { Fn::blockDataValues, 256 }, { Fn::blockDataEnd, -1 } } },
        { 0, { { Fn::blockDataHeader, -1 }, { Fn::blockDataEnd, -1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.values);
        // Starting at 0xFFF0, the value at index 16 is 0x10000, one bit too wide for 16, and is
        // expected back as 0.
        const auto values = countingValues (c.values, 0xFFF0);
        juce::MemoryBlock stream;
        buildBlockDataStream (currentSysExModel.load(), 201, values, stream);
        EXPECT_EQ (messagesOf (stream), c.messages);

        BlockData read;
        ASSERT_TRUE (parseBlockDataMessages (stream, read));
        EXPECT_EQ (read.id, 201);
        ASSERT_EQ (read.values.size(), c.values);

        // Each value travels as its low 16 bits.
        for (int i = 0; i < c.values; ++i)
            ASSERT_EQ (read.values[i], values[i] & 0xFFFF) << i;
    }
}

TEST (BlockDataStream, AnEarlierModelsMessagesCarryNoMoreThanTheyHold)
{
    const ScopedSysExModel model (DeviceModel::zibFx2);
    juce::MemoryBlock stream;
    buildBlockDataStream (currentSysExModel.load(), 7, countingValues (130), stream);

    const auto messages = messagesOf (stream);
    // 130 values at 64 a message make 64, 64 and 2; header and end bring the list to five. Index 1
    // is therefore the first values message and index 3 the last.
    ASSERT_EQ (messages.size(), 5u);
    EXPECT_EQ (messages[1].count, 64);
    EXPECT_EQ (messages[3].count, 2);

    BlockData read;
    ASSERT_TRUE (parseBlockDataMessages (stream, read));
    // These values all fit in 16 bits, so they can be compared without a mask.
    EXPECT_EQ (read.values, countingValues (130));
}

TEST (BlockDataStream, TheEndMessageHasNoPayload)
{
    const ScopedSysExModel model (DeviceModel::kr5);
    juce::MidiMessage end;
    buildBlockDataEnd (end, currentSysExModel.load());
    EXPECT_EQ (toBytes (end), makeFrame (DeviceModel::kr5, Fn::blockDataEnd));
}

TEST (BlockDataStream, RetargetingRewritesOnlyTheHeadersId)
{
    const ScopedSysExModel model (DeviceModel::kr5);
    juce::MemoryBlock stream;
    buildBlockDataStream (currentSysExModel.load(), 58, countingValues (300), stream);
    // Kept as bytes because the retargeting works on the stream in place.
    const auto before = toBytes (stream);

    ASSERT_TRUE (retargetBlockDataStream (59, stream));
    BlockData read;
    ASSERT_TRUE (parseBlockDataMessages (stream, read));
    EXPECT_EQ (read.id, 59);
    EXPECT_EQ (read.values, countingValues (300));

    // The expected header is built separately with the new id. The stream must begin with exactly
    // these bytes, and what follows them must equal the stream from before, including the values
    // messages and the end.
    juce::MidiMessage header;
    BlockDataHeader expected;
    expected.id = 59;
    expected.count = 300;
    buildBlockDataHeader (header, currentSysExModel.load(), expected);
    const auto after = toBytes (stream);
    const auto headerSize = (size_t) header.getRawDataSize();
    EXPECT_EQ (Bytes (after.begin(), after.begin() + (long) headerSize), toBytes (header));
    EXPECT_EQ (Bytes (after.begin() + (long) headerSize, after.end()), Bytes (before.begin() + (long) headerSize, before.end()));

    // An earlier model's header keeps its own layout, flags byte and all.
    {
        const ScopedSysExModel earlier (DeviceModel::zibFx2);
        juce::MemoryBlock old;
        buildBlockDataStream (currentSysExModel.load(), 3, countingValues (10), old);
        const auto size = old.getSize();
        ASSERT_TRUE (retargetBlockDataStream (4, old));
        // A header rewritten in another model's layout could differ in length, so the size is
        // compared before the stream is read back.
        EXPECT_EQ (old.getSize(), size);
        BlockData readOld;
        ASSERT_TRUE (parseBlockDataMessages (old, readOld));
        EXPECT_EQ (readOld.id, 4);
    }
}

TEST (BlockDataStream, ASequenceNotStartingWithAHeaderIsLeftAlone)
{
    const ScopedSysExModel model (DeviceModel::kr5);
    juce::MemoryBlock full;
    buildBlockDataStream (currentSysExModel.load(), 58, countingValues (20), full);

    juce::MidiMessage end;
    buildBlockDataEnd (end, currentSysExModel.load());
    // In turn: nothing at all, a message that breaks off, a complete message of the wrong kind, a
    // stream without its first byte, and a header of another kind with six zero bytes as payload.
    const juce::MemoryBlock cases[] {
        {},
        toBlock ({ 0xF0, 0x00 }),
        juce::MemoryBlock (end.getRawData(), (size_t) end.getRawDataSize()),
        juce::MemoryBlock (static_cast<const char*> (full.getData()) + 1, full.getSize() - 1),
        toBlock (makeFrame (DeviceModel::kr5, Fn::presetHeader, Bytes (6, 0))),
    };

    for (const auto& original : cases)
    {
        // The function changes its argument, so it gets a copy and the original stays for the
        // comparison.
        auto stream = original;
        EXPECT_FALSE (retargetBlockDataStream (59, stream));
        // Compared as bytes: MemoryBlock's own comparison hands memcmp the null data of two empty blocks.
        EXPECT_EQ (toBytes (stream), toBytes (original));
    }
}

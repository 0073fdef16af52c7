/*
 * Builds and reads block data sequences, each made of a header announcing a value count, messages
 * carrying the values and an end message. The two whole-sequence readers, one for a transaction's
 * replies and one for stored bytes, hand each message to the same collector, then compare the
 * announced count with the values gathered. Builders look up payload layouts by the model they are
 * given, while parsers use the model found in the message, so a stored sequence is read correctly
 * whatever the current model is.
 */
#include "protocol/BlockDataTransfer.h"

#include "protocol/DeviceInfo.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"
#include "protocol/TransferCodec.h"

#include <cstring>

namespace
{
constexpr int repliesBeforeHeader = 3;

/** Collects a block data sequence message by message. */
class BlockDataCollector
{
public:
    // The target is written directly and its values are only ever added to, so it must arrive with
    // an empty values array for the final count to match.
    explicit BlockDataCollector (BlockData& target) : data (target) {}

    bool accept (const SysExReader& message)
    {
        BlockDataHeader header;
        int count = 0;

        if (parseBlockDataHeader (message, header))
        {
            data.id = header.id;
            data.flag0 = header.flag0;
            data.flag1 = header.flag1;
            data.flag2 = header.flag2;
            data.flag3 = header.flag3;
            // Kept for isWhole, since the values arrive in later messages.
            announced = header.count;
            return true;
        }

        if (parseBlockDataValues (message, count, values))
        {
            for (auto value : values)
                data.values.add (value);

            return true;
        }

        // The end message has nothing to store. A message that is none of the three kinds is
        // refused, which makes the whole read fail.
        return message.hasFunction (SysExFunction::blockDataEnd);
    }

    // Meaningful only after the last message: a header announcing 130 is matched by messages of
    // 64, 64 and 2 values, and not before the third. An announced count of 0 with no values is
    // whole too.
    bool isWhole() const { return announced == data.values.size(); }

private:
    BlockData& data;
    std::vector<juce::uint16> values;
    int announced = 0;
};

void frameBlockDataHeader (juce::MidiMessage& out, const BlockDataHeader& header, juce::uint8 model)
{
    // Only the raw flags byte is written. The derived flag0 to flag3 are not packed back into it,
    // so a caller that wants flags sent must set header.flags.
    auto layout = getPayloadLayout (SysExFunction::blockDataHeader, model);
    auto payload = makeLayoutPayload (layout);
    writeLayoutField (payload, layout, 0, header.id);
    writeLayoutField (payload, layout, 1, header.count);
    writeLayoutField (payload, layout, 2, header.flags);
    TransferCodec::frame (out, model, SysExFunction::blockDataHeader, payload);
}

void append (juce::MemoryBlock& stream, const juce::MidiMessage& message)
{
    stream.append (message.getRawData(), (size_t) message.getRawDataSize());
}
} // namespace

void buildBlockDataRequest (SysExTransaction& transaction, juce::uint16 blockId)
{
    // Read once, so that the layout and the frame use the same model even if the shared value
    // changes meanwhile.
    const auto model = currentSysExModel.load();
    auto layout = getPayloadLayout (SysExFunction::blockDataRequest, model);
    auto payload = makeLayoutPayload (layout);
    writeLayoutField (payload, layout, 0, blockId);

    juce::MidiMessage request;
    buildSysEx (request, SysExFunction::blockDataRequest, payload, model);
    transaction.setRequest (request);
    transaction.setExpectedResponses (repliesBeforeHeader);
}

void buildBlockDataHeader (juce::MidiMessage& out, juce::uint8 model, const BlockDataHeader& header)
{
    frameBlockDataHeader (out, header, model);
}

void buildBlockDataValues (juce::MidiMessage& out, juce::uint8 model, int count, const std::vector<juce::uint16>& values)
{
    auto layout = getPayloadLayout (SysExFunction::blockDataValues, model);
    // A negative count becomes 0 and one above the layout's capacity is cut to it, so callers with
    // more values must split them over several messages.
    const auto sent = juce::jlimit (0, TransferCodec::dataCapacity (layout, TransferCodec::septetsPerWord16), count);

    juce::MemoryBlock payload;
    TransferCodec::writeDataWords (payload, sent, TransferCodec::septetsPerWord16,
                                   [&values] (int i) { return (size_t) i < values.size() ? values[(size_t) i] : 0; });
    TransferCodec::frame (out, model, SysExFunction::blockDataValues, payload);
}

void buildBlockDataEnd (juce::MidiMessage& out, juce::uint8 model)
{
    buildSysEx (out, SysExFunction::blockDataEnd, juce::MemoryBlock(), model);
}

int getBlockValuesPerMessage (juce::uint8 model)
{
    return TransferCodec::dataCapacity (getPayloadLayout (SysExFunction::blockDataValues, model),
                                        TransferCodec::septetsPerWord16);
}

void buildBlockDataStream (juce::uint8 model, juce::uint16 blockId, const juce::Array<juce::int32>& values,
                           juce::MemoryBlock& out)
{
    juce::MidiMessage message;
    BlockDataHeader header;
    header.id = blockId;
    header.count = (juce::uint16) values.size();
    buildBlockDataHeader (message, model, header);
    append (out, message);

    // A message never carries more than its layout holds: the earlier generation's take 64 values.
    const auto perMessage = juce::jmax (1, getBlockValuesPerMessage (model));
    std::vector<juce::uint16> slice;

    // With 130 values and 64 per message, start takes 0, 64 and 128 and the messages carry 64, 64
    // and 2 values. The step is at least 1, so the loop always advances. An empty array skips it,
    // leaving just the header and the end.
    for (int start = 0; start < values.size(); start += perMessage)
    {
        const auto count = juce::jmin (perMessage, values.size() - start);
        slice.resize ((size_t) count);

        // The sign is lost here: -1 is sent as 65535, and the collector stores it as 65535 when
        // the stream is read back.
        for (int i = 0; i < count; ++i)
            slice[(size_t) i] = (juce::uint16) (values.getUnchecked (start + i) & 0xFFFF);

        buildBlockDataValues (message, model, count, slice);
        append (out, message);
    }

    buildBlockDataEnd (message, model);
    append (out, message);
}

bool retargetBlockDataStream (juce::uint16 blockId, juce::MemoryBlock& stream)
{
    auto* bytes = static_cast<juce::uint8*> (stream.getData());
    const auto size = (int) stream.getSize();

    // The size test must come first, because a short or empty stream has no function byte to look
    // at.
    if (size <= SysExFrame::functionPosition || bytes[SysExFrame::functionPosition] != SysExFunction::blockDataHeader)
        return false;

    int end = 0;

    // Finds where the first message stops. Without an end byte, end reaches size, and the smaller
    // of end + 1 and size keeps the reader inside the buffer.
    while (end < size && bytes[end] != SysExFrame::end)
        ++end;

    const SysExReader stored (bytes, juce::jmin (end + 1, size));
    BlockDataHeader header;

    // Parsing the old header carries its count and flags into the new one; only the id changes.
    if (! parseBlockDataHeader (stored, header))
        return false;

    // Built in the stored message's own layout, the new header is as long as the old one.
    header.id = blockId;
    juce::MidiMessage rebuilt;
    frameBlockDataHeader (rebuilt, header, stored.getModel());
    // The copy is limited to the stored header's length, so the value messages behind it cannot be
    // overwritten.
    std::memcpy (bytes, rebuilt.getRawData(), (size_t) juce::jmin (rebuilt.getRawDataSize(), stored.getSize()));
    return true;
}

bool parseBlockDataHeader (const SysExReader& in, BlockDataHeader& header)
{
    header = {};

    if (! in.hasFunction (SysExFunction::blockDataHeader))
        return false;

    auto layout = getPayloadLayout (SysExFunction::blockDataHeader, in.getModel());
    header.id = (juce::uint16) readLayoutField (in, layout, 0);
    header.count = (juce::uint16) readLayoutField (in, layout, 1);
    header.flags = (juce::uint8) readLayoutField (in, layout, 2);
    // Flags of 0x1D give flag0 = 1, flag1 = 0, flag2 = 1 and flag3 = 9: bit 3 stays in place as 8,
    // and bits 4-6 move down to bits 0-2, here adding 1.
    header.flag0 = header.flags & 0x01;
    header.flag1 = (header.flags >> 1) & 0x01;
    header.flag2 = (header.flags >> 2) & 0x01;
    header.flag3 = (juce::uint8) ((header.flags & 0x08) | (header.flags >> 4));
    return true;
}

bool parseBlockDataValues (const SysExReader& in, int& count, std::vector<juce::uint16>& values)
{
    if (! in.hasFunction (SysExFunction::blockDataValues))
        return false;

    TransferCodec::readDataWords (in, TransferCodec::septetsPerWord16, count, values);
    return true;
}

bool parseBlockDataReply (const SysExTransaction& transaction, BlockData& data)
{
    if (! TransferCodec::isCompleteReplyTo (transaction, SysExFunction::blockDataRequest))
        return false;

    // Data is filled as the replies are read, so after a false result it may hold part of a block.
    // The count is compared only if every reply was accepted.
    BlockDataCollector collector (data);
    return TransferCodec::forEachResponse (transaction, [&] (const SysExReader& reply) { return collector.accept (reply); })
        && collector.isWhole();
}

bool parseBlockDataMessages (const juce::MemoryBlock& stream, BlockData& data)
{
    const SysExMessageScanner scanner (stream.getData(), stream.getSize(), SysExHeaderPattern (SysExHeaderPattern::anyModelOfOurs));
    auto* bytes = static_cast<const juce::uint8*> (stream.getData());
    BlockDataCollector collector (data);
    int start = 0, end = 0;

    // Both start and end belong to the message, hence the + 1 in its length and in the position
    // where the next search begins.
    for (int from = 0; scanner.findNext (from, start, end); from = end + 1)
        if (! collector.accept (SysExReader (bytes + start, end - start + 1)))
            return false;

    return collector.isWhole();
}

/*
 * Converts between 8-bit data and the 7-bit bytes a SysEx frame can carry, and reads a received
 * parameter frame into a ParamMessage. The parser takes the header fields first, then unpacks the
 * data behind them, bounded by both the announced length and the frame's real size. The functions
 * keep no state between calls.
 */
#include "protocol/ParamMessage.h"

#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"

void packEightToSeven (const juce::uint8* data, int length, juce::uint8* packed) noexcept
{
    juce::uint32 bits = 0;
    int bitCount = 0;

    for (int i = 0; i < length; ++i)
    {
        // Old bits drift out at the top harmlessly, as at most 14 are pending: FF 01 packs to 7F
        // 40 20, the last byte holding two bits and five zeros.
        bits = (bits << 8) | data[i];
        bitCount += 8;

        while (bitCount >= 7)
        {
            bitCount -= 7;
            *packed++ = (juce::uint8) ((bits >> bitCount) & 0x7F);
        }
    }

    if (bitCount > 0)
        *packed = (juce::uint8) ((bits << (7 - bitCount)) & 0x7F);
}

int unpackSevenToEight (const juce::uint8* packed, int packedCount, juce::uint8* data, int length) noexcept
{
    juce::uint32 bits = 0;
    int bitCount = 0, written = 0;

    for (int i = 0; i < packedCount && written < length; ++i)
    {
        bits = (bits << 7) | (packed[i] & 0x7Fu);
        bitCount += 7;

        if (bitCount >= 8)
        {
            bitCount -= 8;
            data[written++] = (juce::uint8) (bits >> bitCount);
        }
    }

    return written;
}

bool parseParamMessage (const juce::MidiMessage& in, ParamMessage& out)
{
    const SysExReader reader (in);

    if (reader.getSize() < ParamMessageFrame::minimumReplySize || ! reader.hasFunction (SysExFunction::parameter))
        return false;

    out.kind = (juce::int32) reader.septets (6, 2);
    out.a = (juce::int32) reader.septets (8, 2);
    out.b = (juce::int32) reader.septets (10, 2);
    out.value = reader.septets (12, 5);
    out.status = (juce::int32) reader.septets (17, 2);
    const auto announced = (int) reader.septets (19, 2);

    if (announced == 0)
    {
        // The data array keeps its earlier bytes here, so readers must check length first.
        out.length = 0;
        return true;
    }

    // Only the bytes before the checksum and F7 belong to the packed data.
    const auto available = juce::jmax (0, reader.getSize() - 2 - ParamMessageFrame::dataPosition);
    const auto wanted = juce::jmin (announced, ParamMessage::maxDataLength);
    // A 30-byte frame has 7 packed bytes before its checksum, which yield at most 6 data bytes.
    const auto packedCount = juce::jmin (getPackedSize (wanted), available);

    std::fill (std::begin (out.data), std::end (out.data), (juce::uint8) 0);
    out.length = unpackSevenToEight (reader.getData() + ParamMessageFrame::dataPosition, packedCount, out.data, wanted);
    return true;
}

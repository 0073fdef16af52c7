/*
 * Reads and writes the record's fields in place as little-endian bytes, so the result does not
 * depend on the host's byte order.
 */
#include "GridBlockRecord.h"

GridBlockRecord GridBlockRecord::fromData (const void* data, size_t numBytes)
{
    GridBlockRecord record;

    if (data != nullptr && numBytes == size)
        std::memcpy (record.bytes.data(), data, size);

    return record;
}

juce::uint16 GridBlockRecord::getBlockId() const noexcept
{
    return juce::ByteOrder::littleEndianShort (bytes.data());
}

void GridBlockRecord::setBlockId (juce::uint16 blockId) noexcept
{
    bytes[0] = (juce::uint8) (blockId & 0xff);
    bytes[1] = (juce::uint8) (blockId >> 8);
}

juce::String GridBlockRecord::getShortName() const
{
    const auto* start = reinterpret_cast<const char*> (bytes.data() + shortNameOffset);
    size_t length = 0;

    // A name that fills all 8 bytes has no terminating zero, so the count has to end the loop as
    // well.
    while (length < shortNameLength && start[length] != 0)
        ++length;

    return juce::String (start, length);
}

void GridBlockRecord::setShortName (const juce::String& name) noexcept
{
    const auto* text = name.toRawUTF8();
    const auto length = std::min (shortNameLength, (size_t) name.getNumBytesAsUTF8());

    // The bytes after a short name are zeroed, or the tail of a longer old name would show up in
    // getShortName() and in comparisons.
    for (size_t i = 0; i < shortNameLength; ++i)
        bytes[shortNameOffset + i] = i < length ? (juce::uint8) text[i] : 0;
}

bool GridBlockRecord::isEmpty() const noexcept
{
    return std::all_of (bytes.begin(), bytes.end(), [] (juce::uint8 b) { return b == 0; });
}

int GridBlockRecord::readInt (size_t offset) const noexcept
{
    return (int) juce::ByteOrder::littleEndianInt (bytes.data() + offset);
}

void GridBlockRecord::writeInt (size_t offset, int value) noexcept
{
    // The unsigned cast keeps the shifts well defined for negative values: -1 is stored as four
    // 0xff bytes.
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = (juce::uint8) (((juce::uint32) value >> (8 * i)) & 0xff);
}

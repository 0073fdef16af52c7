/*
 * Builds and reads the frames that carry every message, and packs numbers into 7-bit groups.
 * Building runs in a fixed order: header, payload, then checksum and end byte, because the
 * checksum is taken over the bytes before it. The bool readers test the whole header first and
 * leave their output argument untouched when it does not match. No state is kept between calls.
 */
#include "protocol/SysExFrame.h"

#include "protocol/SysExChecksums.h"

namespace
{
void ensureSize (juce::MemoryBlock& block, size_t minimumSize)
{
    // A longer block keeps its size, so a header or number can be written into an existing message
    // without cutting off its tail.
    if (block.getSize() < minimumSize)
        block.setSize (minimumSize, true);
}

bool isOurFrame (const juce::uint8* data, int size) noexcept
{
    // The signed size is compared before the cast, as a negative one would turn into a huge
    // size_t.
    return data != nullptr && size >= SysExFrame::headerSize && startsWithSysExHeader (data, (size_t) size);
}
} // namespace

bool startsWithSysExHeader (const void* data, size_t size) noexcept
{
    if (data == nullptr || size < (size_t) SysExFrame::headerSize)
        return false;

    auto* bytes = static_cast<const juce::uint8*> (data);
    return bytes[0] == SysExFrame::start && bytes[1] == sysExManufacturerId[0] && bytes[2] == sysExManufacturerId[1]
        && bytes[3] == sysExManufacturerId[2];
}

int writeSysExHeader (juce::MemoryBlock& block, juce::uint8 function, juce::uint8 model)
{
    ensureSize (block, SysExFrame::headerSize);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[0] = SysExFrame::start;
    bytes[1] = sysExManufacturerId[0];
    bytes[2] = sysExManufacturerId[1];
    bytes[3] = sysExManufacturerId[2];
    bytes[SysExFrame::modelPosition] = model;
    bytes[SysExFrame::functionPosition] = function;
    return SysExFrame::headerSize;
}

int appendSysExChecksum (juce::MemoryBlock& message, int length)
{
    length = juce::jmax (0, length);
    ensureSize (message, (size_t) length + 2);
    // Fetched only after the block has grown, since growing may move the bytes.
    auto* bytes = static_cast<juce::uint8*> (message.getData());
    bytes[length] = sysExChecksum (bytes, (size_t) length);
    bytes[length + 1] = SysExFrame::end;
    return length + 2;
}

int buildSysEx (juce::MidiMessage& out, juce::uint8 function, const juce::uint8* payload, juce::uint32 length,
                juce::uint8 model)
{
    if (payload == nullptr)
        length = 0;

    // The block gets its final size at once: 3 payload bytes make 11, with the checksum at index 9
    // and F7 at 10.
    juce::MemoryBlock frame ((size_t) length + SysExFrame::overhead);
    writeSysExHeader (frame, function, model);

    if (length > 0)
        frame.copyFrom (payload, SysExFrame::payloadPosition, length);

    const auto size = appendSysExChecksum (frame, SysExFrame::payloadPosition + (int) length);
    replaceMessage (out, juce::MidiMessage (frame.getData(), size, 0.0));
    return size;
}

int buildSysEx (juce::MidiMessage& out, juce::uint8 function, const juce::MemoryBlock& payload, juce::uint8 model)
{
    return buildSysEx (out, function, static_cast<const juce::uint8*> (payload.getData()),
                       (juce::uint32) payload.getSize(), model);
}

juce::uint8 getSysExFunction (const juce::MidiMessage& message)
{
    const SysExReader reader (message);
    // The probe's function byte is 0 too, so a result of 0 does not prove that the message is not
    // SysEx.
    return reader.isSysEx() ? reader.getFunction() : 0;
}

bool getSysExFunction (const juce::MemoryBlock& message, juce::uint8& function)
{
    auto* bytes = static_cast<const juce::uint8*> (message.getData());

    if (! isOurFrame (bytes, (int) message.getSize()))
        return false;

    function = bytes[SysExFrame::functionPosition];
    return true;
}

bool getSysExModel (const juce::MemoryBlock& message, juce::uint8& model)
{
    auto* bytes = static_cast<const juce::uint8*> (message.getData());

    if (! isOurFrame (bytes, (int) message.getSize()))
        return false;

    model = bytes[SysExFrame::modelPosition];
    return true;
}

bool getSysExModel (const juce::MidiMessage& message, juce::uint8& model)
{
    if (! isOurFrame (message.getRawData(), message.getRawDataSize()))
        return false;

    model = message.getRawData()[SysExFrame::modelPosition];
    return true;
}

void writeSeptets (juce::MemoryBlock& block, int position, juce::uint32 value, int count)
{
    if (position < 0 || count <= 0)
        return;

    ensureSize (block, (size_t) position + (size_t) count);
    writeSeptets (static_cast<juce::uint8*> (block.getData()) + position, value, count);
}

void writeSeptets (juce::uint8* dest, juce::uint32 value, int count) noexcept
{
    auto wide = (juce::uint64) value;

    for (int i = 0; i < count; ++i)
    {
        // 300 in two groups gives 0x2C (44), then 0x02, as 300 = 2 * 128 + 44. Bits that do not
        // fit into count groups are dropped.
        dest[i] = (juce::uint8) (wide & 0x7F);
        wide >>= 7;
    }
}

juce::uint32 readSeptets (const juce::MidiMessage& message, int position, int count)
{
    return readSeptets (message.getRawData(), message.getRawDataSize(), position, count);
}

juce::uint32 readSeptets (const juce::uint8* data, int size, int position, int count) noexcept
{
    // The sum is made in 64 bits, so a position near the largest int cannot overflow and pass the
    // test.
    if (data == nullptr || position < 0 || count <= 0 || (juce::int64) position + count > size)
        return 0;

    juce::uint64 value = 0;

    // Runs from the highest group down: 0x2C, 0x02 gives 2, then 2 * 128 + 44 = 300. Five groups
    // already cover 32 bits, so further bytes count for the range test but not for the value.
    for (int i = juce::jmin (count, 5) - 1; i >= 0; --i)
        value = (value << 7) | (juce::uint64) (data[position + i] & 0x7F);

    return (juce::uint32) value;
}

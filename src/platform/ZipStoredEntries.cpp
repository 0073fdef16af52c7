/*
 * Finds entries of a zip archive that can be used in place. The constructor searches backwards for
 * the end-of-directory record, then walks the central directory and keeps the offset of each
 * record it accepts. find() goes from such an offset to the record, from there to the local
 * header, and from that to the data. The results point into the caller's buffer.
 */
#include "platform/ZipStoredEntries.h"

namespace
{
constexpr juce::uint32 endOfDirectorySignature = 0x06054b50;
constexpr juce::uint32 directoryRecordSignature = 0x02014b50;
constexpr juce::uint32 localHeaderSignature = 0x04034b50;

constexpr size_t endOfDirectorySize = 22;
constexpr size_t directoryRecordSize = 46;
constexpr size_t localHeaderSize = 30;
constexpr size_t largestComment = 0xFFFF;

constexpr juce::uint16 storedMethod = 0;
constexpr juce::uint16 encryptedFlag = 1;

juce::uint16 readShort (const juce::uint8* at) { return juce::ByteOrder::littleEndianShort (at); }
juce::uint32 readInt (const juce::uint8* at) { return juce::ByteOrder::littleEndianInt (at); }

/** True when `length` bytes from `offset` lie inside `total` bytes. */
bool fits (size_t offset, size_t length, size_t total)
{
    // Subtracting after the first test avoids the sum offset + length, which could wrap round and
    // pass.
    return offset <= total && length <= total - offset;
}
} // namespace

ZipStoredEntries::ZipStoredEntries (const void* zipData, size_t numBytes)
    : zip (static_cast<const juce::uint8*> (zipData)), zipSize (zipData != nullptr ? numBytes : 0)
{
    if (zipSize < endOfDirectorySize)
        return;

    // The end-of-directory record is the last one, followed only by the archive's comment, whose
    // length it gives: a signature inside the comment is not taken for it.
    const auto lowest = zipSize - endOfDirectorySize - juce::jmin (largestComment, zipSize - endOfDirectorySize);

    // The test comes before the decrement, so lowest itself is tried and end cannot wrap below 0.
    // With 100 bytes, end runs from 78 down to 0.
    for (auto end = zipSize - endOfDirectorySize + 1; end-- > lowest;)
    {
        if (readInt (zip + end) != endOfDirectorySignature
            || end + endOfDirectorySize + readShort (zip + end + 20) != zipSize)
            continue;

        const auto numEntries = (size_t) readShort (zip + end + 10);
        auto offset = (size_t) readInt (zip + end + 16);

        // Records must lie before the end record; a broken one ends the walk, and those already
        // found stay.
        for (size_t i = 0; i < numEntries && fits (offset, directoryRecordSize, end); ++i)
        {
            const auto* record = zip + offset;

            if (readInt (record) != directoryRecordSignature)
                break;

            // Compressed entries are kept too, so that positions here match entry numbers.
            recordOffsets.push_back (offset);
            // Name, extra field and comment follow the fixed part: with lengths 5, 0 and 0 the
            // next record starts 51 bytes on.
            offset += directoryRecordSize + readShort (record + 28) + readShort (record + 30) + readShort (record + 32);
        }

        return;
    }
}

ZipStoredEntries::Bytes ZipStoredEntries::find (int index, const juce::String& name) const
{
    if (index < 0 || (size_t) index >= recordOffsets.size())
        return {};

    const auto* record = zip + recordOffsets[(size_t) index];
    const auto nameLength = (size_t) readShort (record + 28);
    const auto size = (size_t) readInt (record + 24);
    const auto headerOffset = (size_t) readInt (record + 42);

    const auto* recordName = reinterpret_cast<const char*> (record + directoryRecordSize);

    // The bounds test must come first, as the name is read straight after it.
    if (! fits (recordOffsets[(size_t) index] + directoryRecordSize, nameLength, zipSize)
        || juce::String::fromUTF8 (recordName, (int) nameLength) != name || readShort (record + 10) != storedMethod
        || (readShort (record + 8) & encryptedFlag) != 0 || readInt (record + 20) != size
        || ! fits (headerOffset, localHeaderSize, zipSize))
        return {};

    // The local header repeats the name and may carry extra fields of its own length.
    const auto* header = zip + headerOffset;
    const auto dataOffset = headerOffset + localHeaderSize + readShort (header + 26) + readShort (header + 28);

    if (readInt (header) != localHeaderSignature || ! fits (dataOffset, size, zipSize))
        return {};

    // An empty stored entry gives size 0 but a non-null pointer, unlike a failed search.
    return { zip + dataOffset, size };
}

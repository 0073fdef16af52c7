/*
 * Parses a block file image into a library entry by moving one position through the bytes. After a
 * common header the version picks the body layout: 1 has fixed-size records, 2 and 3 hold one data
 * block, 4 and 5 a list of them. The read helpers move the position past what they took and set a
 * shared invalid flag on bad lengths, which callers test before going on. After a failure the
 * entry may be partly filled.
 */
#include "BlockFileReader.h"

#include "BlockLibraryStatus.h"

#include <cstring>

// Keeps a pointer into the bytes and a reference to the entry, so both must outlive the reader.
BlockFileReader::BlockFileReader (const juce::MemoryBlock& bytes, BlockLibraryEntry& target)
    : data (static_cast<const juce::uint8*> (bytes.getData())), size (bytes.getSize()), entry (target)
{
}

int BlockFileReader::read()
{
    juce::int16 version = 0;

    // Two version bytes and a checksum byte are the minimum; anything shorter keeps version 0 and
    // is refused.
    if (size >= 3)
        version = (juce::int16) juce::ByteOrder::littleEndianShort (data);

    if (version < 1 || version > 5)
        return BlockLibraryStatus::incompatibleVersion;

    position = 2;
    readHeader();

    if (version == 1)
        return readVersionOne();

    if (version <= 3)
        readOneBlockBody (version);
    else
        readManyBlockBody (version);

    if (invalid)
        return BlockLibraryStatus::invalidFormat;

    // Versions 2 to 5 must stop exactly one byte before the end, where the checksum byte is.
    return position == size - 1 ? BlockLibraryStatus::okay : BlockLibraryStatus::invalidFormat;
}

// The destination's type sets how many bytes are taken, so changing a field's type changes the
// layout read. When too few bytes remain, the value and the position stay as they are.
template <typename Integer>
void BlockFileReader::readInteger (Integer& value)
{
    if (! fits (sizeof (Integer)))
        return;

    typename std::make_unsigned<Integer>::type raw = 0;

    // Low byte first: 0x34 0x12 gives 0x1234.
    for (size_t i = 0; i < sizeof (Integer); ++i)
        raw = (decltype (raw)) (raw | ((decltype (raw)) data[position + i] << (8 * i)));

    value = (Integer) raw;
    position += sizeof (Integer);
}

bool BlockFileReader::readLength (juce::int32& length)
{
    length = 0;
    readInteger (length);

    if (length < 0)
        invalid = true;

    return ! invalid;
}

bool BlockFileReader::readListCount (juce::int32& count)
{
    if (! readLength (count))
        return false;

    // Each list item takes at least 4 bytes, so 100 bytes left allow a count of at most 25. This
    // stops a huge count before a list grows.
    if ((juce::uint64) count * 4 > bytesLeft())
        invalid = true;

    return ! invalid;
}

void BlockFileReader::readText (juce::String& text)
{
    juce::int32 length = 0;

    if (! readLength (length) || ! fits ((size_t) length))
        return;

    const auto* bytes = data + position;
    // The text ends at the first zero byte, but the position moves past the whole field: a length
    // of 5 holding A, B, 0, C, D yields "AB" and advances 5.
    const auto used = (size_t) (std::find (bytes, bytes + length, (juce::uint8) 0) - bytes);
    juce::HeapBlock<juce::juce_wchar> characters (used + 1, true);

    for (size_t i = 0; i < used; ++i)
        characters[i] = bytes[i];

    text = juce::String (juce::CharPointer_UTF32 (characters.get()));
    position += (size_t) length;
}

void BlockFileReader::readByteBlock (juce::MemoryBlock& block, bool mustFit)
{
    juce::int32 length = 0;

    if (! readLength (length))
        return;

    if (! fits ((size_t) length))
    {
        // A record fails here; a data block instead stays empty, and reading goes on right after
        // its length.
        invalid = mustFit;
        return;
    }

    block.replaceAll (data + position, (size_t) length);
    position += (size_t) length;
}

void BlockFileReader::readHeader()
{
    readInteger (entry.modelId);
    readInteger (entry.firmwareMajor);
    readInteger (entry.firmwareMinor);

    if (fits (entry.id.size()))
    {
        std::memcpy (entry.id.data(), data + position, entry.id.size());
        position += entry.id.size();
    }

    readInteger (entry.effectType);
}

void BlockFileReader::readChannel()
{
    juce::int32 channelOnly = 0;
    readInteger (channelOnly);
    entry.channelOnly = channelOnly != 0;
    readInteger (entry.channel);
}

void BlockFileReader::readTexts()
{
    readText (entry.name);

    if (! invalid)
        readText (entry.secondText);
}

void BlockFileReader::readKeyedRecords (bool withTags)
{
    juce::int32 count = 0;

    if (! readListCount (count))
        return;

    for (juce::int32 i = 0; i < count && ! invalid; ++i)
    {
        BlockLibraryRecord record;

        if (withTags)
            readInteger (record.tag);

        readInteger (record.key);
        readByteBlock (record.data, true);
        entry.records.push_back (std::move (record));
    }
}

void BlockFileReader::readOneDataBlock()
{
    juce::MemoryBlock block;
    readByteBlock (block, false);
    entry.dataBlocks.push_back (std::move (block));
}

void BlockFileReader::readOneBlockBody (int version)
{
    // Version 2 has one ignored 32-bit value where version 3 has the two channel fields.
    if (version == 2)
    {
        juce::int32 reserved = 0;
        readInteger (reserved);
    }
    else
    {
        readChannel();
    }

    readTexts();

    if (! invalid)
        readOneDataBlock();

    if (! invalid)
        readKeyedRecords (false);
}

void BlockFileReader::readManyBlockBody (int version)
{
    readChannel();
    readTexts();
    juce::int32 count = 0;

    if (invalid || ! readListCount (count))
        return;

    for (juce::int32 i = 0; i < count && ! invalid; ++i)
    {
        entry.dataBlocks.emplace_back();
        readByteBlock (entry.dataBlocks.back(), false);
    }

    if (! invalid)
        readKeyedRecords (true);

    // Only version 5 has the values list. Its count check covers 4 bytes per value, so the loop
    // needs no test of its own.
    if (version < 5 || invalid || ! readListCount (count))
        return;

    for (juce::int32 i = 0; i < count; ++i)
    {
        juce::int32 value = 0;
        readInteger (value);
        entry.values.push_back (value);
    }
}

int BlockFileReader::readVersionOne()
{
    juce::int32 reserved = 0;
    readInteger (reserved);
    readTexts();

    if (! invalid)
        readOneDataBlock();

    juce::int32 count = 0;

    if (invalid || ! readLength (count))
        return BlockLibraryStatus::invalidFormat;

    const auto recordSize = (size_t) BlockLibraryEntry::versionOneRecordSize;

    // Tested before the loop, which copies without further checks; 2 records need 136 bytes.
    if (position + recordSize * (size_t) count > size)
        return BlockLibraryStatus::invalidFormat;

    for (juce::int32 i = 0; i < count; ++i)
    {
        // This layout stores neither tag nor key, so both get fixed values.
        entry.records.push_back ({ 0, BlockLibraryEntry::versionOneRecordKey,
                                   juce::MemoryBlock (data + position, recordSize) });
        position += recordSize;
    }

    return BlockLibraryStatus::okay;
}

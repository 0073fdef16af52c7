#include "BlockLibraryEntry.h"

#include "BlockLibraryStatus.h"
#include "platform/NoticeBoard.h"
#include "protocol/DeviceModels.h"
#include "protocol/SysExChecksums.h"
#include "settings/FileHelpers.h"

/**
    Reads the body of a block file into an entry, field by field. A field is read only when it
    ends before the checksum byte; one that does not fit keeps the entry's value and leaves the
    reading position where it is, so a file may end early at a field boundary. Negative counts
    and counts that the bytes left could not hold make the file invalid.
*/
class BlockFileReader
{
public:
    BlockFileReader (const juce::MemoryBlock& bytes, BlockLibraryEntry& target)
        : data (static_cast<const juce::uint8*> (bytes.getData())), size (bytes.getSize()), entry (target)
    {
    }

    /** Reads a file whose checksum was found good; returns its status. */
    int read()
    {
        juce::int16 version = 0;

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

        return position == size - 1 ? BlockLibraryStatus::okay : BlockLibraryStatus::invalidFormat;
    }

private:
    /** True when a field of the length at the reading position ends before the checksum byte. */
    bool fits (size_t length) const noexcept { return position + length < size; }

    /** The bytes between the reading position and the checksum byte. */
    size_t bytesLeft() const noexcept { return size - 1 - position; }

    template <typename Integer>
    void readInteger (Integer& value)
    {
        if (! fits (sizeof (Integer)))
            return;

        typename std::make_unsigned<Integer>::type raw = 0;

        for (size_t i = 0; i < sizeof (Integer); ++i)
            raw = (decltype (raw)) (raw | ((decltype (raw)) data[position + i] << (8 * i)));

        value = (Integer) raw;
        position += sizeof (Integer);
    }

    /** Reads a count; false (the file invalid) when it is negative. */
    bool readLength (juce::int32& length)
    {
        length = 0;
        readInteger (length);

        if (length < 0)
            invalid = true;

        return ! invalid;
    }

    /** Reads the count of a list whose items take at least 4 bytes each; a count that the bytes
        left cannot hold makes the file invalid. */
    bool readListCount (juce::int32& count)
    {
        if (! readLength (count))
            return false;

        if ((juce::uint64) count * 4 > bytesLeft())
            invalid = true;

        return ! invalid;
    }

    void readText (juce::String& text)
    {
        juce::int32 length = 0;

        if (! readLength (length) || ! fits ((size_t) length))
            return;

        const auto* bytes = data + position;
        const auto used = (size_t) (std::find (bytes, bytes + length, (juce::uint8) 0) - bytes);
        juce::HeapBlock<juce::juce_wchar> characters (used + 1, true);

        for (size_t i = 0; i < used; ++i)
            characters[i] = bytes[i];

        text = juce::String (juce::CharPointer_UTF32 (characters.get()));
        position += (size_t) length;
    }

    /** Reads a count and the bytes; with mustFit, bytes that do not end before the checksum
        make the file invalid instead of being skipped. */
    void readByteBlock (juce::MemoryBlock& block, bool mustFit)
    {
        juce::int32 length = 0;

        if (! readLength (length))
            return;

        if (! fits ((size_t) length))
        {
            invalid = mustFit;
            return;
        }

        block.replaceAll (data + position, (size_t) length);
        position += (size_t) length;
    }

    void readHeader()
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

    void readChannel()
    {
        juce::int32 channelOnly = 0;
        readInteger (channelOnly);
        entry.channelOnly = channelOnly != 0;
        readInteger (entry.channel);
    }

    void readTexts()
    {
        readText (entry.name);

        if (! invalid)
            readText (entry.secondText);
    }

    /** Reads the records of versions 2 to 5; the later ones keep a tag before the key. */
    void readKeyedRecords (bool withTags)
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

    void readOneDataBlock()
    {
        juce::MemoryBlock block;
        readByteBlock (block, false);
        entry.dataBlocks.push_back (std::move (block));
    }

    /** Versions 2 and 3: one data block, records with keys. */
    void readOneBlockBody (int version)
    {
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

    /** Versions 4 and 5: any number of data blocks, records with tags, and (5) values. */
    void readManyBlockBody (int version)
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

        if (version < 5 || invalid || ! readListCount (count))
            return;

        for (juce::int32 i = 0; i < count; ++i)
        {
            juce::int32 value = 0;
            readInteger (value);
            entry.values.push_back (value);
        }
    }

    /** Version 1: one data block and records of 68 bytes without keys. The records may run up to
        the file's last byte; bytes after them are not examined. */
    int readVersionOne()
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

        if (position + recordSize * (size_t) count > size)
            return BlockLibraryStatus::invalidFormat;

        for (juce::int32 i = 0; i < count; ++i)
        {
            entry.records.push_back ({ 0, BlockLibraryEntry::versionOneRecordKey,
                                       juce::MemoryBlock (data + position, recordSize) });
            position += recordSize;
        }

        return BlockLibraryStatus::okay;
    }

    const juce::uint8* const data;
    const size_t size;
    BlockLibraryEntry& entry;
    size_t position = 0;
    bool invalid = false;
};

namespace
{
/** Writes the little-endian fields of a block file image. */
struct ImageWriter
{
    void int16 (int value) { stream.writeShort ((short) value); }
    void int32 (int value) { stream.writeInt (value); }
    void byte (int value) { stream.writeByte ((char) value); }

    /** The character count, then one byte per character; a character above 255 becomes '?'. */
    void text (const juce::String& text)
    {
        int32 (text.length());

        for (auto character = text.getCharPointer(); ! character.isEmpty();)
        {
            const auto code = character.getAndAdvance();
            byte (code <= 255 ? (int) code : '?');
        }
    }

    void bytes (const juce::MemoryBlock& block)
    {
        int32 ((int) block.getSize());
        stream.write (block.getData(), block.getSize());
    }

    /** Appends the checksum byte and hands the image over. */
    juce::MemoryBlock finish()
    {
        byte (sysExChecksum (stream.getData(), stream.getDataSize()));
        return stream.getMemoryBlock();
    }

    juce::MemoryOutputStream stream;
};

bool isWrittenAsVersionOne (juce::uint16 model)
{
    using namespace DeviceModel;

    for (auto older : { zibFx2, wq3, zibFx2Xl, zibFx2XlPlus, tz6, wq3Mk2 })
        if (model == older)
            return true;

    return false;
}
} // namespace

//==============================================================================
int BlockLibraryEntry::readFile (const juce::String& path)
{
    const auto source = fileFromFullPath (path);

    if (source.isDirectory())
        return BlockLibraryStatus::invalidFormat;

    file = path;
    juce::MemoryBlock bytes;

    if (source == juce::File() || ! source.loadFileAsData (bytes))
        return BlockLibraryStatus::cannotOpen;

    return readFromMemory (bytes);
}

int BlockLibraryEntry::readFromMemory (const juce::MemoryBlock& bytes)
{
    const auto size = bytes.getSize();

    if (size == 0)
        return BlockLibraryStatus::invalidFormat;

    if (sysExChecksum (bytes.getData(), size - 1) != (juce::uint8) bytes[size - 1])
        return BlockLibraryStatus::badChecksum;

    return BlockFileReader (bytes, *this).read();
}

//==============================================================================
juce::MemoryBlock BlockLibraryEntry::createImage() const
{
    ImageWriter out;
    out.int16 (5);
    out.int16 (modelId);
    out.byte (firmwareMajor);
    out.byte (firmwareMinor);
    out.stream.write (id.data(), id.size());
    out.int32 (effectType);
    out.int32 (channelOnly ? 1 : 0);
    out.int32 (channel);
    out.text (name);
    out.text (secondText);
    out.int32 ((int) dataBlocks.size());

    for (const auto& block : dataBlocks)
        out.bytes (block);

    out.int32 ((int) records.size());

    for (const auto& record : records)
    {
        out.int16 (record.tag);
        out.int16 (record.key);
        out.bytes (record.data);
    }

    out.int32 ((int) values.size());

    for (auto value : values)
        out.int32 (value);

    return out.finish();
}

juce::MemoryBlock BlockLibraryEntry::createImageVersion1() const
{
    ImageWriter out;
    out.int16 (1);
    out.int16 (modelId);
    out.byte (firmwareMajor);
    out.byte (firmwareMinor);
    out.stream.write (id.data(), id.size());
    out.int32 (effectType);
    out.int32 (0);
    out.text (name);
    out.text (secondText);
    out.bytes (dataBlocks.empty() ? juce::MemoryBlock() : dataBlocks.front());
    out.int32 ((int) records.size());

    // Every record takes exactly 68 bytes, cut or padded with zeros, so that the file reads back.
    for (const auto& record : records)
    {
        juce::MemoryBlock fixed (versionOneRecordSize, true);
        fixed.copyFrom (record.data.getData(), 0, juce::jmin (record.data.getSize(), fixed.getSize()));
        out.stream.write (fixed.getData(), fixed.getSize());
    }

    return out.finish();
}

bool BlockLibraryEntry::saveFile (const juce::String& path)
{
    return isWrittenAsVersionOne (modelId) ? writeFileVersion1 (path) : writeFile (path);
}

bool BlockLibraryEntry::writeFile (const juce::String& path)
{
    return storeImage (path, createImage());
}

bool BlockLibraryEntry::writeFileVersion1 (const juce::String& path)
{
    return storeImage (path, createImageVersion1());
}

bool BlockLibraryEntry::storeImage (const juce::String& path, const juce::MemoryBlock& image)
{
    const auto problem = writeBlockToFile (fileFromFullPath (path), image);

    if (problem.isNotEmpty())
    {
        NoticeBoard::get().post ({ Notice::Icon::warning, "Library Write", problem });
        return false;
    }

    file = path;
    return true;
}

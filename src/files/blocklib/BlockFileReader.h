#pragma once

#include "BlockLibraryEntry.h"

/**
    Reads the body of a block file into an entry, field by field. A field is read only when it
    ends before the checksum byte; one that does not fit keeps the entry's value and leaves the
    reading position where it is, so a file may end early at a field boundary. Negative counts
    and counts that the bytes left could not hold make the file invalid.
*/
class BlockFileReader
{
public:
    /** A reader of the bytes of a whole block file, checksum byte included, into the entry. */
    BlockFileReader (const juce::MemoryBlock& bytes, BlockLibraryEntry& target);

    /** Reads a file whose checksum was found good; returns its status. */
    int read();

private:
    /** True when a field of the length at the reading position ends before the checksum byte. */
    bool fits (size_t length) const noexcept { return position + length < size; }

    /** The bytes between the reading position and the checksum byte. */
    size_t bytesLeft() const noexcept { return size - 1 - position; }

    template <typename Integer>
    void readInteger (Integer& value);

    /** Reads a count; false (the file invalid) when it is negative. */
    bool readLength (juce::int32& length);

    /** Reads the count of a list whose items take at least 4 bytes each; a count that the bytes
        left cannot hold makes the file invalid. */
    bool readListCount (juce::int32& count);

    void readText (juce::String& text);

    /** Reads a count and the bytes; with mustFit, bytes that do not end before the checksum
        make the file invalid instead of being skipped. */
    void readByteBlock (juce::MemoryBlock& block, bool mustFit);

    void readHeader();

    void readChannel();

    void readTexts();

    /** Reads the records of versions 2 to 5; the later ones keep a tag before the key. */
    void readKeyedRecords (bool withTags);

    void readOneDataBlock();

    /** Versions 2 and 3: one data block, records with keys. */
    void readOneBlockBody (int version);

    /** Versions 4 and 5: any number of data blocks, records with tags, and (5) values. */
    void readManyBlockBody (int version);

    /** Version 1: one data block and records of 68 bytes without keys. The records may run up to
        the file's last byte; bytes after them are not examined. */
    int readVersionOne();

    const juce::uint8* const data;
    const size_t size;
    BlockLibraryEntry& entry;
    size_t position = 0;
    bool invalid = false;

    JUCE_DECLARE_NON_COPYABLE (BlockFileReader)
};

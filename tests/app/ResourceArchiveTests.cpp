/*
 * Checks when an archive hands out pointers into its own data and when it unzips an entry into the
 * caller's buffer, and that an entry too large to accept yields nothing. The first tests use the
 * zip linked into the program; the later ones build zips in memory, one with a falsified size, and
 * open them through the same constructor as any block of bytes.
 */
#include "app/ResourceArchive.h"

#include <KR5Resources.h>
#include <gtest/gtest.h>

namespace
{
// The end is compared with <=, since an entry may finish exactly where the zip does. A copy on the
// heap or the stack fails the test.
bool liesInTheProgram (const void* data, size_t size)
{
    const auto* begin = reinterpret_cast<const char*> (KR5Resources::resources_zip);
    const auto* bytes = static_cast<const char*> (data);
    return bytes >= begin && bytes + size <= begin + KR5Resources::resources_zipSize;
}
} // namespace

// The fonts and documents that start-up reads whole are stored as they are, and used where they lie.
TEST (ResourceArchive, TheBuiltInArchiveGivesItsStoredEntriesWhereTheyLieAndCopiesTheRest)
{
    auto archive = ResourceArchive::openBuiltIn();
    ASSERT_NE (archive->getBuiltInStoredEntries(), nullptr);

    for (auto* name : { "Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf", "__components.xml", "__block_layout.xml" })
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock copy;
        const auto bytes = archive->getEntryBytes (name, copy);
        EXPECT_TRUE (copy.isEmpty());
        EXPECT_TRUE (liesInTheProgram (bytes.data, bytes.size));
        // readEntry returns a block of its own, so this compares contents, not addresses.
        EXPECT_EQ (juce::MemoryBlock (bytes.data, bytes.size), archive->readEntry (name));
    }

    juce::MemoryBlock copy;
    const auto image = archive->getEntryBytes ("missing_image_release.png", copy);
    EXPECT_GT (copy.getSize(), 0u) << "a deflated entry is unzipped";
    EXPECT_EQ (image.data, copy.getData());
    EXPECT_EQ (image.size, copy.getSize());

    juce::MemoryBlock none;
    EXPECT_EQ (archive->getEntryBytes ("absent.xml", none).size, 0u);
}

// Bytes that may be freed are never used in place: typefaces made from them could outlive them.
TEST (ResourceArchive, AnArchiveNotBuiltInCopiesEveryEntry)
{
    // The same bytes as in the built-in archive, so a different result comes from the way of
    // opening alone.
    ResourceArchive archive (KR5Resources::resources_zip, (size_t) KR5Resources::resources_zipSize);
    EXPECT_EQ (archive.getBuiltInStoredEntries(), nullptr);

    juce::MemoryBlock copy;
    const auto document = archive.getEntryBytes ("__components.xml", copy);
    EXPECT_GT (copy.getSize(), 0u);
    EXPECT_EQ (document.data, copy.getData());
}

namespace
{
juce::MemoryBlock zipOf (const std::vector<std::pair<const char*, juce::MemoryBlock>>& entries)
{
    // The builder owns the streams added to it and each stream keeps its own copy of the data, so
    // the entries need not outlive this call.
    juce::ZipFile::Builder builder;

    for (const auto& [name, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, true), 9, name, juce::Time (2024, 0, 1, 12, 0)); // zip dates start in 1980

    juce::MemoryOutputStream zip;
    builder.writeToStream (zip, nullptr);
    return zip.getMemoryBlock();
}

/** Rewrites the uncompressed size of every entry in the central directory. */
void declareSize (juce::MemoryBlock& zip, juce::uint32 size)
{
    auto* bytes = static_cast<juce::uint8*> (zip.getData());

    // A central directory header starts with this signature, has a fixed part of 46 bytes and
    // holds the uncompressed size at offset 24, low byte first.
    for (size_t i = 0; i + 46 <= zip.getSize(); ++i)
        if (juce::ByteOrder::littleEndianInt (bytes + i) == 0x02014b50)
            for (int byte = 0; byte < 4; ++byte)
                bytes[i + 24 + (size_t) byte] = (juce::uint8) (size >> (8 * byte));
}
} // namespace

TEST (ResourceArchive, AnEntryLargerThanTheLimitIsNotRead)
{
    // One byte separates the largest size accepted from the smallest refused.
    juce::MemoryBlock small (1000, true), atLimit ((size_t) ResourceArchive::maximumEntryBytes, true),
        overLimit ((size_t) ResourceArchive::maximumEntryBytes + 1, true);
    const auto zip = zipOf ({ { "small", small }, { "at limit", atLimit }, { "over limit", overLimit } });
    ResourceArchive archive (zip.getData(), zip.getSize());

    EXPECT_EQ (archive.readEntry ("small"), small);
    EXPECT_EQ (archive.readEntry ("at limit"), atLimit);
    EXPECT_TRUE (archive.readEntry ("over limit").isEmpty());

    juce::MemoryBlock copy;
    EXPECT_EQ (archive.getEntryBytes ("over limit", copy).size, 0u);
}

TEST (ResourceArchive, AnEntryThatDeclaresAHugeSizeIsNotRead)
{
    // 1 KB of data that says it unpacks to 2.86 GB: reading it must not reserve that much.
    auto zip = zipOf ({ { "liar", juce::MemoryBlock (1000, true) } });
    // Done before the archive is opened, so that the directory it reads carries the false size.
    declareSize (zip, 0xaaaaaaaau);
    ResourceArchive archive (zip.getData(), zip.getSize());

    EXPECT_TRUE (archive.readEntry ("liar").isEmpty());
}

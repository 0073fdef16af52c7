#include "app/ResourceArchive.h"

#include <KR5Resources.h>
#include <gtest/gtest.h>

namespace
{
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
    ResourceArchive archive (KR5Resources::resources_zip, (size_t) KR5Resources::resources_zipSize);
    EXPECT_EQ (archive.getBuiltInStoredEntries(), nullptr);

    juce::MemoryBlock copy;
    const auto document = archive.getEntryBytes ("__components.xml", copy);
    EXPECT_GT (copy.getSize(), 0u);
    EXPECT_EQ (document.data, copy.getData());
}

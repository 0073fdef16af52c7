/*
 * Reads a real temporary folder once and asks FolderEntryKinds about names in it. The fixture
 * builds two files, a subfolder and a symbolic link, four entries in total, and the tests rely on
 * that number. A reading either succeeds whole or leaves nothing behind, not even the result of an
 * earlier success.
 */
#include "platform/FolderEntryKinds.h"

#include <gtest/gtest.h>

namespace
{
struct FolderEntryKindsTest : public ::testing::Test
{
    juce::TemporaryFile folder;

    void SetUp() override
    {
        const auto root = folder.getFile();
        // TemporaryFile only chooses a free name, so the folder must be created here. A failed
        // assertion in SetUp() keeps the test body from running.
        ASSERT_TRUE (root.createDirectory().wasOk());
        ASSERT_TRUE (root.getChildFile ("plain.syx").replaceWithText ("x"));
        ASSERT_TRUE (root.getChildFile ("Bank 2.syx").replaceWithText ("x"));
        ASSERT_TRUE (root.getChildFile ("sub.syx").createDirectory().wasOk());
        ASSERT_TRUE (root.getChildFile ("plain.syx").createSymbolicLink (root.getChildFile ("link.syx"), true));
    }

    // The folder is not empty, and the deletion TemporaryFile does by itself would not remove its
    // contents.
    void TearDown() override { folder.getFile().deleteRecursively(); }
};
} // namespace

TEST_F (FolderEntryKindsTest, TellsEachNameOfOneReading)
{
    FolderEntryKinds kinds;
    ASSERT_TRUE (kinds.read (folder.getFile(), 100));

    const struct
    {
        const char* name;
        FolderEntryKinds::Kind kind;
    } cases[] = {
        { "plain.syx", FolderEntryKinds::regularFile },
        { "Bank 2.syx", FolderEntryKinds::regularFile },
        { "sub.syx", FolderEntryKinds::subfolder },
        { "link.syx", FolderEntryKinds::unsure }, // a link: only the file it points to can tell
        { "PLAIN.syx", FolderEntryKinds::absent },
        { "gone.syx", FolderEntryKinds::absent },
        { ".", FolderEntryKinds::absent },
        { "..", FolderEntryKinds::absent },
    };

    // Names must match exactly: "PLAIN.syx" is absent even where the file system itself ignores
    // case.
    for (const auto& c : cases)
        EXPECT_EQ (kinds.getKind (c.name), c.kind) << c.name;
}

TEST_F (FolderEntryKindsTest, KeepsNothingFromAFolderItCannotReadWhole)
{
    FolderEntryKinds kinds;
    // The limit is inclusive: four entries pass with a limit of 4 and fail with 3.
    ASSERT_TRUE (kinds.read (folder.getFile(), 4));

    EXPECT_FALSE (kinds.read (folder.getFile(), 3)) << "four entries, at most three wanted";
    EXPECT_EQ (kinds.getKind ("plain.syx"), FolderEntryKinds::absent);

    EXPECT_FALSE (kinds.read (folder.getFile().getChildFile ("missing"), 100));
    EXPECT_FALSE (kinds.read (folder.getFile().getChildFile ("plain.syx"), 100));
    EXPECT_EQ (kinds.getKind ("plain.syx"), FolderEntryKinds::absent);
}

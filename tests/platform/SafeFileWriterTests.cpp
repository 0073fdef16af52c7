/*
 * Writes through SafeFileWriter::replaceContents into a temporary folder and checks both the file
 * and the returned text, which is empty on success and tells the error otherwise. A failed write
 * must leave what was there before.
 */
#include "platform/SafeFileWriter.h"

#include <gtest/gtest.h>

namespace
{
struct SafeFileWriterTest : public ::testing::Test
{
    juce::TemporaryFile folder;

    void SetUp() override { ASSERT_TRUE (folder.getFile().createDirectory().wasOk()); }
    void TearDown() override { folder.getFile().deleteRecursively(); }
};
} // namespace

TEST_F (SafeFileWriterTest, CreatesMissingFoldersAndReplacesContents)
{
    const auto target = folder.getFile().getChildFile ("a/b/settings.txt");

    EXPECT_EQ (SafeFileWriter::replaceContents (target, "first"), "");
    EXPECT_EQ (SafeFileWriter::replaceContents (target, "second"), "");
    EXPECT_EQ (target.loadFileAsString(), "second");
    // Only settings.txt may remain in the folder: a working file left over from either write would
    // raise the count.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (SafeFileWriterTest, FailedWriteKeepsTheOldFileAndReportsWhy)
{
    const auto blocker = folder.getFile().getChildFile ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("keep me"));

    // The target's parent is a plain file, so the folder it needs cannot be created and the write
    // has to fail.
    const auto error = SafeFileWriter::replaceContents (blocker.getChildFile ("inside.txt"), "data");

    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (blocker.loadFileAsString(), "keep me");
}

TEST_F (SafeFileWriterTest, RefusesToReplaceAFolder)
{
    const auto sub = folder.getFile().getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory().wasOk());

    EXPECT_TRUE (SafeFileWriter::replaceContents (sub, "data").isNotEmpty());
    EXPECT_TRUE (sub.isDirectory());
}

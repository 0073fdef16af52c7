/*
 * Checks the helpers that pick a free file name, write a block to disk and fall back to a default
 * folder. The tests work on real files in a temporary folder, because the results depend on what
 * already exists there. Picking a path doesn't create the file, so a test has to create it before
 * the next call can find the name taken. The helpers hand back results through reference
 * arguments, and a failed write is told by a non-empty message.
 */
#include "settings/FileHelpers.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

TEST (MakeUniqueFilePath, NumbersTakenNamesInBrackets)
{
    TestFolder folder;
    juce::File path;

    ASSERT_TRUE (makeUniqueFilePath (folder.getFile(), "Lead", ".syx", false, path));
    EXPECT_EQ (path, folder["Lead.syx"]);
    EXPECT_FALSE (path.exists());

    // Takes up the name just offered, so the next call has to move on to a number. Counting starts
    // at 2 because the plain name counts as the first.
    folder["Lead.syx"].create();
    ASSERT_TRUE (makeUniqueFilePath (folder.getFile(), "Lead", ".syx", false, path));
    EXPECT_EQ (path.getFileName(), "Lead(2).syx");

    folder["Lead(2).syx"].create();
    ASSERT_TRUE (makeUniqueFilePath (folder.getFile(), "Lead", ".syx", false, path));
    EXPECT_EQ (path.getFileName(), "Lead(3).syx");
}

TEST (MakeUniqueFilePath, NamesByTheStampAloneWhenTheNameIsEmpty)
{
    TestFolder folder;
    juce::File path;

    ASSERT_TRUE (makeUniqueFilePath (folder.getFile(), "", ".syx", true, path));
    EXPECT_EQ (path.getParentDirectory(), folder.getFile());

    const auto name = path.getFileName();
    // One underscore, eight digits, another underscore, six digits and the four characters of
    // ".syx" add up to 20.
    ASSERT_EQ (name.length(), 20) << name;
    EXPECT_EQ (name[0], '_');
    // The end index of substring() is exclusive, so this covers the eight characters at 1 to 8.
    EXPECT_TRUE (name.substring (1, 9).containsOnly ("0123456789")) << name;
    EXPECT_EQ (name[9], '_');
    EXPECT_TRUE (name.substring (10, 16).containsOnly ("0123456789")) << name;
    EXPECT_TRUE (name.endsWith (".syx"));

    ASSERT_TRUE (makeUniqueFilePath (folder.getFile(), "Clean", ".syx", true, path));
    EXPECT_TRUE (path.getFileName().startsWith ("Clean_"));
}

TEST (MakeUniqueFilePath, NeverLeavesTheFolder)
{
    TestFolder folder;
    const auto target = folder["presets"];
    target.createDirectory();

    // Mixes parent steps, both kinds of slash, an absolute path, a home shortcut and a drive
    // letter, so the result can't hang on one platform's separator.
    const char* names[] = { ".", "..", "../escape", "a/../../b", "..\\..\\b", "/etc/passwd", "~", "sub/name", "C:\\x" };

    for (auto* name : names)
    {
        for (auto* extension : { "", ".syx" })
        {
            juce::File path;

            // Refusing a name is as good as cleaning it up; only an accepted path has to sit
            // directly in the target folder.
            if (makeUniqueFilePath (target, name, extension, false, path))
            {
                EXPECT_EQ (path.getParentDirectory(), target) << name << extension << " -> " << path.getFullPathName();
            }
        }
    }

    // Starts from a recognisable path to show that a refused call leaves the caller's value alone.
    juce::File unchanged{ "/unchanged" };
    EXPECT_FALSE (makeUniqueFilePath (target, "", "", true, unchanged));
    EXPECT_FALSE (makeUniqueFilePath (target, "..", "", false, unchanged));
    EXPECT_EQ (unchanged, juce::File ("/unchanged"));
}

TEST (MakeUniqueFilePath, RemovesIllegalCharacters)
{
    TestFolder folder;
    juce::File path;

    ASSERT_TRUE (makeUniqueFilePath (folder.getFile(), "A:B*C?\"D<E>|F", ".blk", false, path));
    // Illegal characters are dropped, not replaced, so the letters close up with no gaps.
    EXPECT_EQ (path.getFileName(), "ABCDEF.blk");
}

TEST (WriteBlockToFile, CreatesTheFolderAndReplacesTheFile)
{
    TestFolder folder;
    const auto target = folder["missing/deeper/data.bin"];
    // The contents differ in length as well as bytes, so appending to the old file would give
    // seven bytes and fail the second comparison.
    const juce::MemoryBlock first ("abc", 3), second ("defg", 4);

    EXPECT_EQ (writeBlockToFile (target, first), "");
    juce::MemoryBlock read;
    ASSERT_TRUE (target.loadFileAsData (read));
    EXPECT_EQ (read, first);

    EXPECT_EQ (writeBlockToFile (target, second), "");
    juce::MemoryBlock readAgain;
    ASSERT_TRUE (target.loadFileAsData (readAgain));
    EXPECT_EQ (readAgain, second);
    // The one entry must be data.bin itself: a temporary file left behind by the write would raise
    // the count.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (WriteBlockToFile, AFailedWriteReportsWhyAndKeepsWhatWasThere)
{
    TestFolder folder;
    const auto plainFile = folder["plain"];
    ASSERT_TRUE (plainFile.replaceWithText ("keep"));

    // A plain file stands where the parent folder would have to be, so the folder can't be made
    // and the write must fail without touching that file.
    EXPECT_TRUE (writeBlockToFile (plainFile.getChildFile ("data.bin"), juce::MemoryBlock ("x", 1)).isNotEmpty());
    EXPECT_EQ (plainFile.loadFileAsString(), "keep");

    const auto aFolder = folder["folder"];
    ASSERT_TRUE (aFolder.createDirectory().wasOk());
    // Here the target itself is an existing folder, which must not be replaced by a file.
    EXPECT_TRUE (writeBlockToFile (aFolder, juce::MemoryBlock ("x", 1)).isNotEmpty());
    EXPECT_TRUE (aFolder.isDirectory());
}

TEST (GetExistingFolderOrDocuments, ReplacesMissingFolders)
{
    TestFolder folder;
    const auto documents = folder["Documents"];
    const auto existing = folder["existing"];
    existing.createDirectory();
    // This path exists but isn't a folder, so a check for mere existence would wrongly accept it.
    folder["a-file"].create();

    const std::pair<juce::String, juce::String> cases[] = {
        { existing.getFullPathName(), existing.getFullPathName() },
        { folder["gone"].getFullPathName(), documents.getFullPathName() },
        { folder["a-file"].getFullPathName(), documents.getFullPathName() },
        { "", documents.getFullPathName() },
        { "relative/path", documents.getFullPathName() },
    };

    for (auto& [stored, expected] : cases)
    {
        // The helper edits its argument in place and the table is const, so each case works on a
        // copy.
        auto text = stored;
        getExistingFolderOrDocuments (text, documents);
        EXPECT_EQ (text, expected) << stored;
    }

    juce::String text = "relative";
    // A default-constructed juce::File has an empty path, and that is passed on as the result when
    // there is no fallback folder.
    getExistingFolderOrDocuments (text, juce::File());
    EXPECT_EQ (text, "");
}

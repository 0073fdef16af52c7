/*
 * Tests the block library: making its folder, keeping entries with their numbers and links, and
 * scanning the folder for block files. The library reads its folder from the settings it was
 * given, so a test sets the folder there and then calls the library. A scan is started once and
 * then read file by file until the load call returns false, with a status text for each file.
 * Problems with the folder itself arrive as notices on a board that the test puts in place of the
 * usual one.
 */
#include "files/BlockLibraryManager.h"
#include "platform/NoticeBoard.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "shell/SettingsStorage.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

TEST (BlockLibraryManager, MakesTheLibraryFolderOrPostsANoticeWhyItCannot)
{
    TestFolder folder;
    NoticeBoard notices;
    // Declared after the board it points to, so it is destroyed first and the board is never in
    // use after its end.
    NoticeBoard::ScopedOverride useNotices { notices };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5BlockLibraryManager library;
    library.setConfiguration (&settings);

    settings.setBlocksFolder (folder["blocks"]);
    library.setLibraryDirectory();
    EXPECT_TRUE (folder["blocks"].isDirectory());
    EXPECT_TRUE (notices.takeAll().empty());

    // A plain file stands where the parent folder should be, so making a folder beneath it fails
    // without any need for special permissions.
    ASSERT_TRUE (folder["plain"].replaceWithText ("a file"));
    // The configuration is not handed over again; the library must read the folder afresh on each
    // call.
    settings.setBlocksFolder (folder["plain/blocks"]);
    library.setLibraryDirectory();

    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
    EXPECT_EQ (posted[0].title, "Library");
    // Only the start and the end are compared, as the part between them depends on the test
    // folder.
    EXPECT_TRUE (posted[0].text.startsWith ("Unable to create Library directory: ")) << posted[0].text;
    EXPECT_TRUE (posted[0].text.endsWith ("\nPlease correct the Library path in the Preferences::Workspace."));
}

namespace
{
/** A library whose folder a test chooses. */
struct LibraryFolderTest : ::testing::Test
{
    // Sets the path without creating the folder, so each test starts with a library folder that it
    // has not made itself.
    LibraryFolderTest()
    {
        settings.setBlocksFolder (folder["blocks"]);
        library.setConfiguration (&settings);
    }

    /** Scans the folder and reads every file; gives the status texts of the files read. */
    juce::StringArray readAll()
    {
        juce::StringArray statuses;
        juce::String fileName, status;
        EXPECT_TRUE (library.beginLibraryScan());

        // A true result means that a file was dealt with, not that it was understood: files that
        // cannot be read also return true, with the reason in the status.
        while (library.loadNextLibraryFile (fileName, status))
            statuses.add (status);

        EXPECT_FALSE (library.loadNextLibraryFile (fileName, status)) << "the scan is over";
        return statuses;
    }

    TestFolder folder;
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    // Declared last and so destroyed first, before the settings it holds a pointer to.
    KR5BlockLibraryManager library;
};

// Sets type and name only. The index is left for insertEntry, which hands out the next number and
// returns it.
std::unique_ptr<BlockLibraryEntry> makeEntry (int type, const juce::String& name)
{
    auto entry = std::make_unique<BlockLibraryEntry>();
    entry->effectType = type;
    entry->name = name;
    return entry;
}
} // namespace

TEST (BlockLibraryEntry, CopiesAreDeepAndRecordsKeepTheirKeys)
{
    BlockLibraryEntry entry;
    entry.effectType = 10;
    entry.dataBlocks.push_back (juce::MemoryBlock ("abc", 3));
    entry.addRecord (12, juce::MemoryBlock ("xy", 2));

    auto copy = entry;
    // Bytes are changed in place in the copy; if the two entries shared a buffer, the original
    // would change with it.
    copy.dataBlocks.front()[0] = 'z';
    copy.records.front().data[0] = 'q';
    copy.addRecord (13, {});

    EXPECT_EQ (*entry.getFirstDataBlock(), juce::MemoryBlock ("abc", 3));
    ASSERT_EQ (entry.records.size(), 1u);
    EXPECT_EQ (entry.records[0].key, 12);
    EXPECT_EQ (entry.records[0].data, juce::MemoryBlock ("xy", 2));
    EXPECT_EQ (copy.records.size(), 2u);

    // The argument decides whether the clearing counts as a modification: false leaves the flag
    // unset, true sets it.
    entry.clearDataBlocks (false);
    EXPECT_EQ (entry.getFirstDataBlock(), nullptr);
    EXPECT_FALSE (entry.modified);
    copy.clearDataBlocks (true);
    EXPECT_TRUE (copy.modified);
}

// The count goes 1, 2, then 3 after clearing, so numbers of removed entries are not given out
// again; only a reset starts over at 1.
TEST_F (LibraryFolderTest, AResetEmptiesTheLibraryAndNumbersFromOneAgainWhileClearingKeepsCounting)
{
    EXPECT_EQ (library.insertEntry (makeEntry (10, "A")), 1);
    EXPECT_EQ (library.insertEntry (makeEntry (12, "B")), 2);

    library.clearEntries();
    EXPECT_EQ (library.getNumEntries(), 0);
    EXPECT_EQ (library.insertEntry (makeEntry (10, "C")), 3);

    library.resetLibrary();
    EXPECT_EQ (library.getNumEntries(), 0);
    EXPECT_EQ (library.insertEntry (makeEntry (10, "D")), 1);
}

TEST_F (LibraryFolderTest, NamesAreLookedUpPerTypeAndANewEntryTakesTheHeaderOfTheFirstModel)
{
    // The two entries have different types, so a name taken under type 58 says nothing about type
    // 10, and the other way round.
    library.insertEntry (makeEntry (58, "Live"));
    library.insertEntry (makeEntry (10, "Solo"));

    ASSERT_NE (library.findEntryByName (58, "Live"), nullptr);
    EXPECT_EQ (library.findEntryByName (58, "Live")->index, 1);
    EXPECT_EQ (library.findEntryByName (58, "live"), nullptr) << "names compare exactly";
    EXPECT_EQ (library.findEntryByName (58, "Solo"), nullptr) << "another type";
    EXPECT_FALSE (library.isNameFree (58, "Live"));
    EXPECT_TRUE (library.isNameFree (58, "Solo"));

    BlockLibraryEntry entry;
    // Without a model the call leaves the header at 0. After two models are added it takes 18 and
    // 12 from the first, not 17 and 9 from the second.
    library.stampHeader (entry);
    EXPECT_EQ (entry.headerModel, 0) << "no model yet";

    library.addModel ({ 18, 12, 0, 0 });
    library.addModel ({ 17, 9, 0, 0 });
    library.stampHeader (entry);
    EXPECT_EQ (entry.headerModel, 18);
    EXPECT_EQ (entry.headerVersion, 12);
}

TEST (BlockLibraryEntry, CopyingDataKeepsTheEntrysIdentityAndMarksItModified)
{
    BlockLibraryEntry stored, fresh;
    stored.id = BlockLibraryEntry::makeNewId();
    stored.index = 4;
    stored.name = "Live";
    stored.dataBlocks.push_back (juce::MemoryBlock ("old", 3));
    fresh.id = BlockLibraryEntry::makeNewId();
    fresh.dataBlocks.push_back (juce::MemoryBlock ("new", 3));
    fresh.addRecord (7, juce::MemoryBlock ("m", 1));
    EXPECT_NE (stored.id, fresh.id) << "new ids differ";

    // Saved beforehand, because the check must show that the copy did not bring over the id of the
    // other entry.
    const auto id = stored.id;
    stored.copyDataFrom (fresh);
    EXPECT_EQ (*stored.getFirstDataBlock(), juce::MemoryBlock ("new", 3));
    ASSERT_EQ (stored.records.size(), 1u);
    EXPECT_EQ (stored.id, id);
    EXPECT_EQ (stored.index, 4);
    EXPECT_EQ (stored.name, "Live");
    EXPECT_TRUE (stored.modified);
}

// The arguments are type, channel and entry index. As a channel, -1 means the whole block; as a
// result, it means that there is no link.
TEST_F (LibraryFolderTest, LinksOfAChannelReplaceTheWholeBlocksLinkAndClearingRemovesAll)
{
    library.setLinkedEntry (58, -1, 4);
    EXPECT_EQ (library.findLinkedEntry (58, -1), 4);

    library.setLinkedEntry (58, 2, 5);
    EXPECT_EQ (library.findLinkedEntry (58, -1), -1) << "a channel's link replaces the whole block's";
    EXPECT_EQ (library.findLinkedEntry (58, 2), 5);

    library.setLinkedEntry (58, 3, 6);
    library.setLinkedEntry (59, -1, 7);
    // At this point block 58 has channel 2 linked to 5 and channel 3 to 6. Linking the whole block
    // to 8 must drop both, while block 59 is a separate matter.
    library.setLinkedEntry (58, -1, 8);
    EXPECT_EQ (library.findLinkedEntry (58, 2), -1) << "a whole block's link replaces every link of the block";
    EXPECT_EQ (library.findLinkedEntry (58, 3), -1);
    EXPECT_EQ (library.findLinkedEntry (58, -1), 8);

    library.clearLinks();
    EXPECT_EQ (library.findLinkedEntry (58, -1), -1);
    EXPECT_EQ (library.findLinkedEntry (59, -1), -1);
}

TEST_F (LibraryFolderTest, TheScanTakesEveryBlockFileOfTheFolderTreeAndReportsWhatItCannotRead)
{
    EXPECT_TRUE (readAll().isEmpty()) << "no folder, no files";

    ASSERT_TRUE (folder["blocks/Amplifier"].createDirectory());
    ASSERT_TRUE (folder["blocks/Amplifier/Lead.blk"].replaceWithText ("data"));
    // Creates a file of zero length, which must get a different status from a file that has
    // content.
    ASSERT_TRUE (folder["blocks/Empty.blk"].create());
    ASSERT_TRUE (folder["blocks/notes.txt"].replaceWithText ("not a block"));

    auto statuses = readAll();
    // Sorted so that the test does not depend on the order in which the folder tree is walked.
    // Amplifier then comes before Empty.
    statuses.sort (false);
    ASSERT_EQ (statuses.size(), 2);
    EXPECT_EQ (statuses[0], folder["blocks/Amplifier/Lead.blk"].getFullPathName() + ": Block files cannot be read by this version");
    EXPECT_EQ (statuses[1], folder["blocks/Empty.blk"].getFullPathName() + ": Invalid file format");
    EXPECT_EQ (library.getNumEntries(), 0) << "nothing is made of a file that was not read";

    juce::String fileName, status;
    // Has no settings and therefore no folder: the scan must refuse to start, and loading must
    // report the end at once.
    KR5BlockLibraryManager unconfigured;
    EXPECT_FALSE (unconfigured.beginLibraryScan());
    EXPECT_FALSE (unconfigured.loadNextLibraryFile (fileName, status));
}

/*
 * These tests drive the block library manager through real files in a temporary folder and check
 * both what it holds in memory and what it leaves on disk. Most share a fixture that points the
 * library at a "blocks" folder and loads a small model version table; the rest build their own
 * manager. Entries come in by insertion, by import of one file or by a folder scan, are found
 * again by index, id, name or path, and leave by saving, deletion or clearing. Index 0 means that
 * nothing was taken, and status 0 means success. Problems surface as status texts, lines in a log
 * file inside the library folder, or notices caught by a local notice board.
 */
#include "BlockFileBytes.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/NoticeBoard.h"
#include "protocol/DeviceInfo.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
/** The rows the program starts its model version table with. */
const ModelRecord startRows[] {
    { 18, 3, 0, 0 },
    { 18, 1, 0, 0 },
    { 17, 1, 0, 1 },
    { 16, 1, 0, 1 },
    { -1, 0, 0, 0 },
};

// The tests of new files tie these numbers to sub-folders: type 10 is saved under "Amplifier" and
// type 25 under "Drive".
constexpr int ampType = 10, driveType = 25;

/** A library on a folder of its own, with the program's model version table. */
struct LibraryFolderTest : ::testing::Test
{
    LibraryFolderTest()
    {
        // The folder setting is in place before the library receives the settings. The folder
        // itself is not created here, so a test that puts raw files into it must make it first.
        settings.set (Setting::blocksFolder, folder["blocks"]);
        library.setConfiguration (&settings);
        library.addModelVersionRows (startRows);
    }

    /** Scans the folder and reads every file; gives the status texts of the files not read. */
    juce::StringArray readAll()
    {
        // Expects each successful step to fill exactly one of the two strings: a file name when
        // the file was read, or a status when it was refused. One more call after the end must
        // still return false.
        juce::StringArray statuses;
        juce::String fileName, status;
        EXPECT_TRUE (library.beginLibraryScan());

        while (library.loadNextLibraryFile (fileName, status))
        {
            EXPECT_NE (fileName.isEmpty(), status.isEmpty()) << "a name or a reason";

            if (status.isNotEmpty())
                statuses.add (status);
        }

        EXPECT_FALSE (library.loadNextLibraryFile (fileName, status)) << "the scan is over";
        // The order in which a folder lists its files is not fixed, so the texts are sorted and
        // callers sort their expected list the same way.
        statuses.sort (false);
        return statuses;
    }

    /** Writes a block file of the KR5 at 3.04 into the library folder. */
    juce::File writeBlockFile (const char* relativePath, int type, const juce::String& name,
                               int model = 18, int major = 3, int minor = 4)
    {
        // Saves through the entry's own writeFile, so the result is a valid file with an id of its
        // own. Callers pass paths such as "Drive/Old.blk" without making the folder, so writeFile
        // has to create missing parents.
        BlockLibraryEntry entry (type);
        entry.setName (name);
        entry.setDeviceVersion ((juce::uint16) model, (juce::uint8) major, (juce::uint8) minor);
        // The length is given explicitly because the data is raw bytes, not text; 3 leaves out the
        // literal's closing zero.
        entry.addDataBlock (juce::MemoryBlock ("\xF0\x01\xF7", 3), false);
        const auto file = folder["blocks"].getChildFile (relativePath);
        EXPECT_TRUE (entry.writeFile (file.getFullPathName()));
        return file;
    }

    // The log lies inside the library folder, yet a scan must not take it for a block file.
    juce::File logFile() const { return folder["blocks/block_library.log"]; }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The library goes first, while the settings it was given by pointer still exist, and
    // the override ends before its notice board does.
    TestFolder folder;
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5BlockLibraryManager library;
};

// Clears the modified flag last, because naming an entry can set it. What a test later sees in
// that flag then comes from the insertion or from a later change.
std::unique_ptr<BlockLibraryEntry> makeEntry (int type, const juce::String& name)
{
    auto entry = std::make_unique<BlockLibraryEntry> (type);
    entry->setName (name);
    entry->setModified (false);
    return entry;
}

juce::String nameOf (const BlockLibraryManager& library, juce::uint16 index)
{
    auto* entry = library.findEntryByIndex (index);
    return entry != nullptr ? entry->getName() : "<none>";
}
} // namespace

TEST (BlockLibraryManager, MakesTheLibraryFolderOrPostsANoticeWhyItCannot)
{
    TestFolder folder;
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5BlockLibraryManager library;
    library.setConfiguration (&settings);

    settings.set (Setting::blocksFolder, folder["blocks"]);
    library.setLibraryDirectory();
    EXPECT_TRUE (folder["blocks"].isDirectory());
    EXPECT_TRUE (notices.takeAll().empty());

    // A plain file stands where the parent folder would have to be, so "plain/blocks" cannot be
    // created by any user, root included.
    ASSERT_TRUE (folder["plain"].replaceWithText ("a file"));
    settings.set (Setting::blocksFolder, folder["plain/blocks"]);
    library.setLibraryDirectory();

    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
    EXPECT_EQ (posted[0].title, "Library");
    EXPECT_TRUE (posted[0].text.startsWith ("Unable to create Library directory: ")) << posted[0].text;
    EXPECT_TRUE (posted[0].text.endsWith ("\nPlease correct the Library path in the Preferences::Workspace."));
}

// The counter survives clearEntries, so an index held from before cannot point at a newer entry: A
// and B get 1 and 2, and C gets 3 although the library was empty. Only resetLibrary starts again
// at 1. A null entry is refused with 0 and no crash.
TEST_F (LibraryFolderTest, AResetEmptiesTheLibraryAndNumbersFromOneAgainWhileClearingKeepsCounting)
{
    EXPECT_EQ (library.insertEntry (makeEntry (10, "A"), false, false), 1);
    EXPECT_EQ (library.insertEntry (makeEntry (12, "B"), false, false), 2);

    library.clearEntries();
    EXPECT_EQ (library.getNumEntries(), 0);
    EXPECT_EQ (library.insertEntry (makeEntry (10, "C"), false, false), 3);

    EXPECT_TRUE (library.resetLibrary());
    EXPECT_EQ (library.getNumEntries(), 0);
    EXPECT_EQ (library.insertEntry (makeEntry (10, "D"), false, false), 1);
    EXPECT_EQ (library.insertEntry (nullptr, true, true), 0);
}

TEST_F (LibraryFolderTest, InsertingStampsTheConnectedDeviceAndMarksTheEntryOnlyWhenAsked)
{
    library.setConnectedDevice (18, 0x43, 2);
    EXPECT_TRUE (library.isConnectedDevice (18, 0x43, 2));
    // The major version is compared as the whole byte, so 0x43 and 3 count as different devices
    // here.
    EXPECT_FALSE (library.isConnectedDevice (18, 3, 2));

    // The second argument of insertEntry marks the entry as modified; the third stamps it with the
    // connected device's version. With both false the entry stays as it was made, with model 0.
    const auto plain = library.insertEntry (makeEntry (10, "Plain"), false, false);
    const auto marked = library.insertEntry (makeEntry (10, "Marked"), true, false);
    const auto stamped = library.insertEntry (makeEntry (10, "Stamped"), false, true);

    juce::uint16 model = 0;
    juce::uint8 major = 0, minor = 0;
    library.findEntryByIndex (plain)->getDeviceVersion (model, major, minor);
    EXPECT_EQ (model, 0);
    EXPECT_FALSE (library.findEntryByIndex (plain)->isModified());
    EXPECT_TRUE (library.findEntryByIndex (marked)->isModified());
    library.findEntryByIndex (stamped)->getDeviceVersion (model, major, minor);
    EXPECT_EQ (model, 18);
    EXPECT_EQ (major, 0x43);
    EXPECT_EQ (minor, 2);
    // Stamping changes the entry's content, so it counts as a modification even though the marking
    // argument was false.
    EXPECT_TRUE (library.findEntryByIndex (stamped)->isModified());
}

TEST_F (LibraryFolderTest, TheIndexCounterSkipsZeroWhenItWraps)
{
    // These 65535 insertions use up the indexes 1 to 65535. The next 16-bit value would be 0,
    // which callers take for a failed insertion, so the counter has to go on to 1.
    for (int i = 1; i < 65536; ++i)
        library.insertEntry (makeEntry (10, "x"), false, false);

    // Clearing removes the old entry with index 1 but leaves the counter alone, so the 1 below
    // comes from the wrap and not from a restart.
    library.clearEntries();
    EXPECT_EQ (library.insertEntry (makeEntry (10, "after the wrap"), false, false), 1) << "0 would read as a failure";
}

//==============================================================================
TEST_F (LibraryFolderTest, LinksOfAChannelReplaceTheWholeBlocksLinkAndClearingRemovesAll)
{
    // The arguments are the effect, the channel and the entry index. Channel -1 stands for the
    // whole block, and a lookup that finds no link also gives -1. An effect has either one
    // whole-block link or links per channel, never both.
    library.setLinkedEntry (58, -1, 4);
    EXPECT_EQ (library.findLinkedEntry (58, -1), 4);

    library.setLinkedEntry (58, 2, 5);
    EXPECT_EQ (library.findLinkedEntry (58, -1), -1) << "a channel's link replaces the whole block's";
    EXPECT_EQ (library.findLinkedEntry (58, 2), 5);

    // Channel 3 joins channel 2 without disturbing it. The whole-block link to entry 8 then drops
    // both of them, and effect 59 keeps its link until clearLinks.
    library.setLinkedEntry (58, 3, 6);
    library.setLinkedEntry (59, -1, 7);
    library.setLinkedEntry (58, -1, 8);
    EXPECT_EQ (library.findLinkedEntry (58, 2), -1) << "a whole block's link replaces every link of the block";
    EXPECT_EQ (library.findLinkedEntry (58, 3), -1);
    EXPECT_EQ (library.findLinkedEntry (58, -1), 8);

    library.clearLinks();
    EXPECT_EQ (library.findLinkedEntry (58, -1), -1);
    EXPECT_EQ (library.findLinkedEntry (59, -1), -1);
}

// A new link starts in sync. The flag is cleared by entry index but set by effect and channel, and
// both calls return false when no such link exists, as for channel 1 or entry 9.
TEST_F (LibraryFolderTest, LinksAreRemovedByBlockByEffectOrByEntryAndKeepTheirSyncFlag)
{
    library.setLinkedEntry (58, 2, 7);
    EXPECT_EQ (library.findLinkedEntry (58, -1), -1) << "a channel-2 link is not the whole block's";
    EXPECT_TRUE (library.isLinkInSync (7));
    EXPECT_TRUE (library.clearLinkInSync (7));
    EXPECT_FALSE (library.isLinkInSync (7));
    EXPECT_TRUE (library.setLinkInSync (58, 2));
    EXPECT_TRUE (library.isLinkInSync (7));
    EXPECT_FALSE (library.setLinkInSync (58, 1));
    EXPECT_FALSE (library.clearLinkInSync (9));
    EXPECT_FALSE (library.isLinkInSync (9)) << "no link, not in sync";

    library.setLinkedEntry (58, 3, 8);
    // Entry 7 is now linked from two effects. Removing the link of effect 58, channel 2, leaves
    // the one of effect 60, so removeLinksToEntry still has something to remove.
    library.setLinkedEntry (60, 0, 7);
    EXPECT_TRUE (library.removeLink (58, 2));
    EXPECT_FALSE (library.removeLink (58, 2));
    EXPECT_EQ (library.findLinkedEntry (58, 3), 8);

    library.removeLinksToEntry (7);
    EXPECT_EQ (library.findLinkedEntry (60, 0), -1);
    EXPECT_EQ (library.findLinkedEntry (58, 3), 8);

    library.setLinkedEntry (61, 1, 9);
    // Only the links of effect 58 go, whatever their channel or entry; the link of effect 61
    // proves that the others stay.
    library.removeLinksOfEffect (58);
    EXPECT_EQ (library.findLinkedEntry (58, 3), -1);
    EXPECT_EQ (library.findLinkedEntry (61, 1), 9);
}

//==============================================================================
TEST_F (LibraryFolderTest, NamesAndIdsAreLookedUpExactlyAndFreeNamesCountUp)
{
    // A name is taken only within its own type, which is why "Fuzz" is still free for the other
    // type.
    library.insertEntry (makeEntry (ampType, "Fuzz"), false, false);
    EXPECT_NE (library.findEntryByName (ampType, "Fuzz"), nullptr);
    EXPECT_EQ (library.findEntryByName (ampType, "fuzz"), nullptr) << "names are case-sensitive";
    EXPECT_EQ (library.findEntryByName (driveType, "Fuzz"), nullptr);
    EXPECT_TRUE (library.isNameFree (driveType, "Fuzz"));

    juce::String name;
    // The number goes up from 1 until the name is unused. Once "Fuzz(1)" is inserted as well, the
    // same question gives "Fuzz(2)".
    ASSERT_TRUE (library.findFreeName (ampType, "Fuzz", name));
    EXPECT_EQ (name, "Fuzz(1)");
    library.insertEntry (makeEntry (ampType, name), false, false);
    ASSERT_TRUE (library.findFreeName (ampType, "Fuzz", name));
    EXPECT_EQ (name, "Fuzz(2)");

    auto entry = makeEntry (ampType, "Id");
    // The id is copied before the entry is moved into the library, since the local pointer is
    // empty afterwards.
    const auto id = entry->getId();
    EXPECT_TRUE (library.isIdFree (id));
    library.insertEntry (std::move (entry), false, false);
    EXPECT_FALSE (library.isIdFree (id));
    EXPECT_EQ (library.findEntryById (id)->getName(), "Id");
}

TEST_F (LibraryFolderTest, EntriesOfATypeComeInTheNaturalOrderOfTheirNamesCaseIgnored)
{
    // The names go in as the reverse of the expected order, so insertion order cannot pass for
    // sorting. With case ignored, plain text order would put "lead 10" before "Lead 2"; natural
    // order compares 10 and 2 as numbers.
    for (const char* name : { "lead 10", "Lead 2", "Clean" })
        library.insertEntry (makeEntry (ampType, name), false, false);

    library.insertEntry (makeEntry (driveType, "Other"), false, false);

    juce::Array<BlockLibraryEntry::Id> ids;
    ASSERT_TRUE (library.getEntriesOfType (ampType, ids));
    juce::StringArray names;

    for (const auto& id : ids)
        names.add (library.findEntryById (id)->getName());

    EXPECT_EQ (names, juce::StringArray ({ "Clean", "Lead 2", "lead 10" }));

    // Three entries share type 10, yet it is listed once.
    juce::Array<int> types;
    EXPECT_TRUE (library.collectEffectTypes (types));
    EXPECT_EQ (types, juce::Array<int> ({ ampType, driveType }));
}

//==============================================================================
TEST_F (LibraryFolderTest, ImportingATakenNameCountsUpInMemoryAndLeavesTheFileAlone)
{
    // The name is already taken in memory, so the two files, both holding "Fuzz", become "Fuzz(1)"
    // and "Fuzz(2)".
    library.insertEntry (makeEntry (ampType, "Fuzz"), false, false);
    const auto first = writeBlockFile ("one.blk", ampType, "Fuzz");
    const auto second = writeBlockFile ("two.blk", ampType, "Fuzz");
    juce::MemoryBlock before;
    ASSERT_TRUE (first.loadFileAsData (before));

    int status = -1;
    juce::String text;
    const auto one = library.importBlockFile (first.getFullPathName(), status, text);
    EXPECT_EQ (status, 0);
    EXPECT_TRUE (text.isEmpty());
    EXPECT_EQ (nameOf (library, one), "Fuzz(1)");
    // If the new name marked the entry as modified, the next save would rewrite a file the user
    // never changed.
    EXPECT_FALSE (library.findEntryByIndex (one)->isModified()) << "the file keeps its name";
    EXPECT_EQ (nameOf (library, library.importBlockFile (second.getFullPathName(), status, text)), "Fuzz(2)");

    juce::MemoryBlock after;
    ASSERT_TRUE (first.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_FALSE (logFile().exists()) << "nothing went wrong";
}

// A path identifies its entry: importing it again drops the old entry and adds a new one under a
// new index, so an index kept from the first import finds nothing.
TEST_F (LibraryFolderTest, ImportingAPathAgainReplacesItsEntryAndASecondFileWithTheSameIdGetsAFreshOne)
{
    const auto file = writeBlockFile ("Lead.blk", ampType, "Lead");
    int status = -1;
    juce::String text;
    const auto first = library.importBlockFile (file.getFullPathName(), status, text);
    const auto again = library.importBlockFile (file.getFullPathName(), status, text);
    EXPECT_EQ (library.getNumEntries(), 1);
    EXPECT_NE (again, first);
    EXPECT_EQ (library.findEntryByIndex (first), nullptr);
    EXPECT_EQ (library.findEntryByFile (file.getFullPathName())->getIndex(), again);

    // A copied file carries the same id as its source. Two entries with one id could not be told
    // apart in a lookup by id, so the copy gets another id, in memory only.
    ASSERT_TRUE (file.copyFileTo (folder["blocks/copy.blk"]));
    juce::MemoryBlock before;
    ASSERT_TRUE (folder["blocks/copy.blk"].loadFileAsData (before));
    const auto copy = library.importBlockFile (folder["blocks/copy.blk"].getFullPathName(), status, text);
    ASSERT_NE (copy, 0);
    EXPECT_NE (library.findEntryByIndex (copy)->getId(), library.findEntryByIndex (again)->getId());
    // The copy gets "(1)" because the entry imported twice is still plain "Lead": the name of an
    // entry being replaced does not count as taken.
    EXPECT_EQ (nameOf (library, copy), "Lead(1)");

    juce::MemoryBlock after;
    ASSERT_TRUE (folder["blocks/copy.blk"].loadFileAsData (after));
    EXPECT_EQ (after, before) << "the file keeps its id";
}

TEST_F (LibraryFolderTest, ABadFileIsLoggedWithItsReasonAndTheNextScanClearsTheFlagButNotTheLog)
{
    const auto file = folder["blocks/bad.blk"];
    // The checksum is spoiled on purpose, so the file is refused for that reason, with status 4
    // and index 0.
    const auto bytes = BlockFileBytes::header (5).withBadChecksum();
    ASSERT_TRUE (folder["blocks"].createDirectory());
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    int status = -1;
    juce::String text;
    EXPECT_EQ (library.importBlockFile (file.getFullPathName(), status, text), 0);
    EXPECT_EQ (status, 4);
    const auto expected = file.getFullPathName() + ": Not a valid block file (bad checksum)";
    EXPECT_EQ (text, expected);
    EXPECT_TRUE (library.getLog().hasLoggedErrors());
    EXPECT_EQ (library.getNumEntries(), 0);

    const auto log = logFile().loadFileAsString();
    EXPECT_TRUE (log.contains (expected)) << log;

    // The error flag speaks for the current scan only, while the text of the log stays, so reasons
    // from earlier imports can still be read.
    EXPECT_TRUE (library.beginLibraryScan());
    EXPECT_FALSE (library.getLog().hasLoggedErrors());
    EXPECT_EQ (logFile().loadFileAsString(), log);
}

TEST_F (LibraryFolderTest, TheScanReadsEveryBlockFileOfTheTreeAndLogsEachOneItCannotTake)
{
    // A missing library folder is an empty library and not an error: the scan starts, and ends at
    // once.
    EXPECT_TRUE (readAll().isEmpty()) << "no folder, no files";

    writeBlockFile ("Amplifier/Lead.blk", ampType, "Lead");
    // The extension is matched without regard to case, so this file is among the two that load.
    writeBlockFile ("Drive/UPPER.BLK", driveType, "Upper");
    // Version 2.05 is below the 3.0 that the first row for model 18 demands.
    writeBlockFile ("Drive/Old.blk", driveType, "Old", 18, 2, 5);
    writeBlockFile ("Drive/Kr2.blk", driveType, "Kr2", 17, 1, 0);
    writeBlockFile ("Drive/Tz6.blk", driveType, "Tz6", 8, 1, 0);
    writeBlockFile ("Drive/NoSuchType.blk", 27, "None");
    // A folder with a block file's extension is reported as a bad file, not passed over in
    // silence. "notes.txt" below has another extension and leaves no trace in the results.
    ASSERT_TRUE (folder["blocks/x.blk"].createDirectory());
    ASSERT_TRUE (folder["blocks/Empty.blk"].create());
    ASSERT_TRUE (folder["blocks/notes.txt"].replaceWithText ("not a block"));
    // The target "nowhere" is never created, so the link is listed by the scan but cannot be
    // opened.
    ASSERT_TRUE (folder["nowhere"].createSymbolicLink (folder["blocks/dangling.blk"], true));
    const auto bad = BlockFileBytes::header (5).withBadChecksum();
    ASSERT_TRUE (folder["blocks/bad.blk"].replaceWithData (bad.getData(), bad.getSize()));

    const auto path = [this] (const char* relative) { return folder["blocks"].getChildFile (relative).getFullPathName(); };
    juce::StringArray expected {
        path ("Drive/Old.blk") + ": The block was saved using KR5 firmware version 2.05 and is not compatible with the connected device's firmware.",
        path ("Drive/Kr2.blk") + ": Effect type is incompatible with the connected device.",
        path ("Drive/Tz6.blk") + ": The block's device Id did not match the connected device's Id.",
        path ("Drive/NoSuchType.blk") + ": Effect type is incompatible with the connected device.",
        path ("x.blk") + ": Invalid file format",
        path ("Empty.blk") + ": Invalid file format",
        path ("dangling.blk") + ": Unable to open file",
        path ("bad.blk") + ": Not a valid block file (bad checksum)",
    };
    expected.sort (false);

    EXPECT_EQ (readAll(), expected);
    EXPECT_EQ (library.getNumEntries(), 2) << "the two good files";
    EXPECT_NE (library.findEntryByName (ampType, "Lead"), nullptr);
    EXPECT_NE (library.findEntryByName (driveType, "Upper"), nullptr);
    EXPECT_TRUE (library.getLog().hasLoggedErrors());

    const auto log = logFile().loadFileAsString();

    for (const auto& line : expected)
        EXPECT_TRUE (log.contains (line)) << line;

    juce::String fileName, status;
    // Without settings there is no folder to scan. The start fails, and a caller that asks for a
    // file anyway gets false instead of an endless loop.
    KR5BlockLibraryManager unconfigured;
    EXPECT_FALSE (unconfigured.beginLibraryScan());
    EXPECT_FALSE (unconfigured.loadNextLibraryFile (fileName, status));
}

//==============================================================================
TEST_F (LibraryFolderTest, NewFilesGoToTheSubFolderOfTheirTypeUnderTheirLegalNameAndStayInsideTheLibrary)
{
    // A fixed clock makes the file names predictable. Months count from 0 in juce::Time, so (2024,
    // 0, 31) is 31 January and gives "20240131".
    library.setTimeSource ([] { return juce::Time (2024, 0, 31, 23, 59, 59, 0, true); });
    const juce::String stamp ("_20240131_235959");

    // An empty folder name selects the sub-folder of the type. Outer spaces are trimmed, "a/b:c"
    // loses its illegal characters and becomes "abc", and both kinds of slash divide a folder
    // name. The ".." parts are dropped so that "../../etc" ends as "etc" inside the library; where
    // nothing is left, as with "../.." or ":::", the name is "unnamed".
    const struct
    {
        int type;
        const char* name;
        const char* folderName;
        bool timestamp;
        const char* expected;
    } cases[] {
        { ampType, " Big Lead ", "", true, "Amplifier/Big Lead" },
        { ampType, " Big Lead ", "", false, "Amplifier/Big Lead" },
        { driveType, "a/b:c", "", true, "Drive/abc" },
        { 0, "Nothing", "", true, "unnamed/Nothing" },
        { ampType, "Nested", "x\\y", true, "x/y/Nested" },
        { ampType, "Mixed", "p/q\\r", true, "p/q/r/Mixed" },
        { ampType, "Escape", "../../etc", true, "etc/Escape" },
        { ampType, "Dots", "../..", true, "unnamed/Dots" },
        { ampType, "Home", "~", true, "_/Home" },
        { ampType, ":::", "", true, "Amplifier/unnamed" },
        { ampType, "   ", "", false, "Amplifier/unnamed" },
        { 22, "Wobble", "", false, "Tremolo-Panner/Wobble" },
    };

    for (const auto& c : cases)
    {
        auto entry = makeEntry (c.type, c.name);
        entry->setFolder (c.folderName);

        // An entry gets the time suffix by default and has to be told to go without.
        if (! c.timestamp)
            entry->clearTimestampOnSave();

        // Inserted as modified, because saveModifiedEntries would otherwise pass it by.
        const auto index = library.insertEntry (std::move (entry), true, false);
        EXPECT_TRUE (library.saveModifiedEntries()) << c.name;

        const auto expected = folder["blocks"].getChildFile (juce::String (c.expected) + (c.timestamp ? stamp : "") + ".blk");
        auto* saved = library.findEntryByIndex (index);
        EXPECT_EQ (saved->getFile(), expected.getFullPathName()) << c.name;
        EXPECT_TRUE (expected.existsAsFile()) << c.name;
        EXPECT_TRUE (expected.isAChildOf (folder["blocks"])) << c.name;
        EXPECT_FALSE (saved->isModified()) << c.name;
        // This empties the memory only; the files of earlier cases stay on disk.
        library.clearEntries();
    }

    // "Big Lead.blk" is still there from the second case although no entry refers to it any more.
    // The clash is therefore found on disk, and the number added to a file name begins at 2,
    // unlike the 1 used for entry names.
    auto twin = makeEntry (ampType, "Big Lead");
    twin->clearTimestampOnSave();
    const auto index = library.insertEntry (std::move (twin), true, false);
    library.saveModifiedEntries();
    EXPECT_EQ (library.findEntryByIndex (index)->getFile(), folder["blocks/Amplifier/Big Lead(2).blk"].getFullPathName())
        << "a new file never replaces another entry's file";
}

TEST_F (LibraryFolderTest, AnEntryWithAFileIsRewrittenInPlaceAndOneStampServesTheWholeSave)
{
    // Counts how often the clock is read. Two new entries are saved in one go, and a single
    // reading keeps their stamps equal even if a second passes in between.
    int calls = 0;
    library.setTimeSource ([&calls] { ++calls; return juce::Time (2024, 0, 31, 23, 59, 59, 0, true); });

    const auto existing = writeBlockFile ("Mine/Kept.blk", ampType, "Kept");
    int status = -1;
    juce::String text;
    const auto kept = library.importBlockFile (existing.getFullPathName(), status, text);
    const auto fresh = library.insertEntry (makeEntry (ampType, "Fresh"), true, false);
    // Changing the name is enough to mark the imported entry for saving.
    library.findEntryByIndex (kept)->setName ("Renamed");
    library.insertEntry (makeEntry (ampType, "Other"), true, false);

    EXPECT_TRUE (library.saveModifiedEntries());
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (library.findEntryByIndex (kept)->getFile(), existing.getFullPathName());
    EXPECT_EQ (library.findEntryByIndex (fresh)->getFile(), folder["blocks/Amplifier/Fresh_20240131_235959.blk"].getFullPathName());

    BlockLibraryEntry reread;
    ASSERT_EQ (reread.readFile (existing.getFullPathName()), 0);
    EXPECT_EQ (reread.getName(), "Renamed");
    // The new name is stored inside "Kept.blk", whose own file name does not follow it, so no
    // second file appears.
    EXPECT_EQ (folder["blocks/Mine"].getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (LibraryFolderTest, AFailedWriteKeepsTheEntryAndSaysWhy)
{
    ASSERT_TRUE (folder["blocks"].createDirectory());
    // The sub-folder for this type cannot be made while a file has its name, so the write fails
    // whatever the user's rights.
    ASSERT_TRUE (folder["blocks/Amplifier"].replaceWithText ("a file where the folder should be"));
    const auto index = library.insertEntry (makeEntry (ampType, "Lost?"), true, false);

    EXPECT_FALSE (library.saveModifiedEntries());
    ASSERT_NE (library.findEntryByIndex (index), nullptr);
    // The path stays empty after the failure, so the entry does not claim a file that was never
    // written.
    EXPECT_TRUE (library.findEntryByIndex (index)->getFile().isEmpty());
    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].title, "Library Write");

    KR5BlockLibraryManager unconfigured;
    unconfigured.insertEntry (makeEntry (ampType, "Waiting"), true, false);
    EXPECT_FALSE (unconfigured.saveModifiedEntries()) << "nothing can be written without settings";
}

TEST_F (LibraryFolderTest, DeletingRemovesTheEntryAndItsFileOrSaysWhyTheFileStays)
{
    const auto file = writeBlockFile ("Gone.blk", ampType, "Gone");
    int status = -1;
    juce::String text;
    const auto index = library.importBlockFile (file.getFullPathName(), status, text);
    const auto kept = library.importBlockFile (writeBlockFile ("Kept.blk", ampType, "Kept").getFullPathName(), status, text);

    // With false as second argument only the entry goes and the file stays; deletion by index
    // takes the file along.
    EXPECT_TRUE (library.deleteEntry (library.findEntryByIndex (kept)->getId(), false));
    EXPECT_TRUE (folder["blocks/Kept.blk"].existsAsFile());
    EXPECT_TRUE (library.deleteEntryByIndex (index));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (library.getNumEntries(), 0);
    // A second deletion finds no entry and returns false. Like the empty id below, it posts no
    // notice, since no file was touched.
    EXPECT_FALSE (library.deleteEntryByIndex (index));
    EXPECT_FALSE (library.deleteEntry ({}, true));
    EXPECT_TRUE (notices.takeAll().empty());

    // A file of the process's own /proc cannot be deleted, by root either; root may write any file.
    const juce::String undeletable ("/proc/self/status");
    auto entry = makeEntry (ampType, "Stuck");
    // This file holds no block, so the result is ignored: the call only gives the entry a path. An
    // import would refuse the file, hence the direct insertion.
    entry->readFile (undeletable);
    const auto stuck = library.insertEntry (std::move (entry), false, false);
    EXPECT_TRUE (library.deleteEntryByIndex (stuck));
    EXPECT_EQ (library.getNumEntries(), 0) << "the entry goes anyway";

    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
    EXPECT_EQ (posted[0].title, "Library");
    // The notice reports whether the process may write the file, which root may and other users
    // may not, so the expected digit depends on who runs the test.
    EXPECT_EQ (posted[0].text, "Failed deleting file:" + undeletable
                                   + juce::String::formatted ("\n\nwriteAccess(%d), hidden(0).", geteuid() == 0 ? 1 : 0));
}

//==============================================================================
TEST (BlockLibraryCompatibility, TheModelVersionTableDecidesByTheFirstRowOfAModel)
{
    KR5BlockLibraryManager library;
    library.addModelVersionRows (startRows);

    // Status 0 accepts, 7 means that no row exists for the model, and 8 that the version is below
    // the row's minimum. Model 18 at 2.05 gets 8 although the second row for 18 would allow it,
    // since the first one decides. Exactly 3.0 passes. Model 16 at 0.90 is refused but still
    // reports that it needs conversion, so that flag follows the row and not the status.
    const struct
    {
        int model, major, minor, status;
        bool needsConversion;
    } cases[] {
        { 18, 2, 5, 8, false },
        { 18, 3, 0, 0, false },
        { 18, 0x43, 0, 0, false },
        { 17, 1, 0, 0, true },
        { 16, 0, 90, 8, true },
        { 8, 5, 0, 7, false },
        { 0, 0, 0, 7, false },
    };

    for (const auto& c : cases)
    {
        DeviceVersionInfo version;
        version.model = (juce::uint8) c.model;
        version.major = c.major;
        version.minor = c.minor;
        // Set afresh for each case, so that a true left by model 17 cannot leak into the next one.
        bool needsConversion = false;
        EXPECT_EQ (library.checkCompatible (&version, ampType, needsConversion), c.status) << c.model << " " << c.major << "." << c.minor;
        EXPECT_EQ (needsConversion, c.needsConversion) << c.model << " " << c.major << "." << c.minor;
    }

    bool needsConversion = false;
    EXPECT_EQ (library.checkCompatible (nullptr, ampType, needsConversion), 7);

    // With no rows left, even a version that passed before is an unknown model.
    library.clearModelVersionTable();
    DeviceVersionInfo kr5;
    kr5.model = 18;
    kr5.major = 3;
    EXPECT_EQ (library.checkCompatible (&kr5, ampType, needsConversion), 7);
}

TEST (BlockLibraryCompatibility, AnEntryWhoseDataCannotBeConvertedIsRefusedAndStaysWithTheCaller)
{
    KR5BlockLibraryManager library;
    library.addModelVersionRows (startRows);

    auto entry = std::make_unique<BlockLibraryEntry> (ampType);
    entry->setDeviceVersion (17, 1, 0);
    // Version 1.0 of model 17 meets its row but needs conversion, and F0 F7 is a MIDI SysEx frame
    // with nothing inside to convert. The refusal is therefore status 9, about the data, and not
    // 8, about the version.
    entry->addDataBlock (juce::MemoryBlock ("\xF0\xF7", 2), false);
    int status = -1;
    // The pointer is passed without std::move: addEntry takes it over only on success, so after a
    // refusal the caller still owns the entry.
    EXPECT_EQ (library.addEntry (entry, status), 0);
    EXPECT_EQ (status, 9);
    EXPECT_NE (entry, nullptr) << "the caller keeps a refused entry";
    EXPECT_EQ (library.getNumEntries(), 0);

    // An empty pointer is answered with a status of its own, 2, and index 0.
    std::unique_ptr<BlockLibraryEntry> none;
    EXPECT_EQ (library.addEntry (none, status), 0);
    EXPECT_EQ (status, 2);
}

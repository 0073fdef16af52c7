/*
 * Builds block files byte by byte and feeds them to BlockLibraryEntry, from memory or from disk,
 * to pin down which bytes are accepted and which status a refusal gives. completeBody supplies a
 * valid body for each of the versions 1 to 5. The small helpers damage it before or after the
 * checksum is added, which decides whether the layout or the checksum is at fault. Later tests go
 * the other way, from an entry through createImage, writeFile or saveFile to bytes, and often read
 * these back.
 */
#include "BlockFileBytes.h"
#include "files/blocklib/BlockLibraryEntry.h"
#include "files/blocklib/BlockLibraryStatus.h"
#include "platform/NoticeBoard.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
const juce::MemoryBlock blockData ("\xF0\x01\x02\x03\xF7", 5);
const juce::MemoryBlock recordData ("\xF0\x11\x12\xF7", 4);

/** The smallest complete file of each version: a name, the data block and one record (version 5
    adds two values). */
juce::MemoryBlock completeBody (int version)
{
    // The header takes 26 bytes: 2 for the version, 2 for the model, 2 for the firmware, 16 for
    // the id and 4 for the effect type. The fixed offsets in the tests below count from this.
    auto bytes = BlockFileBytes::header (version);

    // Versions 1 and 2 have one 32-bit field here. From version 3 on there are two, a flag that
    // says the entry holds a single channel and that channel's number, here 2.
    if (version <= 2)
        bytes.int32 (0);
    else
        bytes.int32 (1).int32 (2);

    bytes.text ("Lead").text ("second");

    // From version 4 on a count precedes the data blocks; before that the file holds exactly one
    // block, without a count.
    if (version >= 4)
        bytes.int32 (1);

    bytes.block (blockData).int32 (1);

    // Version 1 records are raw runs of versionOneRecordSize bytes, with no key, tag or length, so
    // the body ends here.
    if (version == 1)
    {
        for (int i = 0; i < BlockLibraryEntry::versionOneRecordSize; ++i)
            bytes.byte (i);

        return bytes.body();
    }

    // The tag comes before the key and exists from version 4 on; a record of version 2 or 3 starts
    // with its key.
    if (version >= 4)
        bytes.int16 (7);

    bytes.int16 (12).block (recordData);

    // Version 5 ends with a counted list of signed 32-bit values: -5 needs the sign, and 70000
    // needs more than 16 bits.
    if (version == 5)
        bytes.int32 (2).int32 (-5).int32 (70000);

    return bytes.body();
}

int readBytes (const juce::MemoryBlock& bytes)
{
    BlockLibraryEntry entry;
    return entry.readFromMemory (bytes);
}

// Flips one bit of a file that already has its checksum and leaves the checksum as it was, so the
// two no longer agree.
juce::MemoryBlock withChangedByte (juce::MemoryBlock bytes, size_t offset)
{
    bytes[offset] = (char) (bytes[offset] ^ 0x04);
    return bytes;
}

// Adds a zero byte to the body and computes the checksum afterwards. The checksum is therefore
// right, and a refusal can only come from the layout.
juce::MemoryBlock withExtraByte (juce::MemoryBlock body)
{
    body.append ("\x00", 1);
    return BlockFileBytes::appendChecksum (body);
}

struct ReadCase
{
    const char* name;
    juce::MemoryBlock bytes;
    int status;
};
} // namespace

//==============================================================================
TEST (BlockFile, EveryVersionReadsItsCompleteLayoutAndRefusesBrokenOnesWithTheirStatus)
{
    // Builds a version 1 file whose record count and number of record bytes are chosen apart from
    // each other, so the count can promise more than the bytes hold.
    const auto versionOneRecords = [] (int count, int recordBytes)
    {
        auto bytes = BlockFileBytes::header (1).int32 (0).text ("A").text ("").block ({}).int32 (count);

        for (int i = 0; i < recordBytes; ++i)
            bytes.byte (1);

        return bytes.withChecksum();
    };

    // Version 6 with a bad checksum gives badChecksum, so the checksum is judged before the
    // version, and rows meant to fail later must carry a valid one. Negative counts and counts of
    // 10^6 have to be refused against the bytes that are left. Two version 1 records need 136
    // bytes, but 68 and the checksum byte are there. One record with 67 bytes still reads, because
    // the checksum byte makes up its 68th.
    const std::vector<ReadCase> cases {
        { "size 0", {}, BlockLibraryStatus::invalidFormat },
        { "one byte 0x00", juce::MemoryBlock ("\0", 1), BlockLibraryStatus::incompatibleVersion },
        { "two bytes whose second is the first's checksum", juce::MemoryBlock ("\x85\x05", 2), BlockLibraryStatus::incompatibleVersion },
        { "version 0", BlockFileBytes::header (0).withChecksum(), BlockLibraryStatus::incompatibleVersion },
        { "version 6", BlockFileBytes::header (6).withChecksum(), BlockLibraryStatus::incompatibleVersion },
        { "version 6, bad checksum", BlockFileBytes::header (6).withBadChecksum(), BlockLibraryStatus::badChecksum },
        { "version 5, bad checksum", withChangedByte (BlockFileBytes::appendChecksum (completeBody (5)), 4), BlockLibraryStatus::badChecksum },
        { "version 1", BlockFileBytes::appendChecksum (completeBody (1)), BlockLibraryStatus::okay },
        { "version 2", BlockFileBytes::appendChecksum (completeBody (2)), BlockLibraryStatus::okay },
        { "version 3", BlockFileBytes::appendChecksum (completeBody (3)), BlockLibraryStatus::okay },
        { "version 4", BlockFileBytes::appendChecksum (completeBody (4)), BlockLibraryStatus::okay },
        { "version 5", BlockFileBytes::appendChecksum (completeBody (5)), BlockLibraryStatus::okay },
        { "version 1, a byte after the records", withExtraByte (completeBody (1)), BlockLibraryStatus::okay },
        { "version 2, one extra byte", withExtraByte (completeBody (2)), BlockLibraryStatus::invalidFormat },
        { "version 3, one extra byte", withExtraByte (completeBody (3)), BlockLibraryStatus::invalidFormat },
        { "version 4, one extra byte", withExtraByte (completeBody (4)), BlockLibraryStatus::invalidFormat },
        { "version 5, one extra byte", withExtraByte (completeBody (5)), BlockLibraryStatus::invalidFormat },
        { "version 1, records past the size", versionOneRecords (2, 68), BlockLibraryStatus::invalidFormat },
        { "version 1, records ending at the last byte", versionOneRecords (1, 67), BlockLibraryStatus::okay },
        { "version 1, a negative record count", versionOneRecords (-1, 0), BlockLibraryStatus::invalidFormat },
        { "version 5, only the header", BlockFileBytes::header (5).withChecksum(), BlockLibraryStatus::okay },
        { "version 5, 10^6 data blocks", BlockFileBytes::header (5).int32 (0).int32 (0).text ("").text ("").int32 (1000000).withChecksum(),
          BlockLibraryStatus::invalidFormat },
        { "version 5, 10^6 values", BlockFileBytes::header (5).int32 (0).int32 (0).text ("").text ("").int32 (0).int32 (0).int32 (1000000).withChecksum(),
          BlockLibraryStatus::invalidFormat },
        { "version 2, 10^6 records", BlockFileBytes::header (2).int32 (0).text ("").text ("").block ({}).int32 (1000000).withChecksum(),
          BlockLibraryStatus::invalidFormat },
        { "a negative text count", BlockFileBytes::header (3).int32 (0).int32 (0).int32 (-1).withChecksum(), BlockLibraryStatus::invalidFormat },
        { "a negative data block count", BlockFileBytes::header (4).int32 (0).int32 (0).text ("").text ("").int32 (-2).withChecksum(),
          BlockLibraryStatus::invalidFormat },
        { "a negative data length", BlockFileBytes::header (2).int32 (0).text ("").text ("").int32 (-3).withChecksum(), BlockLibraryStatus::invalidFormat },
        { "a text count past the end", BlockFileBytes::header (3).int32 (0).int32 (0).int32 (100).byte ('a').withChecksum(),
          BlockLibraryStatus::invalidFormat },
        { "record data past the end", BlockFileBytes::header (5).int32 (0).int32 (0).text ("").text ("").int32 (0).int32 (1).int16 (0).int16 (1).int32 (3).withChecksum(),
          BlockLibraryStatus::invalidFormat },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readBytes (c.bytes), c.status) << c.name;
}

TEST (BlockFile, AFileCutAtAnyByteReadsAsFarAsItGoesOrIsRefusedAndNeverReadsPastItsEnd)
{
    const auto body = completeBody (5);
    int okay = 0;

    // The body is 93 bytes long, so this makes 94 cuts, from nothing to the whole body. Lengths
    // 26, the bare header, and 93 are the two that must read.
    for (size_t length = 0; length <= body.getSize(); ++length)
    {
        // Each cut gets a checksum of its own; without it a cut could be refused before its fields
        // are read. That is why badChecksum is not among the accepted statuses below.
        const auto cut = BlockFileBytes::appendChecksum (juce::MemoryBlock (body.getData(), length));
        BlockLibraryEntry entry;
        const auto status = entry.readFromMemory (cut);
        EXPECT_TRUE (status == BlockLibraryStatus::okay || status == BlockLibraryStatus::invalidFormat
                     || status == BlockLibraryStatus::incompatibleVersion)
            << length;

        if (status == BlockLibraryStatus::okay)
            ++okay;
    }

    EXPECT_GE (okay, 2) << "the header alone and the whole file read";
}

TEST (BlockFile, FilesThatCannotBeReadGiveTheirStatusAndNameTheirPath)
{
    TestFolder folder;
    ASSERT_TRUE (folder["x.blk"].createDirectory());
    // The link points to nowhere.blk, which does not exist, so the link itself is there but
    // opening it fails.
    ASSERT_TRUE (folder["nowhere.blk"].createSymbolicLink (folder["link.blk"], true));
    ASSERT_TRUE (folder["good.blk"].replaceWithData (BlockFileBytes::appendChecksum (completeBody (5)).getData(),
                                                      BlockFileBytes::appendChecksum (completeBody (5)).getSize()));

    // remembersPath separates two kinds of refusal: the entry keeps the path of a file it could
    // not open, but stays without one when the path is a folder.
    const struct
    {
        juce::File file;
        int status;
        bool remembersPath;
    } cases[] {
        { folder["x.blk"], BlockLibraryStatus::invalidFormat, false },
        { folder["missing.blk"], BlockLibraryStatus::cannotOpen, true },
        { folder["link.blk"], BlockLibraryStatus::cannotOpen, true },
        { folder["good.blk"], BlockLibraryStatus::okay, true },
    };

    for (const auto& c : cases)
    {
        BlockLibraryEntry entry;
        const auto path = c.file.getFullPathName();
        EXPECT_EQ (entry.readFile (path), c.status) << path;
        EXPECT_EQ (entry.getFile(), c.remembersPath ? path : juce::String()) << path;
    }

    BlockLibraryEntry relative;
    EXPECT_EQ (relative.readFile ("good.blk"), BlockLibraryStatus::cannotOpen) << "a relative path names no file";
}

//==============================================================================
TEST (BlockFile, TheFieldsOfEachVersionReadAsTheirLayoutHasThem)
{
    // The three versions cover three record forms: version 1 has neither key nor tag, version 3
    // has a key and version 5 has both. Fields a version lacks must come out as fixed defaults,
    // 0xFFFF for the key and 0 for the tag.
    BlockLibraryEntry one, three, five;
    ASSERT_EQ (one.readFromMemory (BlockFileBytes::appendChecksum (completeBody (1))), 0);
    ASSERT_EQ (three.readFromMemory (BlockFileBytes::header (3, 18, 3, 4, 12).int32 (5).int32 (2).text ("Hall").text ("")
                                         .block (blockData).int32 (1).int16 (33).block (recordData).withChecksum()), 0);
    ASSERT_EQ (five.readFromMemory (BlockFileBytes::appendChecksum (completeBody (5))), 0);

    juce::uint16 model = 0;
    juce::uint8 major = 0, minor = 0;
    five.getDeviceVersion (model, major, minor);
    EXPECT_EQ (model, 18);
    EXPECT_EQ (major, 3);
    EXPECT_EQ (minor, 4);
    EXPECT_EQ (five.getId()[0], 0xA0);
    EXPECT_EQ (five.getId()[15], 0xAF);
    EXPECT_EQ (five.getEffectType(), 10);
    EXPECT_EQ (five.getName(), "Lead");
    EXPECT_FALSE (five.isModified()) << "reading changes nothing that needs writing";

    ASSERT_EQ (one.getNumRecords(), 1);
    EXPECT_EQ (one.getRecord (0)->key, 0xFFFF);
    EXPECT_EQ (one.getRecord (0)->tag, 0);
    EXPECT_EQ (one.getRecord (0)->data.getSize(), 68u);
    EXPECT_EQ (one.getNumDataBlocks(), 1);

    int channel = -1;
    EXPECT_TRUE (three.getChannel (channel)) << "any non-zero value means one channel";
    EXPECT_EQ (channel, 2);
    ASSERT_EQ (three.getNumRecords(), 1);
    EXPECT_EQ (three.getRecord (0)->key, 33);
    EXPECT_EQ (three.getRecord (0)->tag, 0);
    EXPECT_EQ (three.getRecord (0)->data, recordData);

    ASSERT_EQ (five.getNumRecords(), 1);
    EXPECT_EQ (five.getRecord (0)->tag, 7);
    EXPECT_EQ (five.getRecord (0)->key, 12);

    // createImage writes version 5 even though the entry was read from a version 3 file. Offset 26
    // is the first byte after the header, where the channel flag sits; it was 5 in the source.
    const auto written = three.createImage();
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (written.getData()), 5);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (written.begin() + 26), 1) << "one channel is written as 1";
}

TEST (BlockFile, VersionsOneToThreeAlwaysHoldOneDataBlockAndAHeaderAloneHoldsNothing)
{
    BlockLibraryEntry two, bare;
    ASSERT_EQ (two.readFromMemory (BlockFileBytes::header (2).int32 (0).text ("").text ("").block ({}).int32 (0).withChecksum()), 0);
    EXPECT_EQ (two.getNumDataBlocks(), 1);
    juce::MemoryBlock out ("keep", 4);
    EXPECT_FALSE (two.getFirstDataBlock (out)) << "an empty block is no data";
    EXPECT_EQ (out, juce::MemoryBlock ("keep", 4));

    ASSERT_EQ (bare.readFromMemory (BlockFileBytes::header (5).withChecksum()), 0);
    EXPECT_TRUE (bare.getName().isEmpty());
    EXPECT_EQ (bare.getNumDataBlocks(), 0);
    EXPECT_EQ (bare.getNumRecords(), 0);
    // The image is 55 bytes: the header's 26, seven 32-bit fields, which are the channel flag, the
    // channel, two text lengths and the counts of data blocks, records and values, and one
    // checksum byte.
    EXPECT_EQ (bare.createImage().getSize(), 26u + 4 * 7 + 1) << "no values either";
}

TEST (BlockFile, TextsKeepEveryCharacterUpTo255AsOneByte)
{
    const juce::String thirtyOne ("Abcdefghijklmnopqrstuvwxyz 1234");
    ASSERT_EQ (thirtyOne.length(), 31);
    const auto accented = juce::String ("Caf") + juce::String::charToString ((juce::juce_wchar) 0xE9);

    for (const auto& name : { thirtyOne, accented })
    {
        BlockLibraryEntry entry (10);
        entry.setName (name);
        const auto image = entry.createImage();
        // The name's length sits at 34, after the header and the two channel fields, and its first
        // character at 38. The accented name has four characters, so its 0xE9 must be the single
        // byte at 41; UTF-8 would take two bytes for it.
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (image.begin() + 34), name.length());
        EXPECT_EQ ((juce::uint8) image[38 + (size_t) name.length() - 1], (juce::uint8) name.getLastCharacter());

        BlockLibraryEntry read;
        ASSERT_EQ (read.readFromMemory (image), 0);
        EXPECT_EQ (read.getName(), name);
    }

    BlockLibraryEntry wide (10);
    wide.setName (juce::String::charToString ((juce::juce_wchar) 0x263A) + "x");
    BlockLibraryEntry read;
    ASSERT_EQ (read.readFromMemory (wide.createImage()), 0);
    EXPECT_EQ (read.getName(), "?x") << "a character above 255 is written as '?'";

    BlockLibraryEntry zeroes;
    // The count of 4 still decides how far the reader moves on, or the fields after the name would
    // be misread; only the text kept in the entry stops at the zero.
    ASSERT_EQ (zeroes.readFromMemory (BlockFileBytes::header (3).int32 (0).int32 (0).int32 (4).byte ('a').byte ('b').byte (0).byte ('c')
                                          .text ("").block ({}).int32 (0).withChecksum()), 0);
    EXPECT_EQ (zeroes.getName(), "ab") << "a text ends at its first zero byte";
}

TEST (BlockFile, AVersionFiveFileWrittenAfterReadingIsTheSameFile)
{
    // The parts that could get lost have telling values: a beta firmware byte, 0x43 being 3 with
    // bit 0x40 set, two data blocks, record tags of 9 and 0, one record without data, and a
    // negative value.
    auto body = BlockFileBytes::header (5, 18, 0x43, 7, 25).int32 (1).int32 (3).text ("Fuzz").text ("notes").int32 (2)
                    .block (blockData).block (recordData).int32 (2).int16 (9).int16 (4).block (recordData).int16 (0).int16 (8)
                    .block ({}).int32 (3).int32 (-1).int32 (0).int32 (123456);
    const auto original = body.withChecksum();

    BlockLibraryEntry entry;
    ASSERT_EQ (entry.readFromMemory (original), 0);
    EXPECT_EQ (entry.createImage(), original);

    TestFolder folder;
    const auto path = folder["Drive/Fuzz.blk"].getFullPathName();
    ASSERT_TRUE (entry.writeFile (path));
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (juce::File (path).loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, original);
    EXPECT_EQ (entry.getFile(), path);
}

TEST (BlockFile, OlderModelsAreWrittenAsVersionOneWithTheFirstBlockAndRecordsOf68Bytes)
{
    TestFolder folder;
    BlockLibraryEntry entry (10);
    // The model decides the layout in saveFile: with model 8 it writes version 1, which has room
    // for one data block and no record keys.
    entry.setDeviceVersion (8, 5, 1);
    entry.setName ("Old");

    for (const char* block : { "first", "second", "third" })
        entry.addDataBlock (juce::MemoryBlock (block, strlen (block)), false);

    // One record is shorter and one longer than the 68 bytes a version 1 record takes, so both
    // padding and cutting are met.
    entry.addRecord (3, juce::MemoryBlock ("short", 5));
    entry.addRecord (4, juce::MemoryBlock (80, true));

    const auto path = folder["old.blk"].getFullPathName();
    ASSERT_TRUE (entry.saveFile (path));

    juce::MemoryBlock written;
    ASSERT_TRUE (juce::File (path).loadFileAsData (written));
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (written.getData()), 1);
    BlockLibraryEntry read;
    ASSERT_EQ (read.readFile (path), 0);
    ASSERT_EQ (read.getNumDataBlocks(), 1);
    juce::MemoryBlock first;
    ASSERT_TRUE (read.getFirstDataBlock (first));
    EXPECT_EQ (first, juce::MemoryBlock ("first", 5));
    ASSERT_EQ (read.getNumRecords(), 2);
    EXPECT_EQ (read.getRecord (0)->data.getSize(), 68u) << "a short record is padded";
    EXPECT_EQ (juce::MemoryBlock (read.getRecord (0)->data.getData(), 5), juce::MemoryBlock ("short", 5));
    EXPECT_EQ (read.getRecord (1)->data.getSize(), 68u) << "a long record is cut";

    BlockLibraryEntry third (10);
    ASSERT_TRUE (third.saveFile (folder["new.blk"].getFullPathName()));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (folder["new.blk"].loadFileAsData (bytes));
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (bytes.getData()), 5) << "an entry of no model yet is written as version 5";
}

TEST (BlockFile, WritingMakesMissingFoldersAndAFailedWriteLeavesTheOldFileWholeAndSaysWhy)
{
    TestFolder folder;
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };

    BlockLibraryEntry entry (10);
    entry.setName ("Lead");
    const auto path = folder["a/b/Lead.blk"].getFullPathName();
    ASSERT_TRUE (entry.writeFile (path));
    const auto old = entry.createImage();

    // A larger image than the process may write: the write fails after the old file is open.
    entry.addDataBlock (juce::MemoryBlock (64 * 1024, true), true);
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write call fails instead, and the error can reach writeFile.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, to 4096 bytes against more than 65536 in the image. The hard
    // limit stays, so the process may raise the soft one again.
    small.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    const auto written = entry.writeFile (path);
    // The limit and the handler are put back before the checks, because a failing ASSERT leaves
    // the test at once and both hold for the whole process.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (written);
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (juce::File (path).loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, old) << "the old file is whole";
    // takeAll empties the board, so the second failure below again counts as one notice.
    auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
    EXPECT_EQ (posted[0].title, "Library Write");
    EXPECT_TRUE (posted[0].text.contains (path)) << posted[0].text;

    ASSERT_TRUE (folder["plain"].replaceWithText ("a file"));
    const auto blocked = folder["plain/Lead.blk"].getFullPathName();
    EXPECT_FALSE (entry.writeFile (blocked)) << "a folder that is a file";
    EXPECT_EQ (entry.getFile(), path) << "the entry still names the file it was written to";
    posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].title, "Library Write");
    EXPECT_FALSE (posted[0].text.isEmpty());
}

//==============================================================================
TEST (BlockLibraryEntry, ConstructionCopyingAndDataTransfersKeepTheirFlagsAndIds)
{
    BlockLibraryEntry a, b (12);
    EXPECT_NE (a.getId(), b.getId());
    EXPECT_EQ (a.getEffectType(), 0);
    EXPECT_EQ (b.getEffectType(), 12);
    EXPECT_EQ ((a.getId()[6] & 0xF0), 0x40) << "a version-4 UUID";
    EXPECT_EQ ((a.getId()[8] & 0xC0), 0x80);
    EXPECT_TRUE (a.getTimestampOnSave());
    EXPECT_FALSE (a.isModified());

    const auto oldId = b.getId();
    b.createNewId();
    EXPECT_NE (b.getId(), oldId);

    BlockLibraryEntry source (10);
    ASSERT_EQ (source.readFromMemory (BlockFileBytes::appendChecksum (completeBody (5))), 0);
    BlockLibraryEntry target (10);
    target.copyDataFrom (&source);
    EXPECT_FALSE (target.isModified()) << "copying data leaves the flag";
    ASSERT_EQ (target.getNumRecords(), 1);
    EXPECT_EQ (target.getRecord (0)->tag, 0) << "copied records lose their tag";
    EXPECT_EQ (target.getRecord (0)->key, 12);
    EXPECT_EQ (target.getNumDataBlocks(), 1);
    // A null source is accepted and leaves the records in place.
    target.copyDataFrom (nullptr);
    EXPECT_EQ (target.getNumRecords(), 1);

    BlockLibraryEntry assigned;
    // Assignment changes an entry that exists already and marks it as modified, while the copy
    // constructor below makes a new one, here with the flag clear.
    assigned = source;
    EXPECT_TRUE (assigned.isModified());
    EXPECT_EQ (assigned.getId(), source.getId());
    EXPECT_EQ (assigned.createImage(), source.createImage()) << "every stored field is copied";

    BlockLibraryEntry copied (source);
    EXPECT_FALSE (copied.isModified()) << "a copy is the same entry";
}

TEST (BlockLibraryEntry, EveryStatusHasItsText)
{
    BlockLibraryEntry entry;
    // Status 8 builds its text from the entry's own version: model 18 gives KR5, and 0x42 is major
    // 2 with the beta bit 0x40, shown with minor 5 as "2.05 - beta".
    entry.setDeviceVersion (18, 0x42, 5);

    // Numbers without a text of their own are shown in hexadecimal as unsigned 32-bit values, so
    // 10 gives 0xa and -1 gives 0xffffffff.
    const std::pair<int, const char*> texts[] {
        { 0, "Okay" },
        { 1, "Unable to open file" },
        { 2, "Invalid file format" },
        { 3, "Incompatible file version" },
        { 4, "Not a valid block file (bad checksum)" },
        { 5, "Invalid effect type Id" },
        { 6, "Invalid XY state value" },
        { 7, "The block's device Id did not match the connected device's Id." },
        { 8, "The block was saved using KR5 firmware version 2.05 - beta and is not compatible with the connected device's firmware." },
        { 9, "Effect type is incompatible with the connected device." },
        { 10, "Unknown error (0xa)" },
        { -1, "Unknown error (0xffffffff)" },
    };

    for (const auto& [status, text] : texts)
        EXPECT_EQ (blockLibraryStatusText (entry, status), text) << status;
}

/*
 * Checks that ZipStoredEntries finds an uncompressed entry by number and name and returns its
 * bytes where they lie in the caller's archive, or null data when something does not fit.
 * makeArchive produces a small archive with juce::ZipFile::Builder. The integer helpers and
 * fontRecordOffset then reach into its records, so that a test can add a comment or damage one
 * field. Since results point into the archive, it has to outlive them.
 */
#include "platform/ZipStoredEntries.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const juce::String fontText ("the bytes of an outline font, stored as they are");
const juce::String otherText ("a text that is deflated, deflated, deflated, deflated");

/** An archive of "other.txt" (deflated) then "Fonts/a.ttf" (stored), as the packer writes them. */
juce::MemoryBlock makeArchive()
{
    juce::ZipFile::Builder builder;
    const juce::Time time (2020, 0, 1, 0, 0);
    // The builder takes ownership of the stream, and the true lets the stream keep its own copy of
    // the text. The 9 is the compression level; the 0 given for the font below means stored.
    builder.addEntry (new juce::MemoryInputStream (otherText.toRawUTF8(), otherText.getNumBytesAsUTF8(), true), 9,
                      "other.txt", time);
    builder.addEntry (new juce::MemoryInputStream (fontText.toRawUTF8(), fontText.getNumBytesAsUTF8(), true), 0,
                      "Fonts/a.ttf", time);

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::String textOf (ZipStoredEntries::Bytes bytes)
{
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.data), (int) bytes.size);
}

juce::uint32 readInt (const juce::MemoryBlock& data, size_t offset)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + offset);
}

// Zip fields are little-endian and may lie at any offset, so the value is swapped where needed and
// copied bytewise instead of through an integer pointer.
void writeInt (juce::MemoryBlock& data, size_t offset, juce::uint32 value)
{
    value = juce::ByteOrder::swapIfBigEndian (value);
    std::memcpy (static_cast<char*> (data.getData()) + offset, &value, sizeof (value));
}

/** The offset of the central directory's record of entry 1 (the stored font). */
size_t fontRecordOffset (const juce::MemoryBlock& archive)
{
    // The closing record is 22 bytes long as long as the archive has no comment; its field at 16
    // holds the directory's offset. A directory record has 46 fixed bytes, then the name, whose
    // length is at 28. With the 9 characters of "other.txt" the second record starts 55 bytes
    // after the first. Records with an extra field or a comment would need those lengths added.
    const auto endOfDirectory = archive.getSize() - 22;
    const auto firstRecord = (size_t) readInt (archive, endOfDirectory + 16);
    const auto* first = static_cast<const juce::uint8*> (archive.getData()) + firstRecord;
    return firstRecord + 46 + juce::ByteOrder::littleEndianShort (first + 28);
}
} // namespace

TEST (ZipStoredEntries, FindsAStoredEntryWhereItLiesAndNothingElse)
{
    const auto archive = makeArchive();
    const ZipStoredEntries entries (archive.getData(), archive.getSize());

    const auto font = entries.find (1, "Fonts/a.ttf");
    EXPECT_EQ (textOf (font), fontText);
    const auto* begin = static_cast<const char*> (archive.getData());
    // The bytes must lie within the archive's own memory, which shows that they were not copied
    // out.
    EXPECT_GE (static_cast<const char*> (font.data), begin);
    EXPECT_LE (static_cast<const char*> (font.data) + font.size, begin + archive.getSize());

    // The same entries as juce::ZipFile numbers them.
    juce::ZipFile zip (new juce::MemoryInputStream (archive, false), true);
    EXPECT_EQ (zip.getIndexOfFileName ("Fonts/a.ttf"), 1);

    EXPECT_EQ (entries.find (0, "other.txt").data, nullptr) << "a deflated entry";
    EXPECT_EQ (entries.find (1, "Fonts/b.ttf").data, nullptr) << "another name";
    EXPECT_EQ (entries.find (0, "Fonts/a.ttf").data, nullptr) << "another number";
    EXPECT_EQ (entries.find (2, "Fonts/a.ttf").data, nullptr);
    EXPECT_EQ (entries.find (-1, "Fonts/a.ttf").data, nullptr);
}

TEST (ZipStoredEntries, AnArchiveCommentAfterTheDirectoryIsSkipped)
{
    auto archive = makeArchive();
    // The comment begins with the signature of the closing record, so a search from the end that
    // trusts the signature alone would stop at the wrong place.
    const juce::String comment ("PK\x05\x06 looks like a record but is the comment");
    archive.append (comment.toRawUTF8(), comment.getNumBytesAsUTF8());
    const auto endOfDirectory = archive.getSize() - comment.getNumBytesAsUTF8() - 22;
    // The pointer is taken after the append, which may move the block. Only the low byte of the
    // two-byte length is written, so the comment has to stay below 256 bytes.
    auto* commentLength = static_cast<juce::uint8*> (archive.getData()) + endOfDirectory + 20;
    commentLength[0] = (juce::uint8) comment.getNumBytesAsUTF8();

    const ZipStoredEntries entries (archive.getData(), archive.getSize());
    EXPECT_EQ (textOf (entries.find (1, "Fonts/a.ttf")), fontText);
}

// Every offset and size comes from the archive: one that leads outside it gives no bytes.
TEST (ZipStoredEntries, RecordsThatLeadOutsideTheArchiveGiveNoBytes)
{
    const auto intact = makeArchive();
    const auto record = fontRecordOffset (intact);
    const auto localHeader = (size_t) readInt (intact, record + 42);
    const auto size = (juce::uint32) intact.getSize();

    // Offsets in the directory record: flags at 8, stored size at 20, full size at 24, local
    // header at 42. In the local header the lengths of name and extra field sit side by side at 26
    // and 28, so one write of 0xFFFFFFFF sets both to 65535. A local header placed 10 bytes before
    // the end has no room for its 30 fixed bytes.
    const struct
    {
        const char* fault;
        std::function<void (juce::MemoryBlock&)> damage;
    } cases[] = {
        { "cut short by a byte", [] (juce::MemoryBlock& a) { a.setSize (a.getSize() - 1); } },
        { "directory past the end", [size] (juce::MemoryBlock& a) { writeInt (a, a.getSize() - 22 + 16, size); } },
        { "local header past the end",
          [record, size] (juce::MemoryBlock& a) { writeInt (a, record + 42, size - 10); } },
        { "stored size past the end",
          [record, size] (juce::MemoryBlock& a)
          {
              // Both sizes get the same value, so the entry still looks stored and only the check
              // against the archive's end can refuse it.
              writeInt (a, record + 20, size);
              writeInt (a, record + 24, size);
          } },
        { "sizes that differ",
          [record] (juce::MemoryBlock& a) { writeInt (a, record + 24, readInt (a, record + 24) - 1); } },
        { "local name and extra past the end",
          [localHeader] (juce::MemoryBlock& a) { writeInt (a, localHeader + 26, 0xFFFFFFFF); } },
        { "no local header there", [localHeader] (juce::MemoryBlock& a) { writeInt (a, localHeader, 0); } },
        { "encrypted", [record] (juce::MemoryBlock& a) { static_cast<juce::uint8*> (a.getData())[record + 8] |= 1; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        // Each case damages a fresh copy, so the offsets taken from the intact archive still apply
        // and faults do not add up.
        auto archive = intact;
        c.damage (archive);
        const ZipStoredEntries entries (archive.getData(), archive.getSize());
        EXPECT_EQ (entries.find (1, "Fonts/a.ttf").data, nullptr);
    }

    EXPECT_EQ (ZipStoredEntries (nullptr, 100).find (0, "Fonts/a.ttf").data, nullptr);
    EXPECT_EQ (ZipStoredEntries (intact.getData(), 0).find (0, "Fonts/a.ttf").data, nullptr);
}

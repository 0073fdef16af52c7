#include "files/BundleFile.h"
#include "files/cabs/CabImage.h"
#include "support/TestFolder.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace
{
using TestBytes::bytesOf;

// Adds an entry to the map and returns it for the caller's checks. Without data the entry keeps an
// empty file name, which is how a cab that is not carried in the bundle looks.
BundleCabEntry* addCab (BundleMap& map, int cabId, int channel, int slot, int bank, int number, const juce::String& name,
                        const juce::MemoryBlock& data = {})
{
    // The file is named before the entry joins the map, as the export does.
    juce::String file;

    if (! data.isEmpty())
        makeUniqueCabFileName (map, name, file);

    auto* entry = map.cabs.add (new BundleCabEntry());
    entry->file = file;
    entry->cabId = cabId;
    entry->channel = channel;
    entry->slotIndex = slot;
    entry->bank = bank;
    entry->number = number;
    entry->name = name;
    entry->data = data;
    return entry;
}

/** A map document whose last byte starts a two-byte UTF-8 character that never ends. */
juce::MemoryBlock mapCutInsideACharacter()
{
    // The text also stops before its elements are closed, so it cannot be parsed as XML even apart
    // from the broken character.
    auto bytes = bytesOf ("<Bundle-Map version=\"1\">\r\n  <Device deviceId=\"18\"8o46w");
    bytes.append ("\xd1", 1);
    return bytes;
}

/** A map as an export leaves it: a preset, User 7 on channels A and B of a Cabinet block (the
    second a repeat), a Scratchpad cab and a factory cab without data. */
void fillExported (BundleMap& map)
{
    map.deviceId = 18;
    map.deviceMajor = 12;
    map.deviceMinor = 3;
    map.preset.location = 41;
    // The ampersand and the quotes have to be escaped in the map document. The file name below
    // leaves the quotes out but keeps the ampersand.
    map.preset.name = "Clean & \"Warm\"";
    map.preset.file = "Clean & Warm.syx";
    map.preset.data = bytesOf ("preset dump ", 2000);

    auto* first = addCab (map, 62, 0, 0, 2, 7, "Room", bytesOf ("cab seven ", 1000));
    // Copied from the first entry, file name and data included, so two entries name one file and
    // the archive must hold it only once.
    auto* repeat = map.cabs.add (new BundleCabEntry (*first));
    repeat->channel = 1;
    repeat->isRepeat = true;
    addCab (map, 62, 1, 1, 4, 3, "Scratch <1>", bytesOf ("scratch three ", 700));
    // Gets no data and hence no file. It comes last, so leaving it out does not shift the entries
    // before it.
    addCab (map, 62, 0, 1, 0, 12, "Factory 4x12");
}

/** Builds an archive of the given entries, in order. */
juce::MemoryBlock makeArchive (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;

    // The builder takes over the streams and reads them when the archive is written, so each
    // stream is told to keep its own copy of the data.
    for (const auto& [name, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, true), 9, name, juce::Time::getCurrentTime());

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

// The version is passed as a whole attribute with its leading space, for example version="1" after
// a blank, so that an empty string gives a map without any version. The cab elements go just
// before the closing tag.
juce::String mapText (const juce::String& version, const juce::String& cabs = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Bundle-Map" + version
           + "><Device deviceId=\"18\" deviceMajor=\"12\" deviceMinor=\"0\"/><Preset Location=\"3\" Name=\"P\" File=\"P.syx\"/>"
           + cabs + "</Bundle-Map>";
}

// Name and file are inserted as they are, so a caller must escape characters that XML reserves.
juce::String cabData (const juce::String& name, const juce::String& file)
{
    return "<CabData CabID=\"62\" Channel=\"0\" SlotIndex=\"0\" Bank=\"2\" Number=\"7\" Name=\"" + name + "\" File=\"" + file + "\"/>";
}
} // namespace

//==============================================================================
TEST (BundleFile, WritingThenReadingGivesTheSameMapWithoutTheEntriesThatCarryNoData)
{
    TestFolder folder;
    BundleMap written, read;
    // Gives four cab entries, of which three carry data and are expected back.
    fillExported (written);
    juce::String error;

    ASSERT_TRUE (writeBundleFile (written, folder["sub/one.qelBundle"], error)) << error;
    ASSERT_TRUE (readBundleFile (read, folder["sub/one.qelBundle"], error)) << error;

    EXPECT_EQ (read.version, 1);
    EXPECT_EQ (read.deviceId, 18);
    EXPECT_EQ (read.deviceMajor, 12);
    EXPECT_EQ (read.deviceMinor, 3);
    EXPECT_EQ (read.preset.location, 41);
    EXPECT_EQ (read.preset.name, written.preset.name);
    EXPECT_EQ (read.preset.file, written.preset.file);
    EXPECT_EQ (read.preset.data, written.preset.data);

    ASSERT_EQ (read.cabs.size(), 3) << "the factory cab is not carried";

    // The same index fits both maps only because the entry without data is the last one written.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto& a = *written.cabs[i];
        const auto& b = *read.cabs[i];
        EXPECT_EQ (std::tie (a.cabId, a.channel, a.slotIndex, a.bank, a.number, a.name, a.file),
                   std::tie (b.cabId, b.channel, b.slotIndex, b.bank, b.number, b.name, b.file));
        EXPECT_EQ (a.data, b.data);
        // The second written entry was marked as a repeat; the mark is not part of the file and
        // must come back unset.
        EXPECT_FALSE (b.isRepeat || b.selected);
    }

    EXPECT_EQ (read.cabs[0]->file, "cabs/Room.syx");
    EXPECT_EQ (read.cabs[1]->file, "cabs/Room.syx") << "the same cab on two channels shares its file";
    // The angle brackets are dropped from the file name, while the entry's name keeps them, as the
    // comparison above shows.
    EXPECT_EQ (read.cabs[2]->file, "cabs/Scratch 1.syx");
}

TEST (BundleFile, TheArchiveStartsWithTheMapDocumentInTheFrameworksTextFormat)
{
    TestFolder folder;
    BundleMap map;
    fillExported (map);
    juce::String error;
    ASSERT_TRUE (writeBundleFile (map, folder["b.qelBundle"], error));

    juce::ZipFile archive (folder["b.qelBundle"]);
    // Three cabs are carried, but two of them share a file, hence two cab files.
    ASSERT_EQ (archive.getNumEntries(), 4) << "map, preset and two cab files";
    EXPECT_EQ (archive.getEntry (0)->filename, ".bundle");
    EXPECT_EQ (archive.getEntry (1)->filename, "Clean & Warm.syx");
    EXPECT_EQ (archive.getEntry (2)->filename, "cabs/Room.syx");
    EXPECT_EQ (archive.getEntry (3)->filename, "cabs/Scratch 1.syx");

    // createStreamForEntry hands over a new stream that the caller must delete.
    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (0));
    const auto text = stream->readEntireStreamAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Bundle-Map version=\"1\">\r\n  <Device "))
        << text.substring (0, 100);
    // Once the CR LF pairs are taken out, any CR or LF still found would be a line break of
    // another kind.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "CR LF throughout";
    EXPECT_TRUE (text.contains ("Name=\"Clean &amp; &quot;Warm&quot;\""));
    EXPECT_EQ (text.indexOf ("Factory"), -1);
}

TEST (BundleFile, CabFilesAreNamedLegallyAndUniquely)
{
    BundleMap map;
    const auto room = addCab (map, 62, 0, 0, 2, 1, "Room", bytesOf ("a"));
    // Has the same name as the first cab but other data, so it needs a file of its own and gets a
    // suffix.
    const auto otherRoom = addCab (map, 62, 0, 1, 2, 2, "Room", bytesOf ("b"));
    const auto slashes = addCab (map, 62, 1, 0, 2, 3, "A/B:C", bytesOf ("c"));

    EXPECT_EQ (room->file, "cabs/Room.syx");
    EXPECT_TRUE (otherRoom->file.matchesWildcard ("cabs/Room-*.syx", false)) << otherRoom->file;
    const auto hex = otherRoom->file.fromFirstOccurrenceOf ("Room-", false, false).upToLastOccurrenceOf (".syx", false, false);
    // The suffix itself is not fixed, only its form: one to eight lowercase hex digits without a
    // leading zero.
    EXPECT_TRUE (hex.isNotEmpty() && hex.containsOnly ("0123456789abcdef") && hex.length() <= 8 && ! hex.startsWith ("0")) << hex;
    EXPECT_EQ (slashes->file, "cabs/ABC.syx");
    EXPECT_EQ (slashes->name, "A/B:C") << "the name is kept";
}

TEST (BundleFile, HostileFilesAreRefusedWithTheirOwnText)
{
    TestFolder folder;
    const auto preset = bytesOf ("preset");
    const juce::MemoryBlock none;
    // One byte over the limit, so the case tests the boundary itself.
    const auto bigSysEx = juce::MemoryBlock ((size_t) maxBundleSysExBytes + 1, true);

    struct Case
    {
        // Also used as the name of the file on disk, so it must be unique in the table and legal
        // as a file name.
        const char* what;
        std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
        juce::String error;
    };

    // The order of the checks shows in the texts: the map's presence and size come first, then its
    // version, then the preset, then the cabs. A map that does not parse as XML gives the text for
    // a missing preset, although P.syx is in the archive. The two unusual cab paths give the same
    // text as a cab that is simply absent.
    const Case cases[] {
        { "no map", { { "P.syx", preset } }, "Bundle map file not found" },
        { "an empty map", { { ".bundle", none }, { "P.syx", preset } }, "Unable to read bundle map file - file contained zero bytes" },
        { "version 2", { { ".bundle", bytesOf (mapText (" version=\"2\"")) }, { "P.syx", preset } }, "Bundle map contains invalid version number" },
        { "no version", { { ".bundle", bytesOf (mapText ({})) }, { "P.syx", preset } }, "Bundle map contains invalid version number" },
        { "not XML", { { ".bundle", bytesOf ("just some text") }, { "P.syx", preset } }, "Preset file not found" },
        { "no preset", { { ".bundle", bytesOf (mapText (" version=\"1\"")) } }, "Preset file not found" },
        { "a map cut inside a character", { { ".bundle", mapCutInsideACharacter() }, { "P.syx", preset } }, "Preset file not found" },
        { "an empty preset", { { ".bundle", bytesOf (mapText (" version=\"1\"")) }, { "P.syx", none } },
          "Unable to read preset file - file contained zero bytes" },
        { "an oversized preset", { { ".bundle", bytesOf (mapText (" version=\"1\"")) }, { "P.syx", bigSysEx } }, "Unable to read preset file" },
        { "an oversized map", { { ".bundle", juce::MemoryBlock ((size_t) maxBundleMapBytes + 1, true) }, { "P.syx", preset } },
          "Unable to read bundle map file" },
        { "a missing cab", { { ".bundle", bytesOf (mapText (" version=\"1\"", cabData ("Room", "cabs/Room.syx"))) }, { "P.syx", preset } },
          "Cab file not found: cabs/Room.syx" },
        { "an empty cab", { { ".bundle", bytesOf (mapText (" version=\"1\"", cabData ("Room", "cabs/Room.syx"))) }, { "P.syx", preset }, { "cabs/Room.syx", none } },
          "Unable to read cab file - file contained zero bytes: cabs/Room.syx" },
        { "an oversized cab", { { ".bundle", bytesOf (mapText (" version=\"1\"", cabData ("Room", "cabs/Room.syx"))) }, { "P.syx", preset }, { "cabs/Room.syx", bigSysEx } },
          "Unable to read cab file: cabs/Room.syx" },
        { "a path out of the archive", { { ".bundle", bytesOf (mapText (" version=\"1\"", cabData ("Room", "../../x"))) }, { "P.syx", preset } },
          "Cab file not found: ../../x" },
        { "an absolute path", { { ".bundle", bytesOf (mapText (" version=\"1\"", cabData ("Room", "/etc/passwd"))) }, { "P.syx", preset } },
          "Cab file not found: /etc/passwd" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder[c.what];
        ASSERT_TRUE (file.replaceWithData (makeArchive (c.entries).getData(), makeArchive (c.entries).getSize()));
        // New for each case, so that an error text left by one case cannot satisfy the next.
        BundleMap map;
        juce::String error;
        EXPECT_FALSE (readBundleFile (map, file, error));
        EXPECT_EQ (error, c.error);
    }

    BundleMap map;
    juce::String error;
    EXPECT_FALSE (readBundleFile (map, folder["missing.qelBundle"], error));
    EXPECT_EQ (error, "File does not exist");
    // The path exists but is a folder, and the reader must treat it like a missing file.
    EXPECT_FALSE (readBundleFile (map, folder.getFile(), error));
    EXPECT_EQ (error, "File does not exist");

    ASSERT_TRUE (folder["text.qelBundle"].replaceWithText ("not a zip archive"));
    EXPECT_FALSE (readBundleFile (map, folder["text.qelBundle"], error));
    // The file opens but yields no archive entries, so the map is what is reported missing.
    EXPECT_EQ (error, "Bundle map file not found");
}

TEST (BundleFile, AMissingEmptyCabReadsAsThePlaceholder)
{
    TestFolder folder;
    const auto file = folder["empty.qelBundle"];
    // The document escapes the name's angle brackets, as every XML writer does.
    const auto archive = makeArchive ({ { ".bundle", bytesOf (mapText (" version=\"1\"", cabData ("&lt;EMPTY&gt;", "cabs/a.syx") + cabData ("EMPTY", "cabs/b.syx"))) },
                                        { "P.syx", bytesOf ("preset") } });
    ASSERT_TRUE (file.replaceWithData (archive.getData(), archive.getSize()));

    BundleMap map;
    juce::String error;
    ASSERT_TRUE (readBundleFile (map, file, error)) << error;
    ASSERT_EQ (map.cabs.size(), 2);

    for (auto* entry : map.cabs)
    {
        ASSERT_EQ (entry->data.getSize(), (size_t) emptyCabPlaceholderBytes);
        CabImage image;
        // The words must be sized before the copy. Only the header is copied, headerWords times
        // four bytes, which is enough to unpack the name and the tag.
        image.words.resize (CabImage::headerWords);
        std::memcpy (image.words.data(), entry->data.getData(), CabImage::headerWords * sizeof (juce::uint32));
        juce::String name;
        ASSERT_TRUE (unpackCabName (image, name));
        // Holds for both entries: the one named EMPTY also gets data whose inner name has the
        // angle brackets.
        EXPECT_EQ (name, "<EMPTY>");
        EXPECT_EQ (image.getResolutionTag(), 0xFF);
        // The block's elements are plain chars, which may be signed; without the cast, 0xFF could
        // compare as -1.
        EXPECT_EQ ((juce::uint8) entry->data[emptyCabPlaceholderBytes - 1], 0xFF);
    }
}

TEST (BundleMap, FindsAndRemovesEntriesBySixteenBitFields)
{
    BundleMap map;
    addCab (map, 62, 0, 0, 2, 1, "A");
    addCab (map, 62, 1, 0, 2, 2, "B");
    addCab (map, 62, 1, 0, 2, 3, "C");

    // B and C have the same cab id, channel and slot, and the lookup returns the one added first.
    EXPECT_EQ (map.findCabEntry (62, 1, 0)->name, "B");
    // 62 + 0x10000 is 65598, whose low 16 bits are 62, and 0x10000 alone leaves 0, so this is the
    // same key as above.
    EXPECT_EQ (map.findCabEntry (62 + 0x10000, 1, 0x10000)->name, "B") << "compared as 16-bit values";
    EXPECT_EQ (map.findCabEntry (63, 0, 0), nullptr);

    // Takes out a single match, B, so the next lookup finds C. The failed removal after it changes
    // nothing, which leaves A and C.
    EXPECT_TRUE (map.removeCabEntry (62, 1, 0));
    EXPECT_EQ (map.findCabEntry (62, 1, 0)->name, "C");
    EXPECT_FALSE (map.removeCabEntry (62, 2, 0));
    EXPECT_EQ (map.cabs.size(), 2);
}

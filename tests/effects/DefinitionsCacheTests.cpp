/*
 * Checks how effect definitions are saved to a cache file and loaded back. The fixture fills an
 * EffectManager with a small set of definitions; its cache object writes them, and a second
 * manager reads them so the two can be compared. CacheBytes builds files field by field where a
 * test needs an older format, a wrong count or a missing part. A current file is a header with
 * firmware version, format version and identity, then a count, then the definitions. Once the
 * header is accepted, reading clears what was held and keeps the definitions read whole, even if
 * it then fails.
 */
#include "effects/EffectDefinitionsCache.h"
#include "EffectTestSupport.h"
#include "platform/NoticeBoard.h"
#include "protocol/DeviceModels.h"
#include "support/TestFolder.h"

using namespace EffectTest;

namespace
{
constexpr int kr5Model = DeviceModel::kr5;

/** The little-endian fields of a cache file, for files built by hand. */
struct CacheBytes
{
    CacheBytes& i32 (juce::int32 v) { out.writeInt (v); return *this; }
    // writeShort takes a signed value; the cast keeps the bits, so 0x8001 is stored as the bytes
    // 01 80.
    CacheBytes& u16 (juce::uint16 v) { out.writeShort ((short) v); return *this; }
    CacheBytes& f32 (float v) { out.writeFloat (v); return *this; }
    // The length prefix counts bytes, not characters, and no terminator is written.
    CacheBytes& text (const char* utf8) { i32 ((juce::int32) std::strlen (utf8)); out.write (utf8, std::strlen (utf8)); return *this; }
    CacheBytes& identity (juce::uint8 fill) { for (int i = 0; i < 32; ++i) out.writeByte ((char) fill); return *this; }

    /** The header: firmware 3.1, the format version and, for version 4, an identity of 7s. */
    CacheBytes& header (int formatVersion)
    {
        i32 (3).i32 (1).u16 ((juce::uint16) formatVersion);
        // Versions 1 to 3 stop after the format version, so their header is 10 bytes; the identity
        // makes it 42.
        return formatVersion == 4 ? identity (7) : *this;
    }

    juce::MemoryBlock getData() const { return out.getMemoryBlock(); }

    juce::MemoryOutputStream out;
};

struct DefinitionsCacheTest : public ::testing::Test
{
    juce::String folderText() const { return folder.getFile().getFullPathName(); }
    juce::File cacheFile (int major, int minor) const
    {
        return EffectDefinitionsCache::getFile (folderText(), kr5Model, major, minor);
    }

    bool writeFile (const juce::MemoryBlock& data, int major = 3, int minor = 1) const
    {
        return cacheFile (major, minor).replaceWithData (data.getData(), data.getSize());
    }

    /** A manager holding several definitions, among them a value name with a two-byte character. */
    void fill (EffectManager& manager) const
    {
        manager.setFirmwareVersion (3, 1);
        EffectManager::FirmwareIdentity identity {};
        identity.fill (0x21);
        manager.setFirmwareIdentity (&identity);
        manager.setParamDefinition ({ compressor1, 12, 0x10, 0.0f, 3.0f, 1, 2 }, 0x8001);

        // The empty third name covers a text of length 0, and the accented one a text whose byte
        // and character counts differ.
        for (const auto* name : { "Studio", "Cr\xc3\xa8me", "" })
            manager.addParamValueName (compressor1, 12, juce::String::fromUTF8 (name));

        manager.setParamDefinition ({ amp1, 20, 0xE0, -12.0f, 12.0f, 10, -5 }, 0);
        manager.addCabinetParamValue (0, 0xFFF3, 17);
        manager.addCabinetParamValue (0, 0xFFF3, -3);
        manager.addParamValueName (cab1, 0xFFF3, "My Cab");
        // Learnt after parameter 12 although its id is lower, so a reload that sorted by id would
        // be noticed.
        manager.setParamDefinition ({ compressor1, 2, 0, 0.5f, 0.25f, 0, 0 }, 0x0100);
    }

    TestFolder folder;
    NoticeBoard notices;
    // Declared after notices because it is built from it; members are destroyed in reverse order,
    // so the override goes before the board does.
    NoticeBoard::ScopedOverride useNotices { notices };
    GenerationEffectManager effects;
};
} // namespace

TEST_F (DefinitionsCacheTest, TheNameCarriesTheModelAndTheVersionUnlessItIsZero)
{
    struct Case
    {
        int model, major, minor;
        const char* name;
    };

    // The model is written as two hex digits of its low byte: 18 becomes 12 and 0x1FA becomes fa.
    // The version part is left out only when major and minor are both 0, so 0.5 keeps 0p5.
    for (const auto& c : { Case { 18, 3, 1, "effectDefinitions_12_3p1.cache" }, Case { 18, 0, 0, "effectDefinitions_12.cache" },
                           Case { 18, 0, 5, "effectDefinitions_12_0p5.cache" }, Case { 0x1FA, 12, 10, "effectDefinitions_fa_12p10.cache" },
                           Case { 3, 1, 0, "effectDefinitions_03_1p0.cache" } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (EffectDefinitionsCache::getFile (folderText(), c.model, c.major, c.minor), folder[c.name]);
        EXPECT_EQ (EffectDefinitionsCache::getFile (folderText() + "/", c.model, c.major, c.minor), folder[c.name]);
    }

    // A relative or empty folder yields an empty File, not one resolved against the working
    // directory.
    EXPECT_EQ (EffectDefinitionsCache::getFile ("relative/folder", 18, 3, 1), juce::File());
    EXPECT_EQ (EffectDefinitionsCache::getFile ({}, 18, 3, 1), juce::File());
}

TEST_F (DefinitionsCacheTest, WhatIsWrittenReadsBackEqual)
{
    fill (effects);
    ASSERT_TRUE (effects.getDefinitionsCache().write (folderText(), kr5Model, 3, 1));

    juce::MemoryBlock written;
    ASSERT_TRUE (cacheFile (3, 1).loadFileAsData (written));
    // The length as a little-endian 32-bit number, then the bytes: five characters, but the
    // accented one takes two. Listing them one by one leaves out the terminator a string literal
    // would add.
    const char creme[] = { 6, 0, 0, 0, 'C', 'r', (char) 0xC3, (char) 0xA8, 'm', 'e' };
    EXPECT_NE (std::search (written.begin(), written.end(), std::begin (creme), std::end (creme)), written.end())
        << "Crème is written with its UTF-8 byte length, 6";
    EXPECT_TRUE (effects.isAnyDefinitionChanged()) << "saving leaves the changed flags set";

    GenerationEffectManager loaded;
    ASSERT_TRUE (loaded.getDefinitionsCache().read (folderText(), kr5Model, 3, 1));
    EXPECT_TRUE (DefinitionSnapshot::of (loaded) == DefinitionSnapshot::of (effects));
    EXPECT_EQ (DefinitionSnapshot::of (loaded).parameters.size(), 4u);
    EXPECT_EQ (loaded.getFirmwareIdentity(), effects.getFirmwareIdentity());
    int major = 0, minor = 0;
    loaded.getFirmwareVersion (major, minor);
    EXPECT_EQ (major * 100 + minor, 301);
    EXPECT_FALSE (loaded.isAnyDefinitionChanged()) << "definitions read from the cache are not changed";

    juce::String name;
    // Learnt on compressor1, looked up on compressor2: definitions belong to the block type, which
    // both share.
    ASSERT_TRUE (loaded.getValueName (compressor2, 12, 1, name));
    EXPECT_EQ (name, juce::String (juce::CharPointer_UTF8 ("Cr\xc3\xa8me")));
    EXPECT_EQ (loaded.findEffectDefinition (compressorType)->getParamDefinition (1)->getId(), 2) << "in the order learnt";
}

TEST_F (DefinitionsCacheTest, EachFormatVersionLoadsTheFieldsItHas)
{
    for (int version = 1; version <= 4; ++version)
    {
        SCOPED_TRACE ("format version " + juce::String (version));
        CacheBytes file;
        file.header (version).i32 (1);
        file.i32 (compressorType).i32 (1);
        file.u16 (12).i32 (0x10).f32 (1.0f).f32 (3.0f).i32 (5).i32 (6);
        file.i32 (3).text ("One").text ("Two").text ("Three");

        // Version 2 adds a 16-bit field after the names and version 3 a value list after that, so
        // the part of the record written above is the same in the four versions.
        if (version >= 2)
            file.u16 (0x8001);

        if (version >= 3)
            file.i32 (2).i32 (40).i32 (-41);

        ASSERT_TRUE (writeFile (file.getData()));

        GenerationEffectManager loaded;
        EffectManager::FirmwareIdentity before {};
        // 0x55 marks the identity held before the read; versions 1 to 3 must leave it, while
        // version 4 replaces it with the 7s from header().
        before.fill (0x55);
        loaded.setFirmwareIdentity (&before);
        ASSERT_TRUE (loaded.getDefinitionsCache().read (folderText(), kr5Model, 3, 1));

        const auto definition = loaded.getParamDefinition (compressor1, 12);
        ASSERT_NE (definition.get(), nullptr);
        EXPECT_EQ (definition->getProperties(),
                   (ParamDefinition::Properties { 0x10, 1.0f, 3.0f, 5, 6, (juce::uint16) (version >= 2 ? 0x8001 : 0) }));
        EXPECT_EQ (definition->getValueNames(), juce::StringArray ({ "One", "Two", "Three" }));
        EXPECT_EQ (definition->getValues(), version >= 3 ? juce::Array<int> ({ 40, -41 }) : juce::Array<int>());

        EffectManager::FirmwareIdentity expected {};
        expected.fill (version == 4 ? 7 : 0x55);
        EXPECT_EQ (loaded.getFirmwareIdentity(), expected) << "only version 4 carries an identity";
    }
}

TEST_F (DefinitionsCacheTest, AFileEndingAfterItsHeaderLoadsNoDefinitions)
{
    fill (effects);
    CacheBytes file;
    ASSERT_TRUE (writeFile (file.header (4).getData()));

    // The file lacks even the definition count. That is taken as an empty cache and read returns
    // true, unlike for a file cut later on.
    EXPECT_TRUE (effects.getDefinitionsCache().read (folderText(), kr5Model, 3, 1));
    EXPECT_FALSE (effects.hasDefinitions()) << "what was held before is cleared";
}

TEST_F (DefinitionsCacheTest, AForeignFormatVersionLeavesTheDefinitionsButNotTheFirmware)
{
    fill (effects);
    effects.setFirmwareVersion (3, 1);
    const auto before = DefinitionSnapshot::of (effects);

    for (const int version : { 0, 5, 0xFFFF })
    {
        SCOPED_TRACE (version);
        CacheBytes file;
        file.i32 (8).i32 (2).u16 ((juce::uint16) version).identity (1).i32 (0);
        ASSERT_TRUE (writeFile (file.getData()));

        EXPECT_FALSE (effects.getDefinitionsCache().read (folderText(), kr5Model, 3, 1));
        EXPECT_TRUE (DefinitionSnapshot::of (effects) == before);

        int major = 0, minor = 0;
        effects.getFirmwareVersion (major, minor);
        EXPECT_EQ (major * 100 + minor, 802) << "the header's version is stored before it is checked";
        // Undoes the stored 8.2 for the next round. Filling again must give the same definitions,
        // as they are compared with the snapshot taken before the loop.
        effects.setFirmwareVersion (3, 1);
        fill (effects);
    }
}

TEST_F (DefinitionsCacheTest, AFileCutAnywhereKeepsTheDefinitionsReadWholeBeforeTheCut)
{
    fill (effects);
    ASSERT_TRUE (effects.getDefinitionsCache().write (folderText(), kr5Model, 3, 1));
    juce::MemoryBlock whole;
    ASSERT_TRUE (cacheFile (3, 1).loadFileAsData (whole));

    // Where each definition ends in the file: the header, then the definitions in order.
    constexpr size_t headerSize = 4 + 4 + 2 + 32, countSize = 4;
    std::vector<size_t> ends;
    auto end = headerSize + countSize;

    for (const auto type : { compressorType, amplifierType, 11 })
    {
        juce::MemoryOutputStream record;
        // Writes the record alone in format 4 to measure it. The types are listed in the order
        // fill learnt them, which is their order in the file.
        ASSERT_TRUE (effects.findEffectDefinition (type)->writeTo (record, 4));
        end += record.getDataSize();
        ends.push_back (end);
    }

    // Proves the offsets: header, count and three records make up the file to its last byte.
    ASSERT_EQ (ends.back(), whole.getSize());

    for (size_t length = 0; length < whole.getSize(); ++length)
    {
        SCOPED_TRACE ("cut after " + juce::String ((int) length) + " bytes");
        // JUCE's replaceWithData deletes the file when the size is 0, so the first round reads a
        // missing file.
        ASSERT_TRUE (writeFile (juce::MemoryBlock (whole.getData(), length)));

        GenerationEffectManager loaded;
        // A definition that is not in the file shows whether read cleared the manager: it must
        // survive a short header and vanish otherwise.
        ASSERT_TRUE (loaded.addParamValueName (delay1, 1, "Held before"));
        const auto result = loaded.getDefinitionsCache().read (folderText(), kr5Model, 3, 1);

        // True for lengths 42 to 45, where the count is missing or partial and read still
        // succeeds. From 46 on the count says 3 but fewer records are whole, so read fails.
        const auto headerOnly = length >= headerSize && length < headerSize + countSize;
        EXPECT_EQ (result, headerOnly);

        // Counts the records whose end lies within the cut. At exactly ends[0] bytes the first one
        // is whole, which is why the comparison includes equality.
        const auto complete = (size_t) std::count_if (ends.begin(), ends.end(), [length] (size_t e) { return e <= length; });
        int held = 0;

        for (const auto type : { compressorType, amplifierType, 11, delayType })
            held += loaded.findEffectDefinition (type) != nullptr ? 1 : 0;

        EXPECT_EQ (held, (int) (length < headerSize ? 1 : complete)) << "a short header leaves the definitions alone";
    }
}

TEST_F (DefinitionsCacheTest, CountsAndLengthsAreNeverTrustedBeyondTheFile)
{
    // Builds a valid file up to the name count of its only parameter, so a case adds just the
    // fields it is about.
    const auto parameterStart = [] (CacheBytes& file)
    {
        file.header (4).i32 (1).i32 (compressorType).i32 (1);
        file.u16 (12).i32 (0x10).f32 (0.0f).f32 (3.0f).i32 (0).i32 (0);
    };

    struct Case
    {
        const char* what;
        std::function<void (CacheBytes&)> build;
        bool keepsAWholeDefinition = false;
    };

    // Rows with a negative number are otherwise complete, as if it were 0, so they can only be
    // refused for the number itself. The huge counts outrun the data; 0x40000000 entries of four
    // bytes come to 2^32, which wraps to 0 in 32 bits.
    const Case cases[] = {
        { "negative definition count", [] (CacheBytes& f) { f.header (4).i32 (-1); } },
        { "huge definition count", [] (CacheBytes& f) { f.header (4).i32 (0x7FFFFFFF).i32 (compressorType).i32 (0); }, true },
        { "negative parameter count", [] (CacheBytes& f) { f.header (4).i32 (1).i32 (compressorType).i32 (-5); } },
        { "huge parameter count", [] (CacheBytes& f) { f.header (4).i32 (1).i32 (compressorType).i32 (0x7FFFFFFF); } },
        { "huge name count", [&] (CacheBytes& f) { parameterStart (f); f.i32 (0x40000000); } },
        { "negative name count", [&] (CacheBytes& f) { parameterStart (f); f.i32 (-1).u16 (0).i32 (0); } },
        { "huge name length", [&] (CacheBytes& f) { parameterStart (f); f.i32 (1).i32 (0x7FFFFFFF).u16 (0).i32 (0); } },
        { "negative name length", [&] (CacheBytes& f) { parameterStart (f); f.i32 (1).i32 (-2).u16 (0).i32 (0); } },
        { "huge value count", [&] (CacheBytes& f) { parameterStart (f); f.i32 (0).u16 (0).i32 (0x3FFFFFFF); } },
        { "negative value count", [&] (CacheBytes& f) { parameterStart (f); f.i32 (0).u16 (0).i32 (-1); } },
        { "a block type twice", [] (CacheBytes& f) { f.header (4).i32 (2).i32 (7).i32 (0).i32 (7).i32 (0); }, true },
        { "a parameter id twice", [&] (CacheBytes& f) {
              // Both parameters are inside one definition, so that definition is never whole and
              // nothing is kept, unlike a repeated block type, where the first definition stands.
              f.header (4).i32 (1).i32 (compressorType).i32 (2);
              for (int i = 0; i < 2; ++i)
                  f.u16 (12).i32 (0).f32 (0.0f).f32 (1.0f).i32 (0).i32 (0).i32 (0).u16 (0).i32 (0);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CacheBytes file;
        c.build (file);
        ASSERT_TRUE (writeFile (file.getData()));
        GenerationEffectManager loaded;
        EXPECT_FALSE (loaded.getDefinitionsCache().read (folderText(), kr5Model, 3, 1));
        EXPECT_EQ (loaded.findEffectDefinition (compressorType) != nullptr, c.keepsAWholeDefinition)
            << "only whole definitions are kept";
    }
}

TEST_F (DefinitionsCacheTest, MissingFilesAndFoldersAreNotRead)
{
    fill (effects);
    const auto before = DefinitionSnapshot::of (effects);

    EXPECT_FALSE (effects.getDefinitionsCache().read (folderText(), kr5Model, 3, 1)) << "no file";
    // A folder takes the name the cache file of version 4.0 would have, so the path exists but is
    // no file.
    ASSERT_TRUE (cacheFile (4, 0).createDirectory());
    EXPECT_FALSE (effects.getDefinitionsCache().read (folderText(), kr5Model, 4, 0)) << "a folder of that name";
    EXPECT_FALSE (effects.getDefinitionsCache().read ("not/a/full/path", kr5Model, 3, 1));
    EXPECT_TRUE (DefinitionSnapshot::of (effects) == before);
    int major = 0, minor = 0;
    effects.getFirmwareVersion (major, minor);
    EXPECT_EQ (major * 100 + minor, 301);
}

TEST_F (DefinitionsCacheTest, TheWriterNamesTheFileByTheStoredVersion)
{
    fill (effects);
    // The stored version is 3.1, but the arguments 0, 0 drop the version part from the name.
    ASSERT_TRUE (effects.getDefinitionsCache().write (folderText(), kr5Model, 0, 0));
    EXPECT_TRUE (folder["effectDefinitions_12.cache"].existsAsFile()) << "firmware 0.0 leaves the version out";

    effects.setFirmwareVersion (0, 0);
    ASSERT_TRUE (effects.addParamValueName (compressor1, 1, "Kept"));
    ASSERT_TRUE (effects.getDefinitionsCache().write (folderText(), kr5Model, 5, 2));
    EXPECT_TRUE (folder["effectDefinitions_12_0p0.cache"].existsAsFile())
        << "the arguments only decide whether the version part is there";
    EXPECT_FALSE (folder["effectDefinitions_12_5p2.cache"].exists());
}

TEST_F (DefinitionsCacheTest, ASecondSaveWithoutChangesRewritesTheFile)
{
    fill (effects);
    ASSERT_TRUE (effects.getDefinitionsCache().write (folderText(), kr5Model, 3, 1));
    const auto file = cacheFile (3, 1);
    juce::MemoryBlock first;
    ASSERT_TRUE (file.loadFileAsData (first));

    // Damaging the file first shows that the second save really writes; otherwise the first save's
    // bytes would pass the comparison.
    ASSERT_TRUE (file.replaceWithText ("damaged"));
    // Writing does not clear the changed flags, so the second call still has something to save.
    ASSERT_TRUE (effects.isAnyDefinitionChanged());
    ASSERT_TRUE (effects.getDefinitionsCache().write (folderText(), kr5Model, 3, 1));

    juce::MemoryBlock second;
    ASSERT_TRUE (file.loadFileAsData (second));
    EXPECT_EQ (second, first);
}

TEST_F (DefinitionsCacheTest, AMissingFolderIsCreated)
{
    fill (effects);
    const auto nested = folder["a"].getChildFile ("b");
    ASSERT_TRUE (effects.getDefinitionsCache().write (nested.getFullPathName(), kr5Model, 3, 1));
    EXPECT_TRUE (nested.getChildFile ("effectDefinitions_12_3p1.cache").existsAsFile());
    EXPECT_TRUE (notices.takeAll().empty());
}

TEST_F (DefinitionsCacheTest, AFolderThatCannotBeCreatedIsReportedAndNothingIsWritten)
{
    fill (effects);
    // A plain file stands where a parent folder is needed, so the folder below it cannot be
    // created.
    ASSERT_TRUE (folder["occupied"].replaceWithText ("a file where the folder should go"));
    const auto blocked = folder["occupied"].getChildFile ("cache").getFullPathName();

    EXPECT_FALSE (effects.getDefinitionsCache().write (blocked, kr5Model, 3, 1));

    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
    EXPECT_EQ (posted[0].title, "Effect Definitions");
    const auto prefix = "Unable to create default directory: " + blocked + "\n";
    EXPECT_TRUE (posted[0].text.startsWith (prefix)) << posted[0].text;
    EXPECT_TRUE (posted[0].text.substring (prefix.length()).trim().isNotEmpty()) << "the system's error text follows";

    EXPECT_FALSE (effects.getDefinitionsCache().write ("relative", kr5Model, 3, 1));
    // takeAll emptied the board above, so this counts the relative path's notice alone.
    EXPECT_EQ (notices.takeAll().size(), 1u);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "nothing was written";
}

TEST_F (DefinitionsCacheTest, ANameTakenByAFolderIsNeitherDeletedNorWritten)
{
    fill (effects);
    const auto target = cacheFile (3, 1);
    ASSERT_TRUE (target.createDirectory());

    // The folder at the target path makes the write fail, and it must outlive the attempt.
    EXPECT_FALSE (effects.getDefinitionsCache().write (folderText(), kr5Model, 3, 1));
    EXPECT_TRUE (target.isDirectory()) << "nothing is removed before the new file is written whole";
}

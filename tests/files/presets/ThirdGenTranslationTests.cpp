/*
 * Builds presets in memory, sends them through PresetTranslatorDed3 and checks the translated
 * image, its grid, its block records and the translation log. A ThirdGenPresetBuilder makes the
 * source image, readInto hands it to a translator as a preset file, and translateImage gathers
 * everything the tests compare into one Translation. The grid is read back from the built output
 * file by a second translator, while the records come from unpacking the output image directly.
 * The translator needs a read before translate, and the output is fetched after that; several
 * tests reuse one translator to show that a new read and translation replace the earlier result.
 * Malformed images are made from a good one by changing one thing at a time.
 */
#include "PresetFileHelpers.h"
#include "ThirdGenPresetBuilder.h"
#include "files/presets/ParamTranslationTables.h"
#include "files/presets/PresetTranslatorDed3.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace DeviceModel;

namespace
{
using Cell = std::pair<int, int>;

/** What a translation gave: its result, the output image, its grid as listed back from the
    output file, its records and the lines it logged. */
struct Translation
{
    bool result = false;
    int status = -1;
    juce::MemoryBlock image;
    // Holds {effect id, routing word} pairs in storage order. Like the records, it stays empty
    // when the translation fails.
    std::vector<Cell> grid;
    std::vector<ReadRecord> records;
    juce::StringArray log;
};

/** A folder of its own for the translation log, removed afterwards. */
struct LogFolder
{
    // Must be declared before folder, whose initialiser takes its path from here. Only the unique
    // path is wanted: the constructor creates a directory there instead of a file.
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();

    LogFolder() { folder.createDirectory(); }
    // Runs before the members are destroyed, so the directory and the log in it are gone by the
    // time the TemporaryFile cleans up its own path.
    ~LogFolder() { folder.deleteRecursively(); }

    // Keeps the translator's lines in the order they were logged. A log file that was never
    // written loads as empty text, so the result is then an empty array.
    juce::StringArray lines() const
    {
        juce::StringArray all, logged;
        all.addLines (folder.getChildFile ("preset_translator.log").loadFileAsString());

        // The logger's own banner lines are left out.
        for (const auto& line : all)
            if (line.startsWith ("Translating") || line.startsWith ("- "))
                logged.add (line);

        return logged;
    }
};

void readInto (PresetTranslator& translator, const juce::MemoryBlock& image, int model)
{
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // carries on with the translator as it stands.
    ASSERT_TRUE (translator.readPresetSysEx (PresetFileMessages ((juce::uint8) model, wordsOfImage (image)).file(), (juce::uint8) model));
}

// Runs one whole translation with a log folder of its own, so the log lines belong to this run
// alone. On failure the result, status, output image and log are still returned, and only the grid
// and records are skipped.
Translation translateImage (const juce::MemoryBlock& image, int source, int target)
{
    Translation translation;
    // Declared outside the inner block so that it outlives the translator: the translator is
    // destroyed at the end of that block, and only then is the log read.
    const LogFolder log;
    {
        PresetTranslatorDed3 translator (log.folder.getFullPathName());
        readInto (translator, image, source);
        translation.result = translator.translate ((juce::uint8) target);
        translation.status = translator.getStatus();
        translation.image = translator.getOutputImage();

        if (translation.result)
        {
            // The grid as the output file gives it back.
            juce::MemoryBlock file;
            EXPECT_TRUE (translator.buildPresetSysEx (file));
            // A fresh translator knows nothing but the file, so a grid that matches must have
            // survived the writing and reading.
            PresetTranslatorDed3 reader ({});
            EXPECT_TRUE (reader.readPresetSysEx (file, (juce::uint8) target));
            juce::Array<juce::int32> cells;
            EXPECT_TRUE (reader.listGridBlocks (cells));

            // Each cell packs the effect id in the low 16 bits and the routing in the high 16. The
            // cast to unsigned before the shift keeps a routing word with its top bit set from
            // coming back negative.
            for (auto cell : cells)
                translation.grid.push_back ({ (int) (cell & 0xFFFF), (int) ((juce::uint32) cell >> 16) });

            // An image that does not unpack gives an empty body and so no records, which the id
            // comparisons then report as missing.
            translation.records = recordsOf (unpackedBodyOf (translation.image, target), target);
        }
    }

    translation.log = log.lines();
    return translation;
}

// Expands a sparse map into the model's full cell list, so a comparison also proves that the cells
// not named are empty. Indices count column by column, and one past the grid throws.
std::vector<Cell> expectedGrid (int model, const std::map<int, Cell>& cells)
{
    std::vector<Cell> grid ((size_t) findThirdGenLayout (model)->gridCells, Cell { 0, 0 });

    for (const auto& [index, cell] : cells)
        grid.at ((size_t) index) = cell;

    return grid;
}

// All values and header words are zero, so a test needs to set only the words it looks at. The
// count and channel number written to the body are derived from the vectors' sizes.
PresetRecord recordOf (juce::uint16 id, int count, int channels)
{
    return { id, std::vector<std::vector<juce::uint16>> ((size_t) channels, std::vector<juce::uint16> ((size_t) count)) };
}

std::vector<int> idsOf (const std::vector<ReadRecord>& records)
{
    std::vector<int> ids;

    for (const auto& record : records)
        ids.push_back (record.effectId);

    return ids;
}

// Effect ids used by several cases. The ids from 1024 up that appear in the cases are shunts,
// which fill a cell without being a block.
constexpr juce::uint16 input1 = 37, output1 = 42, comp1 = 46, comp3 = 48, amp1 = 58, cab1 = 62, delay1 = 70, pitch2 = 111;
} // namespace

//==============================================================================
TEST (ThirdGenTranslation, ReshapesTheGridAndRemovesWhatTheTargetCannotHold)
{
    // One translation with everything it should produce. The preset is a function, so each builder
    // is made only when its case runs.
    struct Case
    {
        const char* what;
        int source, target;
        std::function<ThirdGenPresetBuilder()> preset;
        std::map<int, Cell> grid; // target cells by index; the others empty
        // Effect ids of the expected records, in output order.
        std::vector<int> records;
        juce::StringArray removals; // the log lines after the first
    };

    const Case cases[] {
        { "the KR2's blocks keep their rows and columns", kr2, kr5,
          [] {
              // A cell's index changes with the number of rows: row 3, column 11 is 11 * 4 + 3 =
              // 47 in the four-row source and 11 * 6 + 3 = 69 in the six-row target.
              ThirdGenPresetBuilder p (kr2, 323);
              p.place (0, 0, input1, 1);
              p.place (3, 11, output1, 2);
              p.place (2, 5, amp1, 4);
              p.place (1, 6, cab1, 4);
              p.records = { recordOf (amp1, 147, 4), recordOf (cab1, 106, 4) };
              return p;
          },
          { { 0, { input1, 1 } }, { 11 * 6 + 3, { output1, 2 } }, { 5 * 6 + 2, { amp1, 4 } }, { 6 * 6 + 1, { cab1, 4 } } },
          { amp1, cab1 }, {} },

        { "Compressor 3, which the KR5 lacks", zibFx3, kr5,
          [] {
              // The removed block leaves the first shunt, 1024, in its cell with its routing 5
              // unchanged, so the path through the row is not broken. Its record goes, while comp1
              // keeps both cell and record.
              ThirdGenPresetBuilder p (zibFx3);
              p.place (2, 2, comp1, 3);
              p.place (2, 3, comp3, 5);
              p.records = { recordOf (comp1, 37, 4), recordOf (comp3, 37, 4) };
              return p;
          },
          { { 2 * 6 + 2, { comp1, 3 } }, { 3 * 6 + 2, { 1024, 5 } } }, { comp1 },
          { "- Removing Compressor 3: not compatible with device." } },

        { "shunts are numbered anew", zibFx3, kr5,
          [] {
              // New numbers follow storage order and ignore the old ones: the cell that held 1030
              // comes first and gets 1024, and the cell that held 1024 gets 1025.
              ThirdGenPresetBuilder p (zibFx3);
              p.place (0, 0, 1030, 7);
              p.place (0, 1, 1024, 8);
              return p;
          },
          { { 0, { 1024, 7 } }, { 6, { 1025, 8 } } }, {}, {} },

        { "a block in column 13 moves into the KR2's first empty cell", kr5, kr2,
          [] {
              // The target has columns 0 to 11 only. Index 0 is taken by input1, so the block
              // lands at index 1, and its routing 9 becomes 0 because it described the old
              // position.
              ThirdGenPresetBuilder p (kr5);
              p.place (0, 0, input1, 1);
              p.place (1, 13, delay1, 9);
              p.records = { recordOf (delay1, 91, 4) };
              return p;
          },
          { { 0, { input1, 1 } }, { 1, { delay1, 0 } } }, { delay1 }, {} },

        { "without an empty cell it is dropped unlogged", kr5, kr2,
          [] {
              ThirdGenPresetBuilder p (kr5);

              // Fills the 12 by 4 cells the target can hold with shunts numbered downwards, from
              // 1087 to 1040. The expected numbers rise from 1024, so ids merely copied across
              // would fail the comparison.
              for (int column = 0; column < 12; ++column)
                  for (int row = 0; row < 4; ++row)
                      p.place (row, column, (juce::uint16) (1087 - column * 4 - row), 3);

              p.place (1, 13, delay1, 9);
              p.records = { recordOf (delay1, 91, 4) };
              return p;
          },
          [] {
              std::map<int, Cell> cells;

              for (int i = 0; i < 48; ++i)
                  cells[i] = { 1024 + i, 3 };

              return cells;
          }(),
          {}, {} },

        { "records of the always-present blocks stay", zibFx3, kr5,
          [] {
              // Records 3, 36 and 199 stay although no cell holds them. Those of comp3 and amp1
              // are dropped because their blocks are not on the grid, and without a log line,
              // since no cell was removed. The rest keep the source's order.
              ThirdGenPresetBuilder p (zibFx3);
              p.place (0, 0, comp1);
              p.records = { recordOf (3, 25, 1), recordOf (36, 2, 1), recordOf (comp3, 37, 4), recordOf (199, 10, 1),
                            recordOf (amp1, 147, 4), recordOf (comp1, 37, 4) };
              return p;
          },
          { { 0, { comp1, 0 } } }, { 3, 36, 199, comp1 }, {} },

        { "Pitch 2", zibFx3, kr5,
          [] {
              ThirdGenPresetBuilder p (zibFx3);
              p.place (2, 4, pitch2, 6);
              return p;
          },
          { { 4 * 6 + 2, { 1024, 6 } } }, {}, { "- Removing Pitch 2: not compatible with device." } },

        { "65 cells to replace: the last finds no free shunt", zibFx3, kr5,
          [] {
              ThirdGenPresetBuilder p (zibFx3);

              // Writes the cells by storage index. Each routing is i + 1, so every cell can be
              // told apart after its block is replaced.
              for (int i = 0; i < 65; ++i)
                  p.cells[(size_t) i] = { comp3, (juce::uint16) (i + 1) };

              return p;
          },
          [] {
              std::map<int, Cell> cells;

              for (int i = 0; i < 64; ++i)
                  cells[i] = { 1024 + i, i + 1 };

              // The ids 1024 to 1087 are used up by the first 64 cells, so the last one is left
              // with id 0 but still keeps its routing.
              cells[64] = { 0, 65 };
              return cells;
          }(),
          {}, juce::StringArray() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto preset = c.preset();
        const auto translation = translateImage (preset.image(), c.source, c.target);

        ASSERT_TRUE (translation.result);
        EXPECT_EQ (translation.grid, expectedGrid (c.target, c.grid));
        EXPECT_EQ (idsOf (translation.records), c.records);

        juce::String modelName;
        findDeviceModelName (c.source, modelName);
        ASSERT_FALSE (translation.log.isEmpty());
        EXPECT_EQ (translation.log[0], "Translating " + modelName + " preset: Lead");

        auto removals = translation.log;
        removals.remove (0);

        // This case leaves its removal list empty in the table, since it would be 65 equal lines;
        // the count and the last line are checked here instead. The last line shows that a removal
        // is logged even when no shunt is left.
        if (juce::String (c.what).startsWith ("65 cells"))
        {
            EXPECT_EQ (removals.size(), 65);
            EXPECT_EQ (removals[64], "- Removing Compressor 3: not compatible with device.");
        }
        else
        {
            EXPECT_EQ (removals, c.removals);
        }
    }
}

TEST (ThirdGenTranslation, BlocksPastTheParameterSpaceAreRemovedWhileLaterOnesThatFitStay)
{
    // Zib-Fx III blocks that fill the KR5's parameter space (16384 words, 4298 taken by the
    // always-present blocks) up to 34 words, then two that do not fit and a small one that does.
    const std::vector<juce::uint16> blocks {
        58, 59, 62, 63, 74, 75, 110, 178, 66, 67, 70, 71, 158, 159, 118, 119, 120, 114, 115, 116, 117, 46, 47,
        154, 155, 78, 79, 82, 83, 90, 91, 54, 55, 56, 57, 130, 94, 95, 126, 127, 128, 129, 50, 51, 52, 53,
        146, 147, 148, 149, 106, 107, 86, 87, 162, 163, 102, 103, 104, 105, 138, 122, 182,
    };

    ThirdGenPresetBuilder preset (zibFx3, 326);
    std::map<int, Cell> expected;

    for (size_t i = 0; i < blocks.size(); ++i)
    {
        // The preset has no records, so the blocks count against the parameter space by being on
        // the grid alone. Source and target both have six rows to a column, so the indices stay
        // the same.
        preset.cells[i] = { blocks[i], 0 };
        expected[(int) i] = { blocks[i], 0 };
    }

    // Indices 60 and 61 hold ids 138 and 122, the two that do not fit, and become shunts. Index
    // 62, id 182, is still tried after them and keeps its place, so the first block refused does
    // not end the search.
    expected[60] = { 1024, 0 };
    expected[61] = { 1025, 0 };

    const auto translation = translateImage (preset.image(), zibFx3, kr5);
    ASSERT_TRUE (translation.result);
    EXPECT_EQ (translation.grid, expectedGrid (kr5, expected));
    EXPECT_EQ (translation.log, (juce::StringArray { "Translating Zib-Fx III preset: Lead",
                                                     "- Removing Megatap Delay 1: effect exceeds parameter space.",
                                                     "- Removing Enhancer 1: effect exceeds parameter space." }));
}

TEST (ThirdGenTranslation, KeptBlocksHaveTheirValuesConverted)
{
    ThirdGenPresetBuilder preset (kr2, 323);
    preset.place (2, 5, amp1, 4);
    // Both channels hold 9 in parameter 70 but differ in type, 50 against 51, so the test can tell
    // a conversion that depends on the type from one applied to every channel.
    auto amp = recordOf (amp1, 147, 2);
    amp.channels[0][6] = 50;  // the KR2's amp type
    amp.channels[0][70] = 9;
    amp.channels[1][6] = 51;
    amp.channels[1][70] = 9;
    // The builder adds the position to this value, so the 20 header words run from 100 to 119 and
    // a shifted copy would show.
    amp.headerWord = 100;
    preset.records = { amp };

    const auto translation = translateImage (preset.image(), kr2, kr5);
    ASSERT_TRUE (translation.result);
    ASSERT_EQ (translation.records.size(), 1u);
    const auto& record = translation.records[0];
    EXPECT_EQ (record.count, 147);
    EXPECT_EQ (record.channels, 2);

    // Amp type 50 crossing into the new amp generation takes 25 in its paired parameter.
    const std::pair<int, int> expected[] { { 10, 50 }, { 74, 25 }, { 144, 65534 }, { 147 + 10, 51 }, { 147 + 74, 9 } };

    // Values lie channel after channel, so the second channel starts at word 147. Source
    // parameters 6 and 70 arrive at 10 and 74; the 9 becomes 25 in the first channel and stays 9
    // in the second. Word 144 was zero in the source, so its value comes from the conversion.
    for (auto [word, value] : expected)
        EXPECT_EQ (record.values.at ((size_t) word), value) << "word " << word;

    // The header words are carried over.
    const auto body = unpackedBodyOf (translation.image, kr5);
    // The grid takes two words for each of its 84 cells, and the first record follows directly:
    // its id at offset 0, then the header words at offsets 1 to 20.
    const auto recordStart = ThirdGenImage::gridStartWord + 2 * 84;
    EXPECT_EQ (body[recordStart + 1], 100);
    EXPECT_EQ (body[recordStart + 20], 119);
    EXPECT_EQ (body[0], 0x1234) << "the header value";
    EXPECT_EQ (body[2 + 5], 15) << "the 256 bytes";
}

TEST (ThirdGenTranslation, TheOutputIsAWholeImageOfTheTarget)
{
    ThirdGenPresetBuilder preset (zibFx3, 300);
    preset.tag = 0x1234;
    preset.name = "Crunch Lead";
    preset.place (0, 0, comp1);
    preset.records = { recordOf (comp1, 37, 4) };

    const auto translation = translateImage (preset.image(), zibFx3, kr5);
    ASSERT_TRUE (translation.result);
    const auto& image = translation.image;
    ASSERT_EQ (image.getSize(), 16384u);

    // The version is mapped to the target's numbering, here 300 to 299, while word 1 is copied
    // unchanged.
    EXPECT_EQ (readImageWord (image, 0), mapParamSetVersion (kr5, zibFx3, 300));
    EXPECT_EQ (readImageWord (image, 0), 299);
    EXPECT_EQ (readImageWord (image, 1), 0x1234) << "the source's word 1";
    EXPECT_EQ (readImageWord (image, 2), computeImageCrc (image, 16384));
    EXPECT_EQ (readImageWord (image, 3), 0);

    // The name field takes bytes 8 to 39, words 4 to 19, so these are the words between its end
    // and the body length.
    for (int word = 20; word < 36; ++word)
        EXPECT_EQ (readImageWord (image, word), 0) << word;

    const auto body = unpackedBodyOf (image, kr5);
    // Word 36 counts bytes, hence two for each unpacked word.
    EXPECT_EQ (readImageWord (image, 36), body.size() * 2);
    EXPECT_EQ (body.back(), 0);

    // It is written as a file and read back.
    PresetTranslatorDed3 translator ({});
    readInto (translator, preset.image(), zibFx3);
    ASSERT_TRUE (translator.translate (kr5));
    juce::MemoryBlock file;
    ASSERT_TRUE (translator.buildPresetSysEx (file));
    PresetTranslatorDed3 reader ({});
    ASSERT_TRUE (reader.readPresetSysEx (file, kr5));
    // The image was made by another translator from the same source, so equality shows both a
    // lossless file and a repeatable translation.
    EXPECT_EQ (reader.getInputImage(), image);
    const auto source = preset.image();
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (image.getData()) + 8, 32),
               juce::MemoryBlock (static_cast<const char*> (source.getData()) + 8, 32)) << "the name field";

    // Within one model the image is copied as it is.
    readInto (translator, preset.image(), zibFx3);
    ASSERT_TRUE (translator.translate (zibFx3));
    EXPECT_EQ (translator.getOutputImage(), preset.image());
}

TEST (ThirdGenTranslation, ImagesThatAreNotWholeGiveNothing)
{
    ThirdGenPresetBuilder preset (zibFx3);
    preset.place (0, 0, comp1);
    preset.records = { recordOf (comp1, 37, 4) };
    // Its body has 298 words up to the end of the grid, 23 + 4 * 37 = 171 for the record and one
    // ending 0: 470 words in all.
    const auto good = preset.image();

    // A body too large to be packed into the KR5's image, random so that it does not pack small.
    ThirdGenPresetBuilder large (zibFx3);
    juce::Random random (3);

    for (int r = 0; r < 2; ++r)
    {
        // Each record has 23 + 2 * 3800 = 7623 words, so the two together come to over 30000
        // bytes, against a target image of 16384.
        auto record = recordOf (1, 3800, 2);

        for (auto& channel : record.channels)
            for (auto& value : channel)
                value = (juce::uint16) random.nextInt (65536);

        large.records.push_back (record);
    }

    // Records that fill more than the KR2's work area, and one larger than the KR5's image.
    ThirdGenPresetBuilder full (zibFx3);
    full.records = { recordOf (1, 4000, 2), recordOf (1, 4000, 2) };
    ThirdGenPresetBuilder oversized (zibFx3);
    // 23 + 3 * 3000 = 9023 words, or 18046 bytes, is more than the 16384-byte image. The values
    // are all zero and would pack small, so it is the unpacked size that is refused.
    oversized.records = { recordOf (1, 3000, 3) };

    // A KR5 image, whose work area is 32768 bytes.
    ThirdGenPresetBuilder kr5Preset (kr5);
    auto kr5Image = kr5Preset.image();
    // One byte more than the work area; the CRC is made right again so that the length is what
    // gets refused.
    setWordKeepingCrc (kr5Image, 36, 32769);

    struct Case
    {
        const char* what;
        juce::MemoryBlock image;
        int source, target;
    };

    // Works on a copy and restores the CRC, so the case fails for the changed word and not for its
    // checksum.
    auto withWord = [&] (int word, juce::uint16 value)
    {
        auto image = good;
        setWordKeepingCrc (image, word, value);
        return image;
    };

    // The builder writes matching lengths and a correct CRC for whatever body it gets, so only the
    // body's contents are at fault.
    auto withBody = [&] (std::vector<juce::uint16> body) { return preset.imageOfBody (body); };
    auto body = preset.bodyWords();
    // 2 header words and 128 words of settings come before the grid, so it ends at word 130 + 168
    // = 298, where the record starts.
    const auto gridEnd = (size_t) (130 + 2 * 84);
    auto cut = [&] (size_t words) { return std::vector<juce::uint16> (body.begin(), body.begin() + (std::ptrdiff_t) words); };
    // Changes only the declared counts, at offsets 21 and 22 of the record, and leaves the values
    // alone. With 37 and 40 the record claims 1480 values where 148 are stored.
    auto withRecord = [&] (juce::uint16 n, juce::uint16 c)
    {
        auto changed = body;
        changed[gridEnd + 21] = n;
        changed[gridEnd + 22] = c;
        return changed;
    };

    auto badCrc = good;
    // Flips one bit without renewing the CRC. The byte is far beyond the 940-byte body, so only a
    // checksum over the whole image notices it.
    static_cast<juce::uint8*> (badCrc.getData())[9000] ^= 1;

    // The limits are tight where they can be: the packed length is one byte more than the 32692
    // that follow byte 76, and the list without its end lacks just the final 0. The other two cuts
    // fall inside the grid, at word 200 of 298, and inside the 23-word record header.
    const Case cases[] {
        { "a wrong CRC", badCrc, zibFx3, kr5 },
        { "a truncated image", juce::MemoryBlock (good.getData(), 20000), zibFx3, kr5 },
        { "a packed length past the image", withWord (37, (juce::uint16) (32768 - 76 + 1)), zibFx3, kr5 },
        { "a body longer than the work area", kr5Image, kr5, zibFx3 },
        { "a packed body that does not decode", withWord (37, 3), zibFx3, kr5 },
        { "a grid past the body", withBody (cut (200)), zibFx3, kr5 },
        { "a record header past the body", withBody (cut (gridEnd + 10)), zibFx3, kr5 },
        { "a list without its end", withBody (cut (gridEnd + 23 + 4 * 37)), zibFx3, kr5 },
        { "record values past the body", withBody (withRecord (37, 40)), zibFx3, kr5 },
        { "a translated record larger than the image", oversized.image(), zibFx3, kr5 },
        { "records beyond the KR2's work area", full.image(), zibFx3, kr2 },
        { "a body that does not pack into the KR5's image", large.image(), zibFx3, kr5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetTranslatorDed3 translator ({});
        // The result of the read is not checked, so an image may be refused here or in translate;
        // in both cases translate must return false.
        translator.readPresetSysEx (PresetFileMessages ((juce::uint8) c.source, wordsOfImage (c.image)).file(), (juce::uint8) c.source);

        EXPECT_FALSE (translator.translate ((juce::uint8) c.target));
        EXPECT_EQ (translator.getStatus(), 0);
        // A failed translation gives an image of the target's full size filled with zeros, not an
        // empty or half-written one.
        EXPECT_EQ (translator.getOutputImage(), juce::MemoryBlock (findThirdGenLayout (c.target)->imageSize, true));

        // Nothing of the failure stays: the next translation is whole.
        readInto (translator, good, zibFx3);
        // Uses the same translator again and compares it with a new one, so anything left over
        // from the failure would show as a difference.
        EXPECT_TRUE (translator.translate (kr5));
        EXPECT_EQ (translator.getOutputImage(), translateImage (good, zibFx3, kr5).image);
    }
}

TEST (ThirdGenTranslation, AFolderThatCannotBeWrittenOnlyLosesTheLog)
{
    const juce::TemporaryFile notAFolder;
    // Makes a regular file, under which no folder can be created, so the log path given below
    // cannot come into being.
    ASSERT_TRUE (notAFolder.getFile().replaceWithText ("x"));

    ThirdGenPresetBuilder preset (zibFx3);
    // A block the target lacks, so the translation has a removal to log as well as its first line.
    preset.place (0, 0, pitch2);
    PresetTranslatorDed3 translator (notAFolder.getFile().getChildFile ("logs").getFullPathName());
    readInto (translator, preset.image(), zibFx3);

    EXPECT_TRUE (translator.translate (kr5));
    EXPECT_FALSE (notAFolder.getFile().getChildFile ("logs").exists());

    // Without a folder there is no log at all.
    PresetTranslatorDed3 withoutLog ({});
    readInto (withoutLog, preset.image(), zibFx3);
    EXPECT_TRUE (withoutLog.translate (kr5));
}

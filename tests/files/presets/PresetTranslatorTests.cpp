/*
 * Checks what a translator makes of an image once it is read: the preset name, the output image
 * for a requested model, and the blank images it can supply itself. Most tests wrap words in a
 * preset file and read that file, so the input image arrives by the normal route, then call
 * translate and compare the output image, model, status and stage. Images are handled as 16-bit
 * words for the files and as bytes for layout checks, little-endian in both directions. A recorded
 * failure stays until a reset or the next read, so the order of calls within a test matters.
 */
#include "PresetFileHelpers.h"
#include "SamplePresetBody.h"
#include "protocol/HuffmanCodec.h"
#include "files/presets/PresetTranslatorDed3.h"

#include <gtest/gtest.h>

namespace
{
/** Reads the words as a preset file of the model into the translator's input image. */
void readImage (PresetTranslator& translator, juce::uint8 model, const std::vector<juce::uint16>& words)
{
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
    // whatever image the translator holds.
    ASSERT_TRUE (translator.readPresetSysEx (PresetFileMessages (model, words).file(), model));
}

/** A model-3 image: a header word, the packed length (0 for a plain image), a name, the packed
    stream from byte 68 and recognisable bytes everywhere else. */
std::vector<juce::uint8> makeModel3Image (juce::uint16 packedLength, const std::vector<juce::uint8>& packed = {})
{
    // 4096 bytes are 2048 words. The packed stream may take at most 4096 - 68 = 4028 of them, as
    // the copy below does not check its length.
    std::vector<juce::uint8> image (4096);

    // i * 7 alone repeats every 256 bytes. Adding i / 256 makes each stretch of 256 differ, so a
    // block copied from the wrong place is noticed: byte 2048 is 8 where byte 0 would be 0.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (juce::uint8) (i * 7 + i / 256);

    image[0] = 0x0B;
    // The first two bytes form the word 0x020B, the same header word that the blank model-3
    // template has.
    image[1] = 0x02;
    image[2] = (juce::uint8) (packedLength & 0xFF);
    image[3] = (juce::uint8) (packedLength >> 8);
    // Byte 68 is word 34: two header words and the 32 words of the name come before it. An empty
    // stream leaves the pattern in place as a plain body.
    std::copy (packed.begin(), packed.end(), image.begin() + 68);
    return image;
}

std::vector<juce::uint16> wordsOf (const std::vector<juce::uint8>& bytes)
{
    return wordsOfImage (juce::MemoryBlock (bytes.data(), bytes.size()));
}

// An empty block gives an empty vector, which is what refused translations are compared with.
std::vector<juce::uint8> bytesOf (const juce::MemoryBlock& block)
{
    auto* data = static_cast<const juce::uint8*> (block.getData());
    return std::vector<juce::uint8> (data, data + block.getSize());
}

// The range excludes its end, and neither bound is checked, so the vector must hold at least that
// many bytes.
std::vector<juce::uint8> slice (const std::vector<juce::uint8>& bytes, size_t first, size_t end)
{
    return std::vector<juce::uint8> (bytes.begin() + (std::ptrdiff_t) first, bytes.begin() + (std::ptrdiff_t) end);
}

/** The output image written as a file of its model and read back as the input image. */
void outputBecomesInput (PresetTranslator& translator)
{
    juce::MemoryBlock file;
    // The file has to be built before the read, because reading clears the output image.
    ASSERT_TRUE (translator.buildPresetSysEx (file));
    ASSERT_TRUE (translator.readPresetSysEx (file, translator.getOutputModel()));
}
} // namespace

//==============================================================================
TEST (PresetNames, ThirdGenerationNamesNeedTheTagAndEndAfter31Characters)
{
    auto words = patternWords (8192);
    auto image = bytesOf (imageOfWords (words));
    const juce::String alphabet ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
    // All 32 characters go in without a closing zero, so it is the limit of 31 that must cut off
    // the final 'f'.
    std::copy (alphabet.toRawUTF8(), alphabet.toRawUTF8() + 32, image.begin() + 8);
    PresetTranslatorDed3 translator ({});

    // Bytes 2 and 3 are word 1, which reads 0xAA55 when the tag is present.
    image[2] = 0x55;
    image[3] = 0xAA;
    readImage (translator, Model::kr5, wordsOf (image));
    EXPECT_EQ (translator.getPresetName(), alphabet.substring (0, 31));

    // A zero ends the name; each byte is one character, whatever its code; blanks around go.
    const juce::uint8 latin[] = { ' ', 'C', 'a', 'f', 0xE9, ' ', 0, 'x' };
    std::copy (std::begin (latin), std::end (latin), image.begin() + 8);
    readImage (translator, Model::kr5, wordsOf (image));
    // Byte 0xE9 becomes the single character U+00E9, spelled C3 A9 in UTF-8. The 'x' behind the
    // zero must not appear.
    EXPECT_EQ (translator.getPresetName(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));

    // The name bytes are unchanged, so one wrong tag byte is enough to hide them.
    image[3] = 0xAB;
    readImage (translator, Model::kr5, wordsOf (image));
    EXPECT_EQ (translator.getPresetName(), "EMPTY");

    // An image too short to hold the name field.
    readImage (translator, Model::kr5, { 0x0000, 0xAA55, 0x4141, 0x4141 });
    // The tag is correct here, but the four words end at byte 8, just where the name would begin.
    EXPECT_EQ (translator.getPresetName(), "EMPTY");
}

TEST (PresetNames, OlderNamesTakeTheLowByteOfEachWordAndSkip0xFF)
{
    // The words outside the name hold 'A' in both bytes, so a reader that strays past either end
    // of the field gives a name other than "EMPTY".
    std::vector<juce::uint16> words (2048, 0x4141);

    // The name takes words 2 to 33. With 0xFF in each low byte every character is skipped and
    // nothing is left.
    for (size_t i = 2; i < 34; ++i)
        words[i] = 0x00FF;

    PresetTranslator translator;
    readImage (translator, Model::zibFx2, words);
    EXPECT_EQ (translator.getPresetName(), "EMPTY");

    // The low bytes are a blank, 'A' and a blank. The high bytes 0x33 and 0x77 are the characters
    // '3' and 'w' and must not show, and the blanks around the 'A' are trimmed.
    words[10] = 0x3320;
    words[11] = 0x7741;
    words[12] = 0x0020;
    readImage (translator, Model::zibFx2, words);
    EXPECT_EQ (translator.getPresetName(), "A");

    // Skipped characters close up: "Lead" spread over words with 0xFF between them.
    words[11] = 'L';
    words[13] = 'e';
    words[20] = 'a';
    words[33] = 'd';
    readImage (translator, Model::zibFx2, words);
    // Word 12 still holds its blank from before, which stays because it is inside the name. The
    // one in word 10 leads and is trimmed. Word 33, the last of the field, gives the 'd'.
    EXPECT_EQ (translator.getPresetName(), "L ead");
}

//==============================================================================
TEST (PresetTranslation, TheEarlierModelsCopyWhereTheyStorePresetsAlike)
{
    struct Case
    {
        juce::uint8 input, requested;
        bool result;
        int status, outputModel;
    };

    // A refusal comes in two kinds. Status 4 marks a pair of models that do not go together, while
    // a requested model this translator does not write, such as 9 or the KR5, gives false with no
    // status. Output model 0 means nothing has been translated yet.
    const Case cases[] {
        { Model::zibFx2, Model::zibFx2, true, 0, Model::zibFx2 },
        { Model::wq3, Model::wq3, true, 0, Model::wq3 },
        { Model::wq3Mk2, Model::wq3, true, 0, Model::wq3 },
        { Model::wq3, Model::wq3Mk2, true, 0, Model::wq3Mk2 },
        { Model::zibFx2Xl, Model::zibFx2XlPlus, true, 0, Model::zibFx2XlPlus },
        { Model::zibFx2XlPlus, Model::zibFx2Xl, true, 0, Model::zibFx2Xl },
        { Model::tz6, Model::tz6, true, 0, Model::tz6 },
        { Model::zibFx2, Model::wq3, false, 4, 0 },
        { Model::wq3, Model::zibFx2Xl, false, 4, 0 },
        { Model::zibFx2Xl, Model::tz6, false, 4, 0 },
        { Model::tz6, Model::zibFx2, false, 4, 0 },
        { Model::kr5, Model::zibFx2, false, 4, 0 },
        { Model::zibFx2, 9, false, 0, 0 },
        { Model::zibFx2, Model::kr5, false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        PresetTranslator translator;
        // 100 words are no full image for these models, yet the copies succeed: copying between
        // models that store alike does not check the size.
        const auto words = patternWords (100, c.input);
        readImage (translator, c.input, words);

        EXPECT_EQ (translator.translate (c.requested), c.result) << (int) c.input << " to " << (int) c.requested;
        EXPECT_EQ (translator.getStatus(), c.status) << (int) c.input << " to " << (int) c.requested;
        EXPECT_EQ (translator.getStage(), c.status == 0 ? 0 : 4) << (int) c.input << " to " << (int) c.requested;
        EXPECT_EQ (translator.getOutputModel(), c.outputModel) << (int) c.input << " to " << (int) c.requested;
        EXPECT_EQ (bytesOf (translator.getOutputImage()), c.result ? bytesOf (imageOfWords (words)) : std::vector<juce::uint8>())
            << (int) c.input << " to " << (int) c.requested;
    }
}

TEST (PresetTranslation, APlainModel3ImageGoesToModel6AndBackUnchanged)
{
    const auto input = makeModel3Image (0);
    PresetTranslator translator;
    readImage (translator, Model::zibFx2, wordsOf (input));

    ASSERT_TRUE (translator.translate (Model::zibFx2Xl));
    const auto xl = bytesOf (translator.getOutputImage());
    ASSERT_EQ (xl.size(), 8192u);
    // The larger image is the 4096 input bytes, then the input's upper half a second time, then
    // 2048 zeros: 4096 + 2048 + 2048 = 8192.
    EXPECT_EQ (slice (xl, 0, 4096), input);
    EXPECT_EQ (slice (xl, 4096, 6144), slice (input, 2048, 4096));
    EXPECT_EQ (slice (xl, 6144, 8192), std::vector<juce::uint8> (2048, 0));

    // The return trip goes through a written file, so the 4096 words also pass through the
    // messages of model 6.
    outputBecomesInput (translator);
    EXPECT_EQ (translator.getInputModel(), Model::zibFx2Xl);
    ASSERT_TRUE (translator.translate (Model::zibFx2));
    EXPECT_EQ (translator.getOutputModel(), Model::zibFx2);
    EXPECT_EQ (bytesOf (translator.getOutputImage()), input);
}

TEST (PresetTranslation, AnInputOfTheWrongSizeIsRefusedWithStatus7)
{
    PresetTranslator translator;
    // One word short of the 4096 that model 6 needs; the next case is one word over the 2048 of
    // model 3. Either deviation is refused.
    readImage (translator, Model::zibFx2Xl, patternWords (4095));
    EXPECT_FALSE (translator.translate (Model::zibFx2));
    EXPECT_EQ (translator.getStatus(), 7);
    EXPECT_EQ (translator.getStage(), 4);

    // This read clears the first status 7, so the one checked below comes from the second
    // translation.
    readImage (translator, Model::zibFx2, patternWords (2049));
    EXPECT_FALSE (translator.translate (Model::zibFx2XlPlus));
    EXPECT_EQ (translator.getStatus(), 7);
    EXPECT_TRUE (translator.getOutputImage().isEmpty());
}

TEST (PresetTranslation, APackedModel3BodyIsUnpackedBehindTheHeaderWords)
{
    // The unpacked body fills an 8192-byte image behind its first 68 bytes: 8192 - 68 = 8124.
    const auto body = makeSamplePresetBody (8124, 3, 44);
    std::vector<juce::uint8> packed (HuffmanCodec::maxPackedSize (body.size()));
    const auto packedLength = huffmanEncode (body.data(), body.size(), packed.data());
    // The stream starts at byte 68 and 68 + 1980 = 2048. Ending before that keeps the upper half
    // of the input free of packed data, so it can be compared as plain pattern bytes.
    ASSERT_LT (packedLength, 1980u) << "the packed body must end before byte 2048";
    packed.resize (packedLength);

    const auto input = makeModel3Image ((juce::uint16) packedLength, packed);
    PresetTranslator translator;
    readImage (translator, Model::zibFx2, wordsOf (input));
    ASSERT_TRUE (translator.translate (Model::zibFx2XlPlus));

    const auto output = bytesOf (translator.getOutputImage());
    ASSERT_EQ (output.size(), 8192u);
    EXPECT_EQ (translator.getOutputModel(), Model::zibFx2XlPlus);
    EXPECT_EQ (slice (output, 0, 68), slice (input, 0, 68));
    // Output byte n is body byte n - 68, except from 4096 to 6144, where the input's upper half
    // stands in place of body bytes 4028 to 6076. The last part therefore resumes at 6144 - 68 =
    // 6076.
    EXPECT_EQ (slice (output, 68, 4096), slice (body, 0, 4028));
    EXPECT_EQ (slice (output, 4096, 6144), slice (input, 2048, 4096));
    EXPECT_EQ (slice (output, 6144, 8192), slice (body, 6076, 8124));
}

TEST (PresetTranslation, APackedModel3BodyThatCannotBeUnpackedFailsWithStatus8)
{
    struct Case
    {
        const char* input;
        juce::uint16 packedLength;
        std::vector<juce::uint8> packed;
    };

    // A stream that is valid in itself, so the first two cases fail for their length alone. Its
    // five bytes are 40 bits, far too few for the 8124 bytes of a body.
    const std::vector<juce::uint8> abc { 0x58, 0x56, 0x3B, 0x13, 0x80 };

    // The length 3 cuts the stream although its other bytes still follow in the image, so the
    // stored length must bound the decoder. In the last case 66 zero bytes give 528 bits, and 511
    // is the node count of a binary tree with 256 leaves: 2 * 256 - 1.
    const Case cases[] {
        { "a good stream, but a length reaching word 2048", 4028, abc },
        { "the longest length, 65535", 0xFFFF, abc },
        { "stream ending inside the tree", 3, abc },
        { "stream ending inside the codes", 5, abc },
        { "tree of more than 511 nodes", 66, std::vector<juce::uint8> (66, 0x00) },
    };

    for (const auto& c : cases)
    {
        PresetTranslator translator;
        readImage (translator, Model::zibFx2, wordsOf (makeModel3Image (c.packedLength, c.packed)));
        // A copy to the same model does not unpack the body, so it succeeds even with a broken
        // one. It provides the output image that the failure below must leave alone.
        ASSERT_TRUE (translator.translate (Model::zibFx2));

        EXPECT_FALSE (translator.translate (Model::zibFx2Xl)) << c.input;
        EXPECT_EQ (translator.getStatus(), 8) << c.input;
        EXPECT_EQ (translator.getStage(), 4) << c.input;
        EXPECT_EQ (translator.getOutputModel(), Model::zibFx2) << c.input << ": the output image is kept";
    }
}

TEST (PresetTranslation, APackedLengthOf4027StillFitsTheImage)
{
    // A stream of one symbol packs into a few bytes; the stored length may run on past them.
    const std::vector<juce::uint8> body (8124, 0x2A);
    std::vector<juce::uint8> packed (HuffmanCodec::maxPackedSize (body.size()));
    packed.resize (huffmanEncode (body.data(), body.size(), packed.data()));
    // One bit for each of the 8124 symbols makes 1015.5 bytes, and the tree and padding bring it
    // to 1017.
    ASSERT_EQ (packed.size(), 1017u);

    PresetTranslator translator;
    // 4027 is one less than the length refused above. Behind the 1017 real bytes the stored length
    // covers pattern bytes, which must not disturb the result.
    readImage (translator, Model::zibFx2, wordsOf (makeModel3Image (4027, packed)));
    ASSERT_TRUE (translator.translate (Model::zibFx2Xl));
    // This range comes from the end of the body, so it is right only if unpacking went on to the
    // last byte.
    EXPECT_EQ (slice (bytesOf (translator.getOutputImage()), 6144, 8192), std::vector<juce::uint8> (2048, 0x2A));
}

//==============================================================================
TEST (PresetBlanks, TheEarlierModelsGetTheirTemplates)
{
    struct Case
    {
        juce::uint8 requested, model;
        juce::uint16 header;
    };

    // Requests for the two model-6 variants yield a model-3 blank, so the input model is not
    // always the requested one and the image must still be translated.
    const Case cases[] {
        { Model::zibFx2, Model::zibFx2, 0x020B },
        { Model::zibFx2Xl, Model::zibFx2, 0x020B },
        { Model::zibFx2XlPlus, Model::zibFx2, 0x020B },
        { Model::wq3, Model::wq3, 0x0100 },
        { Model::wq3Mk2, Model::wq3Mk2, 0x0100 },
    };

    for (const auto& c : cases)
    {
        PresetTranslatorDed3 translator ({});
        ASSERT_TRUE (translator.initImage (c.requested)) << (int) c.requested;
        EXPECT_EQ (translator.getInputModel(), c.model) << (int) c.requested;

        const auto words = wordsOfImage (translator.getInputImage());
        ASSERT_EQ (words.size(), 2048u) << (int) c.requested;
        EXPECT_EQ (words[0], c.header) << (int) c.requested;
        EXPECT_EQ (words[1], 0) << "a plain body";

        for (size_t i = 2; i < 34; ++i)
            EXPECT_EQ (words[i], 0x0020) << "word " << i << " of " << (int) c.requested;

        // The name field holds 32 blanks, which trim to nothing.
        EXPECT_EQ (translator.getPresetName(), "EMPTY");
    }
}

TEST (PresetBlanks, TheOtherModelsGetImagesOf0xFF)
{
    // The sizes are in bytes, twice the word count: 16384 is the 8192 words of a KR5 preset.
    const std::pair<juce::uint8, size_t> cases[] {
        { Model::tz6, 8192 }, { Model::zibFx3, 32768 }, { Model::kr2, 16384 }, { Model::kr5, 16384 }, { Model::jd7, 8192 }, { Model::pl6, 8192 },
    };

    for (const auto& [model, size] : cases)
    {
        PresetTranslatorDed3 translator ({});
        ASSERT_TRUE (translator.initImage (model)) << (int) model;
        EXPECT_EQ (translator.getInputModel(), model);
        EXPECT_EQ (bytesOf (translator.getInputImage()), std::vector<juce::uint8> (size, 0xFF)) << (int) model;
        EXPECT_EQ (translator.getStatus(), 0);
    }

    // The earlier generation's translator knows only model 8 of them.
    PresetTranslator older;
    EXPECT_TRUE (older.initImage (Model::tz6));
    EXPECT_FALSE (older.initImage (Model::kr5));
}

TEST (PresetBlanks, AModelWithoutABlankIsRefusedAndTheImageKept)
{
    PresetTranslatorDed3 translator ({});
    ASSERT_TRUE (translator.initImage (Model::zibFx2));

    // The refusal records stage 0, unlike those of translate, which record stage 4. The model-3
    // blank of 2048 words remains the input image.
    EXPECT_FALSE (translator.initImage (9));
    EXPECT_EQ (translator.getStatus(), 4);
    EXPECT_EQ (translator.getStage(), 0);
    EXPECT_EQ (translator.getInputModel(), Model::zibFx2);
    EXPECT_EQ (translator.getInputImage().getSize(), 4096u);

    // A later success keeps the recorded failure until the next reset.
    EXPECT_TRUE (translator.initImage (Model::kr5));
    EXPECT_EQ (translator.getStatus(), 4);
    translator.reset();
    EXPECT_EQ (translator.getStatus(), 0);
    EXPECT_TRUE (translator.getInputImage().isEmpty());
}

TEST (PresetBlanks, ABlankKr5PresetWritesAsAFullPreset)
{
    PresetTranslatorDed3 translator ({});
    ASSERT_TRUE (translator.initImage (Model::kr5));
    ASSERT_TRUE (translator.translate (Model::kr5));
    juce::MemoryBlock file;
    ASSERT_TRUE (translator.buildPresetSysEx (file));
    // The same 13 + 8 * 3082 + 11 bytes as any KR5 preset of 8192 words.
    EXPECT_EQ (file.getSize(), 24680u);

    ASSERT_TRUE (translator.readPresetSysEx (file, Model::kr5));
    EXPECT_EQ (bytesOf (translator.getInputImage()), std::vector<juce::uint8> (16384, 0xFF));
}

//==============================================================================
TEST (ThirdGenerationTranslation, CopiesWithinAModelAndRefusesTheSmallModelsAcross)
{
    struct Case
    {
        juce::uint8 input, requested;
        bool result;
        int status, outputModel;
    };

    // For the pair pl6 and jd7 the output model stays that of the input, not the requested one. A
    // model-3 image requested as KR5 gets status 4 here, where the plain PresetTranslator gives
    // false without a status.
    const Case cases[] {
        { Model::zibFx3, Model::zibFx3, true, 0, Model::zibFx3 },
        { Model::kr2, Model::kr2, true, 0, Model::kr2 },
        { Model::kr5, Model::kr5, true, 0, Model::kr5 },
        { Model::jd7, Model::jd7, true, 0, Model::jd7 },
        { Model::pl6, Model::jd7, true, 0, Model::pl6 },
        { Model::jd7, Model::pl6, true, 0, Model::jd7 },
        // Too short for a whole image: false, with no status.
        { Model::zibFx3, Model::kr5, false, 0, 0 },
        { Model::kr2, Model::kr5, false, 0, 0 },
        { Model::kr5, Model::kr2, false, 0, 0 },
        { Model::kr5, Model::zibFx3, false, 0, 0 },
        { Model::kr5, Model::jd7, false, 4, 0 },
        { Model::jd7, Model::kr5, false, 4, 0 },
        { Model::pl6, Model::zibFx3, false, 4, 0 },
        { Model::jd7, Model::kr2, false, 4, 0 },
        { Model::zibFx2, Model::kr5, false, 4, 0 },
        { Model::zibFx2, Model::zibFx2Xl, true, 0, Model::zibFx2Xl },
        { Model::kr5, Model::zibFx2, false, 4, 0 },
        { Model::kr5, 19, false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        PresetTranslatorDed3 translator ({});
        // 300 words are enough for copies, which take any length, and too few for a conversion
        // between the large models. Model 3 gets a full plain image because its way to model 6
        // checks the size.
        const auto words = c.input == Model::zibFx2 ? wordsOf (makeModel3Image (0)) : patternWords (300, c.input);
        readImage (translator, c.input, words);

        EXPECT_EQ (translator.translate (c.requested), c.result) << (int) c.input << " to " << (int) c.requested;
        EXPECT_EQ (translator.getStatus(), c.status) << (int) c.input << " to " << (int) c.requested;
        EXPECT_EQ (translator.getStage(), c.status == 0 ? 0 : 4) << (int) c.input << " to " << (int) c.requested;
        EXPECT_EQ (translator.getOutputModel(), c.outputModel) << (int) c.input << " to " << (int) c.requested;

        // The comparison is limited to outputs that are still of the input's model. Model 3 to
        // model 6 rearranges the image, so its words differ.
        if (c.result && c.input == c.outputModel)
        {
            EXPECT_EQ (translator.getOutputImage(), imageOfWords (words)) << (int) c.input;
        }
    }
}

TEST (ThirdGenerationTranslation, ARefusalLeavesTheLastOutputAloneAndABadImageZeroFillsIt)
{
    PresetTranslatorDed3 translator ({});
    const auto words = patternWords (8192);
    readImage (translator, Model::kr5, words);
    ASSERT_TRUE (translator.translate (Model::kr5));

    // This pair is refused before the output is touched, so the earlier KR5 copy survives.
    EXPECT_FALSE (translator.translate (Model::jd7));
    EXPECT_EQ (translator.getStatus(), 4);
    EXPECT_EQ (translator.getOutputModel(), Model::kr5);
    EXPECT_EQ (translator.getOutputImage(), imageOfWords (words));

    // The pattern is no image with a correct CRC.
    translator.reset();
    readImage (translator, Model::kr5, words);
    EXPECT_FALSE (translator.translate (Model::kr2));
    EXPECT_EQ (translator.getStatus(), 0);
    // Reading has cleared the output, so these 16384 zero bytes were put there by the failed
    // translation. A caller must go by the return value, since the status stays 0.
    EXPECT_EQ (translator.getOutputImage(), juce::MemoryBlock (16384, true));
}

TEST (ThirdGenerationTranslation, ListsTheGridOnlyOfAWholeImage)
{
    PresetTranslatorDed3 translator ({});
    // The 7 is a marker: if it is still alone in the array, the call has neither cleared nor
    // filled it.
    juce::Array<juce::int32> cells { 7 };

    for (auto model : { Model::kr5, Model::zibFx3, Model::kr2, Model::jd7, Model::pl6 })
    {
        ASSERT_TRUE (translator.initImage (model));
        // True says that the model is of the generation, not that blocks were listed, so the array
        // must be looked at separately.
        EXPECT_TRUE (translator.listGridBlocks (cells)) << (int) model << ": a model of the generation";
        EXPECT_EQ (cells, juce::Array<juce::int32> { 7 }) << (int) model << ": a blank image has no correct CRC";
    }

    ASSERT_TRUE (translator.initImage (Model::zibFx2));
    EXPECT_FALSE (translator.listGridBlocks (cells));
    EXPECT_EQ (cells, juce::Array<juce::int32> { 7 });
}

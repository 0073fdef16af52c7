/*
 * Builds impulse responses in memory, loads them as WAV, IR or SysEx records and checks the cab
 * images that buildCabSysEx makes of them. A typical test goes from sample helper to readWav or
 * load, which give a CabFileInfo, then through convert to an image whose words or floats are
 * compared with a reference. The reference is often plain double arithmetic from normalised,
 * independent of the processing code; the finedex test calls the IrProcessor steps itself, in
 * order. Mode, resolution and the record's own state together decide which steps apply.
 */
#include "CabTestHelpers.h"
#include "WavTestHelpers.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrFile.h"
#include "files/cabs/IrProcessor.h"
#include "protocol/IrScrambler.h"
#include "files/cabs/IrWorkBuffers.h"

#include <cmath>
#include <cstring>

namespace
{
using Mode = IrProcessingMode;
using Resolution = CabResolution;

// A standard image has 2048 words, so after the 8 header words there is room for 2040 samples.
// Energy is still measured over as many as 8192, so a reference must be normalised before it is
// cut to this length.
constexpr int sampleWords = CabImage::standardWords - CabImage::headerWords;

/** A decaying IR of count samples, silent from quietFrom on. */
std::vector<float> decaying (int count, int quietFrom)
{
    // Zero filled first, because the loop stops at the smaller of the two lengths: decaying
    // (10000, 6000) leaves 6000 to 9999 at exactly 0, and a quietFrom past count cannot write
    // beyond the end.
    std::vector<float> samples ((size_t) count, 0.0f);

    for (int i = 0; i < std::min (count, quietFrom); ++i)
        samples[(size_t) i] = (float) (std::cos (i * 0.21) * std::exp (-i / 400.0));

    return samples;
}

// Takes the bits of a word as a single, the reverse of singleBits. The bytes are copied because a
// value cast would convert the integer to a number, and a pointer cast would break the aliasing
// rules.
float singleOf (juce::uint32 word)
{
    float value = 0.0f;
    std::memcpy (&value, &word, sizeof (value));
    return value;
}

/** The samples of an image, words 8 onward, as floats. */
std::vector<float> samplesOf (const CabImage& image)
{
    std::vector<float> samples;

    for (size_t i = CabImage::headerWords; i < image.words.size(); ++i)
        samples.push_back (singleOf (image.words[i]));

    return samples;
}

/** The samples scaled to make the energy of the first n of them 1. */
std::vector<double> normalised (std::vector<double> samples, int n)
{
    auto energy = 0.0;

    for (int i = 0; i < n; ++i)
        energy += samples[(size_t) i] * samples[(size_t) i];

    // Energy is a sum of squares, so dividing by its root brings it to 1: samples 3 and 4 have
    // energy 25 and become 0.6 and 0.8. The first n samples must exist and must not all be 0.
    // Samples past n are scaled as well without counting towards the energy.
    const auto scale = 1.0 / std::sqrt (energy);

    for (auto& sample : samples)
        sample *= scale;

    return samples;
}

// Writes an IR file, then overwrites its flags byte in place, so the same samples can be loaded
// with and without the request to skip processing.
juce::MemoryBlock irFile (const juce::String& name, const std::vector<double>& samples, bool skipProcessing)
{
    juce::MemoryBlock file;
    EXPECT_TRUE (writeIrFile (name, samples, file));
    static_cast<juce::uint8*> (file.getData())[IrFile::flagsOffset] = skipProcessing ? IrFile::skipProcessingFlag : 0;
    return file;
}

// Adds one conversion step to the shared fixture, which supplies the converter and the loading
// helpers.
class CabConversion : public ConverterTest
{
protected:
    CabImage convert (const CabFileInfo& info, Mode mode, Resolution resolution)
    {
        // The image starts empty on each call because buildCabSysEx appends to the words it is
        // given. A failed conversion is recorded as a test failure here but does not end the test,
        // so callers check the word count before they index.
        CabImage image;
        EXPECT_TRUE (buildCabSysEx (converter, info, mode, resolution, image));
        return image;
    }
};
} // namespace

//==============================================================================
TEST_F (CabConversion, AnUnnamedCabIsNamedEmpty)
{
    // readWav takes bytes alone, with no file name to derive a name from, so the record's name
    // stays empty and the conversion has to supply one.
    auto info = readWav (wavBytes ({ decaying (3000, 3000) }));
    ASSERT_TRUE (info.ok);
    EXPECT_EQ (info.name, "");

    const auto image = convert (info, Mode::none, Resolution::standard);
    ASSERT_EQ (image.words.size(), (size_t) CabImage::standardWords);

    // Five letters and 26 spaces: the name is padded with spaces, not zeros. The length is
    // asserted because a miscounted literal would shift the comparison below.
    const juce::String stored = "EMPTY                          ";
    ASSERT_EQ (stored.length(), 31);

    for (int i = 0; i < CabImage::nameBytes; ++i)
        EXPECT_EQ (image.getByte (i), (juce::uint8) stored[i]) << "byte " << i;

    EXPECT_EQ (image.getResolutionTag(), CabImage::standardTag);
}

TEST_F (CabConversion, StandardWithoutProcessingKeepsTheNormalisedSamples)
{
    // Silent long before 8192 samples, so the fade at the file's end changes nothing.
    const auto ir = decaying (10000, 6000);
    const auto info = load ("Plain.wav", wavBytes ({ ir }, 48000.0, 32));
    const auto image = convert (info, Mode::none, Resolution::standard);

    ASSERT_EQ (image.words.size(), (size_t) CabImage::standardWords);
    EXPECT_EQ (image.getResolutionTag(), CabImage::standardTag);

    juce::String name;
    EXPECT_TRUE (unpackCabName (image, name));
    EXPECT_EQ (name, "Plain");

    // The energy covers 8192 samples although the image keeps only the first 2040, so the level of
    // the stored part depends on the tail that is cut off.
    const auto expected = normalised (info.left, 8192);

    // Compares bit patterns, not values with a tolerance, so the conversion must work in double
    // and round to single once, at the end, as the reference does.
    for (int k = 0; k < sampleWords; ++k)
        ASSERT_EQ (image.words[(size_t) (CabImage::headerWords + k)], singleBits ((float) expected[(size_t) k])) << "sample " << k;
}

TEST_F (CabConversion, AWavIsFadedOutAtItsLength)
{
    const auto info = readWav (wavBytes ({ std::vector<float> (100, 0.5f) }, 48000.0, 32));
    const auto samples = samplesOf (convert (info, Mode::none, Resolution::standard));
    const auto& fade = IrProcessor::getFadeTable();

    std::vector<double> faded (100, 0.5);

    // The fade takes the last 64 samples of the file: with 100 samples it runs from index 36 to 36
    // + 63 = 99, and the first 36 keep their level.
    for (int k = 0; k < 64; ++k)
        faded[(size_t) (36 + k)] *= fade[(size_t) k];

    // Normalising comes after the fade, over the 100 samples that exist; the other way round the
    // stored energy would be below 1.
    faded = normalised (faded, 100);

    for (int k = 0; k < 100; ++k)
        EXPECT_FLOAT_EQ (samples[(size_t) k], (float) faded[(size_t) k]) << "sample " << k;

    for (int k = 100; k < sampleWords; ++k)
        ASSERT_EQ (samples[(size_t) k], 0.0f) << "sample " << k;
}

TEST_F (CabConversion, PlenexTakesNoMinimumPhase)
{
    auto ir = decaying (70000, 60000);
    // Without these zeros the IR would start at its peak and a minimum phase step might hardly
    // show. With them, a step applied by mistake would change the words compared below.
    std::fill (ir.begin(), ir.begin() + 300, 0.0f); // a late onset that minimum phase would move

    const auto info = readWav (wavBytes ({ ir }, 48000.0, 32));
    const auto plain = convert (info, Mode::none, Resolution::plenex);
    const auto minimumPhase = convert (info, Mode::minimumPhase, Resolution::plenex);

    ASSERT_EQ (plain.words.size(), (size_t) CabImage::plenexWords);
    EXPECT_EQ (plain.getResolutionTag(), CabImage::plenexTag);
    EXPECT_EQ (minimumPhase.words, plain.words);

    // Normalised over all 65536 samples, without a fade.
    const auto expected = normalised (info.left, 65536);
    const auto samples = samplesOf (plain);

    // Spot checks: 300 is the first sample after the silence, and 65527 is the last one the image
    // holds, as 65536 words less 8 for the header leave indices 0 to 65527.
    for (const auto k : { 300, 1000, 50000, 59999, 65527 })
        EXPECT_EQ (samples[(size_t) k], (float) expected[(size_t) k]) << "sample " << k;
}

TEST_F (CabConversion, AutoTrimStartsAtTheLastQuietSampleBeforeThePeak)
{
    // The peak is at 103. Going back from it, 0.02 still counts as sound and 0.005 is the first
    // quiet sample, so the output has to start at 101 and the sample at 100 is dropped.
    const auto ir = samplesWith (2000, { { 100, 0.0005f }, { 101, 0.005f }, { 102, 0.02f }, { 103, 1.0f } });
    const auto info = readWav (wavBytes ({ ir }, 48000.0, 32));
    const auto samples = samplesOf (convert (info, Mode::autoTrim, Resolution::standard));

    // All four samples count, even the dropped one: the sum is 1.00042525 and its root about
    // 1.00021, so the peak is stored slightly below 1.
    const auto energy = std::sqrt (0.0005 * 0.0005 + 0.005 * 0.005 + 0.02 * 0.02 + 1.0);
    EXPECT_FLOAT_EQ (samples[0], (float) (0.005 / energy));
    EXPECT_FLOAT_EQ (samples[1], (float) (0.02 / energy));
    EXPECT_FLOAT_EQ (samples[2], (float) (1.0 / energy));

    for (size_t k = 3; k < samples.size(); ++k)
        ASSERT_EQ (samples[k], 0.0f) << "sample " << k;

    // A Plenex buffer moves whole: what lay at 30000 comes out 101 samples earlier.
    auto plenexIr = std::vector<float> (ir.begin(), ir.end());
    plenexIr.resize (40000, 0.0f);
    plenexIr[30000] = 0.5f;
    const auto plenex = samplesOf (convert (readWav (wavBytes ({ plenexIr }, 48000.0, 32)), Mode::autoTrim, Resolution::plenex));
    // 30000 - 101 = 29899 now holds the 0.5 impulse, scaled. The old position must be 0, which
    // shows that the sample was moved and not copied.
    EXPECT_GT (plenex[30000 - 101], 0.0f);
    EXPECT_EQ (plenex[30000], 0.0f);
}

TEST_F (CabConversion, MinimumPhaseMovesADelayedImpulseToTheStart)
{
    // A single impulse has a flat spectrum wherever it lies, and the minimum phase signal with a
    // flat spectrum is an impulse at 0. Its height of 0.25 disappears in the normalising, which
    // gives 1.
    const auto info = readWav (wavBytes ({ samplesWith (3000, { { 500, 0.25f } }) }, 48000.0, 32));
    const auto samples = samplesOf (convert (info, Mode::minimumPhase, Resolution::standard));

    EXPECT_NEAR (samples[0], 1.0, 1.0e-4);

    // The phase is computed numerically, so the remaining samples are held to a tolerance instead
    // of exact zeros.
    for (size_t k = 1; k < samples.size(); ++k)
        ASSERT_NEAR (samples[k], 0.0, 1.0e-4) << "sample " << k;
}

TEST_F (CabConversion, AnIrFileAskingForNoProcessingIsOnlyNormalised)
{
    std::vector<double> ir (3000, 0.0);

    // Each value is rounded to single before it is widened again, so storing it as a single loses
    // nothing and the exact comparison below can hold. The 200 leading zeros give trimming and
    // minimum phase something to move.
    for (int i = 200; i < 3000; ++i)
        ir[(size_t) i] = (double) (float) (std::sin (i * 0.3) * std::exp (-(i - 200) / 300.0));

    const auto asItIs = load ("As captured.ir", irFile ("As captured", ir, true));
    ASSERT_TRUE (asItIs.skipProcessing);

    // Normalised over the whole 3000 samples with no fade, which sets this path apart from a WAV,
    // where the last 64 samples are faded.
    const auto expected = normalised (ir, 3000);
    const auto samples = samplesOf (convert (asItIs, Mode::minimumPhase, Resolution::standard));

    for (int k = 0; k < sampleWords; ++k)
        ASSERT_EQ (samples[(size_t) k], (float) expected[(size_t) k]) << "sample " << k;

    // The flag overrides autoTrim as well as the minimum phase mode used above: either way the
    // words match those of Mode::none.
    EXPECT_EQ (convert (asItIs, Mode::autoTrim, Resolution::standard).words, convert (asItIs, Mode::none, Resolution::standard).words);

    // Without the flag the same IR is made minimum phase: it starts two samples before its onset.
    const auto processed = load ("Processed.ir", irFile ("Processed", ir, false));
    const auto moved = samplesOf (convert (processed, Mode::minimumPhase, Resolution::standard));
    EXPECT_EQ (samples[2], 0.0f);
    EXPECT_NE (moved[2], 0.0f);
}

TEST_F (CabConversion, FinedexScramblesTheTransformedValues)
{
    const auto info = load ("Fine.wav", wavBytes ({ decaying (12000, 9000) }, 48000.0, 32));
    auto image = convert (info, Mode::none, Resolution::finedex);

    ASSERT_EQ (image.words.size(), (size_t) CabImage::standardWords);
    EXPECT_EQ (image.getResolutionTag(), CabImage::finedexTag);

    // Rebuilds the finedex path by hand on a copy. The order matters: the fade comes first so the
    // energy is that of the faded signal, and the second fade acts on the normalised samples just
    // before the transform.
    auto expected = info.left;
    IrProcessor::fadeOut (expected.data(), 8192);
    IrProcessor::normalizeEnergy (expected.data(), 8192);
    IrProcessor::fadeOut (expected.data(), 8192);
    IrWorkBuffers().transformToFinedex (expected.data());

    for (int k = 0; k < sampleWords; k += 2)
    {
        auto* block = image.words.data() + CabImage::headerWords + k;
        // Words are scrambled in pairs, each with a key derived from its pair number, so k = 6
        // uses block 3. Counting starts after the header, which stays readable. The pair is
        // unscrambled in place, so it must be done just once.
        IrScrambler::unscrambleBlock (block, IrScrambler::blockKey (IrScrambler::getKey(), (juce::uint32) (k / 2)));
        ASSERT_EQ (block[0], singleBits ((float) expected[(size_t) k])) << "value " << k;
        ASSERT_EQ (block[1], singleBits ((float) expected[(size_t) k + 1])) << "value " << k + 1;
    }
}

TEST_F (CabConversion, StereoTakesTheSelectedChannel)
{
    // Impulses at 10 and 20 tell the channels apart. Each has energy 1 and lies well before the
    // fade, which starts at 500 - 64 = 436, so it comes out as exactly 1.
    auto info = readWav (wavBytes ({ samplesWith (500, { { 10, 1.0f } }), samplesWith (500, { { 20, 1.0f } }) }, 48000.0, 32));
    ASSERT_EQ (info.channelSelect, 3);

    // Until a channel is chosen the second one is taken.
    EXPECT_EQ (samplesOf (convert (info, Mode::none, Resolution::standard))[20], 1.0f);

    info.channelSelect = 1;
    EXPECT_EQ (samplesOf (convert (info, Mode::none, Resolution::standard))[10], 1.0f);

    info.channelSelect = 2;
    EXPECT_EQ (samplesOf (convert (info, Mode::none, Resolution::standard))[20], 1.0f);
}

//==============================================================================
TEST_F (CabConversion, CabsFromSysExAreTakenAsTheyAre)
{
    std::vector<double> samples (2040);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5 * std::cos ((double) i * 0.4) * std::exp (-(double) i / 90.0);

    CabImage original;
    ASSERT_TRUE (buildCabImage (samples, CabImage::standardTag, "Green 25", CabImage::standardWords, original));
    juce::MemoryBlock sysEx;
    ASSERT_TRUE (buildCabMessages (original, 2, 5, deviceOf (Model::kr5), nullptr, sysEx));
    const auto info = load ("Green.syx", sysEx);

    // The words must be identical in every mode, so samples that arrive as SysEx are neither
    // trimmed, moved nor normalised again.
    for (const auto mode : { Mode::none, Mode::autoTrim, Mode::minimumPhase })
        EXPECT_EQ (convert (info, mode, Resolution::standard).words, original.words);

    // Asking for Plenex only enlarges the image: the words ahead of the tag and the samples stay,
    // the tag changes, and the added words are 0.
    const auto plenex = convert (info, Mode::minimumPhase, Resolution::plenex);
    ASSERT_EQ (plenex.words.size(), (size_t) CabImage::plenexWords);
    EXPECT_EQ (plenex.getResolutionTag(), CabImage::plenexTag);
    EXPECT_TRUE (std::equal (original.words.begin(), original.words.begin() + CabImage::tagByte / 4, plenex.words.begin()));
    EXPECT_TRUE (std::equal (original.words.begin() + CabImage::headerWords, original.words.end(), plenex.words.begin() + CabImage::headerWords));
    EXPECT_TRUE (std::all_of (plenex.words.begin() + CabImage::standardWords, plenex.words.end(), [] (juce::uint32 w) { return w == 0; }));
}

TEST_F (CabConversion, AFinedexCabComesBackAsItsScrambledWords)
{
    auto original = patternImage (CabImage::standardWords, CabImage::finedexTag);
    juce::MemoryBlock sysEx;
    ASSERT_TRUE (buildCabMessages (original, 2, 5, deviceOf (Model::kr5), nullptr, sysEx));
    const auto info = load ("Fine.syx", sysEx);
    ASSERT_EQ (info.errorCode, (juce::uint32) CabFileInfo::finedexCab);

    // The words are appended to what the block already holds.
    CabImage out;
    // A word already present shows that the conversion appends, so the cab is expected from index
    // 1 on.
    out.words = { 0x12345678 };
    ASSERT_TRUE (buildCabSysEx (converter, info, Mode::minimumPhase, Resolution::standard, out));
    ASSERT_EQ (out.words.size(), 1u + CabImage::standardWords);
    EXPECT_EQ (out.words[0], 0x12345678u);
    EXPECT_TRUE (std::equal (original.words.begin(), original.words.end(), out.words.begin() + 1));

    // Without SysEx that parses there is nothing to give.
    auto broken = info;
    // Cutting the kept SysEx to 100 bytes makes the parse fail. The finedex error is still set, so
    // the result has to depend on the parse and not on the error code.
    broken.raw.setSize (100);
    CabImage none;
    EXPECT_FALSE (buildCabSysEx (converter, broken, Mode::none, Resolution::standard, none));
    EXPECT_TRUE (none.isEmpty());
}

TEST_F (CabConversion, AConvertedCabTravelsAsSysExAndBack)
{
    const auto info = load ("Travel.wav", wavBytes ({ decaying (5000, 5000) }, 44100.0, 24));
    const auto image = convert (info, Mode::minimumPhase, Resolution::standard);

    juce::MemoryBlock sysEx;
    ASSERT_TRUE (buildCabMessages (image, 2, 7, deviceOf (Model::kr5), nullptr, sysEx));
    CabImage back;
    ASSERT_TRUE (parseCabSysEx (sysEx, back));
    EXPECT_EQ (back.words, image.words);

    const auto reloaded = load ("Travel.syx", sysEx);
    EXPECT_TRUE (reloaded.ok);
    // A file that fails to load is named after itself with its extension, so plain Travel shows
    // that the name came from the image.
    EXPECT_EQ (reloaded.name, "Travel");
}

TEST_F (CabConversion, RecordsWithoutSamplesDoNotConvert)
{
    auto info = load ("notes.txt", juce::MemoryBlock ("text", 4));
    // The same block is used for all three attempts; as conversion appends, finding it empty at
    // the end proves that none of them left words behind.
    CabImage out;
    EXPECT_FALSE (buildCabSysEx (converter, info, Mode::none, Resolution::standard, out));

    // Marked ok but without samples or SysEx: the flag alone must not be enough to convert.
    CabFileInfo nothing;
    nothing.ok = true;
    EXPECT_FALSE (buildCabSysEx (converter, nothing, Mode::none, Resolution::standard, out));

    // A mono record asked for its second channel has none.
    auto mono = readWav (wavBytes ({ samplesWith (100, { { 0, 1.0f } }) }));
    mono.channelSelect = 2;
    EXPECT_FALSE (buildCabSysEx (converter, mono, Mode::none, Resolution::standard, out));
    EXPECT_TRUE (out.isEmpty());
}

TEST_F (CabConversion, SilenceConvertsToSilence)
{
    // An empty WAV fades out at 0 and normalises nothing; neither it nor silence gives a sample
    // that is not a number.
    const juce::MemoryBlock files[] { wavBytes ({ std::vector<float>() }), wavBytes ({ std::vector<float> (1000, 0.0f) }) };

    for (const auto& file : files)
    {
        const auto info = readWav (file);
        ASSERT_TRUE (info.ok);

        for (const auto resolution : { Resolution::standard, Resolution::finedex, Resolution::plenex })
        {
            for (const auto mode : { Mode::none, Mode::autoTrim, Mode::minimumPhase })
            {
                auto image = convert (info, mode, resolution);

                // Finedex words are scrambled, so they mean nothing as floats until this is
                // undone, zeros included.
                if (resolution == Resolution::finedex)
                    IrScrambler::unscrambleWords (image.words.data() + CabImage::headerWords, (size_t) sampleWords);

                const auto samples = samplesOf (image);
                // Comparing with 0 also catches a division by zero energy, because a value that is
                // not a number is unequal to everything.
                ASSERT_TRUE (std::all_of (samples.begin(), samples.end(), [] (float s) { return s == 0.0f; }))
                    << (int) resolution << ", mode " << (int) mode;
            }
        }
    }
}

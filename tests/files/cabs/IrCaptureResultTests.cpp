/*
 * Feeds synthetic captures to IrCaptureResult in the form the device sends them, then checks what
 * it keeps, exports and plots. One decaying cosine goes through scrambled() to become the raw IR
 * and through standardCab() to become cab SysEx; FilledResult hands both to a single result, which
 * the tests after the first start from. Exports are checked by reading the files back with
 * parseCabSysEx and IrConverter::readIrFile, so these tests also depend on both readers.
 */
#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrCaptureResult.h"
#include "files/cabs/IrConverter.h"
#include "protocol/DeviceInfo.h"
#include "protocol/IrScrambler.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Sample 0 is cos(0) * exp(0) = 1, the largest magnitude of the signal; PlotCurvesFollowTheIr
// relies on the peak being there. The values are rounded to singles here, so widening them to
// double later is exact and tests can compare with EXPECT_EQ.
std::vector<float> decayingIr (int count)
{
    std::vector<float> samples ((size_t) count);

    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = (float) (std::cos (i * 0.13) * std::exp (-i / 300.0));

    return samples;
}

/** The samples as the device sends them: singles, scrambled, little-endian. */
juce::MemoryBlock scrambled (const std::vector<float>& samples)
{
    std::vector<juce::uint32> words (samples.size());

    // An empty vector's data() may be null, which memcpy must never be given.
    if (! samples.empty())
        std::memcpy (words.data(), samples.data(), samples.size() * 4);

    IrScrambler::scrambleWords (words.data(), words.size());
    juce::MemoryBlock block (words.size() * 4);

    // Shifting the bytes out of the word gives little-endian order whatever the host's own order
    // is.
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            static_cast<juce::uint8*> (block.getData())[i * 4 + (size_t) b] = (juce::uint8) (words[i] >> (8 * b));

    return block;
}

// Wraps the samples in a cab image and then in SysEx messages for a device of model 18. Both steps
// use EXPECT, so a failed build is reported but the block is still returned.
juce::MemoryBlock standardCab (const std::vector<float>& samples)
{
    CabImage image;
    const std::vector<double> doubles (samples.begin(), samples.end());
    EXPECT_TRUE (buildCabImage (doubles, CabImage::standardTag, "Capture", 2048, image));
    DeviceVersionInfo kr5;
    kr5.model = 18;
    juce::MemoryBlock sysEx;
    EXPECT_TRUE (buildCabMessages (image, 2, 0, kr5, nullptr, sysEx));
    return sysEx;
}

// The samples are declared before the result and both exist before the constructor body runs,
// which scrambles the samples and builds the cab from the same data. The samples stay accessible
// so a test can build a second cab from them.
struct FilledResult
{
    std::vector<float> samples = decayingIr (IrCaptureResult::standardSamples);
    IrCaptureResult result;

    FilledResult()
    {
        EXPECT_TRUE (result.takeRawIr (scrambled (samples)));
        EXPECT_TRUE (result.takeCab (standardCab (samples)));
    }
};
} // namespace

TEST (IrCaptureResult, TakesOnlyARawIrOfEitherCaptureLength)
{
    struct Case
    {
        int count;
        bool kept;
    };

    for (const auto& c : { Case { 8192, true }, Case { 65536, true }, Case { 4096, false }, Case { 8191, false },
                           Case { 0, false } })
    {
        IrCaptureResult result;
        const auto samples = decayingIr (c.count);
        EXPECT_EQ (result.takeRawIr (scrambled (samples)), c.kept) << c.count;
        EXPECT_EQ (result.hasIr(), c.kept) << c.count;

        if (c.kept)
        {
            // The odd stride visits even and odd indices, so both words of a scrambled block get
            // checked without comparing all 65536 samples.
            for (size_t i = 0; i < samples.size(); i += 97)
                ASSERT_EQ (result.getIr()[i], (double) samples[i]) << "sample " << i;
        }
    }

    IrCaptureResult result;
    auto bytes = scrambled (decayingIr (8192));
    // 8192 samples are 32768 bytes; 32767 leaves the last word one byte short.
    bytes.setSize (bytes.getSize() - 1);
    EXPECT_FALSE (result.takeRawIr (bytes)) << "not whole words";
}

TEST (IrCaptureResult, TakesOnlyACabThatParsesAndClearForgetsBoth)
{
    FilledResult filled;
    EXPECT_TRUE (filled.result.hasCab());

    auto broken = standardCab (filled.samples);
    static_cast<juce::uint8*> (broken.getData())[20] ^= 0x01; // the header's checksum no longer holds
    EXPECT_FALSE (filled.result.takeCab (broken));
    EXPECT_FALSE (filled.result.hasCab()) << "the earlier cab is not kept either";

    // The failed takeCab has already dropped the cab, so the IR is what clear() still has to
    // remove here.
    filled.result.clear();
    EXPECT_FALSE (filled.result.hasIr());
}

TEST (IrCaptureResult, ExportWritesTheCabSyxAndTheIrBesideIt)
{
    TestFolder folder;
    FilledResult filled;
    const auto target = folder["Room.syx"];
    EXPECT_EQ (filled.result.exportFiles (target, "Room"), "");

    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    CabImage fromFile, fromDevice;
    ASSERT_TRUE (parseCabSysEx (written, fromFile));
    ASSERT_TRUE (parseCabSysEx (filled.result.getCab(), fromDevice));
    // Compares the parsed image words, not the raw SysEx bytes, so the test does not demand
    // identical messages around them.
    EXPECT_EQ (fromFile.words, fromDevice.words);

    juce::MemoryBlock irBytes;
    ASSERT_TRUE (folder["Room.ir"].loadFileAsData (irBytes));
    std::vector<double> samples;
    int count = 0;
    bool skip = true;
    juce::String name;
    ASSERT_TRUE (IrConverter::readIrFile (irBytes, samples, count, skip, name));
    EXPECT_EQ (name, "Room");
    EXPECT_EQ (samples, filled.result.getIr());
}

TEST (IrCaptureResult, ExportNamesTheFileThatCouldNotBeWritten)
{
    TestFolder folder;
    FilledResult filled;

    // A folder that is a file: the .syx cannot be written, and nothing else is.
    folder["plain"].replaceWithText ("a file");
    // "plain" is an ordinary file, so no path can lead through it as a folder.
    const auto error = filled.result.exportFiles (folder["plain/Room.syx"], "Room");
    EXPECT_TRUE (error.startsWith (IrCaptureResult::syxErrorText)) << error;
    // The message must hold more than the fixed text it starts with.
    EXPECT_GT (error.length(), juce::String (IrCaptureResult::syxErrorText).length());

    // An .ir target that cannot be replaced: the .syx stays, the .ir error is named.
    const auto readOnlyFolder = folder["locked"];
    readOnlyFolder.createDirectory();
    const auto syx = readOnlyFolder.getChildFile ("Room.syx");
    syx.replaceWithText ("old");
    readOnlyFolder.getChildFile ("Room.ir").createDirectory(); // a folder in the way of the .ir
    const auto irError = filled.result.exportFiles (syx, "Room");
    EXPECT_TRUE (irError.startsWith (IrCaptureResult::irErrorText)) << irError;
    // The old content was 3 bytes long, so a larger file proves it was replaced before the .ir
    // failed.
    EXPECT_GT (syx.getSize(), 3) << "the .syx was written";
}

TEST (IrCaptureResult, PlotCurvesFollowTheIr)
{
    FilledResult filled;
    const auto time = filled.result.getTimeCurve (8);
    ASSERT_EQ (time.size(), (size_t) IrCaptureResult::plotPoints);
    EXPECT_FLOAT_EQ (time[0], 1.0f) << "the first peak is the largest";

    for (auto value : time)
        EXPECT_LE (std::abs (value), 1.0f);

    const auto frequency = filled.result.getFrequencyCurve();
    ASSERT_EQ (frequency.size(), (size_t) IrCaptureResult::plotPoints);

    for (auto value : frequency)
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f);

    // The decaying tone at 0.13 rad per sample (about 993 Hz) stands above the low end.
    const auto at = [&] (double hz)
    {
        // Maps a frequency to its point on a logarithmic axis spanning a factor of 1000:
        // lowestFrequency gives point 0 and 1000 times that gives plotPoints - 1. A lower
        // frequency would give a negative point, which the cast to size_t turns into a huge index.
        const auto point = std::log (hz / IrCaptureResult::lowestFrequency) / std::log (1000.0) * (IrCaptureResult::plotPoints - 1);
        return frequency[(size_t) juce::roundToInt (point)];
    };

    EXPECT_GT (at (993.0), at (50.0));
    // A result that has taken no IR gives empty curves, not plotPoints zeros.
    EXPECT_TRUE (IrCaptureResult().getTimeCurve (8).empty());
    EXPECT_TRUE (IrCaptureResult().getFrequencyCurve().empty());
}

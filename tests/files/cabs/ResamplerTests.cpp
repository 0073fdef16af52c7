#include "files/cabs/IrConverter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int rows = IrConverter::resamplerRows;
constexpr int taps = IrConverter::resamplerTaps;
constexpr int inputLength = IrConverter::wavFrames;
constexpr double pi = 3.141592653589793238462643383279502884;

double tapOf (const std::vector<double>& table, int row, int tap)
{
    return table[(size_t) (row * taps + tap)];
}

/** Resamples inputLength samples taken at the rate into as many outputs as a WAV file gives. */
std::vector<double> resample (const IrConverter& converter, const std::vector<double>& input, double rate)
{
    const auto count = rate < 48000.0 ? inputLength : (int) ((48000.0 / rate) * inputLength);
    std::vector<double> output ((size_t) inputLength, 0.0);
    IrConverter::resampleTo48k (input.data(), (int) input.size(), output.data(), 1.0 - rate / 48000.0, count,
                                converter.getResamplerTable());
    return output;
}

/** The magnitude of the signal's DFT at one bin (Goertzel). */
double magnitudeAtBin (const std::vector<double>& signal, int bin)
{
    const auto coefficient = 2.0 * std::cos (2.0 * pi * bin / (double) signal.size());
    auto previous = 0.0, beforePrevious = 0.0;

    for (const auto sample : signal)
    {
        const auto current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }

    return std::sqrt (previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious);
}

class Resampler : public ::testing::Test
{
protected:
    IrConverter converter;
    const std::vector<double>& table = converter.getResamplerTable();
};
} // namespace

//==============================================================================
TEST_F (Resampler, RowsSumToOneAndMirrorEachOther)
{
    ASSERT_EQ (table.size(), (size_t) (rows * taps));

    for (int row = 0; row < rows; ++row)
    {
        auto sum = 0.0;

        for (int tap = 0; tap < taps; ++tap)
            sum += tapOf (table, row, tap);

        ASSERT_NEAR (sum, 1.0, 1.0e-12) << "row " << row;
    }

    EXPECT_NEAR (tapOf (table, 0, 32), 0.79999969, 1.0e-7);

    // Row p at tap k lies as far before the centre as row 2048 - p at tap 63 - k lies after it.
    for (int row = 1; row < rows; row += 97)
        for (int tap = 0; tap < taps; ++tap)
            ASSERT_NEAR (tapOf (table, row, tap), tapOf (table, rows - row, taps - 1 - tap), 1.0e-12)
                << "row " << row << ", tap " << tap;
}

TEST_F (Resampler, OutputCountsFollowTheRate)
{
    const std::vector<double> ones ((size_t) inputLength, 1.0);

    // 44.1 kHz fills all 65536 outputs; 96 kHz fills 32768 and leaves the rest at 0.
    const auto from44k = resample (converter, ones, 44100.0);
    EXPECT_NEAR (from44k[65535], 1.0, 1.0e-9);

    const auto from96k = resample (converter, ones, 96000.0);
    EXPECT_NEAR (from96k[32767], 1.0, 1.0e-9);
    EXPECT_EQ (from96k[32768], 0.0);
    EXPECT_EQ (from96k[65535], 0.0);
}

TEST_F (Resampler, ConstantInputStaysConstantAwayFromTheStart)
{
    const std::vector<double> ones ((size_t) inputLength, 1.0);

    for (const auto rate : { 8000.0, 22050.0, 44100.0, 47999.0, 48001.0, 88200.0, 96000.0, 192000.0 })
    {
        const auto output = resample (converter, ones, rate);
        const auto count = rate < 48000.0 ? inputLength : (int) ((48000.0 / rate) * inputLength);

        // The first outputs lack the input before sample 0.
        for (int i = (int) (64 * 48000.0 / rate) + 1; i < count; ++i)
            ASSERT_NEAR (output[(size_t) i], 1.0, 1.0e-9) << "rate " << rate << ", output " << i;
    }
}

TEST_F (Resampler, AnImpulseLandsWhereTheRateTakesIt)
{
    // At 96 kHz input frame 40000 is output 20000, on the centre tap of row 0; windows are held
    // back only at the end of the input, not at the end of the output.
    for (const auto frame : { 40000, 65000 })
    {
        std::vector<double> impulse ((size_t) inputLength, 0.0);
        impulse[(size_t) frame] = 1.0;

        const auto output = resample (converter, impulse, 96000.0);
        const auto peak = std::max_element (output.begin(), output.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });

        EXPECT_EQ (peak - output.begin(), frame / 2);
        EXPECT_NEAR (*peak, 0.79999969, 1.0e-7);
    }

    // At 44.1 kHz frame 44100 is one second in: output 48000.
    std::vector<double> impulse ((size_t) inputLength, 0.0);
    impulse[44100] = 1.0;
    const auto output = resample (converter, impulse, 44100.0);
    const auto peak = std::max_element (output.begin(), output.end());
    EXPECT_EQ (peak - output.begin(), 48000);
}

TEST_F (Resampler, ASineKeepsItsFrequency)
{
    std::vector<double> sine ((size_t) inputLength);

    for (int i = 0; i < inputLength; ++i)
        sine[(size_t) i] = std::sin (2.0 * pi * 1000.0 * i / 44100.0);

    const auto output = resample (converter, sine, 44100.0);

    // 1 kHz at 48 kHz over 65536 samples is bin 1365.3; unresampled it would lie at bin 1486.
    auto peakBin = 0;
    auto peakMagnitude = 0.0;

    for (int bin = 1300; bin < 1550; ++bin)
    {
        const auto magnitude = magnitudeAtBin (output, bin);

        if (magnitude > peakMagnitude)
        {
            peakBin = bin;
            peakMagnitude = magnitude;
        }
    }

    EXPECT_EQ (peakBin, 1365);
}

TEST_F (Resampler, StepsThatGoNowhereGiveSilence)
{
    const std::vector<double> ones ((size_t) inputLength, 1.0);

    for (const auto g : { 1.0, 2.0, std::nan (""), -HUGE_VAL })
    {
        std::vector<double> output (16, 7.0);
        IrConverter::resampleTo48k (ones.data(), inputLength, output.data(), g, 16, table);
        EXPECT_EQ (output, std::vector<double> (16, 0.0)) << "g " << g;
    }
}

TEST_F (Resampler, ShortInputsAreReadOnlyWithinThemselves)
{
    // Every window is held inside an input of 40 samples, and an empty input gives zeros.
    const std::vector<double> ones (40, 1.0);
    std::vector<double> output (100, 7.0);
    IrConverter::resampleTo48k (ones.data(), 40, output.data(), 1.0 - 44100.0 / 48000.0, 100, table);

    for (const auto sample : output)
        ASSERT_TRUE (std::isfinite (sample));

    IrConverter::resampleTo48k (ones.data(), 0, output.data(), 0.5, 100, table);
    EXPECT_EQ (output, std::vector<double> (100, 0.0));
}

TEST_F (Resampler, StepsPastTheInputHoldItsLastWindow)
{
    // From the second output on every position lies past the end, and soon past every number.
    std::vector<double> lastWindowOnly ((size_t) inputLength);

    for (int i = 0; i < inputLength; ++i)
        lastWindowOnly[(size_t) i] = i < inputLength - 64 ? 0.0 : 1.0;

    std::vector<double> output (8, 7.0);
    IrConverter::resampleTo48k (lastWindowOnly.data(), inputLength, output.data(), -1.0e308, 8, table);

    EXPECT_EQ (output[0], 0.0);

    for (size_t i = 1; i < output.size(); ++i)
        EXPECT_NEAR (output[i], 1.0, 1.0e-12) << i;
}

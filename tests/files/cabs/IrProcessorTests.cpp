/*
 * Checks the steps of IrProcessor one at a time: fading the end, scaling to unit energy, trimming
 * the onset and converting to minimum phase. Each works in place on a caller's buffer, so tests
 * copy the input first where they need to compare. Most expected values follow from the input by
 * hand; for noise, magnitudes() compares spectra before and after. The static steps are called
 * directly, while makeMinimumPhase needs an IrProcessor object and reports success as a bool.
 */
#include "files/cabs/IrProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using Qel::dsp::Complex;

namespace
{
// 16384, the length of the transform that magnitudes() creates with order 14, and the default
// length of samplesWith().
constexpr int n = IrProcessor::fftSize;

// A fixed seed makes repeated calls return the same samples, all from -1 up to but not including
// 1. Tests rely on that range when they plant a larger peak.
std::vector<double> randomSamples (int count, unsigned seed)
{
    std::mt19937_64 generator (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> samples ((size_t) count);

    for (auto& s : samples)
        s = uniform (generator);

    return samples;
}

// Builds a silent buffer with a few samples set. An index must be below count, since it is not
// checked.
std::vector<double> samplesWith (std::initializer_list<std::pair<int, double>> values, int count = n)
{
    std::vector<double> samples ((size_t) count, 0.0);

    for (const auto& [index, value] : values)
        samples[(size_t) index] = value;

    return samples;
}

double energy (const std::vector<double>& samples)
{
    auto sum = 0.0;

    for (const auto s : samples)
        sum += s * s;

    return sum;
}

/** Expects the first values given and zeros after them, within the tolerance. */
void expectSamples (const std::vector<double>& samples, std::initializer_list<double> leading, double tolerance)
{
    size_t i = 0;

    for (const auto value : leading)
        EXPECT_NEAR (samples[i++], value, tolerance) << "sample " << i - 1;

    for (; i < samples.size(); ++i)
        ASSERT_NEAR (samples[i], 0.0, tolerance) << "sample " << i;
}
} // namespace

//==============================================================================
TEST (IrFadeOut, FadesTheLast64SamplesBeforeTheEndAndZeroesTheRest)
{
    const auto& fade = IrProcessor::getFadeTable();
    EXPECT_EQ (fade[0], 1.0);
    // The table ends slightly above zero; the silence after the fade comes from zeroing, not from
    // the table.
    EXPECT_NEAR (fade[63], 0.0006022718974137975, 1.0e-18);

    const auto original = randomSamples (n, 1);
    auto samples = original;
    // The fade covers 8128 to 8191, as 8192 - 64 = 8128. Since fade[0] is 1, sample 8128 keeps its
    // value as well.
    IrProcessor::fadeOut (samples.data(), 8192);

    for (int i = 0; i < 8128; ++i)
        ASSERT_EQ (samples[(size_t) i], original[(size_t) i]) << i;

    for (int k = 0; k < 64; ++k)
        EXPECT_EQ (samples[(size_t) (8128 + k)], original[(size_t) (8128 + k)] * fade[(size_t) k]);

    for (int i = 8192; i < n; ++i)
        ASSERT_EQ (samples[(size_t) i], 0.0) << i;
}

TEST (IrFadeOut, EndsOutsideTheRangeAreClamped)
{
    const auto& fade = IrProcessor::getFadeTable();
    const auto original = randomSamples (n, 2);

    // Past 8192 the fade ends at 8192.
    auto late = original;
    IrProcessor::fadeOut (late.data(), 20000);
    EXPECT_EQ (late[8191], original[8191] * fade[63]);
    EXPECT_EQ (late[8192], 0.0);

    // Below 64 the fade starts at sample 0 with the end of the table; nothing before the array
    // is written (the sanitizer build checks that).
    auto early = original;
    IrProcessor::fadeOut (early.data(), 10);

    // An end of 10 would place the fade's start at -54, so the first 54 table entries fall away:
    // sample 0 takes fade[54] and sample 9 takes fade[63].
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (early[(size_t) i], original[(size_t) i] * fade[(size_t) (54 + i)]);

    EXPECT_EQ (early[10], 0.0);

    // With the end at or before sample 0 nothing is left to fade and the whole buffer becomes
    // zero.
    for (const auto end : { 0, -5 })
    {
        auto empty = original;
        IrProcessor::fadeOut (empty.data(), end);
        expectSamples (empty, {}, 0.0);
    }
}

//==============================================================================
TEST (IrNormalizeEnergy, ScalesToUnitEnergyAndLeavesSilenceAlone)
{
    auto samples = randomSamples (8192, 3);
    const auto beyond = samples[5000];
    IrProcessor::normalizeEnergy (samples.data(), 5000);
    // Drops the samples that were outside the count, so the energy sum covers just the 5000 that
    // were scaled.
    samples.resize (5000);
    EXPECT_NEAR (energy (samples), 1.0, 1.0e-12);
    EXPECT_EQ (beyond, randomSamples (8192, 3)[5000]) << "samples after the count are not touched";

    // Silence has energy 0, and a scale factor computed from it would divide by zero and fill the
    // buffer with NaN.
    std::vector<double> silent (n, 0.0);
    IrProcessor::normalizeEnergy (silent.data(), n);
    expectSamples (silent, {}, 0.0);
}

//==============================================================================
TEST (IrAutoTrim, APeakAtTheFirstSampleChangesNothing)
{
    auto samples = randomSamples (n, 4);
    // Beyond the random range, so sample 0 is certainly the peak and there is no onset before it
    // to cut.
    samples[0] = 2.0;
    const auto original = samples;
    IrProcessor::autoTrim (samples.data(), n);
    EXPECT_EQ (samples, original);
}

TEST (IrAutoTrim, StartsAtTheLastRisingSampleAtMostOnePercentOfThePeak)
{
    // The peak of 1.0 puts the limit at 0.01. Going back from 103, 0.02 is above it and 0.005 is
    // not, so the buffer starts at index 101.
    auto samples = samplesWith ({ { 100, 0.0005 }, { 101, 0.005 }, { 102, 0.02 }, { 103, 1.0 } });
    IrProcessor::autoTrim (samples.data(), n);
    expectSamples (samples, { 0.005, 0.02, 1.0 }, 0.0);

    // With a tail reaching the end the last 101 samples become zeros.
    auto full = randomSamples (n, 5);

    // Halving the noise keeps it below the 1.0 planted at index 103, which must stay the peak.
    for (auto& s : full)
        s *= 0.5;

    std::fill (full.begin(), full.begin() + 100, 0.0);
    full[100] = 0.0005;
    full[101] = 0.005;
    full[102] = 0.02;
    full[103] = 1.0;
    const auto original = full;
    IrProcessor::autoTrim (full.data(), n);
    EXPECT_TRUE (std::equal (full.begin(), full.end() - 101, original.begin() + 101));
    EXPECT_TRUE (std::all_of (full.end() - 101, full.end(), [] (double s) { return s == 0.0; }));
}

TEST (IrAutoTrim, APlenexBufferMovesWhole)
{
    // The peak is sought in the first 16384 samples; all 65536 move.
    auto samples = samplesWith ({ { 300, 0.001 }, { 301, 1.0 }, { 40000, 1.0 }, { 65535, 0.5 } }, 65536);
    IrProcessor::autoTrim (samples.data(), 65536);
    EXPECT_EQ (samples[0], 0.001);
    EXPECT_EQ (samples[1], 1.0);
    EXPECT_EQ (samples[40000 - 300], 1.0);
    EXPECT_EQ (samples[65535 - 300], 0.5);
    EXPECT_TRUE (std::all_of (samples.end() - 300, samples.end(), [] (double s) { return s == 0.0; }));
}

//==============================================================================
namespace
{
/** The magnitudes of a 16384-point spectrum. */
std::vector<double> magnitudes (const std::vector<double>& samples)
{
    const auto fft = Qel::dsp::createFFTInstance (14);
    // Input and output are separate buffers of n values; the imaginary parts are zero because the
    // samples are real.
    std::vector<Complex> time ((size_t) n), spectrum ((size_t) n);

    for (int i = 0; i < n; ++i)
        time[(size_t) i] = { samples[(size_t) i], 0.0 };

    fft->getInstance()->performComplex (time.data(), spectrum.data(), false);
    std::vector<double> result ((size_t) n);

    for (int i = 0; i < n; ++i)
        result[(size_t) i] = std::hypot (spectrum[(size_t) i].re, spectrum[(size_t) i].im);

    return result;
}
} // namespace

TEST (IrMinimumPhase, ReflectsZerosOutsideTheUnitCircleInside)
{
    // The format's log scale raises magnitudes to the power 0.9999873, an error near 6e-6.
    IrProcessor processor;
    const std::vector<std::pair<const char*, std::vector<double>>> cases {
        { "zero at -2", samplesWith ({ { 0, 0.5 }, { 1, 1.0 } }) },
        { "late onset, start clamped to 1023", samplesWith ({ { 3000, 0.5 }, { 3001, 1.0 } }) },
    };

    // Copies the pair on purpose: makeMinimumPhase overwrites the samples and the cases are const.
    for (auto [name, samples] : cases)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (processor.makeMinimumPhase (samples.data()));
        // 0.5 + z^-1 has its zero at -2. Its mirror image at -0.5 belongs to 1 + 0.5 z^-1, which
        // has the same magnitude at all frequencies. The delay of 3000 samples changes only the
        // phase, so both cases end alike.
        expectSamples (samples, { 1.0, 0.5 }, 1.0e-5);
    }

    // A signal that is already minimum phase must come back unchanged within the tolerance.
    auto minimum = samplesWith ({ { 0, 1.0 }, { 1, 0.5 } });
    ASSERT_TRUE (processor.makeMinimumPhase (minimum.data()));
    expectSamples (minimum, { 1.0, 0.5 }, 1.0e-5);

    // A lone impulse has a flat magnitude wherever it stands, so its minimum-phase form is an
    // impulse at sample 0.
    auto delayed = samplesWith ({ { 2000, 1.0 } });
    ASSERT_TRUE (processor.makeMinimumPhase (delayed.data()));
    expectSamples (delayed, { 1.0 }, 1.0e-5);
}

TEST (IrMinimumPhase, KeepsTheMagnitudeAndMovesEnergyForward)
{
    // Noise decaying like a cab's IR (about 2 ms at 48 kHz). The format's log scale costs the
    // result about 5e-6 of its energy.
    std::mt19937_64 generator (6);
    std::normal_distribution<double> gauss;
    std::vector<double> samples ((size_t) n, 0.0);

    for (int i = 0; i < 4000; ++i)
        samples[(size_t) i] = gauss (generator) * std::exp (-i / 100.0);

    // With a total energy of 1, the absolute tolerances on the energy sums below are relative ones
    // too.
    IrProcessor::normalizeEnergy (samples.data(), n);
    const auto original = samples;
    IrProcessor processor;
    ASSERT_TRUE (processor.makeMinimumPhase (samples.data()));

    const auto before = magnitudes (original);
    const auto after = magnitudes (samples);
    const auto loudest = *std::max_element (before.begin(), before.end());

    for (int k = 0; k < n; ++k)
    {
        // Bins more than a million times weaker than the loudest are left out, because rounding
        // errors would dominate their ratio.
        if (before[(size_t) k] > loudest * 1.0e-6)
        {
            ASSERT_NEAR (after[(size_t) k] / before[(size_t) k], 1.0, 1.0e-4) << "bin " << k;
        }
    }

    // Among signals of equal magnitude spectrum, the minimum-phase one has gathered at least as
    // much energy by any index. The running sums test that, with 1e-5 of slack for the loss from
    // the log scale.
    auto cumulativeBefore = 0.0, cumulativeAfter = 0.0;

    for (int i = 0; i < n; ++i)
    {
        cumulativeBefore += original[(size_t) i] * original[(size_t) i];
        cumulativeAfter += samples[(size_t) i] * samples[(size_t) i];
        ASSERT_GT (cumulativeAfter, cumulativeBefore - 1.0e-5) << "index " << i;
    }

    EXPECT_NEAR (cumulativeAfter, cumulativeBefore, 1.0e-5);
}

TEST (IrMinimumPhase, ExactZerosInTheSpectrumAndSilenceGiveFiniteSamples)
{
    IrProcessor processor;

    // [1, 1] has an exact zero at bin 8192, whose logarithm would be minus infinity.
    auto pair = samplesWith ({ { 0, 1.0 }, { 1, 1.0 } });
    ASSERT_TRUE (processor.makeMinimumPhase (pair.data()));
    EXPECT_TRUE (std::all_of (pair.begin(), pair.end(), [] (double s) { return std::isfinite (s); }));
    // The spectrum of [1, 1] must survive its zero bin: the energy stays near 1 + 1 = 2, within
    // one percent.
    EXPECT_NEAR (energy (pair), 2.0, 0.02);

    std::vector<double> silent ((size_t) n, 0.0);
    ASSERT_TRUE (processor.makeMinimumPhase (silent.data()));
    expectSamples (silent, {}, 0.0);

    EXPECT_FALSE (processor.makeMinimumPhase (nullptr));
}

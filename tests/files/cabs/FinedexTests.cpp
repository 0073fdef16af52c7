/*
 * Checks the Finedex transform of an impulse response and the 1025-tap filter it uses for the
 * tail. The taps are compared with fixed values, with their symmetry and with the formula that
 * yields them. The transform, which works in place on a buffer of n samples, is tested with single
 * impulses whose output can be worked out by hand, and then with noise against referenceFinedex, a
 * direct version of the same steps.
 */
#include "files/cabs/FinedexTailFilter.h"
#include "files/cabs/IrProcessor.h"
#include "files/cabs/IrWorkBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr int n = IrWorkBuffers::bufferLength;
const auto& h = FinedexTailFilter::taps;

std::vector<double> impulseAt (int index)
{
    std::vector<double> samples ((size_t) n, 0.0);
    samples[(size_t) index] = 1.0;
    return samples;
}

/** I0 by its power series, summed until the terms no longer change the sum. */
double besselI0 (double x)
{
    // Each term is the previous one times (x / 2k) squared. For x = 13 the terms first grow (the
    // one for k = 1 is 42.25), so the loop compares them with the sum and not with a fixed size.
    // For x = 0 the next term is 0 and the result is 1.
    auto sum = 1.0, term = 1.0;

    for (int k = 1; term > sum * 1.0e-18; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }

    return sum;
}

/** Steps 1 to 6 of the transform written out plainly: every array in full, the whole
    convolution, the delay and the decimation. */
std::vector<double> referenceFinedex (const std::vector<double>& x)
{
    const auto& fade = IrProcessor::getFadeTable();
    std::vector<double> head ((size_t) n, 0.0), tail ((size_t) n), filtered (17408, 0.0), delayed ((size_t) n),
        decimated (2048);

    // The head is whole up to 959 and fades over the 64 samples from 960 to 1023. The tail is what
    // the head leaves, so the two always add up to x.
    for (int k = 0; k < 1024; ++k)
        head[(size_t) k] = k < 960 ? x[(size_t) k] : x[(size_t) k] * fade[(size_t) (k - 960)];

    for (int k = 0; k < n; ++k)
        tail[(size_t) k] = x[(size_t) k] - head[(size_t) k];

    for (int j = 0; j < 17408; ++j)
        for (int i = std::max (0, j - 1024); i <= std::min (j, n - 1); ++i)
            filtered[(size_t) j] += tail[(size_t) i] * h[(size_t) (j - i)];

    // 512 is the centre of the symmetric filter, so dropping that many samples puts the filtered
    // tail back in time with the input.
    for (int j = 0; j < n; ++j)
        delayed[(size_t) j] = filtered[(size_t) (j + 512)];

    for (int q = 0; q < 2048; ++q)
        decimated[(size_t) q] = delayed[(size_t) (8 * q)];

    std::vector<double> result ((size_t) n, 0.0);
    std::copy (x.begin(), x.begin() + 1024, result.begin());

    // The first 8 decimated values, for times 0 to 56, are skipped. Output 1024 + q therefore
    // stands for input time 64 + 8 * q, and everything from 2040 on stays 0.
    for (int q = 0; q < 1016; ++q)
        result[(size_t) (1024 + q)] = decimated[(size_t) (8 + q)];

    return result;
}
} // namespace

//==============================================================================
TEST (FinedexTailFilter, HoldsTheFormatsTaps)
{
    EXPECT_EQ (h[512], 0.11666666985472053);
    EXPECT_EQ (h[0], -9.344062573848067e-9);
    EXPECT_EQ (h[1024], -9.344062573848067e-9);

    auto sum = 0.0;

    for (int i = 0; i < FinedexTailFilter::numTaps; ++i)
    {
        EXPECT_EQ (h[(size_t) i], h[(size_t) (1024 - i)]) << "tap " << i;
        sum += h[(size_t) i];
    }

    EXPECT_NEAR (sum, 1.0, 1.0e-14);
}

TEST (FinedexTailFilter, AgreesWithItsWindowedSincFormula)
{
    // 2 nu sinc (2 nu (n - 512)) times a Kaiser window with beta 13, nu = 7/120, scaled to sum 1.
    const auto pi = 3.141592653589793;
    // The cutoff 7/120 lies just below 1/16, the highest frequency left after keeping every eighth
    // sample. At the centre tap sinc and window are both 1, which gives 2 * nu = 0.11667, close to
    // h[512].
    const auto nu = 7.0 / 120.0;
    const auto beta = 13.0;
    std::vector<double> formula (1025);
    auto sum = 0.0;

    for (int i = 0; i < 1025; ++i)
    {
        const auto x = 2.0 * nu * (i - 512);
        const auto sinc = x == 0.0 ? 1.0 : std::sin (pi * x) / (pi * x);
        const auto edge = 2.0 * i / 1024.0 - 1.0;
        const auto window = besselI0 (beta * std::sqrt (1.0 - edge * edge)) / besselI0 (beta);
        formula[(size_t) i] = 2.0 * nu * sinc * window;
        sum += formula[(size_t) i];
    }

    for (int i = 0; i < 1025; ++i)
        EXPECT_NEAR (h[(size_t) i], formula[(size_t) i] / sum, 1.0e-12) << "tap " << i;
}

//==============================================================================
TEST (FinedexTransform, AnImpulseAtTheStartHasAnEmptyTail)
{
    IrWorkBuffers buffers;
    auto samples = impulseAt (0);
    buffers.transformToFinedex (samples.data());
    EXPECT_EQ (samples, impulseAt (0));
}

TEST (FinedexTransform, AnImpulseInTheTailComesOutAsTheDecimatedFilter)
{
    IrWorkBuffers buffers;
    auto samples = impulseAt (2000);
    buffers.transformToFinedex (samples.data());

    for (int i = 0; i < n; ++i)
    {
        const auto q = i - 1024;
        // Output q reads filtered sample 8 * q + 576, and an impulse at 2000 puts tap 8 * q - 1424
        // there. Taps 0 to 1024 give q from 178 to 306. The comparison can be exact because the
        // taps are multiplied by 1.
        const auto expected = q >= 178 && q <= 306 ? h[(size_t) (8 * q - 1424)] : 0.0;
        ASSERT_EQ (samples[(size_t) i], expected) << "sample " << i;
    }

    EXPECT_EQ (samples[1266], h[512]);
}

TEST (FinedexTransform, TheCrossFadeKeepsTheHeadWholeAndFeedsTheRestToTheTail)
{
    IrWorkBuffers buffers;
    auto samples = impulseAt (1000);
    buffers.transformToFinedex (samples.data());
    EXPECT_EQ (samples[1000], 1.0);

    for (int i = 0; i < n; ++i)
    {
        const auto q = i - 1024;

        if (i == 1000)
            continue;

        // The impulse lies 40 samples into the fade, and 0.6913 is the share the head leaves to
        // the tail. The head itself is output unfaded, so sample 1000 keeps its full 1.0. Here the
        // tap index is 8 * q + 576 - 1000.
        const auto expected = q >= 53 && q <= 181 ? 0.6913417161825448 * h[(size_t) (8 * q - 424)] : 0.0;
        ASSERT_NEAR (samples[(size_t) i], expected, 1.0e-16) << "sample " << i;
    }
}

TEST (FinedexTransform, ARandomIrMatchesThePlainSteps)
{
    // The fixed seed makes a failure repeatable. The tolerance allows for rounding when the same
    // products are summed in another order.
    std::mt19937_64 generator (9);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> samples ((size_t) n, 0.0);

    for (int i = 0; i < 8192; ++i)
        samples[(size_t) i] = uniform (generator) * std::exp (-i / 2000.0);

    const auto expected = referenceFinedex (samples);
    IrWorkBuffers buffers;
    buffers.transformToFinedex (samples.data());

    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (samples[(size_t) i], expected[(size_t) i], 1.0e-12) << "sample " << i;

    // The buffers carry nothing from one call to the next.
    auto impulse = impulseAt (0);
    buffers.transformToFinedex (impulse.data());
    EXPECT_EQ (impulse, impulseAt (0));
}

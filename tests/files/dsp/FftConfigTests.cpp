/*
 * Checks an FFT plan from the outside: how a size splits into radix stages, how exact its
 * precomputed twiddles are, and whether its output equals a directly summed DFT. The factor and
 * twiddle tests only read the arrays a plan holds, while the last test runs whole transforms in
 * both directions. The second constructor argument selects the inverse, which flips the sign of
 * the angle and adds no scaling.
 */
#include "files/dsp/FftConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Qel::dsp;

namespace
{
// Drops the entries that read radix 1, so that a test compares just the real stages. Size 1
// therefore gives an empty list.
std::vector<FftConfig::Factor> usedFactors (const FftConfig& config)
{
    std::vector<FftConfig::Factor> used;

    for (const auto& factor : config.getFactors())
        if (factor.radix != 1)
            used.push_back (factor);

    return used;
}
} // namespace

TEST (FftConfig, PowersOfTwoFactorIntoRadix4StagesAndOneRadix2ForAnOddOrder)
{
    const FftConfig n16384 (16384, false);
    const auto used16384 = usedFactors (n16384);
    ASSERT_EQ (used16384.size(), 7u);

    for (size_t i = 0; i < used16384.size(); ++i)
    {
        EXPECT_EQ (used16384[i].radix, 4);
        // Each stage divides what is left by 4, so 16384 leaves 4096, 1024, 256, 64, 16, 4 and at
        // last 1.
        EXPECT_EQ (used16384[i].remaining, 16384 >> (2 * (i + 1)));
    }

    const FftConfig n2048 (2048, true);
    const auto used2048 = usedFactors (n2048);
    ASSERT_EQ (used2048.size(), 6u);

    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (used2048[i].radix, 4);

    EXPECT_EQ (used2048[5].radix, 2);
    EXPECT_EQ (used2048[5].remaining, 1);

    // Every entry after the last stage reads radix 1 with nothing left.
    EXPECT_EQ (n2048.getFactors()[6].radix, 1);
    EXPECT_EQ (n2048.getFactors()[31].remaining, 1);
}

TEST (FftConfig, OtherSizesFactorIntoSmallRadicesThenThemselves)
{
    // A 4 is taken before a 2, and a larger prime becomes a stage of its own, such as 67 in 134 =
    // 2 * 67.
    const std::vector<std::pair<int, std::vector<int>>> cases {
        { 1, {} }, { 2, { 2 } }, { 8, { 4, 2 } }, { 12, { 4, 3 } }, { 30, { 2, 3, 5 } }, { 7, { 7 } }, { 134, { 2, 67 } },
    };

    for (const auto& [size, radices] : cases)
    {
        std::vector<int> found;

        for (const auto& factor : usedFactors (FftConfig (size, false)))
            found.push_back (factor.radix);

        EXPECT_EQ (found, radices) << "size " << size;
    }
}

TEST (FftConfig, DerivedTwiddlesEqualTheirCosineAndSine)
{
    const auto pi = 3.141592653589793238462643383279502884L;

    for (const auto inverse : { false, true })
    {
        const auto n = 16384;
        const FftConfig config (n, inverse);
        const auto& twiddles = config.getTwiddles();
        ASSERT_EQ (twiddles.size(), (size_t) n);
        // Collecting the worst error gives one report per direction instead of up to 32768.
        auto largest = 0.0L;

        for (int i = 0; i < n; ++i)
        {
            const auto angle = (inverse ? 2.0L : -2.0L) * pi * i / n;
            largest = std::max (largest, std::abs (twiddles[(size_t) i].re - std::cos (angle)));
            largest = std::max (largest, std::abs (twiddles[(size_t) i].im - std::sin (angle)));
        }

        // The spacing of doubles just below 1 is about 1.1e-16, so this allows an error of a few
        // units in the last place.
        EXPECT_LT (largest, 1.0e-15L) << (inverse ? "inverse" : "forward");
        // Quarter and half turns must be exact: the cosine of a rounded pi / 2 would leave about
        // 6e-17 instead of 0.
        EXPECT_EQ (twiddles[n / 4], (inverse ? Complex { 0.0, 1.0 } : Complex { 0.0, -1.0 }));
        EXPECT_EQ (twiddles[n / 2], (Complex { -1.0, 0.0 }));
    }
}

TEST (FftConfig, SizesOfAnyFactorsMatchADirectDft)
{
    // The general butterfly: radix 3 and 5, a prime size, and a prime above the stack scratch.
    std::mt19937_64 generator (5);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    const auto pi = 3.141592653589793238462643383279502884L;

    for (const auto n : { 3, 12, 30, 7, 134 })
    {
        for (const auto inverse : { false, true })
        {
            std::vector<Complex> input ((size_t) n), output ((size_t) n);

            for (auto& v : input)
                v = { uniform (generator), uniform (generator) };

            FftConfig (n, inverse).perform (input.data(), output.data());

            for (int k = 0; k < n; ++k)
            {
                long double re = 0, im = 0;

                for (int j = 0; j < n; ++j)
                {
                    // Twiddles repeat every n steps, so reducing j * k modulo n keeps the value
                    // and holds the angle within one turn, where the reference loses less
                    // precision.
                    const auto angle = (inverse ? 2.0L : -2.0L) * pi * ((j * k) % n) / n;
                    re += input[(size_t) j].re * std::cos (angle) - input[(size_t) j].im * std::sin (angle);
                    im += input[(size_t) j].re * std::sin (angle) + input[(size_t) j].im * std::cos (angle);
                }

                EXPECT_NEAR (output[(size_t) k].re, (double) re, 1.0e-12) << "n " << n << " bin " << k;
                EXPECT_NEAR (output[(size_t) k].im, (double) im, 1.0e-12) << "n " << n << " bin " << k;
            }
        }
    }
}

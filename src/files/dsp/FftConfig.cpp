#include "files/dsp/FftConfig.h"

#include "files/dsp/WideVectors.h"

#include <algorithm>
#include <cmath>

namespace Qel::dsp
{
namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;

/** The outputs at offsets m and 3m of a radix-4 butterfly, from s5 = x0 - x2' and
    s4 = x1' - x3' (primes: after the twiddles). */
template <bool isInverse>
inline void finishQuarterTurns (Complex s5, Complex s4, Complex& out1, Complex& out3) noexcept
{
    if constexpr (isInverse)
    {
        out1 = { s5.re - s4.im, s5.im + s4.re };
        out3 = { s5.re + s4.im, s5.im - s4.re };
    }
    else
    {
        out1 = { s5.re + s4.im, s5.im - s4.re };
        out3 = { s5.re - s4.im, s5.im + s4.re };
    }
}

/** Radix-4 butterflies j = from .. m-1 of one group, with the stage's twiddle runs. */
template <bool isInverse>
void radix4 (Complex* data, const Complex* w1, const Complex* w2, const Complex* w3, int from, int m) noexcept
{
    auto* d1 = data + m;
    auto* d2 = data + 2 * m;
    auto* d3 = data + 3 * m;

    for (int j = from; j < m; ++j)
    {
        const auto s0 = d1[j] * w1[j];
        const auto s1 = d2[j] * w2[j];
        const auto s2 = d3[j] * w3[j];
        const auto s5 = data[j] - s1;
        const auto sum = data[j] + s1;
        const auto s3 = s0 + s2;
        const auto s4 = s0 - s2;
        d2[j] = sum - s3;
        data[j] = sum + s3;
        finishQuarterTurns<isInverse> (s5, s4, d1[j], d3[j]);
    }
}

/** A radix-2 butterfly whose twiddle is 1, on two inputs at the given stride. */
inline void leaf2 (Complex* output, const Complex* input, int stride) noexcept
{
    const auto x0 = input[0];
    const auto x1 = input[stride];
    output[0] = x0 + x1;
    output[1] = x0 - x1;
}

/** A radix-4 butterfly whose twiddles are all 1, on four inputs at the given stride. */
template <bool isInverse>
inline void leaf4 (Complex* output, const Complex* input, int stride) noexcept
{
    const auto x0 = input[0];
    const auto s0 = input[stride];
    const auto s1 = input[2 * stride];
    const auto s2 = input[3 * stride];
    const auto s5 = x0 - s1;
    const auto sum = x0 + s1;
    const auto s3 = s0 + s2;
    const auto s4 = s0 - s2;
    output[2] = sum - s3;
    output[0] = sum + s3;
    finishQuarterTurns<isInverse> (s5, s4, output[1], output[3]);
}

#if KR5_FFT_WIDE_VECTORS
using wide::load;
using wide::multiplyPairs;
using wide::store;

/** The radix-4 butterflies of radix4() two at a time; returns how many it did (m rounded down to
    even). Every value is computed with the same operations in the same order, so the results
    are those of radix4(). */
template <bool isInverse>
__attribute__ ((target ("avx"))) int radix4Pairs (Complex* data, const Complex* w1, const Complex* w2,
                                                   const Complex* w3, int m) noexcept
{
    const auto negateImaginary = _mm256_set_pd (-0.0, 0.0, -0.0, 0.0);
    auto* d1 = data + m;
    auto* d2 = data + 2 * m;
    auto* d3 = data + 3 * m;
    const auto pairs = m & ~1;

    for (int j = 0; j < pairs; j += 2)
    {
        const auto x0 = load (data + j);
        const auto s0 = multiplyPairs (load (d1 + j), load (w1 + j));
        const auto s1 = multiplyPairs (load (d2 + j), load (w2 + j));
        const auto s2 = multiplyPairs (load (d3 + j), load (w3 + j));
        const auto s5 = _mm256_sub_pd (x0, s1);
        const auto sum = _mm256_add_pd (x0, s1);
        const auto s3 = _mm256_add_pd (s0, s2);
        const auto s4 = _mm256_sub_pd (s0, s2);
        store (d2 + j, _mm256_sub_pd (sum, s3));
        store (data + j, _mm256_add_pd (sum, s3));

        // r = (s4.im, -s4.re): forward, out1 = s5 + r and out3 = s5 - r; inverse the other way.
        const auto r = _mm256_xor_pd (_mm256_permute_pd (s4, 0x5), negateImaginary);
        store (d1 + j, isInverse ? _mm256_sub_pd (s5, r) : _mm256_add_pd (s5, r));
        store (d3 + j, isInverse ? _mm256_add_pd (s5, r) : _mm256_sub_pd (s5, r));
    }

    return pairs;
}

/** Two complex products a * w with fused multiply-adds, w given as its real parts and its
    imaginary parts, each twice: (re, re, re', re') and (im, im, im', im'). */
__attribute__ ((target ("avx2,fma"))) inline __m256d multiplyPairsFused (__m256d a, const double* realParts,
                                                                          const double* imaginaryParts) noexcept
{
    const auto swappedTimesImaginary = _mm256_mul_pd (_mm256_permute_pd (a, 0x5), _mm256_loadu_pd (imaginaryParts));
    return _mm256_fmaddsub_pd (a, _mm256_loadu_pd (realParts), swappedTimesImaginary);
}

/** Two radix-4 butterflies in registers, as radix4() computes them but with fused multiply-adds:
    x0 .. x3 are the pairs at offsets 0, m, 2m and 3m, the twiddles are given as doubled real and
    imaginary parts (see splitStageTwiddles), and the results go to out0 .. out3. */
template <bool isInverse>
__attribute__ ((target ("avx2,fma"))) inline void
    butterflyPairFused (__m256d x0, __m256d x1, __m256d x2, __m256d x3, const double* real1, const double* imaginary1,
                        const double* real2, const double* imaginary2, const double* real3,
                        const double* imaginary3, Complex* out0, Complex* out1, Complex* out2, Complex* out3) noexcept
{
    const auto negateImaginary = _mm256_set_pd (-0.0, 0.0, -0.0, 0.0);
    const auto s0 = multiplyPairsFused (x1, real1, imaginary1);
    const auto s1 = multiplyPairsFused (x2, real2, imaginary2);
    const auto s2 = multiplyPairsFused (x3, real3, imaginary3);
    const auto s5 = _mm256_sub_pd (x0, s1);
    const auto sum = _mm256_add_pd (x0, s1);
    const auto s3 = _mm256_add_pd (s0, s2);
    const auto s4 = _mm256_sub_pd (s0, s2);
    store (out2, _mm256_sub_pd (sum, s3));
    store (out0, _mm256_add_pd (sum, s3));

    const auto r = _mm256_xor_pd (_mm256_permute_pd (s4, 0x5), negateImaginary);
    store (out1, isInverse ? _mm256_sub_pd (s5, r) : _mm256_add_pd (s5, r));
    store (out3, isInverse ? _mm256_add_pd (s5, r) : _mm256_sub_pd (s5, r));
}

/** The radix-4 butterflies of radix4() two at a time with fused multiply-adds and the stage's
    twiddles split into doubled real and imaginary parts (see splitStageTwiddles); returns how
    many it did (m rounded down to even). The products are rounded once instead of twice, so the
    values may differ from radix4()'s in the last bit. */
template <bool isInverse>
__attribute__ ((target ("avx2,fma"))) int radix4PairsFused (Complex* data, const double* split, int m) noexcept
{
    auto* d1 = data + m;
    auto* d2 = data + 2 * m;
    auto* d3 = data + 3 * m;
    const auto* real1 = split;
    const auto* imaginary1 = real1 + 2 * m;
    const auto* real2 = imaginary1 + 2 * m;
    const auto* imaginary2 = real2 + 2 * m;
    const auto* real3 = imaginary2 + 2 * m;
    const auto* imaginary3 = real3 + 2 * m;
    const auto pairs = m & ~1;

    for (int j = 0; j < pairs; j += 2)
        butterflyPairFused<isInverse> (load (data + j), load (d1 + j), load (d2 + j), load (d3 + j), real1 + 2 * j,
                                       imaginary1 + 2 * j, real2 + 2 * j, imaginary2 + 2 * j, real3 + 2 * j,
                                       imaginary3 + 2 * j, data + j, d1 + j, d2 + j, d3 + j);

    return pairs;
}

/** Two complex values, the first from low and the second from high. */
__attribute__ ((target ("avx2,fma"))) inline __m256d pairOf (__m128d low, __m128d high) noexcept
{
    return _mm256_insertf128_pd (_mm256_castpd128_pd256 (low), high, 1);
}

__attribute__ ((target ("avx2,fma"))) inline __m128d loadOne (const Complex* value) noexcept
{
    return _mm_loadu_pd (&value->re);
}

/** The last two stages of an order whose last stage is radix 2, for every group of the stage
    before: the four radix-2 leaves and the radix-4 butterflies of m = 2 over them are computed in
    registers and stored once, with the operations of leaf2() and radix4PairsFused(). */
template <bool isInverse>
__attribute__ ((target ("avx2,fma"))) void gatherEightPointGroups (Complex* output, const Complex* input,
                                                                   const int* destinations, int groups,
                                                                   int leafCount, const double* split) noexcept
{
    for (int offset = 0; offset < groups; ++offset)
    {
        __m256d leaves[4];

        for (int q = 0; q < 4; ++q)
        {
            const auto* first = input + offset + q * groups;
            const auto x0 = loadOne (first);
            const auto x1 = loadOne (first + leafCount);
            leaves[q] = pairOf (_mm_add_pd (x0, x1), _mm_sub_pd (x0, x1));
        }

        auto* block = output + destinations[offset];
        butterflyPairFused<isInverse> (leaves[0], leaves[1], leaves[2], leaves[3], split, split + 4, split + 8,
                                       split + 12, split + 16, split + 20, block, block + 2, block + 4, block + 6);
    }
}

/** The last two stages of an order whose last two stages are radix 4, as gatherEightPointGroups()
    does them: four radix-4 leaves (the operations of leaf4()) and the butterflies of m = 4. */
template <bool isInverse>
__attribute__ ((target ("avx2,fma"))) void gatherSixteenPointGroups (Complex* output, const Complex* input,
                                                                     const int* destinations, int groups,
                                                                     int leafCount, const double* split) noexcept
{
    const auto negateImaginary = _mm_set_pd (-0.0, 0.0);

    for (int offset = 0; offset < groups; ++offset)
    {
        __m256d lowHalves[4], highHalves[4];

        for (int q = 0; q < 4; ++q)
        {
            const auto* first = input + offset + q * groups;
            const auto x0 = loadOne (first);
            const auto s0 = loadOne (first + leafCount);
            const auto s1 = loadOne (first + 2 * leafCount);
            const auto s2 = loadOne (first + 3 * leafCount);
            const auto s5 = _mm_sub_pd (x0, s1);
            const auto sum = _mm_add_pd (x0, s1);
            const auto s3 = _mm_add_pd (s0, s2);
            const auto s4 = _mm_sub_pd (s0, s2);
            const auto r = _mm_xor_pd (_mm_shuffle_pd (s4, s4, 0x1), negateImaginary);
            const auto out1 = isInverse ? _mm_sub_pd (s5, r) : _mm_add_pd (s5, r);
            const auto out3 = isInverse ? _mm_add_pd (s5, r) : _mm_sub_pd (s5, r);
            lowHalves[q] = pairOf (_mm_add_pd (sum, s3), out1);
            highHalves[q] = pairOf (_mm_sub_pd (sum, s3), out3);
        }

        auto* block = output + destinations[offset];
        butterflyPairFused<isInverse> (lowHalves[0], lowHalves[1], lowHalves[2], lowHalves[3], split, split + 8,
                                       split + 16, split + 24, split + 32, split + 40, block, block + 4, block + 8,
                                       block + 12);
        butterflyPairFused<isInverse> (highHalves[0], highHalves[1], highHalves[2], highHalves[3], split + 4,
                                       split + 12, split + 20, split + 28, split + 36, split + 44, block + 2,
                                       block + 6, block + 10, block + 14);
    }
}
#endif
} // namespace

FftConfig::FftConfig (int sizeToUse, bool isInverse)
    : size (std::max (1, sizeToUse)),
      inverse (isInverse),
      twiddles ((size_t) size),
      useWideVectors (wide::processorHasWideVectors()),
      useFusedMultiplyAdd (useWideVectors && wide::processorHasFusedMultiplyAdd())
{
    planFactors();
    computeTwiddles();
    gatherStageTwiddles();
    planLeaves();
}

void FftConfig::planFactors()
{
    const auto root = (int) std::floor (std::sqrt ((double) size));
    auto remaining = size;
    auto divisor = 4;

    for (auto& factor : factors)
    {
        while (remaining % divisor != 0)
        {
            divisor = divisor == 4 ? 2 : (divisor == 2 ? 3 : divisor + 2);

            if (divisor > root)
                divisor = remaining;
        }

        remaining /= divisor;
        factor = { divisor, remaining };
    }
}

void FftConfig::computeTwiddles()
{
    const auto step = (inverse ? 2.0 : -2.0) * pi / size;
    const auto direct = [step] (int i) { return Complex { std::cos (i * step), std::sin (i * step) }; };

    if (size <= 4 || size % 4 != 0)
    {
        for (int i = 0; i < size; ++i)
            twiddles[(size_t) i] = direct (i);

        return;
    }

    const auto quarter = size / 4;
    const auto half = size / 2;

    for (int i = 0; i < quarter; ++i)
        twiddles[(size_t) i] = direct (i);

    // A quarter turn further on: multiplied by -i forward, by +i inverse.
    for (int i = quarter; i < half; ++i)
    {
        const auto w = twiddles[(size_t) (i - quarter)];
        twiddles[(size_t) i] = inverse ? Complex { -w.im, w.re } : Complex { w.im, -w.re };
    }

    twiddles[(size_t) half] = { -1.0, 0.0 };

    for (int i = half + 1; i < size; ++i)
        twiddles[(size_t) i] = twiddles[(size_t) (size - i)].conjugate();
}

void FftConfig::gatherStageTwiddles()
{
    stageOffsets.fill (-1);
    splitStageOffsets.fill (-1);
    auto stride = 1;

    for (size_t level = 0; level < factors.size() && factors[level].remaining > 1; ++level)
    {
        const auto [radix, m] = factors[level];

        if (radix == 4)
        {
            stageOffsets[level] = (int) stageTwiddles.size();

            for (int power = 1; power <= 3; ++power)
                for (int j = 0; j < m; ++j)
                    stageTwiddles.push_back (twiddles[(size_t) (power * j * stride)]);

            if (useFusedMultiplyAdd)
            {
                splitStageOffsets[level] = (int) splitStageTwiddles.size();

                for (int power = 1; power <= 3; ++power)
                {
                    for (const auto part : { &Complex::re, &Complex::im })
                    {
                        for (int j = 0; j < m; ++j)
                        {
                            const auto value = twiddles[(size_t) (power * j * stride)].*part;
                            splitStageTwiddles.insert (splitStageTwiddles.end(), 2, value);
                        }
                    }
                }
            }
        }

        stride *= radix;
    }
}

void FftConfig::planLeaves()
{
    // Stage k's group q_k starts q_k * stride_k into its input and q_k * m_k into its output, so
    // the last stage's group that reads from offset o = sum q_k stride_k writes to sum q_k m_k.
    lastStage = 0;

    while (factors[(size_t) lastStage].remaining > 1)
        ++lastStage;

    const auto lastRadix = factors[(size_t) lastStage].radix;
    const auto fuseTwoStages = (lastRadix == 4 || lastRadix == 2) && lastStage > 0
                               && factors[(size_t) lastStage - 1].radix == 4;
    firstGatheredStage = fuseTwoStages ? lastStage - 1 : lastStage;

    const auto leafCount = size / lastRadix;
    leafDestinations.resize ((size_t) leafCount);

    for (int offset = 0; offset < leafCount; ++offset)
    {
        auto rest = offset;
        auto destination = 0;

        for (int stage = 0; stage < lastStage; ++stage)
        {
            const auto [radix, m] = factors[(size_t) stage];
            destination += (rest % radix) * m;
            rest /= radix;
        }

        leafDestinations[(size_t) offset] = destination;
    }
}

//==============================================================================
void FftConfig::perform (const Complex* input, Complex* output) const
{
    if (size == 1)
    {
        output[0] = input[0];
        return;
    }

    gatherLeaves (output, input);
    combine (output, 1, factors.data());
}

void FftConfig::gatherLeaves (Complex* output, const Complex* input) const
{
    // The last stage's groups: each copies radix inputs at the stride leafCount into its block
    // of the output. They are done in the order of their inputs, so that the input is read as
    // radix runs from start to end.
    const auto radix = factors[(size_t) lastStage].radix;
    const auto leafCount = size / radix;

    if (firstGatheredStage < lastStage)
    {
        // A radix-4 stage before a last radix-4 or radix-2 stage: each group of the stage before
        // the last takes its four leaves and combines them at once, while they are at hand.
        const auto* stage = factors.data() + lastStage - 1;
        const auto groups = leafCount / 4;

#if KR5_FFT_WIDE_VECTORS
        if (useFusedMultiplyAdd)
        {
            const auto* split = splitStageTwiddles.data() + splitStageOffsets[(size_t) lastStage - 1];
            const auto* destinations = leafDestinations.data();

            if (radix == 2)
                (inverse ? gatherEightPointGroups<true> : gatherEightPointGroups<false>) (output, input, destinations,
                                                                                          groups, leafCount, split);
            else
                (inverse ? gatherSixteenPointGroups<true> : gatherSixteenPointGroups<false>) (
                    output, input, destinations, groups, leafCount, split);

            return;
        }
#endif

        for (int offset = 0; offset < groups; ++offset)
        {
            auto* block = output + leafDestinations[(size_t) offset];

            for (int q = 0; q < 4; ++q)
            {
                if (radix == 2)
                    leaf2 (block + 2 * q, input + offset + q * groups, leafCount);
                else if (inverse)
                    leaf4<true> (block + 4 * q, input + offset + q * groups, leafCount);
                else
                    leaf4<false> (block + 4 * q, input + offset + q * groups, leafCount);
            }

            butterfly4 (block, stage);
        }

        return;
    }

    for (int offset = 0; offset < leafCount; ++offset)
    {
        auto* block = output + leafDestinations[(size_t) offset];
        const auto* first = input + offset;

        if (radix == 4)
        {
            // Every twiddle of the last stage is 1: the butterfly works on the gathered inputs.
            if (inverse)
                leaf4<true> (block, first, leafCount);
            else
                leaf4<false> (block, first, leafCount);

            continue;
        }

        for (int q = 0; q < radix; ++q)
            block[q] = first[q * leafCount];

        if (radix == 2)
            butterfly2 (block, leafCount, 1);
        else
            butterflyGeneric (block, leafCount, 1, radix);
    }
}

void FftConfig::combine (Complex* output, int stride, const Factor* factor) const
{
    const auto radix = factor->radix;
    const auto m = factor->remaining;

    const auto stage = (int) (factor - factors.data());

    if (stage >= firstGatheredStage)
        return; // done by gatherLeaves()

    if (stage + 1 < firstGatheredStage)
        for (int q = 0; q < radix; ++q)
            combine (output + q * m, stride * radix, factor + 1);

    if (radix == 4)
        butterfly4 (output, factor);
    else if (radix == 2)
        butterfly2 (output, stride, m);
    else
        butterflyGeneric (output, stride, m, radix);
}

//==============================================================================
void FftConfig::butterfly4 (Complex* data, const Factor* factor) const noexcept
{
    const auto m = factor->remaining;
    const auto level = (size_t) (factor - factors.data());
    const auto* w1 = stageTwiddles.data() + stageOffsets[level];
    const auto* w2 = w1 + m;
    const auto* w3 = w2 + m;
    auto done = 0;

#if KR5_FFT_WIDE_VECTORS
    if (useFusedMultiplyAdd)
    {
        const auto* split = splitStageTwiddles.data() + splitStageOffsets[level];
        done = inverse ? radix4PairsFused<true> (data, split, m) : radix4PairsFused<false> (data, split, m);
    }
    else if (useWideVectors)
    {
        done = inverse ? radix4Pairs<true> (data, w1, w2, w3, m) : radix4Pairs<false> (data, w1, w2, w3, m);
    }
#endif

    if (inverse)
        radix4<true> (data, w1, w2, w3, done, m);
    else
        radix4<false> (data, w1, w2, w3, done, m);
}

void FftConfig::butterfly2 (Complex* data, int stride, int m) const noexcept
{
    const auto* w = twiddles.data();
    auto* upper = data + m;

    for (int j = 0; j < m; ++j)
    {
        const auto t = upper[j] * w[j * stride];
        upper[j] = data[j] - t;
        data[j] = data[j] + t;
    }
}

void FftConfig::butterflyGeneric (Complex* data, int stride, int m, int radix) const
{
    if (radix <= maxStackRadix)
    {
        Complex scratch[maxStackRadix];
        butterflyGeneric (data, stride, m, radix, scratch);
    }
    else
    {
        std::vector<Complex> scratch ((size_t) radix);
        butterflyGeneric (data, stride, m, radix, scratch.data());
    }
}

void FftConfig::butterflyGeneric (Complex* data, int stride, int m, int radix, Complex* scratch) const noexcept
{
    const auto* w = twiddles.data();

    for (int j = 0; j < m; ++j)
    {
        for (int q = 0; q < radix; ++q)
            scratch[q] = data[j + q * m];

        for (int q = 0; q < radix; ++q)
        {
            const auto k = j + q * m;
            const auto advance = stride * k; // below size
            auto sum = scratch[0];
            auto index = 0;

            for (int u = 1; u < radix; ++u)
            {
                index = index >= size - advance ? index - (size - advance) : index + advance;
                sum += scratch[u] * w[index];
            }

            data[k] = sum;
        }
    }
}
} // namespace Qel::dsp

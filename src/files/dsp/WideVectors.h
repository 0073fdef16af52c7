#pragma once

#include "files/dsp/Complex.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    #define KR5_FFT_WIDE_VECTORS 1
    #include <immintrin.h>
#endif

namespace Qel::dsp::wide
{
#if KR5_FFT_WIDE_VECTORS
/** Whether the processor has 256-bit vectors (AVX). */
inline bool processorHasWideVectors()
{
    return __builtin_cpu_supports ("avx");
}

/** Whether the processor also has AVX2 and fused multiply-add. */
inline bool processorHasFusedMultiplyAdd()
{
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
}

/** Two complex values from memory, as one vector. */
__attribute__ ((target ("avx"))) inline __m256d load (const Complex* pair) noexcept
{
    return _mm256_loadu_pd (&pair->re);
}

__attribute__ ((target ("avx"))) inline void store (Complex* pair, __m256d values) noexcept
{
    _mm256_storeu_pd (&pair->re, values);
}

/** Two complex products at once, with the same operations as Complex's operator*. */
__attribute__ ((target ("avx"))) inline __m256d multiplyPairs (__m256d a, __m256d w) noexcept
{
    const auto realTimesW = _mm256_mul_pd (_mm256_movedup_pd (a), w);
    const auto imagTimesSwappedW = _mm256_mul_pd (_mm256_permute_pd (a, 0xF), _mm256_permute_pd (w, 0x5));
    return _mm256_addsub_pd (realTimesW, imagTimesSwappedW);
}

/** The two complex values of the vector in the other order. */
__attribute__ ((target ("avx"))) inline __m256d swapPair (__m256d values) noexcept
{
    return _mm256_permute2f128_pd (values, values, 1);
}

/** The complex conjugates of both values. */
__attribute__ ((target ("avx"))) inline __m256d conjugatePair (__m256d values) noexcept
{
    return _mm256_xor_pd (values, _mm256_set_pd (-0.0, 0.0, -0.0, 0.0));
}
#else
inline bool processorHasWideVectors()
{
    return false;
}

inline bool processorHasFusedMultiplyAdd()
{
    return false;
}
#endif
} // namespace Qel::dsp::wide

#include "files/dsp/FFTFallback.h"

#include "files/dsp/WideVectors.h"

#include <thread>

namespace Qel::dsp
{
FFTFallback::ScopedSpinLock::ScopedSpinLock (std::atomic<bool>& flagToHold) noexcept : flag (flagToHold)
{
    const auto tryToTake = [this] { return ! flag.exchange (true, std::memory_order_acquire); };

    if (tryToTake())
        return;

    for (int i = 20; --i >= 0;)
        if (tryToTake())
            return;

    while (! tryToTake())
        std::this_thread::yield();
}

FFTFallback::ScopedSpinLock::~ScopedSpinLock()
{
    flag.store (false, std::memory_order_release);
}

//==============================================================================
FFTFallback::FFTFallback (int order)
    : size (1 << order),
      forwardConfig (size, false),
      inverseConfig (size, true),
      halfForwardConfig (size / 2, false),
      halfInverseConfig (size / 2, true),
      heldScratch (size > maxStackScratchSize ? (size_t) size : 0),
      useWideVectors (wide::processorHasWideVectors())
{
}

std::unique_ptr<FFTFallback> FFTFallback::create (int order)
{
    if (order < 0 || order > maxOrder)
        return {};

    return std::make_unique<FFTFallback> (order);
}

const FFT::Engine& FFTFallback::getEngine()
{
    static const FFT::EngineImpl<FFTFallback> engine;
    return engine;
}

//==============================================================================
void FFTFallback::performComplex (const Complex* input, Complex* output, bool inverse) noexcept
{
    if (size == 1)
    {
        output[0] = input[0];
        return;
    }

    const ScopedSpinLock lock (locked);
    runLocked (input, output, inverse);
}

void FFTFallback::runLocked (const Complex* input, Complex* output, bool inverse) noexcept
{
    if (! inverse)
    {
        forwardConfig.perform (input, output);
        return;
    }

    inverseConfig.perform (input, output);
    const auto scale = 1.0 / size;

    for (int i = 0; i < size; ++i)
        output[i] = output[i] * scale;
}

void FFTFallback::performRealForward (double* data) noexcept
{
    if (size == 1)
        return;

    if (size <= maxStackScratchSize)
    {
        Complex scratch[maxStackScratchSize];
        const ScopedSpinLock lock (locked);
        realForward (data, scratch);
    }
    else
    {
        const ScopedSpinLock lock (locked);
        realForward (data, heldScratch.data());
    }
}

void FFTFallback::performRealInverse (double* data) noexcept
{
    if (size == 1)
        return;

    if (size <= maxStackScratchSize)
    {
        Complex scratch[maxStackScratchSize];
        const ScopedSpinLock lock (locked);
        realInverse (data, scratch);
    }
    else
    {
        const ScopedSpinLock lock (locked);
        realInverse (data, heldScratch.data());
    }
}

void FFTFallback::realForward (double* data, Complex* scratch) noexcept
{
    // The n real values, read as n/2 complex values (even ones as real parts, odd ones as
    // imaginary parts), are already in place for the half-length transform Z. The spectrum then
    // follows as X[k] = E[k] + w^k O[k], where E[k] = (Z[k] + conj Z[h-k]) / 2 and
    // O[k] = (Z[k] - conj Z[h-k]) / 2i are the transforms of the even and odd values, and the
    // upper half holds the conjugates of the lower half's mirrors.
    const auto half = size / 2;
    halfForwardConfig.perform (reinterpret_cast<const Complex*> (data), scratch);

    auto* spectrum = reinterpret_cast<Complex*> (data);
    const auto* twiddles = forwardConfig.getTwiddles().data();
    spectrum[0] = { scratch[0].re + scratch[0].im, 0.0 };
    spectrum[half] = { scratch[0].re - scratch[0].im, 0.0 };
    auto k = 1;

#if KR5_FFT_WIDE_VECTORS
    if (useWideVectors)
        k = splitHalfSpectrumPairs (spectrum, scratch, twiddles, size);
#endif

    for (; k < half; ++k)
    {
        const auto a = scratch[k];
        const auto b = scratch[half - k].conjugate();
        const Complex even { (a.re + b.re) * 0.5, (a.im + b.im) * 0.5 };
        const Complex odd { (a.im - b.im) * 0.5, (b.re - a.re) * 0.5 };
        const auto value = even + twiddles[k] * odd;
        spectrum[k] = value;
        spectrum[size - k] = value.conjugate();
    }
}

#if KR5_FFT_WIDE_VECTORS
__attribute__ ((target ("avx"))) int FFTFallback::splitHalfSpectrumPairs (Complex* spectrum, const Complex* scratch,
                                                                           const Complex* twiddles, int size) noexcept
{
    // Bins k and k + 1 at once, with the operations of the loop in realForward() in the same
    // order, so that the values are the same: the mirrors h - k and h - k - 1 are read as one
    // pair and swapped, and the conjugates go to n - k - 1 and n - k as one swapped pair.
    using namespace wide;
    const auto half = size / 2;
    const auto halfAndMinusHalf = _mm256_set_pd (-0.5, 0.5, -0.5, 0.5);
    auto k = 1;

    for (; k + 1 < half; k += 2)
    {
        const auto a = load (scratch + k);
        const auto b = conjugatePair (swapPair (load (scratch + half - k - 1)));
        const auto even = _mm256_mul_pd (_mm256_add_pd (a, b), _mm256_set1_pd (0.5));
        const auto odd = _mm256_mul_pd (_mm256_permute_pd (_mm256_sub_pd (a, b), 0x5), halfAndMinusHalf);
        const auto value = _mm256_add_pd (even, multiplyPairs (odd, load (twiddles + k)));
        store (spectrum + k, value);
        store (spectrum + size - k - 1, conjugatePair (swapPair (value)));
    }

    return k;
}
#endif

void FFTFallback::realInverse (double* data, Complex* scratch) noexcept
{
    // The spectrum Y is conjugate-symmetric but for the imaginary parts of bins 0 and h = n/2,
    // whose inverse is i (b0 - bh (-1)^t) / n; the rest of the inverse is real. Its even and odd
    // samples, read as h complex values z[t] = y[2t] + i y[2t+1], are the inverse of the
    // half-length spectrum Z[k] = E[k] + i O[k], where E[k] = (Y[k] + Y[k+h]) / 2 and
    // O[k] = (Y[k] - Y[k+h]) w^-k / 2 are the spectra of the even and odd samples and
    // Y[k+h] = conj Y[h-k]. The 1/n of the inverse (1/h after the halves) is applied to Z.
    const auto half = size / 2;
    const auto scale = 1.0 / size;
    auto* spectrum = reinterpret_cast<Complex*> (data);
    const auto* twiddles = inverseConfig.getTwiddles().data();
    const auto first = spectrum[0];
    const auto middle = spectrum[half];
    scratch[0] = { (first.re + middle.re) * scale, (first.re - middle.re) * scale };
    auto k = 1;

#if KR5_FFT_WIDE_VECTORS
    if (useWideVectors)
        k = joinHalfSpectrumPairs (scratch, spectrum, twiddles, size);
#endif

    for (; k < half; ++k)
    {
        const auto a = spectrum[k];
        const auto b = spectrum[half - k].conjugate();
        const Complex sum { a.re + b.re, a.im + b.im };
        const auto odd = Complex { a.re - b.re, a.im - b.im } * twiddles[k];
        scratch[k] = Complex { sum.re - odd.im, sum.im + odd.re } * scale;
    }

    halfInverseConfig.perform (scratch, spectrum);

    const auto evenImaginary = (first.im - middle.im) * scale;
    const auto oddImaginary = (first.im + middle.im) * scale;
    auto* imaginaryParts = data + size;

    for (int t = 0; t < size; t += 2)
    {
        imaginaryParts[t] = evenImaginary;
        imaginaryParts[t + 1] = oddImaginary;
    }
}

#if KR5_FFT_WIDE_VECTORS
__attribute__ ((target ("avx"))) int FFTFallback::joinHalfSpectrumPairs (Complex* scratch, const Complex* spectrum,
                                                                          const Complex* twiddles, int size) noexcept
{
    // Bins k and k + 1 at once, with the operations of the loop in realInverse() in the same
    // order, so that the values are the same: the mirrors h - k and h - k - 1 are read as one
    // pair and swapped.
    using namespace wide;
    const auto half = size / 2;
    const auto scale = _mm256_set1_pd (1.0 / size);
    const auto negateReal = _mm256_set_pd (0.0, -0.0, 0.0, -0.0);
    auto k = 1;

    for (; k + 1 < half; k += 2)
    {
        const auto a = load (spectrum + k);
        const auto b = conjugatePair (swapPair (load (spectrum + half - k - 1)));
        const auto sum = _mm256_add_pd (a, b);
        const auto odd = multiplyPairs (_mm256_sub_pd (a, b), load (twiddles + k));

        // i odd = (-odd.im, odd.re)
        const auto timesI = _mm256_xor_pd (_mm256_permute_pd (odd, 0x5), negateReal);
        store (scratch + k, _mm256_mul_pd (_mm256_add_pd (sum, timesI), scale));
    }

    return k;
}
#endif

} // namespace Qel::dsp

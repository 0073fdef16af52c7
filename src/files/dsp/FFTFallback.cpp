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
    auto* spectrum = reinterpret_cast<Complex*> (data);

    for (int i = size / 2; i < size; ++i)
        spectrum[i] = spectrum[size - i].conjugate();

    runLocked (spectrum, scratch, true);

    for (int i = 0; i < size; ++i)
    {
        data[i] = scratch[i].re;
        data[size + i] = scratch[i].im;
    }
}
} // namespace Qel::dsp

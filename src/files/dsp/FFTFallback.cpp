#include "files/dsp/FFTFallback.h"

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
      heldScratch (size > maxStackScratchSize ? (size_t) size : 0)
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
    for (int i = 0; i < size; ++i)
        scratch[i] = { data[i], 0.0 };

    runLocked (scratch, reinterpret_cast<Complex*> (data), false);
}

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

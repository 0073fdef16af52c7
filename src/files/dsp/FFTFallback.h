#pragma once

#include "files/dsp/FFT.h"
#include "files/dsp/FftConfig.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace Qel::dsp
{
/**
    The transform that needs no platform library: a forward and an inverse FftConfig of one
    power-of-two size, and a forward and an inverse one of half that size through which the
    real transforms run.

    One instance may be shared between threads: each transform holds the instance's spin lock
    from start to end, so calls on one instance run one after another. No transform allocates:
    the real-only transforms need a scratch of n complex values, which lives on the stack while
    it is smaller than maxStackScratchBytes and is otherwise held by the instance, made with it.
*/
class FFTFallback final : public FFT::Instance
{
public:
    /** The engine list's priority of this transform: below every other engine. */
    static constexpr int priority = -1;

    /** The largest scratch of the real-only transforms that lives on the stack. */
    static constexpr size_t maxStackScratchBytes = 262144;

    /** The largest order made; 2^30 points. */
    static constexpr int maxOrder = 30;

    /** Plans both directions of a transform of size 2^order (0 <= order <= maxOrder). */
    explicit FFTFallback (int order);

    /** Makes an instance of size 2^order; null for an order outside 0 .. maxOrder. */
    static std::unique_ptr<FFTFallback> create (int order);

    /** The engine that makes fallback instances; it is registered the first time it is asked
        for, which FFT::Engine::getEngineList() does. */
    static const FFT::Engine& getEngine();

    int getSize() const noexcept { return size; }

    void performComplex (const Complex* input, Complex* output, bool inverse) noexcept override;
    void performRealForward (double* data) noexcept override;
    void performRealInverse (double* data) noexcept override;

private:
    /** Tries once, then up to 20 more times, then yields the thread between tries. */
    class ScopedSpinLock
    {
    public:
        explicit ScopedSpinLock (std::atomic<bool>& flag) noexcept;
        ~ScopedSpinLock();

    private:
        std::atomic<bool>& flag;
    };

    /** The largest size whose scratch fits below maxStackScratchBytes. */
    static constexpr int maxStackScratchSize = 8192;
    static_assert (maxStackScratchSize * sizeof (Complex) < maxStackScratchBytes
                   && 2 * maxStackScratchSize * sizeof (Complex) >= maxStackScratchBytes);

    void runLocked (const Complex* input, Complex* output, bool inverse) noexcept;
    void realForward (double* data, Complex* scratch) noexcept;
    void realInverse (double* data, Complex* scratch) noexcept;

    /** The part of realForward() after the half-length transform for bins 1 .. half - 1, two at
        a time in 256-bit vectors (AVX); returns the first bin it left. */
    static int splitHalfSpectrumPairs (Complex* spectrum, const Complex* scratch, const Complex* twiddles,
                                       int size) noexcept;

    /** The part of realInverse() before the half-length transform for bins 1 .. half - 1, two at
        a time in 256-bit vectors (AVX); returns the first bin it left. */
    static int joinHalfSpectrumPairs (Complex* scratch, const Complex* spectrum, const Complex* twiddles,
                                      int size) noexcept;

    const int size;
    std::atomic<bool> locked { false };
    const FftConfig forwardConfig, inverseConfig, halfForwardConfig, halfInverseConfig;
    std::vector<Complex> heldScratch;

    /** Whether the real transforms may use the processor's 256-bit vectors; the values are the
        same. */
    const bool useWideVectors;

    FFTFallback (const FFTFallback&) = delete;
    FFTFallback& operator= (const FFTFallback&) = delete;
};
} // namespace Qel::dsp

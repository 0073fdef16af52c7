#pragma once

#include "files/dsp/FFT.h"

#include <array>
#include <memory>
#include <vector>

/**
    The steps that shape an imported impulse response before it becomes a cab: a raised-cosine
    fade-out, normalisation to unit energy, auto-trim of leading silence and conversion to
    minimum phase. Samples are doubles at 48000 Hz, in buffers of at least fftSize samples.

    The minimum-phase conversion runs on the processor's own 16384-point transform and buffers,
    made once with it, so one processor serves one thread at a time. The other steps keep no
    state and are static.
*/
class IrProcessor
{
public:
    static constexpr int fftOrder = 14;
    static constexpr int fftSize = 1 << fftOrder;

    /** The fade-out's length and the latest sample at which it can end. */
    static constexpr int fadeLength = 64;
    static constexpr int maxFadeEnd = 8192;

    IrProcessor();
    ~IrProcessor();

    /** fade[k] = 0.5 + 0.5 cos (k pi / 64): 1 at k = 0, falling to about 0.0006 at k = 63. */
    static const std::array<double, fadeLength>& getFadeTable();

    /** Multiplies the 64 samples before end (at most 8192) by the fade table and sets samples
        end .. fftSize - 1 to 0. With an end below 64 the fade starts at sample 0 and only its
        last end values are used; a negative end counts as 0. */
    static void fadeOut (double* samples, int end);

    /** Scales the first count samples to unit energy. Samples whose energy is 0 (or not finite)
        are left as they are. */
    static void normalizeEnergy (double* samples, int count);

    /** Removes the leading silence from a buffer of count samples (fftSize or more): of the
        samples before the peak of the first fftSize, the one at most 1% of the peak and nearest
        to that level becomes the first sample, and the whole buffer moves up by that many
        samples, zeros filling its end. Nothing moves when the first sample is already above 1%
        of the peak. */
    static void autoTrim (double* samples, int count);

    /** Replaces fftSize samples by the minimum-phase IR with the same magnitude response,
        starting two samples before the IR's onset (the first sample above 0.1% of the peak),
        at most at sample 1023. A silent IR stays as it is. False when there are no samples or
        no transform. */
    bool makeMinimumPhase (double* samples);

private:
    std::unique_ptr<Qel::dsp::FFT> fft;
    std::vector<double> foldingWindow;
    std::vector<Qel::dsp::Complex> timeBuffer, spectrumBuffer;

    IrProcessor (const IrProcessor&) = delete;
    IrProcessor& operator= (const IrProcessor&) = delete;
};

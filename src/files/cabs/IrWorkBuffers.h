#pragma once

#include <vector>

/**
    The Finedex transform, which packs an IR of 8192 samples into the 2040 values of a Finedex
    cab: the first 1024 samples as they are, then 1016 values of the tail low-passed with the
    FinedexTailFilter and decimated by 8.

    It keeps its work buffer between calls, made once with the object, so one object serves one
    thread at a time.
*/
class IrWorkBuffers
{
public:
    /** The samples kept as they are, the start of the cross-fade between head and tail, the
        decimation factor and the number of tail values. */
    static constexpr int headLength = 1024;
    static constexpr int crossFadeStart = 960;
    static constexpr int decimation = 8;
    static constexpr int tailValues = 1016;
    static constexpr int outputLength = headLength + tailValues;

    /** The length of the buffers the transform works on. */
    static constexpr int bufferLength = 16384;

    IrWorkBuffers();
    ~IrWorkBuffers();

    /** Replaces bufferLength samples, of which those from 8192 on are 0, by the Finedex values
        in samples 0 .. 2039 and zeros after them.

        The head (samples below 1024, with its last 64 faded out) and the tail (the rest, faded
        in over the same 64 samples) are split; the tail is convolved with the filter, shifted
        back by the filter's delay of 512 and every 8th value taken from the 8th on. Samples
        0 .. 1023 stay unchanged, unfaded. Only the 1016 filter outputs used are computed, each
        as the same sum, in the same order, as the full convolution would give it. */
    void transformToFinedex (double* samples);

private:
    /** The tail, with room before it for the filter's reach below sample 0 (zeros). */
    std::vector<double> paddedTail;

    IrWorkBuffers (const IrWorkBuffers&) = delete;
    IrWorkBuffers& operator= (const IrWorkBuffers&) = delete;
};

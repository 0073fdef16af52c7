#pragma once

#include <array>

/**
    The low-pass filter that the Finedex format decimates an IR's tail with: 1025 taps of a
    linear-phase filter, h[n] = 2 nu sinc (2 nu (n - 512)) wK (n) with nu = 7/120 of the sample
    rate (2800 Hz at 48000 Hz) and wK a Kaiser window with beta = 13 over n = 0 .. 1024, scaled
    to sum to 1. The taps are stored, not computed, so that every build converts alike.
*/
struct FinedexTailFilter
{
    static constexpr int numTaps = 1025;

    /** The centre tap, which is also the filter's delay in samples. */
    static constexpr int centre = 512;

    static const std::array<double, numTaps> taps;
};

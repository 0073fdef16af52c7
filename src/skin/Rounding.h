#pragma once

#include <cmath>

/**
    Rounding to a whole number of pixels. "Rounded to the nearest integer" sends halves up
    (2.5 gives 3, -2.5 gives -2) unless a component's geometry asks for halves to even.
    juce::roundToInt rounds halves to even, so widget code uses these instead.
*/

/** The nearest integer, halves rounded up towards positive infinity. */
inline int roundHalfUp (double value) noexcept
{
    return (int) std::floor (value + 0.5);
}

/** The nearest integer, halves rounded to the even neighbour (0.5 gives 0, 1.5 and 2.5 give 2). */
inline int roundHalfToEven (double value) noexcept
{
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return (int) std::nearbyint (value);
}

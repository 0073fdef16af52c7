/*
 * Adds the digits up in 64 bits and stops once they pass the largest int magnitude, so a text of
 * any length cannot overflow the sum.
 */
#include "IntegerText.h"

#include <limits>

bool IntegerText::read (const juce::String& text, int& result)
{
    constexpr auto largestMagnitude = -(juce::int64) std::numeric_limits<int>::min();
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    juce::int64 magnitude = 0;

    for (; p.isDigit(); ++p)
    {
        magnitude = magnitude * 10 + (juce::int64) (*p - '0');

        if (magnitude > largestMagnitude)
            return false;
    }

    const auto value = negative ? -magnitude : magnitude;

    // Catches +2147483648, a magnitude the loop admits because -2147483648 fits.
    if (value > std::numeric_limits<int>::max())
        return false;

    result = (int) value;
    return true;
}

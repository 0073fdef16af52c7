#pragma once

#include <juce_core/juce_core.h>

#include <array>

/**
    The device keeps a name of up to 10 bytes in five consecutive parameters, two bytes each.

    The name is trimmed and cut to 10 characters; its UTF-8 bytes fill a zero-filled 10-byte
    buffer, where a character whose bytes would not all fit is left out whole (so the stored name
    never ends in half a character). Value j is buffer[2j] + 256 * buffer[2j + 1]. ASCII names
    are simply two characters per value, the first in the low byte.
*/
struct NameParameterValues
{
    static constexpr int numValues = 5;
    static constexpr int numBytes = 2 * numValues;
    static constexpr int maxCharacters = 10;

    /** The five values of a name, in parameter order. */
    static std::array<juce::uint16, numValues> encode (const juce::String& name);
};

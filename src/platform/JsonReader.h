#pragma once

#include <juce_core/juce_core.h>

/**
    The one reader of JSON that comes from outside the program: the replies of the preset and
    cab exchange.

    JUCE's parser recurses once per level of nesting and adds up the digits of a number in a
    64-bit integer, so a text nested a few hundred thousand levels deep overflows the stack and a
    number of 19 digits overflows the integer. Before JUCE sees a text, the reader walks it once,
    without recursion, and refuses what none of the program's formats hold: arrays and objects
    nested deeper than maximumDepth, numbers whose integer part has more than
    maximumIntegerDigits digits and exponents of more than maximumExponentDigits digits; a text
    that is not valid UTF-8 is refused first, since the walk and JUCE would read it differently.

    The values that the program turns into integers go through readInteger(), which refuses a
    value that would not fit.
*/
struct JsonReader
{
    /** Reads a JSON object or array into result (void on failure). Fails with the reason for
        a text that JUCE cannot parse or that breaks one of the limits. */
    static juce::Result parse (const juce::String& text, juce::var& result);

    /** Reads a value as an integer the way juce::var converts it (a whole number, the integer
        part of a floating-point number or of a text, 0 for anything else), but fails instead of
        giving a value outside the range of int: an infinite or not-a-number value, a number out
        of range, or a text whose leading number is out of range. */
    static bool readInteger (const juce::var& value, int& result);

    static constexpr int maximumDepth = 64;
    static constexpr int maximumIntegerDigits = 18;
    static constexpr int maximumExponentDigits = 4;
};

#pragma once

#include <juce_core/juce_core.h>

/**
    Reads the whole number that a text from outside the program starts with.

    juce::String::getIntValue() reads with the C library's atoi(), whose result is undefined for
    a number out of range (the GNU library cuts a long to an int, so "4294967301" reads as 5).
    IntegerText reads the text the same way (white space first, an optional sign, then the
    digits up to the first other character; no digits read as 0) but fails instead of giving a
    number that would not fit an int.
*/
struct IntegerText
{
    /** Reads the number the text starts with into result. Returns false, leaving result alone,
        when that number is outside the range of int. */
    static bool read (const juce::String& text, int& result);
};

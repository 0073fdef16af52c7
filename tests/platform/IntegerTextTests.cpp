/*
 * Compares IntegerText::read with JUCE's own reading of a leading number, and checks that numbers
 * outside the int range are refused.
 */
#include "platform/IntegerText.h"

#include <gtest/gtest.h>

#include <limits>

TEST (IntegerText, ReadsTheLeadingNumberAsJuceDoesWhenItFits)
{
    const std::pair<const char*, int> readable[] = {
        { "42", 42 },
        { "  -17", -17 },
        { "12abc", 12 },
        { "3.9", 3 },
        { "", 0 },
        { "none", 0 },
        { "-", 0 },
        { "+5", 5 },
        { "+-5", 0 },
        { "2147483647", 2147483647 },
        { "-2147483648", std::numeric_limits<int>::min() },
        { "000000000000000000000000123", 123 },
    };

    for (const auto& [text, expected] : readable)
    {
        // No expected number is -5, so a text without digits must really write its 0.
        int result = -5;
        EXPECT_TRUE (IntegerText::read (text, result)) << text;
        EXPECT_EQ (result, expected) << text;
        EXPECT_EQ (result, juce::String (text).getLargeIntValue()) << text << ": the same number as JUCE reads";
    }

    // Some of these would look valid if cut to 32 bits: 4294967296 would become 0 and -6442450944
    // would become -2147483648.
    const char* outOfRange[] = { "2147483648",  "-2147483649", "4294967296", "-4294967296", "99999999999999999999999",
                                 "-6442450944", "12345678901x" };

    for (const auto* text : outOfRange)
    {
        int result = 9;
        EXPECT_FALSE (IntegerText::read (text, result)) << text;
        EXPECT_EQ (result, 9) << text << ": a refused number leaves the result alone";
    }
}

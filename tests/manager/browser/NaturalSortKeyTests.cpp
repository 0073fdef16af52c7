/*
 * Checks that comparing two NaturalSortKey objects gives the order of JUCE's own natural
 * comparison with case ignored. A small table fixes the expected order of chosen pairs, then
 * generated texts are compared both ways, pair by pair.
 */
#include "manager/browser/NaturalSortKey.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Reduces a result to -1, 0 or 1, since two comparisons may agree in sign but differ in size.
int sign (int value) { return (value > 0) - (value < 0); }

int keyOrder (const juce::String& a, const juce::String& b) { return sign (NaturalSortKey (a).compare (NaturalSortKey (b))); }

int frameworkOrder (const juce::String& a, const juce::String& b) { return sign (a.compareNatural (b, false)); }
} // namespace

TEST (NaturalSortKey, OrdersNamesNaturallyWithoutRegardToCase)
{
    // "Take 007" sorts before "Take 7" although the numbers are equal, while one space and two
    // count as the same.
    const struct
    {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        { "IR 2", "IR 10", -1 },     { "Clean 9", "clean 10", -1 }, { "amp", "AMP", 0 },
        { "Take 007", "Take 7", -1 }, { "a 1", "a  1", 0 },          { "", "a", -1 },
        { "a_b", "ab", -1 },          { "x10y", "x9y", 1 },          { "Bank 1.syx", "Bank 1 .syx", 1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (keyOrder (c.a, c.b), c.order) << c.a << " | " << c.b;
        // Swapping the arguments must flip the sign; equal pairs stay 0.
        EXPECT_EQ (keyOrder (c.b, c.a), -c.order) << c.b << " | " << c.a;
    }
}

TEST (NaturalSortKey, AgreesWithTheFrameworkOnEveryPairOfGeneratedTexts)
{
    // Spaces of each kind, leading zeros, digit runs of unequal length, case, punctuation either
    // side of the letters and digits, control characters, and texts that are not plain ASCII.
    const juce::StringArray pieces { " ", "\t", "\r", "\x1c", "0", "00", "1", "7", "9", "10", "a", "A", "z", "Z",
                                     "_", ".", "-", "~", "\x7f", "syx", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")),
                                     juce::String (juce::CharPointer_UTF8 ("\xc3\x89")) };
    // The fixed seed yields the same texts on each run, so a failure can be repeated.
    std::mt19937 random (92);
    juce::StringArray texts;

    for (int i = 0; i < 600; ++i)
    {
        juce::String text;

        // Joins 0 to 6 pieces, so empty texts can occur too.
        for (auto n = random() % 7; n > 0; --n)
            text += pieces[(int) (random() % (unsigned) pieces.size())];

        texts.add (text);
    }

    // Of the 360,000 ordered pairs, only the first ten disagreements are reported.
    int disagreements = 0;

    for (const auto& a : texts)
        for (const auto& b : texts)
            if (keyOrder (a, b) != frameworkOrder (a, b) && ++disagreements <= 10)
                ADD_FAILURE() << "\"" << a.toStdString() << "\" against \"" << b.toStdString() << "\": " << keyOrder (a, b)
                              << " where the framework gives " << frameworkOrder (a, b);
}

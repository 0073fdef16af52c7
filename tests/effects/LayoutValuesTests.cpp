/*
 * Pins how attribute text becomes integers, floats, booleans, lists, version pairs, points and
 * rectangles. Text that cannot be read gives 0, false or an empty list here, not an error. The
 * getters that take an XML element differ: they see empty text as a missing attribute and return
 * the caller's default.
 */
#include "effects/LayoutValues.h"

#include <gtest/gtest.h>

using namespace LayoutValues;

TEST (LayoutValues, IntegersAreTheLeadingDigitsAfterBlanksAndASign)
{
    struct Case
    {
        const char* text;
        int value;
    };

    // The lowest int is spelt as a subtraction because the literal 2147483648 does not fit a
    // 32-bit int.
    for (auto& c : { Case { "12", 12 }, Case { "  -12abc", -12 }, Case { "+7", 7 }, Case { "\t3 4", 3 }, Case { "x1", 0 },
                     Case { "", 0 }, Case { "-", 0 }, Case { "2147483647", 2147483647 }, Case { "-2147483648", -2147483647 - 1 } })
        EXPECT_EQ (toInteger (c.text), c.value) << c.text;
}

TEST (LayoutValues, NumbersAndBooleans)
{
    EXPECT_FLOAT_EQ (toNumber ("1.5e2"), 150.0f);
    EXPECT_FLOAT_EQ (toNumber (" -0.25"), -0.25f);
    EXPECT_FLOAT_EQ (toNumber ("dB"), 0.0f);

    for (auto* text : { "1", "true", "T", " yes", "Y" })
        EXPECT_TRUE (toBoolean (text)) << text;

    for (auto* text : { "0", "false", "no", "", "on", "2" })
        EXPECT_FALSE (toBoolean (text)) << text;
}

TEST (LayoutValues, ListsAreTrimmedAndLeaveEmptyItemsOut)
{
    EXPECT_EQ (toItems (" A, B ,,C,", commas), juce::StringArray ({ "A", "B", "C" }));
    EXPECT_EQ (toItems ("A B;C,D", commasSemicolonsAndBlanks), juce::StringArray ({ "A", "B", "C", "D" }));
    // The item "x" stays as 0, whereas the gap between two commas yields no item at all.
    EXPECT_EQ (toIntegers ("3 4,4,, x", commasAndBlanks), juce::Array<int> ({ 3, 4, 4, 0 })) << "repeats stay";
    // Blanks do not split here, so "3 4" is one item whose leading digits give 3. The expected
    // array holds the single element 3, not three elements.
    EXPECT_EQ (toIntegers ("3 4", commas), juce::Array<int> (3));
    EXPECT_TRUE (toIntegers ("", commas).isEmpty());
}

TEST (LayoutValues, VersionsPositionsAndRectanglesSplitAtRunsOfSeparators)
{
    struct Case
    {
        const char* text;
        int major, minor;
    };

    // A full stop is no separator: "11.3" is one piece, read as major 11 up to the stop, and the
    // absent minor becomes 0.
    for (auto& c : { Case { "6,00", 6, 0 }, Case { "6", 6, 0 }, Case { "2,3", 2, 3 }, Case { "2,03", 2, 3 },
                     Case { "11.3", 11, 0 }, Case { "5;10", 5, 10 }, Case { "5 10", 5, 10 }, Case { "5\t10", 5, 10 },
                     Case { "5\r\n10", 5, 10 }, Case { " 6, 01", 6, 1 }, Case { "", 0, 0 } })
        EXPECT_EQ (toVersion (c.text), std::make_pair (c.major, c.minor)) << c.text;

    const auto point = toPoint ("100, 50");
    EXPECT_EQ (point.x, 100);
    EXPECT_EQ (point.y, 50) << "a comma and a blank separate like one";

    const auto rectangle = toRectangle ("1.5;2\t3 4e1");
    EXPECT_FLOAT_EQ (rectangle.x, 1.5f);
    EXPECT_FLOAT_EQ (rectangle.y, 2.0f);
    EXPECT_FLOAT_EQ (rectangle.width, 3.0f);
    EXPECT_FLOAT_EQ (rectangle.height, 40.0f);
}

TEST (LayoutValues, AnEmptyAttributeCountsAsAbsent)
{
    juce::XmlElement element ("EditorControl");
    element.setAttribute ("empty", "");
    element.setAttribute ("offset", "7");

    EXPECT_FALSE (find (element, "empty").has_value());
    EXPECT_FALSE (find (element, "missing").has_value());
    EXPECT_EQ (find (element, "offset"), juce::String ("7"));
    // The default -1 tells an absent value from the 0 that toInteger gives for empty text.
    EXPECT_EQ (getInteger (element, "empty", -1), -1);
    EXPECT_EQ (getInteger (element, "offset", -1), 7);
    EXPECT_TRUE (getBoolean (element, "empty", true));
    EXPECT_TRUE (hasTag (element, "editorcontrol"));
}

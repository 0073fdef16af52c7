/*
 * Pins down how the texts in a skin become colours, justifications and rectangles, and when an
 * attribute counts as set. The parsers report no errors: text they do not know yields whatever
 * digits it contains, or zero.
 */
#include "skin/SkinValues.h"

#include <gtest/gtest.h>

TEST (SkinValues, ColoursByNameOrHexDigits)
{
    // Names must match in case. Other text is read as hex, skipping what is not a digit and
    // keeping the last eight: "Black" leaves B, A, C, and "12345678AB" loses its leading 12. Six
    // digits leave the alpha at 0.
    const struct
    {
        const char* text;
        juce::uint32 argb;
    } cases[] = {
        { "qelYellow", 0xFFFFBC00 },
        { "QelYellow", 0x000000EE },
        { "qelAqua", 0xFF00FFFF },
        { "black", 0xFF000000 },
        { "Black", 0x00000BAC },
        { "white", 0xFFFFFFFF },
        { "FFFFBC00", 0xFFFFBC00 },
        { "ffffbc00", 0xFFFFBC00 },
        { "ffbc00", 0x00FFBC00 },
        { "0x80FF0000", 0x80FF0000 },
        { "0xFFBABDBD", 0xFFBABDBD },
        { "12345678AB", 0x345678AB },
        { "", 0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (parseSkinColour (c.text).getARGB(), c.argb) << c.text;
}

TEST (SkinValues, SectionColoursKnowNoNames)
{
    // The only hex digit in "white" is its e.
    EXPECT_EQ (parseSkinHexColour ("white").getARGB(), 0xEu);
    EXPECT_EQ (parseSkinHexColour ("FF3B3B3B").getARGB(), 0xFF3B3B3Bu);
    EXPECT_EQ (parseSkinHexColour ({}).getARGB(), 0u);
}

TEST (SkinValues, JustificationKeywordsAndNumbers)
{
    // 36 is JUCE's horizontal (4) plus vertical (32) centring.
    const struct
    {
        const char* text;
        int flags;
    } cases[] = {
        { "centred", 36 }, { "36", 36 },          { "middle", 0 },  { "", 0 },
        { "topLeft", 9 },  { "bottomRight", 18 }, { "Centred", 0 }, { "33px", 33 },
    };

    for (auto& c : cases)
        EXPECT_EQ (parseJustification (c.text), c.flags) << c.text;

    EXPECT_EQ (parseJustification ("centredLeft"), juce::Justification::centredLeft);
}

TEST (SkinValues, EverySeparatorEndsARectangleToken)
{
    EXPECT_EQ (parseIntRectangle ("1;2\t3 4"), juce::Rectangle<int> (1, 2, 3, 4));
    // The comma and the space each end a token, so the tokens are 1, empty, 2, empty, and an empty
    // one counts as 0.
    EXPECT_EQ (parseIntRectangle ("1, 2, 3, 4"), juce::Rectangle<int> (1, 0, 2, 0));
    EXPECT_EQ (parseIntRectangle ("  0,0,81,48"), juce::Rectangle<int> (0, 0, 81, 48));
    EXPECT_EQ (parseIntRectangle ("5,6"), juce::Rectangle<int> (5, 6, 0, 0));

    EXPECT_EQ (parseFloatRectangle ("1.5;2.25\t3 4.75"), juce::Rectangle<float> (1.5f, 2.25f, 3.0f, 4.75f));
    EXPECT_EQ (parseFloatRectangle ("1.5, 2, 3, 4"), juce::Rectangle<float> (1.5f, 0.0f, 2.0f, 0.0f));
}

TEST (SkinValues, AnAttributeIsSetWhenPresentAndNotEmpty)
{
    juce::XmlElement element ("Widget");
    element.setAttribute ("font", "");
    element.setAttribute ("name", "okButton");

    // An empty value and a missing attribute get the same answer.
    EXPECT_FALSE (isSkinAttributeSet (element, "font"));
    EXPECT_FALSE (isSkinAttributeSet (element, "fontSize"));
    EXPECT_TRUE (isSkinAttributeSet (element, "name"));
}

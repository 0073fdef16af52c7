/*
 * Turns the text of skin attributes into colours, justification flags and rectangles. Parsing is
 * lenient: numbers that are missing or unreadable become 0 instead of being reported.
 * readSkinBounds() builds on the others, choosing between one "bounds" text and four separate
 * attributes.
 */
#include "skin/SkinValues.h"

#include "settings/SkinColourText.h"

namespace
{
struct NamedJustification
{
    const char* name;
    int flags;
};

// The values are juce::Justification flags, and the combined names are sums: "centred" is 4 + 32 =
// 36 and "topLeft" is 1 + 8 = 9.
constexpr NamedJustification namedJustifications[] = {
    { "left", 1 },
    { "right", 2 },
    { "horizontallyCentred", 4 },
    { "top", 8 },
    { "bottom", 16 },
    { "verticallyCentred", 32 },
    { "horizontallyJustified", 64 },
    { "centred", 36 },
    { "centredLeft", 33 },
    { "centredRight", 34 },
    { "centredTop", 12 },
    { "centredBottom", 20 },
    { "topLeft", 9 },
    { "topRight", 10 },
    { "bottomLeft", 17 },
    { "bottomRight", 18 },
};

juce::StringArray tokeniseRectangle (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text.trimStart(), ",; \t\r\n", "");
    return tokens;
}
} // namespace

juce::Colour parseSkinColour (const juce::String& text)
{
    return juce::Colour (parseSkinColourArgb (text));
}

juce::Colour parseSkinHexColour (const juce::String& text)
{
    return juce::Colour (parseSkinHexArgb (text));
}

int parseJustification (const juce::String& text)
{
    for (auto& named : namedJustifications)
        if (text == named.name)
            return named.flags;

    // Text that matches no name exactly, case included, is read as a number: "36" equals
    // "centred", and "Left" gives 0.
    return text.getIntValue();
}

juce::Rectangle<int> parseIntRectangle (const juce::String& text)
{
    return juce::Rectangle<int>::fromString (text);
}

juce::Rectangle<float> parseFloatRectangle (const juce::String& text)
{
    const auto tokens = tokeniseRectangle (text);
    // A missing token reads as empty text and so as 0: "1,2" gives 1, 2, 0, 0.
    return { (float) tokens[0].getDoubleValue(), (float) tokens[1].getDoubleValue(), (float) tokens[2].getDoubleValue(),
             (float) tokens[3].getDoubleValue() };
}

bool isSkinAttributeSet (const juce::XmlElement& element, const juce::String& attributeName)
{
    return element.getStringAttribute (attributeName).isNotEmpty();
}

juce::Rectangle<int> readSkinBounds (const juce::XmlElement& element)
{
    // A "bounds" text wins over the separate attributes; an empty one counts as not set.
    if (isSkinAttributeSet (element, "bounds"))
        return parseIntRectangle (element.getStringAttribute ("bounds"));

    return { element.getIntAttribute ("positionX"), element.getIntAttribute ("positionY"),
             element.getIntAttribute ("width"), element.getIntAttribute ("height") };
}

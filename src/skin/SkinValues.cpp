#include "skin/SkinValues.h"

namespace
{
struct NamedColour
{
    const char* name;
    juce::uint32 argb;
};

constexpr NamedColour namedColours[] = {
    { "qelYellow", 0xFFFFBC00 },
    { "qelYellowDim", 0xFFA47C16 },
    { "qelYellowPlugin", 0xFFECB300 },
    { "qelUniversalBlue", 0xFF00CCFF },
    { "qelUniversalValue", 0xFFFFFFFF },
    { "qelAqua", 0xFF00FFFF },
    { "black", 0xFF000000 },
    { "white", 0xFFFFFFFF },
};

struct NamedJustification
{
    const char* name;
    int flags;
};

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
    for (auto& named : namedColours)
        if (text == named.name)
            return juce::Colour (named.argb);

    return parseSkinHexColour (text);
}

juce::Colour parseSkinHexColour (const juce::String& text)
{
    juce::uint32 value = 0;

    for (auto c : text)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (c);

        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }

    return juce::Colour (value);
}

int parseJustification (const juce::String& text)
{
    for (auto& named : namedJustifications)
        if (text == named.name)
            return named.flags;

    return text.getIntValue();
}

juce::Rectangle<int> parseIntRectangle (const juce::String& text)
{
    return juce::Rectangle<int>::fromString (text);
}

juce::Rectangle<float> parseFloatRectangle (const juce::String& text)
{
    const auto tokens = tokeniseRectangle (text);
    return { (float) tokens[0].getDoubleValue(), (float) tokens[1].getDoubleValue(), (float) tokens[2].getDoubleValue(),
             (float) tokens[3].getDoubleValue() };
}

bool isSkinAttributeSet (const juce::XmlElement& element, const juce::String& attributeName)
{
    return element.getStringAttribute (attributeName).isNotEmpty();
}

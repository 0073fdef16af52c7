/*
 * Turns skin colour texts into ARGB numbers by trying an exact name table first and then
 * collecting hexadecimal digits.
 */
#include "settings/SkinColourText.h"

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
} // namespace

juce::uint32 parseSkinColourArgb (const juce::String& text)
{
    for (auto& named : namedColours)
        if (text == named.name)
            return named.argb;

    // An unknown name is not rejected: "red" gives 0x000000ED from its letters e and d.
    return parseSkinHexArgb (text);
}

juce::uint32 parseSkinHexArgb (const juce::String& text)
{
    juce::uint32 value = 0;

    for (auto c : text)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (c);

        // Each digit pushes the earlier ones up four bits, so in "0xFFFFBC00" the x is skipped and
        // the leading 0 falls off the top.
        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }

    return value;
}

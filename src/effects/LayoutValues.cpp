/*
 * Turns attribute texts of XML elements into integers, floats, booleans, lists, positions and
 * version pairs. The attribute readers go through find, which reports missing or empty text as
 * nothing, and only then hand the text to a converter, so a default applies just to that case.
 * Malformed text is not reported: the converters fall back to 0 or false. No state is kept between
 * calls.
 */
#include "effects/LayoutValues.h"

namespace LayoutValues
{
namespace
{
/** The fields of a version, position or rectangle: what stands between runs of separators. */
juce::StringArray toFields (const juce::String& text)
{
    juce::StringArray fields;
    fields.addTokens (text, ",; \t\r\n", "");
    fields.removeEmptyStrings();
    return fields;
}
} // namespace

std::optional<juce::String> find (const juce::XmlElement& element, const char* attributeName)
{
    auto text = element.getStringAttribute (attributeName);

    if (text.isEmpty())
        return std::nullopt;

    return text;
}

bool hasTag (const juce::XmlElement& element, const char* tagName)
{
    return element.getTagName().equalsIgnoreCase (tagName);
}

int toInteger (const juce::String& text)
{
    auto c = text.getCharPointer().findEndOfWhitespace();
    const auto isNegative = *c == '-';

    if (isNegative || *c == '+')
        ++c;

    // Wraps like the device's own reader rather than overflowing.
    juce::uint32 value = 0;

    for (; *c >= '0' && *c <= '9'; ++c)
        value = value * 10 + (juce::uint32) (*c - '0');

    // Negating in unsigned arithmetic keeps long digit strings defined: "-5" becomes 4294967291
    // and converts back to -5.
    return (int) (isNegative ? 0u - value : value);
}

float toNumber (const juce::String& text)
{
    return (float) text.getDoubleValue();
}

bool toBoolean (const juce::String& text)
{
    const auto first = *text.getCharPointer().findEndOfWhitespace();
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

juce::StringArray toItems (const juce::String& text, const char* separators)
{
    juce::StringArray items;
    items.addTokens (text, separators, "");
    items.trim();
    items.removeEmptyStrings();
    return items;
}

juce::Array<int> toIntegers (const juce::String& text, const char* separators)
{
    juce::Array<int> values;

    for (auto& item : toItems (text, separators))
        values.add (toInteger (item));

    return values;
}

std::pair<int, int> toVersion (const juce::String& text)
{
    // A leading separator keeps no place for an empty field: ",5" gives the single field "5" and
    // so version 5.0. Indexing past the end of a StringArray yields an empty string, which
    // toInteger reads as 0.
    const auto fields = toFields (text);
    return { toInteger (fields[0]), toInteger (fields[1]) };
}

LayoutPoint toPoint (const juce::String& text)
{
    const auto fields = toFields (text);
    return { toInteger (fields[0]), toInteger (fields[1]) };
}

LayoutRectangle toRectangle (const juce::String& text)
{
    const auto fields = toFields (text);
    return { toNumber (fields[0]), toNumber (fields[1]), toNumber (fields[2]), toNumber (fields[3]) };
}

int getInteger (const juce::XmlElement& element, const char* attributeName, int defaultValue)
{
    const auto text = find (element, attributeName);
    // The default covers missing text only: "abc" with a default of 5 gives 0.
    return text ? toInteger (*text) : defaultValue;
}

float getNumber (const juce::XmlElement& element, const char* attributeName)
{
    const auto text = find (element, attributeName);
    return text ? toNumber (*text) : 0.0f;
}

bool getBoolean (const juce::XmlElement& element, const char* attributeName, bool defaultValue)
{
    const auto text = find (element, attributeName);
    return text ? toBoolean (*text) : defaultValue;
}

void readVersionRange (const juce::XmlElement& element, VersionControl& record)
{
    // Each bound is set on its own, so a missing attribute leaves that side of the record
    // untouched. A text of blanks alone is not empty and sets the bound to 0.0.
    if (const auto lower = find (element, "version_gtet"))
    {
        const auto [major, minor] = toVersion (*lower);
        record.setLowerBound (major, minor);
    }

    if (const auto upper = find (element, "version_lt"))
    {
        const auto [major, minor] = toVersion (*upper);
        record.setUpperBound (major, minor);
    }
}
} // namespace LayoutValues

#pragma once

#include "effects/LayoutRecordParts.h"
#include "effects/VersionControl.h"

/**
    How the attribute texts of the layout documents become values.

    An absent attribute and an empty one mean the same. Integers are read from their leading
    decimal digits after any blanks and a sign (no digits give 0); lists are split at their
    separators, their items trimmed, and empty items left out. Versions, positions and rectangles
    are split at commas, semicolons, blanks, tabs, CRs and LFs, a run of them separating like one;
    missing items read as 0, and a point is no separator, so "6,00", "6, 00" and "6" are version
    6.0 and "11.3" is 11.0.
*/
namespace LayoutValues
{
/** The separators of most lists. */
constexpr auto commas = ",";

/** The separators of the page and table "value" lists. */
constexpr auto commasAndBlanks = ", ";

/** The separators of the record's "parameters" list. */
constexpr auto commasSemicolonsAndBlanks = ",; ";

/** The attribute's text, or nothing when it is absent or empty. */
std::optional<juce::String> find (const juce::XmlElement& element, const char* attributeName);

/** True when the element's tag is the name, ignoring case. */
bool hasTag (const juce::XmlElement& element, const char* tagName);

/** The integer at the start of the text. */
int toInteger (const juce::String& text);

/** The number of the text (decimal, with an optional fraction and exponent); 0 when there is none. */
float toNumber (const juce::String& text);

/** True when the text's first non-blank character is one of "1tTyY". */
bool toBoolean (const juce::String& text);

/** The items of a list, each trimmed, empty ones left out. */
juce::StringArray toItems (const juce::String& text, const char* separators);

/** The items of a list read as integers, repeats kept. */
juce::Array<int> toIntegers (const juce::String& text, const char* separators);

/** The first two fields as a version (major, minor). */
std::pair<int, int> toVersion (const juce::String& text);

/** The first two fields as a position. */
LayoutPoint toPoint (const juce::String& text);

/** The first four fields as numbers: x, y, width and height. */
LayoutRectangle toRectangle (const juce::String& text);

/** The integer of an attribute, or the default when it is absent. */
int getInteger (const juce::XmlElement& element, const char* attributeName, int defaultValue = 0);

/** The number of an attribute, or 0 when it is absent. */
float getNumber (const juce::XmlElement& element, const char* attributeName);

/** The boolean of an attribute, or the default when it is absent. */
bool getBoolean (const juce::XmlElement& element, const char* attributeName, bool defaultValue = false);

/** Sets the record's firmware range from the element's "version_gtet" and "version_lt". */
void readVersionRange (const juce::XmlElement& element, VersionControl& record);
} // namespace LayoutValues

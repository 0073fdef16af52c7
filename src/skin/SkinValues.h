#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    How skin attribute texts become values: colours, justifications, rectangles and the
    "is this attribute set" rule shared by every skin reader.
*/

/** A colour name of the skin ("qelYellow", "black", ...), compared exactly, or else the
    hexadecimal digits of the text (other characters skipped, low 32 bits kept, ARGB). */
juce::Colour parseSkinColour (const juce::String& text);

/** The hexadecimal digits of the text as an ARGB colour, with no colour names. Used by the
    look-and-feel sections. Empty text gives transparent black. */
juce::Colour parseSkinHexColour (const juce::String& text);

/** A juce::Justification keyword ("centred", "topLeft", ...) or a decimal number; 0 otherwise. */
int parseJustification (const juce::String& text);

/** x, y, width and height separated by single commas, semicolons or white-space characters;
    every separator ends a token, so ", " makes an empty token. Missing tokens read as 0. */
juce::Rectangle<int> parseIntRectangle (const juce::String& text);

/** The same tokenising as parseIntRectangle, each token read as a decimal number. */
juce::Rectangle<float> parseFloatRectangle (const juce::String& text);

/** True when the element has the attribute and its value is not empty. */
bool isSkinAttributeSet (const juce::XmlElement& element, const juce::String& attributeName);

/** The bounds of a one-step widget: "bounds" when set, else the integers "positionX",
    "positionY", "width" and "height" (each 0 when absent). */
juce::Rectangle<int> readSkinBounds (const juce::XmlElement& element);

/** Hands every "Widget" child of a skin element, in document order, to the reader together with
    its "name" attribute: reader (const juce::String& name, const juce::XmlElement* widget). */
template <typename Reader>
void forEachSkinWidget (const juce::XmlElement& element, Reader&& reader)
{
    for (auto* widget : element.getChildWithTagNameIterator ("Widget"))
        reader (widget->getStringAttribute ("name"), widget);
}

#pragma once

#include "widgets/QELLabelComponent.h"

/** The look of the songs and set lists window's texts and fields, in its fixed layout. */
namespace SetListFieldStyle
{
/** Black 14-point text, centred left with a border of 4, in the rectangle. */
LabelStyle textAt (juce::Rectangle<int> bounds);

/** A text field edited on a single click, outlined, taking at most maxLength of the allowed
    characters. */
std::unique_ptr<QELLabelComponent> makeEditableField (juce::Rectangle<int> bounds, const juce::String& title, int maxLength,
                                                      const juce::String& allowedCharacters);

/** Gives the label the skin's style, moved by the offset; an invalid style changes nothing. The
    label keeps what the style does not set (its editing, input limits and outlines). */
void applySkinStyle (QELLabelComponent& label, const LabelStyle& style, juce::Point<int> offset);

const juce::Colour fieldColour { 0xffe2e2e2 }, outlineColour { 0xff303030 }, editingOutlineColour { 0xffaaaaaa };
} // namespace SetListFieldStyle

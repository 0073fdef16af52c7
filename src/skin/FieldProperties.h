#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A background field drawn by a panel behind its widgets: a rounded rectangle with an optional
    fill, a two-colour gradient, an outline and two divider bars. Plain data, read from a skin
    element and copied by value.
*/
struct FieldProperties
{
    float radius = 0.0f;
    juce::Colour fillColor;
    bool gradientValid = false;
    bool gradientVertical = false;
    juce::Colour gradientColour1, gradientColour2;
    float gradientOffset1 = 0.0f, gradientOffset2 = 0.0f;
    float stroke = 0.0f;
    juce::Colour strokeColor;
    juce::Rectangle<float> bounds;
    juce::Rectangle<float> boundsDivider1, boundsDivider2;
    juce::Colour dividerColor;
    float dividerRadius = 0.0f;
};

/** Resets the record, then reads the element's attributes into it; with no element only the
    reset happens. The rectangles keep 0 when their attribute is empty. */
void readFieldProperties (const juce::XmlElement* element, FieldProperties& field);

/** Draws the field in the owner's coordinates: the fill, the gradient over it, the outline and
    the dividers, each only when its colour (or the gradient flag) is set. */
void paintField (juce::Graphics& g, const FieldProperties& field);

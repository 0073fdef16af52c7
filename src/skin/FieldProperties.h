#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The decoration that panels paint themselves from small skin records: background fields and
// filled shapes.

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

//==============================================================================
/**
    A filled shape drawn by a panel: an ellipse, a rounded rectangle or a plain rectangle. Plain
    data. deltaX and deltaY are offsets for the owner (to repeat the shape, for example);
    paintShape() does not use them.
*/
struct ShapeProperties
{
    juce::Colour fillColor;
    float radius = 0.0f;
    juce::Rectangle<float> bounds;
    int deltaX = 0, deltaY = 0;
};

/** Reads the element's attributes into the record without resetting it first: an empty
    "bounds" keeps the bounds the record has, the other four fields are always assigned. With no
    element nothing changes. */
void readShapeProperties (const juce::XmlElement* element, ShapeProperties& shape);

/** Fills the shape in the owner's coordinates: an ellipse when the height is at most the radius,
    else a rounded rectangle for a radius other than 0, else a plain rectangle. */
void paintShape (juce::Graphics& g, const ShapeProperties& shape);

/*
 * Reads background fields and filled shapes from skin elements and paints them. The read functions
 * turn attributes into plain records through the small helpers at the top, and the paint functions
 * need nothing but such a record and a graphics context. A field is reset before reading, while a
 * shape keeps its bounds if the element gives none.
 */
#include "skin/FieldProperties.h"

#include "skin/SkinValues.h"

namespace
{
juce::Colour readColour (const juce::XmlElement& element, const char* name)
{
    return parseSkinColour (element.getStringAttribute (name));
}

float readFloat (const juce::XmlElement& element, const char* name)
{
    // A missing attribute reads as 0.
    return (float) element.getDoubleAttribute (name);
}

void readRectangle (const juce::XmlElement& element, const char* name, juce::Rectangle<float>& out)
{
    // Leaves the rectangle as it was when the attribute is not set, which is what lets a shape
    // keep its earlier bounds.
    if (isSkinAttributeSet (element, name))
        out = parseFloatRectangle (element.getStringAttribute (name));
}

bool isSet (juce::Colour colour)
{
    // Only an ARGB value of 0 means unset. Opaque black, 0xff000000, is set and gets painted.
    return colour.getARGB() != 0;
}
} // namespace

void readFieldProperties (const juce::XmlElement* element, FieldProperties& field)
{
    // Comes before the null check, so a record used again holds nothing from its last element.
    field = {};

    if (element == nullptr)
        return;

    field.radius = readFloat (*element, "radius");
    field.fillColor = readColour (*element, "fillColor");
    field.gradientValid = element->getBoolAttribute ("gradient_valid");
    field.gradientVertical = element->getBoolAttribute ("gradient_vertical");
    field.gradientColour1 = readColour (*element, "gradient_clr1");
    field.gradientColour2 = readColour (*element, "gradient_clr2");
    field.gradientOffset1 = readFloat (*element, "gradient_offset1");
    field.gradientOffset2 = readFloat (*element, "gradient_offset2");
    field.stroke = readFloat (*element, "stroke");
    field.strokeColor = readColour (*element, "strokeColor");
    readRectangle (*element, "bounds", field.bounds);
    readRectangle (*element, "boundsDivider1", field.boundsDivider1);
    readRectangle (*element, "boundsDivider2", field.boundsDivider2);
    field.dividerColor = readColour (*element, "dividerColor");
    field.dividerRadius = readFloat (*element, "dividerRadius");
}

void paintField (juce::Graphics& g, const FieldProperties& field)
{
    if (isSet (field.fillColor))
    {
        g.setColour (field.fillColor);
        g.fillRoundedRectangle (field.bounds, field.radius);
    }

    if (field.gradientValid)
    {
        // The offsets are positions in the owner's coordinates, not relative to the bounds. For a
        // vertical gradient across a field from y 100 to 150 they must be 100 and 150.
        const auto start = field.gradientVertical ? juce::Point<float> (0.0f, field.gradientOffset1)
                                                  : juce::Point<float> (field.gradientOffset1, 0.0f);
        const auto end = field.gradientVertical ? juce::Point<float> (0.0f, field.gradientOffset2)
                                                : juce::Point<float> (field.gradientOffset2, 0.0f);
        g.setGradientFill (juce::ColourGradient (field.gradientColour1, start, field.gradientColour2, end, false));
        g.fillRoundedRectangle (field.bounds, field.radius);
    }

    // Painted after the fill and gradient, which would otherwise cover the inner part of the line.
    if (isSet (field.strokeColor))
    {
        g.setColour (field.strokeColor);
        g.drawRoundedRectangle (field.bounds, field.radius, field.stroke);
    }

    if (isSet (field.dividerColor))
    {
        g.setColour (field.dividerColor);
        // A divider whose attribute was not set has an empty rectangle and shows nothing.
        g.fillRoundedRectangle (field.boundsDivider1, field.dividerRadius);
        g.fillRoundedRectangle (field.boundsDivider2, field.dividerRadius);
    }
}

//==============================================================================
void readShapeProperties (const juce::XmlElement* element, ShapeProperties& shape)
{
    if (element == nullptr)
        return;

    shape.fillColor = readColour (*element, "fillColor");
    shape.radius = readFloat (*element, "radius");
    readRectangle (*element, "bounds", shape.bounds);
    shape.deltaX = element->getIntAttribute ("deltaX");
    shape.deltaY = element->getIntAttribute ("deltaY");
}

void paintShape (juce::Graphics& g, const ShapeProperties& shape)
{
    g.setColour (shape.fillColor);

    // The order of the tests matters: height 10 with radius 12 gives an ellipse, height 20 with
    // radius 5 a rounded rectangle, and height 20 with radius 0 a plain one.
    if (shape.bounds.getHeight() <= shape.radius)
        g.fillEllipse (shape.bounds);
    else if (shape.radius != 0.0f)
        g.fillRoundedRectangle (shape.bounds, shape.radius);
    else
        g.fillRect (shape.bounds);
}

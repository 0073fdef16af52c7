/*
 * Reads skin XML into FieldProperties and ShapeProperties records, and paints such records into
 * small in-memory images whose pixels are then compared. The reading tests start from records that
 * already hold values, because the two readers treat old values differently: a field record is
 * reset first, even without an element, while a shape record keeps its bounds when the attribute
 * is absent and stays untouched without an element. The painting tests pick pixels that only one
 * layer or one outline can reach, so a wrong layer order or shape shows as a wrong colour or
 * alpha.
 */
#include "skin/FieldProperties.h"

#include <gtest/gtest.h>

namespace
{
// The image starts out fully transparent, so an alpha of 0 in the result means that no layer
// touched that pixel.
juce::Image paint (const FieldProperties& field)
{
    juce::Image image (juce::Image::ARGB, 40, 30, true);
    juce::Graphics g (image);
    paintField (g, field);
    return image;
}
} // namespace

TEST (FieldProperties, ReadingResetsTheRecordThenReadsTheElement)
{
    FieldProperties field;
    // Neither divider value appears in the XML below, so they would survive a reader that only
    // assigned the attributes it found.
    field.dividerRadius = 3.0f;
    field.boundsDivider1 = { 1.0f, 2.0f, 3.0f, 4.0f };

    const auto element = juce::parseXML ("<Widget name=\"fieldGrid\" bounds=\"8,5,1264,380\" radius=\"6\""
                                         " fillColor=\"ff191919\" stroke=\"1\" strokeColor=\"black\""
                                         " gradient_valid=\"1\" gradient_offset2=\"20\"/>");
    readFieldProperties (element.get(), field);

    EXPECT_EQ (field.bounds, juce::Rectangle<float> (8.0f, 5.0f, 1264.0f, 380.0f));
    EXPECT_FLOAT_EQ (field.radius, 6.0f);
    EXPECT_EQ (field.fillColor, juce::Colour (0xff191919));
    EXPECT_FLOAT_EQ (field.stroke, 1.0f);
    EXPECT_EQ (field.strokeColor, juce::Colours::black);
    EXPECT_TRUE (field.gradientValid);
    EXPECT_FALSE (field.gradientVertical);
    EXPECT_FLOAT_EQ (field.gradientOffset2, 20.0f);
    EXPECT_TRUE (field.boundsDivider1.isEmpty()) << "an absent rectangle is reset, not kept";
    EXPECT_FLOAT_EQ (field.dividerRadius, 0.0f);

    // The record still holds everything from the first read, which makes the emptied bounds and
    // the zero colour evidence of a reset.
    readFieldProperties (nullptr, field);
    EXPECT_TRUE (field.bounds.isEmpty()) << "without an element only the reset happens";
    EXPECT_EQ (field.fillColor.getARGB(), 0u);
}

TEST (FieldProperties, PaintsOnlyTheLayersThatAreSet)
{
    FieldProperties outlineOnly;
    // The area covers x 5 to 35 and y 5 to 25. Pixel (5, 15) is the first column inside the left
    // edge, and (20, 15) is far from every edge, so only a fill could reach it.
    outlineOnly.bounds = { 5.0f, 5.0f, 30.0f, 20.0f };
    outlineOnly.stroke = 2.0f;
    outlineOnly.strokeColor = juce::Colours::red;

    auto image = paint (outlineOnly);
    EXPECT_EQ (image.getPixelAt (5, 15), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (20, 15).getAlpha(), 0) << "no fill";

    auto filled = outlineOnly;
    filled.fillColor = juce::Colours::blue;
    filled.dividerColor = juce::Colours::green;
    // The divider is in image coordinates, not relative to the bounds: it covers pixels 10 to 13
    // both ways, so (12, 12) is inside it. Shifted by the bounds' origin it would start at 15 and
    // leave (12, 12) blue.
    filled.boundsDivider1 = { 10.0f, 10.0f, 4.0f, 4.0f };
    image = paint (filled);
    EXPECT_EQ (image.getPixelAt (20, 15), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (12, 12), juce::Colours::green) << "dividers go over the fill";
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "nothing outside the bounds";
}

TEST (FieldProperties, GradientGoesOverThePlainFill)
{
    FieldProperties field;
    field.bounds = { 0.0f, 0.0f, 40.0f, 30.0f };
    field.fillColor = juce::Colours::blue;
    field.gradientValid = true;
    // Both ends have the same colour, so the blend is the same at every pixel and the position
    // sampled doesn't matter.
    field.gradientColour1 = juce::Colours::red.withAlpha ((juce::uint8) 0x80);
    field.gradientColour2 = juce::Colours::red.withAlpha ((juce::uint8) 0x80);
    field.gradientOffset2 = 40.0f;

    // The tolerance of 2 used below leaves room for rounding in the renderer's own blending.
    const auto mixed = juce::Colours::blue.overlaidWith (juce::Colours::red.withAlpha ((juce::uint8) 0x80));
    auto image = paint (field);
    const auto pixel = image.getPixelAt (20, 15);
    EXPECT_NEAR (pixel.getRed(), mixed.getRed(), 2) << "a half-transparent gradient over the blue fill";
    EXPECT_NEAR (pixel.getBlue(), mixed.getBlue(), 2);
    EXPECT_EQ (pixel.getAlpha(), 255);

    field.gradientVertical = true;
    // Opaque colours hide the blue fill, so brightness depends on the gradient alone. Over 30 rows
    // from black to white, the middle of row 1 is at 1.5 / 30 = 0.05 and that of row 28 at 28.5 /
    // 30 = 0.95, hence the limits 0.1 and 0.9.
    field.gradientColour1 = juce::Colours::black;
    field.gradientColour2 = juce::Colours::white;
    field.gradientOffset1 = 0.0f;
    field.gradientOffset2 = 30.0f;
    image = paint (field);
    EXPECT_LT (image.getPixelAt (20, 1).getBrightness(), 0.1f) << "vertical: dark at the top";
    EXPECT_GT (image.getPixelAt (20, 28).getBrightness(), 0.9f) << "and light at the bottom";
    EXPECT_NEAR (image.getPixelAt (2, 15).getBrightness(), image.getPixelAt (38, 15).getBrightness(), 0.02f)
        << "the same along a row";
}

//==============================================================================
TEST (ShapeProperties, ReadingKeepsBoundsThatTheElementLeavesOpen)
{
    ShapeProperties shape;
    // All three values differ from what an absent attribute gives, so keeping and resetting can be
    // told apart.
    shape.bounds = { 1.0f, 2.0f, 3.0f, 4.0f };
    shape.radius = 9.0f;
    shape.deltaX = 7;

    const auto element = juce::parseXML ("<Widget name=\"slotMeter\" fillColor=\"FF101010\" deltaY=\"12\"/>");
    readShapeProperties (element.get(), shape);

    EXPECT_EQ (shape.bounds, juce::Rectangle<float> (1.0f, 2.0f, 3.0f, 4.0f)) << "no bounds: the old ones stay";
    EXPECT_EQ (shape.fillColor, juce::Colour (0xff101010));
    EXPECT_FLOAT_EQ (shape.radius, 0.0f) << "the other four fields are always assigned";
    EXPECT_EQ (shape.deltaX, 0);
    EXPECT_EQ (shape.deltaY, 12);

    // The numbers are separated by spaces here, where the field test's rectangle has commas.
    const auto withBounds = juce::parseXML ("<Widget bounds=\"5 6 7 8\" radius=\"2\"/>");
    readShapeProperties (withBounds.get(), shape);
    EXPECT_EQ (shape.bounds, juce::Rectangle<float> (5.0f, 6.0f, 7.0f, 8.0f));

    auto kept = shape;
    readShapeProperties (nullptr, shape);
    EXPECT_EQ (shape.bounds, kept.bounds) << "without an element nothing changes";
    EXPECT_EQ (shape.fillColor, kept.fillColor);
    EXPECT_FLOAT_EQ (shape.radius, kept.radius);
}

TEST (ShapeProperties, TheRadiusChoosesEllipseRoundedOrPlainRectangle)
{
    struct Case
    {
        // The cases place the change from rounded rectangle to ellipse above 5 and no higher than
        // 20, without fixing the exact limit.
        float radius;
        bool cornerFilled, nearCornerFilled;
    };

    // A 40 x 20 shape at the image's origin: (0, 0) is its corner pixel, (3, 3) lies inside a
    // rounded rectangle of radius 5 but outside an ellipse.
    for (auto [radius, cornerFilled, nearCornerFilled] : { Case { 0.0f, true, true }, Case { 5.0f, false, true },
                                                           Case { 20.0f, false, false }, Case { 30.0f, false, false } })
    {
        ShapeProperties shape;
        shape.fillColor = juce::Colours::green;
        // With radius 5 the corner arc is centred on (5, 5). Pixel (0, 0) comes no nearer to it
        // than 5.66 and stays empty; pixel (3, 3) is at most 2.83 away and is filled. In the
        // ellipse, the innermost point (4, 4) of pixel (3, 3) gives 0.64 + 0.36 = 1, just on the
        // edge.
        shape.radius = radius;
        shape.bounds = { 0.0f, 0.0f, 40.0f, 20.0f };

        juce::Image image (juce::Image::ARGB, 40, 20, true);
        {
            // The inner scope ends the graphics context before any pixel is read.
            juce::Graphics g (image);
            paintShape (g, shape);
        }

        // A partly covered, antialiased pixel has an alpha below 255 and counts as not filled.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() == 255, cornerFilled) << "radius " << radius;
        EXPECT_EQ (image.getPixelAt (3, 3).getAlpha() == 255, nearCornerFilled) << "radius " << radius;
        EXPECT_EQ (image.getPixelAt (20, 10), juce::Colours::green) << "radius " << radius;
    }
}

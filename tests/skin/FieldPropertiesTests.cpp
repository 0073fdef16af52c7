#include "skin/FieldProperties.h"

#include <gtest/gtest.h>

namespace
{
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

    readFieldProperties (nullptr, field);
    EXPECT_TRUE (field.bounds.isEmpty()) << "without an element only the reset happens";
    EXPECT_EQ (field.fillColor.getARGB(), 0u);
}

TEST (FieldProperties, PaintsOnlyTheLayersThatAreSet)
{
    FieldProperties outlineOnly;
    outlineOnly.bounds = { 5.0f, 5.0f, 30.0f, 20.0f };
    outlineOnly.stroke = 2.0f;
    outlineOnly.strokeColor = juce::Colours::red;

    auto image = paint (outlineOnly);
    EXPECT_EQ (image.getPixelAt (5, 15), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (20, 15).getAlpha(), 0) << "no fill";

    auto filled = outlineOnly;
    filled.fillColor = juce::Colours::blue;
    filled.dividerColor = juce::Colours::green;
    filled.boundsDivider1 = { 10.0f, 10.0f, 4.0f, 4.0f };
    image = paint (filled);
    EXPECT_EQ (image.getPixelAt (20, 15), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (12, 12), juce::Colours::green) << "dividers go over the fill";
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "nothing outside the bounds";
}

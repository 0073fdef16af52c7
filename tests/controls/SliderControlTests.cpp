/*
 * Builds sliders from widget attributes or from a named style of the built-in skin and checks what
 * was read, where the thumb sits and what is painted. The fixture turns attribute text or a style
 * name into properties, Z3SliderComponent::create makes the slider from them, and
 * setDisplayedValue gives it a value before paintSlider renders it. The drawing checks call paint
 * directly and look at the pixels of the resulting image.
 */
#include "controls/Z3SliderComponent.h"
#include "skin/SkinValues.h"
#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace WidgetTesting;

namespace
{
class SliderControlTest : public BuiltInSkinTest
{
protected:
    static Z3SliderComponentProperties read (const juce::XmlElement* element)
    {
        Z3SliderComponentProperties props;
        readZ3SliderProperties (&skin(), element, props);
        return props;
    }

    static Z3SliderComponentProperties read (const juce::String& attributes)
    {
        // The element made by widgetElement is a temporary that lives until the end of this
        // statement, so the raw pointer stays valid for the whole read.
        return read (widgetElement (attributes).get());
    }

    static Z3SliderComponentProperties builtIn (const juce::String& style)
    {
        return read (findWidget ("GenericControls", style));
    }

    /** A slider of 20 x 100 without drawings whose indicator fills the whole control. */
    static std::unique_ptr<Z3SliderComponent> indicatorSlider (const juce::String& type, const juce::String& colour)
    {
        // The indicator rectangle equals the bounds and the radius is 0, so the box around the
        // painted pixels is the bar itself and can be compared without allowance for margins or
        // corners.
        auto slider = Z3SliderComponent::create (read ("bounds=\"0,0,20,100\" indicatorRect=\"0,0,20,100\""
                                                       " indicatorRadius=\"0\" indicatorType=\"" + type
                                                       + "\" indicatorColor=\"" + colour + "\""),
                                                 "Level");
        slider->setVisible (true);
        return slider;
    }

    static juce::Image paintSlider (Z3SliderComponent& slider)
    {
        // The image starts fully transparent, so a pixel with ink can only come from the slider's
        // own paint. Child components are not rendered this way, which keeps them out of the
        // comparison.
        juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
        juce::Graphics g (image);
        slider.paint (g);
        return image;
    }
};

TEST_F (SliderControlTest, IndicatorWordsAreMatchedExactly)
{
    struct Case { const char* attributes; int type; };

    // Matching is case-sensitive, and whatever is not recognised falls back to 2, the value of
    // "horizontal". "Vertical", an empty word and a missing attribute therefore give 2 and not 0.
    for (auto c : { Case { "indicatorType=\"vertical\"", 0 }, Case { "indicatorType=\"vertical_inv\"", 1 },
                    Case { "indicatorType=\"horizontal\"", 2 }, Case { "indicatorType=\"horizontal_inv\"", 3 },
                    Case { "indicatorType=\"h_center_out\"", 4 }, Case { "indicatorType=\"v_center_out\"", 5 },
                    Case { "indicatorType=\"Vertical\"", 2 }, Case { "indicatorType=\"\"", 2 }, Case { "", 2 } })
        EXPECT_EQ (read (c.attributes).indicatorType, c.type) << c.attributes;

    // An element without attributes is still valid and yields the defaults below. Layouts that
    // leave these attributes out depend on them.
    const auto bare = read ("");
    EXPECT_TRUE (bare.valid);
    EXPECT_EQ (bare.indicatorColor, juce::Colour (0xff000000));
    EXPECT_EQ (bare.indicatorRadius, 1.0f);
    EXPECT_EQ (bare.indicatorCenter, 0.5f);
    EXPECT_EQ (bare.indicatorDisabledAlpha, 0.6f);
    EXPECT_TRUE (bare.modifier.bounds.isEmpty());
}

// The bar covers the stretch between the centre and the value. For "v_center_out" at 0.75 the
// centre is y 50 and the value lies 0.25 * 100 = 25 pixels above it, which gives y 25 to 50. At
// 0.5 the stretch has no length and nothing is drawn. The plain types start at an edge:
// "horizontal_inv" at 0.25 fills 20 * (1 - 0.25) = 15 pixels from the left.
TEST_F (SliderControlTest, TheCentreOutBarsRunBetweenTheCentreAndTheValue)
{
    struct Case { const char* type; float value; juce::Rectangle<int> ink; };

    // On 20 x 100 with the centre at 0.5; "h_center_out" mirrors "v_center_out" along x, its
    // centre measured from the left.
    const Case cases[] = {
        { "v_center_out", 0.5f, {} },
        { "v_center_out", 1.0f, { 0, 0, 20, 50 } },
        { "v_center_out", 0.0f, { 0, 50, 20, 50 } },
        { "v_center_out", 0.75f, { 0, 25, 20, 25 } },
        { "h_center_out", 0.5f, {} },
        { "h_center_out", 1.0f, { 10, 0, 10, 100 } },
        { "h_center_out", 0.0f, { 0, 0, 10, 100 } },
        { "vertical", 0.25f, { 0, 0, 20, 25 } },
        { "horizontal_inv", 0.25f, { 0, 0, 15, 100 } },
    };

    for (const auto& c : cases)
    {
        auto slider = indicatorSlider (c.type, "FF00FF00");
        slider->setDisplayedValue (c.value, {});
        EXPECT_EQ (inkBounds (paintSlider (*slider), juce::Colours::transparentBlack), c.ink) << c.type << " " << c.value;
    }
}

TEST_F (SliderControlTest, ADisabledSliderDrawsItsBarAtSixTenthsWhateverTheColoursAlpha)
{
    // The first two digits are the alpha: opaque, a quarter and fully transparent. The enabled bar
    // is opaque for all three, so the colour's own alpha plays no part.
    for (auto colour : { "FF00FF00", "4000FF00", "0000FF00" })
    {
        auto slider = indicatorSlider ("horizontal", colour);
        // At 1.0 the horizontal bar fills the full width, so the pixel sampled in the middle of
        // the control lies inside it.
        slider->setDisplayedValue (1.0f, {});
        EXPECT_EQ (paintSlider (*slider).getPixelAt (10, 50).getAlpha(), 255) << colour;

        slider->setEnabled (false);
        // The disabled alpha of 0.6 gives 0.6 * 255 = 153.
        EXPECT_EQ (paintSlider (*slider).getPixelAt (10, 50).getAlpha(), 153) << colour;
    }
}

TEST_F (SliderControlTest, OnlyASliderWithAThumbStandsUpright)
{
    // The vertical attribute alone does not turn the slider: without a thumb it keeps the other
    // orientation.
    auto withoutThumb = Z3SliderComponent::create (read ("bounds=\"0,0,40,120\" vertical=\"1\""), "Level");
    EXPECT_NE (withoutThumb->getOrientation(), QELSliderComponent::vertical);
    EXPECT_EQ (withoutThumb->getThumb(), nullptr);

    auto upright = Z3SliderComponent::create (builtIn ("slider"), "Level");
    EXPECT_EQ (upright->getOrientation(), QELSliderComponent::vertical);
    auto lying = Z3SliderComponent::create (builtIn ("hslider"), "Level");
    EXPECT_NE (lying->getOrientation(), QELSliderComponent::vertical);
}

TEST_F (SliderControlTest, AnEmptyCaptionSizeTakesTheSlidersOwn)
{
    // The caption rectangle has a position but no size, so it borrows the slider's 40 x 120.
    // Starting at x 10, its centre is 10 + 40 / 2 = 30 across and 120 / 2 = 60 down.
    auto slider = Z3SliderComponent::create (read ("bounds=\"0,0,40,120\" labelTextRect=\"10,0,0,0\""
                                                   " labelFont=\"Fonts/DejaVuSans.ttf\" labelFontSize=\"11\""
                                                   " labelFontColor=\"FFFFFFFF\" labelTextJustify=\"centred\""),
                                             "Lvl");
    const auto ink = inkBounds (paintSlider (*slider), juce::Colours::transparentBlack);
    ASSERT_FALSE (ink.isEmpty());
    // The tolerances leave room for the glyph shapes, whose ink is seldom exactly centred in the
    // line.
    EXPECT_NEAR (ink.getCentreX(), 30, 2) << "centred in x 10, width 40";
    EXPECT_NEAR (ink.getCentreY(), 60, 3) << "centred in y 0, height 120";
}

TEST_F (SliderControlTest, TheSkinsFourSlidersFollowTheSizeTable)
{
    // The travel limits are thumb positions along the slider's axis: y for the upright styles, x
    // for "hslider", where 141 plus the thumb's width of 40 ends at 181 of 182. The thumb
    // rectangle is taken as written and need not match the travel: the mini styles have y 45 while
    // their travel starts at 49.
    struct Case
    {
        const char* style;
        juce::Rectangle<int> bounds, slot, thumb;
        int travelMin, travelMax;
        juce::Rectangle<int> field, caption;
        bool vertical, glyph;
    };

    const Case cases[] = {
        { "slider", { 0, 0, 73, 320 }, { 0, 38, 73, 230 }, { 0, 205, 73, 73 }, 28, 205, { 2, 6, 69, 18 },
          { 0, 280, 73, 40 }, true, true },
        { "hslider", { 0, 0, 182, 80 }, { 4, 22, 174, 40 }, { 0, 22, 40, 40 }, 1, 141, { 56, 2, 69, 18 },
          { 0, 62, 182, 18 }, false, true },
        { "sliderMiniA", { 0, 0, 35, 285 }, { 0, 45, 35, 220 }, { 0, 45, 35, 23 }, 49, 239, { 0, 0, 35, 18 },
          { 0, 265, 35, 18 }, true, false },
        { "sliderMiniB", { 0, 0, 35, 285 }, { 0, 45, 35, 220 }, { 0, 45, 35, 23 }, 49, 239, { 0, 20, 35, 18 },
          { 0, 265, 35, 18 }, true, false },
    };

    for (const auto& c : cases)
    {
        const auto props = builtIn (c.style);
        // Stops the test at a style that could not be read, since the comparisons below would then
        // only report defaults.
        ASSERT_TRUE (props.valid) << c.style;
        EXPECT_EQ (props.bounds, c.bounds) << c.style;
        EXPECT_NE (props.slotImage, nullptr) << c.style;
        EXPECT_NE (props.faderImage, nullptr) << c.style;
        EXPECT_EQ (props.slotRect, c.slot) << c.style;
        EXPECT_EQ (props.faderRect, c.thumb) << c.style;
        EXPECT_EQ (props.faderTravelMin, c.travelMin) << c.style;
        EXPECT_EQ (props.faderTravelMax, c.travelMax) << c.style;
        EXPECT_EQ (props.fieldRect, c.field) << c.style;
        EXPECT_EQ (props.labelTextRect, c.caption) << c.style;
        EXPECT_EQ (props.vertical, c.vertical) << c.style;
        EXPECT_EQ (props.indicatorRect, juce::Rectangle<float>()) << c.style << ": no indicator";
        // A style without a modifier glyph has empty modifier bounds, which is the case for the
        // two mini styles.
        EXPECT_EQ (! props.modifier.bounds.isEmpty(), c.glyph) << c.style;
    }

    EXPECT_EQ (builtIn ("slider").modifier.bounds, juce::Rectangle<float> (34.0f, 267.0f, 6.0f, 6.0f));
    EXPECT_EQ (builtIn ("hslider").modifier.bounds, juce::Rectangle<float> (36.0f, 68.0f, 6.0f, 6.0f));
}

TEST_F (SliderControlTest, TheGlyphIsDrawnWhileAModifierIsAttachedExceptOnTheMiniStyles)
{
    struct Case { const char* style; bool drawn; };

    for (auto c : { Case { "slider", true }, Case { "hslider", true }, Case { "sliderMiniA", false },
                    Case { "sliderMiniB", false } })
    {
        auto slider = Z3SliderComponent::create (builtIn (c.style), "Level");
        // The value is set once and stays the same for the three images, so the differences
        // between them come from the modifier calls alone.
        slider->setDisplayedValue (0.0f, {});
        const auto none = paintSlider (*slider);
        slider->setModifierAssignable (true);
        slider->setModifierActive (true);
        const auto on = paintSlider (*slider);
        // The modifier is still attached here, just not active. The glyph has to show in this
        // state too, so both images are compared with the one taken before a modifier was
        // attached.
        slider->setModifierActive (false);
        const auto off = paintSlider (*slider);

        int changedOn = 0, changedOff = 0;

        for (int y = 0; y < none.getHeight(); ++y)
            for (int x = 0; x < none.getWidth(); ++x)
            {
                changedOn += none.getPixelAt (x, y) != on.getPixelAt (x, y) ? 1 : 0;
                changedOff += none.getPixelAt (x, y) != off.getPixelAt (x, y) ? 1 : 0;
            }

        EXPECT_EQ (changedOn > 0, c.drawn) << c.style;
        EXPECT_EQ (changedOff > 0, c.drawn) << c.style;

        // The mini styles have empty glyph bounds and so no centre to sample.
        if (c.drawn)
        {
            const auto centre = builtIn (c.style).modifier.bounds.getCentre().toInt();
            EXPECT_TRUE (isNear (on.getPixelAt (centre.x, centre.y), parseSkinColour ("qelYellow"), 10)) << c.style;
        }
    }
}

TEST_F (SliderControlTest, AValueThatIsNotANumberLeavesTheThumbWhereItWas)
{
    auto slider = Z3SliderComponent::create (builtIn ("slider"), "Level");
    slider->setDisplayedValue (0.5f, "0.0 dB");
    const auto thumbAt = slider->getThumb()->getPosition();

    // NaN has no place on the travel, so the thumb and the proportion keep their last value, while
    // the readout still takes the new text.
    slider->setDisplayedValue (std::numeric_limits<float>::quiet_NaN(), "?");
    EXPECT_EQ (slider->getThumb()->getPosition(), thumbAt);
    EXPECT_EQ (slider->getProportion(), 0.5f);
    EXPECT_EQ (slider->getReadout()->getValueText(), "?");

    // Infinity, unlike NaN, has a direction and ends at the limit: y 28 is the travel minimum of
    // "slider", so the highest value sits at the smallest y.
    slider->setDisplayedValue (std::numeric_limits<float>::infinity(), "inf");
    EXPECT_EQ (slider->getThumb()->getY(), 28) << "the top of the travel";
}
} // namespace

/*
 * Follows a Z3RotaryKnob from its skin attributes to its painted pixels: how a style is read, how
 * a value becomes a pointer angle and a value arc, and what the knob draws and reports. The
 * fixture reads properties from an attribute string or a built-in style, and arcKnob builds a knob
 * of known geometry. paintKnob draws into a transparent image without a window, where the tests
 * probe single pixels by their angle on the dial. Tests that depend on the pointer's travel set
 * the sweep before the value, because the value is spread over the sweep.
 */
#include "controls/ControlValueDisplay.h"
#include "controls/Z3RotaryKnob.h"
#include "params/ParamUnits.h"
#include "skin/SkinValues.h"
#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

#include <optional>

using namespace WidgetTesting;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The knob gives its angles in radians, while the expected values here are written in degrees.
float degrees (float radians) { return juce::radiansToDegrees (radians); }

/** The point at the angle (degrees, 0 at twelve o'clock, clockwise) on a circle. */
juce::Point<int> onCircle (juce::Point<float> centre, float radius, float angleDegrees)
{
    // Sine gives x and the negated cosine gives y, since zero points up and y grows downwards.
    // Rounding down finds the pixel that holds the point: centre 60, 60, radius 47 and 150 degrees
    // give 83.5, 100.7 and so the pixel 83, 100.
    const auto a = juce::degreesToRadians (angleDegrees);
    return { (int) std::floor (centre.x + radius * std::sin (a)), (int) std::floor (centre.y - radius * std::cos (a)) };
}

class RotaryKnobControlTest : public BuiltInSkinTest
{
protected:
    static Z3RotaryKnobProperties read (const juce::String& attributes)
    {
        Z3RotaryKnobProperties props;
        // The temporary element lives until the end of this statement, so the pointer stays valid
        // while the properties are read.
        readZ3RotaryKnobProperties (&skin(), widgetElement (attributes).get(), props);
        return props;
    }

    static Z3RotaryKnobProperties builtIn (const juce::String& style)
    {
        Z3RotaryKnobProperties props;
        readZ3RotaryKnobProperties (&skin(), findWidget ("GenericControls", style), props);
        return props;
    }

    /** A knob with a large arc and no drawings: circle 10, 10, 100 x 100, stroke 6, so the
        stroke's middle lies 47 pixels from the centre 60, 60. */
    static std::unique_ptr<Z3RotaryKnob> arcKnob (const juce::String& extra = {})
    {
        // The attributes in extra are added to the fixed geometry. The last two arguments of
        // create ask for no global mix button and give zero as the secondary parameter.
        auto knob = Z3RotaryKnob::create (read ("bounds=\"0,0,120,120\" arcBounds=\"10,10,100,100\" arcWidth=\"6\" "
                                                + extra),
                                          "Drive", false, 0);
        // The pointer then travels from -150 to +150 degrees and the arc may reach from -156 to
        // +156. The angles probed in the pixel tests count on this.
        knob->setSweepAngle (300.0f);
        return knob;
    }

    static juce::Image paintKnob (Z3RotaryKnob& knob)
    {
        // The image is cleared and has an alpha channel, so a pixel the knob did not paint reads
        // as alpha 0.
        juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (image);
        // paint draws the knob's own content alone. Child components are not in the image, and the
        // component's alpha is not applied to it.
        knob.paint (g);
        return image;
    }

    /** The painted pixel in the middle of the arc's stroke at the angle. */
    static juce::Colour arcPixel (const juce::Image& image, float angleDegrees)
    {
        // The centre and the radius fit the arc rectangle 10, 10, 100 x 100 with a stroke of 6;
        // another geometry needs its own point.
        const auto p = onCircle ({ 60.0f, 60.0f }, 47.0f, angleDegrees);
        return image.getPixelAt (p.x, p.y);
    }
};

TEST_F (RotaryKnobControlTest, TheKnobCentrePlacesBaseTopAndArc)
{
    // None of the three rectangles is centred on 41.5, 60 as written: the base, for one, has its
    // centre at 5 + 58.85 / 2 = 34.425. Reading the style has to move them all.
    const auto props = read ("bounds=\"0,0,83,136\" knobBaseRect=\"5,5,58.85,58.85\" knobTopRect=\"0,0,46.2,46.2\""
                             " arcBounds=\"0,0,57.85,57.85\" knobCenter=\"41.5,60\"");
    ASSERT_TRUE (props.valid);

    for (auto rect : { props.knobBaseRect, props.knobTopRect, props.arcBounds })
    {
        EXPECT_FLOAT_EQ (rect.getCentreX(), 41.5f);
        EXPECT_FLOAT_EQ (rect.getCentreY(), 60.0f);
    }

    EXPECT_FLOAT_EQ (props.knobBaseRect.getWidth(), 58.85f) << "centring keeps the sizes";

    // Without a knobCenter the rectangle stays where the style puts it.
    const auto uncentred = read ("bounds=\"0,0,83,136\" knobBaseRect=\"5,5,58.85,58.85\"");
    EXPECT_EQ (uncentred.knobBaseRect.getPosition(), juce::Point<float> (5.0f, 5.0f));
}

TEST_F (RotaryKnobControlTest, DirectionWordsAndMissingChildrenGiveTheDefaults)
{
    struct Case { const char* text; int direction; };

    // The words are matched with their case, so "Reverse" counts as unknown, and an unknown or
    // empty word means forward.
    for (auto c : { Case { "forward", 0 }, Case { "reverse", 1 }, Case { "bipolar", 2 }, Case { "Reverse", 0 },
                    Case { "", 0 }, Case { "sideways", 0 } })
        EXPECT_EQ (read ("arcDirection=\"" + juce::String (c.text) + "\"").arcDirection, c.direction) << c.text;

    const auto bare = read ("bounds=\"0,0,80,80\"");
    EXPECT_TRUE (bare.modifier.bounds.isEmpty()) << "no \"modifier\" child: the glyph style stays zero";
    EXPECT_EQ (bare.arcOpacity, 1.0f);
    // A default juce::Colour is fully transparent, so a style that names no value colour shows no
    // value arc.
    EXPECT_EQ (bare.arcValueColor, juce::Colour());

    Z3RotaryKnobProperties unread;
    // Properties read without a skin do not make a knob: create returns nullptr, which a caller
    // has to expect.
    readZ3RotaryKnobProperties (nullptr, widgetElement ("bounds=\"0,0,80,80\"").get(), unread);
    EXPECT_EQ (Z3RotaryKnob::create (unread, "Drive", false, 0), nullptr);
}

TEST_F (RotaryKnobControlTest, TheSkinsEightKnobsFollowTheSizeTable)
{
    // base, top and arc are the widths of the three rectangles, and cx, cy is the centre they
    // share. globalMix says whether the style brings the drawings for the toggle.
    struct Case { const char* style; int width, height; float base, top, arc, cx, cy; bool globalMix; };

    const Case cases[] = {
        { "knob", 83, 136, 58.85f, 46.2f, 57.85f, 41.5f, 60.0f, true },
        { "knobCompact", 83, 120, 58.85f, 46.2f, 57.85f, 41.5f, 60.0f, true },
        { "knobSmall", 71, 136, 58.85f, 46.2f, 57.85f, 35.5f, 60.0f, false },
        { "knobMini", 80, 76, 51.36f, 39.36f, 50.36f, 40.0f, 29.0f, false },
        { "knobMiniReadout", 80, 96, 51.36f, 39.36f, 50.36f, 40.0f, 50.0f, false },
        { "knobMiniReadout2", 80, 108, 51.36f, 39.36f, 50.36f, 40.0f, 50.0f, false },
        { "knobMiniWide", 124, 76, 51.36f, 39.36f, 50.36f, 62.0f, 29.0f, false },
        { "knobPerform", 58, 58, 51.36f, 39.36f, 50.36f, 29.0f, 29.0f, false },
    };

    for (const auto& c : cases)
    {
        const auto props = builtIn (c.style);
        ASSERT_TRUE (props.valid) << c.style;
        EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, c.width, c.height)) << c.style;
        EXPECT_NE (props.knobBase, nullptr) << c.style;
        EXPECT_NE (props.knobTop, nullptr) << c.style;
        EXPECT_FLOAT_EQ (props.knobBaseRect.getWidth(), c.base) << c.style;
        EXPECT_FLOAT_EQ (props.knobTopRect.getWidth(), c.top) << c.style;
        EXPECT_FLOAT_EQ (props.arcBounds.getWidth(), c.arc) << c.style;
        EXPECT_EQ (props.arcBounds.getCentre(), juce::Point<float> (c.cx, c.cy)) << c.style;
        EXPECT_EQ (props.arcWidth, 3.0f) << c.style;
        EXPECT_EQ (props.arcValueColor, juce::Colour (0xffe0a030)) << c.style << ": the accent";
        EXPECT_EQ (props.arcTrackColor, juce::Colour()) << c.style << ": only the value arc is seen";
        EXPECT_EQ (props.arcDirection, 0) << c.style;
        EXPECT_FALSE (props.background.isValid()) << c.style;

        const auto& glyph = props.modifier;
        // The glyph is 6 x 6 and sits on the knob's centre; for "knob" its corner is 41.5 - 3 =
        // 38.5 and 60 - 3 = 57.
        EXPECT_EQ (glyph.bounds, juce::Rectangle<float> (c.cx - 3.0f, c.cy - 3.0f, 6.0f, 6.0f)) << c.style;
        EXPECT_TRUE (glyph.onFill) << c.style;
        EXPECT_EQ (glyph.onColor, parseSkinColour ("qelYellow")) << c.style;
        EXPECT_FALSE (glyph.offFill) << c.style;
        EXPECT_EQ (glyph.offColor, parseSkinColour ("qelYellowDim")) << c.style;
        EXPECT_EQ (glyph.offLineThickness, 1.5f) << c.style;

        // A style with the toggle needs both drawings; for the others it is enough that one of the
        // two is absent.
        EXPECT_EQ (props.globalMixUp != nullptr && props.globalMixDown != nullptr, c.globalMix) << c.style;
        EXPECT_EQ (props.globalMixPlacement, c.globalMix ? juce::Rectangle<int> (0, 96, 20, 20)
                                                         : juce::Rectangle<int>()) << c.style;
    }

    // "knob": the arc's radius is 57.85 / 2 - 3 / 2, so its stroke lies on the rim of the base.
    const auto knob = builtIn ("knob");
    // 28.925 - 1.5 = 27.425 is the middle of the stroke, which then covers the radii 25.925 to
    // 28.925, just inside the base's radius of 29.425.
    EXPECT_NEAR (knob.arcBounds.getWidth() / 2.0f - knob.arcWidth / 2.0f, 27.425f, 1e-4f);
    EXPECT_EQ (knob.field.bounds, juce::Rectangle<int> (2, 6, 79, 18));
    EXPECT_EQ (builtIn ("knobMiniReadout").field.bounds, juce::Rectangle<int> (2, 2, 76, 18));

    for (auto style : { "knobMini", "knobMiniWide", "knobPerform" })
        EXPECT_TRUE (builtIn (style).field.hideUntilTyping) << style;

    // A field shown only while typing stands over the caption, never over the knob it edits.
    for (auto style : { "knobMini", "knobMiniWide" })
    {
        const auto props = builtIn (style);
        // The field is placed in whole pixels and the base in fractions, hence the conversion
        // before the two are compared.
        EXPECT_FALSE (props.field.bounds.toFloat().intersects (props.knobBaseRect)) << style;
        EXPECT_TRUE (props.labelTextRect.contains (props.field.bounds)) << style;
    }
}

TEST_F (RotaryKnobControlTest, TheBuiltInValueArcIsTheAccentAndADisabledKnobsTheDisabledTextColour)
{
    const juce::Colour accent (0xffe0a030), disabled (0xff7a7e84);
    auto props = builtIn ("knob");
    EXPECT_EQ (props.disabledColor, disabled);

    auto knob = Z3RotaryKnob::create (props, "Drive", false, 0);
    knob->setSweepAngle (300.0f);
    // The full value carries the arc past three o'clock, where the pixel is taken. At half the
    // value a forward arc would end at twelve o'clock and leave that pixel bare.
    knob->setDisplayedValue (1.0f, "10.0");

    // The stroke's middle: the arc's radius less half its width, at three o'clock.
    const auto centre = props.arcBounds.getCentre();
    const auto radius = props.arcBounds.getWidth() / 2.0f - props.arcWidth / 2.0f;
    // For this style the point is 41.5 + 27.425 = 68.925 across and 60 down, which is the pixel
    // 68, 60.
    const auto at = onCircle (centre, radius, 90.0f);

    EXPECT_TRUE (isNear (paintKnob (*knob).getPixelAt (at.x, at.y), accent, 24));

    knob->setEnabled (false);
    // Asked of the component itself, because the painted image would not show a fade of the whole
    // component.
    EXPECT_EQ (knob->getAlpha(), 1.0f) << "not faded as a whole";
    EXPECT_TRUE (isNear (paintKnob (*knob).getPixelAt (at.x, at.y), disabled, 24));

    // Enabling the knob again has to bring the accent back without a new value being set.
    knob->setEnabled (true);
    EXPECT_TRUE (isNear (paintKnob (*knob).getPixelAt (at.x, at.y), accent, 24));
}

TEST_F (RotaryKnobControlTest, TheSweepSetsThePointersTravelAndTheTrackSixDegreesBeyond)
{
    struct Case { float sweep; float pointer; float arcEnd; };

    auto knob = arcKnob();

    // Half the sweep lies on each side of twelve o'clock. A sweep of 400 is limited to 360 and
    // gives 180, and a negative one is limited to 0. The arc's ends lie six degrees further out in
    // every row.
    for (auto c : { Case { 300.0f, 150.0f, 156.0f }, Case { 400.0f, 180.0f, 186.0f }, Case { -10.0f, 0.0f, 6.0f } })
    {
        knob->setSweepAngle (c.sweep);
        EXPECT_NEAR (degrees (knob->getMaximumAngle()), c.pointer, 1e-3) << c.sweep;
        EXPECT_NEAR (degrees (knob->getMinimumAngle()), -c.pointer, 1e-3) << c.sweep;
        EXPECT_NEAR (degrees (knob->getArcMax()), c.arcEnd, 1e-3) << c.sweep;
        EXPECT_NEAR (degrees (knob->getArcMin()), -c.arcEnd, 1e-3) << c.sweep;
    }

    // A fixed pointer: every value leaves it straight up.
    knob->setValue (1.0f, {});
    // The last row left the sweep at zero, so the smallest and the largest angle are both 0 and
    // even the full value cannot turn the pointer.
    EXPECT_EQ (knob->getAngle(), 0.0f);
}

TEST_F (RotaryKnobControlTest, ThePointerGoesBeyondTheTrackButTheValueArcStopsAtItsEnd)
{
    // A pointer drawing: a bar from the centre of its 100 x 100 box up to 35 from the centre,
    // inside the arc.
    juce::DrawablePath pointer;
    juce::Path bar;
    // The box's centre is 50, 50, so the bar is 4 wide about the middle and reaches from y 50 up
    // to y 15.
    bar.addRectangle (48.0f, 15.0f, 4.0f, 35.0f);
    bar.startNewSubPath (0.0f, 0.0f); // the box's corners, so that the drawing's bounds are the box
    bar.startNewSubPath (100.0f, 100.0f);
    pointer.setPath (bar);
    pointer.setFill (juce::Colours::white);

    auto props = read ("bounds=\"0,0,120,120\" arcBounds=\"10,10,100,100\" arcWidth=\"6\" arcValueColor=\"FF00FF00\"");
    // The properties hold a plain pointer to this drawing. It is declared before the knob and
    // therefore outlives it.
    props.knobTop = &pointer;
    // The rectangle has the size of the drawing's box, so the bar keeps its length: its tip is 35
    // pixels from the knob's centre 60, 60.
    props.knobTopRect = { 10.0f, 10.0f, 100.0f, 100.0f };
    auto knob = Z3RotaryKnob::create (props, "Drive", false, 0);
    knob->setSweepAngle (300.0f);
    // 2.8 radians are about 160.4 degrees, beyond the pointer's own 150 and the arc's 156.
    // setAngle takes the angle as given, while getArcEnd is held at 156.
    knob->setAngle (2.8f);

    EXPECT_EQ (knob->getAngle(), 2.8f);
    EXPECT_NEAR (degrees (knob->getArcEnd()), 156.0f, 1e-3);

    const auto image = paintKnob (*knob);
    // The point is 30 from the centre and so still on the bar. The arc's pixels are read at 47,
    // which the bar does not reach, so the two do not colour each other.
    const auto tip = onCircle ({ 60.0f, 60.0f }, 30.0f, degrees (2.8f));
    EXPECT_TRUE (isNear (image.getPixelAt (tip.x, tip.y), juce::Colours::white, 40)) << "the pointer at 2.8 rad";
    EXPECT_GT (arcPixel (image, 150.0f).getGreen(), 200);
    EXPECT_EQ (arcPixel (image, 162.0f).getAlpha(), 0) << "the value arc ends at +156 degrees";
}

TEST_F (RotaryKnobControlTest, TheValueArcGrowsFromItsOrigin)
{
    // lit is an angle that must show the value colour, or empty if there is none to show; dark is
    // an angle that must stay unpainted.
    struct Case { const char* direction; float value; std::optional<float> lit; float dark; };

    // On a 300 degree sweep the value arc grows forward from -156, in reverse from +156 and
    // bipolar from twelve o'clock; a bipolar knob in the middle has no value arc.
    const Case cases[] = {
        { "forward", 0.5f, -90.0f, 90.0f },  { "forward", 1.0f, 90.0f, 159.0f },
        { "reverse", 0.5f, 90.0f, -90.0f },  { "reverse", 0.0f, -90.0f, -159.0f },
        { "bipolar", 0.0f, -90.0f, 90.0f },  { "bipolar", 1.0f, 90.0f, -90.0f },
        { "bipolar", 0.5f, std::nullopt, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto knob = arcKnob ("arcValueColor=\"FF00FF00\" arcDirection=\"" + juce::String (c.direction) + "\"");
        // Creation took the direction from the style before the sweep was known. Setting it again
        // places the arc's origin at the end that belongs to the 300 degree sweep.
        knob->setArcDirection (knob->getStyleArcDirection());
        // The pointer goes to -150 + 300 x value. Half the value in reverse is an arc from +156 to
        // 0, so +90 is lit and -90 is dark; the value 0 in reverse runs on to -150, so -90 is lit
        // and -159 is dark.
        knob->setValue (c.value, {});
        const auto image = paintKnob (*knob);

        if (c.lit.has_value())
        {
            EXPECT_GT (arcPixel (image, *c.lit).getGreen(), 200) << c.direction << " " << c.value;
        }

        // These knobs have no track colour, so alpha 0 means that no arc of either kind was
        // painted there.
        EXPECT_EQ (arcPixel (image, c.dark).getAlpha(), 0) << c.direction << " " << c.value;
    }

    // Even after arcKnob has set the sweep, the origin is still the default one. The sweep does
    // not move it; setArcDirection does.
    auto knob = arcKnob ("arcDirection=\"reverse\"");
    EXPECT_EQ (knob->getArcOrigin(), Z3RotaryKnob::defaultArcEnd) << "create sets the origin before the sweep";
    knob->setArcDirection (0);
    EXPECT_EQ (knob->getArcOrigin(), knob->getArcMin());
    EXPECT_EQ (knob->getStyleArcDirection(), 1) << "the style's direction stays";
}

TEST_F (RotaryKnobControlTest, PointerArcAndReadoutShowTheSameValueForEveryKindOfDefinition)
{
    // The range as the factory sets it from a definition; the value as the device reports it: its
    // place in the range and its text. The arc runs from the value 0 (the start of a range that
    // lies wholly above it, the end of one below it, the end for a reversed knob) to the pointer.
    struct Case
    {
        const char* what;
        float low, high;
        // 0 is forward, 1 reverse and 2 bipolar.
        int direction;
        float place;
        const char* text;
        // The arc's start as a value in the range, not as an angle.
        float arcFrom;
    };

    // For "level in dB, below 0" the pointer stands at -150 + 0.2 x 300 = -90 degrees, which is
    // -60 dB. The value 0 has its place at 0.8, or +90 degrees, so the arc runs back from there to
    // the pointer. At 0 dB both ends meet and the arc is empty.
    const Case cases[] {
        { "balance, bipolar layout, centred", -100.0f, 100.0f, 2, 0.5f, "0.00 %", 0.0f },
        { "balance, forward layout, centred", -100.0f, 100.0f, 0, 0.5f, "0.00 %", 0.0f },
        { "balance, forward layout, left", -100.0f, 100.0f, 0, 0.25f, "-50.00 %", 0.0f },
        { "level in dB, at 0", -80.0f, 20.0f, 0, 0.8f, "0.00 dB", 0.0f },
        { "level in dB, below 0", -80.0f, 20.0f, 0, 0.2f, "-60.00 dB", 0.0f },
        { "threshold, wholly below 0", -80.0f, 0.0f, 0, 0.5f, "-40.00 dB", 0.0f },
        { "mix, forward", 0.0f, 100.0f, 0, 0.25f, "25.00 %", 0.0f },
        { "pan from 0, bipolar layout", 0.0f, 10.0f, 2, 0.0f, "0.00", 0.0f },
        { "frequency, wholly above 0", 20.0f, 20000.0f, 0, 1.0f, "20000.00 Hz", 20.0f },
        { "high cut, reversed", 200.0f, 20000.0f, 1, 0.5f, "10100.00 Hz", 20000.0f },
        { "signed whole gain", -12.0f, 12.0f, 0, 0.75f, "6", 0.0f },
        { "whole count from 1", 1.0f, 8.0f, 0, 0.0f, "1", 1.0f },
        { "on/off", 0.0f, 1.0f, 0, 1.0f, "1", 0.0f },
    };

    for (const auto& c : cases)
    {
        auto knob = arcKnob();
        knob->setArcDirection (c.direction);
        knob->setRange (c.low, c.high);
        // The unit is taken from the same text that is shown, so the two cannot disagree.
        knob->setUnits (findUnitInText (c.text));
        knob->setDisplayedValue (c.place, c.text);

        // The value at an angle of the arc, counted over the pointer's sweep.
        const auto valueAt = [&] (float angle)
        {
            const auto from = knob->getMinimumAngle(), to = knob->getMaximumAngle();
            // The angle is first held within the pointer's travel, because the arc may start six
            // degrees outside it. An origin at -156 counts as -150 and gives the low end of the
            // range, 20 Hz for the frequency row.
            return c.low + (c.high - c.low) * (juce::jlimit (from, to, angle) - from) / (to - from);
        };

        // getFloatValue reads the number at the start of the text and ignores the unit behind it.
        const auto shown = juce::String (c.text).getFloatValue();
        // The tolerance grows with the range: 0.02 for -100 to 100, and about 2 for 20 to 20000.
        const auto tolerance = (c.high - c.low) * 1.0e-4f;
        EXPECT_EQ (knob->getReadout()->getValueText(), c.text) << c.what;
        EXPECT_NEAR (valueAt (knob->getAngle()), shown, tolerance) << c.what << ": the pointer";
        EXPECT_NEAR (valueAt (knob->getArcEnd()), shown, tolerance) << c.what << ": the arc's end";
        EXPECT_NEAR (valueAt (knob->getArcOrigin()), c.arcFrom, tolerance) << c.what << ": the arc's start";
    }
}

TEST_F (RotaryKnobControlTest, AValueWithoutTextIsDescribedByItsPlaceInTheKnobsRangeAndUnits)
{
    struct Case
    {
        float low, high;
        // In these rows kind 0 gives two decimals and kind 1 a whole number.
        int kind;
        const char* units;
        float place;
        const char* text;
    };

    // The text is low + place x (high - low): -80 + 0.25 x 100 = -55 dB, and -12 + 0.75 x 24 = 6.
    // A place of 1.5 is held at 1 and gives 10.00, and a range without width gives an empty text.
    for (const auto& c : { Case { -100.0f, 100.0f, 0, "%", 0.5f, "0.00 %" }, Case { 200.0f, 20000.0f, 0, "Hz", 1.0f, "20000.00 Hz" },
                           Case { -80.0f, 20.0f, 0, "dB", 0.25f, "-55.00 dB" }, Case { 0.0f, 10.0f, 0, "", 0.37f, "3.70" },
                           Case { -12.0f, 12.0f, 1, "", 0.75f, "6" }, Case { 0.0f, 10.0f, 0, "", 1.5f, "10.00" },
                           Case { 0.0f, 0.0f, 0, "dB", 0.5f, "" } })
    {
        auto knob = arcKnob();
        knob->setRange (c.low, c.high);
        knob->setParamKind (c.kind);
        knob->setUnits (findUnitInText (c.units));
        EXPECT_EQ (describeValueInRange (*knob, c.place), c.text) << c.low << ".." << c.high << " at " << c.place;
    }

    struct PlainParam final : public QELEffectParam_Impl
    {
        void refreshDisplay() override {}
    } notAKnob;

    // This parameter has a range like the knobs above, yet the range alone is not enough for a
    // description.
    notAKnob.setRange (0.0f, 10.0f);
    EXPECT_EQ (describeValueInRange (notAKnob, 0.5f), "") << "only knobs, faders and value bars show a place";
}

TEST_F (RotaryKnobControlTest, TheOpacityReplacesTheValueColoursAlphaAndLeavesTheTrack)
{
    // angle chooses what is probed: with the pointer at twelve o'clock, -90 lies on the value arc
    // and +120 on the track alone.
    struct Case { const char* valueColour; const char* trackColour; float angle; int alpha; };

    // KNOB_CONTRAST 2 gives the opacity 0.75.
    for (auto c : { Case { "FF00CCFF", "", -90.0f, 191 }, Case { "0000CCFF", "", -90.0f, 191 },
                    Case { "FF00CCFF", "80FF0000", 120.0f, 128 } })
    {
        auto knob = arcKnob ("arcValueColor=\"" + juce::String (c.valueColour) + "\" arcTrackColor=\""
                             + juce::String (c.trackColour) + "\"");
        knob->setArcDirection (0);
        knob->setValue (0.5f, {});
        knob->setArcOpacity (0.75f);
        EXPECT_NEAR (arcPixel (paintKnob (*knob), c.angle).getAlpha(), c.alpha, 1) << c.valueColour << " at " << c.angle;
    }

    auto knob = arcKnob();
    // A negative opacity is held at 0.
    knob->setArcOpacity (-2.0f);
    EXPECT_EQ (knob->getArcOpacity(), 0.0f);
}

TEST_F (RotaryKnobControlTest, AnEmptyArcRectangleDrawsNoArcAndTheKnobStillTurns)
{
    // No rectangle at all, one without width and one without height.
    for (auto arc : { "", "10,10,0,100", "10,10,100,0" })
    {
        // Both arc colours are set and the knob's top has a rectangle but no drawing, so any ink
        // in the image could come from nothing but an arc.
        auto props = read ("bounds=\"0,0,120,120\" arcWidth=\"6\" arcValueColor=\"FF00FF00\" arcTrackColor=\"FFFF0000\""
                           " knobTopRect=\"10,10,100,100\" arcBounds=\"" + juce::String (arc) + "\"");
        auto knob = Z3RotaryKnob::create (props, "Drive", false, 0);
        knob->setSweepAngle (300.0f);
        knob->setVisible (true);
        EXPECT_EQ (inkBounds (paintKnob (*knob), juce::Colours::transparentBlack), juce::Rectangle<int>()) << arc;

        ChangeRecorder<QELRotaryKnob> recorder (*knob);
        knob->mouseDown (mouseEventAt (*knob, { 60.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier));
        // Dragging 20 pixels to the right turns the knob up. The list below holds a single kind,
        // so the press before the drag reports nothing.
        knob->mouseDrag (mouseEventAt (*knob, { 80.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier));
        pumpMessages();
        EXPECT_EQ (recorder.kinds, std::vector<int> { ParamChangeKind::continuousChange }) << arc;
        EXPECT_GT (knob->getAngle(), 0.0f) << arc;
    }
}

TEST_F (RotaryKnobControlTest, AValueThatIsNotANumberLeavesTheKnobWhereItWas)
{
    auto knob = arcKnob();
    // A quarter of the sweep puts the pointer at -75 degrees, away from both ends and from twelve
    // o'clock, so a jump to any of these would be noticed.
    knob->setDisplayedValue (0.25f, "2.5");
    const auto angle = knob->getAngle();

    // The number is refused but the text is taken, so after this call the readout and the pointer
    // may differ.
    knob->setDisplayedValue (std::numeric_limits<float>::quiet_NaN(), "?");
    EXPECT_EQ (knob->getAngle(), angle);
    EXPECT_EQ (knob->getArcEnd(), angle);
    EXPECT_EQ (knob->getReadout()->getValueText(), "?") << "the text is still shown";

    knob->setArcOpacity (0.5f);
    // A NaN opacity leaves the last good one in place.
    knob->setArcOpacity (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (knob->getArcOpacity(), 0.5f);
    // A NaN sweep is treated differently: it counts as 0 rather than keeping the old sweep, and
    // the arc is left with its six degrees on each side.
    knob->setSweepAngle (std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR (degrees (knob->getArcMax()), 6.0f, 1e-3) << "no sweep, as for the pointer";
    // The sweep is needed again for the next checks; without it both ends of the travel would be
    // 0.
    knob->setSweepAngle (300.0f);

    // Infinity has a direction, so unlike NaN it moves the pointer, to the end on its side.
    knob->setDisplayedValue (std::numeric_limits<float>::infinity(), "inf");
    EXPECT_EQ (knob->getAngle(), knob->getMaximumAngle());
    knob->setDisplayedValue (-std::numeric_limits<float>::infinity(), "-inf");
    EXPECT_EQ (knob->getAngle(), knob->getMinimumAngle());
}

TEST_F (RotaryKnobControlTest, TheGlobalMixToggleReportsKindElevenWithItsState)
{
    // The third argument asks for the toggle and the fourth is the id of the parameter it belongs
    // to.
    auto knob = Z3RotaryKnob::create (builtIn ("knob"), "Mix", true, 4);
    auto* button = knob->getGlobalMixButton();
    ASSERT_NE (button, nullptr);
    EXPECT_TRUE (button->isVisible());
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, 96, 20, 20));
    EXPECT_EQ (knob->getSecondaryParamId(), 4);

    ChangeRecorder<QELRotaryKnob> recorder (*knob);
    // triggerClick posts the click rather than running it at once, so the toggle's state and the
    // report can be checked after the pump alone.
    button->triggerClick();
    pumpMessages();
    EXPECT_EQ (recorder.kinds, std::vector<int> { ParamChangeKind::companionButton });
    EXPECT_EQ (knob->getSecondValue(), 1);

    // The other way round, a second value set from outside has to show in the button.
    knob->setSecondValue (0);
    EXPECT_FALSE (button->getToggleState());

    // The style has the drawings, but without the flag no button is made, so getGlobalMixButton
    // may return nullptr.
    EXPECT_EQ (Z3RotaryKnob::create (builtIn ("knob"), "Mix", false, 4)->getGlobalMixButton(), nullptr);
}

TEST_F (RotaryKnobControlTest, TheGlyphIsDrawnOnlyWhileAModifierIsAttached)
{
    const auto props = builtIn ("knob");
    auto knob = Z3RotaryKnob::create (props, "Drive", false, 0);
    knob->setSweepAngle (300.0f);
    const auto centre = props.modifier.bounds.getCentre().toInt();
    // The left edge of the glyph at half its height, where the outline passes: pixel 38, 60 for
    // this style, with the centre at 41, 60.
    const auto ring = juce::Point<int> ((int) props.modifier.bounds.getX(), centre.y);

    // The knob's own drawing lies under the glyph, so a picture without a modifier serves as the
    // reference for the other two.
    const auto none = paintKnob (*knob);
    knob->setModifierAssignable (true);
    knob->setModifierActive (true);
    const auto on = paintKnob (*knob);
    // The modifier stays assignable and merely becomes inactive, which changes the filled dot into
    // a ring and does not remove the glyph.
    knob->setModifierActive (false);
    const auto off = paintKnob (*knob);

    EXPECT_TRUE (isNear (on.getPixelAt (centre.x, centre.y), parseSkinColour ("qelYellow"), 10)) << "a filled dot";
    EXPECT_EQ (off.getPixelAt (centre.x, centre.y), none.getPixelAt (centre.x, centre.y)) << "a ring: the middle stays";
    EXPECT_NE (off.getPixelAt (ring.x, ring.y), none.getPixelAt (ring.x, ring.y)) << "the ring in the dim colour";
    EXPECT_GT (off.getPixelAt (ring.x, ring.y).getRed(), none.getPixelAt (ring.x, ring.y).getRed());
}
} // namespace

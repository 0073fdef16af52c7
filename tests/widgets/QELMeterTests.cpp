/*
 * Follows a level meter from skin attributes through MeterProperties to painted pixels. QELMeter
 * turns a value into decibels and a 0 to 1 level, then paints a normal, a pre-clip and a clip
 * zone, each with a lit and an unlit colour; the tests read the bar back as runs of colour.
 * QELMeterComponent is checked separately: it reveals part of a fill image in proportion to a
 * value within a range. The last test reads the meter styles of the built-in skin and paints one
 * of them.
 */
#include "skin/SkinValues.h"
#include "support/WidgetTesting.h"
#include "widgets/QELMeter.h"
#include "widgets/QELMeterComponent.h"

using namespace WidgetTesting;

namespace
{
// Six different colours, so one pixel tells both its zone and whether it is lit.
const juce::Colour on (0xff1080f0), off (0xff000000), preOn (0xff20c020), preOff (0xff103010);
const juce::Colour clipOn (0xff961400), clipOff (0xff371e1e);

MeterProperties read (const juce::String& attributes)
{
    // Starts from default properties, so an attribute missing from the string shows up as its
    // default in the result.
    MeterProperties props;
    auto element = widgetElement (attributes);
    QELMeter::readSkinProps (element.get(), props);
    return props;
}

/** A meter of the size with the six test colours and the zone positions. */
std::unique_ptr<QELMeter> colouredMeter (int width, int height, bool horizontal, float preClip, float clip,
                                         int scaleMode = MeterProperties::noScale)
{
    MeterProperties props;
    props.bounds = { 0, 0, width, height };
    props.horizontal = horizontal;
    props.onColour = on;
    props.offColour = off;
    props.preClipOnColour = preOn;
    props.preClipOffColour = preOff;
    props.clipOnColour = clipOn;
    props.clipOffColour = clipOff;
    // Both positions are fractions of the bar's length, counted from its low end: the bottom when
    // vertical, the left when horizontal.
    props.preClipPosition = preClip;
    props.clipPosition = clip;
    props.scaleMode = scaleMode;
    return QELMeter::createFromProps (props);
}

/** The colours of a vertical meter's rows, top to bottom, as runs "colour x count". */
std::vector<std::pair<juce::Colour, int>> runsDown (QELMeter& meter)
{
    // White is none of the six colours, so a row the meter leaves unpainted would appear as a run
    // of its own and break the expected counts.
    const auto image = paintToImage (meter, juce::Colours::white);
    std::vector<std::pair<juce::Colour, int>> runs;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto colour = image.getPixelAt (1, y);

        // Neighbouring rows of equal colour are merged, so two zones that share a colour come out
        // as one run.
        if (! runs.empty() && runs.back().first == colour)
            ++runs.back().second;
        else
            runs.push_back ({ colour, 1 });
    }

    return runs;
}

/** The same across a horizontal meter, left to right. */
std::vector<std::pair<juce::Colour, int>> runsAcross (QELMeter& meter)
{
    const auto image = paintToImage (meter, juce::Colours::white);
    std::vector<std::pair<juce::Colour, int>> runs;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto colour = image.getPixelAt (x, 1);

        if (! runs.empty() && runs.back().first == colour)
            ++runs.back().second;
        else
            runs.push_back ({ colour, 1 });
    }

    return runs;
}

using Runs = std::vector<std::pair<juce::Colour, int>>;
} // namespace

TEST (QELMeter, ReadsItsLookFromASkinElement)
{
    auto props = read ("bounds=\"4,8,8,230\" clipAt=\"0.66\" preclipAt=\"0.5\" fillColorOn=\"qelUniversalBlue\" "
                       "fillColorOff=\"black\" fillColorOnClip=\"FF961400\" fillColorOffClip=\"FF371E1E\" "
                       "mode=\"vertical\" type=\"gain\"");
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (4, 8, 8, 230));
    EXPECT_FLOAT_EQ (props.clipPosition, 0.66f);
    EXPECT_FLOAT_EQ (props.preClipPosition, 0.5f);
    EXPECT_EQ (props.onColour, parseSkinColour ("qelUniversalBlue"));
    EXPECT_EQ (props.preClipOnColour, props.onColour) << "fillColorOn also colours the pre-clip zone";
    EXPECT_EQ (props.preClipOffColour, juce::Colour (0xff000000));
    EXPECT_EQ (props.clipOnColour, clipOn);
    EXPECT_EQ (props.clipOffColour, clipOff);
    EXPECT_FALSE (props.horizontal);
    EXPECT_EQ (props.scaleMode, MeterProperties::gainScale);

    // The pre-clip colours given explicitly win wherever they stand in the element.
    auto explicitPreClip = read ("fillColorOnPreClip=\"FF20C020\" fillColorOn=\"FF1080F0\" fillColorOffPreClip=\"\"");
    EXPECT_EQ (explicitPreClip.preClipOnColour, preOn);
    EXPECT_EQ (explicitPreClip.onColour, on);
    // There is no fillColorOff to take over here either, so the colour stays transparent.
    EXPECT_TRUE (explicitPreClip.preClipOffColour.isTransparent()) << "an empty attribute counts as absent";

    struct Case
    {
        const char* attributes;
        int scaleMode;
        bool horizontal;
    };

    // Matching is case-sensitive: "Gain" and "VU" give no scale, and "Horizontal" leaves the meter
    // vertical.
    const Case cases[] = {
        { "type=\"vu\" mode=\"horizontal\"", MeterProperties::vuScale, true },
        { "type=\"vu_internal\" mode=\"Horizontal\"", MeterProperties::internalVuScale, false },
        { "type=\"Gain\"", MeterProperties::noScale, false },
        { "type=\"VU\"", MeterProperties::noScale, false },
        { "type=\"\"", MeterProperties::noScale, false },
    };

    for (const auto& c : cases)
    {
        const auto caseProps = read (c.attributes);
        EXPECT_EQ (caseProps.scaleMode, c.scaleMode) << c.attributes;
        EXPECT_EQ (caseProps.horizontal, c.horizontal) << c.attributes;
    }

    // Even a null element resets the properties, so values set before readSkinProps() are lost;
    // overrides have to come after it.
    MeterProperties untouched;
    untouched.clipPosition = 0.5f;
    QELMeter::readSkinProps (nullptr, untouched);
    EXPECT_EQ (untouched.clipPosition, 0.0f) << "reset to the defaults";
}

TEST (QELMeter, GainScaleFromMinusSixtyToZero)
{
    struct Case
    {
        float value, decibels, level;
    };

    // The scale is 20 log10 of the value, and the level is the position of the result within -60
    // to 0 dB. For 0.1 that is -20 dB, and (-20 + 60) / 60 = 0.6667. NaN counts as silence, while
    // infinity and 10 end at the top of the range.
    const Case cases[] = {
        { 1.0f, 0.0f, 1.0f },
        { 0.1f, -20.0f, 0.6667f },
        { 0.0f, -60.0f, 0.0f },
        { 1.0e-9f, -60.0f, 0.0f }, // the floor: 0.001
        { NAN, -60.0f, 0.0f },
        { INFINITY, 0.0f, 1.0f },
        { 10.0f, 0.0f, 1.0f },
    };

    // With pre-clip at 0 and clip at 1 the whole bar is one zone, so a full or an empty bar is a
    // single run.
    auto meter = colouredMeter (8, 60, false, 0.0f, 1.0f, MeterProperties::gainScale);

    for (const auto& c : cases)
    {
        EXPECT_NEAR (meter->setLevel (c.value, -60.0f, 0.0f), c.decibels, 0.0001f) << c.value;
        EXPECT_NEAR (meter->getLevel(), c.level, 0.0001f) << c.value;
    }

    meter->setLevel (1.0f, -60.0f, 0.0f);
    EXPECT_EQ (runsDown (*meter), (Runs { { preOn, 60 } })) << "a full bar (all of it the pre-clip zone)";
    meter->setLevel (0.0f, -60.0f, 0.0f);
    EXPECT_EQ (runsDown (*meter), (Runs { { preOff, 60 } })) << "an empty bar";
}

TEST (QELMeter, VuScalesPlaceTheirZonesAtZeroAndTwelveDecibels)
{
    // On the VU scale 1.0 is 0 dB. Within -40 to 20 dB that lies at 40 / 60 = 0.6667, and the clip
    // zone moves there from 0.3, while the pre-clip position stays as given.
    auto vu = colouredMeter (8, 230, false, 0.1f, 0.3f, MeterProperties::vuScale);
    EXPECT_NEAR (vu->setLevel (1.0f, -40.0f, 20.0f), 0.0f, 0.0001f);
    EXPECT_NEAR (vu->getProperties().clipPosition, 0.6667f, 0.0001f) << "whatever clipAt said";
    EXPECT_FLOAT_EQ (vu->getProperties().preClipPosition, 0.1f);
    // 0.00001 is -50 dB, which is then raised to the range's minimum of -40.
    EXPECT_NEAR (vu->setLevel (0.00001f, -40.0f, 20.0f), -40.0f, 0.0001f) << "10 log10, floor -50 dB";
    // With a minimum of -60 the scale's own floor shows: 1.0e-9 would be -90 dB but returns -50.
    EXPECT_NEAR (vu->setLevel (1.0e-9f, -60.0f, 20.0f), -50.0f, 0.0001f);

    auto internal = colouredMeter (8, 230, false, 0.1f, 0.3f, MeterProperties::internalVuScale);
    // The internal scale moves both zones: pre-clip to 0 dB, at 40 / 60 = 0.6667, and clip to 12
    // dB, at 52 / 60 = 0.8667. They follow the range passed to setLevel(), so the properties hold
    // these positions only after that call.
    internal->setLevel (0.5f, -40.0f, 20.0f);
    EXPECT_NEAR (internal->getProperties().preClipPosition, 0.6667f, 0.0001f);
    EXPECT_NEAR (internal->getProperties().clipPosition, 0.8667f, 0.0001f);

    auto plain = colouredMeter (8, 230, false, 0.1f, 0.3f);
    EXPECT_EQ (plain->setLevel (1.0f, -40.0f, 20.0f), 0.0f) << "no scale: 0 and an empty bar";
    EXPECT_EQ (plain->getLevel(), 0.0f);
}

TEST (QELMeter, AnEmptyDecibelRangeGivesAnEmptyBarAndKeepsTheZones)
{
    // One maximum equals the minimum and the other lies below it. Neither leaves a span to divide
    // by, so no level or zone position can be worked out from it.
    for (auto maximum : { -40.0f, -50.0f })
    {
        auto vu = colouredMeter (8, 230, false, 0.2f, 0.5f, MeterProperties::internalVuScale);
        // Starts from a half-full bar, so the 0 below shows that setLevel() emptied it and not
        // that it was empty from the start.
        vu->setNormalizedLevel (0.5f);
        vu->setLevel (1.0f, -40.0f, maximum);
        EXPECT_EQ (vu->getLevel(), 0.0f) << maximum;
        EXPECT_FLOAT_EQ (vu->getProperties().preClipPosition, 0.2f);
        EXPECT_FLOAT_EQ (vu->getProperties().clipPosition, 0.5f);
    }
}

TEST (QELMeter, VerticalZonesLieAboveTheirPositions)
{
    // 230 px with the clip zone from 0.66: the top 78 px (78.2 rounded) light up in the clip colour.
    auto meter = colouredMeter (8, 230, false, 0.0f, 0.66f);
    meter->setNormalizedLevel (1.0f);
    EXPECT_EQ (runsDown (*meter), (Runs { { clipOn, 78 }, { preOn, 152 } }));

    // Half of 230 lights 115 px from the bottom. The clip zone keeps its 78 px on top, unlit,
    // which leaves 230 - 78 - 115 = 37 px of unlit pre-clip zone between them.
    meter->setNormalizedLevel (0.5f);
    EXPECT_EQ (runsDown (*meter), (Runs { { clipOff, 78 }, { preOff, 37 }, { preOn, 115 } }));

    auto zones = colouredMeter (8, 100, false, 0.5f, 0.8f);
    // A level of 0.9 lights 90 of 100 px. From the bottom: 50 normal up to 0.5, 30 pre-clip up to
    // 0.8, 10 lit clip, then 10 unlit clip.
    zones->setNormalizedLevel (0.9f);
    EXPECT_EQ (runsDown (*zones), (Runs { { clipOff, 10 }, { clipOn, 10 }, { preOn, 30 }, { on, 50 } }));
}

TEST (QELMeter, HorizontalZonesLieRightOfTheirPositions)
{
    auto meter = colouredMeter (100, 8, true, 0.5f, 0.8f);
    // The same zones as in the vertical case, but the runs start at the low end because the bar
    // grows from the left.
    meter->setNormalizedLevel (0.9f);
    EXPECT_EQ (runsAcross (*meter), (Runs { { on, 50 }, { preOn, 30 }, { clipOn, 10 }, { clipOff, 10 } }));

    // The level ends inside the normal zone, so that zone splits into 30 lit and 20 unlit px, and
    // both higher zones are wholly unlit.
    meter->setNormalizedLevel (0.3f);
    EXPECT_EQ (runsAcross (*meter), (Runs { { on, 30 }, { off, 20 }, { preOff, 30 }, { clipOff, 20 } }));
}

TEST (QELMeter, ClipIsClampedButPreClipIsNot)
{
    // A clip position of 1.5 is stored as 1, which leaves its zone no pixels. The pre-clip
    // position keeps its -0.2, so that zone starts below the bar and covers all of it.
    auto meter = colouredMeter (8, 100, false, -0.2f, 1.5f);
    EXPECT_EQ (meter->getProperties().clipPosition, 1.0f);
    EXPECT_FLOAT_EQ (meter->getProperties().preClipPosition, -0.2f);

    meter->setNormalizedLevel (1.0f);
    EXPECT_EQ (runsDown (*meter), (Runs { { preOn, 100 } })) << "no clip zone; the pre-clip zone covers the bar";
}

TEST (QELMeter, NormalizedLevelsAreClamped)
{
    auto meter = colouredMeter (8, 100, false, 0.0f, 1.0f);

    struct Case
    {
        float level, shown;
    };

    // NaN needs its own handling: it compares false with both limits, so a plain clamp can let it
    // through.
    for (const auto& c : { Case { NAN, 0.0f }, Case { -0.5f, 0.0f }, Case { 1.5f, 1.0f }, Case { 0.25f, 0.25f },
                           Case { INFINITY, 1.0f }, Case { -INFINITY, 0.0f } })
    {
        // 0.6 is none of the expected results, so a call that ignored its argument would be
        // noticed.
        meter->setNormalizedLevel (0.6f);
        meter->setNormalizedLevel (c.level);
        EXPECT_EQ (meter->getLevel(), c.shown) << c.level;
    }

    meter->setNormalizedLevel (NAN);
    EXPECT_EQ (runsDown (*meter), (Runs { { preOff, 100 } })) << "an empty bar";
}

TEST (QELMeter, WithoutClipColoursTheClipZoneShowsTheOthers)
{
    // The clip zone starts at 0.5 but has no colours of its own. The pre-clip colours are taken
    // from fillColorOn and fillColorOff, so the bar shows one colour from end to end.
    auto props = read ("bounds=\"0,0,8,100\" clipAt=\"0.5\" fillColorOn=\"FF1080F0\" fillColorOff=\"FF000000\"");
    auto meter = QELMeter::createFromProps (props);
    meter->setNormalizedLevel (1.0f);
    EXPECT_EQ (runsDown (*meter), (Runs { { on, 100 } }));

    meter->setNormalizedLevel (0.0f);
    EXPECT_EQ (runsDown (*meter), (Runs { { off, 100 } }));

    // A meter with default properties has no area. It is painted into an image made here, and the
    // check is simply that painting copes with empty bounds.
    auto empty = QELMeter::createFromProps ({});
    EXPECT_TRUE (empty->getBounds().isEmpty());
    juce::Image image (juce::Image::ARGB, 2, 2, true);
    juce::Graphics g (image);
    empty->paintEntireComponent (g, false);
}

//==============================================================================
namespace
{
/** A 10 x 10 image of one colour. */
juce::Image filled (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (QELMeterComponent, FillsFromItsEdgeInProportionToTheRange)
{
    const auto back = juce::Colour (0xff202020), fill = juce::Colour (0xffe0a030);

    struct Case
    {
        int direction;
        juce::Rectangle<int> lit; // in image coordinates
    };

    // 35 of 100 on a 10 px image is 3.5 px, of which 3 whole pixels light up. From the right or
    // the bottom they start at 10 - 3 = 7. Direction 4 is none of the four named ones and lights
    // nothing.
    const Case cases[] = {
        { QELMeterComponent::leftToRight, { 0, 0, 3, 10 } },
        { QELMeterComponent::rightToLeft, { 7, 0, 3, 10 } },
        { QELMeterComponent::topToBottom, { 0, 0, 10, 3 } },
        { QELMeterComponent::bottomToTop, { 0, 7, 10, 3 } },
        { 4, {} },
    };

    for (const auto& c : cases)
    {
        // The images are drawn 2 px in from the top left, and the component's 14 px leave the same
        // margin on the far sides.
        QELMeterComponent meter (filled (back), filled (fill), { 2, 2 }, c.direction);
        meter.setBounds (0, 0, 14, 14);
        meter.setRange (0.0f, 100.0f);
        meter.showDeviceValue (35, 0, {});
        EXPECT_DOUBLE_EQ (meter.getNormalisedValue(), 0.35);
        EXPECT_EQ (meter.getValue(), 35);

        const auto image = paintToImage (meter);
        // Two counts together pin the shape: the expected rectangle is completely filled, and the
        // whole image area holds no more fill pixels than that.
        EXPECT_EQ (countPixelsNear (image, c.lit.translated (2, 2), fill, 0), c.lit.getWidth() * c.lit.getHeight())
            << c.direction;
        EXPECT_EQ (countPixelsNear (image, { 2, 2, 10, 10 }, fill, 0), c.lit.getWidth() * c.lit.getHeight());
    }
}

TEST (QELMeterComponent, EmptyRangesAndClicks)
{
    QELMeterComponent meter ({}, {}, {}, QELMeterComponent::leftToRight);
    meter.setBounds (0, 0, 20, 20);
    // The value is accepted while there is no range and counts again as soon as one is set: 500 in
    // 0 to 100 is clamped to 1.
    meter.setValue (500);
    EXPECT_EQ (meter.getNormalisedValue(), 0.0) << "no range";

    meter.setRange (0.0f, 100.0f);
    EXPECT_EQ (meter.getNormalisedValue(), 1.0) << "clamped; the range change recomputes";
    // A range of zero width gives 0 and not a division by zero.
    meter.setRange (10.0f, 10.0f);
    EXPECT_EQ (meter.getNormalisedValue(), 0.0);

    // Attached after the value and range changes, so the list should hold the click alone.
    ChangeRecorder<QELMeterComponent> recorder (meter);
    meter.mouseDown (mouseEventIn (meter));
    // Lets a queued change message arrive before the recorder is read.
    pumpMessages();
    EXPECT_EQ (recorder.kinds, std::vector<int> { ParamChangeKind::click });

    paintToImage (meter);
}

using QELMeterComponentText = BuiltInSkinTest;

TEST_F (QELMeterComponentText, DrawsItsTextWhenItHasOne)
{
    QELMeterComponent meter ({}, {}, {}, QELMeterComponent::leftToRight);
    meter.setBounds (0, 0, 60, 20);
    // The function has to be qualified, because the variable being declared has the same name and
    // already hides it here.
    const auto font = BuiltInSkinTest::font (regularFont, 14.0f);
    EXPECT_EQ (inkBounds (paintToImage (meter), juce::Colours::transparentBlack), juce::Rectangle<int>());

    meter.setText ("-12 dB", font, juce::Colours::white, juce::Justification::centred, { 0, 0, 60, 20 });
    EXPECT_FALSE (inkBounds (paintToImage (meter), juce::Colours::transparentBlack).isEmpty());
}

//==============================================================================
using QELMeterSkinStyles = BuiltInSkinTest;

TEST_F (QELMeterSkinStyles, TheSevenMeterStylesHaveTheirBars)
{
    struct Case
    {
        const char* name;
        int scaleMode;
        bool horizontal;
        int length;
        float clip;
    };

    const Case cases[] = {
        { "meterGainHeadroom", MeterProperties::gainScale, true, 251, 1.0f },
        { "meterGainVert", MeterProperties::gainScale, false, 230, 1.0f },
        { "meterGainVertShort", MeterProperties::gainScale, false, 165, 1.0f },
        { "meterGainVertNoReadout", MeterProperties::gainScale, false, 230, 1.0f },
        { "meterVuVert", MeterProperties::vuScale, false, 230, 0.66f },
        { "meterRelVertNoReadout", MeterProperties::noScale, false, 230, 1.0f },
        { "meterRelHorzNoReadout", MeterProperties::noScale, true, 252, 1.0f },
    };

    const auto blue = parseSkinColour ("qelUniversalBlue");

    for (const auto& c : cases)
    {
        auto* style = findWidget ("GenericControls", c.name);
        ASSERT_NE (style, nullptr) << c.name;
        // The bar is a child element inside the style, so finding the style alone is not enough.
        auto* bar = SkinManager::findWidget (*style, "meter");
        ASSERT_NE (bar, nullptr) << c.name;

        MeterProperties props;
        QELMeter::readSkinProps (bar, props);
        EXPECT_EQ (props.scaleMode, c.scaleMode) << c.name;
        EXPECT_EQ (props.horizontal, c.horizontal) << c.name;
        // Length is measured along the bar and the fixed 8 px across it, so width and height swap
        // roles with the orientation.
        EXPECT_EQ (c.horizontal ? props.bounds.getWidth() : props.bounds.getHeight(), c.length) << c.name;
        EXPECT_EQ (c.horizontal ? props.bounds.getHeight() : props.bounds.getWidth(), 8) << c.name;
        EXPECT_FLOAT_EQ (props.clipPosition, c.clip) << c.name;
        EXPECT_EQ (props.onColour, blue) << c.name;
        EXPECT_EQ (props.offColour, juce::Colour (0xff000000)) << c.name;
        EXPECT_TRUE (parseIntRectangle (style->getStringAttribute ("bounds")).contains (props.bounds)) << c.name;
    }

    MeterProperties vu;
    QELMeter::readSkinProps (SkinManager::findWidget (*findWidget ("GenericControls", "meterVuVert"), "meter"), vu);
    auto meter = QELMeter::createFromProps (vu);
    // 10 is 10 dB on the VU scale, at 50 / 60 = 0.8333 of the range. That lights about 192 of 230
    // px, so the lit part starts near row 38: row 40 is just inside it and row 10 above it. The
    // clip zone begins at 0.6667, near row 77, so row 200 lies well below it and shows blue.
    meter->setLevel (10.0f, -40.0f, 20.0f);
    meter->setTopLeftPosition (0, 0);
    const auto image = paintToImage (*meter);
    EXPECT_EQ (pixelAt (image, 4, 40), juce::Colour (0xff961400)) << "10 dB lights the clip zone";
    EXPECT_EQ (pixelAt (image, 4, 10), juce::Colour (0xff371e1e)) << "above the level it is unlit";
    EXPECT_EQ (pixelAt (image, 4, 200), blue);
}

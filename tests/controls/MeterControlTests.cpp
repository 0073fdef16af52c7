/*
 * Tests a meter control from skin style to painted pixels. A style name is looked up in the skin's
 * "GenericControls" section and read into a properties record, from which create() builds the
 * control; one test feeds in hand-written XML instead. The range is set before a level is given,
 * since it decides where the level lands. Results are then read back as the readout's text, the
 * bar's level between 0 and 1, the colours held, or the pixels of an image. Bad numbers are
 * expected to settle on a defined state rather than spread into text or painting.
 */
#include "controls/Z3MeterCtrl.h"
#include "RepaintProbe.h"
#include "skin/SkinValues.h"
#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace WidgetTesting;

namespace
{
// Fully opaque, because rowsOf compares colours exactly and a blended pixel would not be counted.
const juce::Colour red { 0xffff0000 };

class MeterControlTest : public BuiltInSkinTest
{
protected:
    static Z3MeterCtrlProperties builtIn (const juce::String& style)
    {
        Z3MeterCtrlProperties props;
        readZ3MeterCtrlProperties (&skin(), findWidget ("GenericControls", style), props);
        return props;
    }

    // The default range spans 100 dB, so a bar level is (dB + 80) / 100: -60 dB gives 0.2 and 0 dB
    // gives 0.8. The bars expected in the decibel test depend on these defaults.
    static std::unique_ptr<Z3MeterCtrl> make (const juce::String& style, float minimumDb = -80.0f,
                                              float maximumDb = 20.0f)
    {
        auto meter = Z3MeterCtrl::create (builtIn (style));
        meter->setRange (minimumDb, maximumDb);
        meter->setVisible (true);
        return meter;
    }

    // Also works for styles without a readout: getReadout() still gives an object there, only one
    // with empty bounds.
    static juce::String textOf (Z3MeterCtrl& meter) { return meter.getReadout()->getValueText(); }

    /** The control's own painting: marker and slot, without the children. */
    static juce::Image paintOwn (Z3MeterCtrl& meter)
    {
        // Starts out transparent, so a pixel that paint() leaves alone cannot pass for a marker or
        // slot pixel.
        juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
        juce::Graphics g (image);
        meter.paint (g);
        return image;
    }

    /** The rows of the image in which the column has the colour. */
    static std::vector<int> rowsOf (const juce::Image& image, int x, juce::Colour colour)
    {
        // Filled from top to bottom. A line one pixel thick gives exactly one entry, so comparing
        // the whole vector checks the thickness as well as the place.
        std::vector<int> rows;

        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y) == colour)
                rows.push_back (y);

        return rows;
    }
};

TEST_F (MeterControlTest, TypedMetersReadTheirLevelInDecibelsOnTheirRange)
{
    // The bar is where the decibels fall within the range. Level 100 would be 40 dB on the gain
    // scale and is held at the top, 20 dB, which fills the bar.
    struct Case { const char* style; float level; const char* text; float bar; };

    // Values that are not finite go to the bottom of the range, -80 dB, and so below the -60 dB
    // floor that very small gain levels stop at.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // "gain" is 20 log10 (max (v, 0.001)), "vu" 10 log10 (max (v, 0.00001)), on -80..20.
    const Case cases[] = {
        { "meterGainVert", 1.0e-9f, "-60.0 dB", 0.2f },
        { "meterGainVert", 0.0001f, "-60.0 dB", 0.2f },
        { "meterGainVert", 1.0f, "0.0 dB", 0.8f },
        { "meterGainVert", 100.0f, "20.0 dB", 1.0f },
        { "meterGainVert", nan, "-80.0 dB", 0.0f },
        { "meterGainVert", inf, "-80.0 dB", 0.0f },
        { "meterGainVert", -inf, "-80.0 dB", 0.0f },
        { "meterVuVert", 0.01f, "-20.0 dB", 0.6f },
        { "meterVuVert", 1.0e-9f, "-50.0 dB", 0.3f },
        { "meterGainHeadroom", 0.5f, "-6.0 dB", 0.74f },
    };

    for (const auto& c : cases)
    {
        auto meter = make (c.style);
        // A scaled meter writes its own text, so the one passed here must not appear. For 0.5 the
        // gain is -6.02 dB, shown as -6.0, and the bar is 73.98 / 100 = 0.7398, which the
        // tolerance of 0.005 accepts as 0.74.
        meter->setMeterValue (c.level, "ignored");
        EXPECT_EQ (textOf (*meter), c.text) << c.style << " " << c.level;
        EXPECT_NEAR (meter->getMeter()->getLevel(), c.bar, 0.005f) << c.style << " " << c.level;
    }
}

TEST_F (MeterControlTest, WithoutARangeEveryLevelReadsZeroOnAnEmptyBar)
{
    // Equal limits leave a span of zero, which cannot be divided by to place a level. The meter
    // must give plain zeros here instead of NaN or infinity.
    auto meter = make ("meterGainVert", 0.0f, 0.0f);

    for (auto level : { 0.0f, 0.5f, 1.0f, 100.0f })
    {
        meter->setMeterValue (level, {});
        EXPECT_EQ (textOf (*meter), "0.0 dB") << level;
        EXPECT_EQ (meter->getMeter()->getLevel(), 0.0f) << level;
    }
}

TEST_F (MeterControlTest, RelativeMetersShowABarAndTheGivenText)
{
    struct Case { float level; float bar; };

    for (auto style : { "meterRelVertNoReadout", "meterRelHorzNoReadout" })
    {
        // These styles have no decibel scale: the level is the bar itself, cut off at 1, so exact
        // comparison works. The text comes from the caller, and an empty one stays empty.
        auto meter = make (style);
        EXPECT_TRUE (meter->getReadout()->getBounds().isEmpty()) << style << ": no readout child";

        for (auto c : { Case { 0.25f, 0.25f }, Case { 2.0f, 1.0f }, Case { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                        Case { std::numeric_limits<float>::infinity(), 0.0f } })
        {
            meter->setMeterValue (c.level, {});
            EXPECT_EQ (textOf (*meter), "") << style << " " << c.level;
            EXPECT_EQ (meter->getMeter()->getLevel(), c.bar) << style << " " << c.level;
        }
    }
}

TEST_F (MeterControlTest, TheOpacityDimsOnlyTheLitColours)
{
    auto meter = make ("meterVuVert");
    // A copy, not a reference, so that setOpacity cannot change the colours it is compared with.
    const auto before = meter->getMeterProperties();
    meter->setOpacity (0.5f);
    const auto& after = meter->getMeterProperties();

    // Half of 255 is 127.5, which rounds up to 128.
    for (auto lit : { after.onColour, after.preClipOnColour, after.clipOnColour })
        EXPECT_EQ (lit.getAlpha(), 128);

    EXPECT_EQ (after.onColour.withAlpha ((juce::uint8) 255), before.onColour);
    EXPECT_EQ (after.offColour, before.offColour);
    EXPECT_EQ (after.preClipOffColour, before.preClipOffColour);
    EXPECT_EQ (after.clipOffColour, before.clipOffColour);

    // The bar takes the dimmed colours: its lit part shows the unlit colour through.
    EXPECT_EQ (meter->getMeter()->getProperties().onColour, after.onColour);
    // 100 is 20 dB on this scale and fills the bar, so a pixel near the bottom is lit. Its green
    // must lie above 0, the unlit black, and below 204 - 20 = 184, clearly under the undimmed 204.
    meter->setMeterValue (100.0f, {});
    auto& bar = *meter->getMeter();
    const auto pixel = paintToImage (bar).getPixelAt (bar.getWidth() / 2, bar.getHeight() - 5);
    EXPECT_GT (pixel.getGreen(), 0);
    EXPECT_LT (pixel.getGreen(), 0xcc - 20) << "dimmer than the full colour";

    // An opacity above 1 is held at 1. It also shows that the opacity replaces the earlier 0.5 and
    // is not multiplied onto it.
    meter->setOpacity (7.0f);
    EXPECT_EQ (meter->getMeterProperties().onColour.getAlpha(), 255);
}

TEST_F (MeterControlTest, TheMarkerCrossesTheMeterBehindTheSlot)
{
    auto meter = make ("meterGainVert");
    const auto bounds = meter->getMeterProperties().bounds; // 37, 38, 8 x 230
    // The marker reaches 15 pixels beyond the bar on either side. With the bar at x 37 and 8 wide,
    // its first column is 22 and its last is 45 + 14 = 59.
    const auto left = bounds.getX() - 15;
    const auto right = bounds.getRight() + 14;

    meter->setMarker (true, red);
    EXPECT_EQ (rowsOf (paintOwn (*meter), left, red), std::vector<int> {}) << "not drawn at position 0";

    struct Case { float position; int row; };

    // Positions count upwards from the bottom edge at 38 + 230 = 268. So 0.001 lands on the lowest
    // row, 267, 0.5 on 268 - 115 = 153 and 1 on the top row, 38: the line stays inside the bar's
    // height at both ends.
    for (auto c : { Case { 0.001f, bounds.getBottom() - 1 }, Case { 0.5f, bounds.getBottom() - 115 },
                    Case { 1.0f, bounds.getY() } })
    {
        meter->setMarkerPosition (c.position);
        const auto image = paintOwn (*meter);
        EXPECT_EQ (rowsOf (image, left, red), std::vector<int> { c.row }) << c.position;
        EXPECT_EQ (rowsOf (image, right, red), std::vector<int> { c.row }) << c.position;
        EXPECT_EQ (rowsOf (image, left - 1, red), std::vector<int> {}) << c.position << ": 15 pixels, no more";
        EXPECT_EQ (rowsOf (image, right + 1, red), std::vector<int> {}) << c.position;
        EXPECT_EQ (image.getPixelAt (bounds.getCentreX(), c.row), juce::Colour (0xff292929)) << "the slot over it";
    }

    meter->setMarker (false, red);
    EXPECT_EQ (rowsOf (paintOwn (*meter), left, red), std::vector<int> {});
}

TEST_F (MeterControlTest, RepeatedMarkerStatesRepaintNothing)
{
    auto meter = make ("meterGainVert");
    meter->setMarker (true, red);
    meter->setMarkerPosition (0.5f);

    // Attached after the marker is set up, so that only the calls below are counted.
    RepaintProbe probe (*meter);
    meter->setMarkerPosition (0.5f);
    meter->setMarker (true, red);
    EXPECT_EQ (probe.getCount(), 0);

    meter->setMarkerPosition (0.6f);
    EXPECT_EQ (probe.getCount(), 1);
    // The count is a running total: the new colour adds one repaint to that of the new position.
    meter->setMarker (true, juce::Colours::white);
    EXPECT_EQ (probe.getCount(), 2);
}

TEST_F (MeterControlTest, TheSkinsSevenMetersFollowTheSizeTable)
{
    struct Case { const char* style; int width, height; bool horizontal; int type, length; bool readout; float clipAt; };

    const Case cases[] = {
        { "meterGainHeadroom", 420, 20, true, MeterProperties::gainScale, 251, true, 1.0f },
        { "meterGainVert", 83, 320, false, MeterProperties::gainScale, 230, true, 1.0f },
        { "meterGainVertShort", 83, 266, false, MeterProperties::gainScale, 165, true, 1.0f },
        { "meterGainVertNoReadout", 40, 274, false, MeterProperties::gainScale, 230, false, 1.0f },
        { "meterVuVert", 73, 320, false, MeterProperties::vuScale, 230, true, 0.66f },
        { "meterRelVertNoReadout", 40, 274, false, MeterProperties::noScale, 230, false, 1.0f },
        { "meterRelHorzNoReadout", 256, 55, true, MeterProperties::noScale, 252, false, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto props = builtIn (c.style);
        const auto& m = props.meter;
        EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, c.width, c.height)) << c.style;
        EXPECT_EQ (m.horizontal, c.horizontal) << c.style;
        EXPECT_EQ (m.scaleMode, c.type) << c.style;
        // Length is taken along the bar and the thickness of 8 across it, so one table serves both
        // directions. The slot is the bar grown by 2 on each side: a bar of 8 x 230 gets a slot of
        // 12 x 234.
        EXPECT_EQ (c.horizontal ? m.bounds.getWidth() : m.bounds.getHeight(), c.length) << c.style;
        EXPECT_EQ (c.horizontal ? m.bounds.getHeight() : m.bounds.getWidth(), 8) << c.style;
        EXPECT_EQ (props.slotShape.bounds.toNearestInt(), m.bounds.expanded (2)) << c.style;
        EXPECT_EQ (props.slotShape.fillColor, juce::Colour (0xff292929)) << c.style;
        EXPECT_EQ (props.slotShape.radius, 0.0f) << c.style;
        EXPECT_EQ (m.onColour, parseSkinColour ("qelUniversalBlue")) << c.style;
        EXPECT_EQ (m.offColour, juce::Colour (0xff000000)) << c.style;
        EXPECT_FLOAT_EQ (m.clipPosition, c.clipAt) << c.style;
        EXPECT_EQ (! props.readout.bounds.isEmpty(), c.readout) << c.style;
    }
}

TEST_F (MeterControlTest, PassesOnTheCaptionsKindsAndTheFocus)
{
    auto meter = make ("meterGainVert");
    meter->setParamName ("Input");
    meter->refreshDisplay();
    EXPECT_EQ (meter->getLabel()->getText(), "Input");
    EXPECT_FALSE (meter->getReadout()->isEditable());

    // The label's double click is passed on as it is, and gaining the focus is reported as a
    // click. The step sent by the readout must not be passed on, hence two kinds from three
    // events. Messages are pumped after each event so that a late change can still reach the
    // recorder before the check.
    ChangeRecorder<Z3MeterCtrl> recorder (*meter);
    meter->getLabel()->sendParamChange (ParamChangeKind::doubleClick, false, 0);
    pumpMessages();
    meter->focusGained (juce::Component::focusChangedByTabKey);
    pumpMessages();
    meter->getReadout()->sendParamChange (ParamChangeKind::stepUpCoarse, false, 0);
    pumpMessages();
    EXPECT_EQ (recorder.kinds, (std::vector<int> { ParamChangeKind::doubleClick, ParamChangeKind::click }));

    // Text given this way reaches the readout unchanged even on a scaled meter, where
    // setMeterValue would replace it.
    meter->showDeviceValue (0, 0, "3.0 dB");
    EXPECT_EQ (textOf (*meter), "3.0 dB");
}
TEST_F (MeterControlTest, BrokenStylesAndValuesLeaveASafeMeter)
{
    Z3MeterCtrlProperties props;
    const auto element = juce::parseXML ("<Widget bounds=\"0,0,40,100\"><Widget bounds=\"1,1,5,5\"/>"
                                         "<Widget name=\"Meter\" bounds=\"2,2,8,50\"/></Widget>");
    readZ3MeterCtrlProperties (&skin(), element.get(), props);
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (0, 0, 40, 100));
    EXPECT_TRUE (props.meter.bounds.isEmpty()) << "a child without a name, or of another name, is skipped";

    // With no usable child the meter has no area and no scale, so the given text "half" is shown.
    // Setting a marker and painting must still work on the empty bar.
    auto meter = Z3MeterCtrl::create (props);
    meter->setMeterValue (0.5f, "half");
    EXPECT_EQ (textOf (*meter), "half");
    meter->setMarker (true, red);
    meter->setMarkerPosition (0.5f);
    EXPECT_NO_THROW (paintToImage (*meter));

    auto gain = make ("meterGainVert");
    const auto colours = gain->getMeterProperties();
    // NaN is ignored and the former colours stay, whereas a finite value out of range is clamped.
    gain->setOpacity (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (gain->getMeterProperties().onColour, colours.onColour);

    gain->setMarker (true, red);

    for (auto position : { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        // A position that is not finite becomes 0, where an enabled marker is not drawn. Column 22
        // is the marker's first one, as in the crossing test.
        gain->setMarkerPosition (position);
        EXPECT_EQ (gain->getMarkerPosition(), 0.0f);
        EXPECT_EQ (rowsOf (paintOwn (*gain), 37 - 15, red), std::vector<int> {});
    }
}
} // namespace

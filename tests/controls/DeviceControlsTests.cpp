/*
 * Builds device controls straight from their property records and checks what a caller can read
 * back. A record is filled by hand or read from a short XML element through a SkinManager, then
 * passed to the control's static create, which returns an owning pointer or null. The tests then
 * call setters and compare getters; one paints into an image and looks at a pixel. Records, skins
 * and controls are local to their test, so no state passes between tests.
 */
#include "controls/CabNameLabel.h"
#include "controls/CabNumReadout.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/PelvoxControl.h"
#include "controls/Z3GraphCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ReadoutCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "controls/Z3SliderComponent.h"
#include "controls/Z3ToggleCtrl.h"

#include <gtest/gtest.h>

namespace
{
// The tests call get() on the returned pointer inside the reader's argument list, so the element
// dies at the end of that statement and the record has to do without it afterwards.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    return juce::parseXML (text);
}

float degrees (float radians) { return juce::radiansToDegrees (radians); }

TEST (DeviceControlCreation, KnobSliderButtonAndCabLabelNeedARecordThatWasRead)
{
    EXPECT_EQ (Z3RotaryKnob::create (Z3RotaryKnobProperties(), "Drive", false, 0), nullptr);
    EXPECT_EQ (Z3SliderComponent::create (Z3SliderComponentProperties(), "Level"), nullptr);
    EXPECT_EQ (Z3PaintedButton::create (Z3PaintedButtonProperties()), nullptr);
    EXPECT_EQ (CabNameLabel::create (LabelStyle()), nullptr);

    // A painted button read from an element without a "btn" child stays invalid too.
    SkinManager skin;
    Z3PaintedButtonProperties button;
    readZ3PaintedButtonProperties (&skin, parse ("<Widget name=\"btnBypass\"/>").get(), button);
    EXPECT_EQ (Z3PaintedButton::create (button), nullptr);

    Z3RotaryKnobProperties knob;
    readZ3RotaryKnobProperties (&skin, parse ("<Widget name=\"knob\" bounds=\"0,0,83,136\"/>").get(), knob);
    EXPECT_NE (Z3RotaryKnob::create (knob, "Drive", false, 0), nullptr);
}

TEST (DeviceControlCreation, TheOtherControlsAreBuiltFromAnyRecord)
{
    EXPECT_NE (Z3ToggleCtrl::create (Z3ToggleCtrlProperties()), nullptr);
    EXPECT_NE (DropDownCtrl::create (DropDownProperties()), nullptr);
    EXPECT_NE (Z3DropDownCtrl::create (DropDownProperties()), nullptr);
    EXPECT_NE (Z3MeterCtrl::create (Z3MeterCtrlProperties()), nullptr);
    EXPECT_NE (Z3GraphCtrl::create (Z3GraphCtrlProperties()), nullptr);
    EXPECT_NE (Z3ReadoutCtrl::create (Z3ReadoutCtrlProperties()), nullptr);
    EXPECT_NE (CabNumReadout::create (CabNumReadoutProperties()), nullptr);
    EXPECT_NE (PelvoxControl::create (PelvoxControlProperties()), nullptr);

    auto globalBlock = GlobalBlockCtrl::create (GlobalBlockCtrlStyle());
    ASSERT_NE (globalBlock, nullptr);
    globalBlock->setGlobalNumber (2);
    EXPECT_EQ (globalBlock->getValueLabel()->getText(), "Linked to: G2");
}

TEST (RotaryKnobArc, TheTrackReachesSixDegreesBeyondTheSweep)
{
    SkinManager skin;
    Z3RotaryKnobProperties props;
    readZ3RotaryKnobProperties (&skin, parse ("<Widget bounds=\"0,0,83,136\" arcDirection=\"Reverse\"/>").get(), props);
    EXPECT_EQ (props.arcDirection, 0) << "the direction words are matched exactly";
    auto knob = Z3RotaryKnob::create (props, "Drive", false, 0);

    struct Case { float sweep; float arcEnd; };

    // Half the sweep lies on either side of zero, plus six degrees at both ends: 300 / 2 + 6 =
    // 156. The sweep is first held to 0 to 360, so 400 gives 360 / 2 + 6 = 186 and -10 gives 0 + 6
    // = 6.
    for (auto c : { Case { 300.0f, 156.0f }, Case { 400.0f, 186.0f }, Case { -10.0f, 6.0f } })
    {
        knob->setSweepAngle (c.sweep);
        EXPECT_NEAR (degrees (knob->getArcMax()), c.arcEnd, 1e-3) << c.sweep;
        EXPECT_NEAR (degrees (knob->getArcMin()), -c.arcEnd, 1e-3) << c.sweep;
    }

    knob->setSweepAngle (300.0f);
    // 2.8 radians is about 160.4 degrees, past the track's end at 156. The arc stops at the
    // track's end while getAngle still returns the value that was set.
    knob->setAngle (2.8f);
    EXPECT_NEAR (degrees (knob->getArcEnd()), 156.0f, 1e-3);
    EXPECT_EQ (knob->getAngle(), 2.8f);

    // The direction decides where the value arc starts: 2 puts its origin at angle 0, 1 at the
    // upper end of the track.
    knob->setArcDirection (2);
    EXPECT_EQ (knob->getArcOrigin(), 0.0f);
    knob->setArcDirection (1);
    EXPECT_EQ (knob->getArcOrigin(), knob->getArcMax());
    knob->setArcOpacity (7.0f);
    EXPECT_EQ (knob->getArcOpacity(), 1.0f);
}

TEST (RotaryKnobArc, TheValueArcTakesTheOpacityAsItsAlpha)
{
    SkinManager skin;
    Z3RotaryKnobProperties props;
    // The alpha comes first in the colour text, so 0000FF00 is green with alpha 0 and would paint
    // nothing if its own alpha were used.
    readZ3RotaryKnobProperties (&skin, parse ("<Widget bounds=\"0,0,80,80\" arcBounds=\"10,10,60,60\" arcWidth=\"6\""
                                              " arcValueColor=\"0000FF00\"/>").get(), props);
    auto knob = Z3RotaryKnob::create (props, "Drive", false, 0);
    knob->setSweepAngle (300.0f);
    knob->setArcDirection (0);
    knob->setAngle (knob->getMaximumAngle());
    knob->setArcOpacity (0.75f);

    juce::Image image (juce::Image::ARGB, 80, 80, true);
    {
        // The inner scope destroys the graphics context before the pixel is read, so drawing it
        // may still hold has reached the image.
        juce::Graphics g (image);
        knob->paint (g);
    }

    // A point on the arc's stroke at three o'clock: green with alpha 191, though the colour's own alpha is 0.
    const auto pixel = image.getPixelAt (67, 40);
    // 0.75 * 255 is 191.25, and the tolerance of 2 leaves room for rounding. The arc's box is
    // centred on (40, 40), which is why three o'clock lies on row 40.
    EXPECT_NEAR (pixel.getAlpha(), 191, 2);
    EXPECT_GT (pixel.getGreen(), 0);
}

TEST (SliderIndicator, TypesAreMatchedExactlyWithTheHorizontalBarForAnythingElse)
{
    struct Case { const char* text; int type; };

    for (auto c : { Case { "vertical", 0 }, Case { "vertical_inv", 1 }, Case { "horizontal", 2 },
                    Case { "horizontal_inv", 3 }, Case { "h_center_out", 4 }, Case { "v_center_out", 5 },
                    Case { "Vertical", 2 }, Case { "", 2 } })
        EXPECT_EQ (parseSliderIndicatorType (c.text), c.type) << c.text;
}

TEST (MeterControl, OpacityRangeAndDecibelText)
{
    Z3MeterCtrlProperties props;
    props.meter.bounds = { 0, 0, 8, 100 };
    props.meter.scaleMode = MeterProperties::gainScale;
    props.meter.onColour = juce::Colour (0xff00ccff);
    props.meter.offColour = juce::Colour (0x80000000);
    auto meter = Z3MeterCtrl::create (props);

    // The opacity becomes the on colour's alpha, 0.5 * 255 rounded to 128, while the off colour
    // keeps the 0x80 it was given.
    meter->setOpacity (0.5f);
    EXPECT_EQ (meter->getMeterProperties().onColour.getAlpha(), 128);
    EXPECT_EQ (meter->getMeterProperties().offColour.getAlpha(), 0x80);

    // In gainScale the value is a linear gain, turned into decibels as 20 * log10 (value) and then
    // held to this range. 100 gives 40 dB, cut to the upper limit of 20; 0.01 gives -40 dB, which
    // lies inside.
    meter->setRange (-80.0f, 20.0f);
    meter->setMeterValue (100.0f, {});
    EXPECT_EQ (meter->getReadout()->getValueText(), "20.0 dB");
    meter->setMeterValue (0.01f, "ignored");
    EXPECT_EQ (meter->getReadout()->getValueText(), "-40.0 dB");
    EXPECT_FALSE (meter->getReadout()->isEditable());

    props.meter.scaleMode = MeterProperties::noScale;
    auto relative = Z3MeterCtrl::create (props);
    relative->setMeterValue (0.5f, {});
    EXPECT_EQ (relative->getReadout()->getValueText(), "");
}

TEST (DropDownControls, TheDeviceDropDownLeavesTheAccessibilityLabelAlone)
{
    DropDownProperties props;
    props.accessibilityLabel = "Type";
    props.field.bounds = { 10, 20, 100, 24 };
    // The place (0, 0) asks for centring: x = 10 + (100 - 6) / 2 = 57 and y = 20 + 24 - 6 / 2 =
    // 41.
    props.modifier.bounds = { 0, 0, 6, 6 };

    EXPECT_EQ (DropDownCtrl::create (props)->getAccessibilityLabel(), "Type");
    auto device = Z3DropDownCtrl::create (props);
    EXPECT_EQ (device->getAccessibilityLabel(), "");

    // A glyph at (0, 0) is centred on the field's bottom edge; another place stays.
    EXPECT_EQ (device->getModifierStyle().bounds, juce::Rectangle<float> (57.0f, 41.0f, 6.0f, 6.0f));
    props.modifier.bounds = { 0, 5, 6, 6 };
    EXPECT_EQ (Z3DropDownCtrl::create (props)->getModifierStyle().bounds, juce::Rectangle<float> (0, 5, 6, 6));

    // A null picker is accepted and the items are still taken over. The filled lists have two
    // entries each here; the later call offers one entry against two and is refused.
    EXPECT_TRUE (device->attachPickerWithLists (nullptr, { "1  ", "2  " }, { "A", "B" }, { 4, 7 }, {}, 0));
    EXPECT_EQ (device->getItemCount(), 2);
    EXPECT_EQ (device->getSelectedIndex(), 0);
    EXPECT_FALSE (device->attachPickerWithLists (nullptr, {}, { "A" }, { 1, 2 }, {}, 0));
}

TEST (CabControls, TheCabNumberCountsFromOne)
{
    auto readout = CabNumReadout::create (CabNumReadoutProperties());
    // The text counts from one and the value from zero, so "12" gives 11. "0" gives -1, which
    // getValue returns as an unsigned 16-bit number, 65536 - 1 = 65535.
    readout->getReadout()->setEnteredText ("12");
    EXPECT_EQ (readout->getFloatValue(), 11.0f);
    readout->getReadout()->setEnteredText ("0");
    EXPECT_EQ (readout->getFloatValue(), -1.0f);
    EXPECT_EQ (readout->getValue(), 65535);
}

TEST (CabControls, ThePelvoxHandleFollowsItsValues)
{
    PelvoxControlProperties props;
    props.bounds = { 0, 0, 120, 120 };
    // Travel covers x from 10 to 110 and y from 20 to 100. Halfway across is 10 + 0.5 * 100 = 60,
    // and a quarter down from the top is 20 + 0.25 * 80 = 40.
    props.travel = { 10, 20, 100, 80 };
    props.topIsZero = true;
    auto pelvox = PelvoxControl::create (props);
    pelvox->setSpeakerPosition (PelvoxControl::horizontal, 0.5f);
    EXPECT_EQ (pelvox->getHandleCentre().x, 60);
    pelvox->setSpeakerPosition (PelvoxControl::vertical, 0.25f);
    EXPECT_EQ (pelvox->getHandleCentre().y, 40);

    // With zero at the bottom the same quarter is measured upwards, 100 - 0.25 * 80 = 80. The
    // horizontal 7.0 is held to 1, the right end at 110.
    props.topIsZero = false;
    auto bottomUp = PelvoxControl::create (props);
    bottomUp->setSpeakerPosition (PelvoxControl::vertical, 0.25f);
    EXPECT_EQ (bottomUp->getHandleCentre().y, 80);
    bottomUp->setSpeakerPosition (PelvoxControl::horizontal, 7.0f);
    EXPECT_EQ (bottomUp->getHandleCentre().x, 110);
}

TEST (ToggleControl, AnyValueButZeroIsOn)
{
    auto toggle = Z3ToggleCtrl::create (Z3ToggleCtrlProperties());

    // 256 has a low byte of zero, so the state must come from the whole 16-bit value. The closing
    // 0 checks the way back from on to off.
    for (int value : { 0, 1, 256, 0 })
    {
        toggle->showDeviceValue ((juce::uint16) value, 0, {});
        EXPECT_EQ (toggle->getToggleState(), value != 0) << value;
    }

    toggle->setParamName ("Boost");
    EXPECT_EQ (toggle->getLabel()->getText(), "Boost");
}

TEST (GraphControl, ReadsDividersLabelsAndLineStyles)
{
    SkinManager skin;
    Z3GraphCtrlProperties props;
    readZ3GraphCtrlProperties (&skin, parse ("<Widget bounds=\"0,0,243,260\">"
                                             "<GraphProperties graphLineColor=\"FF0000FF\" graphLineColor2=\"FFFF0000\""
                                             " graphLineThickness=\"2\" graphLineThickness2=\"5\" bgDividerHorz=\"1\""
                                             " bgDividerVert=\"2\" bgBounds=\"1,1,223,234\" graphBar=\"TRUE\"/>"
                                             "<Label bounds=\"0,240,40,12\" text=\"20\"/><Label text=\"2K\"/></Widget>").get(),
                               props);
    EXPECT_EQ (props.lineColour[0], juce::Colour (0xff0000ff));
    EXPECT_EQ (props.lineColour[1], juce::Colour (0xffff0000));
    EXPECT_EQ (props.lineThickness[1], 2.0f) << "the common thickness wins";
    EXPECT_FALSE (props.bars) << "only the exact word \"true\" counts";
    EXPECT_EQ (props.barSpace, 1);
    EXPECT_EQ (props.bgDividerVert, 2);

    auto graph = Z3GraphCtrl::create (props);
    // The second Label element has no bounds but still counts as a label.
    EXPECT_EQ (graph->getNumLabels(), 2);
    EXPECT_FALSE (graph->getWantsKeyboardFocus());
}
} // namespace

/*
 * Drives a slider with three labelled states from the outside: a press on a label, a typed number
 * or a readout message goes in, and the announced change kinds, the float value or the painted
 * pixels are checked. The tests build their slider with makeSlider(), so they share its sizes, its
 * colours and the values 1, 3 and 7. Messages are pumped before a recorder's contents are
 * compared, either by kindsOf() or by the test itself.
 */
#include "support/WidgetTesting.h"
#include "widgets/TriStateSlider.h"

using namespace WidgetTesting;

namespace
{
const juce::Colour red (0xffff0000), white (0xffffffff), yellow (0xffffff00), blue (0xff0000ff), black (0xff000000);

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

std::unique_ptr<juce::Drawable> solidDrawable (int width, int height, juce::Colour colour)
{
    return std::make_unique<juce::DrawableImage> (solidImage (width, height, colour));
}

/** A 60 x 160 slider with a red track in (0, 0, 40, 120), a 20 x 10 thumb, a readout, the caption
    "Mode" in (0, 130, 60, 30) and three labels on the right standing for 1, 3 and 7. */
std::unique_ptr<TriStateSlider> makeSlider()
{
    auto slider = std::make_unique<TriStateSlider>();
    slider->init ({}, { 0, 0, 60, 160 }, {}, solidImage (40, 120, red), solidImage (20, 10, white),
                  solidImage (20, 10, yellow));
    slider->setTravel (0, 100);
    slider->setLabelStyle ({ 0, 130, 60, 30 }, juce::Justification::centred, juce::Font (14.0f), white, 14.0f);
    slider->setIndicatorStyle (1, { 2.0f, 2.0f, 4.0f, 100.0f }, 1.0f, blue, 0.6f, 0.5f);
    slider->createReadout ({ 0, 110, 40, 20 }, {}, juce::Font (12.0f), 12.0f, white, juce::Justification::centred, {},
                           1.0f);
    slider->setParamName ("Mode");

    // Each value differs from its label's own index, so a test can tell a reported value from an
    // index. The loop reads one entry for each state, so the array needs at least numStates
    // entries.
    const juce::uint16 values[] = { 1, 3, 7 };

    for (int i = 0; i < TriStateSlider::numStates; ++i)
    {
        LabelStyle style;
        style.valid = true;
        style.x = 42;
        // The rows start at 10, 40 and 70. PaintsOnlyTheTrackAndTheName samples the middle one
        // through a literal rectangle, so the two must change together.
        style.y = 10 + 30 * i;
        style.width = 18;
        style.height = 20;
        style.text = juce::String (values[i]);
        style.fontSize = 12.0f;
        style.fontColour = white;
        slider->setStateLabel (i, style, values[i]);
    }

    slider->setVisible (true);
    return slider;
}

// Calls the label's handler directly, so no real mouse input is needed. Messages are not pumped
// here; that is left to the caller.
void pressLabel (TriStateSlider& slider, int index)
{
    auto& label = *slider.getStateLabel (index);
    label.mouseDown (mouseEventIn (label, juce::ModifierKeys::leftButtonModifier));
}

// Delivers what is still queued, then returns the kinds gathered since the recorder was made, not
// just the new ones.
std::vector<int> kindsOf (ChangeRecorder<TriStateSlider>& recorder)
{
    pumpMessages();
    return recorder.kinds;
}

/** The colour of the thumb's normal image (its top-left pixel). */
juce::Colour thumbColour (TriStateSlider& slider)
{
    auto* image = dynamic_cast<juce::DrawableImage*> (slider.getThumb()->getNormalImage());
    // A thumb image of another drawable type makes the cast fail; the default colour is then
    // returned and the null pointer is not dereferenced.
    return image != nullptr ? image->getImage().getPixelAt (0, 0) : juce::Colour();
}
} // namespace

TEST (TriStateSlider, PressingALabelReportsItsValueOnce)
{
    auto slider = makeSlider();
    ChangeRecorder<TriStateSlider> recorder (*slider);

    pressLabel (*slider, 1);
    EXPECT_EQ (kindsOf (recorder), std::vector<int> { ParamChangeKind::typedValue });
    EXPECT_FLOAT_EQ (slider->getFloatValue(), 3.0f);
    EXPECT_EQ (slider->getTriStateValue(), 3);

    pressLabel (*slider, 2);
    // The recorder is not cleared between the presses, so 2 means one announcement for each press.
    EXPECT_EQ (kindsOf (recorder).size(), 2u);
    EXPECT_FLOAT_EQ (slider->getFloatValue(), 7.0f);
}

TEST (TriStateSlider, TheReadoutPassesOnOnlyItsClickAndTypedNumber)
{
    struct Case
    {
        int readoutKind;
        std::vector<int> kinds;
    };

    const Case cases[] = {
        { ParamChangeKind::continuousChange, {} },
        { ParamChangeKind::doubleClick, {} },
        { ParamChangeKind::click, { ParamChangeKind::click } },
    };

    for (const auto& c : cases)
    {
        auto slider = makeSlider();
        pressLabel (*slider, 1);
        pumpMessages();
        // Made after the label press has been delivered, so the typedValue of that press is not
        // among the kinds compared below.
        ChangeRecorder<TriStateSlider> recorder (*slider);

        slider->getReadout()->sendParamChange (c.readoutKind, true, 0);
        EXPECT_EQ (kindsOf (recorder), c.kinds) << c.readoutKind;
        EXPECT_FLOAT_EQ (slider->getFloatValue(), 3.0f) << c.readoutKind;
    }

    // A number typed after a label press is what the owner sends; a label press after it wins again.
    auto slider = makeSlider();
    pressLabel (*slider, 1);
    pumpMessages();
    ChangeRecorder<TriStateSlider> recorder (*slider);
    auto* readout = slider->getReadout();
    readout->showTextEditor();
    auto* editor = readout->getEditorLabel().getCurrentTextEditor();
    // ASSERT ends the test here if no editor has opened; EXPECT would carry on and dereference the
    // null pointer.
    ASSERT_NE (editor, nullptr);
    editor->insertTextAtCaret ("42.5");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (kindsOf (recorder), std::vector<int> { ParamChangeKind::typedValue });
    EXPECT_FLOAT_EQ (slider->getFloatValue(), 42.5f);

    pressLabel (*slider, 0);
    pumpMessages();
    EXPECT_FLOAT_EQ (slider->getFloatValue(), 1.0f);
}

TEST (TriStateSlider, TheThumbShowsWhetherAModifierDrivesTheParameter)
{
    auto slider = makeSlider();
    ASSERT_TRUE (isNear (thumbColour (*slider), white));

    // Without the "on" image the hooks change nothing.
    auto offOnly = solidDrawable (20, 10, black);
    slider->setModifierImages (nullptr, offOnly.get());
    slider->setModifierAssignable (true);
    slider->setModifierActive (true);
    EXPECT_TRUE (isNear (thumbColour (*slider), white));

    auto on = solidDrawable (20, 10, blue);
    slider->setModifierImages (on.get(), offOnly.get());
    // Both flags were set before the "on" image arrived, yet the thumb turns blue without another
    // call to them: setModifierImages() applies the state already held.
    EXPECT_TRUE (isNear (thumbColour (*slider), blue));
    slider->setModifierActive (false);
    EXPECT_TRUE (isNear (thumbColour (*slider), black));

    // A parameter that cannot carry a modifier leaves the thumb as it is.
    slider->setModifierAssignable (false);
    slider->setModifierActive (true);
    EXPECT_TRUE (isNear (thumbColour (*slider), black));
}

TEST (TriStateSlider, PaintsOnlyTheTrackAndTheName)
{
    auto slider = makeSlider();
    slider->setThumbProportion (0.5f);
    auto image = paintToImage (*slider, black);

    // The indicator rectangle from makeSlider() spans x 2 to 6 and y 2 to 102, so it would cover
    // pixel (5, 60) if it were drawn.
    EXPECT_TRUE (isNear (pixelAt (image, 5, 60), red)) << "the track, and no indicator over it";
    EXPECT_EQ (countPixelsNear (image, { 0, 0, 40, 120 }, blue), 0);
    EXPECT_GT (countPixelsNear (image, { 0, 130, 60, 30 }, white, 40), 0) << "the parameter name";
    EXPECT_GT (countPixelsNotNear (image, { 42, 40, 18, 20 }, black), 0) << "the labels draw themselves";
}

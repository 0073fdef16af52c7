/*
 * Tests a rotary knob with a value arc, a caption and an editable value label. One helper builds a
 * knob with fixed geometry and a distinct colour for each layer, so a single pixel tells which
 * layer was painted there. Input is simulated by calling the mouse and key handlers, and device
 * updates by showDeviceValue(). The results are read as angles, 16-bit values, recorded change
 * kinds or pixels. Reports that are still pending merge into one, so tests expecting several pump
 * the message loop between events.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELFlatKnob.h"

using namespace WidgetTesting;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// 150 degrees in radians, about 2.618. The full sweep from minimum to maximum is twice that, 300
// degrees.
constexpr float halfSweep = 150.0f * pi / 180.0f;

const juce::Colour background (0xff101010), shadow (0xff000000), ring (0xff404040), disc (0xff606060),
    track (0xff2060a0), arc (0xffe0a030), arcFocused (0xffffff00), captionNormal (0xffb0b0b0),
    captionActive (0xff30e030);

/** An 80 x 100 knob: its disc fills (10, 10, 60, 60), the arc (diameter 56, 6 thick) runs 150
    degrees either way of straight up, the caption "Drive" lies under it and the value label
    over its middle. */
std::unique_ptr<QELFlatKnob> makeKnob()
{
    auto knob = std::make_unique<QELFlatKnob>();
    knob->setBounds (0, 0, 80, 100);

    QELFlatKnob::Look look;
    look.knobRect = { 10.0f, 10.0f, 60.0f, 60.0f };
    look.arcDiameter = 56.0f;
    look.arcThickness = 6.0f;
    look.shadowOffset = { 2.0f, 2.0f };
    // Both insets count from the knob's rectangle, which starts at 10. Straight above the centre
    // the ring begins at y = 18 and the inner disc at y = 22, so a pixel at y = 20 shows the ring.
    look.ringInset = 8;
    look.innerDiscInset = 12;
    // Both colours of each pair are equal here, which keeps these layers flat and lets one pixel
    // stand for the layer. The value arc's pair differs, its second colour being the focused one.
    look.shadow = { shadow, shadow };
    look.ring = { ring, ring };
    look.innerDisc = { disc, disc };
    look.valueArc = { arc, arcFocused };
    look.track = track;
    knob->setLook (look);

    QELFlatKnob::Caption caption;
    caption.shown = true;
    caption.rect = { 0, 76, 80, 24 };
    caption.font = juce::Font (14.0f, juce::Font::bold);
    caption.fontHeight = 14.0f;
    caption.normalColour = captionNormal;
    caption.activeColour = captionActive;
    caption.text = "Drive";
    knob->setCaption (caption);

    knob->setAngleRange (-halfSweep, halfSweep);
    knob->createValueLabel ({ 20, 32, 40, 16 }, juce::Font (11.0f), juce::Colours::white, juce::Justification::centred);
    knob->setVisible (true);
    return knob;
}

/** The point of the arc's centre line at the angle (0 straight up, clockwise). */
juce::Point<int> onArc (float angle)
{
    // The centre line lies half the thickness inside the outer edge: 56 / 2 - 6 / 2 = 25.
    const auto radius = 25.0f;
    // Screen y grows downwards, hence the minus sign. Angle 0 gives (40, 15), and pi gives (40,
    // 65) at the bottom.
    return juce::Point<float> (40.0f + radius * std::sin (angle), 40.0f - radius * std::cos (angle)).roundToInt();
}

std::vector<int> kindsOf (ChangeRecorder<QELFlatKnob>& recorder)
{
    // Delivers pending reports before reading them. The recorder is never cleared, so the result
    // holds all kinds since it was created and callers compare running totals.
    pumpMessages();
    return recorder.kinds;
}

void press (QELFlatKnob& knob, juce::Point<float> at, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier,
            int clicks = 1)
{
    knob.mouseDown (mouseEventAt (knob, at, buttons, clicks));
}

void drag (QELFlatKnob& knob, juce::Point<float> to)
{
    // Takes the pointer's new position in the knob, not a distance. A press has to come first for
    // it to turn anything.
    knob.mouseDrag (mouseEventAt (knob, to, juce::ModifierKeys::leftButtonModifier));
}
} // namespace

TEST (QELFlatKnob, TheArcShowsAtLeastTwoAndAHalfPercentOfTheSweep)
{
    auto knob = makeKnob();
    // 2.5 percent of 300 degrees is 7.5, so the arc never ends below -142.5 degrees. The angle
    // itself may still go down to -150.
    const auto lowest = -halfSweep + 0.025f * 2.0f * halfSweep;

    struct Case
    {
        float proportion, angle, displayAngle;
    };

    // Proportion 0.01 is only 3 degrees above the minimum, less than the 7.5 the arc needs, so
    // angle and display angle differ. At 0.5 and 1 they agree.
    for (const auto& c : { Case { 0.0f, -halfSweep, lowest }, Case { 0.01f, -halfSweep + 0.01f * 2.0f * halfSweep, lowest },
                           Case { 0.5f, 0.0f, 0.0f }, Case { 1.0f, halfSweep, halfSweep } })
    {
        knob->setProportion (c.proportion);
        EXPECT_NEAR (knob->getAngle(), c.angle, 0.0001f) << c.proportion;
        EXPECT_NEAR (knob->getDisplayAngle(), c.displayAngle, 0.0001f) << c.proportion;
    }

    // A drag past the minimum: the angle stops there, the arc keeps its short stretch.
    knob->setProportion (0.1f);
    press (*knob, { 40.0f, 40.0f });
    // Moves 240 pixels to the left. At 1.5 / 180 radians per pixel that is 2 radians, while the
    // knob is only about 0.52 above its minimum, so the drag overshoots clearly.
    drag (*knob, { -200.0f, 40.0f });
    EXPECT_EQ (knob->getAngle(), -halfSweep);
    EXPECT_NEAR (knob->getDisplayAngle(), lowest, 0.0001f);
    EXPECT_EQ (knob->getValue(), 0);
}

TEST (QELFlatKnob, ValueOnTheSixteenBitScaleRoundsToTheNearest)
{
    struct Case
    {
        float proportion;
        int value;
    };

    // A third of 65534 is 21844.67: the rotary knob would drop the fraction.
    const Case cases[] = { { 0.0f, 0 }, { 1.0f / 3.0f, 21845 }, { 0.5f, 32767 }, { 1.0f, 65534 } };

    for (const auto& c : cases)
    {
        auto knob = makeKnob();
        knob->setProportion (c.proportion);
        EXPECT_EQ (knob->getValue(), c.value) << c.proportion;
        EXPECT_NEAR (knob->getSentValue().value, c.proportion, 0.0001f);
    }

    auto empty = makeKnob();
    // With equal ends there is no range to divide by. The value has to be 0 whatever proportion
    // was asked for.
    empty->setAngleRange (0.5f, 0.5f);
    empty->setProportion (0.7f);
    EXPECT_EQ (empty->getValue(), 0) << "an empty sweep";
}

TEST (QELFlatKnob, EveryDragEventIsReportedAndTheReferenceFollowsThePointer)
{
    auto knob = makeKnob();
    // Leaves 5 percent of the sweep, about 0.26 radians. The end is reached after some 32 pixels,
    // so the first drag of 100 already passes it.
    knob->setProportion (0.95f);
    ChangeRecorder<QELFlatKnob> recorder (*knob);
    const juce::Point<float> grip (40.0f, 40.0f);

    // Reports coalesce until the message loop runs: it runs after each event here.
    press (*knob, grip);
    drag (*knob, grip + juce::Point<float> (100.0f, 0.0f));
    kindsOf (recorder);
    drag (*knob, grip + juce::Point<float> (150.0f, 0.0f));
    EXPECT_EQ (knob->getAngle(), halfSweep);
    // The parentheses matter: they make a vector of two equal kinds, where braces would list the
    // count as an element.
    EXPECT_EQ (kindsOf (recorder), (std::vector<int> (2, ParamChangeKind::continuousChange)))
        << "also the event that found the knob at its end";

    // Back by 10 pixels turns back at once: the reference is where the pointer was last.
    drag (*knob, grip + juce::Point<float> (140.0f, 0.0f));
    // Ten pixels at 1.5 / 180 radians each turn the knob back by about 0.083. Measured from the
    // original grip, the pointer would still be 140 pixels to the right and the knob would stay at
    // its end.
    EXPECT_NEAR (knob->getAngle(), halfSweep - 10.0f * 1.5f / 180.0f, 0.0001f);

    knob->mouseUp (mouseEventAt (*knob, grip));
    EXPECT_FALSE (knob->isDragging());
    drag (*knob, grip);
    // Three is the two reports at the end stop plus the turn back. The count stays the same below,
    // so neither the drag after the release nor the one under a modifier adds a report.
    EXPECT_EQ (kindsOf (recorder).size(), 3u) << "no drag after the release";

    // A modifier drives the value: no drag turns it.
    knob->setModifierActive (true);
    press (*knob, grip);
    drag (*knob, grip + juce::Point<float> (-50.0f, 0.0f));
    EXPECT_EQ (kindsOf (recorder).size(), 3u);
}

TEST (QELFlatKnob, PressesByWhereTheyLand)
{
    struct Case
    {
        // Each row gives the press, the knob's settings, the reports expected and whether a drag
        // begins.
        const char* what;
        juce::Point<float> at;
        int buttons, clicks;
        bool assignable, active, enabled;
        std::vector<int> kinds;
        bool drags;
    };

    // The caption starts at y = 76 and the knob's rectangle ends at x = 70, so these points fall
    // on the caption, on the knob and on neither.
    const juce::Point<float> onCaption (40.0f, 88.0f), onKnob (40.0f, 20.0f), beside (76.0f, 4.0f);
    const auto left = juce::ModifierKeys::leftButtonModifier, right = juce::ModifierKeys::rightButtonModifier;

    // An active modifier turns a double click on the caption into a plain click. Only a single
    // left press on an enabled knob starts a drag, and it reports nothing until the pointer moves.
    const Case cases[] = {
        { "caption, modifier possible", onCaption, left, 1, true, false, true, { ParamChangeKind::openModifier }, false },
        { "caption, no modifier", onCaption, left, 1, false, false, true, { ParamChangeKind::click }, false },
        { "caption, double click", onCaption, left, 2, false, false, true, { ParamChangeKind::doubleClick }, false },
        { "caption, double click under a modifier", onCaption, left, 2, true, true, true, { ParamChangeKind::click }, false },
        { "outside the knob", beside, left, 1, false, false, true, { ParamChangeKind::click }, false },
        { "knob, double click", onKnob, left, 2, false, false, true, { ParamChangeKind::doubleClick }, false },
        { "knob, right button, modifier possible", onKnob, right, 1, true, false, true, { ParamChangeKind::openModifier }, false },
        { "knob, right button", onKnob, right, 1, false, false, true, {}, false },
        { "knob", onKnob, left, 1, true, false, true, {}, true },
        { "disabled knob", onKnob, left, 1, false, false, false, { ParamChangeKind::click }, false },
    };

    for (const auto& c : cases)
    {
        // Some presses begin a drag, so each case gets a fresh knob and recorder and nothing
        // carries over.
        auto knob = makeKnob();
        knob->setModifierAssignable (c.assignable);
        knob->setModifierActive (c.active);
        knob->setEnabled (c.enabled);
        ChangeRecorder<QELFlatKnob> recorder (*knob);
        press (*knob, c.at, juce::ModifierKeys (c.buttons), c.clicks);
        EXPECT_EQ (kindsOf (recorder), c.kinds) << c.what;
        EXPECT_EQ (knob->isDragging(), c.drags) << c.what;
    }
}

TEST (QELFlatKnob, KeysStepOpenTheModifierAndTheValueLabel)
{
    auto knob = makeKnob();
    ChangeRecorder<QELFlatKnob> recorder (*knob);

    EXPECT_TRUE (knob->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    // Drains the queue so that the step up is delivered on its own and can't merge with the step
    // down that follows.
    kindsOf (recorder);
    EXPECT_TRUE (knob->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    kindsOf (recorder);
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress ('m', {}, 'm'))) << "M only where a modifier is possible";
    knob->setModifierAssignable (true);
    EXPECT_TRUE (knob->keyPressed (juce::KeyPress ('m', {}, 'm')));
    EXPECT_EQ (kindsOf (recorder), (std::vector<int> { ParamChangeKind::stepUpCoarse, ParamChangeKind::stepDownCoarse,
                                                       ParamChangeKind::openModifier }));

    EXPECT_TRUE (knob->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (knob->getValueLabel()->isBeingEdited());
    // Typed into the open editor but never confirmed, so that ending the entry has something to
    // discard.
    knob->getValueLabel()->getCurrentTextEditor()->setText ("7.5");
    knob->endTextEntry();
    EXPECT_FALSE (knob->getValueLabel()->isBeingEdited());
    EXPECT_NE (knob->getValueLabel()->getText(), "7.5") << "ending the entry discards it";

    knob->setValueEntryEnabled (false);
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    knob->setEnabled (false);
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
}

TEST (QELFlatKnob, DeviceValuesMoveTheKnobShowTheTextAndApplyTheDisablingCharacter)
{
    auto knob = makeKnob();
    knob->setDisablingChar (true, '(');

    // The arguments are the raw value, the position on a scale of 0 to 127 and the text. Position
    // 127 is the top of the sweep, and the float value is read from the text with its unit
    // ignored.
    knob->showDeviceValue (1234, 127, "12.5 dB");
    EXPECT_EQ (knob->getRawValue(), 1234);
    EXPECT_EQ (knob->getAngle(), halfSweep);
    EXPECT_EQ (knob->getValueLabel()->getText(), "12.5 dB");
    EXPECT_FLOAT_EQ (knob->getFloatValue(), 12.5f);
    EXPECT_TRUE (knob->getValueLabel()->isEditableOnDoubleClick());

    // Text that starts with the disabling character disables the knob and also closes its label to
    // editing. The position is still applied, with 300 limited to 127.
    knob->showDeviceValue (0, 300, "(off)");
    EXPECT_EQ (knob->getAngle(), halfSweep) << "above 127 counts as 127";
    EXPECT_FALSE (knob->isEnabled());
    EXPECT_FALSE (knob->getValueLabel()->isEditableOnDoubleClick());

    knob->showDeviceValue (0, 0, "1 (x)");
    EXPECT_TRUE (knob->isEnabled()) << "the character counts only at the start";

    // A dragged knob stays where the user holds it, unless a modifier drives it.
    press (*knob, { 40.0f, 40.0f });
    // The press alone counts as holding the knob, with no movement needed. The angle therefore
    // stays at the minimum set by the previous update, while the text still changes.
    knob->showDeviceValue (0, 127, "5");
    EXPECT_EQ (knob->getAngle(), -halfSweep);
    EXPECT_EQ (knob->getValueLabel()->getText(), "5");
    // The mouse hasn't been released, so this shows that an active modifier takes precedence over
    // a drag in progress.
    knob->setModifierActive (true);
    knob->showDeviceValue (0, 127, "6");
    EXPECT_EQ (knob->getAngle(), halfSweep);

    QELFlatKnob bare;
    EXPECT_EQ (bare.getFloatValue(), 0.0f) << "no label";
}

TEST (QELFlatKnob, PaintsDiscsTrackArcAndCaption)
{
    auto knob = makeKnob();
    knob->setProportion (0.5f);
    auto image = paintToImage (*knob, background);

    EXPECT_TRUE (isNear (pixelAt (image, 40, 40), disc)) << "inner disc";
    EXPECT_TRUE (isNear (pixelAt (image, 40, 20), ring)) << "ring between its inset and the disc's";
    // From the knob's centre at (40, 40) this point is about 31 pixels away, just outside the
    // radius of 30. From the shadow's centre, shifted by 2 each way, it is about 28 and so inside.
    EXPECT_TRUE (isNear (pixelAt (image, 62, 62), shadow)) << "shadow below right, beyond the knob's edge";
    // At proportion 0.5 the arc ends straight up, at angle 0. An angle of -1.2 is therefore
    // covered by it, while 1.2 shows the bare track.
    EXPECT_TRUE (isNear (pixelAt (image, onArc (-1.2f).x, onArc (-1.2f).y), arc)) << "value arc from the minimum";
    EXPECT_TRUE (isNear (pixelAt (image, onArc (1.2f).x, onArc (1.2f).y), track)) << "track beyond the value";
    // Straight down lies in the 60 degree gap that the sweep never reaches, so the value arc can't
    // be what is painted there.
    EXPECT_TRUE (isNear (pixelAt (image, onArc (pi).x, onArc (pi).y), track)) << "the track is a full circle";
    // Text edges blend with the background, so the check counts pixels close to the colour in the
    // whole caption area and doesn't rely on one exact point.
    EXPECT_GT (countPixelsNear (image, { 0, 76, 80, 24 }, captionNormal, 40), 0);
    EXPECT_EQ (countPixelsNear (image, { 0, 76, 80, 24 }, captionActive, 40), 0);

    // An empty value still shows a short arc at the minimum.
    knob->setProportion (0.0f);
    image = paintToImage (*knob, background);
    // Two percent of the sweep is 6 degrees, which lies within the 7.5 that the arc shows at the
    // minimum.
    const auto start = onArc (-halfSweep + 0.02f * 2.0f * halfSweep);
    EXPECT_TRUE (isNear (pixelAt (image, start.x, start.y), arc, 20));

    // Under a modifier the caption takes the active colour.
    knob->setModifierAssignable (true);
    knob->setModifierActive (true);
    image = paintToImage (*knob, background);
    EXPECT_GT (countPixelsNear (image, { 0, 76, 80, 24 }, captionActive, 40), 0);
}

TEST (QELFlatKnob, TheCaptionLightsUnderThePointerWhenAModifierIsPossible)
{
    auto knob = makeKnob();
    knob->mouseMove (mouseEventAt (*knob, { 40.0f, 88.0f }));
    EXPECT_TRUE (knob->isOverCaption());

    // The pointer is already over the caption, so only the missing modifier can keep the active
    // colour away.
    auto image = paintToImage (*knob, background);
    EXPECT_EQ (countPixelsNear (image, { 0, 76, 80, 24 }, captionActive, 40), 0) << "no modifier possible";

    knob->setModifierAssignable (true);
    // The pointer hasn't moved since the last picture. Changing the setting is enough for the next
    // paint to light the caption.
    image = paintToImage (*knob, background);
    EXPECT_GT (countPixelsNear (image, { 0, 76, 80, 24 }, captionActive, 40), 0);

    knob->mouseExit (mouseEventAt (*knob, { 40.0f, 88.0f }));
    EXPECT_FALSE (knob->isOverCaption());
}

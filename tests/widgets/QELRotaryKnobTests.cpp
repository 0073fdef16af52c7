/*
 * Exercises a rotary knob without a window: made-up mouse, wheel, key and focus events go straight
 * to its handlers, and the tests then look at its angle, readout, child components and reported
 * change kinds. Reports arrive as posted messages, so a test attaches a recorder before it acts
 * and pumps the queue before it reads. Held keys are global framework state, set for one scope at
 * a time. Angles are in radians, 0 at the top and positive clockwise. A few tests paint the knob
 * into an image and sample its pixels.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELRotaryKnob.h"

using namespace WidgetTesting;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour accent (0xffe0a030);

/** The geometry of the editor pages' large knob: 83 x 136, knob centre (41.5, 60). */
const juce::Rectangle<float> bodyRect { 12.075f, 30.575f, 58.85f, 58.85f };
// Has the same centre as the body, 18.4 + 46.2 / 2 = 41.5 and 36.9 + 46.2 / 2 = 60, so the pointer
// turns about the middle of the knob.
const juce::Rectangle<float> pointerRect { 18.4f, 36.9f, 46.2f, 46.2f };
// A press has to land inside the pointer's rectangle to start a drag, so the drag tests press
// here.
const juce::Point<float> insidePointer { 41.0f, 60.0f };

/** Holds the framework's current modifier keys for its lifetime. */
struct ScopedModifiers
{
    // The old keys are saved in the initialiser, before the body overwrites them. The destructor
    // puts them back even when an ASSERT leaves the test early, so no held key leaks into the next
    // test.
    explicit ScopedModifiers (int flags) : previous (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }

    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = previous; }

    juce::ModifierKeys previous;
};

/** A wheel event whose time stamp is the given number of milliseconds. */
juce::MouseEvent wheelEventAt (juce::Component& component, juce::int64 milliseconds)
{
    const juce::Time stamp (milliseconds);
    const juce::Point<float> position (10.0f, 10.0f);
    // The stamp is passed twice, as the event's time and as the mouse-down time. The wheel test
    // tells movements apart by it.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, stamp, position, stamp, 1,
                             false);
}

// The helpers are static and keep nothing between calls, so one test can build several knobs and
// start each case from a fresh one.
class QELRotaryKnobTest : public BuiltInSkinTest
{
protected:
    /** The large knob of the built-in drawings with a readout and a name label, at the middle of
        a 300 degree sweep. */
    static std::unique_ptr<QELRotaryKnob> makeKnob()
    {
        auto knob = std::make_unique<QELRotaryKnob>();
        knob->setBounds (0, 0, 83, 136);
        knob->setKnobDrawables (skin().getDrawable ("svg/knob/knob_body.svg", false), bodyRect,
                                skin().getDrawable ("svg/knob/knob_pointer.svg", false), pointerRect);
        knob->setReadout ({ 2, 6, 79, 18 }, {}, font (regularFont, 13.0f), 13.0f, juce::Colour (0xffe0e3e6),
                          juce::Justification::centred, {}, 0.8f);
        knob->createNameLabel ({ 0, 100, 83, 36 }, juce::Colour (0xffb8bdc2), font (regularFont, 11.0f),
                               juce::Justification::centredTop, 11.0f);
        knob->setVisible (true);
        return knob;
    }

    static void press (QELRotaryKnob& knob, juce::Point<float> at, int clicks = 1)
    {
        // The event carries the left button alone. Keys held during a gesture come from
        // ScopedModifiers, which has to be alive while the handler runs.
        knob.mouseDown (mouseEventAt (knob, at, juce::ModifierKeys::leftButtonModifier, clicks));
    }

    static void drag (QELRotaryKnob& knob, juce::Point<float> to)
    {
        knob.mouseDrag (mouseEventAt (knob, to, juce::ModifierKeys::leftButtonModifier));
    }

    // Can be called again on the same knob, which then replaces its button. A pointer fetched
    // before the second call should not be used after it.
    static void globalMix (QELRotaryKnob& knob)
    {
        knob.createGlobalMixButton (skin().getDrawable ("svg/knob/globalmix_up.svg", false),
                                    skin().getDrawable ("svg/knob/globalmix_up.svg", false),
                                    skin().getDrawable ("svg/knob/globalmix_down.svg", false), { 0, 96, 20, 20 });
    }

    /** The kinds the knob reported since the recorder started, after the posted messages. */
    static std::vector<int> kindsOf (ChangeRecorder<QELRotaryKnob>& recorder)
    {
        // Without this the latest reports would still be waiting in the queue. The list is never
        // cleared, so a later call returns the earlier kinds as well, and tests compare its size
        // or its last entry.
        pumpMessages();
        return recorder.kinds;
    }
};
} // namespace

// The turn in radians is (dx - dy) x 1.5 / 180, with dy counted downwards: 100 px right gives 150
// / 180 = 0.8333, and 30 px down gives -45 / 180 = -0.25. With the fine key the factor drops to
// 0.1, so 100 px give 10 / 180 = 0.0556.
TEST_F (QELRotaryKnobTest, LinearDragTurnsByOnePointFiveDegreesOfARadianPerPixel)
{
    struct Case
    {
        float dx, dy;
        int keys;
        float turn;
    };

    const Case cases[] = {
        { 100.0f, 0.0f, 0, 0.8333f },                                // right turns clockwise
        { 0.0f, -100.0f, 0, 0.8333f },                               // so does up
        { 100.0f, 0.0f, juce::ModifierKeys::ctrlModifier, 0.0556f }, // fine keys: 0.1 / 180 a pixel
        { -60.0f, 0.0f, 0, -0.5f },
        { 0.0f, 30.0f, 0, -0.25f },
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob();
        ChangeRecorder<QELRotaryKnob> recorder (*knob);
        // Set before the press and kept to the end of the round, so the press and the drag see the
        // same keys.
        const ScopedModifiers keys (c.keys);
        press (*knob, insidePointer);
        drag (*knob, insidePointer + juce::Point<float> (c.dx, c.dy));
        EXPECT_NEAR (knob->getAngle(), c.turn, 0.0001f) << c.dx << ", " << c.dy;
        EXPECT_EQ (kindsOf (recorder), std::vector<int> { ParamChangeKind::continuousChange });
    }

    // Right and down cancel: no turn, nothing reported.
    auto knob = makeKnob();
    ChangeRecorder<QELRotaryKnob> recorder (*knob);
    press (*knob, insidePointer);
    // 50 px right would add 0.4167 and 50 px down takes the same away.
    drag (*knob, insidePointer + juce::Point<float> (50.0f, 50.0f));
    EXPECT_EQ (knob->getAngle(), 0.0f);
    EXPECT_TRUE (kindsOf (recorder).empty());
}

// Once the maximum is reached, the mouse position of that event becomes the reference and stays
// there however much further the mouse goes. Moving the reference along to 150 px would make the
// way back to 120 px turn the knob down too early.
TEST_F (QELRotaryKnobTest, AfterOvershootingTheMaximumTheMouseMustComeBack)
{
    auto knob = makeKnob();
    knob->setSweepAngle (300.0f);
    const auto maximum = knob->getMaximumAngle();
    // Leaves 5 percent of the 300 degree sweep, 15 degrees or 0.2618 radians, up to the maximum.
    // At 1.5 / 180 a pixel that is about 31 px, so the 100 px drag overshoots clearly.
    knob->setValue (0.95f, {});
    const auto start = knob->getAngle();
    ASSERT_LT (start, maximum);

    press (*knob, insidePointer);
    drag (*knob, insidePointer + juce::Point<float> (100.0f, 0.0f));
    EXPECT_EQ (knob->getAngle(), maximum) << "where the maximum was reached: 100 px right";

    for (auto x : { 150.0f, 120.0f, 100.0f })
    {
        drag (*knob, insidePointer + juce::Point<float> (x, 0.0f));
        EXPECT_EQ (knob->getAngle(), maximum) << x;
    }

    // 10 px back from the reference at 100 px, so the knob turns down by 10 x 1.5 / 180 = 0.0833.
    drag (*knob, insidePointer + juce::Point<float> (90.0f, 0.0f));
    EXPECT_NEAR (knob->getAngle(), maximum - 10.0f * 1.5f / 180.0f, 0.0001f);

    knob->mouseUp (mouseEventAt (*knob, insidePointer));
    EXPECT_FALSE (knob->isDragging());
}

TEST_F (QELRotaryKnobTest, CircularDragFollowsTheMouseAboutTheCentre)
{
    auto knob = makeKnob();
    // Mode 1 is circular dragging, where the angle comes from the direction of the mouse as seen
    // from the centre and not from the distance travelled.
    knob->setKnobMode (1);
    knob->setValue (0.9f, {});
    ChangeRecorder<QELRotaryKnob> recorder (*knob);
    // 83 / 2 gives 41 and 136 / 2 gives 68. This is the middle of the whole component, 8 px below
    // the middle of the drawn knob at y = 60.
    const juce::Point<float> centre (41.0f, 68.0f); // the component's centre in integer halves

    press (*knob, insidePointer);
    // Exactly 5 px away, as 3 x 3 + 4 x 4 = 25, so the limit itself still counts as the centre.
    // The value of 0.9 set above makes the turn to 0 a real change that gets reported.
    drag (*knob, centre + juce::Point<float> (3.0f, 4.0f));
    EXPECT_EQ (knob->getAngle(), 0.0f) << "within 5 px of the centre";
    EXPECT_EQ (kindsOf (recorder), std::vector<int> { ParamChangeKind::continuousChange });

    drag (*knob, centre + juce::Point<float> (30.0f, 0.0f));
    EXPECT_NEAR (knob->getAngle(), pi / 2.0f, 0.0001f);

    drag (*knob, centre + juce::Point<float> (-30.0f, -30.0f));
    EXPECT_NEAR (knob->getAngle(), -pi / 4.0f, 0.0001f) << "continuous across the top: not 7/4 pi";

    // Below the centre and slightly left, about -162 degrees from the top. That lies past the -150
    // degree end of the sweep, so the knob stops at its minimum.
    drag (*knob, centre + juce::Point<float> (-10.0f, 30.0f));
    EXPECT_EQ (knob->getAngle(), knob->getMinimumAngle()) << "clamped to the sweep";
}

TEST_F (QELRotaryKnobTest, AltSwapsTheDragModeForOneEvent)
{
    auto knob = makeKnob();
    const juce::Point<float> rightOfCentre (71.0f, 68.0f);
    press (*knob, insidePointer);

    {
        // The scope ends before the second drag, so Alt is held for the first drag event and for
        // nothing else.
        const ScopedModifiers alt (juce::ModifierKeys::altModifier);
        drag (*knob, rightOfCentre);
    }

    EXPECT_NEAR (knob->getAngle(), pi / 2.0f, 0.0001f) << "circular for that event";

    // The linear turn counts from the last mouse position, not from the press. From the press at
    // (41, 60) it would be 40 px right less 8 px down, 32 px instead of 10.
    drag (*knob, rightOfCentre + juce::Point<float> (10.0f, 0.0f));
    EXPECT_NEAR (knob->getAngle(), pi / 2.0f + 10.0f * 1.5f / 180.0f, 0.0001f) << "linear again, from there";
}

TEST_F (QELRotaryKnobTest, PressesOutsideThePointerStartNoDrag)
{
    auto knob = makeKnob();
    ChangeRecorder<QELRotaryKnob> recorder (*knob);
    // Left of the pointer's rectangle, which starts at x = 18.4, and below its lower edge at 83.1,
    // but still within the 83 x 136 component.
    const juce::Point<float> outside (4.0f, 90.0f);

    press (*knob, outside);
    EXPECT_FALSE (knob->isDragging());
    drag (*knob, outside + juce::Point<float> (100.0f, 0.0f));
    EXPECT_EQ (knob->getAngle(), 0.0f);

    press (*knob, outside, 2);
    EXPECT_EQ (kindsOf (recorder), std::vector<int> { ParamChangeKind::doubleClick });
    EXPECT_FALSE (knob->isTextEntryActive());

    {
        const ScopedModifiers shift (juce::ModifierKeys::shiftModifier);
        // With Shift held the same double click opens typed entry and reports nothing, so the
        // count checked below stays at the one earlier double click.
        press (*knob, outside, 2);
    }

    EXPECT_TRUE (knob->isTextEntryActive()) << "another key opens typed entry";
    EXPECT_EQ (kindsOf (recorder).size(), 1u);
    knob->endTextEntry();
    EXPECT_FALSE (knob->isTextEntryActive());

    knob->setEnabled (false);
    // Pressed where an enabled knob would start a drag, so it is the disabled state that stops it.
    press (*knob, insidePointer);
    EXPECT_FALSE (knob->isDragging()) << "a disabled knob ignores presses";
}

TEST_F (QELRotaryKnobTest, TheNameLabelClicksAndDoubleClicks)
{
    auto knob = makeKnob();
    knob->setParamName ("Drive");
    auto& label = *knob->getNameLabel();
    EXPECT_EQ (label.getText(), "Drive");
    EXPECT_EQ (knob->getCaptionComponent(), &label);

    ChangeRecorder<QELRotaryKnob> recorder (*knob);
    // Shift is held to show that the label ignores it, whereas a double click with Shift on the
    // knob itself opens typed entry.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    // The event names the label as its component but goes to the knob's handler, the way a mouse
    // listener receives it.
    knob->mouseDown (mouseEventAt (label, { 20.0f, 10.0f }, shift, 1));
    // Delivers the click before the double click is made, so that the recorder sees them as two
    // reports in order.
    pumpMessages();
    knob->mouseDown (mouseEventAt (label, { 20.0f, 10.0f }, shift, 2));
    EXPECT_EQ (kindsOf (recorder), std::vector<int> ({ ParamChangeKind::click, ParamChangeKind::doubleClick }))
        << "whatever the keys";
    EXPECT_FALSE (knob->isDragging());
    EXPECT_FALSE (knob->isTextEntryActive());
}

// Both conditions must hold for the modifier editor. With either one missing the same click asks
// for the context menu, and in no case does it start a drag.
TEST_F (QELRotaryKnobTest, RightClickOpensTheModifierEditorOnlyWhenItMay)
{
    struct Case
    {
        bool assignable, rightClickModifier;
        int kind;
    };

    const Case cases[] = {
        { true, true, ParamChangeKind::openModifier },
        { false, true, ParamChangeKind::contextMenu },
        { true, false, ParamChangeKind::contextMenu },
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob();
        knob->setModifierAssignable (c.assignable);

        // The right-click modifier is on from the start, as the first case relies on, so a call is
        // needed just to turn it off.
        if (! c.rightClickModifier)
            knob->disableRightClickModifier();

        ChangeRecorder<QELRotaryKnob> recorder (*knob);
        knob->mouseDown (mouseEventAt (*knob, insidePointer, juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (kindsOf (recorder), std::vector<int> { c.kind });
        EXPECT_FALSE (knob->isDragging());
    }
}

TEST_F (QELRotaryKnobTest, OneWheelMovementPostsOneStep)
{
    auto knob = makeKnob();
    ChangeRecorder<QELRotaryKnob> recorder (*knob);

    knob->mouseWheelMove (wheelEventAt (*knob, 5000), wheelDelta (0.5f));
    // Same time stamp as the event before, so it counts as the same movement and adds no step.
    knob->mouseWheelMove (wheelEventAt (*knob, 5000), wheelDelta (0.5f));
    EXPECT_EQ (kindsOf (recorder), std::vector<int> { ParamChangeKind::stepUpCoarse });
    EXPECT_EQ (knob->lastWheelTime, 5000);

    // One millisecond later is already a new movement. The sign of the delta gives the direction,
    // and its size of 0.5 still makes a single step.
    knob->mouseWheelMove (wheelEventAt (*knob, 5001), wheelDelta (-0.5f));
    EXPECT_EQ (kindsOf (recorder).back(), ParamChangeKind::stepDownCoarse);

    knob->setWheelReversed (true);
    knob->mouseWheelMove (wheelEventAt (*knob, 5002), wheelDelta (-0.5f));
    EXPECT_EQ (kindsOf (recorder).back(), ParamChangeKind::stepUpCoarse);

    knob->setWheelEnabled (false);
    knob->mouseWheelMove (wheelEventAt (*knob, 5003), wheelDelta (0.5f));
    // Still the three steps from before: a disabled wheel reports nothing.
    EXPECT_EQ (kindsOf (recorder).size(), 3u);
}

// Mode 1 steps coarsely and Ctrl makes it fine; mode 2 is the other way round. The arrow key gives
// the direction alone.
TEST_F (QELRotaryKnobTest, ArrowKeysStepByTheWheelStepMode)
{
    struct Case
    {
        int key, keys, mode, kind;
    };

    const Case cases[] = {
        { juce::KeyPress::upKey, 0, 1, ParamChangeKind::stepUpCoarse },
        { juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 1, ParamChangeKind::stepUpFine },
        { juce::KeyPress::downKey, 0, 1, ParamChangeKind::stepDownCoarse },
        { juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier, 1, ParamChangeKind::stepDownFine },
        { juce::KeyPress::upKey, 0, 2, ParamChangeKind::stepUpFine },
        { juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 2, ParamChangeKind::stepUpCoarse },
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob();
        knob->setWheelStepMode (c.mode);
        knob->setWheelReversed (true); // plays no part for keys
        ChangeRecorder<QELRotaryKnob> recorder (*knob);
        // The keys are set both here and in the key press, so the case holds whether the knob
        // reads the global state or the event.
        const ScopedModifiers keys (c.keys);
        EXPECT_TRUE (knob->keyPressed (juce::KeyPress (c.key, juce::ModifierKeys (c.keys), 0)));
        EXPECT_EQ (kindsOf (recorder), std::vector<int> { c.kind }) << c.key << " " << c.keys << " " << c.mode;
    }
}

TEST_F (QELRotaryKnobTest, LetterKeysAndReturn)
{
    auto knob = makeKnob();
    ChangeRecorder<QELRotaryKnob> recorder (*knob);

    // Returning false tells the framework that the key was not used, so it can be offered to a
    // parent component. The knob must therefore refuse a letter whose function it lacks.
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress ('m'))) << "no modifier for this parameter";
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress ('g'))) << "no Global Mix button";
    knob->setModifierAssignable (true);
    // Ctrl with M is left alone, while Shift with M is taken as a plain M. The single report
    // checked below shows that the refused presses posted nothing.
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress ('M', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (knob->keyPressed (juce::KeyPress ('M', juce::ModifierKeys::shiftModifier, 'M')));
    EXPECT_EQ (kindsOf (recorder), std::vector<int> { ParamChangeKind::openModifier });

    EXPECT_TRUE (knob->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (knob->isTextEntryActive());
    knob->endTextEntry();

    // With value entry off, Return is refused as well as ignored, so it stays free for others.
    knob->disableValueEntry();
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (knob->isTextEntryActive());

    knob->setEnabled (false);
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
}

TEST_F (QELRotaryKnobTest, GClicksTheGlobalMixButton)
{
    auto knob = makeKnob();
    globalMix (*knob);
    auto* button = knob->getGlobalMixButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "Global Mix");
    EXPECT_TRUE (button->isAlwaysOnTop());
    EXPECT_EQ (knob->getCompanionParam(), static_cast<QELEffectParam*> (button));

    ChangeRecorder<QELRotaryKnob> recorder (*knob);
    // The key goes through the button's own click, so the button toggles and the knob passes on a
    // companion report.
    EXPECT_TRUE (knob->keyPressed (juce::KeyPress ('G')));
    EXPECT_EQ (kindsOf (recorder), std::vector<int> { ParamChangeKind::companionButton });
    EXPECT_EQ (knob->getSecondValue(), 1) << "the click toggled it";

    // Setting the value from outside changes the button without a report. Otherwise a value coming
    // from the device would be sent back as if the user had clicked.
    knob->setSecondValue (0);
    EXPECT_EQ (knob->getSecondValue(), 0);
    pumpMessages();
    EXPECT_EQ (recorder.calls, 1) << "a device value toggles it quietly";

    // The knob has a readout, a name label and one button, three children in all. A fourth would
    // mean that the old button had stayed.
    globalMix (*knob);
    EXPECT_NE (knob->getGlobalMixButton(), nullptr);
    EXPECT_EQ (knob->getNumChildComponents(), 3) << "the new button replaced the old one";
}

TEST_F (QELRotaryKnobTest, TheDisablingCharacterDisablesAndSwapsTheTooltip)
{
    auto knob = makeKnob();
    knob->setDisablingChar (true, '(');
    knob->setTooltip ("Drive");
    knob->setDisabledTooltip ("Not used by this amp");

    // The text begins with the character set above, and that is what disables the knob. In "5
    // (max)" further down it stands later in the text and has no effect.
    knob->setDisplayedValue (0.5f, "(off)");
    EXPECT_FALSE (knob->isEnabled());
    EXPECT_EQ (knob->getTooltip(), "Not used by this amp");
    EXPECT_EQ (knob->getAlpha(), 1.0f);
    EXPECT_EQ (knob->getReadout()->getTextColour(), knob->getDisabledColour());

    // The same text a second time must not store the disabled tooltip as the normal one, or
    // "Drive" could not come back below.
    knob->setDisplayedValue (0.5f, "(off)");
    EXPECT_EQ (knob->getTooltip(), "Not used by this amp");

    knob->setDisplayedValue (0.5f, "5.0");
    EXPECT_TRUE (knob->isEnabled());
    EXPECT_EQ (knob->getTooltip(), "Drive");
    EXPECT_EQ (knob->getAlpha(), 1.0f);

    knob->setDisplayText ("5 (max)");
    EXPECT_TRUE (knob->isEnabled());
    EXPECT_EQ (knob->getReadout()->getValueText(), "5 (max)");

    auto plain = makeKnob();
    plain->setDisplayedValue (0.5f, "(off)");
    EXPECT_TRUE (plain->isEnabled()) << "only once the character is set";
}

// While the user drags, a value from the device updates the text but not the angle, so the knob
// does not jump away under the mouse. An active modifier overrides this.
TEST_F (QELRotaryKnobTest, DeviceValuesLeaveADraggedKnobAlone)
{
    auto knob = makeKnob();
    knob->setParamName ("Drive");
    press (*knob, insidePointer);
    // 12 px turn the knob by 12 x 1.5 / 180 = 0.1 radians, far from the position that 0.9 would
    // give.
    drag (*knob, insidePointer + juce::Point<float> (12.0f, 0.0f));
    const auto dragged = knob->getAngle();

    knob->setDisplayedValue (0.9f, "9.0");
    EXPECT_EQ (knob->getAngle(), dragged);
    EXPECT_EQ (knob->getReadout()->getValueText(), "9.0");
    EXPECT_EQ (knob->getTitle(), "Drive: 9.0") << "the accessible title takes the readout's text";

    knob->setModifierActive (true);
    knob->setDisplayedValue (0.9f, "9.0");
    EXPECT_NEAR (knob->getNormalisedValue(), 0.9f, 0.0001f) << "a modifier moves it even while dragged";

    knob->setModifierActive (false);
    // The drag has to end first, since with the modifier off again a dragged knob would ignore the
    // device value below.
    knob->mouseUp (mouseEventAt (*knob, insidePointer));
    knob->showDeviceValue (0, 200, "10.0");
    EXPECT_EQ (knob->getAngle(), knob->getMaximumAngle()) << "positions above 127 count as 127";
}

// The setter returns the minimum angle, which is minus half the sweep. Degrees are limited to 0 to
// 360, so 400 gives pi to either side, and a negative or NaN sweep becomes 0.
TEST_F (QELRotaryKnobTest, SweepIsClampedAndSymmetric)
{
    struct Case
    {
        float degrees, maximum;
    };

    const Case cases[] = { { 400.0f, pi }, { 300.0f, 150.0f * pi / 180.0f }, { -10.0f, 0.0f }, { NAN, 0.0f } };

    for (const auto& c : cases)
    {
        QELRotaryKnob knob;
        EXPECT_NEAR (knob.setSweepAngle (c.degrees), -c.maximum, 0.00001f) << c.degrees;
        EXPECT_NEAR (knob.getMaximumAngle(), c.maximum, 0.00001f);
        EXPECT_EQ (knob.getMinimumAngle(), -knob.getMaximumAngle());
    }

    // With no sweep the two ends coincide and a proportion would mean dividing by zero. The knob
    // answers 0 instead.
    QELRotaryKnob empty;
    empty.setSweepAngle (-10.0f);
    empty.setValue (0.7f, {});
    EXPECT_EQ (empty.getNormalisedValue(), 0.0f);
    EXPECT_EQ (empty.getValue(), 0);
}

// Kind 1 with a range counts steps: r = (maximum - minimum + 1) x proportion, plus the minimum
// unless that is negative, plus 0.5, cut to an integer. For 1 to 16 at 0.5 that is 1 + 8 + 0.5 =
// 9.5, so 9. Otherwise the value is 65534 x proportion, cut as well: 0.25 gives 16383.5, so 16383.
TEST_F (QELRotaryKnobTest, ValueInSixteenBits)
{
    struct Case
    {
        int kind;
        float minimum, maximum, proportion;
        int value;
    };

    const Case cases[] = {
        { 1, -12.0f, 12.0f, 0.5f, 13 }, // r = 25 x 0.5 = 12.5, counted from 0
        { 1, 1.0f, 16.0f, 0.5f, 9 },    // 1 + 8 + 0.5
        { 1, 0.0f, 100.0f, 1.0f, 101 },
        { 0, 0.0f, 0.0f, 1.0f, 65534 },
        { 0, -12.0f, 12.0f, 0.5f, 32767 },
        { 1, 0.0f, 0.0f, 0.25f, 16383 }, // no range: continuous
        { 0, 0.0f, 0.0f, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        QELRotaryKnob knob;
        knob.setSweepAngle (300.0f);
        knob.setParamKind (c.kind);
        knob.setRange (c.minimum, c.maximum);
        knob.setValue (c.proportion, {});
        EXPECT_EQ (knob.getValue(), c.value) << c.kind << " " << c.minimum << ".." << c.maximum << " at " << c.proportion;
    }

    QELRotaryKnob knob;
    // The cast selects the overload that takes a position from 0 to 127 instead of a proportion.
    // Larger positions stop at the maximum.
    knob.setValue ((juce::uint16) 127);
    EXPECT_EQ (knob.getAngle(), knob.getMaximumAngle());
    knob.setValue ((juce::uint16) 1000);
    EXPECT_EQ (knob.getAngle(), knob.getMaximumAngle());
    // NaN fails every comparison, so a plain range check could let it through into the angle. It
    // ends up at the minimum.
    knob.setValue (NAN, {});
    EXPECT_EQ (knob.getAngle(), knob.getMinimumAngle());
}

// The knob relays a click and a typed value from its readout and drops the other three kinds sent
// here. Pumping after each one keeps them apart in the queue.
TEST_F (QELRotaryKnobTest, OnlyTheReadoutsClickAndTypedValueArePassedOn)
{
    auto knob = makeKnob();
    ChangeRecorder<QELRotaryKnob> recorder (*knob);

    for (auto kind : { ParamChangeKind::click, ParamChangeKind::continuousChange, ParamChangeKind::typedValue,
                       ParamChangeKind::doubleClick, 0 })
    {
        knob->getReadout()->sendParamChange (kind, false, 0);
        pumpMessages();
    }

    EXPECT_EQ (recorder.kinds, std::vector<int> ({ ParamChangeKind::click, ParamChangeKind::typedValue }));
}

// Focus set by code stays silent, as the user did nothing. Focus by Tab or by mouse is reported as
// a click.
TEST_F (QELRotaryKnobTest, FocusByClickOrTabReportsAClick)
{
    auto knob = makeKnob();
    ChangeRecorder<QELRotaryKnob> recorder (*knob);

    knob->focusGained (juce::Component::focusChangedDirectly);
    EXPECT_TRUE (kindsOf (recorder).empty());
    knob->focusGained (juce::Component::focusChangedByTabKey);
    EXPECT_EQ (kindsOf (recorder), std::vector<int> { ParamChangeKind::click });
    knob->focusGained (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (kindsOf (recorder).size(), 2u);
}

TEST_F (QELRotaryKnobTest, ADisabledKnobShowsTheDisabledColourInsteadOfFading)
{
    auto knob = makeKnob();
    auto& readout = static_cast<juce::Component&> (*knob->getReadout());
    knob->setReadoutAlpha (0.5f);
    // JUCE keeps a component's alpha in eight bits, so 0.5 does not come back exactly; the
    // tolerance covers one step of 1 / 255.
    EXPECT_NEAR (readout.getAlpha(), 0.5f, 0.005f);
    const auto valueColour = knob->getReadout()->getTextColour();
    const juce::Colour disabled (0xff7a7e84);
    // If the two colours were equal, the checks below could not show that disabling the knob
    // changes anything.
    ASSERT_NE (valueColour, disabled);

    knob->setEnabled (false);
    EXPECT_EQ (knob->getAlpha(), 1.0f) << "never faded as a whole";
    // The readout's own alpha is independent of the enabled state, so disabling must neither reset
    // nor multiply it.
    EXPECT_NEAR (readout.getAlpha(), 0.5f, 0.005f);
    EXPECT_FALSE (knob->getReadout()->isEnabled());
    EXPECT_EQ (knob->getReadout()->getTextColour(), disabled);

    knob->setEnabled (true);
    EXPECT_EQ (knob->getAlpha(), 1.0f);
    EXPECT_NEAR (readout.getAlpha(), 0.5f, 0.005f);
    EXPECT_EQ (knob->getReadout()->getTextColour(), valueColour) << "the value's own colour comes back";
}

TEST_F (QELRotaryKnobTest, PointerTurnsThroughAThreeHundredDegreeSweep)
{
    const juce::Point<float> knobCentre = pointerRect.getCentre();
    const auto markRadius = 12.9f; // the middle of the accent mark, from the cap's centre

    // Gives the pixel where the mark lies at an angle clockwise from the top; y grows downwards,
    // hence the minus. At 150 degrees it is (41.5 + 12.9 x 0.5, 60 + 12.9 x 0.866) = (47.95,
    // 71.17), cut to (47, 71).
    const auto markAt = [&] (float degrees)
    {
        const auto a = juce::degreesToRadians (degrees);
        return (knobCentre + juce::Point<float> (markRadius * std::sin (a), -markRadius * std::cos (a))).toInt();
    };

    struct Case
    {
        float proportion, degrees;
    };

    for (const auto& c : { Case { 0.0f, -150.0f }, Case { 0.5f, 0.0f }, Case { 1.0f, 150.0f } })
    {
        auto knob = makeKnob();
        knob->setSweepAngle (300.0f);
        knob->setValue (c.proportion, {});
        const auto image = paintToImage (*knob, juce::Colour (0xff2e3034));

        // Looks at all three places for each position, so a mark that is missing, doubled or left
        // behind fails as well as one in the wrong place.
        for (auto degrees : { -150.0f, 0.0f, 150.0f })
        {
            const auto at = markAt (degrees);
            EXPECT_EQ (isNear (pixelAt (image, at.x, at.y), accent, 24), degrees == c.degrees)
                << "knob at " << c.proportion << ", looking at " << degrees << " degrees";
        }
    }

    auto hidden = makeKnob();
    hidden->setHidePointerWhenDisabled (true);
    hidden->setEnabled (false);
    const auto image = paintToImage (*hidden, juce::Colour (0xff2e3034));
    const auto top = markAt (0.0f);
    // The tolerance is wider than the 24 used above. For a check that the colour is absent this is
    // the stricter choice, as even a faded mark would be noticed.
    EXPECT_FALSE (isNear (pixelAt (image, top.x, top.y), accent, 60)) << "no pointer while disabled";
}

TEST_F (QELRotaryKnobTest, PointerTransformRotatesAboutTheSourceCentreThenFits)
{
    // The source centre is (5, 10). Its top middle (5, 0) lies 10 above that and turns to 10 on
    // the right, (15, 10); the target is twice as large and starts at (100, 50), so the point
    // lands on (130, 70).
    const auto t = QELRotaryKnob::getPointerTransform ({ 0, 0, 10, 20 }, { 100, 50, 20, 40 }, pi / 2.0f);
    auto p = juce::Point<float> (5.0f, 0.0f).transformedBy (t); // top middle, turned to the right
    EXPECT_NEAR (p.x, 100.0f + 15.0f * 2.0f, 0.001f);
    EXPECT_NEAR (p.y, 50.0f + 10.0f * 2.0f, 0.001f);

    // A source that does not start at the origin is shifted first, so its corner (5, 5) falls on
    // the target's corner.
    const auto offset = QELRotaryKnob::getPointerTransform ({ 5, 5, 10, 10 }, { 0, 0, 10, 10 }, 0.0f);
    p = juce::Point<float> (5.0f, 5.0f).transformedBy (offset);
    EXPECT_EQ (p, juce::Point<float> (0.0f, 0.0f));
}

TEST_F (QELRotaryKnobTest, ScalingReachesTheChildren)
{
    auto knob = makeKnob();
    globalMix (*knob);
    knob->setScale (2.0, true);

    EXPECT_EQ (knob->getTransform(), juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (knob->getReadout()->getScale(), 2.0);
    EXPECT_EQ (knob->getNameLabel()->getScale(), 2.0);
    EXPECT_EQ (knob->getGlobalMixButton()->getScale(), 2.0);
    // The scale is kept apart from the layout, so the unscaled bounds still hold the numbers given
    // at creation.
    EXPECT_EQ (knob->getGlobalMixButton()->getUnscaledBounds(), juce::Rectangle<int> (0, 96, 20, 20));
}

TEST_F (QELRotaryKnobTest, AReadoutHiddenUntilTypingShowsForTheEditor)
{
    auto knob = makeKnob();
    QELRotaryKnob::ReadoutProperties props;
    props.bounds = { 10, 40, 60, 18 };
    props.font = font (regularFont, 13.0f);
    props.fontHeight = 13.0f;
    props.hideUntilTyping = true;
    knob->setReadoutProps (props);
    auto* readout = knob->getReadout();
    EXPECT_FALSE (readout->isVisible());

    EXPECT_TRUE (knob->showValueEditor());
    EXPECT_TRUE (readout->isVisible());
    EXPECT_TRUE (knob->isTextEntryActive());

    // Ending the entry also hides the readout again, so the field does not stay behind on the
    // knob.
    knob->endTextEntry();
    EXPECT_FALSE (knob->isTextEntryActive());
    EXPECT_FALSE (readout->isVisible());
}

TEST_F (QELRotaryKnobTest, AFieldInTheCaptionsPlaceCoversTheCaptionWhileTyping)
{
    // As the small knobs are built: the field hidden until typing, in the caption's rectangle,
    // created before the caption.
    QELRotaryKnob knob;
    knob.setBounds (0, 0, 80, 76);
    QELRotaryKnob::ReadoutProperties props;
    props.bounds = { 0, 58, 80, 18 };
    props.font = font (regularFont, 13.0f);
    props.fontHeight = 13.0f;
    props.hideUntilTyping = true;
    props.fieldColour = juce::Colour (0xff3a3d41);
    knob.setReadoutProps (props);
    knob.createNameLabel ({ 0, 58, 80, 18 }, juce::Colour (0xffb8bdc2), font (regularFont, 11.0f),
                          juce::Justification::centred, 11.0f);
    knob.setDisplayedValue (0.5f, "7.0");
    knob.setVisible (true);

    ASSERT_TRUE (knob.showValueEditor());
    // A higher child index is drawn later and so in front. The field was created first and would
    // lie behind the caption, so opening the editor has to bring it forward.
    EXPECT_GT (knob.getIndexOfChildComponent (knob.getReadout()), knob.getIndexOfChildComponent (knob.getNameLabel()))
        << "the caption is drawn over the field";

    // Right of the typed text, where the caption's letters stand, only the field's plain
    // background shows.
    const auto image = knob.createComponentSnapshot ({ 0, 58, 80, 18 }, false);
    const auto background = image.getPixelAt (79, 9);
    // A blank, transparent image would also be uniform and pass the loop below, so the field must
    // be shown to be painted at all.
    EXPECT_TRUE (background.isOpaque());

    // ASSERT ends the test at the first pixel that differs, instead of reporting up to 36 x 14 =
    // 504 failures.
    for (int x = 44; x < 80; ++x)
        for (int y = 2; y < 16; ++y)
            ASSERT_EQ (image.getPixelAt (x, y), background) << "at " << x << ", " << y;

    knob.endTextEntry();
    EXPECT_FALSE (knob.getReadout()->isVisible());
}

// The readout, label, button and drawings are all optional, so each call that would use one must
// cope without it. Getters then answer 0 or null, and setters and painting do nothing with the
// missing part.
TEST_F (QELRotaryKnobTest, AKnobWithoutPartsIsQuiet)
{
    QELRotaryKnob knob;
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int>());
    EXPECT_TRUE (knob.getWantsKeyboardFocus());
    EXPECT_FALSE (knob.showValueEditor());
    EXPECT_EQ (knob.getFloatValue(), 0.0f);
    EXPECT_EQ (knob.getSecondValue(), 0);
    EXPECT_EQ (knob.getCompanionParam(), nullptr);
    knob.setDisplayedValue (0.5f, "1.0");
    knob.setParamName ("Drive");

    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    knob.paintEntireComponent (g, false);
    // A proportion of 0.5 is the middle of a symmetric sweep, which is angle 0.
    EXPECT_EQ (knob.getAngle(), 0.0f);
}

TEST_F (QELRotaryKnobTest, TheSkinHoldsTheKnobDrawingsInBothSizes)
{
    struct Case
    {
        const char* name;
        float side;
    };

    // The large body and pointer have the sides of bodyRect and pointerRect, so they are drawn
    // there without being stretched.
    const Case cases[] = {
        { "svg/knob/knob_body.svg", 58.85f },       { "svg/knob/knob_pointer.svg", 46.2f },
        { "svg/knob/knob_body_small.svg", 51.36f }, { "svg/knob/knob_pointer_small.svg", 39.36f },
        { "svg/knob/globalmix_up.svg", 20.0f },     { "svg/knob/globalmix_down.svg", 20.0f },
    };

    for (const auto& c : cases)
    {
        auto* drawable = skin().getDrawable (c.name, false);
        // ASSERT and not EXPECT, since the pointer is used on the next line.
        ASSERT_NE (drawable, nullptr) << c.name;
        const auto bounds = drawable->getDrawableBounds();
        // A drawing turns about the middle of its bounds, so an origin away from 0 or unequal
        // sides would make the pointer wobble as it turns.
        EXPECT_NEAR (bounds.getX(), 0.0f, 0.01f) << c.name;
        EXPECT_NEAR (bounds.getY(), 0.0f, 0.01f) << c.name;
        EXPECT_NEAR (bounds.getWidth(), c.side, 0.01f) << c.name << ": turns about its own centre";
        EXPECT_NEAR (bounds.getHeight(), c.side, 0.01f) << c.name;
    }
}

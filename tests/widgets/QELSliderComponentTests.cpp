/*
 * Drives a slider component through its public calls and hand-built mouse, wheel and key events,
 * then checks thumb position, reported change kinds and painted pixels. Small factory helpers make
 * a vertical or a horizontal fader with a 100 px travel, so one pixel of thumb movement equals one
 * hundredth of the proportion. Input goes straight to the component or its thumb, a recorder
 * collects the change reports, and the message queue has to be pumped before those reports are
 * counted. Paint tests render the slider into an image and sample solid colours in it. On a
 * vertical fader proportion 1 is the top (y 0) and 0 the bottom (y 100); on a horizontal one the
 * proportion grows to the right.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELSliderComponent.h"

using namespace WidgetTesting;

namespace
{
// Opaque, clearly different colours, so that a sampled pixel tells which layer was painted last at
// that point.
const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff), yellow (0xffffff00), white (0xffffffff);

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Wraps the same solid image as a drawable for the calls that take drawables. The caller owns the
// result and hands out raw pointers from it.
std::unique_ptr<juce::Drawable> solidDrawable (int width, int height, juce::Colour colour)
{
    return std::make_unique<juce::DrawableImage> (solidImage (width, height, colour));
}

class QELSliderComponentTest : public BuiltInSkinTest
{
protected:
    /** A vertical fader of 40 x 130 (40 x 140 with units) whose track image fills (0, 0, 40, 120)
        and whose 20 x 10 thumb travels from y 0 to y 100, so that its grab point (5 px down) runs
        from 5 to 105. */
    static std::unique_ptr<QELSliderComponent> createFader()
    {
        auto fader = std::make_unique<QELSliderComponent>();
        // The first rectangle is the size with units, the second the size without. The fader
        // starts in the second, so it is 130 high until a units text is set.
        fader->init ({ 0, 0, 40, 140 }, { 0, 0, 40, 130 }, "Drag me", solidImage (40, 120, red),
                     solidImage (20, 10, white), solidImage (20, 10, yellow));
        fader->setTravel (0, 100);
        fader->setVisible (true);
        return fader;
    }

    /** A horizontal fader of 130 x 40 whose 10 x 20 thumb travels from x 0 to x 100. */
    static std::unique_ptr<QELSliderComponent> createHorizontalFader()
    {
        auto fader = std::make_unique<QELSliderComponent>();
        // No thumb images are given here, and the size with units is left empty. The thumb comes
        // from setImages below.
        fader->init ({}, { 0, 0, 130, 40 }, {}, solidImage (120, 40, red), {}, {});
        auto thumb = solidDrawable (10, 20, white);
        // The last argument is the orientation, where 0 stands for horizontal. The drawable
        // belongs to this function and is destroyed on return, while the fader lives on in the
        // caller.
        fader->setImages (nullptr, {}, thumb.get(), { 0, 0, 10, 20 }, 0);
        fader->setTravel (0, 100);
        fader->setVisible (true);
        return fader;
    }

    static void addReadout (QELSliderComponent& fader)
    {
        fader.createReadout ({ 0, 110, 40, 20 }, {}, font (regularFont, 12.0f), 12.0f, white,
                             juce::Justification::centred, {}, 1.0f);
    }

    /** A press on the fader at the point. */
    static void pressAt (QELSliderComponent& fader, juce::Point<float> point, juce::ModifierKeys mods = {},
                         int clicks = 1)
    {
        // Calls the handler directly, so no hit testing takes place: the point reaches the fader
        // itself even where its thumb lies.
        fader.mouseDown (mouseEventAt (fader, point, mods, clicks));
    }

    /** An event on the thumb at a point given in the fader's coordinates. */
    static juce::MouseEvent onThumbAt (QELSliderComponent& fader, juce::Point<float> point)
    {
        // The point is converted against the thumb's position at the moment of the call, so build
        // each event just before sending it. With the thumb at y 20, fader point (10, 45) becomes
        // thumb point (10, 25); an event kept from before a move would point elsewhere in the
        // fader.
        auto& thumb = *fader.getThumb();
        return mouseEventAt (thumb, thumb.getLocalPoint (&fader, point), juce::ModifierKeys::leftButtonModifier);
    }
};
} // namespace

TEST_F (QELSliderComponentTest, InitBuildsTheThumbFromTheImages)
{
    auto fader = createFader();
    EXPECT_EQ (fader->getName(), "Slider");
    EXPECT_EQ (fader->getBounds(), juce::Rectangle<int> (0, 0, 40, 130));
    EXPECT_EQ (fader->getOrientation(), QELSliderComponent::vertical);

    auto* thumb = fader->getThumb();
    ASSERT_NE (thumb, nullptr);
    EXPECT_EQ (thumb->getName(), "GridSlider");
    // A new fader has its thumb at the top of the travel, which is proportion 1. Many tests below
    // start from y 0 for this reason.
    EXPECT_EQ (thumb->getBounds(), juce::Rectangle<int> (0, 0, 20, 10));
    EXPECT_EQ (thumb->getTooltip(), "Drag me");
    EXPECT_EQ (thumb->getStyle(), juce::DrawableButton::ImageStretched);
    EXPECT_EQ (thumb->getImageWidth(), 20);
    // Half of the thumb's 10 px height. A pointer at y therefore asks for a thumb top at y - 5.
    EXPECT_EQ (thumb->getGrabOffset(), 5);

    // A slider that was never initialised has no thumb. Its getters must fall back to neutral
    // values, moveThumbTo must report that nothing moved, and painting must cope with the null
    // thumb.
    QELSliderComponent bare;
    EXPECT_EQ (bare.getThumb(), nullptr);
    EXPECT_EQ (bare.getThumbProportion(), 0.0f);
    EXPECT_EQ (bare.getValue(), 0);
    EXPECT_FALSE (bare.moveThumbTo (10));
    paintToImage (bare);
}

// With n steps, 0 to 1 is cut into n equal bands, and band k snaps to k / (n - 1). For 3 steps the
// bands end at 1/3 and 2/3, so 0.2 gives 0, 0.5 gives 0.5 and 0.9 gives 1.
TEST_F (QELSliderComponentTest, SnapsProportionsToItsSteps)
{
    struct Case
    {
        int steps;
        float proportion, snapped;
    };

    // One step leaves a single position, 0. No steps means no snapping, but the proportion is
    // still clamped to 0..1. A proportion right on an edge belongs to the lower band: with 2 steps
    // 0.5 gives 0 and 0.51 gives 1. Not-a-number gives 0.
    const Case cases[] = {
        { 3, 0.2f, 0.0f }, { 3, 0.5f, 0.5f }, { 3, 0.9f, 1.0f },
        { 1, 0.0f, 0.0f }, { 1, 0.7f, 0.0f }, { 1, 1.0f, 0.0f },
        { 0, 0.3f, 0.3f }, { 0, 1.5f, 1.0f }, { 0, -0.5f, 0.0f },
        { 2, 0.5f, 0.0f }, { 2, 0.51f, 1.0f },
        { 3, std::numeric_limits<float>::quiet_NaN(), 0.0f },
        // Twelve edges of 1/12 add up to just below 1 in single precision; 1 still reaches the top.
        { 12, 1.0f, 1.0f }, { 12, 0.9999999f, 1.0f },
    };

    QELSliderComponent fader;

    for (auto& c : cases)
    {
        fader.setSteps (c.steps);
        EXPECT_EQ (fader.snapToSteps (c.proportion), c.snapped) << c.steps << " steps, " << c.proportion;
    }

    // The distance between neighbouring steps is 1 / (n - 1): 0.5 for 3 steps and 0.25 for 5.
    // Counts 0 and 1 would make that formula negative or divide by zero, so they have fixed
    // answers, 0 and 1.
    for (auto [steps, size] : { std::pair<int, float> { 0, 0.0f }, { 1, 1.0f }, { 3, 0.5f }, { 5, 0.25f } })
    {
        fader.setSteps (steps);
        EXPECT_EQ (fader.getStepSize(), size) << steps;
    }
}

// Kind 1 with a range gives whole numbers. Without steps the proportion is multiplied by maximum -
// minimum + 1 and rounded, and the minimum is not added: -12..12 has 25 positions, and half of
// that is 12.5, hence 13. With steps the result is the minimum plus the step index: 2..6 with 5
// steps at the top is 2 + 4 = 6.
TEST_F (QELSliderComponentTest, ValueFollowsTheParameterKindRangeAndSteps)
{
    struct Case
    {
        int paramKind;
        float minimum, maximum;
        int steps;
        float proportion;
        int value;
    };

    // The continuous rows scale the proportion by 65534, so 0.5 gives 32767. In the last row 0.6
    // lies in the middle band of three steps and becomes 0.5 before it is scaled.
    const Case cases[] = {
        { 1, 0.0f, 10.0f, 0, 1.0f, 11 },     // the span counts maximum - minimum + 1 positions
        { 1, -12.0f, 12.0f, 0, 0.5f, 13 },   // 12.5 rounds up
        { 1, 0.0f, 10.0f, 0, 0.5f, 6 },      // 5.5 rounds up
        { 1, 0.0f, 10.0f, 3, 0.5f, 1 },      // stepped: the step number from the minimum
        { 1, 2.0f, 6.0f, 5, 1.0f, 6 },
        { 0, 0.0f, 10.0f, 0, 1.0f, 65534 },  // continuous
        { 0, 0.0f, 10.0f, 0, 0.5f, 32767 },
        { 1, 0.0f, 0.0f, 0, 0.5f, 32767 },   // no range: continuous
        { 0, 0.0f, 0.0f, 3, 0.6f, 32767 },   // snapped to the middle step
    };

    for (auto& c : cases)
    {
        // A new fader for each row keeps the kind, range and steps of one row out of the next.
        auto fader = createFader();
        fader->setParamKind (c.paramKind);
        fader->setRange (c.minimum, c.maximum);
        fader->setSteps (c.steps);
        fader->setThumbProportion (c.proportion);
        EXPECT_EQ (fader->getValue(), c.value) << c.paramKind << " " << c.minimum << ".." << c.maximum << " "
                                               << c.steps << " steps at " << c.proportion;
    }

    auto broken = createFader();
    broken->setParamKind (1);
    // Comparisons with a not-a-number minimum are false, so an ordinary range check does not catch
    // it. The value must still come out as a defined number.
    broken->setRange (std::numeric_limits<float>::quiet_NaN(), 4.0f);
    broken->setThumbProportion (1.0f);
    EXPECT_EQ (broken->getValue(), 0) << "a range that is not a number gives 0";
}

TEST_F (QELSliderComponentTest, PlacesTheThumbFromDevicePositions)
{
    auto fader = createFader();

    // Device positions run from 0 at the bottom to 127 at the top, and larger ones such as 200 are
    // held at the top. Position 64 is 64 / 127, about 0.504, which is some 50 px up from y 100.
    for (auto [position, thumbY] : { std::pair<int, int> { 200, 0 }, { 127, 0 }, { 0, 100 }, { 64, 50 } })
    {
        fader->setValue ((juce::uint16) position);
        EXPECT_EQ (fader->getThumb()->getY(), thumbY) << position;
    }

    fader->setValue (200);
    EXPECT_EQ (fader->getThumbProportion(), 1.0f);

    auto horizontal = createHorizontalFader();
    horizontal->setThumbProportion (0.25f);
    EXPECT_EQ (horizontal->getThumb()->getX(), 25);
    EXPECT_EQ (horizontal->getThumbProportion(), 0.25f);

    // A proportion that is not a number counts as 0, so the thumb goes to the bottom instead of to
    // an undefined coordinate.
    fader->setThumbProportion (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (fader->getProportion(), 0.0f);
    EXPECT_EQ (fader->getThumb()->getY(), 100);

    // A travel of no length puts every proportion at 0.
    fader->setTravel (50, 50);
    // The proportion is a position within the travel, so a length of 0 would mean a division by
    // zero. The reversed travel below must give 0 as well, even after a move.
    EXPECT_EQ (fader->getThumbProportion(), 0.0f);
    fader->setTravel (60, 40);
    fader->moveThumbTo (30);
    EXPECT_EQ (fader->getProportion(), 0.0f) << "a travel maximum below its minimum";
    EXPECT_EQ (fader->getThumbProportion(), 0.0f);
}

TEST_F (QELSliderComponentTest, AClickOnTheTrackMovesTheGrabPointThereOnce)
{
    auto fader = createFader();
    ChangeRecorder<QELSliderComponent> recorder (*fader);
    ASSERT_EQ (fader->getThumb()->getY(), 0);
    // Starts from the bottom so that the click has a distance to cover. Both asserts confirm the
    // starting points that the later numbers depend on.
    fader->setThumbProportion (0.0f);
    ASSERT_EQ (fader->getThumb()->getY(), 100);

    pressAt (*fader, { 30.0f, 40.0f });
    // Change reports arrive through the message queue, so a count is meaningful only after
    // pumping. Pumping after each press also keeps the presses apart, since moves made between two
    // pumps can merge into one report.
    pumpMessages();
    EXPECT_EQ (fader->getThumb()->getY(), 35) << "the grab point, 5 px down the thumb, is at the click";
    EXPECT_EQ (recorder.kinds, std::vector<int> { ParamChangeKind::continuousChange });

    pressAt (*fader, { 30.0f, 40.0f });
    pumpMessages();
    EXPECT_EQ (recorder.calls, 1) << "the thumb was there already";

    // The fader is 130 high but its track image ends at y 120, so this point is inside the
    // component and outside the track.
    pressAt (*fader, { 30.0f, 125.0f });
    pumpMessages();
    EXPECT_EQ (recorder.calls, 1) << "below the track image nothing moves";

    auto horizontal = createHorizontalFader();
    ChangeRecorder<QELSliderComponent> horizontalRecorder (*horizontal);
    // The horizontal thumb is 10 px wide, so its grab point is 5 px in from the left: 45 - 5 = 40.
    // The y coordinate has no influence.
    pressAt (*horizontal, { 45.0f, 30.0f });
    pumpMessages();
    EXPECT_EQ (horizontal->getThumb()->getX(), 40);
    EXPECT_EQ (horizontalRecorder.kinds, std::vector<int> { ParamChangeKind::continuousChange });
}

// Double clicks and right clicks report a kind of their own and leave the thumb where it is,
// whether they land on the track or on the thumb.
TEST_F (QELSliderComponentTest, PressesReportTheirKinds)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        int clicks;
        bool assignable, rightClickModifier;
        int kind;
    };

    const auto right = juce::ModifierKeys::rightButtonModifier;
    // A right click opens the modifier only when the slider is assignable and modifier clicks are
    // still on. If either is missing it asks for the context menu.
    const Case cases[] = {
        { "double", {}, 2, false, true, ParamChangeKind::doubleClick },
        { "right, assignable", right, 1, true, true, ParamChangeKind::openModifier },
        { "right, not assignable", right, 1, false, true, ParamChangeKind::contextMenu },
        { "right, no modifier clicks", right, 1, true, false, ParamChangeKind::contextMenu },
    };

    for (auto& c : cases)
    {
        auto fader = createFader();
        fader->setModifierAssignable (c.assignable);

        if (! c.rightClickModifier)
            fader->disableRightClickModifier();

        ChangeRecorder<QELSliderComponent> recorder (*fader);
        // The point lies beside the thumb at the top. A plain press here would bring the thumb to
        // y 55, so an unchanged y 0 shows that the special kinds are handled without a move.
        pressAt (*fader, { 30.0f, 60.0f }, c.mods, c.clicks);
        pumpMessages();
        EXPECT_EQ (recorder.kinds, std::vector<int> { c.kind }) << c.name;
        EXPECT_EQ (fader->getThumb()->getY(), 0) << c.name << ": the thumb stays";

        // On the thumb too.
        fader->getThumb()->mouseDown (mouseEventAt (*fader->getThumb(), { 5.0f, 5.0f }, c.mods, c.clicks));
        pumpMessages();
        EXPECT_EQ (recorder.kinds, (std::vector<int> { c.kind, c.kind })) << c.name << " on the thumb";

        fader->setEnabled (false);
        pressAt (*fader, { 30.0f, 60.0f }, c.mods, c.clicks);
        // A plain press is tried too, since it takes the path that moves the thumb. While disabled
        // neither press may report, so the count stays at the 2 from above.
        pressAt (*fader, { 30.0f, 60.0f });
        pumpMessages();
        EXPECT_EQ (recorder.calls, 2) << c.name << " while disabled";
    }
}

// Follows one drag from press to release. The thumb's top is the pointer minus the 5 px grab
// offset at each stage, and a report is sent only when the thumb has really moved.
TEST_F (QELSliderComponentTest, ADragReportsEveryMoveAndTheReleaseWhenItMoved)
{
    auto fader = createFader();
    ChangeRecorder<QELSliderComponent> recorder (*fader);
    auto& thumb = *fader->getThumb();

    thumb.mouseDown (onThumbAt (*fader, { 10.0f, 5.0f }));
    pumpMessages();
    EXPECT_EQ (recorder.calls, 0) << "pressed at its grab point, the thumb stays";

    // Pointer 25 - 5 gives y 20, and 45 - 5 gives y 40 in the next drag. Pumping between the two
    // makes them two reports.
    thumb.mouseDrag (onThumbAt (*fader, { 10.0f, 25.0f }));
    pumpMessages();
    EXPECT_TRUE (thumb.isDragging());
    EXPECT_EQ (thumb.getY(), 20);
    thumb.mouseDrag (onThumbAt (*fader, { 10.0f, 45.0f }));
    pumpMessages();
    EXPECT_EQ (thumb.getY(), 40);
    EXPECT_EQ (recorder.kinds, (std::vector<int> { 4, 4 }));

    // While the thumb is dragged device values change the readout's text only.
    addReadout (*fader);
    // Proportion 1 would normally send the thumb to y 0. During a drag the user's hand wins, while
    // the readout text and the number read from it are still updated.
    fader->setDisplayedValue (1.0f, "10.0");
    EXPECT_EQ (thumb.getY(), 40);
    EXPECT_EQ (fader->getReadout()->getValueText(), "10.0");
    EXPECT_EQ (fader->getFloatValue(), 10.0f);

    thumb.mouseUp (onThumbAt (*fader, { 10.0f, 45.0f }));
    pumpMessages();
    EXPECT_EQ (recorder.calls, 2) << "released where it was dragged to";
    EXPECT_FALSE (thumb.isDragging());

    // Drag to y 60 and release at y 70, with no pump between them. The release moves the thumb
    // too, and the single report that arrives finds it at its final place.
    thumb.mouseDrag (onThumbAt (*fader, { 10.0f, 65.0f }));
    thumb.mouseUp (onThumbAt (*fader, { 10.0f, 75.0f }));
    pumpMessages();
    EXPECT_EQ (thumb.getY(), 70);
    EXPECT_EQ (recorder.calls, 3) << "the moves coalesce into one message";
    EXPECT_EQ (recorder.kinds.back(), ParamChangeKind::continuousChange);

    fader->setDisplayedValue (1.0f, "10.0");
    EXPECT_EQ (thumb.getY(), 0) << "after the release device values move the thumb again";
}

// With editing off neither a drag nor a click on the track may act. Otherwise the drag would leave
// the thumb at y 50 and the click at y 75.
TEST_F (QELSliderComponentTest, NothingMovesWhileEditingIsOff)
{
    auto fader = createFader();
    fader->setEditEnabled (false);
    ChangeRecorder<QELSliderComponent> recorder (*fader);
    auto& thumb = *fader->getThumb();

    thumb.mouseDown (onThumbAt (*fader, { 10.0f, 5.0f }));
    thumb.mouseDrag (onThumbAt (*fader, { 10.0f, 55.0f }));
    thumb.mouseUp (onThumbAt (*fader, { 10.0f, 55.0f }));
    pressAt (*fader, { 30.0f, 80.0f });
    pumpMessages();

    EXPECT_EQ (thumb.getY(), 0);
    EXPECT_EQ (recorder.calls, 0);

    // The readout follows the setting.
    addReadout (*fader);
    // The readout was added while editing was off, so the setting is switched both ways to see
    // each change reach it.
    fader->setEditEnabled (true);
    EXPECT_TRUE (fader->getReadout()->isEditEnabled());
    fader->setEditEnabled (false);
    EXPECT_FALSE (fader->getReadout()->isEditEnabled());
}

// Limits are given relative to the track rectangle and stored in the slider's own coordinates:
// with the track at y 20, limits 10 and 60 become 30 and 80. The pointer is clamped to them and
// then spread over the whole travel.
TEST_F (QELSliderComponentTest, LimitsClampThePointerFromTheTrackRectangle)
{
    auto fader = createFader();
    fader->setBackgroundImage (solidImage (40, 100, red), { 0, 20, 40, 100 });
    // The pair -1, -1 stands for limits that were never set.
    EXPECT_EQ (fader->getTravelLimits(), (std::pair<int, int> { -1, -1 })) << "unset";

    // Without limits the pointer runs over the travel plus the grab offset, 5 to 105.
    EXPECT_TRUE (fader->moveThumbTo (42));
    EXPECT_EQ (fader->getThumb()->getY(), 37);

    fader->setTravelLimits (10, 60);
    EXPECT_EQ (fader->getTravelLimits(), (std::pair<int, int> { 30, 80 }));

    struct Case
    {
        int pointer, thumbY;
    };

    // The grab offset plays no part once limits are set. Pointer 42 is (42 - 30) / 50 = 0.24 of
    // the way, so y 24. Pointer 25 is clamped to 30 and gives 0, 100 is clamped to 80 and gives
    // 100, and 55 is halfway.
    for (auto& c : { Case { 42, 24 }, Case { 25, 0 }, Case { 100, 100 }, Case { 55, 50 } })
    {
        fader->moveThumbTo (c.pointer);
        EXPECT_EQ (fader->getThumb()->getY(), c.thumbY) << c.pointer;
    }

    auto horizontal = createHorizontalFader();
    horizontal->setBackgroundImage (solidImage (100, 40, red), { 15, 0, 100, 40 });
    horizontal->setTravelLimits (5, 55);
    // Here the track's x is added: 15 + 5 = 20 and 15 + 55 = 70. Pointer 45 is then (45 - 20) /
    // 50, half of the travel, which is x 50.
    EXPECT_EQ (horizontal->getTravelLimits(), (std::pair<int, int> { 20, 70 }));
    horizontal->moveThumbTo (45);
    EXPECT_EQ (horizontal->getThumb()->getX(), 50);
}

TEST_F (QELSliderComponentTest, TheWheelStepsAndGoesOnToTheParent)
{
    // Stands in for a scrolling parent and counts the wheel events that reach it.
    struct WheelWatcher : public juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    };

    struct Case
    {
        float deltaX, deltaY;
        bool reversed, enabled;
        int kind;
    };

    // A kind of 0 in this table means that no report is expected. The direction comes from the
    // vertical delta, and anything not above zero counts as down, which is why a purely horizontal
    // wheel steps down.
    const Case cases[] = {
        { 0.0f, 0.5f, false, true, ParamChangeKind::stepUpCoarse },
        { 0.0f, -0.5f, false, true, ParamChangeKind::stepDownCoarse },
        { 0.5f, 0.0f, false, true, ParamChangeKind::stepDownCoarse }, // horizontal only: down
        { 0.0f, 0.5f, true, true, ParamChangeKind::stepDownCoarse },
        { 0.0f, 0.5f, false, false, 0 },
    };

    for (auto& c : cases)
    {
        WheelWatcher parent;
        auto fader = createFader();
        // The parent has to be in place before the wheel event, because the fader passes the event
        // upwards. It does not take ownership; the unique_ptr still holds the fader.
        parent.addAndMakeVisible (*fader);
        fader->setWheelReversed (c.reversed);
        fader->setWheelEnabled (c.enabled);
        ChangeRecorder<QELSliderComponent> recorder (*fader);

        auto wheel = wheelDelta (c.deltaY);
        wheel.deltaX = c.deltaX;
        fader->mouseWheelMove (mouseEventIn (*fader), wheel);
        pumpMessages();

        EXPECT_EQ (recorder.kinds, c.kind == 0 ? std::vector<int>() : std::vector<int> { c.kind })
            << c.deltaX << " " << c.deltaY;
        // The parent gets the event exactly once in each case, whether or not the fader used it
        // for a step. A fader with its wheel switched off must not swallow it.
        EXPECT_EQ (parent.wheels, 1);
        parent.removeChildComponent (fader.get());
    }
}

// Checks two separate answers per key: what is reported, and whether the key was consumed. An
// unconsumed key stays available to other handlers, so the result must be false wherever the
// slider does nothing.
TEST_F (QELSliderComponentTest, KeysReportStepsOpenTheReadoutAndTheModifierEditor)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool readout, assignable;
        int kind;
        bool consumed;
    };

    // A kind of 0 means no report, which is not the same as unconsumed: Return with a readout is
    // consumed because it opens the text entry, yet it reports nothing. Ctrl turns both page down
    // and M into keys the slider leaves alone.
    const Case cases[] = {
        { "up", juce::KeyPress (juce::KeyPress::upKey), false, false, ParamChangeKind::stepUpCoarse, true },
        { "down", juce::KeyPress (juce::KeyPress::downKey), false, false, ParamChangeKind::stepDownCoarse, true },
        { "left", juce::KeyPress (juce::KeyPress::leftKey), false, false, ParamChangeKind::stepDownCoarse, true },
        { "right", juce::KeyPress (juce::KeyPress::rightKey), false, false, ParamChangeKind::stepUpCoarse, true },
        { "page up", juce::KeyPress (juce::KeyPress::pageUpKey), false, false, ParamChangeKind::stepUpCoarse, true },
        { "ctrl page down", juce::KeyPress (juce::KeyPress::pageDownKey, juce::ModifierKeys::ctrlModifier, 0), false, false, 0, false },
        { "home", juce::KeyPress (juce::KeyPress::homeKey), false, false, 0, false },
        { "return with readout", juce::KeyPress (juce::KeyPress::returnKey), true, false, 0, true },
        { "return without readout", juce::KeyPress (juce::KeyPress::returnKey), false, false, 0, false },
        { "M, assignable", juce::KeyPress ('M'), false, true, ParamChangeKind::openModifier, true },
        { "M, not assignable", juce::KeyPress ('M'), false, false, 0, false },
        { "ctrl M", juce::KeyPress ('M', juce::ModifierKeys::ctrlModifier, 0), false, true, 0, false },
    };

    for (auto& c : cases)
    {
        auto fader = createFader();
        fader->setModifierAssignable (c.assignable);

        if (c.readout)
            addReadout (*fader);

        ChangeRecorder<QELSliderComponent> recorder (*fader);
        EXPECT_EQ (fader->keyPressed (c.key), c.consumed) << c.name;
        pumpMessages();
        EXPECT_EQ (recorder.kinds, c.kind == 0 ? std::vector<int>() : std::vector<int> { c.kind }) << c.name;

        if (c.readout)
        {
            EXPECT_TRUE (fader->isTextEntryActive()) << c.name;
            // The entry is closed before the fader is disabled, so the last check below concerns
            // the key alone and not an open editor.
            fader->endTextEntry();
            EXPECT_FALSE (fader->isTextEntryActive());
        }

        fader->setEnabled (false);
        EXPECT_FALSE (fader->keyPressed (c.key)) << c.name << " while disabled";
    }
}

// Focus that the user causes by mouse or Tab is reported as a click. Focus given by program code
// is not, so code that moves the focus does not look like a user action.
TEST_F (QELSliderComponentTest, FocusFromAClickOrTabReportsAClick)
{
    for (auto [cause, reported] : { std::pair<juce::Component::FocusChangeType, bool> {
                                        juce::Component::focusChangedByMouseClick, true },
                                    { juce::Component::focusChangedByTabKey, true },
                                    { juce::Component::focusChangedDirectly, false } })
    {
        auto fader = createFader();
        ChangeRecorder<QELSliderComponent> recorder (*fader);
        fader->focusGained (cause);
        pumpMessages();
        EXPECT_EQ (recorder.kinds, reported ? std::vector<int> { ParamChangeKind::click } : std::vector<int>());
    }
}

TEST_F (QELSliderComponentTest, ATypedReadoutValueIsReportedWithItsNumber)
{
    auto fader = createFader();
    addReadout (*fader);
    // The range makes the readout numeric. That is why the letter typed below is dropped and
    // "-3.5x" becomes "-3.5".
    fader->setRange (-20.0f, 20.0f);
    ChangeRecorder<QELSliderComponent> recorder (*fader);
    auto* readout = fader->getReadout();

    readout->mouseDown (mouseEventIn (*readout));
    pumpMessages();
    EXPECT_EQ (recorder.kinds, std::vector<int> { ParamChangeKind::click }) << "opening the entry is a click";

    // The label has an editor only while the entry is open, so this pointer is null if the press
    // did not open it. The label owns the editor; do not use the pointer once Return has closed
    // the entry.
    auto* editor = readout->getEditorLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->insertTextAtCaret ("-3.5x");
    EXPECT_EQ (editor->getText(), "-3.5");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();

    EXPECT_EQ (recorder.kinds, (std::vector<int> { ParamChangeKind::click, ParamChangeKind::typedValue }));
    EXPECT_EQ (fader->getFloatValue(), -3.5f);
    // On a linear scale -3.5 in -20..20 would be 0.4125, near y 59. The number is only reported,
    // and placing the thumb is left to a later device value.
    EXPECT_EQ (fader->getThumb()->getY(), 0) << "typing does not move the thumb";

    // Other kinds of the readout are not passed on.
    readout->sendParamChange (ParamChangeKind::continuousChange, true, 0);
    EXPECT_EQ (recorder.calls, 2);
}

// The sanitiser returns whether the text is acceptable and may rewrite it in place. Setting a
// range turns on the number check, but clamping waits until the range has been marked dirty and
// rangeChanged has run.
TEST_F (QELSliderComponentTest, TheRangeMakesTheReadoutNumeric)
{
    auto fader = createFader();
    addReadout (*fader);
    auto& readout = *fader->getReadout();

    juce::String text ("1x");
    EXPECT_TRUE (readout.sanitiseNumericText (text)) << "any text before a range";

    fader->setRange (-10.0f, 10.0f);
    text = "1x";
    EXPECT_FALSE (readout.sanitiseNumericText (text));
    text = "-50";
    EXPECT_TRUE (readout.sanitiseNumericText (text));
    EXPECT_EQ (text, "-50") << "a range set afresh is not dirty: no clamp";

    fader->markRangeDirty();
    fader->rangeChanged();
    // The text is still "-50" from the check above, so the same input that passed unchanged before
    // is now pulled up to the minimum.
    EXPECT_TRUE (readout.sanitiseNumericText (text));
    EXPECT_EQ (text, "-10") << "a dirty range clamps";
}

TEST_F (QELSliderComponentTest, UnitsSwitchBetweenTheTwoSizes)
{
    auto fader = createFader();
    addReadout (*fader);
    // A position other than the origin shows that switching sizes changes the height and keeps the
    // top left corner.
    fader->setTopLeftPosition (7, 9);

    fader->setUnitsText ("dB");
    EXPECT_EQ (fader->getBounds(), juce::Rectangle<int> (7, 9, 40, 140));
    EXPECT_TRUE (fader->getReadout()->isUnitsInText());

    fader->setUnitsText ({});
    EXPECT_EQ (fader->getBounds(), juce::Rectangle<int> (7, 9, 40, 130));
    EXPECT_FALSE (fader->getReadout()->isUnitsInText());

    // Sizes that were never given take the size the slider has when it is first laid out.
    QELSliderComponent plain;
    plain.setBounds (0, 0, 30, 90);
    plain.setUnitsText ("ms");
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (0, 0, 30, 90));
}

// Modes 0 and 1 fill from the top, by the proportion and by its remainder: 0.3 of 100 px gives 30
// or 70. Modes 2 and 3 do the same from the left across 50 px, giving 15 or 35. Modes 4 and 5 fill
// between the centre and the value, and unknown modes draw nothing.
TEST_F (QELSliderComponentTest, DrawsTheIndicatorOfEachMode)
{
    struct Case
    {
        int mode;
        float proportion;
        juce::Rectangle<int> area;
    };

    // The indicator area is (10, 20, 50, 100); the centre of modes 4 and 5 is 0.5.
    const Case cases[] = {
        { 0, 0.3f, { 10, 20, 50, 30 } },
        { 1, 0.3f, { 10, 20, 50, 70 } },
        { 2, 0.3f, { 10, 20, 15, 100 } },
        { 3, 0.3f, { 10, 20, 35, 100 } },
        { 4, 0.3f, { 25, 20, 10, 100 } },
        { 4, 0.8f, { 35, 20, 15, 100 } },
        { 4, 0.5f, {} },
        { 5, 0.3f, { 10, 70, 50, 20 } },
        { 5, 0.8f, { 10, 40, 50, 30 } },
        { 5, 1.0f, { 10, 20, 50, 50 } },
        { 5, 0.0f, { 10, 70, 50, 50 } },
        { 5, 0.5f, {} },
        { 6, 0.3f, {} },
        { -1, 0.3f, {} },
    };

    for (auto& c : cases)
    {
        // This slider has no thumb and no images, so the indicator is the only thing painted. It
        // also shows that the proportion is kept without a thumb.
        QELSliderComponent fader;
        fader.setSize (80, 140);
        fader.setIndicatorStyle (c.mode, { 10.0f, 20.0f, 50.0f, 100.0f }, 0.0f, blue, 0.6f, 0.5f);
        fader.setThumbProportion (c.proportion);

        const auto image = paintToImage (fader);
        const auto trace = "mode " + juce::String (c.mode) + " at " + juce::String (c.proportion);
        EXPECT_EQ (inkBounds (image, juce::Colours::transparentBlack), c.area) << trace;
        // The bounds alone would accept a bar with holes or soft edges. Counting the blue pixels
        // proves that the area is filled completely.
        EXPECT_EQ (countPixelsNear (image, c.area, blue), c.area.getWidth() * c.area.getHeight()) << trace;
    }
}

TEST_F (QELSliderComponentTest, ADisabledIndicatorTakesItsOwnAlpha)
{
    QELSliderComponent fader;
    fader.setSize (60, 60);
    fader.setIndicatorStyle (2, { 0.0f, 0.0f, 60.0f, 60.0f }, 0.0f, juce::Colour (0x400000ff), 0.6f, 0.5f);
    // Mode 2 at proportion 1 fills the full width, so the sampled centre pixel is inside the bar.
    fader.setThumbProportion (1.0f);
    fader.disabledAlpha = 1.0f; // the whole slider keeps its alpha, so the indicator's own shows

    EXPECT_EQ (pixelAt (paintToImage (fader), 30, 30).getAlpha(), 255) << "enabled: opaque, whatever the colour's alpha";

    fader.setEnabled (false);
    // 0.6 x 255 = 153, which is 0x99. The 0x40 alpha of the colour passed in is used in neither
    // state.
    EXPECT_EQ (pixelAt (paintToImage (fader), 30, 30).getAlpha(), 153);
    EXPECT_TRUE (isNear (pixelAt (paintToImage (fader), 30, 30), juce::Colour (0x990000ff), 3));

    // Disabling fades the whole slider and disables its readout.
    auto faded = createFader();
    addReadout (*faded);
    faded->setEnabled (false);
    // This fader keeps its default disabledAlpha, unlike the one above, so the component as a
    // whole fades to 0.6. Enabling it again must restore full alpha.
    EXPECT_EQ (faded->getAlpha(), 0.6f);
    EXPECT_FALSE (faded->getReadout()->isEnabled());
    faded->setEnabled (true);
    EXPECT_EQ (faded->getAlpha(), 1.0f);
}

// Gives each layer its own colour and samples points where a layer covers the one before it, so a
// changed paint order shows up as a wrong colour.
TEST_F (QELSliderComponentTest, PaintsTrackSlotIndicatorCaptionAndThenTheThumb)
{
    QELSliderComponent fader;
    fader.init ({}, { 0, 0, 100, 100 }, {}, solidImage (10, 10, red), solidImage (10, 10, white), {});
    fader.setBackgroundImage (solidImage (10, 10, red), { 0, 0, 100, 100 });
    auto slot = solidDrawable (4, 4, green);
    auto thumb = solidDrawable (10, 10, white);
    fader.setImages (slot.get(), { 20, 0, 60, 100 }, thumb.get(), { 70, 70, 10, 10 }, QELSliderComponent::vertical);
    // At proportion 0.5 this bar covers x 0 to 50 and y 40 to 60. It crosses the slot, which
    // starts at x 20, and the caption area, which starts at (30, 50).
    fader.setIndicatorStyle (2, { 0.0f, 40.0f, 100.0f, 20.0f }, 0.0f, blue, 0.6f, 0.5f);
    fader.setTravel (60, 80);
    // Halfway through the travel of 60 to 80 the thumb's top is at y 70, so it covers rows 70 to
    // 79.
    fader.setThumbProportion (0.5f);
    fader.setLabelStyle ({ 30, 50, 40, 40 }, juce::Justification::centred, font (regularFont, 12.0f), yellow, 12.0f);
    fader.setLabelBackgroundColour (yellow);

    const auto image = paintToImage (fader);
    EXPECT_TRUE (isNear (pixelAt (image, 5, 5), red)) << "the track";
    EXPECT_TRUE (isNear (pixelAt (image, 25, 5), green)) << "the slot over the track";
    EXPECT_TRUE (isNear (pixelAt (image, 25, 45), blue)) << "the indicator over the slot";
    EXPECT_TRUE (isNear (pixelAt (image, 45, 55), yellow)) << "the caption field over the indicator";
    // The caption area starts at x 30 but its fill starts at 31, so column 30 still shows the
    // indicator.
    EXPECT_TRUE (isNear (pixelAt (image, 30, 55), blue)) << "the caption field is inset by a pixel";
    EXPECT_TRUE (isNear (pixelAt (image, 75, 75), white)) << "the thumb over the caption field";
}

// While the slider is assignable, the on or off image replaces the track, depending on whether the
// modifier is active. When it is not assignable the active flag has no effect.
TEST_F (QELSliderComponentTest, WhileAModifierCanBeAssignedItsTrackShows)
{
    auto on = solidDrawable (4, 4, green);
    auto off = solidDrawable (4, 4, blue);

    struct Case
    {
        const char* name;
        bool assignable, active, withOff;
        juce::Rectangle<int> rect;
        juce::Colour inside, outside;
    };

    // An empty rectangle lets the image cover both sampled points. A rectangle of its own limits
    // the image to that area, and the rest stays transparent. If the image for the current state
    // is missing, the normal track is drawn.
    const Case cases[] = {
        { "not assignable", false, true, true, {}, red, red },
        { "inactive", true, false, true, {}, blue, blue },
        { "active", true, true, true, {}, green, green },
        { "active, own area", true, true, true, { 0, 0, 20, 20 }, green, juce::Colour() }, // the track is not drawn
        { "inactive without its image: the track", true, false, false, {}, red, red },
    };

    for (auto& c : cases)
    {
        auto fader = createFader();
        fader->setModifierBackgrounds (on.get(), c.withOff ? off.get() : nullptr, c.rect);
        fader->setModifierAssignable (c.assignable);
        fader->setModifierActive (c.active);
        // Sends the white thumb to y 100, clear of both sampled points.
        fader->setThumbProportion (0.0f);

        const auto image = paintToImage (*fader);
        EXPECT_TRUE (isNear (pixelAt (image, 10, 10), c.inside)) << c.name;
        EXPECT_TRUE (isNear (pixelAt (image, 35, 60), c.outside)) << c.name;
    }
}

TEST_F (QELSliderComponentTest, TheCaptionShowsTheParameterNameInItsArea)
{
    auto fader = createFader();
    fader->setThumbProportion (0.0f);
    fader->setLabelStyle ({ 0, 0, 0, 30 }, juce::Justification::centred, font (boldFont, 14.0f), white, 14.0f);
    fader->setParamName ("Level");

    // A slider without images paints nothing but its caption, so the ink bounds are those of the
    // text.
    QELSliderComponent bare;
    bare.setSize (40, 130);
    bare.setLabelStyle ({ 0, 0, 0, 30 }, juce::Justification::centred, font (boldFont, 14.0f), white, 14.0f);
    bare.setParamName ("Level");
    const auto ink = inkBounds (paintToImage (bare), juce::Colours::transparentBlack);
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 40, 30).contains (ink)) << "a width of 0 takes the slider's";
    EXPECT_FALSE (ink.isEmpty());

    // The caption area doubles as a drag handle. It covers rows 0 to 29 over the full width, so y
    // 10 is on it and y 60 is not.
    EXPECT_TRUE (fader->isOnDragHandle (mouseEventAt (*fader, { 20.0f, 10.0f })));
    EXPECT_FALSE (fader->isOnDragHandle (mouseEventAt (*fader, { 20.0f, 60.0f })));
}

TEST_F (QELSliderComponentTest, TheTitleCarriesTheReadoutText)
{
    auto fader = createFader();
    fader->setParamName ("Level");
    fader->setDisplayedValue (0.5f, "-3.0");
    EXPECT_EQ (fader->getTitle(), "Level") << "without a readout there is no value text";

    addReadout (*fader);
    // The same call as before the readout existed. The title now gains the value text, and the
    // float value is the number read from that text, not the proportion 0.5.
    fader->setDisplayedValue (0.5f, "-3.0");
    EXPECT_EQ (fader->getTitle(), "Level: -3.0");
    EXPECT_EQ (fader->getFloatValue(), -3.0f);

    fader->setReadoutText ("4.5");
    EXPECT_EQ (fader->getFloatValue(), 4.5f);
    EXPECT_EQ (fader->getReadout()->getValueText(), "4.5");
}

TEST_F (QELSliderComponentTest, ScalingReachesTheReadoutAndTheThumb)
{
    auto fader = createFader();
    addReadout (*fader);
    // The readout already exists at this point, so it is this call that must hand the scale on to
    // it and to the thumb.
    fader->setScale (1.5, true);

    // Unscaled bounds keep the layout numbers, so scaling must not alter them; the enlargement is
    // in the transform.
    EXPECT_EQ (fader->getUnscaledBounds(), juce::Rectangle<int> (0, 0, 40, 130));
    EXPECT_EQ (fader->getReadout()->getScale(), 1.5);
    EXPECT_EQ (fader->getThumb()->getScale(), 1.5);
    EXPECT_EQ (fader->getThumb()->getUnscaledBounds(), juce::Rectangle<int> (0, 0, 20, 10));
    EXPECT_EQ (fader->getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (fader->getThumb()->getTransform(), juce::AffineTransform::scale (1.5f));
}

TEST_F (QELSliderComponentTest, TheFaderImagesAreDrawingsOfTheFaderStylesSizes)
{
    // The faders' style reader takes only drawable composites, each drawn into its rectangle whole.
    struct Case
    {
        const char* fileName;
        int width, height;
    };

    for (auto& c : { Case { "svg/fader/slider_track.svg", 73, 230 }, Case { "svg/fader/slider_slot.svg", 73, 230 },
                     Case { "svg/fader/slider_thumb.svg", 73, 73 }, Case { "svg/fader/hslider_slot.svg", 174, 40 },
                     Case { "svg/fader/hslider_thumb.svg", 40, 40 }, Case { "svg/fader/mini_slot.svg", 35, 220 },
                     Case { "svg/fader/mini_thumb.svg", 35, 23 } })
    {
        // The cast gives null both for a missing drawable and for one of another type. The assert
        // then ends the test before the pointer is used. The skin keeps the drawable, so nothing
        // is deleted here.
        auto* drawable = dynamic_cast<juce::DrawableComposite*> (skin().getDrawable (c.fileName, false));
        ASSERT_NE (drawable, nullptr) << c.fileName;
        // The bounds must start at 0, 0 and match the full size. A drawing with an empty margin
        // would have smaller bounds and would be stretched when drawn into its rectangle.
        EXPECT_EQ (drawable->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, (float) c.width, (float) c.height))
            << c.fileName;
    }
}

TEST_F (QELSliderComponentTest, AHighlightFillsBehindTheTrackAndRepaintsOnlyWhenItChanges)
{
    QELSliderComponent fader;
    fader.init ({}, { 0, 0, 40, 100 }, {}, {}, {}, {});
    fader.setBackgroundImage (solidImage (20, 20, red), { 10, 10, 20, 80 });
    // JUCE passes repaints on to a cached image only while the component is visible, so without
    // this the counter below would stay at 0.
    fader.setVisible (true);
    EXPECT_TRUE (fader.getHighlightColour().isTransparent()) << "nothing is marked at first";
    EXPECT_TRUE (isNear (pixelAt (paintToImage (fader), 2, 50), juce::Colours::transparentBlack));

    auto* repaints = new RepaintCounter();
    // The component takes ownership of the counter. Attaching it causes a repaint of its own, so
    // the count is set to 0 afterwards.
    fader.setCachedComponentImage (repaints);
    repaints->count = 0;

    fader.setHighlightColour (blue);
    const auto afterChange = repaints->count;
    // Only some repaint is required, not a fixed number. The second call is then compared with the
    // count seen here.
    EXPECT_GT (afterChange, 0);
    fader.setHighlightColour (blue);
    EXPECT_EQ (repaints->count, afterChange) << "the same colour again repaints nothing";

    // Removing the counter deletes it, so the pointer must not be used below. It has to go before
    // painting, because a cached image takes over the drawing of its component.
    fader.setCachedComponentImage (nullptr);
    const auto image = paintToImage (fader);
    // The track covers x 10 to 30, so x 2 lies beside it and shows the highlight alone.
    EXPECT_TRUE (isNear (pixelAt (image, 2, 50), blue)) << "around the track";
    EXPECT_TRUE (isNear (pixelAt (image, 20, 50), red)) << "the track over the highlight";
}

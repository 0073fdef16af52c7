/*
 * Tests three widgets of a block grid: the jack that belongs to a cell, the cable between two
 * points, and the selector whose handles are dragged along one axis. Mouse handlers and paint
 * methods are called directly with made-up events, and the results are read from state, bounds or
 * single pixels. A jack talks to its Z3BlockComponent, whose highlight depends on what a listener
 * says about targeted jacks, so JackGrid plays that listener. A selector reports the start, the
 * moves and the end of a drag to its own listener, and ColumnSelector bundles such a setup with a
 * recorder.
 */
#include "controls/CableComponent.h"
#include "controls/GridSliderComponent.h"
#include "controls/JackComponent.h"
#include "controls/Z3BlockComponent.h"
#include "skin/SkinManager.h"
#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

using WidgetTesting::mouseEventAt;
using WidgetTesting::mouseEventIn;

namespace
{
// Each colour and each tooltip is different, so a single pixel or string tells which state the
// jack chose.
JackStyle makeJackStyle()
{
    JackStyle style;
    style.colourNormal = juce::Colour (0xff101010);
    style.colourToggled = juce::Colour (0xff202020);
    style.colourMake = juce::Colour (0xff303030);
    style.colourBreak = juce::Colour (0xff404040);
    style.colourOver = juce::Colour (0xff505050);
    style.colourOverToggled = juce::Colour (0xff606060);
    style.tooltipNormal = "normal";
    style.tooltipSelected = "selected";
    style.tooltipMake = "make";
    style.tooltipBreak = "break";
    style.width = 12;
    style.height = 16;
    return style;
}

juce::Colour paintJack (JackComponent& jack, bool over)
{
    // The image starts transparent, so a jack that draws nothing reads as 0. The hover flag goes
    // straight to paintButton, so no mouse has to move.
    juce::Image image (juce::Image::ARGB, jack.getWidth(), jack.getHeight(), true);
    juce::Graphics g (image);
    jack.paintButton (g, over, false);
    return image.getPixelAt (jack.getWidth() / 2, jack.getHeight() / 2);
}

/** The grid's answer for targeted jacks. */
struct JackGrid final : public Z3BlockComponent::Listener
{
    // A test flips this to give the same answer for whichever jack is asked about. The other
    // overrides just complete the interface.
    bool targeted = false;
    juce::uint16 getDragTargetBlockId() override { return 0; }
    void setDragTargetBlockId (juce::uint16) override {}
    bool isJackTargeted (int, int, bool) override { return targeted; }
    void selectBlockById (juce::uint16, bool) override {}
    void selectCell (int, int, bool) override {}
};
} // namespace

TEST (JackStyle, ReadsSizesTextsColoursAndKeepsWhatIsUnset)
{
    SkinManager skin;
    JackStyle style;
    // Preset to a value the XML does not mention, to see that the reader overwrites only the
    // colours it finds.
    style.colourBreak = juce::Colour (0xff123456);
    const auto element = juce::parseXML ("<Widget jackWidth=\"12\" jackHeight=\"16\" tooltipNormal=\"Output\""
                                         " colorNormal=\"FF5A5E64\" colorOverToggled=\"FFE0A030\" radius=\"3\""
                                         " imageX=\"2\" imageY=\"4\" image=\"svg/none.svg\"/>");
    readJackStyle (skin, element.get(), style);

    EXPECT_EQ (style.width, 12);
    EXPECT_EQ (style.height, 16);
    EXPECT_EQ (style.tooltipNormal, "Output");
    EXPECT_TRUE (style.tooltipMake.isEmpty());
    EXPECT_EQ (style.colourNormal, juce::Colour (0xff5a5e64));
    EXPECT_EQ (style.colourOverToggled, juce::Colour (0xffe0a030));
    EXPECT_EQ (style.colourBreak, juce::Colour (0xff123456)) << "an unset colour stays";
    EXPECT_FLOAT_EQ (style.radius, 3.0f);
    EXPECT_EQ (style.imageX, 2);
    EXPECT_EQ (style.image, nullptr) << "a missing drawable gives no image";

    JackStyle untouched;
    readJackStyle (skin, nullptr, untouched);
    EXPECT_EQ (untouched.width, 0);
}

TEST (JackComponent, FillFollowsTargetToggleHoverAndShownInThatOrder)
{
    struct Case
    {
        const char* name;
        bool targeted, connected, toggled, shown, over;
        juce::uint32 fill;
    };

    // With neither shown nor over there is no fill at all. A target decides before the toggle:
    // "would break" is toggled as well, yet takes 404040 and not 202020. Hovering a targeted jack
    // gives 606060 whether or not it is connected, the same colour as hovering a toggled one.
    const Case cases[] = {
        { "idle", false, false, false, false, false, 0 },
        { "shown", false, false, false, true, false, 0xff101010 },
        { "hovered", false, false, false, false, true, 0xff505050 },
        { "toggled", false, false, true, true, false, 0xff202020 },
        { "toggled and hovered", false, false, true, false, true, 0xff606060 },
        { "would make", true, false, false, true, false, 0xff303030 },
        { "would break", true, true, true, true, false, 0xff404040 },
        { "would make, hovered", true, false, false, false, true, 0xff606060 },
        { "would break, hovered", true, true, false, false, true, 0xff606060 },
    };

    Z3BlockComponent cell (0, 1, { 0, 0, 72, 48 });

    for (const auto& c : cases)
    {
        JackComponent jack (cell, true);
        jack.applyStyle (makeJackStyle());
        jack.setSize (12, 16);
        jack.setTargeted (c.targeted);
        jack.setConnectedToSelection (c.connected);
        jack.setShown (c.shown);
        jack.setToggleState (c.toggled, juce::dontSendNotification);

        EXPECT_EQ (paintJack (jack, c.over).getARGB(), c.fill) << c.name;
    }

    JackComponent disabled (cell, false);
    disabled.applyStyle (makeJackStyle());
    disabled.setSize (12, 16);
    disabled.setShown (true);
    disabled.setEnabled (false);
    EXPECT_EQ (paintJack (disabled, true).getARGB(), 0u) << "a disabled jack draws nothing";
}

TEST (JackComponent, TheTooltipIsChosenOnEntryAndTheCellStaysLitWhileAJackIsTargeted)
{
    Z3BlockComponent cell (2, 3, { 0, 0, 72, 48 });
    JackGrid grid;
    cell.setListener (&grid);
    JackComponent jack (cell, false);
    jack.applyStyle (makeJackStyle());
    jack.setSize (12, 16);
    EXPECT_EQ (jack.getTooltip(), "normal");

    // The text is picked in mouseEnter and not in the setters, so the mouse has to leave and enter
    // again before a changed state shows.
    jack.setTargeted (true);
    jack.mouseEnter (mouseEventIn (jack));
    EXPECT_EQ (jack.getTooltip(), "make");
    EXPECT_TRUE (cell.isOverHighlighted()) << "the whole cell lights up";

    jack.setConnectedToSelection (true);
    EXPECT_EQ (jack.getTooltip(), "make") << "the tooltip stays while the mouse stays";

    // When the mouse leaves, this answer decides whether the cell's highlight may go out.
    grid.targeted = true;
    jack.mouseExit (mouseEventIn (jack));
    EXPECT_TRUE (cell.isOverHighlighted()) << "a targeted jack keeps its cell lit";

    jack.mouseEnter (mouseEventIn (jack));
    EXPECT_EQ (jack.getTooltip(), "break");

    grid.targeted = false;
    jack.mouseExit (mouseEventIn (jack));
    EXPECT_FALSE (cell.isOverHighlighted());

    // The test has not taken the target or the connection back, yet the toggled text is expected.
    // For the tooltip the toggle comes first, whereas for the fill the target does.
    jack.setToggleState (true, juce::dontSendNotification);
    jack.mouseEnter (mouseEventIn (jack));
    EXPECT_EQ (jack.getTooltip(), "selected");
}

TEST (JackComponent, OnlyCompositeDrawablesBecomeIconsPlacedAtTheImagePosition)
{
    Z3BlockComponent cell (0, 0, { 0, 0, 72, 48 });
    juce::DrawableComposite composite;
    // DrawableComposite deletes its children in its destructor, so the square made with a raw new
    // has an owner.
    auto* square = new juce::DrawableRectangle();
    square->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 6.0f, 8.0f)));
    composite.addAndMakeVisible (square);
    composite.resetBoundingBoxToContentArea();
    juce::DrawableRectangle plain;

    auto style = makeJackStyle();
    style.image = &composite;
    style.imageMake = &plain;
    style.imageX = 3;
    style.imageY = 4;

    JackComponent jack (cell, true);
    jack.applyStyle (style);
    ASSERT_NE (jack.getNormalIcon(), nullptr);
    EXPECT_EQ (jack.getMakeCableIcon(), nullptr) << "not a composite drawable";
    EXPECT_EQ (jack.getNormalIcon()->getDrawableBounds().withPosition (0.0f, 0.0f),
               juce::Rectangle<float> (0.0f, 0.0f, 6.0f, 8.0f));
    EXPECT_EQ (jack.getNormalIcon()->getBoundsInParent(), juce::Rectangle<int> (3, 4, 6, 8));
    EXPECT_NE (jack.getNormalIcon(), &composite) << "the jack's own copy";

    const auto* normal = jack.getNormalIcon();
    // Swapping the drawables tries both branches again. The normal icon is offered a plain one and
    // keeps even its old x of 3 despite the new imageX of 10, while the make icon now gets the
    // composite and is placed at 10.
    style.image = &plain;
    style.imageMake = &composite;
    style.imageX = 10;
    jack.applyStyle (style);
    EXPECT_EQ (jack.getNormalIcon(), normal) << "no composite drawable: the icon stays as it was";
    EXPECT_EQ (jack.getNormalIcon()->getBoundsInParent(), juce::Rectangle<int> (3, 4, 6, 8));
    ASSERT_NE (jack.getMakeCableIcon(), nullptr);
    EXPECT_EQ (jack.getMakeCableIcon()->getBoundsInParent(), juce::Rectangle<int> (10, 4, 6, 8));
}

//==============================================================================
TEST (CableComponent, BoundsLeaveRoomForTheBandAndHalfTheThicknessRoundsToEven)
{
    struct Case
    {
        float thickness;
        juce::Point<int> start, end;
        juce::Rectangle<int> bounds;
    };

    // With h as half the thickness rounded to even, the bounds start 2h above the higher end and
    // are 4h taller than the drop. Thickness 5 gives 2.5 and 3 gives 1.5, so h = 2 for both: top
    // 50 - 4 = 46, height 60 + 8 = 68. Thickness 7 gives 3.5, so h = 4: top 42, height 16. Which
    // end is the higher one makes no difference.
    const Case cases[] = {
        { 5.0f, { 100, 50 }, { 200, 110 }, { 100, 46, 100, 68 } },
        { 3.0f, { 100, 50 }, { 200, 110 }, { 100, 46, 100, 68 } },
        { 3.0f, { 100, 110 }, { 200, 50 }, { 100, 46, 100, 68 } },
        { 7.0f, { 100, 50 }, { 188, 50 }, { 100, 42, 88, 16 } }, // same row: 4h high
    };

    for (const auto& c : cases)
    {
        CableComponent cable (c.thickness, juce::Colours::grey, juce::Colours::orange, 6);
        cable.setEndPoints (c.start, c.end);
        EXPECT_EQ (cable.getBounds(), c.bounds) << c.thickness;
    }
}

TEST (CableComponent, ThePointerMissesNearTheEndsAndHitsTheWholeBand)
{
    // A thin straight cable along y = 50: h = 1, so the bounds start at y = 48 and the stroke
    // covers local y 1 to 3; the hit band covers the whole height.
    CableComponent cable (2.0f, juce::Colours::grey, juce::Colours::orange, 6);
    cable.setEndPoints ({ 100, 50 }, { 188, 50 });
    ASSERT_EQ (cable.getBounds(), juce::Rectangle<int> (100, 48, 88, 4));

    struct Case
    {
        int x, y;
        bool hits;
    };

    // The last constructor argument, 6, is the tolerance at the ends. A point has to be more than
    // 6 from both to hit, so x = 6 and x = 88 - 6 = 82 miss.
    const Case cases[] = {
        { 44, 2, true },  // the middle
        { 6, 2, false },  // exactly the tolerance from the start
        { 7, 2, true },
        { 82, 2, false }, // exactly the tolerance from the end
        { 44, 0, true },  // beyond the 1-pixel stroke, inside the 8-pixel band
        { 44, 3, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (cable.hitTest (c.x, c.y), c.hits) << c.x << "," << c.y;

    int toStart = 0, toEnd = 0;
    // The point is in the cable's own coordinates and need not lie within its bounds: y = 6 is
    // below a height of 4. The start is 3 across and 4 down from it, hence 5.
    cable.getEndDistances (3, 6, toStart, toEnd); // (103, 54) in the grid
    EXPECT_EQ (toStart, 5);
    EXPECT_EQ (toEnd, 85); // 85.09 truncated
}

TEST (CableComponent, ADoubleClickSetsTheFlagAndSendsOneChangeMessage)
{
    struct Counter final : public juce::ChangeListener
    {
        int messages = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    } counter;

    CableComponent cable (3.0f, juce::Colours::grey, juce::Colours::orange, 6);
    cable.setEndPoints ({ 0, 20 }, { 88, 40 });
    cable.addChangeListener (&counter);

    cable.mouseDown (mouseEventAt (cable, { 44.0f, 12.0f }, {}, 1));
    cable.dispatchPendingMessages();
    EXPECT_FALSE (cable.isDoubleClicked());
    EXPECT_EQ (counter.messages, 0);

    // The second click of a double click arrives as another mouseDown with a click count of 2, and
    // that count sets the flag. Dispatching by hand then delivers the message without a message
    // loop.
    cable.mouseDown (mouseEventAt (cable, { 44.0f, 12.0f }, {}, 2));
    cable.dispatchPendingMessages();
    EXPECT_TRUE (cable.isDoubleClicked());
    EXPECT_EQ (counter.messages, 1);
    cable.removeChangeListener (&counter);
}

TEST (CableComponent, FillsItsBandInTheColourOfItsState)
{
    CableComponent cable (5.0f, juce::Colour (0xff808080), juce::Colour (0xffe0a030), 6);
    // Thickness 5 gives h = 2, so the component is 8 high with the line in its middle at local y =
    // 4. The drawn band reaches from 2 to 6 and leaves row 0 clear.
    cable.setEndPoints ({ 0, 20 }, { 88, 20 });

    for (auto toggled : { false, true })
    {
        cable.setToggleState (toggled, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, cable.getWidth(), cable.getHeight(), true);
        juce::Graphics g (image);
        cable.paintEntireComponent (g, false);
        EXPECT_EQ (image.getPixelAt (44, 4).getARGB(), toggled ? 0xffe0a030 : 0xff808080);
        EXPECT_EQ (image.getPixelAt (44, 0).getAlpha(), 0) << "outside the drawn band";
    }
}

//==============================================================================
namespace
{
struct SliderEvents final : public GridSliderComponent::Listener
{
    // The start is logged with the home slot, a move and the end with the slot the handle is over,
    // so one comparison covers both the order and the indexes.
    juce::StringArray calls;
    void sliderDragStarted (GridSliderButton& h) override { calls.add ("start " + juce::String (h.getHomeIndex())); }
    void sliderDragMoved (GridSliderButton& h) override { calls.add ("move " + juce::String (h.getCurrentIndex())); }
    void sliderDragEnded (GridSliderButton& h) override { calls.add ("end " + juce::String (h.getCurrentIndex())); }
};

/** A column selector of four 20-pixel slots with 2-pixel gaps, handles 15 x 10. */
struct ColumnSelector
{
    ColumnSelector()
    {
        image.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 15.0f, 10.0f)));
        selector.setBounds (0, 0, 88, 10);
        selector.addListener (&events);
        selector.setTooltip ("Move column");
        using Box = juce::Rectangle<int>;
        selector.createButtons ({ Box (0, 0, 20, 10), Box (22, 0, 20, 10), Box (44, 0, 20, 10), Box (66, 0, 20, 10) });
    }

    /** Presses the handle at its centre and drags it by (dx, dy). */
    void drag (GridSliderButton& handle, int dx, int dy)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto down = handle.getLocalBounds().getCentre().toFloat();
        // Presses at (7, 5), the integer centre of 15 x 10, then sends one drag event holding both
        // that point and the new one. No mouseUp follows, so the drag stays open until the test
        // ends it.
        handle.mouseDown (mouseEventAt (handle, down));
        const auto to = down.translated ((float) dx, (float) dy);
        handle.mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), to, {},
                                            1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &handle, &handle, now, down, now, 1, true));
    }

    // Declared before the selector, like the listener below, because the selector is given the
    // address of both and they have to outlive it.
    juce::DrawableRectangle image;
    SliderEvents events;
    GridSliderComponent selector { "columnSelector", false, &image, { 0, 0, 15, 10 } };
};
} // namespace

TEST (GridSliderComponent, HandlesSitAtHomeByIntegerHalving)
{
    ColumnSelector columns;
    ASSERT_EQ (columns.selector.getNumHandles(), 4);
    EXPECT_EQ (columns.selector.getHandle (0)->getBounds(), juce::Rectangle<int> (3, 0, 15, 10)); // 10 + 0 - 7
    EXPECT_EQ (columns.selector.getHandle (1)->getBounds(), juce::Rectangle<int> (25, 0, 15, 10));
    EXPECT_EQ (columns.selector.getHandle (0)->getTooltip(), "Move column");

    juce::DrawableRectangle image;
    // A vertical selector halves the heights instead of the widths: 21 / 2 = 10 and 15 / 2 = 7,
    // both rounded down.
    GridSliderComponent rows ("rowSelector", true, &image, { 0, 0, 10, 15 });
    rows.createButtons ({ juce::Rectangle<int> (0, 5, 10, 21) });
    EXPECT_EQ (rows.getHandle (0)->getBounds(), juce::Rectangle<int> (0, 8, 10, 15)); // 10 + 5 - 7
}

TEST (GridSliderComponent, ADraggedHandleStaysOnItsAxisInsideTheSelectorAndReportsTheLowestSlot)
{
    ColumnSelector columns;
    auto& handle = *columns.selector.getHandle (0);

    columns.drag (handle, 30, 25);
    EXPECT_EQ (handle.getY(), 0) << "held on the axis";
    EXPECT_EQ (handle.getX(), 33);
    // Leading edge 33 in slot 1 (22-42), trailing 48 in slot 2: the lower slot wins.
    EXPECT_EQ (handle.getCurrentIndex(), 1);
    EXPECT_TRUE (columns.selector.getHandle (1)->isHighlighted());
    EXPECT_FALSE (columns.selector.getHandle (2)->isHighlighted());
    EXPECT_FLOAT_EQ (columns.selector.getHandle (1)->getCurrentImage()->getAlpha(), 0.4f);

    // The mouse is now far beyond the selector. The handle stops at 88 - 15 = 73, and that leading
    // edge falls in slot 3 (66-86).
    handle.mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 500.0f, 5.0f }, {}, 1.0f,
                                        0.0f, 0.0f, 0.0f, 0.0f, &handle, &handle, juce::Time::getCurrentTime(),
                                        { 7.0f, 5.0f }, juce::Time::getCurrentTime(), 1, true));
    EXPECT_EQ (handle.getX(), 88 - 15) << "held inside the selector";
    EXPECT_EQ (handle.getCurrentIndex(), 3);
}

TEST (GridSliderComponent, TheEndSeesTheLastSlotThenTheHandleSnapsHome)
{
    ColumnSelector columns;
    auto& handle = *columns.selector.getHandle (0);
    // The handle goes from 3 to 53, so its leading edge is in slot 2 (44-64) and its trailing
    // edge, 68, in slot 3. The lower one counts.
    columns.drag (handle, 50, 0);
    ASSERT_EQ (handle.getCurrentIndex(), 2);

    handle.mouseDown (mouseEventIn (handle));
    EXPECT_EQ (columns.events.calls.size(), 2) << "a second press does not restart the drag";

    // The listener hears of the end while the handle still reports slot 2, and only then does the
    // index go back to 0. In the other order the listener would read the home slot and lose the
    // target of the move.
    handle.mouseUp (mouseEventIn (handle));
    EXPECT_EQ (columns.events.calls, juce::StringArray ({ "start 0", "move 2", "end 2" }));
    EXPECT_EQ (handle.getCurrentIndex(), 0);
    EXPECT_FALSE (columns.selector.getHandle (2)->isHighlighted());

    auto& animator = juce::Desktop::getInstance().getAnimator();
    EXPECT_TRUE (animator.isAnimating (&handle));
    EXPECT_EQ (animator.getComponentDestination (&handle), juce::Rectangle<int> (3, 0, 15, 10));
    // Cancelling with true puts the handle at its destination at once, so the test need not wait
    // for the animation.
    animator.cancelAnimation (&handle, true);
    EXPECT_EQ (handle.getBounds(), juce::Rectangle<int> (3, 0, 15, 10));
}

TEST (GridSliderComponent, ADisabledHandleNeitherDragsNorNotifies)
{
    ColumnSelector columns;
    auto& handle = *columns.selector.getHandle (1);
    // JUCE delivers mouse events to disabled components too, so the handle itself has to check
    // whether it is enabled.
    handle.setEnabled (false);

    columns.drag (handle, 30, 0);
    handle.mouseUp (mouseEventIn (handle));

    EXPECT_TRUE (columns.events.calls.isEmpty());
    EXPECT_EQ (handle.getX(), 25);
}

TEST (GridSliderComponent, HighlightsSwitchOneOrAll)
{
    ColumnSelector columns;
    auto& s = columns.selector;
    // Index -1 addresses all the handles. A real index switches its own handle on and the others
    // off, so highlighting 2 has to undo what -1 did to 0 and 3.
    s.setHighlight (-1, true);

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (s.getHandle (i)->isHighlighted());

    s.setHighlight (2, true);
    EXPECT_TRUE (s.getHandle (2)->isHighlighted());
    EXPECT_FALSE (s.getHandle (0)->isHighlighted());
    EXPECT_FALSE (s.getHandle (3)->isHighlighted());
}

/*
 * Drives a splitter by direct calls and made-up mouse events, then checks where it lands, which
 * event codes it sends and what it paints. The fixture sets bounds and area afresh before each
 * test, and the expected positions follow from them: the travel is the area's length less the
 * splitter's own, so 400 - 8 = 392 pixels when vertical and 300 - 8 = 292 when horizontal. Event
 * codes arrive through the message queue, so a test pumps the messages before it reads what the
 * recorder holds.
 */
#include "ListTesting.h"
#include "skin/SkinValues.h"
#include "widgets/QELWindowSplitter.h"

using namespace ListTesting;
using namespace WidgetTesting;

namespace
{
/** A vertical splitter 8 x 300 in a parent, travelling (100, 50, 400, 300). */
class QELWindowSplitterTest : public BuiltInSkinTest
{
protected:
    void SetUp() override
    {
        parent.setSize (600, 400);
        parent.addAndMakeVisible (splitter);
        splitter.setBounds (100, 50, 8, 300);
        splitter.setArea ({ 100, 50, 400, 300 });
    }

    juce::Component parent;
    QELWindowSplitter splitter;
};

// The lambda holds the splitter by reference, so the recorder must go first. A test's local
// recorder does, because the fixture's members outlive the test body.
std::unique_ptr<EventRecorder> recordEvents (QELWindowSplitter& splitter)
{
    return std::make_unique<EventRecorder> (splitter, [&splitter] { return splitter.getLastEvent(); });
}

TEST_F (QELWindowSplitterTest, AProportionPlacesItInItsTravelAndReadsBackExactly)
{
    splitter.setPositionProportion (0.5, false);
    // 392 x 0.5 = 196 pixels from the area's left edge at 100, and 196 / 392 gives 0.5 back
    // without a rounding error.
    EXPECT_EQ (splitter.getPosition(), juce::Point<int> (296, 50));
    EXPECT_EQ (splitter.getPositionProportion(), 0.5);

    splitter.setPositionProportion (1.0, false);
    EXPECT_EQ (splitter.getX(), 492);
    EXPECT_EQ (splitter.getPositionProportion(), 1.0);

    // The area stays as it was; y now carries the position, 73 pixels below the area's top.
    splitter.setVertical (false);
    splitter.setBounds (100, 50, 400, 8);
    splitter.setPositionProportion (0.25, false);
    EXPECT_EQ (splitter.getPosition(), juce::Point<int> (100, 50 + 73)) << "292 x 0.25 rounded";
    EXPECT_NEAR (splitter.getPositionProportion(), 73.0 / 292.0, 1e-12);
}

TEST_F (QELWindowSplitterTest, ProportionsOutsideTheTravelMeanTheDefault)
{
    splitter.setDefaultPosition (0.25);

    // NaN fails each comparison with 0 and 1, so it is caught only by a check that accepts what
    // lies inside the range.
    for (auto proportion : { 1.5, -0.1, std::numeric_limits<double>::quiet_NaN() })
    {
        // Moving to 0.9 first means that the default, 392 x 0.25 = 98, is reached by a real move
        // and not by standing still.
        splitter.setPositionProportion (0.9, false);
        splitter.setPositionProportion (proportion, false);
        EXPECT_EQ (splitter.getX(), 100 + 98) << proportion;
    }

    splitter.setDefaultPosition (3.0);
    EXPECT_EQ (splitter.getDefaultPosition(), 1.0);
    splitter.setDefaultPosition (-2.0);
    EXPECT_EQ (splitter.getDefaultPosition(), 0.0);
}

TEST_F (QELWindowSplitterTest, ATravelNoLongerThanTheSplitterGivesTheDefaultProportion)
{
    splitter.setDefaultPosition (0.4);

    // Less the splitter's 8 pixels, these widths leave 0, -3, -8 and -18 pixels of travel. With
    // the splitter 20 pixels in, a plain division would give 20 / 0 for the first and a negative
    // proportion for the others.
    for (auto travelWidth : { 8, 5, 0, -10 })
    {
        splitter.setArea ({ 100, 50, travelWidth, 300 });
        splitter.setTopLeftPosition (120, 50);
        const auto proportion = splitter.getPositionProportion();
        EXPECT_TRUE (std::isfinite (proportion)) << travelWidth;
        EXPECT_EQ (proportion, 0.4) << travelWidth;
    }
}

TEST_F (QELWindowSplitterTest, ADragStopsAtTheEndsOfTheTravel)
{
    splitter.setPositionProportion (0.5, false);
    const auto events = recordEvents (splitter);

    splitter.mouseDown (mouseAt (splitter, { 4, 100 }, left));
    // The event position is relative to the splitter and the last argument repeats the press
    // point, so this asks for 1000 right and 40 down.
    splitter.mouseDrag (mouseAt (splitter, { 4 + 1000, 100 + 40 }, left, 1, true, { 4, 100 }));
    EXPECT_EQ (splitter.getPosition(), juce::Point<int> (100 + 400 - 8, 50)) << "the right end, y back on the travel";
    EXPECT_EQ (splitter.getPositionProportion(), 1.0);

    splitter.mouseDrag (mouseAt (splitter, { 4 - 2000, 100 }, left, 1, true, { 4, 100 }));
    EXPECT_EQ (splitter.getPosition(), juce::Point<int> (100, 50)) << "the left end";

    // The 50 pixels count from where the splitter stands now, at 100, not from 296, its place at
    // the press.
    splitter.mouseDrag (mouseAt (splitter, { 4 + 50, 100 }, left, 1, true, { 4, 100 }));
    EXPECT_EQ (splitter.getX(), 150);
    // Three drags give one moved code, because notifications that wait in the queue are merged
    // until the messages run.
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QELWindowSplitter::movedEvent });

    splitter.mouseUp (mouseAt (splitter, { 4, 100 }, left));
    pumpMessages();
    EXPECT_EQ (events->codes, (std::vector<int> { QELWindowSplitter::movedEvent, QELWindowSplitter::settledEvent }));
    EXPECT_FALSE (splitter.isDragging());
}

TEST_F (QELWindowSplitterTest, AHorizontalDragKeepsItsX)
{
    splitter.setVertical (false);
    splitter.setBounds (100, 50, 400, 8);
    splitter.mouseDown (mouseAt (splitter, { 200, 4 }, left));
    splitter.mouseDrag (mouseAt (splitter, { 150, 4 + 500 }, left, 1, true, { 200, 4 }));
    EXPECT_EQ (splitter.getPosition(), juce::Point<int> (100, 50 + 300 - 8));
}

TEST_F (QELWindowSplitterTest, ADoubleClickRestoresTheDefaultOnceAndStartsNoDrag)
{
    splitter.setDefaultPosition (0.5);
    splitter.setTopLeftPosition (110, 50);
    const auto events = recordEvents (splitter);

    // The 2 is the click count. The default is 100 + 392 x 0.5 = 296; had the press begun a drag,
    // the 36 pixels that follow would show in x and as a moved code.
    splitter.mouseDown (mouseAt (splitter, { 4, 100 }, left, 2));
    splitter.mouseDrag (mouseAt (splitter, { 40, 100 }, left, 2, true, { 4, 100 }));
    splitter.mouseUp (mouseAt (splitter, { 40, 100 }, left, 2));
    pumpMessages();

    EXPECT_EQ (splitter.getX(), 296);
    EXPECT_EQ (events->codes, std::vector<int> { QELWindowSplitter::settledEvent });
}

TEST_F (QELWindowSplitterTest, SettingWithNotificationReportsTheSettledPosition)
{
    const auto events = recordEvents (splitter);
    splitter.setPositionProportion (0.3, false);
    pumpMessages();
    EXPECT_TRUE (events->codes.empty());

    // This call leaves the splitter where it is and must still notify: the flag decides, not a
    // change of position.
    splitter.setPositionProportion (0.3, true);
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QELWindowSplitter::settledEvent });
}

TEST_F (QELWindowSplitterTest, TheCursorShowsTheDirectionWhileEnabled)
{
    EXPECT_TRUE (splitter.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::ParentCursor));
    splitter.mouseEnter (mouseAt (splitter, { 4, 4 }));
    EXPECT_TRUE (splitter.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    // The pointer is still over the splitter, so turning it has to change the cursor without
    // another mouseEnter.
    splitter.setVertical (false);
    EXPECT_TRUE (splitter.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    splitter.setEnabled (false);
    EXPECT_TRUE (splitter.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::ParentCursor));

    splitter.mouseDown (mouseAt (splitter, { 4, 4 }, left));
    EXPECT_FALSE (splitter.isDragging()) << "a disabled splitter takes no press";
    splitter.setEnabled (true);
    splitter.mouseExit (mouseAt (splitter, { 4, 4 }));
    EXPECT_TRUE (splitter.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::ParentCursor));
}

TEST_F (QELWindowSplitterTest, AStripeAsWideAsTheSplitterIsNotDrawnTheDotIs)
{
    const juce::Colour background (0xff404040), stripe (0xffffffff), dot (0xffff0000);
    splitter.setColours (background, stripe, dot);
    splitter.setDotSize (6, 6);

    // Centred in 8 pixels, the stripe covers columns 3 and 4; the dot covers rows 147 to 152 of
    // the 300.
    splitter.setStripeWidth (2);
    auto image = paintToImage (splitter);
    EXPECT_TRUE (isNear (pixelAt (image, 4, 10), stripe)) << "a 2-pixel stripe in the middle";
    EXPECT_TRUE (isNear (pixelAt (image, 1, 10), background));
    EXPECT_TRUE (isNear (pixelAt (image, 4, 150), dot));

    splitter.setStripeWidth (8);
    image = paintToImage (splitter);
    EXPECT_EQ (countPixelsNear (image, image.getBounds(), stripe), 0);
    EXPECT_TRUE (isNear (pixelAt (image, 4, 10), background));
    EXPECT_TRUE (isNear (pixelAt (image, 4, 150), dot));
}

TEST_F (QELWindowSplitterTest, TheSkinBuildsItAtTheStartOfItsTravel)
{
    const auto element = widgetElement ("windowBounds=\"10,20,500,300\" width=\"500\" height=\"6\" vertical=\"0\""
                                        " centerStripeWidth=\"2\" centerDotWidth=\"4\" centerDotHeight=\"3\""
                                        " defaultPosition=\"0.6\" clrBackground=\"FF112233\" clrCenterStripe=\"qelYellow\"");
    const auto built = QELWindowSplitter::createFromSkin (&skin(), *element);
    juce::Rectangle<int> travel;
    built->getArea (travel);

    // It stands at the top, y = 20, although the default position is 0.6: the builder stores the
    // default without moving to it.
    EXPECT_EQ (built->getBounds(), juce::Rectangle<int> (10, 20, 500, 6));
    EXPECT_EQ (travel, juce::Rectangle<int> (10, 20, 500, 300));
    EXPECT_FALSE (built->isVertical());
    EXPECT_EQ (built->getDefaultPosition(), 0.6);

    const auto image = paintToImage (*built);
    EXPECT_TRUE (isNear (pixelAt (image, 5, 0), juce::Colour (0xff112233)));
    EXPECT_TRUE (isNear (pixelAt (image, 5, 3), parseSkinColour ("qelYellow")));
    EXPECT_EQ (countPixelsNear (image, { 240, 0, 20, 6 }, juce::Colours::transparentBlack, 0), 0)
        << "the absent dot colour is transparent, over the stripe and background";

    ASSERT_NE (findWidget ("GenericControls", "windowSplitter"), nullptr);
    const auto fromSkin = QELWindowSplitter::createFromSkin (&skin(), *findWidget ("GenericControls", "windowSplitter"));
    EXPECT_GT (fromSkin->getWidth(), 0);
    EXPECT_GT (fromSkin->getHeight(), 0);
}

TEST_F (QELWindowSplitterTest, ScalingKeepsTheUnscaledBounds)
{
    splitter.setScale (2.0, true);
    // The scale goes into the transform, so the bounds stay as they were set.
    EXPECT_EQ (splitter.getUnscaledBounds(), juce::Rectangle<int> (100, 50, 8, 300));
    EXPECT_EQ (splitter.getTransform(), juce::AffineTransform::scale (2.0f));
}
} // namespace

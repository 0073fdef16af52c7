/*
 * Checks when the message bubble appears, how long it stays, how it breaks its text and what it
 * paints. Time comes from a manual clock that replaces the millisecond clock for the length of a
 * test. Moving that clock does nothing visible by itself: the real message loop has to run
 * afterwards so that the bubble notices that its time is over. The timed tests therefore advance
 * the clock first and run the loop second.
 */
#include "controls/Z3BubbleMessage.h"
#include "platform/MillisecondClock.h"

#include <gtest/gtest.h>

namespace
{
juce::AttributedString textOf (const juce::String& text)
{
    juce::AttributedString attributed;
    attributed.append (text, juce::Font (16.0f), juce::Colours::black);
    return attributed;
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop until the bubble is hidden or a second has passed. */
bool waitUntilHidden (const juce::Component& bubble)
{
    // Up to 100 rounds of 10 ms, ended early once the bubble is hidden. On a timeout the bubble is
    // still visible and the result is false.
    for (int i = 0; i < 100 && bubble.isVisible(); ++i)
        runMessageLoop (10);

    return !bubble.isVisible();
}

struct BubbleTest : public ::testing::Test
{
    // The clock comes first because the override refers to it, and the bubble last so that it is
    // destroyed first, while its parent and the replaced clock still exist.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{ clock };
    juce::Component parent;
    Z3BubbleMessage bubble;

    BubbleTest()
    {
        parent.setSize (800, 600);
        parent.addChildComponent (bubble);
    }
};
} // namespace

TEST_F (BubbleTest, StartsHiddenAndShowsNextToItsTarget)
{
    EXPECT_FALSE (bubble.isVisible());

    bubble.showAt ({ 400, 0, 1, 1 }, textOf ("Saved"), 2000);

    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), "Saved");
    EXPECT_GT (bubble.getBounds().getCentreY(), 1) << "below a target at the top edge, where there is room";
    EXPECT_NEAR (bubble.getBounds().getCentreX(), 400, 1);

    const auto& layout = bubble.getTextLayout();
    // The text width plus padding, 10 on each side, is cut to a whole number before the margins of
    // 15 on each side are added. The height works the same way with a padding of 7.
    EXPECT_EQ (bubble.getWidth(), (int) (layout.getWidth() + 20.0f) + 2 * 15) << "content plus padding and margins";
    EXPECT_EQ (bubble.getHeight(), (int) (layout.getHeight() + 14.0f) + 2 * 15);
}

TEST_F (BubbleTest, ABubbleWithoutTimeStaysUntilAClick)
{
    // Zero and a negative time both mean no expiry, so even a large jump of the clock leaves the
    // bubble in place.
    for (auto milliseconds : { 0, -1 })
    {
        bubble.showAt ({ 400, 0, 1, 1 }, textOf ("Stays"), milliseconds);
        clock.advance (10'000'000);
        runMessageLoop (200);

        EXPECT_TRUE (bubble.isVisible()) << milliseconds;
    }
}

TEST_F (BubbleTest, ATimedBubbleHidesOnTheFirstTickAfterItsTime)
{
    bubble.showAt ({ 400, 0, 1, 1 }, textOf ("Two seconds"), 2000);

    // Exactly at 2000 the bubble still shows. The comparison is strict, and one more millisecond
    // is needed before it hides.
    clock.advance (2000);
    runMessageLoop (200);
    EXPECT_TRUE (bubble.isVisible()) << "the time has been reached, not passed";

    clock.advance (1);
    EXPECT_TRUE (waitUntilHidden (bubble));
}

TEST_F (BubbleTest, ANewMessageReplacesTheOldOneAndItsTime)
{
    bubble.showAt ({ 400, 0, 1, 1 }, textOf ("First"), 100);
    clock.advance (50);
    bubble.showAt ({ 400, 0, 1, 1 }, textOf ("Second"), 1000);

    // The clock now stands at 550, well past the first message's end at 100 but before the
    // second's at 50 + 1000 = 1050. The next step leads to 1051.
    clock.advance (500);
    runMessageLoop (200);
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), "Second");

    clock.advance (501);
    EXPECT_TRUE (waitUntilHidden (bubble));
}

TEST_F (BubbleTest, TheExpiryHoldsAcrossAWrapOfTheClock)
{
    // The expiry of 1000 ms wraps round to 499, which is smaller than the start time. A plain "now
    // > expiry" would hide the bubble at once, so the comparison has to work on the wrapped
    // difference.
    clock.set (0xffffffffu - 500);
    bubble.showAt ({ 400, 0, 1, 1 }, textOf ("Wrapping"), 1000);

    clock.advance (999);
    runMessageLoop (200);
    EXPECT_TRUE (bubble.isVisible());

    clock.advance (2);
    EXPECT_TRUE (waitUntilHidden (bubble));
}

TEST_F (BubbleTest, AShowingBubbleFadesOutWhenItsTimeRunsOutAndCanShowAgainAtOnce)
{
    juce::Component window;
    window.setSize (800, 600);
    // A component counts as showing only inside a window on the desktop, and the fixture's parent
    // is not on it.
    window.addToDesktop (0);
    window.setVisible (true);
    window.addChildComponent (bubble);

    bubble.showAt ({ 400, 0, 1, 1 }, textOf ("Fading"), 1000);
    ASSERT_TRUE (bubble.isShowing());

    clock.advance (1001);
    ASSERT_TRUE (waitUntilHidden (bubble));
    // The bubble already counts as hidden while its picture is still fading.
    EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating()) << "the fade of 150 ms runs on";

    bubble.showAt ({ 400, 0, 1, 1 }, textOf ("Again"), 1000);
    // 300 ms is longer than the old fade, so its end falls within this wait and must neither hide
    // the new message nor leave it half transparent.
    runMessageLoop (300);
    EXPECT_TRUE (bubble.isVisible()) << "the end of the old fade leaves a new message alone";
    EXPECT_EQ (bubble.getAlpha(), 1.0f);
    // The window ends with this test while the bubble belongs to the fixture, so the bubble is
    // taken out first.
    window.removeChildComponent (&bubble);
}

TEST_F (BubbleTest, ALongTextWrapsIntoBalancedLinesWithinTheLayoutWidth)
{
    const juce::String longText ("The device you selected is in use by another application, "
                                 "please quit that application before continuing.");

    bubble.createLayout (textOf (longText));
    const auto& narrow = bubble.getTextLayout();
    ASSERT_GE (narrow.getNumLines(), 2);
    EXPECT_LE (narrow.getWidth(), 256.0f);

    const auto lineWidth = [&] (int line) { return narrow.getLine (line).getLineBoundsX().getLength(); };
    // The last line may differ from the first by less than half the first's width: with a first
    // line of 240 the last must be wider than 120.
    EXPECT_LT (std::abs (lineWidth (0) - lineWidth (narrow.getNumLines() - 1)), 0.5f * lineWidth (0))
        << "balanced, not one full line and a short rest";

    bubble.setLayoutWidth (2000.0f);
    bubble.createLayout (textOf (longText));
    EXPECT_EQ (bubble.getTextLayout().getNumLines(), 1);
}

TEST_F (BubbleTest, PaintsItsBackgroundAndTextInsideThePadding)
{
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::white);
    bubble.showAt ({ 400, 0, 1, 1 }, textOf ("WWWW"), 0);

    juce::Image image (juce::Image::ARGB, bubble.getWidth(), bubble.getHeight(), true);
    {
        // The graphics context ends with this block, so drawing is finished before pixels are
        // read.
        juce::Graphics g (image);
        bubble.paintEntireComponent (g, true);
    }

    const auto layout = bubble.getTextLayout().getWidth();
    // The visible body lies inside the margin of 15 on each side. A point 5 pixels in from its
    // left edge is within the padding of 10, where no text may be.
    const auto body = juce::Rectangle<int> (15, 15, (int) layout + 20, bubble.getHeight() - 30);
    EXPECT_EQ (image.getPixelAt (body.getX() + 5, body.getCentreY()), juce::Colours::white) << "the padding";

    int darkPixels = 0;

    // Leaves out the padding of 10 and 7, so the dark pixels counted come from the text area.
    for (int x = body.getX() + 10; x < body.getRight() - 10; ++x)
        for (int y = body.getY() + 7; y < body.getBottom() - 7; ++y)
            darkPixels += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;

    EXPECT_GT (darkPixels, 20) << "the text";
}

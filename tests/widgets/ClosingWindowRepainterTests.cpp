/*
 * Checks that a window which goes away has the area it covered painted again in the window below.
 * The fixture puts a recorder window on the desktop and waits until it has painted; a test then
 * opens a second window over it, has it watched, clears the recorded areas and hides or deletes
 * that window. What the recorder paints afterwards must cover the closed window's area and its
 * margin. The order matters, since paints left over from opening would otherwise pass for the
 * repaint.
 */
#include "support/WidgetTesting.h"
#include "widgets/ClosingWindowRepainter.h"
#include "widgets/QelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** A window on the desktop that records the areas it paints. */
struct PaintRecorder final : public juce::Component
{
    PaintRecorder()
    {
        setOpaque (true);
        setBounds (100, 100, 400, 300);
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        painted.add (g.getClipBounds());
    }

    // Areas add up, so several partial paints can together cover areaUnder.
    juce::RectangleList<int> painted;
};

/** A window over the recorder, as a popup menu or message box stands over the main window. */
std::unique_ptr<juce::Component> makeWindowOver()
{
    auto window = std::make_unique<juce::Component>();
    window->setOpaque (true);
    // At 200, 150 on the screen this is 100, 50 inside the recorder, whose corner is at 100, 100;
    // areaUnder is built from the same numbers, so they change together.
    window->setBounds (200, 150, 100, 80);
    window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window->setVisible (true);
    return window;
}

/** The closing window's area in the recorder's coordinates, with the shadow's margin. */
const juce::Rectangle<int> areaUnder { 100 - ClosingWindowRepainter::shadowMargin, 50 - ClosingWindowRepainter::shadowMargin,
                                       100 + 2 * ClosingWindowRepainter::shadowMargin,
                                       80 + 2 * ClosingWindowRepainter::shadowMargin };

class ClosingWindowRepainterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";

        ASSERT_TRUE (WidgetTesting::pumpUntil ([this] { return ! under.painted.isEmpty(); })) << "never painted";
        // Handles what is still queued, so that late paints of the opening don't reach the test.
        WidgetTesting::pumpMessages();
    }

    PaintRecorder under;
};
} // namespace

TEST_F (ClosingWindowRepainterTest, AHiddenOrDeletedWindowHasWhatItCoveredPaintedAgain)
{
    for (const auto deleteIt : { false, true })
    {
        SCOPED_TRACE (deleteIt ? "deleted" : "hidden");
        auto over = makeWindowOver();
        ClosingWindowRepainter repainter;
        repainter.watch (*over);
        repainter.watch (*over);
        EXPECT_EQ (repainter.getNumWatched(), 1) << "a window is watched once";
        WidgetTesting::pumpMessages();
        under.painted.clear();

        if (deleteIt)
            over.reset();
        else
            over->setVisible (false);

        EXPECT_TRUE (WidgetTesting::pumpUntil ([this] { return under.painted.containsRectangle (areaUnder); }))
            << "painted again: " << under.painted.getBounds().toString();
        // A hidden window can be shown again and stays on the list; a deleted one must drop off
        // it.
        EXPECT_EQ (repainter.getNumWatched(), deleteIt ? 0 : 1);
    }
}

TEST_F (ClosingWindowRepainterTest, TheLookAndFeelWatchesThePopupMenusItPrepares)
{
    QelLookAndFeel lookAndFeel;
    auto menu = makeWindowOver();
    lookAndFeel.preparePopupMenuWindow (*menu);
    WidgetTesting::pumpMessages();
    under.painted.clear();

    menu.reset();

    EXPECT_TRUE (WidgetTesting::pumpUntil ([this] { return under.painted.containsRectangle (areaUnder); }))
        << "painted again: " << under.painted.getBounds().toString();
}

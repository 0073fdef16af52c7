#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace
{
/** The main window's default size: the 1280 x 932 design frame, a 28-pixel title bar and a
    1-pixel border; the smallest scale a quarter. */
const WindowPlacement placement { 1282, 962, 0.25 };
constexpr double aspectRatio = 1282.0 / 962.0;

using Area = juce::Rectangle<int>;

const Area laptop { 0, 0, 1366, 768 };
const Area laptopBelowAPanel { 0, 0, 1366, 740 };
const Area fullHd { 0, 27, 1920, 1053 };
const Area rightOfFullHd { 1920, 0, 1366, 768 };
const Area leftAndAbove { -1280, -300, 1280, 1024 };

juce::String describe (const juce::Array<Area>& areas)
{
    juce::StringArray texts;

    for (const auto& area : areas)
        texts.add (area.toString());

    return texts.joinIntoString (" | ");
}
} // namespace

TEST (WindowPlacementTest, EveryStoredStateLandsInsideAUserAreaWithTheWindowsAspectRatio)
{
    struct Case
    {
        juce::Array<Area> displays;
        juce::String stored;
        Area expectedArea;
    };

    const Case cases[] = {
        { { laptop }, "", laptop },
        { { laptopBelowAPanel }, "", laptopBelowAPanel },
        { { fullHd }, "", fullHd },
        { { laptop }, "141 -97 1282 962", laptop },
        { { laptop }, "-4000 100 1282 962", laptop },
        { { laptop }, "5000 100 1282 962", laptop },
        { { laptop }, "100 -3000 800 600", laptop },
        { { laptop }, "100 5000 800 600", laptop },
        { { laptop }, "-9000 -9000 800 600", laptop },
        { { laptop }, "9000 9000 800 600", laptop },
        { { laptop }, "0 0 5000 3000", laptop },
        { { fullHd }, "fs 300 -200 1282 962", fullHd },
        { { fullHd }, "1800 1000 1282 962 frame 0 0 0 0", fullHd },
        { { fullHd }, "10 40 80 60", fullHd },
        { { fullHd, rightOfFullHd }, "2000 100 1282 962", rightOfFullHd },
        { { fullHd, rightOfFullHd }, "3000 -500 1282 962", rightOfFullHd },
        { { fullHd, rightOfFullHd }, "99999 99999 1282 962", fullHd },
        { { fullHd, leftAndAbove }, "-1200 -400 1282 962", leftAndAbove },
        { { leftAndAbove }, "", leftAndAbove },
        { { leftAndAbove }, "0 0 1282 962", leftAndAbove },
        { { laptop }, "garbage", laptop },
        { { laptop }, "1 2 3", laptop },
        { { laptop }, "10 10 0 500", laptop },
        { { laptop }, "10 10 1e9 500", laptop },
    };

    for (const auto& c : cases)
    {
        const auto bounds = placement.restore (c.stored, c.displays);
        const auto where = "displays " + describe (c.displays) + ", stored \"" + c.stored + "\" gave " + bounds.toString();

        EXPECT_TRUE (c.expectedArea.contains (bounds)) << where;
        EXPECT_NEAR (bounds.getHeight(), bounds.getWidth() / aspectRatio, 1.0) << where;
        EXPECT_GE (bounds.getWidth(), juce::jmin (placement.getMinimumWidth(), c.expectedArea.getWidth())) << where;
        EXPECT_GE (bounds.getHeight(), juce::jmin (placement.getMinimumHeight(), c.expectedArea.getHeight())) << where;
    }
}

TEST (WindowPlacementTest, AFreshWindowTakesItsDefaultSizeCentredOrAsMuchOfTheScreenAsFits)
{
    EXPECT_EQ (placement.centreIn (fullHd), Area (319, 72, 1282, 962));

    const auto onLaptop = placement.centreIn (laptop);
    EXPECT_EQ (onLaptop.getY(), 0) << "the title bar stays on the screen";
    EXPECT_EQ (onLaptop.getHeight(), 768);
    EXPECT_EQ (onLaptop.getWidth(), 1023);
    EXPECT_EQ (onLaptop.getCentreX(), laptop.getCentreX());
}

TEST (WindowPlacementTest, StoredBoundsThatFitStayAsTheyAre)
{
    for (const auto& stored : { Area (100, 50, 1282, 962), Area (0, 27, 1000, 750), Area (400, 300, 999, 750),
                                Area (-1280, -300, 640, 480) })
    {
        const juce::Array<Area> displays { fullHd, leftAndAbove };
        EXPECT_EQ (placement.restore (stored.toString(), displays), stored) << stored.toString();

        // The window's own state text comes back unchanged too, so that a restart never creeps.
        EXPECT_EQ (placement.restore (placement.restore (stored.toString(), displays).toString(), displays), stored);
    }
}

TEST (WindowPlacementTest, TooLargeBoundsShrinkWithTheirAspectRatioAndMoveNoMoreThanNeeded)
{
    EXPECT_EQ (placement.fitInside ({ 40, 10, 1282, 962 }, laptop), Area (40, 0, 1023, 768));
    EXPECT_EQ (placement.fitInside ({ 900, 10, 1282, 962 }, laptop), Area (343, 0, 1023, 768));
    EXPECT_EQ (placement.fitInside ({ 100, 600, 800, 600 }, laptop), Area (100, 168, 800, 600));
    EXPECT_EQ (placement.fitInside ({ 0, 0, 5000, 1000 }, fullHd), Area (0, 27, 1333, 1000))
        << "a stored shape that is too wide keeps the height and takes the ratio";
}

TEST (WindowPlacementTest, OnlyWellFormedStateTextGivesBounds)
{
    EXPECT_EQ (WindowPlacement::parseStoredBounds ("10 20 300 400"), Area (10, 20, 300, 400));
    EXPECT_EQ (WindowPlacement::parseStoredBounds ("fs -10 -20 300 400"), Area (-10, -20, 300, 400));
    EXPECT_EQ (WindowPlacement::parseStoredBounds ("1 2 3 4 frame 5 6 7 8"), Area (1, 2, 3, 4));

    for (const auto* bad : { "", "fs", "1 2 3", "a b c d", "1 2 -3 4", "1 2 3 0", "1 2 3 4x", "- 2 3 4", "1 2 3 9999999999" })
        EXPECT_TRUE (WindowPlacement::parseStoredBounds (bad).isEmpty()) << bad;
}

TEST (WindowPlacementTest, AResizeScalesByTheSmallerRatioStaysInsideTheUserAreaAndKeepsCaptionsReadable)
{
    // The program's rule: knob captions of 11 pixels at scale 1 never drop below 9 pixels.
    const WindowPlacement program { 1282, 962, 9.0 / 11.0 };
    const Area desktop { 0, 0, 1920, 1200 }, belowAPanel { 0, 27, 1920, 1173 };

    struct Case
    {
        Area display, previous, requested;
        bool fromTop, fromLeft;
        Area expected;
    };

    const Case cases[] = {
        // Wider than the ratio: the height sets the scale, so the editor's bottom shows.
        { desktop, { 0, 0, 1282, 962 }, { 0, 0, 1900, 1180 }, false, false, { 0, 0, 1573, 1180 } },
        // The corner dragged below the display from y = 150: the room below sets the size.
        { desktop, { 0, 150, 1282, 962 }, { 0, 150, 1599, 1200 }, false, false, { 0, 150, 1399, 1050 } },
        // Dragged past the right edge: the room to the right sets the size.
        { desktop, { 700, 100, 1100, 825 }, { 700, 100, 1500, 1125 }, false, false, { 700, 100, 1220, 915 } },
        // Dragged by the top-left corner above and left of the display: the right edge stays,
        // the bottom one, below the display, comes up to its edge.
        { desktop, { 500, 300, 1282, 962 }, { 100, -100, 1682, 1362 }, true, true, { 183, 0, 1599, 1200 } },
        // Shrunk to 800 x 600: the window stops at the scale of 9-pixel captions.
        { desktop, { 0, 0, 1282, 962 }, { 0, 0, 800, 600 }, false, false, { 0, 0, 1049, 787 } },
        { belowAPanel, { 300, 27, 1282, 962 }, { 300, 27, 300, 200 }, false, false, { 300, 27, 1049, 787 } },
        // Shrunk from the top-left: the minimum grows back towards the top-left.
        { desktop, { 400, 300, 1282, 962 }, { 1082, 862, 600, 400 }, true, true, { 633, 413, 1049, 787 } },
        // A display smaller than the minimum: as much of it as the ratio allows.
        { laptop, { 0, 0, 1023, 768 }, { 0, 0, 800, 600 }, false, false, { 0, 0, 1023, 768 } },
        { rightOfFullHd, { 2000, 0, 1023, 768 }, { 2000, 0, 1500, 1100 }, false, false, { 2000, 0, 1023, 768 } },
    };

    const auto minimumScale = 9.0 / 11.0;

    for (const auto& c : cases)
    {
        const auto bounds = program.resize (c.previous, c.requested, c.display, c.fromTop, c.fromLeft);
        const auto where = "display " + c.display.toString() + ", " + c.previous.toString() + " to "
                           + c.requested.toString() + " gave " + bounds.toString();

        EXPECT_EQ (bounds, c.expected) << where;
        EXPECT_TRUE (c.display.contains (bounds)) << where;

        const auto scale = WindowPlacement::scaleToFit (bounds.getWidth(), bounds.getHeight(), 1282, 962);
        EXPECT_NEAR (bounds.getWidth() / 1282.0, bounds.getHeight() / 962.0, 0.002) << where;

        const auto displayScale = WindowPlacement::scaleToFit (c.display.getWidth(), c.display.getHeight(), 1282, 962);
        EXPECT_GE (scale + 0.001, juce::jmin (minimumScale, displayScale)) << where << ": captions stay readable";
    }
}

TEST (WindowPlacementTest, TheScaleIsTheSmallerOfTheTwoRatios)
{
    EXPECT_DOUBLE_EQ (WindowPlacement::scaleToFit (1900, 1180, 1280, 932), 1180.0 / 932.0);
    EXPECT_DOUBLE_EQ (WindowPlacement::scaleToFit (1280, 1800, 1280, 932), 1.0);
    EXPECT_DOUBLE_EQ (WindowPlacement::scaleToFit (640, 466, 1280, 932), 0.5);
    EXPECT_DOUBLE_EQ (WindowPlacement::scaleToFit (640, 466, 0, 932), 1.0) << "no design size";
}

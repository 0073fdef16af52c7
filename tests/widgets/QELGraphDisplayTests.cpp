/*
 * Checks how QELGraphDisplay stores and draws curves, bars, dots and a cursor, and how
 * QELGraphComponent draws an image and holds a child. The drawing tests give a display its data
 * and settings, paint it over opaque black and measure the ink, meaning the pixels that differ
 * from that background. Expected line positions follow one layout: n samples lie width / (n - 1)
 * apart, with 0 on the bottom edge, or on the middle line when bipolar. Settings stay on a display
 * between calls, so later checks in a test build on earlier ones and their order matters.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELGraphComponent.h"
#include "widgets/QELGraphDisplay.h"

using namespace WidgetTesting;

namespace
{
// Lines and dots or cursors get different colours, so that counting pixels near one colour tells
// which of them drew there.
const juce::Colour background (0xff000000), red (0xffff0000), green (0xff00ff00), yellow (0xffffff00);

std::unique_ptr<QELGraphDisplay> makeDisplay (int width, int height)
{
    auto display = std::make_unique<QELGraphDisplay>();
    display->setBounds (0, 0, width, height);
    return display;
}

juce::Image paint (QELGraphDisplay& display)
{
    return paintToImage (display, background);
}

/** A mouse move to x on the display. */
void moveTo (QELGraphDisplay& display, float x)
{
    // The handler is called directly, so no window or real pointer is needed. The y of 5 is
    // arbitrary, as the checks depend on x.
    display.mouseMove (mouseEventAt (display, { x, 5.0f }));
}
} // namespace

TEST (QELGraphDisplay, CurvesAreCreatedUpToTheIndexGiven)
{
    auto display = makeDisplay (100, 50);
    const float samples[] = { 0.1f, 0.5f, 0.9f };
    // Index 3 on an empty display creates curves 0 to 3. The three below the index get default
    // values and no samples, which the loop checks.
    display->setCurveData (3, samples, 3, red, 2.0f, -1);

    // Fatal on failure, because the loop below dereferences curves 0 to 2.
    ASSERT_EQ (display->getNumCurves(), 4);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (display->getCurve (i)->sampleCount, 0) << i;
        EXPECT_EQ (display->getCurve (i)->colour, juce::Colour (0xfff5f5f5));
        EXPECT_EQ (display->getCurve (i)->drawCount, 0);
        EXPECT_EQ (display->getCurve (i)->dotIndex, -1);
        EXPECT_TRUE (display->getCurve (i)->visible);
    }

    const auto* curve = display->getCurve (3);
    ASSERT_EQ (curve->sampleCount, 3);
    EXPECT_EQ (curve->samples[2], 0.9f);
    EXPECT_EQ (curve->colour, red);
    EXPECT_EQ (curve->thickness, 2.0f);

    display->ensureCurveCount (1);
    EXPECT_EQ (display->getNumCurves(), 4) << "never fewer";
    // A negative index is ignored on writing and gives null on reading, so callers of getCurve
    // must be ready for null.
    display->setCurveData (-1, samples, 3, red, 1.0f, -1);
    EXPECT_EQ (display->getNumCurves(), 4);
    EXPECT_EQ (display->getCurve (-1), nullptr);
}

TEST (QELGraphDisplay, BadSamplesAndCountsGiveEmptyOrZeroSamples)
{
    auto display = makeDisplay (100, 50);
    const float samples[] = { NAN, INFINITY, -INFINITY, 0.5f };
    display->setCurveData (0, samples, 4, red, 1.0f, -1);

    const auto* curve = display->getCurve (0);
    // NaN is unequal to itself, so a NaN left in the curve would fail this comparison as well.
    EXPECT_EQ (std::vector<float> (curve->samples.get(), curve->samples.get() + 4),
               std::vector<float> ({ 0.0f, 0.0f, 0.0f, 0.5f }));

    const auto image = paint (*display);
    EXPECT_EQ (inkBounds (image, background).getBottom(), 50) << "drawn at 0, along the bottom";
    // Four samples lie 100 / 3 = 33.3 px apart, so the three zeros reach x = 66.7 and the rise to
    // 0.5 starts there. The first 60 columns must therefore be empty above the stroke on the
    // bottom edge.
    EXPECT_EQ (countPixelsNotNear (image, { 0, 0, 60, 48 }, background), 0);

    for (auto count : { 0, -3 })
    {
        display->setCurveData (0, samples, count, red, 1.0f, -1);
        EXPECT_EQ (display->getCurve (0)->sampleCount, 0) << count;
    }

    // Filled again first, so that the null pointer has samples to clear; the loop above left the
    // curve empty.
    display->setCurveData (0, samples, 4, red, 1.0f, -1);
    display->setCurveData (0, nullptr, 4, red, 1.0f, -1);
    EXPECT_EQ (display->getCurve (0)->sampleCount, 0);
    EXPECT_EQ (inkBounds (paint (*display), background), juce::Rectangle<int>());
}

TEST (QELGraphDisplay, DrawCountChoosesHowMuchOfTheLineShows)
{
    const float samples[] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };

    struct Case
    {
        int drawCount, inkRight; // the rightmost inked column, -1 for none
    };

    // Five samples on 101 px lie 101 / 4 = 25.25 px apart. A draw count of 3 ends the line at 2 x
    // 25.25 = 50.5, so column 50 is the last one touched. One point makes no segment, -1 means the
    // whole line, and 9, more than there are samples, gives the whole line too.
    for (const auto& c : { Case { 0, -1 }, Case { 1, -1 }, Case { 3, 50 }, Case { -1, 100 }, Case { 9, 100 } })
    {
        auto display = makeDisplay (101, 50);
        display->setCurveData (0, samples, 5, red, 2.0f, c.drawCount);
        const auto ink = inkBounds (paint (*display), background);
        // getRight() is one past the last inked column, hence the - 1.
        EXPECT_EQ (ink.isEmpty() ? -1 : ink.getRight() - 1, c.inkRight) << c.drawCount;
    }
}

TEST (QELGraphDisplay, SamplesRunUpFromTheBottomOrAboutTheMiddle)
{
    const float samples[] = { 0.5f, 0.5f };
    auto display = makeDisplay (100, 100);
    // 0.5 of 100 px puts the line at y = 50. The 2 px stroke covers rows 49 and 50, whose integer
    // centre is 50.
    display->setCurveData (0, samples, 2, red, 2.0f, -1);
    EXPECT_EQ (inkBounds (paint (*display), background).getCentreY(), 50);

    const float zeros[] = { 0.0f, 0.0f };
    display->setBipolar (true);
    display->setCurveData (0, zeros, 2, red, 2.0f, -1);
    EXPECT_EQ (inkBounds (paint (*display), background).getCentreY(), 50) << "bipolar 0 is the middle line";

    // Bipolar values use half the height for each sign: 50 + 0.5 x 50 = 75.
    const float low[] = { -0.5f, -0.5f };
    display->setCurveData (0, low, 2, red, 2.0f, -1);
    EXPECT_EQ (inkBounds (paint (*display), background).getCentreY(), 75);
}

TEST (QELGraphDisplay, ClampKeepsPointsInsideTheHeight)
{
    const float high[] = { 1.5f, 1.5f };
    auto display = makeDisplay (100, 50);
    // Without the clamp 1.5 would lie at 50 - 1.5 x 50 = -25. Clamping is on by default, as
    // nothing here has switched it on.
    display->setCurveData (0, high, 2, red, 2.0f, -1);
    EXPECT_EQ (inkBounds (paint (*display), background).getY(), 0) << "clamped onto the top edge";

    // The samples are not passed again, so the display has to keep the unclamped 1.5 for this
    // switch to take effect.
    display->setClamp (false);
    EXPECT_EQ (inkBounds (paint (*display), background), juce::Rectangle<int>()) << "above the top edge, clipped";
}

TEST (QELGraphDisplay, CursorShowsTheLogarithmicAxisValue)
{
    auto display = makeDisplay (400, 100);
    display->setCursor (true, 20.0f, 20000.0f, "Hz", juce::Font (14.0f), yellow, { 4, 4 });
    // Halfway across, the value is low x (high / low) ^ (x / width), the geometric and not the
    // arithmetic mean of the ends.
    moveTo (*display, 200.0f);
    EXPECT_EQ (display->getCursorX(), 200);
    EXPECT_EQ (display->getCursorText(), "632 Hz") << "20 x 1000 ^ 0.5 = 632.46";

    moveTo (*display, 0.0f);
    EXPECT_EQ (display->getCursorText(), "20 Hz");
    moveTo (*display, 400.0f);
    EXPECT_EQ (display->getCursorText(), "20000 Hz");

    moveTo (*display, 100.0f);
    const auto withLine = paint (*display);
    // Looks at the lower 40 rows in three columns around the cursor. A line one pixel wide gives
    // about 40 differing pixels, so 30 leaves room for its ends.
    EXPECT_GT (countPixelsNotNear (withLine, { 99, 60, 3, 40 }, background), 30) << "a vertical line at x = 100";

    struct Case
    {
        float low, high;
        int width;
    };

    // A logarithmic axis needs both ends above 0 and a width to divide by, and each case breaks
    // one of these. NaN has a case of its own because comparisons such as low <= 0 are false for
    // it and would let it through.
    for (const auto& c : { Case { 0.0f, 0.0f, 400 }, Case { 0.0f, 20000.0f, 400 }, Case { 20.0f, -1.0f, 400 },
                           Case { 20.0f, 20000.0f, 0 }, Case { NAN, 20000.0f, 400 } })
    {
        display->setSize (c.width, 100);
        display->setCursor (true, c.low, c.high, "Hz", juce::Font (14.0f), yellow, { 4, 4 });
        EXPECT_EQ (display->getCursorText(), juce::String()) << c.low << " " << c.high << " " << c.width;
        // The result is dropped: this runs the painting with the unusable axis, including at width
        // 0.
        paintToImage (*display);
    }

    // The axis is still the NaN one from the last case, and the cursor is still at x = 100 from
    // the last mouse move. Neither setCursor nor the resizing through width 0 may lose that
    // position.
    display->setSize (400, 100);
    const auto lineOnly = paint (*display);
    EXPECT_GT (countPixelsNotNear (lineOnly, { 99, 0, 3, 100 }, background), 80) << "the line still shows";
    EXPECT_EQ (countPixelsNotNear (lineOnly, { 0, 0, 90, 30 }, background), 0) << "but no text";
}

TEST (QELGraphDisplay, BarsShareTheWidthWithTheirGaps)
{
    auto display = makeDisplay (200, 50);
    std::vector<float> ones (10, 1.0f);
    // With a gap of 1 on both sides of each of ten bars, the bar width is (200 - 11) / 10 = 18.9
    // px.
    display->setBarMode (true, 1);
    display->setCurveData (0, ones.data(), 10, red, 1.0f, -1);
    const auto image = paint (*display);

    // Bars 18.9 px wide, 19.9 px apart, the first from x = 1 to 19.9; the last ends at 199.
    EXPECT_FALSE (isNear (image.getPixelAt (0, 25), red, 30));
    EXPECT_TRUE (isNear (image.getPixelAt (1, 25), red, 2));
    EXPECT_TRUE (isNear (image.getPixelAt (18, 25), red, 2));
    // Column 20 is covered by the second bar from 20.9 to 21, a tenth of it, which gives a red of
    // about 25. Hence a limit of 64 and not a comparison with black.
    EXPECT_LT (image.getPixelAt (20, 25).getRed(), 64) << "the gap from 19.9 to 20.9";
    EXPECT_TRUE (isNear (image.getPixelAt (21, 25), red, 2)) << "the second bar from 20.9";
    EXPECT_TRUE (isNear (image.getPixelAt (198, 25), red, 2));
    EXPECT_FALSE (isNear (image.getPixelAt (199, 25), red, 30));

    // Three bars are (200 - 4) / 3 = 65.3 px wide, so the first ends at 66.3 and the second would
    // start at 67.3. Ink ending before 70 shows that -0.5 and 0 drew nothing.
    const float halves[] = { 0.5f, -0.5f, 0.0f };
    display->setCurveData (0, halves, 3, red, 1.0f, -1);
    auto ink = inkBounds (paint (*display), background);
    EXPECT_EQ (ink.getY(), 25) << "bars stand on the bottom edge";
    EXPECT_EQ (ink.getBottom(), 50);
    EXPECT_LT (ink.getRight(), 70) << "only the first bar has a height";

    display->setBipolar (true);
    ink = inkBounds (paint (*display), background);
    EXPECT_EQ (ink.getY(), 12) << "centred on the middle line: 25 px from 12.5";
    EXPECT_EQ (ink.getBottom(), 38);
    EXPECT_LT (ink.getRight(), 70) << "a negative bipolar bar draws nothing";

    // A count of 0 must be caught before the width is divided among the bars.
    display->setCurveData (0, nullptr, 0, red, 1.0f, -1);
    EXPECT_EQ (inkBounds (paint (*display), background), juce::Rectangle<int>()) << "no samples, no bars";
}

TEST (QELGraphDisplay, BarDotIsALineAtItsBarsLeftEdge)
{
    auto display = makeDisplay (200, 50);
    // Bars of value 0 have no height, so the ink that is left belongs to the dot's line.
    std::vector<float> zeros (10, 0.0f);
    display->setBarMode (true, 1);
    display->setDotColour (yellow);
    display->setCurveData (0, zeros.data(), 10, red, 1.0f, -1);
    display->setDotShown (0, true);
    display->setDotIndex (0, 2);

    const auto image = paint (*display);
    // Bar 2 starts after one gap and two steps of 19.9 px: 1 + 39.8 = 40.8, rounded to 41. The
    // check allows one column to each side.
    const auto x = juce::roundToInt (1.0f + 2.0f * 19.9f);
    EXPECT_GT (countPixelsNotNear (image, { x - 1, 0, 3, 50 }, background), 45);
    EXPECT_EQ (inkBounds (image, background).getWidth(), 2) << "nothing else: the bars are empty";
}

TEST (QELGraphDisplay, ConcatenatedCurvesFormOneLineInTheLastColour)
{
    auto display = makeDisplay (101, 40);
    display->setConcatenate (true);
    const float first[] = { 0.5f, 0.5f, 0.5f };
    // Full-scale values would draw along the top edge, so this curve would stretch the ink bounds
    // if hiding it failed.
    const float hidden[] = { 1.0f, 1.0f, 1.0f };
    const float last[] = { 0.5f, 0.5f, 0.5f };
    display->setCurveData (0, first, 3, red, 2.0f, -1);
    display->setCurveData (1, hidden, 3, yellow, 2.0f, -1);
    display->setCurveData (2, last, 3, green, 2.0f, -1);
    display->setCurveVisible (1, false);

    const auto image = paint (*display);
    // The hidden curve gives up its share of the width: two curves of three samples make six
    // points, 101 / 5 = 20.2 px apart. At 0.5 of 40 px the 2 px stroke covers rows 19 and 20.
    EXPECT_EQ (inkBounds (image, background), juce::Rectangle<int> (0, 19, 101, 2)) << "six samples across the width";
    EXPECT_EQ (countPixelsNear (image, image.getBounds(), red, 60), 0);
    // The first curve's three points reach x = 2 x 20.2 = 40.4, so these 40 columns lie within its
    // part. They hold 80 pixels in two rows.
    EXPECT_GT (countPixelsNear (image, { 0, 19, 40, 2 }, green, 10), 70) << "the first curve in the last one's colour";

    display->setCurveVisible (0, false);
    display->setCurveVisible (2, false);
    EXPECT_EQ (inkBounds (paint (*display), background), juce::Rectangle<int>()) << "nothing visible";

    const float single[] = { 0.5f };
    display->setCurveVisible (2, true);
    // With curves 0 and 1 hidden, one sample remains in total. The spacing width / (n - 1) would
    // then divide by 0, so the point has to be placed at x = 0 separately.
    display->setCurveData (2, single, 1, green, 2.0f, -1);
    display->setDotColour (yellow);
    display->setDotShown (2, true);
    display->setDotIndex (2, 0);
    const auto dot = inkBounds (paint (*display), background);
    EXPECT_EQ (dot.getX(), 0) << "one sample in all: its dot at x = 0, half outside";
    EXPECT_LE (dot.getRight(), 5);
    EXPECT_EQ (dot.getCentreY(), 20);
}

TEST (QELGraphDisplay, DotsMarkTheirSample)
{
    auto display = makeDisplay (100, 50);
    const float samples[] = { 0.0f, 0.5f, 1.0f };
    display->setDotColour (yellow);
    // A transparent curve leaves no ink, so what is measured below is the dot alone.
    display->setCurveData (0, samples, 3, juce::Colours::transparentBlack, 1.0f, -1);
    display->setDotIndex (0, 1);
    EXPECT_EQ (inkBounds (paint (*display), background), juce::Rectangle<int>()) << "not shown yet";

    // An index by itself draws nothing; the dot also has to be switched on.
    display->setDotShown (0, true);
    display->setFilledDots (true);
    auto ink = inkBounds (paint (*display), background);
    EXPECT_EQ (ink, juce::Rectangle<int> (45, 20, 10, 10)) << "a filled dot 10 px wide at (50, 25)";
    EXPECT_EQ (display->getCurve (0)->dotPosition, juce::Point<float> (50.0f, 25.0f));

    display->setFilledDots (false);
    ink = inkBounds (paint (*display), background);
    EXPECT_EQ (ink, juce::Rectangle<int> (46, 21, 8, 8)) << "a circle 6 px wide drawn 2 px thick";

    const float single[] = { 0.5f };
    display->setCurveData (0, single, 1, red, 1.0f, -1);
    // The index goes back to 0, since the 1 used above lies past the end of a one-sample curve.
    display->setDotIndex (0, 0);
    const auto dot = inkBounds (paint (*display), background);
    EXPECT_EQ (dot.getX(), 0) << "one sample: at x = 0";
    EXPECT_LE (dot.getRight(), 4);
    EXPECT_EQ (dot.getCentreY(), 25);
}

TEST (QELGraphDisplay, DotFromAPositionAlongTheCurve)
{
    auto display = makeDisplay (100, 50);
    std::vector<float> samples (128, 0.5f);
    display->setCurveData (0, samples.data(), 128, red, 1.0f, -1);

    struct Case
    {
        float position;
        int index;
    };

    // Positions beyond 0 to 1 end at the first or last index, and NaN gives 0. Without that, the
    // index could point outside the 128 samples.
    for (const auto& c : { Case { 1.0f, 127 }, Case { 0.5f, 64 }, Case { 0.0f, 0 }, Case { 2.0f, 127 },
                           Case { -1.0f, 0 }, Case { NAN, 0 } })
    {
        display->setDotFromValue (0, c.position);
        EXPECT_EQ (display->getCurve (0)->dotIndex, c.index) << c.position;
    }

    // Setting a dot creates missing curves just as setting data does, here 1 to 5. The index
    // becomes 0 in place of the default -1 even though the curve has no samples.
    display->setDotFromValue (5, 0.7f);
    EXPECT_EQ (display->getNumCurves(), 6);
    EXPECT_EQ (display->getCurve (5)->dotIndex, 0) << "an empty curve";
}

TEST (QELGraphDisplay, NothingToDrawOnAZeroSizeDisplay)
{
    // Without setBounds a component is 0 x 0, so width and height are both 0 in the calculations
    // below.
    QELGraphDisplay display;
    const float samples[] = { 0.5f, 0.2f };
    display.setCurveData (0, samples, 2, red, 1.0f, -1);
    display.setCursor (true, 20.0f, 20000.0f, "Hz", juce::Font (12.0f), yellow, {});
    EXPECT_EQ (display.getCursorText(), juce::String());

    for (auto bars : { false, true })
    {
        display.setBarMode (bars, 0);
        // The image has a size of its own, so there is a valid Graphics although the display has
        // no area. Nothing is compared: the lines and the bars just have to get through painting.
        juce::Image image (juce::Image::ARGB, 2, 2, true);
        juce::Graphics g (image);
        display.paintEntireComponent (g, false);
    }
}

//==============================================================================
TEST (QELGraphComponent, DrawsItsImageScaledAndOwnsItsChild)
{
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    picture.clear ({ 0, 0, 5, 10 }, red);
    picture.clear ({ 5, 0, 5, 10 }, green);

    QELGraphComponent graph;
    graph.setBounds (0, 0, 60, 30);
    graph.setImage (picture, 40, 20);
    auto child = std::make_unique<juce::Component>();
    // Kept for comparison, because the move below empties the unique_ptr. It must not be used once
    // the child has been replaced.
    auto* childPointer = child.get();
    graph.setOwnedChild (std::move (child));
    EXPECT_EQ (graph.getOwnedChild(), childPointer);
    EXPECT_EQ (childPointer->getParentComponent(), &graph);

    const auto image = paintToImage (graph);
    // The 10 x 10 picture is stretched to 40 x 20, so its red half covers x = 0 to 20 and its
    // green half 20 to 40. The rest of the 60 x 30 component stays transparent.
    EXPECT_TRUE (isNear (image.getPixelAt (5, 10), red, 2));
    EXPECT_TRUE (isNear (image.getPixelAt (35, 10), green, 2));
    EXPECT_EQ (image.getPixelAt (45, 10).getAlpha(), 0) << "drawn at 40 x 20";
    EXPECT_EQ (image.getPixelAt (5, 25).getAlpha(), 0);

    graph.setOwnedChild (nullptr);
    EXPECT_EQ (graph.getNumChildComponents(), 0);

    graph.setScale (1.5, true);
    EXPECT_EQ (graph.getTransform(), juce::AffineTransform::scale (1.5f));
    // The scale lives in the transform alone; the bounds stay as they were set.
    EXPECT_EQ (graph.getUnscaledBounds(), juce::Rectangle<int> (0, 0, 60, 30));
}

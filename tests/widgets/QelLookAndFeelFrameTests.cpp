/*
 * Compares, pixel by pixel, the resizable window frame painted by QelLookAndFeel with the one
 * painted by juce::LookAndFeel_V4. Both go through paintFrame with the same size, border and clip,
 * so any difference comes from drawResizableFrame itself.
 */
#include "support/WidgetTesting.h"
#include "widgets/QelLookAndFeel.h"

namespace
{
/** The frame drawn by the look-and-feel and by the framework's own version, over a background
    and inside a clip of the window's top, as a window's repaint gives. */
juce::Image paintFrame (juce::LookAndFeel& lookAndFeel, int w, int h, juce::BorderSize<int> border,
                        juce::Rectangle<int> clip)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    // The opaque fill comes before the clip is reduced, so pixels outside the clip hold the same
    // blue in both images, and a translucent frame blends with a known colour.
    g.fillAll (juce::Colour (0xff3060a0));
    g.reduceClipRegion (clip);
    lookAndFeel.drawResizableFrame (g, w, h, border);
    return image;
}

TEST (QelLookAndFeelFrame, TheResizableFrameHasTheFrameworksPixels)
{
    QelLookAndFeel ours;
    juce::LookAndFeel_V4 framework;

    struct Case
    {
        int w, h;
        juce::BorderSize<int> border;
        juce::Rectangle<int> clip;
    };

    const Case cases[] = {
        { 120, 80, juce::BorderSize<int> (4), { 0, 0, 120, 80 } },
        { 120, 80, juce::BorderSize<int> (1), { 0, 0, 120, 80 } },
        { 120, 80, { 0, 3, 5, 2 }, { 0, 0, 120, 80 } },
        { 120, 80, { 6, 2, 1, 9 }, { 0, 0, 120, 30 } },
        { 120, 80, juce::BorderSize<int> (4), { 50, 2, 40, 75 } },
        { 3, 3, juce::BorderSize<int> (1), { 0, 0, 3, 3 } },
        { 120, 80, juce::BorderSize<int> (0), { 0, 0, 120, 80 } },
    };

    for (const auto& c : cases)
    {
        // The trace packs top, left, bottom and right into one decimal number: { 0, 3, 5, 2 }
        // shows as 352.
        SCOPED_TRACE (c.border.getTop() * 1000 + c.border.getLeft() * 100 + c.border.getBottom() * 10
                      + c.border.getRight());
        const auto expected = paintFrame (framework, c.w, c.h, c.border, c.clip);
        const auto drawn = paintFrame (ours, c.w, c.h, c.border, c.clip);

        // ASSERT_EQ leaves the test at the first differing pixel, so one failure does not print
        // thousands of lines, but the later cases are not run.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ (drawn.getPixelAt (x, y), expected.getPixelAt (x, y)) << "at " << x << ", " << y;
    }
}
} // namespace

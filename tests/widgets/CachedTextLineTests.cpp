/*
 * Draws a table of cases through one text line object and through juce::Graphics::drawText, and
 * asks for the same pixels from both. Every case gets two fresh images painted with the same font
 * and colour, so the drawing call is all that differs. The line object outlives the loop, so the
 * order of the table matters: each row tests what the line kept from the row above.
 */
#include "support/WidgetTesting.h"
#include "widgets/CachedTextLine.h"

#include <gtest/gtest.h>

namespace
{
// Counts over the size of a alone, so both images must have the same size; here both are 180 by
// 30.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    auto count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}
} // namespace

TEST (CachedTextLine, EachDrawLooksAsGraphicsDrawTextAndFollowsEveryChange)
{
    // One line drawn again and again, each time changing one thing from the draw before, or
    // nothing; the last case lies outside the clip and draws nothing.
    struct Case
    {
        const char* text;
        float height;
        bool underlined;
        juce::Rectangle<int> area;
        int justification;
    };

    const auto left = juce::Justification::centredLeft, right = juce::Justification::centredRight;
    const Case cases[] = {
        { "Clean 12", 14.0f, false, { 4, 2, 150, 20 }, left },
        { "Clean 12", 14.0f, false, { 4, 2, 150, 20 }, left },
        { "Clean 13", 14.0f, false, { 4, 2, 150, 20 }, left },
        { "Clean 13", 17.0f, false, { 4, 2, 150, 20 }, left },
        { "Clean 13", 17.0f, true, { 4, 2, 150, 20 }, left },
        { "Clean 13", 17.0f, true, { 9, 5, 150, 20 }, left },
        { "Clean 13", 17.0f, true, { 9, 5, 150, 20 }, right },
        { "A name far too long for the column it is drawn in", 14.0f, false, { 9, 5, 90, 20 }, right },
        { "A name far too long for the column it is drawn in", 14.0f, false, { 9, 5, 150, 20 }, right },
        { "", 14.0f, false, { 9, 5, 150, 20 }, left },
        { "Crunch 7", 14.0f, false, { 200, 5, 150, 20 }, left },
    };

    CachedTextLine line;

    for (const auto& c : cases)
    {
        juce::Font font (c.height);
        font.setUnderline (c.underlined);

        const auto paint = [&] (auto&& drawText)
        {
            juce::Image image (juce::Image::ARGB, 180, 30, true);
            juce::Graphics g (image);
            g.setFont (font);
            g.setColour (juce::Colours::white);
            drawText (g);
            return image;
        };

        const auto expected = paint ([&] (juce::Graphics& g)
                                     { g.drawText (c.text, c.area, juce::Justification (c.justification), true); });
        const auto drawn = paint ([&] (juce::Graphics& g)
                                  { line.draw (g, c.text, c.area, juce::Justification (c.justification)); });

        EXPECT_EQ (differingPixels (drawn, expected), 0) << c.text << " at " << c.area.toString();
        // Two blank images would also be equal, so the ink is checked as well: it must appear
        // unless the text is empty or its area starts at or beyond the image's width of 180, as
        // the last row does at x 200.
        EXPECT_EQ (WidgetTesting::maxAlpha (drawn, drawn.getBounds()) > 0,
                   juce::String (c.text).isNotEmpty() && c.area.getX() < 180)
            << c.text << " at " << c.area.toString();
    }
}

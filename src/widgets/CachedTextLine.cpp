/*
 * Keeps one laid-out line of glyphs together with the inputs it was made from, and lays it out
 * again only when one of them differs.
 */
#include "widgets/CachedTextLine.h"

void CachedTextLine::draw (juce::Graphics& g, const juce::String& newText, juce::Rectangle<int> newArea,
                           juce::Justification newJustification)
{
    // Returning here leaves the kept layout alone, so a line that was clipped away for a while
    // needs no new layout.
    if (newText.isEmpty() || ! g.clipRegionIntersects (newArea))
        return;

    const auto currentFont = g.getCurrentFont();

    if (! laidOut || newArea != area || newJustification.getFlags() != justification || newText != text
        || ! (currentFont == font))
    {
        // As Graphics::drawText() lays a line out.
        const auto box = newArea.toFloat();
        glyphs.clear();
        // The line is laid out at the origin, then justifyGlyphs() moves it into the box. The
        // glyphs therefore hold final positions, so even a shift of the area by one pixel needs a
        // new layout.
        glyphs.addCurtailedLineOfText (currentFont, newText, 0.0f, 0.0f, box.getWidth(), true);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                              newJustification);
        text = newText;
        font = currentFont;
        area = newArea;
        justification = newJustification.getFlags();
        laidOut = true;
    }

    // Colour is not part of the comparison because the glyphs take the context's current colour
    // here.
    glyphs.draw (g, {});
}

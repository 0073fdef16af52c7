#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One line of text drawn as Graphics::drawText() draws it (cut short with an ellipsis when it
    is too long), whose glyphs are kept for the next draw of the same text in the same font, area
    and justification.

    The framework keeps the layouts of the last 128 texts drawn anywhere; a list whose visible
    cells show more texts than that lays every one of them out again on each paint, and looking
    them up in that shared store costs as much again.
*/
class CachedTextLine
{
public:
    /** Draws the text in the graphics context's font and colour, laying it out again only when
        the text, the font, the area or the justification changed since the last draw. */
    void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
               juce::Justification justification);

private:
    juce::String text;
    juce::Font font;
    juce::Rectangle<int> area;
    int justification = 0;
    bool laidOut = false;
    juce::GlyphArrangement glyphs;
};

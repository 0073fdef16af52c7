#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One colour choice inside a popup menu: the item filled with its colour, its name centred
    on it, and a dashed black outline while the mouse is over it.
*/
class ColoredMenuItem : public juce::Component
{
public:
    ColoredMenuItem (const juce::String& text, juce::Colour fillColour);

    const juce::String& getText() const noexcept { return text; }
    juce::Colour getFillColour() const noexcept { return fillColour; }

    /** Sets the font, its height and the text colour; the item repaints. */
    void setTextStyle (const juce::Font& font, float fontHeight, juce::Colour textColour);

    juce::Font getFont() const { return font; }
    float getFontHeight() const noexcept { return fontHeight; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    /** The rectangle of the hover outline: 2 pixels inside the item, never negative. */
    juce::Rectangle<int> getHoverOutlineArea() const;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }

private:
    juce::String text;
    juce::Colour fillColour;
    juce::Font font;
    float fontHeight = 16.0f;
    juce::Colour textColour{ 0xff000000 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColoredMenuItem)
};

/** The hover outline of a menu item: the area's outline dashed in opaque black, the one dashed
    outline of the skin (drawDashedRect()). */
void strokeRectOutline (juce::Graphics& g, juce::Rectangle<int> area, float thickness);

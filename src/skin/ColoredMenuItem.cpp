/*
 * Draws a menu item as a filled area with centred text, adding a dashed outline that
 * strokeRectOutline() passes on to the skin's shared drawing function.
 */
#include "skin/ColoredMenuItem.h"

#include "skin/QELResizableComponent.h"

ColoredMenuItem::ColoredMenuItem (const juce::String& itemText, juce::Colour colour)
    : text (itemText)
    , fillColour (colour)
{
}

void ColoredMenuItem::setTextStyle (const juce::Font& newFont, float newFontHeight, juce::Colour newTextColour)
{
    font = newFont;
    fontHeight = newFontHeight;
    textColour = newTextColour;
    repaint();
}

juce::Rectangle<int> ColoredMenuItem::getHoverOutlineArea() const
{
    return getLocalBounds().reduced (2);
}

void ColoredMenuItem::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);

    g.setColour (textColour);
    // The separate height wins over the one in the font given to setTextStyle().
    g.setFont (font.withHeight (fontHeight));
    g.drawText (text, getLocalBounds().toFloat(), juce::Justification::centred, false);

    // Depends on the repaints in mouseEnter() and mouseExit() to appear and vanish.
    if (isMouseOver (false))
        strokeRectOutline (g, getHoverOutlineArea(), 1.0f);
}

void strokeRectOutline (juce::Graphics& g, juce::Rectangle<int> area, float thickness)
{
    drawDashedRect (g, area, juce::Colours::black, thickness);
}

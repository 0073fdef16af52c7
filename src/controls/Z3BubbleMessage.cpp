#include "Z3BubbleMessage.h"

namespace
{
constexpr int padding = 8;
}

Z3BubbleMessage::Z3BubbleMessage()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void Z3BubbleMessage::setStyle (const juce::Font& newFont, juce::Colour newTextColour, juce::Colour newBackground)
{
    font = newFont;
    textColour = newTextColour;
    backgroundColour = newBackground;
    repaint();
}

void Z3BubbleMessage::showAt (juce::Point<int> centre, const juce::String& newText, int displayMilliseconds)
{
    text = newText;

    juce::AttributedString layoutText;
    layoutText.append (text, font, textColour);
    juce::TextLayout layout;
    layout.createLayout (layoutText, (float) maximumTextWidth);

    const auto width = (int) std::ceil (layout.getWidth()) + 2 * padding;
    const auto height = (int) std::ceil (layout.getHeight()) + 2 * padding;
    setBounds (juce::Rectangle<int> (width, height).withCentre (centre));
    setVisible (true);
    toFront (false);
    startTimer (juce::jmax (1, displayMilliseconds));
}

void Z3BubbleMessage::paint (juce::Graphics& g)
{
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    g.setColour (textColour);
    g.setFont (font);
    g.drawFittedText (text, getLocalBounds().reduced (padding), juce::Justification::centred, 4);
}

void Z3BubbleMessage::timerCallback()
{
    stopTimer();
    setVisible (false);
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A short notice shown in a rounded bubble for a while, then hidden again.
*/
class Z3BubbleMessage final : public juce::Component,
                              private juce::Timer
{
public:
    Z3BubbleMessage();

    /** The widest the text may run before it wraps. */
    void setMaximumTextWidth (int width) noexcept { maximumTextWidth = width; }

    /** The look of the bubble. */
    void setStyle (const juce::Font& font, juce::Colour textColour, juce::Colour backgroundColour);

    /** Shows the text centred on the given point for the given time. */
    void showAt (juce::Point<int> centre, const juce::String& text, int displayMilliseconds);

    /** The text shown last. */
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    juce::String text;
    juce::Font font { 12.0f };
    juce::Colour textColour { 0xff000000 }, backgroundColour { 0xffffffff };
    int maximumTextWidth = 256;
};

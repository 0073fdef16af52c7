#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A speech bubble that shows a short text for a while and then fades away, or vanishes at
    once when the user clicks anywhere.

    The owner keeps one bubble and reuses it: every message replaces the previous one, and an
    expired or clicked-away bubble is only hidden. Times are read from MillisecondClock; the
    bubble checks them every 77 ms.
*/
class Z3BubbleMessage : public juce::BubbleComponent, private juce::Timer
{
public:
    /** A hidden bubble with a fade-out of 150 ms and a layout width of 256 pixels. */
    Z3BubbleMessage();

    /** The widest a line may run when the next text is laid out. */
    void setLayoutWidth (float newLayoutWidth) noexcept { layoutWidth = newLayoutWidth; }

    /** Lays the text out with lines of balanced length, none wider than the layout width. */
    void createLayout (const juce::AttributedString& text);

    /** Lays the text out, points the bubble at the rectangle (in the parent's coordinates, or
        the screen's for a bubble on the desktop) and shows it for the given time. */
    void showAt (juce::Rectangle<int> target, const juce::AttributedString& text, int milliseconds);

    /** Shows the laid-out bubble. It fades out once the given time has passed; a time of 0 or
        less keeps it until the next mouse click. A click anywhere after this call hides it at
        once, but only when the bubble is on screen now. */
    void showMessage (int milliseconds);

    /** The text laid out last. */
    const juce::String& getText() const noexcept { return text; }

    /** The layout of the text laid out last. */
    const juce::TextLayout& getTextLayout() const noexcept { return textLayout; }

protected:
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

private:
    void timerCallback() override;
    void hide (bool fadeOut);

    int fadeOutLength = 150;
    int clickCounter = 0;
    juce::TextLayout textLayout;
    juce::uint32 expiryTime = 0;
    float layoutWidth = 256.0f;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3BubbleMessage)
};

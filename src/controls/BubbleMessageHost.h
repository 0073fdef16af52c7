#pragma once

#include <juce_core/juce_core.h>

/**
    What shows timed notices in a bubble over the window: a panel that has no host of its own
    finds it among its parent components. The main window's content implements it.
*/
class BubbleMessageHost
{
public:
    virtual ~BubbleMessageHost() = default;

    /** Shows the notice for the time given; a negative time means the skin's display time. */
    virtual void showBubbleMessage (const juce::String& text, int displayMilliseconds) = 0;
};

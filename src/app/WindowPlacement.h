#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Where the main window goes on the screen. The window keeps the aspect ratio of its default
    size and is never smaller than a quarter of it in either direction, unless the display is
    smaller still; every placement lies wholly inside the user area of one display, so the title
    bar and its buttons can always be reached.

    Pure arithmetic on the sizes and areas given, so that any screen can be tried without one.
*/
class WindowPlacement
{
public:
    /** The window size that shows the content at scale 1; its width over its height is the
        aspect ratio that every placement keeps. */
    WindowPlacement (int defaultWidth, int defaultHeight);

    /** The largest bounds of the aspect ratio that are no larger than the given ones (nor
        smaller than the minimum size) and fit the area, moved as little as needed to lie inside it. */
    juce::Rectangle<int> fitInside (juce::Rectangle<int> bounds, juce::Rectangle<int> userArea) const;

    /** Where a window without stored bounds goes: the default size fitted to the area and
        centred in it. */
    juce::Rectangle<int> centreIn (juce::Rectangle<int> userArea) const;

    /** Where a window goes on the displays with the given user areas (the main display's first)
        when its stored state text is restored: the stored bounds fitted inside the display that
        holds most of them, or inside the main display when they lie on none. Without bounds in
        the text, the window is centred on the main display. */
    juce::Rectangle<int> restore (const juce::String& storedState, const juce::Array<juce::Rectangle<int>>& userAreas) const;

    /** The bounds in a stored window state text: "x y w h", possibly after a full-screen mark
        "fs" and before the frame sizes the framework appends. Empty when the text holds none. */
    static juce::Rectangle<int> parseStoredBounds (const juce::String& storedState);

    int getMinimumWidth() const noexcept { return minimumWidth; }
    int getMinimumHeight() const noexcept { return minimumHeight; }

private:
    int defaultWidth, defaultHeight, minimumWidth, minimumHeight;
    double aspectRatio;
};

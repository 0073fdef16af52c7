#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Where the main window goes on the screen. The window keeps the aspect ratio of its default
    size and is never smaller than its minimum scale of it, unless the display is smaller still;
    every placement and every resize lies wholly inside the user area of one display, so the
    title bar, its buttons and the resize corner can always be reached.

    Pure arithmetic on the sizes and areas given, so that any screen can be tried without one.
*/
class WindowPlacement
{
public:
    /** The window size that shows the content at scale 1, whose width over its height is the
        aspect ratio that every placement keeps, and the smallest scale the window takes. */
    WindowPlacement (int defaultWidth, int defaultHeight, double minimumScale);

    /** The scale at which content of the design size fills as much of the size as it can
        while the whole of it shows: the smaller of the width and height ratios. */
    static double scaleToFit (double width, double height, double designWidth, double designHeight);

    /** Where a resize of the window from the previous bounds to the requested ones leaves it:
        the size scaled by the smaller of the requested width and height ratios (no smaller than
        the minimum, no larger than the area), the edges that were not dragged kept in place,
        and the whole window inside the area. */
    juce::Rectangle<int> resize (juce::Rectangle<int> previous, juce::Rectangle<int> requested,
                                 juce::Rectangle<int> userArea, bool isStretchingTop, bool isStretchingLeft) const;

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
    /** The size of the aspect ratio within the width and height (raised to the minimum first),
        no larger than the area. */
    juce::Point<int> fitSize (int width, int height, juce::Rectangle<int> userArea) const;

    int defaultWidth, defaultHeight, minimumWidth, minimumHeight;
    double aspectRatio;
};

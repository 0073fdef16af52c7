#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A document window that holds a native window only while it is shown.

    The program creates its tool windows at start-up and keeps them hidden until they are asked
    for. A hidden window that stays on the desktop still costs the system: on Linux every native
    window runs a frame timer at the display's rate, shown or not. This window joins the desktop
    when it is shown and leaves it when it is hidden; its bounds, content and state stay as they
    are in between.

    It opens where its stored place puts it (restorePlace) when that place lies on a display;
    otherwise the first time it shows it is centred on the window that opens it: the window
    holding the keyboard focus, or the program's first window on the screen.
*/
class OnDemandDocumentWindow : public juce::DocumentWindow
{
public:
    /** A window off the desktop until it is first shown. */
    OnDemandDocumentWindow (const juce::String& name, juce::Colour backgroundColour, int requiredButtons);

    /** Joins the desktop before showing, and leaves it once hidden. The first time it shows
        without a usable stored place, the window is centred on the window that opens it. */
    void setVisible (bool shouldBeVisible) override;

    /** Takes the place in a stored window state (getWindowStateAsString()) when it lies on one of
        the displays; an empty state, or one off every display, leaves the window to be centred on
        the window that opens it. */
    void restorePlace (const juce::String& storedState);

private:
    void centreOnOpener();

    bool hasPlace = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnDemandDocumentWindow)
};

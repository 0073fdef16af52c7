#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A document window that holds a native window only while it is shown.

    The program creates its tool windows at start-up and keeps them hidden until they are asked
    for. A hidden window that stays on the desktop still costs the system: on Linux every native
    window runs a frame timer at the display's rate, shown or not. This window joins the desktop
    when it is shown and leaves it when it is hidden; its bounds, content and state stay as they
    are in between.
*/
class OnDemandDocumentWindow : public juce::DocumentWindow
{
public:
    /** A window off the desktop until it is first shown. */
    OnDemandDocumentWindow (const juce::String& name, juce::Colour backgroundColour, int requiredButtons);

    /** Joins the desktop before showing, and leaves it once hidden. */
    void setVisible (bool shouldBeVisible) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnDemandDocumentWindow)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    Gives the keyboard focus back to the window that opened a window once that window closes.

    It follows the focus as it moves between the program's windows: a window that takes the
    focus for the first time remembers the component that held it before, in another window.
    When that window is hidden or deleted while the focus is in it (or nowhere), the remembered
    component, or else its window, takes the focus again, once the closing has been handled, if
    it still shows. Without this the display leaves the focus nowhere after a dialog closes and
    the keys go unheard until the user clicks into a window.
*/
class WindowFocusReturn final : private juce::FocusChangeListener, private juce::ComponentListener
{
public:
    /** Starts following the focus. */
    WindowFocusReturn();
    ~WindowFocusReturn() override;

private:
    struct OpenedWindow
    {
        juce::Component::SafePointer<juce::Component> window, opener;
    };

    void globalFocusChanged (juce::Component* focusedComponent) override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;
    void closed (juce::Component& window);

    std::vector<OpenedWindow> opened;
    juce::Component::SafePointer<juce::Component> lastFocused;

    JUCE_DECLARE_NON_COPYABLE (WindowFocusReturn)
};

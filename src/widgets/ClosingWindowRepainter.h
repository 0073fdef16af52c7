#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    Repaints what lay under a window of the program once that window closes.

    Popup menus, message boxes and dialogs are windows of their own; when one is hidden or
    deleted, the windows it covered must draw that area again. The display server asks for it,
    but not every one does so at once, and without this the closed menu or About box stays on
    screen until the mouse moves. The look-and-feel hands every such window to watch().
*/
class ClosingWindowRepainter final : private juce::ComponentListener
{
public:
    ClosingWindowRepainter() = default;
    ~ClosingWindowRepainter() override;

    /** Watches a window until it is deleted; a window already watched is left as it is. */
    void watch (juce::Component& window);

    /** The number of windows watched now. */
    int getNumWatched() const noexcept { return (int) windows.size(); }

    /**
        Asks every other window on the desktop to repaint the part of its area that the screen
        rectangle (with a margin for the closing window's shadow) covers, once the current
        message has been handled, when the closing window is off the screen.
    */
    static void repaintUnder (juce::Rectangle<int> screenArea, const juce::Component* closingWindow);

    /** The margin around a closing window that is repainted too: its drop shadow. */
    static constexpr int shadowMargin = 12;

private:
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    std::vector<juce::Component::SafePointer<juce::Component>> windows;

    JUCE_DECLARE_NON_COPYABLE (ClosingWindowRepainter)
};

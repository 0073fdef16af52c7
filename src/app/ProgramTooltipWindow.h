#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The program's tooltip window: it shows the tip of the component under the pointer once the
    pointer has rested on it for the delay, and hides it when the pointer leaves the component, a
    mouse button is pressed or the wheel moves.

    The framework's tooltip window reads the pointer on a timer for as long as it exists, and
    listens to the mouse events of the whole desktop, which makes the framework read the pointer
    from the display server ten times a second as well. This one learns of the pointer from the
    mouse events of the program's own windows, which it listens to (with their children) from the
    moment each takes the focus or is on the desktop when the tooltip window is made. Its timer
    runs only while a tip waits out the delay, so an idle program with the pointer over nothing
    that has a tip wakes no thread for tips.

    Tips show only while the program is in the foreground and no mouse button is down, and not
    for a component behind a modal one. The delay reads the program's clock.
*/
class ProgramTooltipWindow final : public juce::Component,
                                   private juce::FocusChangeListener,
                                   private juce::ComponentListener,
                                   private juce::Timer
{
public:
    /** A tooltip window on the desktop that shows a component's tip once the pointer has rested
        on it for the given time. */
    explicit ProgramTooltipWindow (int millisecondsBeforeTipAppears);

    ~ProgramTooltipWindow() override;

    /** The tip on show, or an empty string while none shows. */
    const juce::String& getTipShowing() const noexcept { return tipShowing; }

    /** True while a tip waits for the pointer to rest out the delay: the only time the window's
        timer runs. */
    bool isWaitingToShowATip() const noexcept { return isTimerRunning(); }

    /** Hides the tip on show, if any, and forgets the one waiting to show. */
    void hideTip();

    /** @internal */
    void paint (juce::Graphics&) override;
    /** @internal */
    float getDesktopScaleFactor() const override;

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void timerCallback() override;

    void listenToTheProgramsWindows();
    void pointerAt (juce::Component& component, juce::Point<int> screenPosition);
    void showTip (juce::Point<int> screenPosition);
    void setComponentUnderPointer (juce::Component* component);
    void forgetComponentUnderPointer();
    static juce::String tipFor (juce::Component& component);

    const int delayMilliseconds;
    juce::Array<juce::Component::SafePointer<juce::Component>> listenedWindows;
    juce::Component::SafePointer<juce::Component> componentUnderPointer;
    juce::String tipUnderPointer, tipShowing;
    juce::Point<int> restPosition;
    juce::uint32 dueTime = 0, hideTime = 0;
    bool everHidden = false;

    JUCE_DECLARE_NON_COPYABLE (ProgramTooltipWindow)
};

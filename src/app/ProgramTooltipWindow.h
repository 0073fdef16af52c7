#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The program's tooltip window: the framework's, which listens to the mouse events of the whole
    desktop only while it shows a tip.

    The framework's tooltip window listens to every window's mouse events for as long as it
    exists, and while any such desktop-wide listener exists the framework reads the pointer from
    the display server ten times a second. The tooltip window only uses those events while a tip
    shows: a press or a wheel move hides the tip, as does the pointer entering it. So this one
    stops listening when its tip hides and listens again when a tip shows. Finding the tip under
    the resting pointer and showing it after the delay stay the framework's own.
*/
class ProgramTooltipWindow final : public juce::TooltipWindow
{
public:
    /** A tooltip window on the desktop that shows a component's tip once the pointer has rested
        on it for the given time. */
    explicit ProgramTooltipWindow (int millisecondsBeforeTipAppears);

private:
    void visibilityChanged() override;

    JUCE_DECLARE_NON_COPYABLE (ProgramTooltipWindow)
};

#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The per-preset switch editor, a panel from below the control bar to the bottom of the window.
    It has no controls yet.
*/
class PPSwitchEditor final : public juce::Component,
                             public QELResizableComponent,
                             public Z3ComponentComm
{
public:
    /** The panel's place in the main window's design frame (4 pixels past its bottom). */
    static constexpr int designX = 0, designY = 147, designWidth = 1280, designHeight = 789;

    /** The panel at its place, hidden. */
    PPSwitchEditor();

    /** Shows the editor and gives it the keyboard focus. */
    void showEditor();

    /** Hides the editor. */
    void hideEditor();

    /** The per-tick poll; services its device requests. */
    void poll() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (PPSwitchEditor)
};

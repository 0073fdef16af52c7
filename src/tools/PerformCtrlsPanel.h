#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The performance controls, a panel in place of the grid onto which the user drags the
    parameters to play live. It has no tiles yet.
*/
class PerformCtrlsPanel final : public juce::Component,
                                public QELResizableComponent,
                                public Z3ComponentComm
{
public:
    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 147, designWidth = 1280, designHeight = 375;

    /** The panel at its place, hidden. */
    PerformCtrlsPanel();

    /** Hides the panel and gives up the keyboard focus. */
    void hidePanel();

    /** The per-tick poll; services its device requests. */
    void pollParameters() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (PerformCtrlsPanel)
};

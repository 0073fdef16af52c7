#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The editor of the foot-controller switch layouts, a panel from below the control bar to the
    bottom of the window. It has no switch slots yet.
*/
class KwSwitchEditor : public juce::Component,
                       public QELResizableComponent,
                       public Z3ComponentComm
{
public:
    /** The panel's place in the main window's design frame (4 pixels past its bottom). */
    static constexpr int designX = 0, designY = 147, designWidth = 1280, designHeight = 789;

    /** The panel at its place, hidden. */
    KwSwitchEditor();

    /** Shows the editor and gives it the keyboard focus. */
    virtual void showPanel();

    /** Hides the editor. */
    virtual void hidePanel();

    /** The per-tick poll; services its device requests. */
    void pollParameters() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (KwSwitchEditor)
};

/** The KR5's foot-controller switch editor. */
class KR5KwSwitchEditor final : public KwSwitchEditor
{
};

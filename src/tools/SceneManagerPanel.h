#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The scene manager, a panel in place of the block editor below the grid. It has no
    controls yet.
*/
class SceneManagerPanel final : public juce::Component,
                                public QELResizableComponent,
                                public Z3ComponentComm
{
public:
    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 522, designWidth = 1280, designHeight = 410;

    /** The panel at its place, hidden. */
    SceneManagerPanel();

    /** Hides the panel and gives up the keyboard focus. */
    void hidePanel();

    /** The per-tick poll; services its device requests. */
    void poll() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (SceneManagerPanel)
};

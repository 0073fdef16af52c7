#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The devices that the foot controller's switches drive, a dialog over the whole main content. It
    has no parameter controls yet.
*/
class KwDevicesDlg final : public juce::Component,
                           public QELResizableComponent,
                           public Z3ComponentComm
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden. */
    KwDevicesDlg();

    /** Removes and deletes the dialog's parameter controls; it has none yet. */
    void clearControls() {}

    /** The per-tick poll; services its device requests. */
    void pollParameters() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (KwDevicesDlg)
};

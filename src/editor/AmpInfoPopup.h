#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The information popup of an amp block, placed next to the block when shown. It has no
    contents yet. */
class AmpInfoPopup final : public juce::Component,
                           public QELResizableComponent,
                           public Z3ComponentComm
{
public:
    /** A hidden popup without a place. */
    AmpInfoPopup();

    /** Takes the connected device's model for the popup's requests. */
    void updateDeviceInfo();

    /** The per-tick poll while shown; services its device requests. */
    void pollDevice() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (AmpInfoPopup)
};

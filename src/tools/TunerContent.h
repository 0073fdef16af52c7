#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The tuner page: it covers the whole main content while the device is in tuner mode. The
    page has no controls yet, so it neither asks the device anything nor shows a reading.
*/
class TunerContent final : public juce::Component,
                           public QELResizableComponent,
                           public Z3ComponentComm
{
public:
    /** The page over the whole 1280 x 932 design frame, hidden. */
    TunerContent();

    /** Clears the tuner's controls and hides the page. */
    void hidePanel();

    /** The per-tick poll; services its device requests. */
    void poll() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (TunerContent)
};

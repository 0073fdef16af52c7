#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The songs and set lists stored in the device, a dialog over the whole main content. It has
    no tables yet. */
class SongSetListDlg final : public juce::Component,
                             public QELResizableComponent,
                             public Z3ComponentComm
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden. */
    SongSetListDlg();

    /** Hides the dialog. */
    void hidePanel();

    /** The per-tick step; services its device requests. */
    void poll() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (SongSetListDlg)
};

#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "protocol/DeviceInfo.h"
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

    /** Shows the dialog for the device model and version: it pauses the device manager's grid
        poll while it shows and takes the keyboard focus. */
    void showPanel (int model, const DeviceVersionInfo& version);

    /** Hides the dialog and resumes the grid poll (on every path that hides it). */
    void hidePanel();

    /** The device's version copied when the dialog was shown. */
    const DeviceVersionInfo& getDeviceVersion() const noexcept { return deviceVersion; }

    /** The per-tick step; services its device requests. */
    void poll() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    DeviceVersionInfo deviceVersion;

    JUCE_DECLARE_NON_COPYABLE (SongSetListDlg)
};

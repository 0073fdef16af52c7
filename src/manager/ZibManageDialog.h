#pragma once

#include "commands/ManagerListener.h"
#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The preset and cab manager: a full-window dialog over the device's preset and cab memory.

    It listens to the device manager and to the folder-scan dialog of its browser: its controls
    are disabled while a name refresh or a preset change runs, and enabled again when that ends
    or when a scan ends. It has no controls of its own yet.
*/
class ZibManageDialog : public juce::Component,
                        public juce::ChangeListener,
                        public QELResizableComponent,
                        public Z3ComponentComm
{
public:
    /** Hears that the manager closed and what it asks the program to do. */
    using Listener = ManagerListener;

    ZibManageDialog();

    /** Shows the dialog on the tab (0 presets, 1 cabs, 2 full-resolution cabs, 3 profiles)
        and keeps the listener, which hears when the dialog closes. */
    void setTab (Listener* newListener, int newTab);

    /** The tab the dialog was last set to. */
    int getTab() const noexcept { return tab; }

    /** The listener given with the tab; nullptr before. */
    Listener* getListener() const noexcept { return listener; }

    /** Closes the dialog unless work in it must finish first and tells the listener. Returns
        true when it closed. */
    virtual bool tryClose();

    /** The main window's per-tick work: services the dialog's device requests; it has no browser
        or audition to look after yet. */
    void updateFromMainTimer() { pollRequests(); }

    /** False while the device work above or a folder scan holds the controls. */
    bool areControlsEnabled() const noexcept { return controlsEnabled; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void applyScale (bool useTransform) override { applyScaleToComponent (*this, useTransform); }

private:
    bool controlsEnabled = true;
    Listener* listener = nullptr;
    int tab = 0;
};

/** The KR5's preset and cab manager. */
class KR5ZibManageDialog final : public ZibManageDialog
{
};

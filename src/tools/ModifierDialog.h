#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The modifier editor of one parameter, a dialog over the whole main content. It tells its
    listeners (the block editor) when it opened or closed, through an asynchronous change
    message carrying the reason. It has no parameter controls yet.
*/
class ModifierDialog final : public juce::Component,
                             public juce::ChangeBroadcaster,
                             public QELResizableComponent,
                             public Z3ComponentComm
{
public:
    /** Why the dialog last told its listeners. */
    enum UpdateReason
    {
        opened = 1,
        closed = 2
    };

    /** The dialog over the whole 1280 x 932 design frame, hidden. */
    ModifierDialog();

    /** Removes and deletes the dialog's parameter controls; it has none yet. */
    void clearControls() {}

    /** Stores the reason and sends an asynchronous change message to the listeners. */
    void requestUpdate (int reason);

    /** The reason last stored. */
    int getUpdateReason() const;

    /** The per-tick poll; services its device requests. */
    void pollParameters() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    juce::CriticalSection updateLock;
    int updateReason = 0;

    JUCE_DECLARE_NON_COPYABLE (ModifierDialog)
};

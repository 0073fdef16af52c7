#pragma once

#include "device/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"
#include "widgets/UndoManagerClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The step sequencer, a dialog over the whole main content with an undo history of its own.
    It has no step controls yet.
*/
class SequencerDialog final : public juce::Component,
                              public QELResizableComponent,
                              public UndoManagerClient,
                              public Z3ComponentComm
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden. */
    SequencerDialog();

    /** Removes and deletes the step controls; there are none yet. */
    void clearControls() {}

    /** The per-tick poll; services its device requests. */
    void poll() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (SequencerDialog)
};

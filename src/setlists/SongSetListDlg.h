#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The songs and set lists stored in the device, a dialog over the whole main content. It has
    no tables yet. */
class SongSetListDlg final : public juce::Component,
                             public QELResizableComponent
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden. */
    SongSetListDlg();

    /** Hides the dialog. */
    void hidePanel();

    /** The per-tick step; without tables there is nothing to read. */
    void poll() {}

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (SongSetListDlg)
};

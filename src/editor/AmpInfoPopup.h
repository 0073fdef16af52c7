#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The information popup of an amp block, placed next to the block when shown. It has no
    contents yet. */
class AmpInfoPopup final : public juce::Component,
                           public QELResizableComponent
{
public:
    /** A hidden popup without a place. */
    AmpInfoPopup();

    /** The per-tick poll while shown; without contents there is nothing to read. */
    void pollDevice() {}

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (AmpInfoPopup)
};

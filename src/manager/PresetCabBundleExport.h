#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BundleMap;

/** The export of a preset-and-cab bundle, a dialog over the whole main content. It has no
    controls yet. */
class PresetCabBundleExport final : public juce::Component,
                                    public QELResizableComponent
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden. */
    PresetCabBundleExport();

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

    /** Opens the export of the current preset with the bundle the device read. The dialog is
        not built yet: it says so in a warning box and opens nothing. */
    void openForPreset (const BundleMap& bundle);

private:
    JUCE_DECLARE_NON_COPYABLE (PresetCabBundleExport)
};

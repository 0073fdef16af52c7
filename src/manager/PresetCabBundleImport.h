#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The import of a preset-and-cab bundle into the device, a dialog over the whole main content:
    the user selects the device locations the bundle's preset and cabs go to, a label counts
    them and the action button is enabled while any is selected. The main window updates the
    label and the button at its own interval and stamps the time of each update here.

    It has no location table yet, so nothing can be selected.
*/
class PresetCabBundleImport final : public juce::Component,
                                    public QELResizableComponent
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden. */
    PresetCabBundleImport();

    /** The number of selected locations. */
    int countSelectedLocations() const noexcept { return 0; }

    /** The label that counts the selected locations. */
    juce::Label& getSelectionLabel() noexcept { return selectionLabel; }

    /** The button that starts the import. */
    juce::Button& getActionButton() noexcept { return actionButton; }

    /** The time of the last update, in milliseconds of the program's clock. */
    juce::uint32 getLastUpdateTime() const noexcept { return lastUpdateTime; }
    void setLastUpdateTime (juce::uint32 time) noexcept { lastUpdateTime = time; }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    juce::Label selectionLabel;
    juce::TextButton actionButton { "Import" };
    juce::uint32 lastUpdateTime = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetCabBundleImport)
};

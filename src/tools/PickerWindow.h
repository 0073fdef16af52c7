#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The shared popup list through which windows let the user choose a preset, cab, block or
    value. Its owner listens to it while it shows; it holds no items yet.
*/
class PickerWindow final : public juce::Component,
                           public juce::ChangeBroadcaster,
                           public QELResizableComponent
{
public:
    /** The window at 0, 0 with the given size, its look from the named skin section, hidden. */
    PickerWindow (int width, int height, const juce::String& skinSectionName);

    /** The skin section the window takes its look from. */
    const juce::String& getSkinSectionName() const noexcept { return skinSectionName; }

    /** When shown: forgets every listener and hides. */
    void hidePicker();

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    juce::String skinSectionName;

    JUCE_DECLARE_NON_COPYABLE (PickerWindow)
};

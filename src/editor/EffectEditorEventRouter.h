#pragma once

#include <juce_events/juce_events.h>

class EffectEditorContent;

/**
    Where each change message the block editor hears goes: the device manager's events to the
    device-event handler, the preferences dialog's notices to the page controls they change, the
    header's widgets to their commands, menus and device operations (channel and scene
    selection, library insert, page buttons, global-block link), the window's pause flag to the
    panel's enabled state, the shared picker's choices to the parameters it was opened for, and
    every other change to the edit path of the page controls.

    The panel owns one and hands it every change message it receives.
*/
class EffectEditorEventRouter final
{
public:
    /** The event router of the panel (which outlives it). */
    explicit EffectEditorEventRouter (EffectEditorContent& panel) noexcept : owner (panel) {}

    /** Sends the change message of the broadcaster where it belongs. */
    void route (juce::ChangeBroadcaster* source);

    /** Applies the preference the preferences dialog announces: its knob mode (KNOB_TRACKING 2
        circular, else linear), ring brightness or mouse wheel change code. */
    void applyPreferenceChange (int changeCode);

private:
    bool routeWidgetChange (juce::ChangeBroadcaster* source, bool statusValid);
    void handlePickerEvent();
    void handleGlobalBlockAction();

    EffectEditorContent& owner;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorEventRouter)
};

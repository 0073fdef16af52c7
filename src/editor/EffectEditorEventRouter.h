#pragma once

#include "tools/MidiRemotePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EffectEditorContent;
class EffectEditorDeviceEvents;

/**
    Where each change message the block editor hears goes: the device manager's events to the
    device-event handler, the preferences dialog's notices to the page controls they change, the
    header's widgets to their commands, menus and device operations (channel and scene
    selection, library insert, page buttons, global-block link), the window's pause flag to the
    panel's enabled state, the shared picker's choices to the parameters it was opened for, and
    every other change to the edit path of the page controls. It also hears the preset and
    scene name labels, whose edits the header carries out, and the MIDI/remote panel's tab
    changes, after which the poll asks for that tab's controls.

    The panel owns one; its widgets, its page controls and the broadcasters outside it (the
    device manager, the window, the preferences and modifier dialogs) send their change messages
    here. The router owns the device-event handler.
*/
class EffectEditorEventRouter final : public juce::ChangeListener,
                                      public juce::Label::Listener,
                                      public MidiRemotePanel::Listener
{
public:
    /** The event router of the panel (which outlives it). */
    explicit EffectEditorEventRouter (EffectEditorContent& panel);
    ~EffectEditorEventRouter() override;

    /** Sends the change message of the broadcaster where it belongs. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** A preset or scene name edited in its label: the header starts the renaming. */
    void labelTextChanged (juce::Label* label) override;

    /** The MIDI/remote panel's tab in front changed: the poll asks its controls afresh. */
    void tabChanged() override;

    /** Applies the preference the preferences dialog announces: its knob mode (KNOB_TRACKING 2
        circular, else linear), ring brightness or mouse wheel change code. */
    void applyPreferenceChange (int changeCode);

    /** What the device manager's events and the link state do to the panel (owned). */
    EffectEditorDeviceEvents& getDeviceEvents() noexcept { return *deviceEvents; }

private:
    bool routeWidgetChange (juce::ChangeBroadcaster* source, bool statusValid);
    void handlePickerEvent();
    void handleGlobalBlockAction();

    EffectEditorContent& owner;
    std::unique_ptr<EffectEditorDeviceEvents> deviceEvents;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorEventRouter)
};

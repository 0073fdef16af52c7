#pragma once

#include "editor/EffectEditorHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    A window for the block editor panel in tests: the shared picker, the tool panels, the step
    sequencer, the modifier dialog and the library's name dialog are whatever the test sets (none
    by default); the panels are hidden and the communication-state flag is clear until the test
    says otherwise. It records the jobs the panel queues and the notices it shows, and its change
    messages stand for the main window's.
*/
struct FakeEffectEditorHost final : public EffectEditorHost,
                                    public juce::ChangeBroadcaster
{
    PickerWindow* getPickerWindow() const override { return picker; }
    juce::Component* getVisiblePanel() const override { return visiblePanel; }
    bool isPopupPanelVisible() const override { return popupVisible; }
    bool isPerformPanelVisible() const override { return performOpen; }
    juce::ChangeBroadcaster* getWindowBroadcaster() const override { return const_cast<FakeEffectEditorHost*> (this); }
    bool getCommStateFlag() const override { return commStateFlag; }
    void addPendingCode (int code) override { pendingCodes.push_back (code); }
    SequencerDialog* getSequencerDialog() const override { return sequencer; }
    ModifierDialog* getModifierDialog() const override { return modifierDialog; }
    BlockLibrarySaveDlg* getBlockLibrarySaveDlg() const override { return libraryDialog; }

    void showBubbleMessage (const juce::String& text, int milliseconds) override
    {
        bubbles.add (text);
        bubbleText = text;
        bubbleMilliseconds = milliseconds;
    }

    PickerWindow* picker = nullptr;
    juce::Component* visiblePanel = nullptr;
    SequencerDialog* sequencer = nullptr;
    ModifierDialog* modifierDialog = nullptr;
    BlockLibrarySaveDlg* libraryDialog = nullptr;
    bool popupVisible = false, performOpen = false, commStateFlag = false;

    std::vector<int> pendingCodes;     ///< the jobs queued, first first
    juce::StringArray bubbles;         ///< every notice shown, first first
    juce::String bubbleText;           ///< the last notice
    int bubbleMilliseconds = 0;        ///< its time
};

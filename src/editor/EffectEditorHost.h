#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BlockLibrarySaveDlg;
class PickerWindow;
class ModifierDialog;
class SequencerDialog;

/**
    What the block editor panel needs of the window it lives in: the shared picker window, the
    tool panels that stop its poll, the performance panel, the communication-state flag and the
    timed notices. The main content implements it; tests give a window of their own.
*/
class EffectEditorHost
{
public:
    virtual ~EffectEditorHost() = default;

    /** The picker window that the panels share, or nullptr. */
    virtual PickerWindow* getPickerWindow() const = 0;

    /** The first visible tool panel in front of the panels (the picker window is one), or
        nullptr. */
    virtual juce::Component* getVisiblePanel() const = 0;

    /** True while the quick-build panel, the foot-controller switch editor or the scene manager
        shows. */
    virtual bool isPopupPanelVisible() const = 0;

    /** True while the performance panel shows. */
    virtual bool isPerformPanelVisible() const = 0;

    /** The broadcaster of the main window, whose change messages report a paused or resumed
        link; nullptr without one. */
    virtual juce::ChangeBroadcaster* getWindowBroadcaster() const = 0;

    /** True once the window has paused or resumed communication and broadcast that change. */
    virtual bool getCommStateFlag() const = 0;

    /** The pending job that reads every block definition from the device. */
    static constexpr int queryAllParamDefinitionsCode = 1;

    /** Queues a job for the window to start when the device is free (the job codes of the main
        window). */
    virtual void addPendingCode (int code) = 0;

    /** Shows a timed notice over the window. */
    virtual void showBubbleMessage (const juce::String& text, int displayMilliseconds) = 0;

    /** The window's step sequencer, which the panel borrows for the Control block's page
        "Sequencer"; nullptr without one. */
    virtual SequencerDialog* getSequencerDialog() const { return nullptr; }

    /** The window's modifier dialog, which edits the modifier of a page control's parameter;
        nullptr without one. */
    virtual ModifierDialog* getModifierDialog() const { return nullptr; }

    /** The window's block-library name dialog, which the panel opens to name a library entry;
        nullptr without one. */
    virtual BlockLibrarySaveDlg* getBlockLibrarySaveDlg() const { return nullptr; }
};

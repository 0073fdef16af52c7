#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The preferences: a panel over the whole main content that dims it and shows, in its middle,
    a frame with a title strip and a close button. Escape, the close button and a click on the
    dimmed area outside the frame close it.

    Its pages are not built yet: until they are, the frame says that nothing can be changed here.

    It listens to the device manager: while the device is identified or initialised, or names
    are read, its pages are disabled. It also keeps whether both MIDI ports can be used, which
    the main window refreshes whenever it applies the link state.
*/
class PreferencesDialog final : public juce::Component,
                                public juce::ChangeListener,
                                public juce::ChangeBroadcaster,
                                public QELResizableComponent
{
public:
    /** The frame in design pixels, and its body below the 36-pixel title strip. */
    static constexpr int panelX = 211, panelY = 220, panelWidth = 858, panelHeight = 492, titleHeight = 36;

    PreferencesDialog();

    /** Shows the dialog with the keyboard focus, so that Escape reaches it. */
    void showDialog();

    /** Hides the dialog, if it is shown. */
    void hideDialog();

    /** Reads whether both MIDI ports are open (or released by a pause) for the pages that
        need them. */
    void updateConnectionState();

    /** Whether both ports could be used at the last updateConnectionState(). */
    bool arePortsUsable() const noexcept { return portsUsable; }

    /** False while the device manager runs an operation that the pages must wait for. */
    bool arePagesEnabled() const noexcept { return pagesEnabled; }

    /** The device manager's events. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The frame's close button. */
    juce::Button& getCloseButton() noexcept { return closeButton; }

    static juce::Rectangle<int> getPanelBounds() { return { panelX, panelY, panelWidth, panelHeight }; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool useTransform) override { applyScaleToComponent (*this, useTransform); }

private:
    juce::TextButton closeButton { "Close" };
    bool portsUsable = false;
    bool pagesEnabled = true;

    JUCE_DECLARE_NON_COPYABLE (PreferencesDialog)
};

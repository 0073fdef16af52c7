#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MainAppWindow;
class MainContentComponent;

/**
    Routes the events of the main window and of the device manager to the content's panels.

    The control bar, the grid and the block editor hear the window's change messages (a paused
    or resumed link) and read its communication-state flag; they, the command target and the
    window's own listener hear the device manager's events. Each tool panel that hears either
    (the preferences, the manager, the modifier dialog) is connected when it is made: the
    device manager's events reach the preferences and the manager in the place among its
    listeners that they would have had if made with the window.
*/
class MainContentEventRouter final
{
public:
    /** Routes to the content of the window; both outlive it. */
    MainContentEventRouter (MainContentComponent& content, MainAppWindow& window);
    ~MainContentEventRouter();

    /** Connects the control bar, the grid and the block editor to the window and the device
        manager, and the command target and the window to the device manager. */
    void connectPanels();

    /** Connects a tool panel just made, then tells the window of it. */
    void connectPanel (juce::Component& panel);

    /** Undoes the connections; the block editor lets go of the picker it may hold. */
    void disconnectPanels();

    /** The device manager's listeners that the content registered, in registration order. */
    const juce::Array<juce::ChangeListener*>& getDeviceEventListeners() const noexcept { return deviceListeners; }

private:
    /** Hands the device manager's events to the tool panels made that hear them. */
    struct PanelEvents final : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        juce::Array<juce::ChangeListener*> listeners;
    };

    MainContentComponent& content;
    MainAppWindow& mainWindow;
    PanelEvents panelEvents;
    juce::Array<juce::ChangeListener*> deviceListeners;

    JUCE_DECLARE_NON_COPYABLE (MainContentEventRouter)
};

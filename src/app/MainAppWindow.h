#pragma once

#include "commands/MainWindowControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3Application;
class MainContentComponent;

/**
    The program's only document window. Its 33 ms tick is the editor's heartbeat: it keeps the
    link to the device open, applies pause and resume requests, runs the device-operation engine,
    lets the panels talk to the device and starts deferred jobs.
*/
class MainAppWindow final : public juce::DocumentWindow,
                            public juce::ChangeBroadcaster,
                            public MainWindowControls,
                            private juce::Button::Listener,
                            private juce::Timer,
                            private juce::ChangeListener
{
public:
    /** The window's background colour. */
    static constexpr juce::uint32 backgroundColour = 0xffd3d3d3;

    /** The interval of the tick. */
    static constexpr int tickMilliseconds = 33;

    /** Deferred jobs of the main window. */
    enum PendingCode
    {
        queryAllParamDefinitions = 1,
        softwareUpdateCheck = 2,
        firmwareUpdateCheck = 3,
        factoryPresetCheck = 4,
        backgroundUpdateCheck = 5
    };

    /** Creates the window for the application, shows it and starts the tick. */
    explicit MainAppWindow (Ded3Application& application);
    ~MainAppWindow() override;

    /** One tick: what the timer runs every 33 ms. */
    void tick();

    /** Whether the program may quit now; on success stores the window state and recent presets. */
    bool canQuit();

    /** Applies the link state; called by the tick only. */
    void setConnected (bool linkUp);

    /** True while the link to the device is up, as last applied. */
    bool isConnected() const noexcept { return connected; }

    /** Opens the configured (or chosen) ports and starts the MIDI thread. */
    void tryOpenConfiguredPorts();

    /** Clears MIDI_IN and MIDI_OUT and closes both ports. */
    void forgetMidiPorts();

    /** Re-opens the input named by MIDI_IN; returns whether it opened. */
    bool reopenMidiInput();

    /** Re-opens the output named by MIDI_OUT; returns whether it opened. */
    bool reopenMidiOutput();

    /** Queues a deferred job unless it is already queued. */
    void addPendingCode (int code);

    /** The deferred job running (0 for none) and the queued ones. */
    int getCurrentCode() const noexcept { return currentCode; }
    const juce::Array<int>& getQueuedCodes() const noexcept { return queuedCodes; }

    /** Ends the deferred job that is running. */
    void finishCurrentCode() noexcept { currentCode = 0; }

    /** True once communication was paused or resumed. */
    bool getCommStateFlag() const;

    /** Asks the tick to pause or resume communication. */
    void requestPauseToggle() override;

    /** Shows the preferences dialog. */
    void showPreferences() override;

    /** While set (the device search holds the ports), the link counts as down. */
    void setCommSuspended (bool isSuspended) noexcept { commSuspended = isSuspended; }

    /** Checks that the connected device's firmware suits this editor; warns when it does not. */
    bool firmwareCompatibilityCheck();

    /** The window size that shows the content at scale 1. */
    int getDefaultWidth() const noexcept { return defaultWidth; }
    int getDefaultHeight() const noexcept { return defaultHeight; }

    /** The content's width over the default width; 1.0 without content. */
    double getZoomFactor() const;

    /** The main content's first visible dialog, or nullptr. */
    juce::Component* getVisiblePanel() const;

    /** The main content. */
    MainContentComponent* getContent() const noexcept { return content; }

    /** The id of the block selected in the grid, or 0 when none is. */
    juce::uint16 getSelectedBlockId() const;

    /** "Normal Size": the default size at the current position. */
    void setNormalSize() override;

    /** "Full Screen": the whole user area of the window's display. */
    void setFullScreen() override;

    void resized() override;
    void closeButtonPressed() override;
    void maximiseButtonPressed() override;

private:
    /** Closes one direction, releases the port lock and opens that direction by its setting's name. */
    bool reopenMidiPort (bool isInput);

    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void setUpSizes();
    void updateMaximumSize();
    void followLinkState (bool& paused);
    void servicePanels();
    void refreshQuickBuildPanel();
    void servicePauseRequest (bool paused);
    void updatePollIntervals (bool paused);
    void startNextPendingJob();
    bool applyPausePortLock (bool pausing);
    void broadcastCommStateChange();
    void setPausedOverlayVisible (bool shouldShow);
    void handleDeviceEvent (int code);
    void listenToTitleBarButtons (bool shouldListen);
    void invokeCommand (int commandId);

    Ded3Application& app;
    MainContentComponent* content = nullptr;
    juce::ComponentBoundsConstrainer constrainer;
    int defaultWidth = 0, defaultHeight = 0;

    int currentCode = 0;
    juce::Array<int> queuedCodes;
    bool firmwareUtilityRequested = false;

    bool connected = false;
    juce::uint32 lastPortAttempt = 0;
    bool pauseToggleRequested = false;
    bool commSuspended = false;

    juce::CriticalSection stateLock;
    bool commStateChanged = false;

    JUCE_DECLARE_NON_COPYABLE (MainAppWindow)
};

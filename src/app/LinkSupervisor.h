#pragma once

#include <juce_events/juce_events.h>

class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class ExclusivePortLock;
class MidiProcessing;

/**
    Keeps the link to the device: opens the configured ports and tries again about once a second
    while the link is down, tells the device manager when the link comes up or drops, pauses and
    resumes communication together with the port lock, checks the firmware of a newly identified
    device before it is initialised, and runs a small queue of deferred jobs one at a time.

    The main window's tick drives it, step by step in this order:
    followLinkState(), runEngine(), the window's own panel work, servicePauseRequest(),
    updatePollIntervals(), startNextPendingJob(). What it needs of the window goes through its Host,
    so tests drive it without one.

    It hears the device manager's events as one of its change listeners; whoever owns it
    registers it (the main content does, in the order of all the manager's listeners).

    Everything here runs on the message thread, except getCommStateFlag(), which any thread may read.
*/
class LinkSupervisor final : public juce::ChangeListener
{
public:
    /** The interval of the port retry while the link is down. */
    static constexpr juce::uint32 portRetryMilliseconds = 1000;

    /** How long a port change waits for the MIDI thread to stop. */
    static constexpr int midiStopTimeoutMilliseconds = 5000;

    /** The deferred jobs. */
    enum PendingCode
    {
        queryAllParamDefinitions = 1,
        softwareUpdateCheck = 2,
        firmwareUpdateCheck = 3,
        factoryPresetCheck = 4,
        backgroundUpdateCheck = 5
    };

    /** The services the supervisor works with; any may be null, and whatever needs a missing
        one does nothing. */
    struct Services
    {
        MidiProcessing* midi = nullptr;
        Ded3DeviceManager* devices = nullptr;
        Ded3GlobalConfiguration* settings = nullptr;
        ExclusivePortLock* portLock = nullptr;

        /** The program's name and version, for the firmware check's messages. */
        juce::String applicationName, applicationVersion;
    };

    /** What the supervisor asks of the window it serves. */
    class Host
    {
    public:
        virtual ~Host() = default;

        /** Shows the link state in the panels; called on every tick that follows the link, with
            linkDropped set on the one tick where the link went down. */
        virtual void showLinkState (bool linkUp, bool linkDropped) = 0;

        /** Shows whether the device on the link has been identified and initialised; called on
            every tick while the link is up. */
        virtual void showDeviceIdentified (bool identified) = 0;

        /** True while the paused overlay is shown. */
        virtual bool isPausedOverlayVisible() const = 0;

        /** Shows or hides the paused overlay and sets the pause button to match. */
        virtual void showPaused (bool paused) = 0;

        /** A pause was asked for: returns true, after telling the user why, when it must be
            refused because a panel is open. */
        virtual bool refusePause() = 0;

        /** Communication was paused or resumed. */
        virtual void commStateChanged() = 0;

        /** The chosen port pair was in use and has been forgotten: lets the user pick another. */
        virtual void showPortSettings() = 0;

        /** True while the software-update window shows: a change of the link waits until it
            has closed. */
        virtual bool isUpdateWindowShowing() const = 0;

        /** Starts a deferred job that the window runs (the update checks, codes 2 to 5); returns
            false when it has none for the code, which then ends at once. The job ends itself
            through finishPendingJob(), possibly before this returns. */
        virtual bool startPendingJob (int code) { return false; }
    };

    LinkSupervisor (const Services& servicesToUse, Host& hostToServe);

    //==============================================================================
    /** Tick step: hands the device manager's pending event to its listeners (this object among
        them), then follows the state of the ports: up when both are open and the MIDI thread
        runs; otherwise a shown paused overlay is taken down and communication resumed, or the
        ports are tried again when the last try is more than a second ago. While the link is up
        and the device is not identified and initialised, identification is tried again at the
        same interval after the last attempt has ended. */
    void followLinkState();

    /** Tick step: the device-operation engine, told whether the link is down. */
    void runEngine();

    /** Tick step: applies a pause or resume request, unless a panel refuses it (the request is
        dropped) or a device operation is under way (the request waits). */
    void servicePauseRequest();

    /** Tick step: clears the poll intervals while paused, while the firmware utility runs or
        while polling is held; otherwise sets them from the refresh rate. */
    void updatePollIntervals (bool utilityRunning);

    /** Tick step: when no job runs, starts the first queued one. */
    void startNextPendingJob();

    /** Ends the deferred job with this code when it is the one running. */
    void finishPendingJob (int code) noexcept;

    //==============================================================================
    /** True while the link to the device is up, as last applied. */
    bool isConnected() const noexcept { return connected; }

    /** True when the ports are open and the MIDI thread runs but the link is not up yet: the
        next tick brings it up, so it need not wait for the tick's interval. */
    bool isLinkDue() const;

    /** True when the last followLinkState() found communication paused. */
    bool isCommPaused() const noexcept { return commPaused; }

    /** Releases the port lock, then opens the configured (or chosen) ports that are closed and
        starts the MIDI thread when one opened. */
    void tryOpenConfiguredPorts();

    /** Clears MIDI_IN and MIDI_OUT and closes both ports. */
    void forgetMidiPorts();

    /** Re-opens the input named by MIDI_IN; returns whether it opened. */
    bool reopenMidiInput();

    /** Re-opens the output named by MIDI_OUT; returns whether it opened. */
    bool reopenMidiOutput();

    /** While set (the device search holds the ports), the link counts as down. A link that is
        up when it is set is held rather than dropped: the device manager keeps the preset's
        status, grid and names and the panels what they show. Once it is cleared the held link's
        ports are opened again; when the same ports are back the link goes on where it was,
        without identifying the device again, otherwise it drops and a new one starts. */
    void setCommSuspended (bool isSuspended);

    //==============================================================================
    /** Asks the next tick to pause or resume communication. */
    void requestPauseToggle();

    /** True once communication was paused or resumed. */
    bool getCommStateFlag() const;

    //==============================================================================
    /** Checks that the connected device's firmware suits this editor; warns when it does not. */
    bool firmwareCompatibilityCheck();

    //==============================================================================
    /** Queues a deferred job unless it is already queued. */
    void addPendingCode (int code);

    /** The deferred job running (0 for none) and the queued ones. */
    int getCurrentCode() const noexcept { return currentCode; }
    const juce::Array<int>& getQueuedCodes() const noexcept { return queuedCodes; }

    //==============================================================================
    /** The device manager's events: a port pair in use, the end of identification and the end
        of the parameter-definition query. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    /** Applies the link state: on a change tells the device manager (identifying a device that
        just came up), then lets the host show it. While the update window shows, a change is
        left for a later tick. */
    void setConnected (bool linkUp);

    /** While the link is up: shows whether the device is ready, and starts identifying it again
        when it is not, nothing identifies it now and the last attempt ended over a second ago. */
    void keepIdentifying();

    /** The held link goes on when the ports opened are the ones it had and the port lock is
        taken again; false otherwise. */
    bool resumeHeldLink();

    /** Drops the held link as a link that went down is dropped. */
    void dropHeldLink();

    /** Both ports are open and the MIDI thread runs (the MIDI engine is there). */
    bool arePortsRunning() const;

    void handleDeviceEvent (int code);
    bool reopenMidiPort (bool isInput);
    bool applyPausePortLock (bool pausing);
    void broadcastCommStateChange();

    Services services;
    Host& host;

    bool connected = false;
    bool commPaused = false;
    bool commSuspended = false;
    bool linkHeld = false;
    juce::String heldInputName, heldOutputName;
    bool pauseToggleRequested = false;
    juce::uint32 lastPortAttempt = 0, lastIdentifyAttempt = 0;

    juce::CriticalSection stateLock;
    bool commStateChanged = false;

    int currentCode = 0;
    juce::Array<int> queuedCodes;

    JUCE_DECLARE_NON_COPYABLE (LinkSupervisor)
};

/*
 * Drives the link supervisor through whole sessions without a window: a simulated KR5 supplies the
 * ports and replies, a real MIDI engine and device manager carry the traffic, and a recording host
 * notes what the supervisor shows. A test changes the settings, the simulator, the event queue or
 * the host's flags, then ticks until the effect can be read from the host, the engine, the device
 * records or the recorded prompts. One tick moves the shared clock by 33 ms and calls the
 * supervisor's steps in a fixed order. Tests that need a ready device call connect() first, while
 * the queue tests may call single steps directly.
 */
#include "app/LinkSupervisor.h"
#include "device/DeviceTestFixture.h"
#include "device/OperationSteps.h"
#include "platform/NoticeBoard.h"
#include "protocol/ExclusivePortLock.h"
#include "support/ScriptedPromptService.h"

namespace
{
/** Stands in for the main window: remembers what the supervisor asked of it. */
struct RecordingHost final : public LinkSupervisor::Host
{
    bool linkShownUp = false;
    // Counts only calls that report a drop, so showing a link as down for another reason leaves it
    // unchanged.
    int linkDrops = 0;
    // Goes both ways: the supervisor sets it through showPaused() and reads it back through
    // isPausedOverlayVisible(), and a test may set it directly to begin with the overlay up.
    bool overlayVisible = false;
    // Set by a test to make refusePause() refuse.
    bool panelOpen = false;
    int pauseRefusals = 0;
    int commStateChanges = 0;
    int portSettingsShown = 0;

    // Holds only for the link that is up now; a later link must be reported as identified again.
    bool identifiedShown = false;

    void showLinkState (bool linkUp, bool linkDropped) override
    {
        linkShownUp = linkUp;
        linkDrops += linkDropped ? 1 : 0;

        // Clearing the flag here means that a true value after a reconnection can only come from a
        // new showDeviceIdentified() call.
        if (! linkUp)
            identifiedShown = false;
    }

    void showDeviceIdentified (bool identified) override { identifiedShown = identified; }

    bool isPausedOverlayVisible() const override { return overlayVisible; }
    void showPaused (bool paused) override { overlayVisible = paused; }

    // Returns true to refuse the pause. Only refusals are counted, so a question answered with
    // false leaves no trace.
    bool refusePause() override
    {
        pauseRefusals += panelOpen ? 1 : 0;
        return panelOpen;
    }

    void commStateChanged() override { ++commStateChanges; }
    void showPortSettings() override { ++portSettingsShown; }

    bool updateWindowShowing = false;
    bool isUpdateWindowShowing() const override { return updateWindowShowing; }

    /** The codes the host takes as its own jobs, and the jobs it was asked to start. */
    juce::Array<int> ownJobs, startedJobs;

    // True means the host has taken the job, which then stays current until finishPendingJob()
    // names it. The code is noted before the answer, so jobs the host turns down are recorded too.
    bool startPendingJob (int code) override
    {
        startedJobs.add (code);
        return ownJobs.contains (code);
    }
};

/** Lists one port pair that never opens, and counts the attempts to open it. */
struct RefusingPorts final : public MidiPortProvider
{
    std::atomic<int> inputAttempts { 0 }, outputAttempts { 0 };

    // Both port names begin with "Busy", the value useBusyPorts() puts in both settings, so that
    // the supervisor finds a pair to try.
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return { juce::MidiDeviceInfo ("Busy In", "busy-in") }; }
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return { juce::MidiDeviceInfo ("Busy Out", "busy-out") }; }

    std::unique_ptr<MidiInputPort> openInput (const juce::String&, juce::MidiInputCallback&) override
    {
        // Counted before the null result that reports the failed opening, so each attempt shows
        // although no port ever exists.
        ++inputAttempts;
        return nullptr;
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String&) override
    {
        ++outputAttempts;
        return nullptr;
    }
};

/**
    The link supervisor without a window, over the MIDI engine, a device manager with the port
    lock and the simulated KR5, on a clock the test moves. MIDI_IN and MIDI_OUT name the
    simulated KR5; nothing is open until the supervisor opens it.
*/
struct LinkSupervisorTest : public ::testing::Test
{
    // Members are destroyed in reverse order, so the clock and the boards must stand before the
    // overrides that point to them, and the port providers before the engine that uses them.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    ScopedSysExModel sysExModel { SimulatedKR5::model };
    ScriptedPromptService prompts;
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    Ded3GlobalConfiguration settings { "KR5", "KR5", "", SettingsStorage() };
    SimulatedKR5 device;
    RefusingPorts busyPorts;
    MidiProcessing engine;
    KR5EffectManager effects;
    SimulatedDeviceManager devices { settings, engine, effects };
    ExclusivePortLock portLock;
    RecordingHost host;
    // Built in the constructor body, once its services are filled in, and reset by hand in the
    // destructor before the things it works on are shut down.
    std::unique_ptr<LinkSupervisor> link;
    // Counted on the test's clock in steps of 33 ms: 60 ticks make 1980 ms, which is too early, so
    // a rescan follows the last one after 61 ticks, at 2013 ms.
    static constexpr juce::uint32 scanIntervalMs = 2000;
    juce::uint32 lastScan = 0;

    LinkSupervisorTest()
    {
        device.setReplyLatencyMs (0);
        // The simulated KR5 is registered before the busy ports. The test that opens a pair by
        // index 0 needs that index to be the KR5's, since a busy port never opens.
        engine.getPortManager().addPortProvider (device);
        engine.getPortManager().addPortProvider (busyPorts);
        engine.scanPorts();
        devices.getIdentity().addSupportedModel ({ SimulatedKR5::model, 0, 0, 0 });
        devices.setPortLock (&portLock);
        settings.set (Setting::midiIn, "KR5");
        settings.set (Setting::midiOut, "KR5");
        // Otherwise identifying the device would queue an update check, and the queue would hold a
        // job the test did not add.
        settings.set (Setting::checkForUpdate, false);

        LinkSupervisor::Services services;
        services.midi = &engine;
        services.devices = &devices;
        services.settings = &settings;
        services.portLock = &portLock;
        services.applicationName = "KR5-Edit";
        services.applicationVersion = "1.03.21";
        link = std::make_unique<LinkSupervisor> (services, host);
        devices.addChangeListener (link.get());
    }

    ~LinkSupervisorTest() override
    {
        // The supervisor must leave the listener list before it is destroyed, or the device
        // manager would keep a pointer to a dead object. The workers are told to exit before the
        // engine stops and are waited for after it; the providers are removed last, once the ports
        // they opened are closed.
        devices.removeChangeListener (link.get());
        link.reset();
        devices.getWorkers().signalWorkerThreadsToExit();
        engine.stopForShutdown();
        devices.getWorkers().stopWorkerThreads();
        engine.closePorts();
        engine.getPortManager().removePortProvider (busyPorts);
        engine.getPortManager().removePortProvider (device);
    }

    /** The main window's tick without its panels: one period of the clock, then every step. The
        clock moves only once the simulated KR5 has answered what it received, so that no reply
        still travelling in real time misses its time-out on the test's clock. */
    void tick()
    {
        device.waitUntilIdle();
        // Every duration in these tests follows from this step: 40 ticks are 1320 ms and 100 ticks
        // are 3300 ms.
        clock.advance (33);

        // The engine's own rescan, on the test's clock: its timer ticks in real time, in which
        // a test's clock may pass many scan periods.
        if (clock.now() - lastScan >= scanIntervalMs)
        {
            engine.scanPorts();
            lastScan = clock.now();
        }

        // The order matters. Identification started for a new link is begun by the engine step of
        // the same tick, and a pause request is served after that step, so it sees an operation
        // that has just begun. Jobs come last, so an end event handled earlier in the tick lets
        // the next job start at once.
        link->followLinkState();
        link->runEngine();
        link->servicePauseRequest();
        link->updatePollIntervals (false);
        link->startNextPendingJob();
    }

    /** Ticks until the condition holds; false after the given number of ticks. Between ticks the
        message loop runs for a millisecond, and the engine and simulator threads get time to
        answer. */
    template <typename Condition>
    bool tickUntil (Condition&& condition, int maximumTicks = 2000)
    {
        // The limit counts ticks, not real time: the default of 2000 ticks is 66 seconds on the
        // test's clock, while each tick costs at least the millisecond of the message loop.
        return TestTicks::tickUntil (
            std::forward<Condition> (condition),
            [this]
            {
                tick();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            },
            maximumTicks);
    }

    /** Ticks until the device is identified and initialised, with nothing running. */
    void connect()
    {
        // Both halves are needed. No operation is running before the first tick either, so only
        // the valid status proves that the device was reached; the empty list then proves that the
        // start-up work has ended.
        ASSERT_TRUE (tickUntil ([this] { return devices.getRecords().isStatusValid() && devices.getRunningOperations().isEmpty(); }));
        ASSERT_TRUE (link->isConnected());
    }

    // True when either port is open, so a false result proves that both are closed.
    bool portsOpen() const { return engine.isInputOpen() || engine.isOutputOpen(); }

    void useBusyPorts()
    {
        settings.set (Setting::midiIn, "Busy");
        settings.set (Setting::midiOut, "Busy");
    }

    void setVersion (int model, int major, int minor)
    {
        // Writes the version straight into the identity without a request to the simulator, so a
        // test can pose as any model or firmware. The major number may carry firmwareBetaFlag.
        DeviceVersionInfo version;
        version.model = (juce::uint8) model;
        version.major = major;
        version.minor = minor;
        devices.getIdentity().setDeviceVersion (version);
    }
};
} // namespace

//==============================================================================
TEST_F (LinkSupervisorTest, OpensThePortsIdentifiesAndInitialisesTheDevice)
{
    connect();

    EXPECT_TRUE (host.linkShownUp);
    EXPECT_TRUE (portLock.isHeld()) << "identification takes the port lock";
    EXPECT_TRUE (devices.getIdentity().isFirmwareValid());
    EXPECT_EQ (devices.getOperations().initialization.getState(), QelStateMachine::complete);
    ASSERT_NE (devices.getWorkers().getPollingThread(), nullptr);
    EXPECT_TRUE (devices.getWorkers().getPollingThread()->isThreadRunning());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");

    // Pulling the device makes the ports vanish, which the supervisor learns from the engine on a
    // later tick, hence the wait.
    device.unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! link->isConnected(); }));
    EXPECT_EQ (host.linkDrops, 1);
    EXPECT_FALSE (host.linkShownUp);
    EXPECT_FALSE (devices.getRecords().isStatusValid()) << "the model stops following a dropped link";
}

// Walks through the three states of isLinkDue(): closed ports and no link are not due, open ports
// with the link still down are due, and open ports with the link up are not due again.
TEST_F (LinkSupervisorTest, TheTickAfterTheOneThatOpensThePortsIsDueAtOnceAndStartsIdentifying)
{
    EXPECT_FALSE (link->isLinkDue());
    tick();

    EXPECT_TRUE (engine.isInputOpen() && engine.isOutputOpen());
    EXPECT_FALSE (link->isConnected()) << "the link follows the ports on the next tick";
    EXPECT_TRUE (link->isLinkDue());

    tick();
    EXPECT_FALSE (link->isLinkDue());
    EXPECT_TRUE (link->isConnected());
    EXPECT_TRUE (host.linkShownUp);
    // Running is set as soon as an operation is started; isOperationActive() turns true only when
    // an engine step has begun it. The pause tests rely on the same difference.
    EXPECT_TRUE (devices.getOperations().queryDeviceVersion.isRunning());
    EXPECT_TRUE (devices.isOperationActive()) << "the same tick's engine step has begun it";
}

// Notes the clock at each tick in which the number of attempts grew. 200 ticks cover 6600 ms,
// enough for five attempts at about one a second.
TEST_F (LinkSupervisorTest, ClosedPortsAreTriedAgainAboutOnceASecond)
{
    useBusyPorts();
    std::vector<juce::uint32> attempts;

    for (int i = 0; i < 200; ++i)
    {
        const auto before = busyPorts.inputAttempts.load();
        tick();

        if (busyPorts.inputAttempts > before)
            attempts.push_back (clock.now());
    }

    // Besides setting the least number of attempts, this keeps the loop below from passing without
    // comparing anything.
    ASSERT_GE (attempts.size(), 5u);
    // The output is tried each time the input is, even though the input has just failed.
    EXPECT_EQ (busyPorts.outputAttempts.load(), busyPorts.inputAttempts.load());

    for (size_t i = 1; i < attempts.size(); ++i)
    {
        // The wait must be longer than the retry time, and as the supervisor looks only once a
        // tick, it may overshoot by up to 33 ms. With a retry time of 1000 ms, for example, the
        // gap would be 31 ticks, or 1023 ms.
        EXPECT_GT (attempts[i] - attempts[i - 1], LinkSupervisor::portRetryMilliseconds);
        EXPECT_LE (attempts[i] - attempts[i - 1], LinkSupervisor::portRetryMilliseconds + 33);
    }

    EXPECT_FALSE (link->isConnected());
}

TEST_F (LinkSupervisorTest, NoPortIsTriedWhileTheDeviceSearchHoldsThemOrThePausedOverlayIsUp)
{
    useBusyPorts();
    link->setCommSuspended (true);

    // 3300 ms is well past the retry time, so a count of zero means that attempts are held back
    // and not merely pending.
    for (int i = 0; i < 100; ++i)
        tick();

    EXPECT_EQ (busyPorts.inputAttempts.load(), 0);
    EXPECT_FALSE (host.linkShownUp);

    link->setCommSuspended (false);
    // The overlay is up although the engine is not paused. The next tick only takes it down and
    // reports the change; opening ports is left to later ticks.
    host.overlayVisible = true;
    tick();
    EXPECT_EQ (busyPorts.inputAttempts.load(), 0) << "the overlay comes down first";
    EXPECT_FALSE (host.overlayVisible);
    EXPECT_EQ (host.commStateChanges, 1);

    for (int i = 0; i < 40; ++i)
        tick();

    EXPECT_GT (busyPorts.inputAttempts.load(), 0) << "then the retries resume";
}

TEST_F (LinkSupervisorTest, NoneIsNeverOpenedAndAMissingOutputKeepsTheLinkDown)
{
    settings.set (Setting::midiIn, "<< none >>");
    link->tryOpenConfiguredPorts();
    EXPECT_FALSE (engine.isInputOpen());
    // The two ports are opened independently: having no input to open does not keep the output
    // closed.
    EXPECT_TRUE (engine.isOutputOpen());

    // Communication is stopped before the ports it uses are closed, so that the second half starts
    // from closed ports.
    engine.stopCommunication (5000);
    engine.closePorts();
    settings.set (Setting::midiIn, "KR5");
    settings.set (Setting::midiOut, {});
    link->tryOpenConfiguredPorts();
    EXPECT_TRUE (engine.isInputOpen());
    EXPECT_FALSE (engine.isOutputOpen());
    // The engine communicates with an input alone, so this flag is not enough for a link:
    // isConnected() below stays false because the output is missing.
    EXPECT_TRUE (engine.isCommunicating());

    for (int i = 0; i < 40; ++i)
        tick();

    EXPECT_FALSE (link->isConnected());
    EXPECT_FALSE (engine.isOutputOpen());
}

TEST_F (LinkSupervisorTest, AChosenPairOpensByIndexOnceThenByName)
{
    // These names match no port, so only the chosen indexes can open the pair.
    settings.set (Setting::midiIn, "no such port");
    settings.set (Setting::midiOut, "no such port");
    settings.setChosenPortIndexes (0, 0);
    settings.setUseChosenPortIndexes (true);

    link->tryOpenConfiguredPorts();
    EXPECT_TRUE (engine.isInputOpen());
    EXPECT_TRUE (engine.isOutputOpen());
    // The first attempt uses up the flag. The second call below therefore goes by the unmatched
    // names and opens nothing.
    EXPECT_FALSE (settings.getUseChosenPortIndexes());

    engine.stopCommunication (5000);
    engine.closePorts();
    link->tryOpenConfiguredPorts();
    EXPECT_FALSE (portsOpen()) << "later retries go by name";
}

TEST_F (LinkSupervisorTest, ReopeningAPortFollowsItsSettingAndLetsTheLockGo)
{
    connect();
    ASSERT_TRUE (portLock.isHeld());

    // The input now names a port that never opens, so the reopening closes the old input and
    // fails. The lock must go with it, since the pair it was held for is no longer open.
    settings.set (Setting::midiIn, "Busy");
    EXPECT_FALSE (link->reopenMidiInput());
    EXPECT_FALSE (engine.isInputOpen());
    EXPECT_FALSE (portLock.isHeld());

    settings.set (Setting::midiIn, "KR5");
    EXPECT_TRUE (link->reopenMidiInput());
    EXPECT_TRUE (engine.isInputOpen());
    EXPECT_TRUE (engine.isCommunicating());
}

TEST_F (LinkSupervisorTest, APortPairInUseForgetsThePortsAndSaysWhy)
{
    link->tryOpenConfiguredPorts();
    ASSERT_TRUE (engine.isInputOpen());

    // Posts the event by hand instead of making another holder take the lock; the tick then
    // dispatches it to the supervisor.
    devices.getEvents().postEvent (DeviceEvent::portLockFailed, 0, 0);
    tick();

    // Emptying both settings is what stops the retries: without a name there is nothing to open,
    // as the 100 ticks at the end confirm.
    EXPECT_TRUE (settings.get (Setting::midiIn).isEmpty());
    EXPECT_TRUE (settings.get (Setting::midiOut).isEmpty());
    EXPECT_FALSE (portsOpen());
    EXPECT_EQ (host.portSettingsShown, 1);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_FALSE (prompts.shown[0].modal);
    EXPECT_EQ (prompts.shown[0].prompt.text, "The device you selected is in use by another Vandrel Audio application.\n\n"
                                             "Please quit that application before continuing with KR5-Edit.");

    for (int i = 0; i < 100; ++i)
        tick();

    EXPECT_FALSE (portsOpen()) << "no retry without ports";
}

//==============================================================================
TEST_F (LinkSupervisorTest, AnUnplugDuringIdentificationAndAReplugLaterEndInAPolledDevice)
{
    // The version request stays unanswered, so the unplug finds it in flight.
    device.dropRepliesToFunction (Fn::version);
    auto& identify = devices.getOperations().queryDeviceVersion;
    // Waits until the version step is current and the simulator has logged more than one message,
    // so the unplug interrupts a request and not merely a planned step.
    ASSERT_TRUE (tickUntil ([&] { return identify.isRunning() && identify.getCurrentStep() == OperationStep::queryDeviceVersion
                                         && device.getRequestLog().size() > 1; }));

    device.unplug();
    // Faults are cleared only after the unplug, so the waiting request cannot be answered first,
    // while the requests after the replug can be.
    device.clearFaults();
    ASSERT_TRUE (tickUntil ([this] { return ! link->isConnected(); }));
    const auto unpluggedAt = clock.now();
    // 2500 ms is longer than the 2000 ms between port rescans, so at least one rescan runs while
    // the device is missing.
    ASSERT_TRUE (tickUntil ([&] { return clock.now() - unpluggedAt >= 2500; }));

    device.replug();
    // Leaves only the requests sent after the replug for the count in the failure message below.
    device.clearRequestLog();
    ASSERT_TRUE (tickUntil ([this] { return link->isConnected(); }));
    const auto replugged = clock.now();
    // A link that is up must not be shown as an identified device before the version has been
    // read.
    EXPECT_FALSE (host.identifiedShown);

    // 5000 / 33 gives 151 ticks, or 4983 ms, so the limit on ticks keeps the wait inside the five
    // seconds checked afterwards.
    ASSERT_TRUE (tickUntil ([this] { return devices.getRecords().isStatusValid(); }, 5000 / 33))
        << "polling resumes within a few seconds; requests sent: " << device.getRequestLog().size();
    EXPECT_LT (clock.now() - replugged, 5000u);
    EXPECT_TRUE (devices.getIdentity().isFirmwareValid());
    EXPECT_TRUE (devices.isDeviceReady());
    EXPECT_TRUE (host.identifiedShown);
    ASSERT_NE (devices.getWorkers().getPollingThread(), nullptr);
    EXPECT_TRUE (devices.getWorkers().getPollingThread()->isThreadRunning());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
    EXPECT_TRUE (notices.takeAll().empty());
}

TEST_F (LinkSupervisorTest, IdentificationIsTriedAgainUntilTheSystemInformationIsAnswered)
{
    device.dropRepliesToFunction (Fn::systemInfo);
    auto& identify = devices.getOperations().queryDeviceVersion;
    // Taking the notices empties the board, so they are gathered here. takeNotices() returns the
    // total since the start of the test, which is why a later result of 1 means that nothing new
    // was posted.
    std::vector<Notice> posted;
    const auto takeNotices = [&]
    {
        for (auto& notice : notices.takeAll())
            posted.push_back (notice);

        return posted.size();
    };

    ASSERT_TRUE (tickUntil ([&] { return identify.getState() == QelStateMachine::failed; }));
    // Waited for separately, because the notice need not be on the board in the tick in which the
    // operation's state turns to failed.
    ASSERT_TRUE (tickUntil ([&] { return takeNotices() > 0; }));
    // The text names both the operation and the step that failed.
    EXPECT_TRUE (posted[0].text.contains ("Query device version : query_sys_info")) << posted[0].text;

    // While the fault lasts: linked, shown as not identified, and asking again about once a second
    // after each attempt, without a further message.
    const auto countSystemInfoRequests = [this]
    {
        int count = 0;

        for (auto& message : device.getRequestLog())
            count += message.getRawData()[SysExFrame::functionPosition] == Fn::systemInfo ? 1 : 0;

        return count;
    };

    const auto failedAt = clock.now();
    // The log still holds the requests of the failed attempt, so a retry shows only as a rise
    // above this count.
    const auto askedBefore = countSystemInfoRequests();
    // 2000 / 33 gives 60 ticks, or 1980 ms: the next request must come within two seconds, yet by
    // the check below not before the retry time has passed.
    ASSERT_TRUE (tickUntil ([&] { return countSystemInfoRequests() > askedBefore; }, 2000 / 33));
    EXPECT_GT (clock.now() - failedAt, LinkSupervisor::portRetryMilliseconds);
    EXPECT_TRUE (link->isConnected());
    EXPECT_FALSE (host.identifiedShown);
    EXPECT_FALSE (devices.getRecords().isStatusValid());
    EXPECT_EQ (takeNotices(), 1u) << "a retry does not repeat the message";

    device.clearFaults();
    // With the log emptied, the entries found at the end prove that the device was asked again
    // after the fault had cleared.
    device.clearRequestLog();
    // The request in flight when the fault clears still runs to its time-out. Identification and
    // initialisation follow, and their requests take more ticks in the slower sanitizer builds.
    const auto clearedAt = clock.now();
    // One full time-out for the request already in flight, plus six seconds for identification and
    // initialisation.
    const auto bound = SysExTransaction::defaultTimeoutMs + 6000;
    ASSERT_TRUE (tickUntil ([this] { return devices.getRecords().isStatusValid(); }, (int) bound / 33))
        << "polling resumes within a few seconds of the fault clearing";
    EXPECT_LT (clock.now() - clearedAt, bound);
    EXPECT_TRUE (devices.isDeviceReady());
    EXPECT_TRUE (host.identifiedShown);
    EXPECT_GT (device.getRequestLog().size(), 0);
    ASSERT_NE (devices.getWorkers().getPollingThread(), nullptr);
    EXPECT_TRUE (devices.getWorkers().getPollingThread()->isThreadRunning());
    EXPECT_EQ (takeNotices(), 1u);
}

TEST_F (LinkSupervisorTest, PauseReleasesThePortLockAndResumeTakesItAgain)
{
    connect();
    ASSERT_TRUE (portLock.isHeld());

    // Only notes the request; the pause takes effect in servicePauseRequest() during the next
    // tick.
    link->requestPauseToggle();
    tick();
    EXPECT_TRUE (engine.isCommPaused());
    EXPECT_FALSE (portLock.isHeld());
    EXPECT_TRUE (host.overlayVisible);
    EXPECT_EQ (host.commStateChanges, 1);
    EXPECT_TRUE (link->getCommStateFlag());

    // The poll intervals are looked at after one more tick, in which updatePollIntervals() runs
    // with the pause already in force. The resume below allows the same extra tick.
    tick();
    EXPECT_TRUE (link->isCommPaused());
    EXPECT_EQ (settings.getStatusPollInterval(), 0u) << "no polling while paused";
    EXPECT_EQ (settings.getBlockPollInterval(), 0u);
    EXPECT_TRUE (link->isConnected()) << "the ports stay open";

    link->requestPauseToggle();
    tick();
    EXPECT_FALSE (engine.isCommPaused());
    EXPECT_TRUE (portLock.isHeld());
    EXPECT_FALSE (host.overlayVisible);
    EXPECT_EQ (host.commStateChanges, 2);

    tick();
    EXPECT_GT (settings.getStatusPollInterval(), 0u);
}

TEST_F (LinkSupervisorTest, APauseWaitsForTheRunningOperation)
{
    connect();
    // Replies held for 300 ms take about ten ticks, so the identification is still open when the
    // pause is requested.
    device.setExtraDelayMs (300);
    devices.startIdentifyDevice();
    // Waits for the operation to have begun, since being started is not yet what holds a pause
    // back.
    ASSERT_TRUE (tickUntil ([this] { return devices.isOperationActive(); }));

    link->requestPauseToggle();
    tick();
    EXPECT_FALSE (engine.isCommPaused()) << "waits while an operation has begun";
    EXPECT_TRUE (portLock.isHeld());

    // The waiting request is kept and takes effect by itself once the operation ends, unlike one
    // that a panel refuses.
    ASSERT_TRUE (tickUntil ([this] { return engine.isCommPaused(); }));
    EXPECT_FALSE (devices.isOperationActive());
    EXPECT_FALSE (portLock.isHeld());
}

TEST_F (LinkSupervisorTest, APauseRefusedByAnOpenPanelIsDropped)
{
    connect();
    host.panelOpen = true;
    link->requestPauseToggle();
    tick();

    EXPECT_EQ (host.pauseRefusals, 1);
    EXPECT_FALSE (engine.isCommPaused());

    // With the panel closed nothing would refuse a pause any more, so a request that had been kept
    // would show in this tick.
    host.panelOpen = false;
    tick();
    EXPECT_FALSE (engine.isCommPaused()) << "the request was dropped, not kept";
    EXPECT_EQ (host.commStateChanges, 0);
    EXPECT_FALSE (link->getCommStateFlag());
}

TEST_F (LinkSupervisorTest, PortsLostWhilePausedResumeSoTheLinkCanReturn)
{
    connect();
    link->requestPauseToggle();
    tick();
    ASSERT_TRUE (host.overlayVisible);

    device.unplug();
    // No toggle is requested here: losing the ports ends the pause. The overlay has to come down
    // because no port is tried while it is up, and the replugged device would never be linked.
    ASSERT_TRUE (tickUntil ([this] { return ! host.overlayVisible; }));
    EXPECT_FALSE (engine.isCommPaused());

    device.replug();
    EXPECT_TRUE (tickUntil ([this] { return link->isConnected() && devices.getRecords().isStatusValid(); }));
}

//==============================================================================
TEST_F (LinkSupervisorTest, DeferredJobsAreQueuedOnceAndRunOneAtATime)
{
    link->addPendingCode (LinkSupervisor::backgroundUpdateCheck);
    // A code already in the queue is not added again, so two additions leave one entry.
    link->addPendingCode (LinkSupervisor::backgroundUpdateCheck);
    link->addPendingCode (LinkSupervisor::queryAllParamDefinitions);
    EXPECT_EQ (link->getQueuedCodes(),
               (juce::Array<int> { LinkSupervisor::backgroundUpdateCheck, LinkSupervisor::queryAllParamDefinitions }));

    // Calls the step directly, so no link or engine step is involved. The host lists no jobs of
    // its own and turns this one down, which ends it; a current code of 0 means that no job is
    // running.
    link->startNextPendingJob();
    EXPECT_EQ (link->getCurrentCode(), 0) << "a job with nothing to run ends at once";
    EXPECT_EQ (link->getQueuedCodes(), juce::Array<int> { LinkSupervisor::queryAllParamDefinitions });

    link->startNextPendingJob();
    EXPECT_EQ (link->getCurrentCode(), LinkSupervisor::queryAllParamDefinitions);
    EXPECT_TRUE (devices.getOperations().queryAllParamDefinitions.isRunning());
    EXPECT_TRUE (link->getQueuedCodes().isEmpty());

    // Only the queue is checked for duplicates, not the running job, so the code of the running
    // query can be queued again.
    link->addPendingCode (LinkSupervisor::queryAllParamDefinitions);
    link->startNextPendingJob();
    EXPECT_EQ (link->getQueuedCodes().size(), 1) << "the running job keeps the next one waiting";

    // The end event is posted by hand, so the test need not read all the definitions.
    devices.getEvents().postEvent (devices.getOperations().queryAllParamDefinitions.getEndEvent(), 1, 0);
    tick();
    // The code is the same as before, but this is the second job: the queue, which held one entry,
    // is now empty.
    EXPECT_EQ (link->getCurrentCode(), LinkSupervisor::queryAllParamDefinitions) << "its end event freed the queue";
    EXPECT_TRUE (link->getQueuedCodes().isEmpty());
}

TEST_F (LinkSupervisorTest, TheWindowsJobsStayCurrentUntilTheyFinish)
{
    host.ownJobs = { LinkSupervisor::backgroundUpdateCheck };
    link->addPendingCode (LinkSupervisor::backgroundUpdateCheck);
    link->addPendingCode (LinkSupervisor::firmwareUpdateCheck);

    link->startNextPendingJob();
    EXPECT_EQ (link->getCurrentCode(), LinkSupervisor::backgroundUpdateCheck);
    link->startNextPendingJob();
    EXPECT_EQ (host.startedJobs, juce::Array<int> { LinkSupervisor::backgroundUpdateCheck }) << "one job at a time";

    // Finishing a code that is not current changes nothing, so a late report from one job cannot
    // end another.
    link->finishPendingJob (LinkSupervisor::softwareUpdateCheck);
    EXPECT_EQ (link->getCurrentCode(), LinkSupervisor::backgroundUpdateCheck) << "only the running job ends";
    link->finishPendingJob (LinkSupervisor::backgroundUpdateCheck);
    EXPECT_EQ (link->getCurrentCode(), 0);

    link->startNextPendingJob();
    // The host notes the code before turning it down, so the job appears here although it never
    // became current.
    EXPECT_EQ (host.startedJobs.getLast(), LinkSupervisor::firmwareUpdateCheck);
    EXPECT_EQ (link->getCurrentCode(), 0) << "the host has no such job, so it ends at once";
}

TEST_F (LinkSupervisorTest, AFailedDefinitionsQueryFreesTheQueueOnceItNoLongerRuns)
{
    link->addPendingCode (LinkSupervisor::queryAllParamDefinitions);
    link->startNextPendingJob();
    ASSERT_EQ (link->getCurrentCode(), LinkSupervisor::queryAllParamDefinitions);

    // The event is posted while the query still runs. The supervisor must look at the query's own
    // state before it frees the queue, as a failure elsewhere sends the same event.
    devices.getEvents().postEvent (DeviceEvent::operationFailed, 0, 0);
    tick();
    EXPECT_EQ (link->getCurrentCode(), LinkSupervisor::queryAllParamDefinitions) << "another operation failed";

    // The state is set before the event is posted, because the handler decides by whether the
    // query still runs.
    devices.getOperations().queryAllParamDefinitions.finish (QelStateMachine::failed);
    devices.getEvents().postEvent (DeviceEvent::operationFailed, 0, 0);
    tick();
    EXPECT_EQ (link->getCurrentCode(), 0);
}

TEST_F (LinkSupervisorTest, AnIdentifiedDeviceEmptiesTheQueueAndQueuesTheUpdateCheck)
{
    settings.set (Setting::checkForUpdate, true);
    // These two jobs are queued first, to show that identification throws away what was waiting
    // before it adds its own check.
    link->addPendingCode (LinkSupervisor::factoryPresetCheck);
    link->addPendingCode (LinkSupervisor::softwareUpdateCheck);
    // Version 3.00 of the right model is the lowest that passes the firmware check; anything less
    // would be refused before initialisation starts.
    setVersion (SimulatedKR5::model, 3, 0);

    devices.getEvents().postEvent (devices.getOperations().queryDeviceVersion.getEndEvent(), 1, 0);
    // Dispatches the event without a tick, so the queue can be read before startNextPendingJob()
    // would take the new job from it.
    devices.getEvents().dispatchPendingEvent();

    EXPECT_EQ (link->getQueuedCodes(), juce::Array<int> { LinkSupervisor::backgroundUpdateCheck });
    EXPECT_TRUE (devices.getOperations().initialization.isRunning());
    ASSERT_NE (devices.getWorkers().getPollingThread(), nullptr);
    EXPECT_EQ (devices.getWorkers().getPollingThread()->getThreadName(), "PollingThread");
}

//==============================================================================
TEST_F (LinkSupervisorTest, TheFirmwareCheckNeedsAReadableVersionAKnownModelAndFirmwareThreeOrLater)
{
    // No version has been set yet, which is the case of a version that could not be read.
    EXPECT_FALSE (link->firmwareCompatibilityCheck());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Unknown device");
    EXPECT_EQ (prompts.shown[0].prompt.text, "The version information could not be queried.");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);

    struct Case
    {
        int model, major, minor;
        bool passes;
        juce::String text;
    };

    // 2.99 fails because the major number decides, however high the minor one is. A kr2 with 12.0
    // fails on its model although its number is high enough, and gets the text about the device
    // instead of the one about the version. The beta flag is part of the major number and must not
    // keep 3.00 from passing.
    const Case cases[] = {
        { DeviceModel::kr5, 2, 2, false,
          "KR5-Edit version 1.03.21 requires KR5 firmware version 3.00 or later.\nPlease update the connected device." },
        { DeviceModel::kr5, 2, 99, false,
          "KR5-Edit version 1.03.21 requires KR5 firmware version 3.00 or later.\nPlease update the connected device." },
        { DeviceModel::kr2, 12, 0, false, "The connected device is not compatible with KR5-Edit version 1.03.21" },
        { DeviceModel::kr5, 3, 0, true, {} },
        { DeviceModel::kr5, 12, 0, true, {} },
        { DeviceModel::kr5, 3 | firmwareBetaFlag, 0, true, {} }, // a beta of 3.00
    };

    for (const auto& c : cases)
    {
        // Drops the prompt of the case before, so that each count below covers one check only.
        prompts.shown.clear();
        setVersion (c.model, c.major, c.minor);
        EXPECT_EQ (link->firmwareCompatibilityCheck(), c.passes) << c.model << " " << c.major << "." << c.minor;

        if (c.passes)
        {
            EXPECT_TRUE (prompts.shown.empty());
            continue;
        }

        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.title, "Incompatible Firmware Version");
        EXPECT_EQ (prompts.shown[0].prompt.text, c.text);
        EXPECT_TRUE (prompts.shown[0].modal);
    }
}

TEST_F (LinkSupervisorTest, OldFirmwareIsRefusedAndThePortsForgotten)
{
    // Set in the simulator and not through setVersion(), so the refusal comes at the end of a real
    // identification.
    device.setFirmwareVersion (2, 2);

    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }));
    EXPECT_EQ (prompts.shown[0].prompt.title, "Incompatible Firmware Version");
    EXPECT_TRUE (settings.get (Setting::midiIn).isEmpty());
    EXPECT_TRUE (settings.get (Setting::midiOut).isEmpty());
    EXPECT_FALSE (portsOpen());

    // 3300 ms would leave room for several retries; with both settings empty none can open a port.
    for (int i = 0; i < 100; ++i)
        tick();

    EXPECT_FALSE (portsOpen()) << "no retry after a refusal";
    EXPECT_FALSE (devices.getOperations().initialization.isRunning());
    // The polling thread is created only for a device that passed the check, so here there is none
    // at all.
    EXPECT_EQ (devices.getWorkers().getPollingThread(), nullptr);
}

TEST_F (LinkSupervisorTest, NoLinkChangeIsAppliedWhileTheUpdateWindowShows)
{
    host.updateWindowShowing = true;
    // Watches the engine's own state, because isConnected() cannot turn true while the window
    // shows.
    ASSERT_TRUE (tickUntil ([this] { return engine.isInputOpen() && engine.isOutputOpen() && engine.isCommunicating(); }));
    // The condition never holds, so this simply runs ten ticks; the result is of no interest.
    tickUntil ([] { return false; }, 10);

    EXPECT_FALSE (link->isConnected()) << "the link that came up waits for the window to close";
    EXPECT_FALSE (host.linkShownUp);
    EXPECT_TRUE (devices.getRunningOperations().isEmpty()) << "no identification starts";

    host.updateWindowShowing = false;
    tick();
    EXPECT_TRUE (link->isConnected()) << "applied on the first tick after it closed";
    EXPECT_TRUE (host.linkShownUp);
    EXPECT_FALSE (devices.getRunningOperations().isEmpty());

    // Lets the identification just started finish, so that the drop below hits a settled link.
    connect();
    host.updateWindowShowing = true;
    device.unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! (engine.isInputOpen() && engine.isOutputOpen() && engine.isCommunicating()); }));
    // Three more ticks give the supervisor the chance to apply the drop, which it must not take.
    tickUntil ([] { return false; }, 3);
    EXPECT_TRUE (link->isConnected()) << "a drop waits too";
    EXPECT_EQ (host.linkDrops, 0);

    host.updateWindowShowing = false;
    tick();
    EXPECT_FALSE (link->isConnected());
    EXPECT_EQ (host.linkDrops, 1);
}

TEST_F (LinkSupervisorTest, QueryingAllDefinitionsFillsTheEffectManagerAndFreesTheQueueAtItsEnd)
{
    connect();
    device.changeMemory ([] (SimulatedMemory& memory) { memory.getPreset (6).setName ("Six"); });
    // Plants a definition that the device does not supply. It can vanish only if the query empties
    // the effect manager before reading.
    effects.addParamValueName (62, 0xFFF4, "Forgotten");
    // Created after connect(), so the events of the first identification are not among those
    // recorded.
    DeviceEventRecorder events (devices);

    link->addPendingCode (LinkSupervisor::queryAllParamDefinitions);
    // Both conditions are needed: right after the job is added no code is current yet, and only
    // the queue shows that work remains.
    ASSERT_TRUE (tickUntil ([this] { return link->getCurrentCode() == 0 && link->getQueuedCodes().isEmpty(); }, 100000));

    auto& query = devices.getOperations().queryAllParamDefinitions;
    EXPECT_EQ (query.getState(), QelStateMachine::complete);
    EXPECT_EQ (events.codes.back(), DeviceEvent::queryAllParamDefinitionsEnded);

    EXPECT_EQ (effects.getParamDefinition (62, 0xFFF4), nullptr) << "the definitions were read anew";
    ASSERT_NE (effects.getParamDefinition (58, 3), nullptr);
    EXPECT_EQ (effects.getParamDefinition (58, 3)->getNumValueNames(), 3);

    // Each list must hold its full number of names, and the list of 189 shows that the length is
    // not the same for all.
    for (const auto& [list, count] : { std::pair (0xFFF0, 1024), std::pair (0xFFF1, 1024), std::pair (0xFFF2, 189),
                                       std::pair (0xFFF3, 1024) })
    {
        const auto cabs = effects.getParamDefinition (62, list);
        ASSERT_NE (cabs, nullptr) << list;
        EXPECT_EQ (cabs->getNumValueNames(), count) << list;
    }

    juce::String name;
    ASSERT_TRUE (effects.getValueName (1, 0xFFFF, 6, name));
    EXPECT_EQ (name, "Six");
}

TEST_F (LinkSupervisorTest, ADefinitionsQueryWhosePresetNameWentUnansweredFailsButFreesTheQueue)
{
    connect();
    device.changeMemory ([] (SimulatedMemory& memory)
                         {
                             // Preset 5 does have a name in the device, so an empty entry later
                             // can only come from the lost reply.
                             memory.getPreset (5).setName ("Five");
                             memory.getPreset (6).setName ("Six");
                         });
    // Drops the reply for this one preset only; the requests before and after it are answered.
    device.dropRepliesToParameter (paramKindPresetNameByIndex, 5);
    DeviceEventRecorder events (devices);

    link->addPendingCode (LinkSupervisor::queryAllParamDefinitions);
    ASSERT_TRUE (tickUntil ([this] { return link->getCurrentCode() == 0 && link->getQueuedCodes().isEmpty(); }, 100000));

    auto& query = devices.getOperations().queryAllParamDefinitions;
    EXPECT_EQ (query.getState(), QelStateMachine::failed);
    // The query ends with the failure event in place of its end event, and the supervisor must
    // free the queue on either.
    EXPECT_EQ (events.codes.back(), DeviceEvent::operationFailed);
    EXPECT_EQ (std::count (events.codes.begin(), events.codes.end(), DeviceEvent::queryAllParamDefinitionsEnded), 0);
    EXPECT_EQ (query.getFinalStep(), OperationStep::getPatchNames);

    juce::String name;
    // The lookup succeeds with an empty name: the entry is kept, so the names after it stay at
    // their own preset numbers.
    ASSERT_TRUE (effects.getValueName (1, 0xFFFF, 5, name));
    EXPECT_TRUE (name.isEmpty()) << "the preset whose name was not received keeps an empty entry";
    // Preset 6 comes after the lost reply, so its name proves that the query went on to the next
    // preset before it reported the failure.
    ASSERT_TRUE (effects.getValueName (1, 0xFFFF, 6, name));
    EXPECT_EQ (name, "Six");
    EXPECT_EQ (effects.getParamDefinition (62, 0xFFF3)->getNumValueNames(), 1024) << "the steps before it did their work";
}

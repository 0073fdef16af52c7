#pragma once

#include "device/KR5DeviceManager.h"
#include "device/KR5DeviceManagerThread.h"
#include "effects/KR5EffectManager.h"
#include "platform/MillisecondClock.h"
#include "platform/NoticeBoard.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessage.h"
#include "protocol/ProtocolTestHelpers.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedKR5.h"
#include "simulator/SimulatedTestLayout.h"
#include "support/TickUntil.h"

#include <gtest/gtest.h>

/** A KR5 device manager over the program's MIDI engine (on its own thread) and a simulated KR5. */
class SimulatedDeviceManager final : public Ded3DeviceManager
{
public:
    SimulatedDeviceManager (Ded3GlobalConfiguration& config, MidiProcessing& engine, EffectManager& effectManager)
        : Ded3DeviceManager (&config, &engine, &effectManager)
    {
        setCapabilities (std::make_unique<Capabilities> (*this));
    }

    using Ded3DeviceManager::executeStep;

    bool nameQuery = false;

    /** Whether the firmware keeps a view with each foot-switch layout link (set before a job starts). */
    bool viewLinks = false;

protected:
    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String& name) override
    {
        DeviceVersionInfo version;
        getIdentity().getVersionInfo (version, false);
        return std::make_unique<KR5DeviceManagerThread> (getMidiProcessing(), this, version, name);
    }

private:
    /** The generic answers, with the name query and the view links as the test sets them. */
    struct Capabilities final : public DeviceCapabilities
    {
        explicit Capabilities (SimulatedDeviceManager& d) : DeviceCapabilities (d), devices (d) {}
        bool supportsDeviceNameQuery() const override { return devices.nameQuery; }
        bool supportsLayoutViewLinks (juce::String&) const override { return devices.viewLinks; }

        SimulatedDeviceManager& devices;
    };
};

/** Records the code of every event a device manager's listeners saw, in order. */
struct DeviceEventRecorder final : public juce::ChangeListener
{
    explicit DeviceEventRecorder (Ded3DeviceManager& d) : devices (d) { devices.addChangeListener (this); }
    ~DeviceEventRecorder() override { devices.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (devices.getEvents().getEventCode()); }

    Ded3DeviceManager& devices;
    std::vector<int> codes;
};

/**
    The device manager, the MIDI engine and a simulated KR5 that answers at once, its presets
    holding the test layout (SimulatedTestLayout). The clock is manual: time-outs happen only when
    a test advances it; the tests wait briefly in real time for the engine and the simulator
    threads.
*/
class SimulatedDeviceTest : public ::testing::Test
{
protected:
    SimulatedDeviceTest()
    {
        SimulatedTestLayout::load (device);
        device.setReplyLatencyMs (0);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        EXPECT_TRUE (engine.openPortsByName ("KR5", "KR5", false));
        devices.getIdentity().addSupportedModel ({ SimulatedKR5::model, 0, 0, 0 });
    }

    ~SimulatedDeviceTest() override
    {
        devices.getWorkers().signalWorkerThreadsToExit();
        engine.stopForShutdown();
        devices.getWorkers().stopWorkerThreads();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    /** One engine tick as the main window runs it. */
    void tick()
    {
        devices.getEvents().dispatchPendingEvent();
        devices.runOperations (false);
    }

    /** Ticks (waiting a millisecond between ticks) until the condition holds; false after 3000 ticks. */
    template <typename Condition>
    bool tickUntil (Condition&& condition)
    {
        return TestTicks::tickUntil (
            std::forward<Condition> (condition),
            [this]
            {
                tick();
                juce::Thread::sleep (1);
            },
            3000);
    }

    /** Polls a panel as the main window's tick does until the condition holds: each step moves
        the clock 40 ms on once the simulated KR5 has answered what it received (so that no
        request times out for want of real time), lets the message loop run for a millisecond
        and polls. False after 3000 steps. */
    template <typename Condition, typename Poll>
    bool pollUntil (Condition&& condition, Poll&& poll)
    {
        return tickUntil ([&]
                          {
                              device.waitUntilIdle();
                              clock.advance (40);
                              juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                              poll();
                              return condition();
                          });
    }

    /** Moves the clock one request time-out on when the request the simulated KR5 received last
        is one it leaves unanswered (as the condition tells from the requests so far) and it has
        answered every other; a wait calls it on every pass. The step is no longer than any
        time-out of the requests that may follow, so steps past that request's own time-out end
        it. A step can come late, once the next request is already in flight, but one step alone
        never ends a request, and the next pass sees the new request and stops stepping. */
    template <typename LastGoesUnanswered>
    void stepPastUnansweredRequest (juce::uint32 timeOutMs, LastGoesUnanswered&& lastGoesUnanswered)
    {
        const auto requests = device.getRequestLog();

        if (! requests.isEmpty() && lastGoesUnanswered (requests) && device.waitUntilIdle())
            clock.advance (timeOutMs);
    }

    /** Starts the operation and ticks until it has ended. */
    bool run (PresetStateMachine& operation)
    {
        devices.startOperation (&operation);
        return tickUntil ([&] { return devices.getRunningOperations().isEmpty() && devices.getNumPendingReplies() == 0; });
    }

    /** The parameter messages the simulated KR5 received, in order. */
    std::vector<ParamMessage> receivedParamMessages() const
    {
        std::vector<ParamMessage> messages;

        for (auto& message : device.getRequestLog())
        {
            ParamMessage parsed;

            if (parseParamMessage (message, parsed))
                messages.push_back (parsed);
        }

        return messages;
    }

    /** The parameter messages of one kind the simulated KR5 received, in order. */
    std::vector<ParamMessage> received (int kind) const
    {
        std::vector<ParamMessage> found;

        for (auto& message : receivedParamMessages())
            if (message.kind == kind)
                found.push_back (message);

        return found;
    }

    std::vector<int> receivedKinds() const
    {
        std::vector<int> kinds;

        for (auto& message : receivedParamMessages())
            kinds.push_back (message.kind);

        return kinds;
    }

    /** The functions of every request the simulated KR5 received. */
    std::vector<int> receivedFunctions() const
    {
        std::vector<int> functions;

        for (auto& message : device.getRequestLog())
            functions.push_back (message.getRawData()[SysExFrame::functionPosition]);

        return functions;
    }

    int numReceived() const { return device.getRequestLog().size(); }

    /** Runs "Query device version", which makes the simulated KR5's model the one requests go to. */
    void identify()
    {
        ASSERT_TRUE (run (ops.queryDeviceVersion));
        ASSERT_EQ (ops.queryDeviceVersion.getState(), QelStateMachine::complete);
        device.clearRequestLog();
    }

    /** Waits until the simulated KR5 has received count requests in all. */
    bool waitForRequests (int count)
    {
        return tickUntil ([&] { return numReceived() >= count; });
    }

    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    ScopedSysExModel sysExModel { SimulatedKR5::model };
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5EffectManager effects;
    SimulatedDeviceManager devices { settings, engine, effects };
    DeviceOperations& ops = devices.getOperations();
};

/** A KR5 device manager beside the fixture's, which a test identifies against the simulated KR5. */
class KR5DeviceTest : public SimulatedDeviceTest
{
protected:
    ~KR5DeviceTest() override { kr5.getWorkers().stopWorkerThreads(); }

    /** Runs "Query device version" on the KR5 device manager; true when it completed. */
    bool identifyKr5()
    {
        auto& identify = kr5.getOperations().queryDeviceVersion;
        kr5.startOperation (&identify);
        const auto ended = tickUntil ([&]
                                      {
                                          kr5.getEvents().dispatchPendingEvent();
                                          kr5.runOperations (false);
                                          return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0;
                                      });
        return ended && identify.getState() == QelStateMachine::complete;
    }

    /** Starts the KR5 manager's status polling job, which the clock drives. */
    void startPollingJob()
    {
        DeviceVersionInfo identity;
        kr5.getIdentity().getVersionInfo (identity, false);
        auto thread = std::make_unique<KR5DeviceManagerThread> (&engine, &kr5, identity, "PollingThread");
        auto& poller = *thread;
        kr5.getWorkers().setPollingThread (std::move (thread));
        EXPECT_TRUE (poller.startJob (jobPolling, 0));
    }

    KR5DeviceManager kr5 { &settings, &engine, &effects };
};

/*
 * Runs real worker threads against a simulated device to check how a job starts, is refused, times
 * out and is stopped with a request still waiting. Each test gives the worker a lambda that runs
 * on the worker's own thread and leaves its results in captured locals. Real time only bounds the
 * waits for threads, while request time-outs follow the fixture's manual clock, so a request
 * without a reply stays in flight until the clock is advanced or something gives it up.
 */
#include "DeviceTestFixture.h"
#include "effects/EffectCatalogue.h"

#include <atomic>
#include <functional>

namespace
{
/** A worker whose job is the function the test gives it. */
class ScriptedWorker final : public DeviceManagerThread
{
public:
    ScriptedWorker (MidiProcessing& engine, std::function<void (DeviceManagerThread&)> jobToRun)
        : DeviceManagerThread (&engine, nullptr, makeIdentity(), {}), job (std::move (jobToRun))
    {
    }

    // Static because the constructor calls it for the base class's arguments, before this class's
    // own members exist.
    static DeviceVersionInfo makeIdentity()
    {
        DeviceVersionInfo identity;
        identity.model = SimulatedKR5::model;
        return identity;
    }

protected:
    bool performJob (int, int) override
    {
        // The worker passes itself in, so a lambda written inside the constructor call can use it
        // without capturing it.
        job (*this);
        return true;
    }

private:
    std::function<void (DeviceManagerThread&)> job;
};

class WorkerThreadTest : public SimulatedDeviceTest
{
protected:
    /** Starts a job and waits (briefly, in real time) until it has ended. */
    bool runJob (DeviceManagerThread& worker)
    {
        if (! worker.startJob (jobExportEffectXml, 0))
            return false;

        // A true result means the job's thread has ended, so the caller may then read what the
        // lambda captured without a lock.
        return worker.waitForThreadToExit (5000);
    }
};
} // namespace

TEST_F (WorkerThreadTest, StartJobWhileRunningIsRefusedAndTheStatusTextIsEmptyAfterTheEnd)
{
    // Keeps the first job running until the test signals it, so the second startJob meets a busy
    // worker.
    juce::WaitableEvent release;
    ScriptedWorker worker (engine, [&] (DeviceManagerThread& self)
    {
        self.setStatusText ("Reading");
        release.wait (5000);
    });

    ASSERT_TRUE (worker.startJob (jobCopyScene, 7));
    juce::String status;

    // The text is set on the worker's thread at an unknown moment, so it is polled, for about five
    // seconds at most.
    for (int i = 0; i < 5000 && status != "Reading"; ++i)
    {
        juce::Thread::sleep (1);
        worker.getStatusText (status);
    }

    EXPECT_EQ (status, "Reading");
    EXPECT_FALSE (worker.startJob (jobSwapScenes, 9));
    // The refused start must leave the running job's values alone: still jobCopyScene and 7, not
    // jobSwapScenes and 9.
    EXPECT_EQ (worker.getJobCode(), jobCopyScene);
    EXPECT_EQ (worker.getJobArgument(), 7);

    release.signal();
    ASSERT_TRUE (worker.waitForThreadToExit (5000));
    worker.getStatusText (status);
    EXPECT_TRUE (status.isEmpty());
}

TEST_F (WorkerThreadTest, PresetStatusIsAskedOnceWithoutForceAndEveryTimeWithIt)
{
    std::vector<bool> results;
    ScriptedWorker worker (engine, [&] (DeviceManagerThread& self)
    {
        results.push_back (self.requestPresetStatus (false));
        results.push_back (self.requestPresetStatus (false));
        results.push_back (self.requestPresetStatus (true));
        results.push_back (self.requestPresetStatus (true));
    });

    ASSERT_TRUE (runJob (worker));
    EXPECT_EQ (results, (std::vector<bool> { true, true, true, true }));
    // Four successful calls cause three requests: one for the two unforced calls, which share an
    // answer, and one for each forced call.
    EXPECT_EQ (receivedKinds(), (std::vector<int> (3, paramKindPresetStatus)));

    PresetStatus status;
    EXPECT_TRUE (worker.getFreshPresetStatus (status));
    EXPECT_EQ (status.getRoutingEntry (0).blockId, SimulatedTestLayout::blocks[0]);
}

TEST_F (WorkerThreadTest, ABlockRecordReplyOfFortyBytesGivesAnEmptyRecordAndSuccess)
{
    GridBlockRecord record;
    // A non-empty start value, so that an empty record afterwards proves the short reply cleared
    // it.
    record.setBlockId (99);
    bool ok = false;
    ScriptedWorker worker (engine, [&] (DeviceManagerThread& self) { ok = self.requestBlockRecord (3, record); });

    device.changeParameters ([] (auto& p) { p.setBlockRecordLength (40); });
    ASSERT_TRUE (runJob (worker));
    EXPECT_TRUE (ok);
    EXPECT_TRUE (record.isEmpty());

    // The same request with a full-length reply fills the record, which shows that the length
    // alone made the first one empty.
    device.changeParameters ([] (auto& p) { p.setBlockRecordLength (SimulatedParameters::blockRecordSize); });
    ScriptedWorker second (engine, [&] (DeviceManagerThread& self) { ok = self.requestBlockRecord (3, record); });
    ASSERT_TRUE (runJob (second));
    EXPECT_EQ (record.getBlockId(), 3);
}

TEST_F (WorkerThreadTest, ATimeOutWithThePortsClosedEndsTheJobAndALaterStartWorks)
{
    int requests = 0;
    ScriptedWorker worker (engine, [&] (DeviceManagerThread& self)
    {
        // The loop counts how often the job gets to send: the exit flag cuts it short with the
        // link down, and it reaches 5 with the link up.
        for (int i = 0; i < 5 && ! self.threadShouldExit(); ++i)
        {
            ++requests;
            self.changePreset (1);
        }
    });

    device.unplug();
    engine.scanPorts();
    clock.advance (1001);
    ASSERT_TRUE (tickUntil ([&] { return ! engine.isConnected(); }));

    ASSERT_TRUE (runJob (worker));
    EXPECT_EQ (requests, 1) << "the failed send while the link was down made the worker ask itself to exit";

    device.replug();
    engine.scanPorts();
    ASSERT_TRUE (tickUntil ([&]
    {
        clock.advance (1001); // the port watchdog reopens the ports, then finds them usable
        return engine.isConnected();
    }));
    // The same worker runs again, so a count of 5 also shows that the exit request of the first
    // run does not outlast a new start.
    requests = 0;
    ASSERT_TRUE (runJob (worker));
    EXPECT_EQ (requests, 5);
}

TEST_F (WorkerThreadTest, ShutdownWithARequestInFlightEndsPromptly)
{
    device.dropRepliesToFunction (Fn::parameter);
    auto worker = std::make_unique<ScriptedWorker> (engine, [] (DeviceManagerThread& self) { self.requestPresetStatus (true); });
    // Ownership moves to the worker list on the next line, so the test keeps a plain pointer for
    // its later checks.
    auto* thread = worker.get();
    devices.getWorkers().setPollingThread (std::move (worker));
    ASSERT_TRUE (thread->startJob (jobPolling, 0));
    ASSERT_TRUE (waitForRequests (1));

    // The reply is dropped and the clock stands still, so the exit signal and the engine's stop
    // must end the wait between them.
    devices.getWorkers().signalWorkerThreadsToExit();
    engine.stopForShutdown();
    EXPECT_TRUE (thread->waitForThreadToExit (5000));
    devices.getWorkers().stopWorkerThreads();
    EXPECT_FALSE (thread->isThreadRunning());
}

TEST_F (WorkerThreadTest, AWorkerThatCannotStopInTimeTakesItsRequestBackAndIsNotKilled)
{
    // No reply comes and the manual clock holds the time-out back: the worker cannot end its wait
    // on its own, so the stop runs out of time with the request in flight.
    device.dropRepliesToFunction (Fn::parameter);
    // Starts as true, so the false expected below can only come from the job getting past its
    // request. Atomic, because the worker's thread writes it.
    std::atomic<bool> answered { true };
    auto worker = std::make_unique<ScriptedWorker> (engine, [&] (DeviceManagerThread& self) { answered = self.requestPresetStatus (true); });
    auto* thread = worker.get();
    devices.getWorkers().setPollingThread (std::move (worker));
    ASSERT_TRUE (thread->startJob (jobPolling, 0));
    ASSERT_TRUE (waitForRequests (1));

    // With a limit of 0 the stop runs out of time at once and has to take the request back from
    // the engine.
    devices.getWorkers().stopWorkerThreads (0);
    EXPECT_FALSE (thread->isThreadRunning());
    EXPECT_FALSE (answered) << "the job ran to its end, its request given up";

    // The engine no longer holds the request: the next one is sent without waiting for a
    // time-out, and the final stop and the engine's deletion touch nothing the worker freed.
    device.clearFaults();
    // Forgets the abandoned request, so the count of 1 below covers the next worker's request
    // alone.
    device.clearRequestLog();
    ScriptedWorker next (engine, [&] (DeviceManagerThread& self) { answered = self.requestPresetStatus (true); });
    ASSERT_TRUE (runJob (next));
    EXPECT_TRUE (answered);
    EXPECT_EQ (numReceived(), 1);
}

#include "DeviceTestFixture.h"

#include <map>
#include <mutex>

namespace
{
/** A polling thread that keeps every block-record list it publishes. */
class RecordingPollingThread final : public DeviceManagerThread
{
public:
    using DeviceManagerThread::DeviceManagerThread;

    /** The block ids of each list. */
    std::vector<std::vector<int>> getPublishedLists() const
    {
        std::vector<std::vector<int>> lists;

        for (auto& records : getPublishedRecords())
        {
            auto& ids = lists.emplace_back();

            for (auto& record : records)
                ids.push_back (record.getBlockId());
        }

        return lists;
    }

    std::vector<juce::Array<GridBlockRecord>> getPublishedRecords() const
    {
        const std::lock_guard<std::mutex> guard (listLock);
        return publishedRecords;
    }

protected:
    void publishBlockRecords() override
    {
        DeviceManagerThread::publishBlockRecords();
        juce::Array<GridBlockRecord> records;
        tryCopyBlockRecords (records);

        const std::lock_guard<std::mutex> guard (listLock);
        publishedRecords.push_back (records);
    }

private:
    mutable std::mutex listLock;
    std::vector<juce::Array<GridBlockRecord>> publishedRecords;
};

/** What the polling thread asked, in order: a block id for a block record, statusRequest for the
    preset status. */
constexpr int statusRequest = -1;

const std::vector<int> startingGridRead { 3, 10, 42, 2, 199, 201 };

std::vector<int> withStatusFirst (std::vector<int> blocks)
{
    blocks.insert (blocks.begin(), statusRequest);
    return blocks;
}

class PollingTest : public SimulatedDeviceTest
{
protected:
    void SetUp() override { identify(); }

    /** Starts a polling thread owned by the device manager. The manual clock stands past both
        intervals, so its first pass reads the status and then the grid. */
    RecordingPollingThread& startPolling()
    {
        DeviceVersionInfo identity;
        identity.model = SimulatedKR5::model;
        auto thread = std::make_unique<RecordingPollingThread> (&engine, &devices, identity, "PollingThread");
        auto& poller = *thread;
        devices.getWorkers().setPollingThread (std::move (thread));
        EXPECT_TRUE (poller.startJob (jobPolling, 0));
        return poller;
    }

    /** The status and block-record requests the simulated KR5 received. */
    std::vector<int> pollRequests() const
    {
        std::vector<int> requests;

        for (auto& message : receivedParamMessages())
        {
            if (message.kind == paramKindPresetStatus)
                requests.push_back (statusRequest);
            else if (message.kind == paramKindBlockRecord)
                requests.push_back (message.a);
        }

        return requests;
    }

    /** Waits until count requests have arrived and the polling thread sleeps on the clock again:
        until the clock moves it asks nothing more, so a request that should not come would be
        in the log by then. */
    std::vector<int> collectRequests (int count)
    {
        EXPECT_TRUE (waitForRequests (count));

        auto* poller = devices.getWorkers().getPollingThread();
        EXPECT_TRUE (poller != nullptr && clock.waitUntilAsleep (*poller)) << "the polling thread went back to sleep";

        return pollRequests();
    }

    /** Clears the log, moves the clock on and collects the requests that follow. */
    std::vector<int> advanceAndCollect (juce::uint32 milliseconds, int expectedCount)
    {
        device.clearRequestLog();
        clock.advance (milliseconds);
        return collectRequests (expectedCount);
    }

    /** Waits until the thread has published a status for which the condition holds. */
    template <typename Condition>
    bool waitForPublishedStatus (DeviceManagerThread& poller, Condition&& condition)
    {
        return tickUntil ([&]
                          {
                              PresetStatus status;
                              return poller.tryCopyPresetStatus (status) && condition (status);
                          });
    }

    /** Publishes the last published status with one byte changed, as if the thread had read that. */
    void publishAlteredStatus (DeviceManagerThread& poller, size_t offset, juce::uint8 value)
    {
        PresetStatus status;
        juce::Array<GridBlockRecord> records;
        ASSERT_TRUE (poller.tryCopyPresetStatus (status));
        ASSERT_TRUE (poller.tryCopyBlockRecords (records));

        auto bytes = status.getBytes();
        bytes[offset] = value;
        ASSERT_TRUE (status.setFromData (bytes.data(), bytes.size()));
        poller.publishPollResults (true, status, records);

        // The thread sleeps until its next poll is due: woken, it publishes its fresh status.
        poller.notify();
    }

    void changePresetOnDevice (int number)
    {
        device.changeParameters ([number] (SimulatedParameters& parameters)
                                 {
                                     auto messages = std::make_unique<ParamMessage[]> (2);
                                     messages[0].kind = paramKindChangePreset;
                                     messages[0].value = (juce::uint32) number;
                                     parameters.answer (messages[0], messages[1]);
                                 });
    }

    /** Replaces the device's grid by the given blocks {cell, block id}. */
    void setGridOnDevice (const std::map<int, int>& blocksByCell)
    {
        device.changeMemory ([&] (SimulatedMemory& memory)
                             {
                                 auto& grid = memory.getEditBuffer().grid;
                                 grid.fill ({});

                                 for (auto [cell, block] : blocksByCell)
                                     grid[(size_t) cell] = { (juce::uint16) block, 1 };
                             });
    }

    /** The record the simulated KR5 gives for a block now. */
    GridBlockRecord deviceRecord (int block)
    {
        ParamMessage question, answer;
        question.kind = paramKindBlockRecord;
        question.a = block;
        device.changeParameters ([&] (SimulatedParameters& parameters) { parameters.answer (question, answer); });
        return GridBlockRecord::fromData (answer.data, (size_t) answer.length);
    }

    /** Sends a status request as background work and waits for its end: anything the engine
        still held would leave before it. */
    void sendBackgroundStatusRequest()
    {
        ParamMessageCodec codec;
        codec.setModel (SimulatedKR5::model);
        ParamMessage status;
        status.kind = paramKindPresetStatus;
        juce::MidiMessage message;
        codec.buildMessage (message, status);

        SysExTransaction transaction (message);
        transaction.setBackground (true);
        engine.queueTransaction (&transaction);
        ASSERT_TRUE (tickUntil ([&] { return transaction.getState() != SysExTransaction::pending; }));
        EXPECT_EQ (transaction.getState(), SysExTransaction::complete);
    }

    static int presetNumberOf (DeviceManagerThread& poller)
    {
        PresetStatus status;
        poller.tryCopyPresetStatus (status);
        return status.getPresetNumber();
    }
};
} // namespace

//==============================================================================
TEST_F (PollingTest, AGridReadAsksForEveryOccupiedCellInCellOrderThenTheFixedBlocks)
{
    struct Case
    {
        const char* name;
        std::map<int, int> grid;
        std::vector<int> blocks;
    };

    const Case cases[] {
        { "starting grid", { { 0, 3 }, { 1, 10 }, { 2, 42 } }, startingGridRead },
        { "empty grid", {}, { 2, 199, 201 } },
        { "a block in two cells", { { 0, 10 }, { 30, 42 }, { 83, 10 } }, { 10, 42, 10, 2, 199, 201 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setGridOnDevice (c.grid);
        device.clearRequestLog();
        auto& poller = startPolling();

        const auto expected = withStatusFirst (c.blocks);
        EXPECT_EQ (collectRequests ((int) expected.size()), expected);
        ASSERT_TRUE (tickUntil ([&] { return ! poller.getPublishedLists().empty(); }));
        EXPECT_EQ (poller.getPublishedLists().front(), c.blocks) << "one record per request, in reading order";

        PresetStatus status;
        EXPECT_TRUE (poller.tryCopyPresetStatus (status));
        EXPECT_EQ (status.getRoutingEntry (0).blockId, c.grid.count (0) != 0 ? c.grid.at (0) : 0);

        devices.getWorkers().stopWorkerThreads();
    }
}

TEST_F (PollingTest, OnlyAChangeOutsideTheVolatileBytesStartsAnExtraGridRead)
{
    auto& poller = startPolling();
    ASSERT_EQ (collectRequests (7), withStatusFirst (startingGridRead));

    // t = 1501: the grid is due, the status is not.
    ASSERT_EQ (advanceAndCollect (501, 6), startingGridRead);

    // The device's bytes 12-15 move on their own: the fresh status differs from the published one
    // only there. It is published all the same, but it is no change.
    publishAlteredStatus (poller, 13, 0x5A);
    ASSERT_TRUE (waitForPublishedStatus (poller, [] (const PresetStatus& s) { return s.getBytes()[13] == 0; }));

    // t = 1751: the status is due, the grid is not; an unchanged status reads no grid.
    EXPECT_EQ (advanceAndCollect (250, 1), std::vector<int> { statusRequest });

    // t = 2002: the grid on its own interval.
    ASSERT_EQ (advanceAndCollect (251, 6), startingGridRead);

    // t = 2502: a preset changed on the device is found with the status, and the grid follows at once.
    changePresetOnDevice (7);
    EXPECT_EQ (advanceAndCollect (500, 7), withStatusFirst (startingGridRead));
    EXPECT_EQ (presetNumberOf (poller), 7);
}

TEST_F (PollingTest, WithTheBlockIntervalZeroAChangedStatusReadsNoGrid)
{
    auto& poller = startPolling();
    ASSERT_EQ (collectRequests (7), withStatusFirst (startingGridRead));
    ASSERT_EQ (poller.getPublishedLists().size(), 1u);

    settings.clearPollIntervals();
    device.clearRequestLog();

    // The published preset number differs from the fresh one: the next pass counts a change.
    publishAlteredStatus (poller, 0, 9);
    ASSERT_TRUE (waitForPublishedStatus (poller, [] (const PresetStatus& s) { return s.getPresetNumber() == 0; }));
    clock.advance (5000);
    ASSERT_TRUE (clock.waitUntilAsleep (poller)) << "the pass after the clock moved is over";

    EXPECT_TRUE (pollRequests().empty());
    EXPECT_EQ (poller.getPublishedLists().size(), 1u);
    EXPECT_TRUE (poller.isThreadRunning()) << "intervals of 0 leave the thread idling, not stopped";
}

TEST_F (PollingTest, WithStatusPollingPausedThePublishedStatusStaysAndTheGridKeepsItsInterval)
{
    auto& poller = startPolling();
    ASSERT_EQ (collectRequests (7), withStatusFirst (startingGridRead));

    devices.getWorkers().setStatusPollingEnabled (false);
    changePresetOnDevice (5);

    EXPECT_EQ (advanceAndCollect (751, 6), startingGridRead);
    EXPECT_EQ (presetNumberOf (poller), 0);

    device.clearRequestLog();
    devices.getWorkers().setStatusPollingEnabled (true);
    EXPECT_EQ (collectRequests (7), withStatusFirst (startingGridRead)) << "the status was due and has changed";
    EXPECT_EQ (presetNumberOf (poller), 5);
}

TEST_F (PollingTest, AnExitInTheMiddleOfAGridReadPublishesThePartialListOnceThenClears)
{
    // Replies wait for the manual clock, so the test decides when each request ends.
    device.setReplyLatencyMs (10);
    auto& poller = startPolling();

    const auto advanceUntil = [this] (auto&& condition)
    {
        for (int i = 0; i < 1000 && ! condition(); ++i)
        {
            clock.advance (10);
            juce::Thread::sleep (1);
        }

        return condition();
    };

    ASSERT_TRUE (advanceUntil ([this] { return pollRequests().size() == 3; }));
    ASSERT_EQ (pollRequests(), (std::vector<int> { statusRequest, 3, 10 }));

    poller.signalThreadShouldExit();
    ASSERT_TRUE (advanceUntil ([&] { return ! poller.isThreadRunning(); }));

    EXPECT_EQ (pollRequests(), (std::vector<int> { statusRequest, 3, 10 })) << "nothing asked after the exit request";
    EXPECT_EQ (poller.getPublishedLists(), (std::vector<std::vector<int>> { { 3, 10 } }));

    PresetStatus status;
    juce::Array<GridBlockRecord> records { GridBlockRecord() };
    EXPECT_FALSE (poller.tryCopyPresetStatus (status));
    EXPECT_EQ (status, PresetStatus());
    EXPECT_TRUE (poller.tryCopyBlockRecords (records));
    EXPECT_TRUE (records.isEmpty());
}

TEST_F (PollingTest, AGridReadQueuesEveryBlockAtOnceAndAsksAgainOnlyForTheOneLeftUnanswered)
{
    device.changeParameters ([] (SimulatedParameters& parameters)
                             {
                                 const auto scene = parameters.getCurrentScene();
                                 EXPECT_TRUE (parameters.setSceneChannel (42, scene, 2));
                                 EXPECT_TRUE (parameters.setSceneBypass (10, scene, true));
                             });

    // The first request for 42 goes unanswered, and the manual clock holds its time-out back.
    device.dropRepliesToParameter (paramKindBlockRecord, 42, 0, 0);
    auto& poller = startPolling();
    ASSERT_TRUE (waitForRequests (4));
    ASSERT_TRUE (device.waitUntilIdle());
    device.clearFaults();
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_TRUE (tickUntil ([&] { return ! poller.getPublishedLists().empty(); }));

    // The rest of the grid was queued already and leaves without the thread; only then is 42
    // asked again, on its own.
    auto requests = pollRequests();
    ASSERT_GE (requests.size(), 8u);
    requests.resize (8);
    EXPECT_EQ (requests, (std::vector<int> { statusRequest, 3, 10, 42, 2, 199, 201, 42 }));

    const auto records = poller.getPublishedRecords().front();
    ASSERT_EQ (records.size(), (int) startingGridRead.size());

    for (int i = 0; i < records.size(); ++i)
        EXPECT_EQ (records[i], deviceRecord (startingGridRead[(size_t) i])) << startingGridRead[(size_t) i];

    EXPECT_EQ (records[2].getChannel(), 2);
    EXPECT_TRUE (records[1].isBypassed());
}

TEST_F (PollingTest, AThreadLeavingDuringAGridReadSendsNoMoreOfItAndLeavesTheEngineHoldingNothing)
{
    struct Case
    {
        const char* name;
        bool stopWithoutWaiting;
    };

    const Case cases[] {
        { "asked to exit: the request in flight ends with its time-out, the queued ones never leave", false },
        { "stopped without waiting: every request is taken back at once", true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // 10's reply never comes, and the manual clock holds its time-out back.
        device.clearRequestLog();
        device.dropRepliesToParameter (paramKindBlockRecord, 10, 0, 0);
        auto& poller = startPolling();
        ASSERT_TRUE (waitForRequests (3));
        ASSERT_TRUE (device.waitUntilIdle());

        if (c.stopWithoutWaiting)
        {
            devices.getWorkers().stopWorkerThreads (0);
        }
        else
        {
            poller.signalThreadShouldExit();
            clock.advance (SysExTransaction::defaultTimeoutMs + 1);
            ASSERT_TRUE (poller.waitForThreadToExit (5000));
        }

        EXPECT_FALSE (poller.isThreadRunning());
        EXPECT_EQ (pollRequests(), (std::vector<int> { statusRequest, 3, 10 }));
        EXPECT_EQ (poller.getPublishedLists(), (std::vector<std::vector<int>> { { 3 } }))
            << "the records up to the first block left unanswered";

        device.clearFaults();
        device.clearRequestLog();
        sendBackgroundStatusRequest();
        EXPECT_EQ (pollRequests(), std::vector<int> { statusRequest }) << "nothing of the grid read was left queued";
    }
}

TEST_F (PollingTest, TheModelSyncEntersEachPolledPresetInTheRecentList)
{
    device.changeMemory ([] (SimulatedMemory& memory)
                         {
                             memory.getPreset (7).setName ("Crunch Rhythm");
                             memory.getPreset (12).setName ("Solo Lead");
                         });
    changePresetOnDevice (7);
    devices.getWorkers().setModelSyncEnabled (true);
    startPolling();

    const auto syncUntilPreset = [this] (int number)
    {
        for (int i = 0; i < 2000; ++i)
        {
            int current = -1;

            if (devices.getRecords().getPresetNumber (current) && current == number)
                return true;

            clock.advance (101);
            tick();
            juce::Thread::sleep (1);
        }

        return false;
    };

    ASSERT_TRUE (syncUntilPreset (7));
    changePresetOnDevice (12);
    ASSERT_TRUE (syncUntilPreset (12));

    EXPECT_EQ (devices.getNames().getRecentPresets().getPresets(), (juce::Array<int> { 12, 7 }));
    EXPECT_EQ (devices.getRecords().getGridRecord (2).getBlockId(), 42);

    // Without the device's preset names read, each keeps the name it had when it was loaded.
    EXPECT_EQ (devices.getNames().getRecentPresets().getName (7), "Crunch Rhythm");
    EXPECT_EQ (devices.getNames().getRecentPresets().getName (12), "Solo Lead");
}

//==============================================================================
TEST_F (PollingTest, ConnectDeviceStartsInitializationAndReplacesThePollingThread)
{
    EXPECT_TRUE (devices.connectDevice());
    EXPECT_TRUE (devices.getRunningOperations().contains (&ops.initialization));

    auto* first = devices.getWorkers().getPollingThread();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getThreadName(), "PollingThread");
    EXPECT_EQ (first->getJobCode(), jobPolling);
    EXPECT_TRUE (first->isThreadRunning());

    EXPECT_FALSE (devices.connectDevice()) << "Initialization still runs";
    auto* second = devices.getWorkers().getPollingThread();
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);
    EXPECT_TRUE (second->isThreadRunning());
    EXPECT_EQ (devices.getWorkers().getNumRetiredThreads(), 0);

    devices.getWorkers().setModelSyncEnabled (true);
    devices.getWorkers().setModelSyncEnabled (false);
    EXPECT_TRUE (second->waitForThreadToExit (2000)) << "switching the model sync off stops polling";

    devices.connectDevice();
    devices.getWorkers().stopWorkerThreads();
    EXPECT_FALSE (devices.getWorkers().getPollingThread()->isThreadRunning());
}

TEST_F (PollingTest, APollingThreadStuckOnARequestIsRetiredNotKilled)
{
    // No reply comes and the manual clock holds the time-out back: the thread cannot stop in time.
    // (The operations are not ticked here, so only the polling threads talk to the device.)
    device.dropRepliesToFunction (Fn::parameter);
    devices.connectDevice();
    auto* stuck = devices.getWorkers().getPollingThread();

    for (int i = 0; i < 2000 && numReceived() == 0; ++i)
        juce::Thread::sleep (1);

    ASSERT_EQ (numReceived(), 1);

    devices.connectDevice();
    EXPECT_NE (devices.getWorkers().getPollingThread(), stuck);
    ASSERT_EQ (devices.getWorkers().getNumRetiredThreads(), 1);
    EXPECT_TRUE (stuck->isThreadRunning());

    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    EXPECT_TRUE (stuck->waitForThreadToExit (2000)) << "it ends with its request's time-out";
    tick();
    EXPECT_EQ (devices.getWorkers().getNumRetiredThreads(), 0);
}

TEST_F (PollingTest, AStatusAskedForBeforeAConfirmedSceneChangeNeverTakesTheSceneBack)
{
    devices.getWorkers().setModelSyncEnabled (true);
    auto& poller = startPolling();
    ASSERT_EQ (collectRequests (7), withStatusFirst (startingGridRead));
    devices.getWorkers().syncFromPollingThread();
    int scene = -1;
    ASSERT_TRUE (devices.getRecords().getCurrentScene (scene));
    ASSERT_EQ (scene, 0);

    // The next status poll is answered with scene 0, which leaves the KR5 only once the clock
    // has moved on; meanwhile the KR5 changes to scene 5 and the change is confirmed.
    device.setReplyLatencyMs (50);
    device.clearRequestLog();
    clock.advance (751);
    ASSERT_TRUE (waitForRequests (1));
    device.waitUntilIdle();
    device.changeParameters ([] (SimulatedParameters& parameters) { parameters.selectScene (5); });
    devices.getWorkers().showConfirmedScene (5);
    ASSERT_TRUE (devices.getRecords().getCurrentScene (scene));
    EXPECT_EQ (scene, 5);

    // The old answer arrives and the status is asked again at once, well before the interval
    // has passed again; the model never goes back. The clock moves on only while the KR5 holds
    // a reply that waits for it, so it passes no more time than the replies' latency takes.
    juce::uint32 advanced = 0, advancedWhenAskedAgain = 0;
    const auto publishedScene = [&poller]
    {
        PresetStatus status;
        return poller.tryCopyPresetStatus (status) ? status.getScene() : -1;
    };

    for (int i = 0; i < 100 && publishedScene() != 5; ++i)
    {
        ASSERT_TRUE (tickUntil ([&] { return device.getNumPendingReplies() > 0 || publishedScene() == 5; }))
            << "the polling thread asks something or publishes after " << advanced << " ms";

        if (advancedWhenAskedAgain == 0 && received (paramKindPresetStatus).size() >= 2)
            advancedWhenAskedAgain = advanced;

        if (publishedScene() != 5)
        {
            clock.advance (50);
            advanced += 50;
            ASSERT_TRUE (device.waitUntilIdle());
        }

        devices.getWorkers().syncFromPollingThread();
        ASSERT_TRUE (devices.getRecords().getCurrentScene (scene) && scene == 5) << "after " << advanced << " ms";
    }

    EXPECT_EQ (publishedScene(), 5);
    EXPECT_GT (advancedWhenAskedAgain, 0u);
    EXPECT_LT (advancedWhenAskedAgain, 750u);
    devices.getWorkers().syncFromPollingThread();
    EXPECT_TRUE (devices.getRecords().getCurrentScene (scene) && scene == 5);
}

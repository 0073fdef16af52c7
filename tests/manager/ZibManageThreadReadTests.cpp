/*
 * Runs the read jobs of the manage thread against a simulated KR5. Items are added under a key
 * with a number, startJob sets the worker going, and its transactions pass through the engine to
 * the device; the results are then fetched by key. Items have to be added before the start,
 * because a running job ignores changes to its list. The tests pump the engine and advance the
 * clock themselves to bring about replies and time-outs, and the device's request log shows what
 * really arrived there.
 */
#include "ManageThreadFixture.h"

namespace
{
constexpr int userBank = 2, legacyBank = 3;
} // namespace

/** The read jobs and the control of a running job. */
class ManageThreadReadTest : public ManageThreadTest
{
protected:
    /** What the simulated KR5 answers to a request, fetched past the worker. */
    juce::MemoryBlock fetchDirectly (const std::function<void (SysExTransaction&)>& build)
    {
        // The engine is given the address of this local transaction, so the function pumps until
        // it is no longer pending before it reads the reply and returns.
        SysExTransaction transaction (ZibManageThread::longRequestTimeoutMs);
        build (transaction);
        engine.queueTransaction (&transaction);
        // EXPECT is used because GoogleTest's ASSERT macros need a function that returns void.
        EXPECT_TRUE (pumpUntil ([&] { return transaction.getState() != SysExTransaction::pending; }));
        EXPECT_EQ (transaction.getState(), SysExTransaction::complete);
        juce::MemoryBlock bytes;
        transaction.getResponseData (bytes);
        // Clearing the log keeps this direct fetch out of later checks such as receivedFunctions,
        // which are meant to show the worker's requests.
        device.clearRequestLog();
        return bytes;
    }

    juce::MemoryBlock presetDump (int number)
    {
        return fetchDirectly ([=] (SysExTransaction& t) { buildPresetRequest (t, PresetLocation::fromPresetNumber (number)); });
    }

    juce::MemoryBlock cabDump (int number)
    {
        return fetchDirectly ([=] (SysExTransaction& t) { buildCabRequest (t, (juce::uint32) number); });
    }

    /** An export of two presets, 5 and 300, keyed 1 and 2. */
    std::unique_ptr<RecordingManageThread> makePresetExport()
    {
        auto thread = makeThread();
        thread->addJob (1, 5);
        thread->addJob (2, 300);
        return thread;
    }
};

TEST_F (ManageThreadReadTest, ExportsPresetsAsTheDeviceSendsThem)
{
    // Preset 300 is changed before the direct fetch, so that the expected bytes and the export
    // come from the same device contents.
    device.setPreset (300, presetImage (9, "Far"));
    const auto expected5 = presetDump (5), expected300 = presetDump (300);
    auto thread = makePresetExport();
    thread->addJob (3, -1);
    ASSERT_TRUE (runJob (*thread, zibJobExportPresets));

    juce::MemoryBlock data;
    ASSERT_TRUE (thread->getJobData (1, data));
    EXPECT_EQ (data, expected5);
    ASSERT_TRUE (thread->getJobData (2, data));
    EXPECT_EQ (data, expected300);
    EXPECT_EQ (data, presetSysEx (device.getPreset (300), 300));
    EXPECT_FALSE (thread->getJobData (3, data)) << "no preset has a negative number";
    // Three items give two requests: number -1 is turned down before anything is sent, yet it
    // still gets its own progress text.
    EXPECT_EQ (receivedFunctions(), (std::vector<int> { 0x03, 0x03 }));

    const juce::StringArray texts { "", "Exporting preset 5", "Exporting preset 300", "Exporting preset -1" };
    EXPECT_EQ (thread->getTexts(), texts);
    // After the starting 0.0, which goes with the empty text, each value is the number of items
    // already handled over three: 0/3, 1/3, 2/3. The end of the job adds no 1.0 here.
    EXPECT_EQ (thread->getFractions(), (std::vector<double> { 0.0, 0.0, 1.0 / 3, 2.0 / 3 }));
}

TEST_F (ManageThreadReadTest, ADumpWithACorruptedChecksumIsNotDone)
{
    device.corruptNextChecksum();
    auto thread = makePresetExport();
    ASSERT_TRUE (thread->startJob (zibJobExportPresets));

    // The damaged reply is not taken: the first request ends by its time-out, the next one is answered.
    ASSERT_TRUE (waitForEndPastTimeOuts (*thread, ZibManageThread::longRequestTimeoutMs,
                                         [] (const juce::Array<juce::MidiMessage>& requests) { return requests.size() == 1; }));

    juce::MemoryBlock data;
    // The failed item offers no data at all, not even the damaged bytes, and it does not keep the
    // next item from being exported.
    EXPECT_FALSE (thread->isJobDone (1));
    EXPECT_FALSE (thread->getJobData (1, data));
    EXPECT_TRUE (thread->isJobDone (2));
}

TEST_F (ManageThreadReadTest, ExportsUserCabsAndFailsOtherBanksWithoutARequest)
{
    const auto image = cabImage ("Stored", SimulatedMemory::standardTag, 3);
    // A cab location is the bank times 1024 plus the slot: 2 * 1024 + 7 = 2055 here, and 3 * 1024
    // + 7 = 3079 for the item that fails below.
    device.changeMemory ([&] (SimulatedMemory& m) { m.storeCab (userBank * 1024 + 7, image); });
    const auto expected = cabDump (2048 + 7);

    auto thread = makeThread();
    thread->addJob (1, userBank * 1024 + 7);
    thread->addJob (2, legacyBank * 1024 + 7);
    ASSERT_TRUE (runJob (*thread, zibJobExportCabs));

    juce::MemoryBlock data;
    ASSERT_TRUE (thread->getJobData (1, data));
    EXPECT_EQ (data, expected);
    EXPECT_FALSE (thread->getJobData (2, data));
    EXPECT_EQ (receivedFunctions(), (std::vector<int> { 0x19 }));

    // Cab texts count the position in the job list, while the preset texts name the preset number.
    const juce::StringArray texts { "", "Exporting cabinet 1 of 2", "Exporting cabinet 2 of 2" };
    EXPECT_EQ (thread->getTexts(), texts);
}

TEST_F (ManageThreadReadTest, TheUserCabNumberIsSharedWithTheCabExport)
{
    auto& cabinets = kr5.getCabinets();
    EXPECT_EQ (cabinets.getCabDumpNumber (userBank, 5), 2053);
    // The dump number is not simply the location: bank 4 comes straight after bank 2, so slot 3
    // gives 3 * 1024 + 3 = 3075. Banks 0 and 3 have no dump number and answer -1, which callers
    // must check before they build a request.
    EXPECT_EQ (cabinets.getCabDumpNumber (4, 3), 3075);
    EXPECT_EQ (cabinets.getCabDumpNumber (0, 3), -1);
    EXPECT_EQ (cabinets.getCabDumpNumber (legacyBank, 3), -1);
}

TEST_F (ManageThreadReadTest, AnEmptyJobListEndsAtOnce)
{
    // Each code gets a new thread, and the job must end having reported nothing but the starting
    // empty text, even for a code as odd as 99.
    for (int code : { 1, 2, 3, 4, 6, 99 })
    {
        SCOPED_TRACE (code);
        auto thread = makeThread();
        ASSERT_TRUE (runJob (*thread, code));
        EXPECT_EQ (thread->getTexts(), juce::StringArray (""));
        EXPECT_EQ (numReceived(), 0);
    }
}

TEST_F (ManageThreadReadTest, NothingRunsWithoutTheMidiEngine)
{
    DeviceVersionInfo version;
    kr5.getIdentity().getVersionInfo (version, false);
    // The thread is built by hand to give it a null engine. The job must still come to its end
    // with the item not done, so that whoever waits for the end does not hang.
    RecordingManageThread thread (version, ZibManageThread::Services { nullptr, &kr5, &settings });
    thread.addJob (1, 5);
    ASSERT_TRUE (runJob (thread, zibJobExportPresets));
    EXPECT_FALSE (thread.isJobDone (1));
    EXPECT_EQ (numReceived(), 0);
}

//==============================================================================
TEST_F (ManageThreadReadTest, APausedJobHoldsItsNextItemUntilThePauseEnds)
{
    auto thread = makePresetExport();
    // Pausing before the start holds the worker ahead of its first item, and waitUntilAsleep makes
    // sure it has got there before anything is checked.
    thread->setPaused (true);
    ASSERT_TRUE (thread->startJob (zibJobExportPresets));
    ASSERT_TRUE (clock.waitUntilAsleep (*thread));

    // The text is filled beforehand so that its replacement by the empty starting text can be
    // seen.
    juce::String text ("before");
    EXPECT_EQ (thread->getProgress (text), 0.0);
    EXPECT_EQ (text, "");
    EXPECT_EQ (numReceived(), 0);

    // A running job's list and code do not change.
    thread->addJob (9, 1);
    thread->clearJobs();
    EXPECT_FALSE (thread->startJob (zibJobExportCabs));
    // Still two items: neither the added key 9 nor the clearing took effect, and the refused start
    // left the job code as it was.
    EXPECT_EQ (thread->getNumJobs(), 2);
    EXPECT_EQ (thread->getJobCode(), zibJobExportPresets);

    thread->setPaused (false);
    ASSERT_TRUE (waitForEnd (*thread));
    EXPECT_TRUE (thread->isJobDone (1));
    EXPECT_TRUE (thread->isJobDone (2));
    EXPECT_FALSE (thread->isJobDone (9));
    EXPECT_EQ (numReceived(), 2);
}

TEST_F (ManageThreadReadTest, AStopWhilePausedEndsTheJobWithoutTouchingTheItem)
{
    auto thread = makePresetExport();
    thread->setPaused (true);
    ASSERT_TRUE (thread->startJob (zibJobExportPresets));
    ASSERT_TRUE (clock.waitUntilAsleep (*thread));

    thread->requestStop();
    ASSERT_TRUE (waitForEnd (*thread));

    juce::MemoryBlock data;
    EXPECT_FALSE (thread->isJobDone (1));
    EXPECT_FALSE (thread->getJobData (1, data));
    // The lone empty text shows that the stop is noticed before the item begins, since "Exporting
    // preset 5" was not reported.
    EXPECT_EQ (thread->getTexts(), juce::StringArray (""));
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (ManageThreadReadTest, AStopWhileARequestIsQueuedCancelsAndPurgesIt)
{
    // A request of the test holds the line, so the worker's request waits in the queue.
    device.dropNextReplies (1);
    SysExTransaction holder (ZibManageThread::longRequestTimeoutMs);
    buildPresetRequest (holder, PresetLocation::fromPresetNumber (1));
    engine.queueTransaction (&holder);
    ASSERT_TRUE (waitForRequests (1));

    auto thread = makePresetExport();
    ASSERT_TRUE (thread->startJob (zibJobExportPresets));
    // A request already sent is not counted as queued, so a count of one means that the worker's
    // request is waiting behind the holder.
    ASSERT_TRUE (pumpUntil ([&] { return engine.getNumQueuedTransactions() == 1; }));

    thread->requestStop();
    ASSERT_TRUE (waitForEnd (*thread)) << "the queued request does not wait for its time-out";
    EXPECT_EQ (engine.getNumQueuedTransactions(), 0);
    EXPECT_FALSE (thread->isJobDone (1));
    EXPECT_FALSE (thread->isJobDone (2));

    // The holder is a local object that the engine still works with, so the clock is moved on
    // until its time-out ends it, before it goes out of scope.
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                clock.advance (1000);
                                return holder.getState() != SysExTransaction::pending;
                            }));
    EXPECT_EQ (numReceived(), 1) << "only the test's own request reached the device";
}

TEST_F (ManageThreadReadTest, AnUnpluggedDeviceFailsTheRemainingItemsAndEndsTheJob)
{
    // Without replies the first request is still open when the device is unplugged, so the loss
    // hits a request under way and not an idle line.
    device.dropRepliesToFunction (0x03);
    auto thread = makePresetExport();
    thread->addJob (3, 7);
    ASSERT_TRUE (thread->startJob (zibJobExportPresets));
    ASSERT_TRUE (waitForRequests (1));

    device.unplug();
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                clock.advance (100);
                                return ! thread->isThreadRunning();
                            }));

    for (int key : { 1, 2, 3 })
        EXPECT_FALSE (thread->isJobDone (key));

    // The remaining items have to fail without sending anything, so at most the request made
    // before the unplugging is in the log.
    EXPECT_LE (numReceived(), 1);
    EXPECT_EQ (engine.getNumQueuedTransactions(), 0);
}

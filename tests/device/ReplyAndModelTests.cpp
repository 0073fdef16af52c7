/*
 * Checks what the device manager does with replies and time-outs, and how its records and the
 * effect cache follow the device. Requests are queued on the manager and sent by the engine, but a
 * reply takes effect only when the manager handles it in a tick, so the tests tick until nothing
 * is pending before they look at the result. Polled results come another way: a test publishes
 * them on a polling thread that never runs, and the model sync copies them into the records while
 * it is enabled. In the records a status decides which cell a block is in, so it is set before the
 * block records that are to be placed.
 */
#include "DeviceTestFixture.h"
#include "effects/EffectCatalogue.h"

namespace
{
/** The fixture's engine and device manager, with a polling thread that a test can publish
    results from without starting it. */
class ReplyTest : public SimulatedDeviceTest
{
protected:
    /** Gives the device manager a polling thread that is not started; the manager owns it. */
    KR5DeviceManagerThread& givePollingThread()
    {
        auto poller = std::make_unique<KR5DeviceManagerThread> (&engine, &devices, DeviceVersionInfo(), "poll");
        // The reference is taken before the pointer is moved; moving it hands over the ownership
        // and leaves the object where it is, so the reference holds as long as the manager keeps
        // the thread.
        auto& thread = *poller;
        devices.getWorkers().setPollingThread (std::move (poller));
        return thread;
    }
};

// Builds a request message with the codec, which is given the model first. The value is passed as
// raw 32 bits, so a float has to be turned into its bit pattern by the caller.
juce::MidiMessage paramRequest (int kind, int block, int parameter, juce::uint32 value)
{
    ParamMessageCodec codec;
    codec.setModel (SimulatedKR5::model);
    juce::MidiMessage message;
    codec.buildRequest (message, kind, block, parameter, &value);
    return message;
}

/** A status whose routing places the blocks in cells 0, 1, 2 ... */
PresetStatus statusWithBlocks (std::initializer_list<int> blocks)
{
    PresetStatus status;
    int cell = 0;

    // Cells after the last listed block keep the default entry, so with two blocks the third cell
    // reads as block 0.
    for (auto block : blocks)
        status.setRoutingEntry (cell++, { (juce::uint16) block, 0 });

    return status;
}

GridBlockRecord recordOf (int block, int channel)
{
    GridBlockRecord record;
    record.setBlockId ((juce::uint16) block);
    record.setChannel (channel);
    return record;
}
} // namespace

TEST_F (ReplyTest, AProbeAnsweredWithResultCode1LeavesTheModelUndetected)
{
    // The probe is answered, so the operation still runs to its end; the result code alone keeps
    // the model from being detected.
    device.setNextResultCode (1);
    ASSERT_TRUE (run (ops.queryDeviceVersion));
    EXPECT_FALSE (devices.getIdentity().isModelDetected());
}

TEST_F (ReplyTest, ATimeOutWithTheAlertBitIsPostedAndOneWithoutIsSilent)
{
    device.dropRepliesToFunction (Fn::parameter);
    devices.queueRequest (paramRequest (paramKindRawValue, 42, 1, 0), 0, 3000);
    devices.queueRequest (paramRequest (paramKindRawValue, 42, 1, 0), Ded3DeviceManager::alertOnTimeout, 3000);
    // The second request goes out after the first has timed out, and its 3000 ms start then. This
    // is why the clock is moved twice, each time one millisecond past the limit.
    ASSERT_TRUE (waitForRequests (1));
    clock.advance (3001);
    ASSERT_TRUE (waitForRequests (2));
    clock.advance (3001);

    ASSERT_TRUE (tickUntil ([&] { return devices.getNumPendingReplies() == 0; }));
    const auto posted = notices.takeAll();
    // Two requests timed out, but a single notice is posted: the one for the request queued with
    // the alert flag.
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0], (Notice { Notice::Icon::warning,
                                    "DeviceManager: Message timed out for opCode: 0x1. Recvd 0, expected 1.", {} }));
}

TEST_F (ReplyTest, AKeptRequestIsMarkedProcessedButNeverFreed)
{
    const auto kept = devices.queueKeptRequest (paramRequest (paramKindRawValue, 42, 1, 0), 3000);
    ASSERT_NE (kept, nullptr);
    ASSERT_TRUE (tickUntil ([&] { return devices.getNumPendingReplies() == 0; }));

    // The transaction is read after its reply has been handled, which is possible because a kept
    // request is not freed at that point.
    EXPECT_EQ (kept->getState(), SysExTransaction::complete);
    EXPECT_NE (kept->getOwnerFlags() & Ded3DeviceManager::requestProcessed, 0);
    EXPECT_FALSE (kept->isHeld());
}

TEST_F (ReplyTest, AManagerDeletedWhileItsRequestsWaitHandsThemToTheEngine)
{
    device.dropRepliesToFunction (Fn::parameter);
    // A second manager shares the fixture's engine, so it can be deleted while the engine goes on
    // running.
    auto manager = std::make_unique<SimulatedDeviceManager> (settings, engine, effects);
    manager->queueRequest (paramRequest (paramKindRawValue, 42, 1, 0), 0, 3000);
    manager->queueRequest (paramRequest (paramKindRawValue, 42, 2, 0), 0, 3000);
    // Now the first request is waiting for its reply and the second is still queued; the two are
    // treated differently when the manager goes.
    ASSERT_TRUE (waitForRequests (1));

    manager.reset();
    EXPECT_GE (engine.getNumAbandonedTransactions(), 1) << "neither deleted under the engine nor leaked";

    // The engine holds the sent transaction until it times out, and the abandoned one can be
    // deleted only after that.
    clock.advance (3001);
    EXPECT_TRUE (tickUntil ([&] { return engine.getNumAbandonedTransactions() == 0; }))
        << "deleted once the engine let go of them";
    EXPECT_EQ (numReceived(), 1) << "the queued one was dropped, not sent";
}

TEST_F (ReplyTest, RepliesAreHandledOnePerTickInSendOrder)
{
    const auto first = devices.queueKeptRequest (paramRequest (paramKindRawValue, 42, 1, 0), 3000);
    const auto second = devices.queueKeptRequest (paramRequest (paramKindRawValue, 42, 2, 0), 3000);

    // Waits for the second reply without ticking, because a tick would already handle the first
    // one. The loop is bounded at 5000 rounds of one millisecond.
    for (int i = 0; i < 5000 && second->getState() == SysExTransaction::pending; ++i)
        juce::Thread::sleep (1);

    const auto isProcessed = [] (auto& t) { return (t->getOwnerFlags() & Ded3DeviceManager::requestProcessed) != 0; };
    // Both replies have arrived by now, so it is the call itself that limits the work to one
    // reply, oldest first.
    devices.processNextReply();
    EXPECT_TRUE (isProcessed (first));
    EXPECT_FALSE (isProcessed (second));
    devices.processNextReply();
    EXPECT_TRUE (isProcessed (second));
}

TEST_F (ReplyTest, AValueEchoIsCachedUnderTheBlocksCurrentChannel)
{
    devices.getRecords().setPresetStatus (statusWithBlocks ({ 3, 10, 42 }));
    // The set request below names no channel, so the manager has to take 2 from this record when
    // it caches the echo.
    devices.getRecords().placeBlockRecord (recordOf (42, 2));

    float value = 0.25f;
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    devices.queueRequest (paramRequest (paramKindSetValue, 42, 5, bits), 0, 3000);
    devices.queueRequest (paramRequest (paramKindSetValue, 1030, 5, bits), 0, 3000);
    ASSERT_TRUE (tickUntil ([&] { return devices.getNumPendingReplies() == 0; }));

    ParamInfo cached;
    ASSERT_TRUE (effects.getParamInfo (42, 5, 2, cached));
    EXPECT_EQ (cached.effectId, 42);
    EXPECT_EQ (cached.parameterId, 5);
    EXPECT_FLOAT_EQ (cached.value, value);
    // Nothing may appear under channel 0, where a value would land if the current channel were
    // ignored.
    EXPECT_FALSE (effects.getParamInfo (42, 5, 0, cached));
    EXPECT_EQ (effects.findInstance (1030), nullptr) << "shunts are never cached";
}

TEST_F (ReplyTest, AnOnOffValueReadWithItsTextIsCachedAsTheSwitchsState)
{
    devices.getRecords().setPresetStatus (statusWithBlocks ({ 3, 10, 42 }));
    devices.getRecords().placeBlockRecord (recordOf (42, 0));

    // The switch turns on from the middle of the device's range of 0 to 10: 5.0 gives 1 and 4.9
    // gives 0.
    const struct { int parameter; float deviceValue; int expected; } cases[] { { 31, 7.0f, 1 }, { 32, 5.0f, 1 }, { 33, 4.9f, 0 } };

    for (const auto& c : cases)
    {
        // Adding a value name brings the parameter's definition into being; the name itself is not
        // wanted and is cleared again below.
        ASSERT_TRUE (effects.addParamValueName (42, c.parameter, "Off"));
        auto definition = effects.getParamDefinition (42, c.parameter);
        ASSERT_NE (definition, nullptr);
        definition->clearValueNames();
        ParamDefinition::Properties onOff;
        onOff.info = 13 << 4;
        onOff.maximum = 1.0f;
        definition->setProperties (onOff);

        // The simulated KR5 keeps this parameter on a range of 0 to 10.
        ASSERT_TRUE (device.frontPanelEditValue (42, c.parameter, 0, c.deviceValue));
        devices.queueRequest (paramRequest (paramKindValueWithText, 42, c.parameter, 0), 0, 3000);
        ASSERT_TRUE (tickUntil ([&] { return devices.getNumPendingReplies() == 0; }));

        ParamInfo cached;
        ASSERT_TRUE (effects.getParamInfo (42, c.parameter, 0, cached));
        EXPECT_EQ (cached.intValue, c.expected) << c.deviceValue;
    }
}

TEST_F (ReplyTest, ThePresetChangedEchoBringsTheNextModelSyncForward)
{
    identify();
    devices.getWorkers().setModelSyncEnabled (true);
    auto* thread = &givePollingThread();

    // This tick comes before anything is published, so the next one falls within the sync interval
    // and must leave the new status alone.
    tick();
    thread->publishPollResults (true, statusWithBlocks ({ 50 }), {});
    tick();
    EXPECT_EQ (devices.getRecords().findBlockCell (50), -1) << "the sync interval has not passed";

    // A status published before the device confirmed the change is not taken; one read after
    // it is, at the first tick after the echo.
    devices.startOperation (&ops.changePreset);
    // The argument is filled in after the start and before the next tick, which is when the
    // operation gets to use it.
    ops.changePreset.numberArg = 3;
    ASSERT_TRUE (tickUntil ([&] { return device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }) == 3; }));
    // The device has changed its preset at this point, but the manager learns of it when it
    // handles the echo, so that is awaited separately.
    ASSERT_TRUE (tickUntil ([&] { return devices.getNumPendingReplies() == 0; }));
    EXPECT_EQ (devices.getRecords().findBlockCell (50), -1);
    // The content is the same as before; what counts is that it was published after the echo. It
    // is taken at once, without waiting for the interval.
    thread->publishPollResults (true, statusWithBlocks ({ 50 }), {});
    tick();
    EXPECT_EQ (devices.getRecords().findBlockCell (50), 0);
}

//==============================================================================
TEST_F (ReplyTest, GridAccessorsAnswerForIdZeroShuntsAndFixedBlocks)
{
    // The record starts out filled, so the test shows that id 0 succeeds and empties it, and does
    // not just leave it alone.
    GridBlockRecord record = recordOf (9, 1);
    EXPECT_TRUE (devices.getRecords().getGridBlock (0, record));
    EXPECT_TRUE (record.isEmpty());

    int channel = -1;
    EXPECT_FALSE (devices.getRecords().getBlockChannel (1030, channel)) << "no status yet";

    devices.getRecords().setPresetStatus (statusWithBlocks ({ 3 }));
    devices.getRecords().placeBlockRecord (recordOf (3, 1));
    // Block 199 is not in the status, yet its record is kept, because fixed blocks have their
    // place outside the grid.
    devices.getRecords().placeBlockRecord (recordOf (199, 3));

    // Shunts have no channel of their own and answer 0, but only once a status is known; the same
    // call failed above.
    EXPECT_TRUE (devices.getRecords().getBlockChannel (1030, channel));
    EXPECT_EQ (channel, 0);
    EXPECT_TRUE (devices.getRecords().getBlockChannel (199, channel));
    EXPECT_EQ (channel, 3);
    EXPECT_TRUE (devices.getRecords().getBlockChannel (3, channel));
    EXPECT_EQ (channel, 1);
    EXPECT_FALSE (devices.getRecords().getBlockChannel (77, channel));

    EXPECT_FALSE (devices.getRecords().getGridBlock (77, record));
    EXPECT_TRUE (devices.getRecords().getGridBlock (3, record));
    EXPECT_EQ (record.getBlockId(), 3);
    // Cells run from 0 to 83, so 84 is the first index out of range.
    EXPECT_FALSE (devices.getRecords().getGridCell (84, record));
}

TEST_F (ReplyTest, FindFreeBlockIdSkipsIdsOutsideThePool)
{
    juce::Array<juce::uint16> ids;
    int type = 1;

    // Looks for the first type with at least two ids. The loop still increments after the hit,
    // hence the decrement below: a hit at type 5 leaves the loop at 6. If no type qualifies, the
    // assertion on the size fails.
    for (; type < 59 && ids.size() < 2; ++type)
    {
        ids.clearQuick();
        getEffectIdsOfType (type, ids);
    }

    --type;
    ASSERT_GE (ids.size(), 2);

    devices.getRecords().setPresetStatus ({});
    // Only the second id is made available. The first is on no cell either, so a search that
    // looked at the grid alone would wrongly return it.
    devices.getRecords().setBlockAvailable (ids[1], true);

    int found = -1;
    EXPECT_TRUE (devices.getRecords().findFreeBlockId (type, found));
    EXPECT_EQ (found, ids[1]);

    devices.getRecords().setBlockAvailable (ids[1], false);
    EXPECT_FALSE (devices.getRecords().findFreeBlockId (type, found));
}

TEST_F (ReplyTest, PresetNamesAreTrimmedAndBlankOnesReadEmpty)
{
    // The names are the value names of parameter 0xFFFF of block 1, and their order gives the
    // preset index: "Clean" is 0, the blank one 1 and "Lead" 2.
    for (const auto* presetName : { "  Clean  ", "          ", "Lead" })
        ASSERT_TRUE (effects.addParamValueName (1, 0xFFFF, presetName));

    juce::StringArray names;
    devices.getNames().getPresetNames (names, true);
    EXPECT_EQ (names, juce::StringArray ({ "Clean", "<EMPTY>", "Lead" }));

    devices.getNames().setPresetNameAt (2, "Solo");
    // Three names are known, so index 9 does not exist; setting it neither extends the list nor
    // makes the index readable.
    devices.getNames().setPresetNameAt (9, "Ignored");
    juce::String name;
    EXPECT_TRUE (devices.getNames().getPresetNameAt (2, name));
    EXPECT_EQ (name, "Solo");
    EXPECT_FALSE (devices.getNames().getPresetNameAt (9, name));
}

TEST_F (ReplyTest, TheModelSyncCopiesPublishedResultsOnlyWhileEnabled)
{
    auto* thread = &givePollingThread();
    // The records cover three cases: block 10 is in cell 1 of the status, 201 is a fixed block,
    // and 88 is in neither place.
    thread->publishPollResults (true, statusWithBlocks ({ 3, 10 }), { recordOf (10, 2), recordOf (201, 1), recordOf (88, 1) });

    devices.getWorkers().syncFromPollingThread();
    EXPECT_FALSE (devices.getRecords().isStatusValid());

    devices.getWorkers().setModelSyncEnabled (true);
    devices.getWorkers().syncFromPollingThread();
    EXPECT_TRUE (devices.getRecords().isStatusValid());
    EXPECT_EQ (devices.getRecords().getGridRecord (1).getChannel(), 2);
    EXPECT_EQ (devices.getRecords().getFixedBlockRecord (201).getChannel(), 1);

    // Turning the sync off also forgets what it had copied, so no outdated grid stays behind.
    devices.getWorkers().setModelSyncEnabled (false);
    EXPECT_FALSE (devices.getRecords().isStatusValid());
    EXPECT_TRUE (devices.getRecords().getGridRecord (1).isEmpty());
}

TEST_F (ReplyTest, TheModelSyncFilesAPolledStatusOnlyWhenANewOneIsPublished)
{
    auto* thread = &givePollingThread();
    auto& records = devices.getRecords();
    devices.getWorkers().setModelSyncEnabled (true);
    // Gives -1 without a status and 0 for an empty cell, which keeps the two cases apart in the
    // checks below.
    const auto blockInThirdCell = [&records]
    {
        PresetStatus filed;
        return records.getPresetStatus (filed) ? (int) filed.getRoutingEntry (2).blockId : -1;
    };

    thread->publishPollResults (true, statusWithBlocks ({ 3, 10 }), {});
    devices.getWorkers().syncFromPollingThread();
    EXPECT_EQ (blockInThirdCell(), 0);

    // A status filed since stays until the poller publishes again.
    records.setPresetStatus (statusWithBlocks ({ 3, 10, 42 }));
    devices.getWorkers().syncFromPollingThread();
    EXPECT_EQ (blockInThirdCell(), 42);

    // This equals the first status, so a sync that compared contents would skip it. Publishing
    // alone makes it new, and it replaces the status filed in between.
    thread->publishPollResults (true, statusWithBlocks ({ 3, 10 }), {});
    devices.getWorkers().syncFromPollingThread();
    EXPECT_EQ (blockInThirdCell(), 0);

    // The sync off forgets the status; on again, the published one comes back at once.
    devices.getWorkers().setModelSyncEnabled (false);
    EXPECT_EQ (blockInThirdCell(), -1);
    devices.getWorkers().setModelSyncEnabled (true);
    devices.getWorkers().syncFromPollingThread();
    EXPECT_EQ (blockInThirdCell(), 0);
}

TEST_F (ReplyTest, TheModelSyncFilesThePolledRecordsOnlyWhenNewOnesArePublished)
{
    auto* thread = &givePollingThread();
    auto& records = devices.getRecords();
    devices.getWorkers().setModelSyncEnabled (true);

    thread->publishPollResults (true, statusWithBlocks ({ 3, 10 }), { recordOf (10, 2) });
    devices.getWorkers().syncFromPollingThread();
    EXPECT_EQ (records.getGridRecord (1).getChannel(), 2);
    // The generation changes when the grid's records do, so comparing two numbers is enough to
    // tell whether the grid was touched.
    const auto polled = records.getGridGeneration();

    // A record filed since stays until the poller publishes again, and a sync without anything
    // new leaves the grid's generation alone: the grid has nothing to compare.
    records.placeBlockRecord (recordOf (10, 3));
    const auto filed = records.getGridGeneration();
    EXPECT_NE (filed, polled);

    // Nothing was published since the last sync. Copying again would put channel 2 back over the 3
    // just filed.
    devices.getWorkers().syncFromPollingThread();
    EXPECT_EQ (records.getGridGeneration(), filed);
    EXPECT_EQ (records.getGridRecord (1).getChannel(), 3);

    thread->publishPollResults (true, statusWithBlocks ({ 3, 10 }), { recordOf (10, 1) });
    devices.getWorkers().syncFromPollingThread();
    EXPECT_NE (records.getGridGeneration(), filed);
    EXPECT_EQ (records.getGridRecord (1).getChannel(), 1);

    // After the sync was off, which empties the grid, the records come back at once.
    devices.getWorkers().setModelSyncEnabled (false);
    // Nothing is published between off and on, so the records that return are the last published
    // ones, with block 10 on channel 1.
    devices.getWorkers().setModelSyncEnabled (true);
    devices.getWorkers().syncFromPollingThread();
    EXPECT_EQ (records.getGridRecord (1).getChannel(), 1);
}

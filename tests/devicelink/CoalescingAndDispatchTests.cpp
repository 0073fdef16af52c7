/*
 * Checks how parameter writes are merged while an earlier one is in flight, how finished requests
 * reach their callbacks, and which messages each command sends to a simulated device. A write goes
 * out at once when its slot is free, while a later write of the same block, parameter and kind
 * waits in the slot's pending edit, where a newer value replaces it. pollRequests notices that the
 * first write has ended and sends the waiting one. A transaction having ended and a poll having
 * processed it are thus separate steps, and the tests wait for the first before they do the
 * second.
 */
#include "RequestMixInFixture.h"

namespace
{
constexpr int block = 46, parameter = 3, otherParameter = 4;
using CoalescingTest = RequestMixInTest;
} // namespace

TEST_F (CoalescingTest, ThreeQuickWritesSendTheFirstAndThenOnlyTheLast)
{
    const auto holdBefore = settings.getPollHoldCount();

    // The slot is free, so this write goes straight out and becomes the slot's write in flight;
    // nothing waits yet, so the slot is not armed.
    comm.setParameter (edit (block, parameter, 9, 0.1f), true, nullptr);
    auto* first = comm.getSlot (0).inFlight;
    ASSERT_NE (first, nullptr);
    EXPECT_FALSE (comm.getSlot (0).armed);

    comm.setParameter (edit (block, parameter, 9, 0.2f), true, nullptr);
    EXPECT_TRUE (comm.getSlot (0).armed);
    EXPECT_EQ (settings.getPollHoldCount(), holdBefore + 1) << "polling is held while a value waits";
    EXPECT_EQ (comm.getSlot (0).pending.value, 0.2f);

    comm.setParameter (edit (block, parameter, 9, 0.3f), true, nullptr);
    EXPECT_EQ (comm.getSlot (0).pending.value, 0.3f) << "the third replaced the second";
    // Replacing a waiting value must not take a second hold, because sending it releases one hold
    // and polling would otherwise stay blocked.
    EXPECT_EQ (settings.getPollHoldCount(), holdBefore + 1);
    EXPECT_EQ (comm.getOutstandingRequests().size(), 1) << "nothing more was sent";

    // The end of the transaction comes from the engine; the poll after it frees the slot and sends
    // the waiting 0.3.
    ASSERT_TRUE (waitUntilEnded (first));
    comm.pollRequests();

    EXPECT_FALSE (comm.getSlot (0).armed);
    EXPECT_EQ (settings.getPollHoldCount(), holdBefore);
    // An effect id of 0 with parameter id 0xFFFF marks a pending edit as empty, so a sent value
    // cannot go out a second time.
    EXPECT_EQ (comm.getSlot (0).pending.effectId, 0);
    EXPECT_EQ (comm.getSlot (0).pending.parameterId, 0xFFFF);
    EXPECT_NE (comm.getSlot (0).inFlight, nullptr) << "the third is the slot's write in flight now";
    EXPECT_EQ (comm.getSlot (0).inFlightEdit.value, 0.3f);

    ASSERT_TRUE (serviceUntilIdle());
    // The device sees 0.1 and 0.3 but no 0.2, since that value was overwritten while it waited.
    EXPECT_EQ (receivedWrites(), (std::vector<Write> { { 9, block, parameter, 0.1f }, { 9, block, parameter, 0.3f } }));
    EXPECT_EQ (deviceValue (block, parameter), 0.3f);
    EXPECT_EQ (comm.getSlot (0).inFlight, nullptr) << "free again once the last write has finished";
    EXPECT_EQ (comm.named ("valueText").size(), 2u) << "each echo reached its callback";
}

TEST_F (CoalescingTest, AWriteOfAnotherParameterGoesOutAtOnceAndLeavesTheSlotAlone)
{
    comm.setParameter (edit (block, parameter, 9, 0.1f), true, nullptr);
    auto* first = comm.getSlot (0).inFlight;

    comm.setParameter (edit (block, otherParameter, 9, 0.7f), true, nullptr);
    // The same block and parameter but kind 10 instead of 9, which shows that the kind is part of
    // the match.
    comm.setParameter (edit (block, parameter, 10, 0.8f), true, nullptr);

    // Three requests are under way, yet the slot still tracks the first alone, so a later write of
    // kind 9 to that parameter would be held behind it.
    EXPECT_EQ (comm.getOutstandingRequests().size(), 3);
    EXPECT_EQ (comm.getSlot (0).inFlight, first);
    EXPECT_EQ (comm.getSlot (0).inFlightEdit.parameterId, parameter);
    EXPECT_EQ (comm.getSlot (0).inFlightEdit.kind, 9);
    EXPECT_EQ (comm.getSlot (0).pending.effectId, 0) << "another parameter or kind never waits";
    EXPECT_FALSE (comm.getSlot (0).armed);

    ASSERT_TRUE (serviceUntilIdle());
    EXPECT_EQ (deviceValue (block, otherParameter), 0.7f);
    EXPECT_EQ (receivedWrites().size(), 3u);
}

TEST_F (CoalescingTest, AWriteThatTimedOutStillSendsTheWaitingValueInTheSamePoll)
{
    // Loses the first write's reply only; the waiting value sent after it is answered normally.
    device.dropNextReplies (1);
    comm.setParameter (edit (block, parameter, 9, 0.1f), true, nullptr);
    auto* first = comm.getSlot (0).inFlight;
    comm.setParameter (edit (block, parameter, 9, 0.5f), true, nullptr);
    // The device must have dealt with the first write before the clock moves, so that the time-out
    // strikes a request that is really in flight.
    ASSERT_TRUE (waitUntilAnswered (1));

    clock.advance (Z3ComponentComm::requestTimeoutMs + 1);
    ASSERT_TRUE (waitUntilEnded (first));
    ASSERT_EQ (first->getState(), SysExTransaction::timedOut);

    comm.pollRequests();
    EXPECT_EQ (comm.getSlot (0).pending.effectId, 0);
    // The timed-out request leaves the list and the waiting one joins it, so the size is 1 again;
    // without this a lost reply would strand the newest value.
    ASSERT_EQ (comm.getOutstandingRequests().size(), 1) << "the waiting value went out in this poll";
    EXPECT_EQ (comm.getSlot (0).inFlight, comm.getOutstandingRequests().getFirst());

    ASSERT_TRUE (serviceUntilIdle());
    EXPECT_EQ (deviceValue (block, parameter), 0.5f);
    EXPECT_TRUE (comm.named ("valueText").size() == 1u) << "the time-out reached no callback";
}

TEST_F (CoalescingTest, TheSecondSlotCoalescesItsOwnParameterAndOtherSlotsAreIgnored)
{
    comm.setParameterInSlot (edit (block, parameter, 82, 0.1f), 1);
    EXPECT_EQ (comm.getSlot (0).inFlight, nullptr);
    ASSERT_NE (comm.getSlot (1).inFlight, nullptr);

    // Slot 0 gets its own parameter while slot 1 is busy. Of the four writes, 0.1 and 0.2 go out
    // at once, while 0.3 waits in slot 1 and 0.4 in slot 0, so two requests are outstanding.
    comm.setParameterInSlot (edit (block, otherParameter, 82, 0.2f), 0);
    comm.setParameterInSlot (edit (block, parameter, 82, 0.3f), 1);
    comm.setParameterInSlot (edit (block, otherParameter, 82, 0.4f), 0);
    EXPECT_EQ (comm.getSlot (1).pending.value, 0.3f);
    EXPECT_EQ (comm.getSlot (0).pending.value, 0.4f);
    EXPECT_EQ (comm.getOutstandingRequests().size(), 2);

    // Valid slots are 0 and 1; the cases lie just below, just above and well above that range.
    // Parameter 9 is written nowhere else in this test, so its value of 0 below proves that none
    // got through.
    for (const auto slot : { -1, 2, 7 })
    {
        comm.setParameterInSlot (edit (block, 9, 82, 0.9f), slot);
        EXPECT_EQ (comm.getOutstandingRequests().size(), 2) << "slot " << slot;
    }

    ASSERT_TRUE (serviceUntilIdle());
    EXPECT_FLOAT_EQ (deviceNormalisedValue (block, parameter), 0.3f);
    EXPECT_FLOAT_EQ (deviceNormalisedValue (block, otherParameter), 0.4f);
    EXPECT_EQ (deviceValue (block, 9), 0.0f);
    // Both slots had a value waiting, and each hold on polling has been given back.
    EXPECT_EQ (settings.getPollHoldCount(), 0);
}

TEST_F (CoalescingTest, AFinishedRequestBehindAPendingOneWaitsForIt)
{
    // The reply falls due on the manual clock, so the first request stays in flight until the test
    // advances it by 5 ms.
    device.setReplyLatencyMs (5);
    auto* pending = comm.requestParamValueText (block, parameter);
    auto* behind = comm.requestParamValueText (block, otherParameter);
    // Leaves the object to the test, which reads its flags after the poll and has to delete it at
    // the end.
    behind->setOwnerFlags (Z3ComponentComm::keepRequest);
    ASSERT_TRUE (waitForRequests (1)) << "the first is in flight, its reply waits for the clock";

    comm.cancelOutstandingRequests();
    EXPECT_FALSE (pending->isCancelRequested()) << "the request in flight is never cancelled";
    EXPECT_TRUE (behind->isCancelRequested());
    // Cancelling has only marked the queued request; the purge gets the engine to end it while the
    // first is still waiting for its reply.
    engine.requestPurge();
    ASSERT_TRUE (waitUntilEnded (behind));
    ASSERT_EQ (behind->getState(), SysExTransaction::cancelled);

    // The poll works from the front of the list and stops at a request that has not ended, so
    // results are handled in the order of asking. The cancelled one therefore stays listed and
    // unprocessed, although it has ended.
    comm.pollRequests();
    EXPECT_EQ (comm.getOutstandingRequests().size(), 2);
    EXPECT_EQ (behind->getOwnerFlags() & Z3ComponentComm::requestProcessed, 0);

    ASSERT_TRUE (device.waitUntilIdle()) << "the reply is due 5 ms after the clock's present time";
    clock.advance (5);
    ASSERT_TRUE (serviceUntilIdle());
    EXPECT_EQ (comm.named ("valueText").size(), 1u) << "the cancelled request reached no callback";
    // Once the first has finished, the next polls reach the cancelled request too, which is marked
    // as processed without a callback.
    EXPECT_NE (behind->getOwnerFlags() & Z3ComponentComm::requestProcessed, 0);
    EXPECT_EQ (numReceived(), 1) << "the cancelled request never went out";
    delete behind;
}

TEST_F (CoalescingTest, ATimeOutIsReportedOnlyWhenAskedAndAKeptRequestSurvivesIt)
{
    struct Case
    {
        int flags;
        bool reported;
    };

    // Both cases keep the request so that its flags can be read after the poll; they differ in
    // alertOnTimeout alone, which decides whether a notice is posted.
    for (const auto c : { Case { Z3ComponentComm::keepRequest | Z3ComponentComm::alertOnTimeout, true },
                          Case { Z3ComponentComm::keepRequest, false } })
    {
        // Empties the notices and the log, so that neither pass counts what the other left behind.
        notices.takeAll();
        device.clearRequestLog();
        device.dropNextReplies (1);
        auto* request = comm.requestParamIntegerValue (block, parameter);
        request->setOwnerFlags (c.flags);
        ASSERT_TRUE (waitUntilAnswered (1)) << "sent before the clock moves on";
        clock.advance (Z3ComponentComm::requestTimeoutMs + 1);
        ASSERT_TRUE (waitUntilEnded (request));

        comm.pollRequests();
        EXPECT_TRUE (comm.getOutstandingRequests().isEmpty());
        // The poll adds the processed mark and leaves the caller's own flags as they were.
        EXPECT_EQ (request->getOwnerFlags(), c.flags | Z3ComponentComm::requestProcessed);

        const auto posted = notices.takeAll();

        if (c.reported)
        {
            ASSERT_EQ (posted.size(), 1u);
            EXPECT_EQ (posted[0], (Notice { Notice::Icon::warning, "Z3ComponentComm: Message timed out. Recvd 0, expected 1", {} }));
        }
        else
        {
            EXPECT_TRUE (posted.empty());
        }

        EXPECT_TRUE (comm.received.empty());
        // The poll took the kept request off the list without freeing it, so the test owns it
        // here.
        delete request;
    }
}

TEST_F (CoalescingTest, WithoutAMidiEngineNothingIsSentAndNoSlotFills)
{
    RecordingComm alone { Z3ComponentComm::Services { nullptr, &effects, &settings, &devices } };
    alone.setParameter (edit (block, parameter, 9, 0.5f), true, nullptr);
    // If the first write had filled the slot in spite of the missing engine, this one would wait
    // in it and hold polling for good, as no request would ever end.
    alone.setParameter (edit (block, parameter, 9, 0.6f), true, nullptr);

    EXPECT_EQ (alone.requestParamValueText (block, parameter), nullptr);
    EXPECT_EQ (alone.getSlot (0).inFlight, nullptr);
    EXPECT_EQ (alone.getSlot (0).pending.effectId, 0);
    EXPECT_TRUE (alone.getOutstandingRequests().isEmpty());
    EXPECT_EQ (settings.getPollHoldCount(), 0);
}

//==============================================================================
TEST_F (CoalescingTest, APerformanceControlIndexAboveNineWritesNothing)
{
    PerformControlRecord record;
    // Records run from 0 to 9, so 10 is the first index to be refused; the next test uses 9, the
    // last valid one.
    record.index = 10;
    record.controlType = PerformControlRecord::knobOrSlider;
    comm.writeIndexedRecord (record);
    EXPECT_TRUE (comm.getOutstandingRequests().isEmpty());
}

TEST_F (CoalescingTest, APerformanceControlWritesItsRecordFromTypeNoneToItsType)
{
    struct Case
    {
        bool global;
        int block;
        // First parameter ids, in order, of the type, the effect id, the parameter id, the block
        // label and the parameter label.
        std::array<int, 5> bases;
    };

    // Both sets share one layout, shifted by 8309: ten types, ten effect ids and ten parameter
    // ids, then ten labels of 16 characters from offset 30 and ten more from 190. For index 9 the
    // block label starts at 8339 + 144 = 8483 and ends at 8498, just before the parameter labels
    // at 8499.
    for (const auto& c : { Case { true, 1, { 8309, 8319, 8329, 8339, 8499 } }, Case { false, 201, { 0, 10, 20, 30, 190 } } })
    {
        device.clearRequestLog();
        PerformControlRecord record;
        record.index = 9;
        record.global = c.global;
        record.controlType = PerformControlRecord::dropDown;
        record.effectId = 58;
        record.parameterId = 301;
        record.blockLabel = "Amp 1 with a long";      // 17 characters
        record.parameterLabel = "Twenty characters!!!"; // 20 characters
        comm.writeIndexedRecord (record);
        ASSERT_TRUE (serviceUntilIdle());

        // The type is first written as 0 and gets its real value last, so the device holds a
        // control of type none while the other fields are half changed.
        std::vector<Write> expected { { 9, c.block, c.bases[0] + 9, 0.0f },
                                      { 9, c.block, c.bases[1] + 9, 58.0f },
                                      { 9, c.block, c.bases[2] + 9, 301.0f } };

        // Each label has 16 places and is cut to fit: the first loses its final g, the second its
        // last four characters. That makes 3 + 32 + 1 = 36 writes in all.
        for (int label = 0; label < 2; ++label)
            for (int j = 0; j < 16; ++j)
                expected.push_back ({ 9, c.block, c.bases[3 + label] + 16 * 9 + j,
                                      (float) (label == 0 ? record.blockLabel : record.parameterLabel)[j] });

        expected.push_back ({ 9, c.block, c.bases[0] + 9, (float) PerformControlRecord::dropDown });
        EXPECT_EQ (receivedWrites(), expected) << "global " << (int) c.global;
        EXPECT_EQ (deviceValue (c.block, c.bases[0] + 9), (float) PerformControlRecord::dropDown);
        EXPECT_EQ (deviceValue (c.block, c.bases[4] + 16 * 9 + 15), (float) 'r') << "16 characters and no 0";
    }
}

TEST_F (CoalescingTest, AShortLabelEndsWithAZero)
{
    PerformControlRecord record;
    record.index = 2;
    record.global = false;
    record.controlType = PerformControlRecord::toggle;
    record.blockLabel = "Amp";
    comm.writeIndexedRecord (record);
    ASSERT_TRUE (serviceUntilIdle());

    // Record 2 starts 2 * 16 = 32 places into each label area, so the block label begins at 30 +
    // 32 = 62 and its closing 0 is at 65. The places after the 0 are not written.
    const auto writes = receivedWrites();
    ASSERT_EQ (writes.size(), 3u + 4u + 1u + 1u) << "Amp and a 0, an empty label's 0, the type";
    EXPECT_EQ (writes[3], (Write { 9, 201, 30 + 32, (float) 'A' }));
    EXPECT_EQ (writes[6], (Write { 9, 201, 30 + 32 + 3, 0.0f }));
    EXPECT_EQ (writes[7], (Write { 9, 201, 190 + 32, 0.0f }));
}

//==============================================================================
TEST_F (CoalescingTest, AControlChangeTakesTheStatusOfTheMidiChannel)
{
    // Channels 1 to 16 map to 0xB0 plus the channel less one, so 2 gives 0xB1. A setting of 0 is
    // treated as channel 1 and 17 as channel 16, which keeps the status a control change.
    const std::pair<int, juce::uint8> cases[] { { 0, 0xB0 }, { 1, 0xB0 }, { 2, 0xB1 }, { 16, 0xBF }, { 17, 0xBF } };

    for (const auto& [channel, status] : cases)
    {
        device.clearRequestLog();
        comm.received.clear();
        settings.setMidiChannel ((juce::uint8) channel);
        // Both arguments are too large for a MIDI data byte, so they are cut to seven bits: 0x87
        // becomes 0x07 and 0x1C3 becomes 0x43.
        ASSERT_NE (comm.sendControlChange (0x87, 0x1C3), nullptr);
        ASSERT_TRUE (serviceUntilIdle());

        const auto log = device.getRequestLog();
        ASSERT_EQ (log.size(), 1) << "channel " << channel;
        EXPECT_EQ (toBytes (log[0]), (Bytes { status, 0x07, 0x43 })) << "channel " << channel;
        ASSERT_EQ (comm.received.size(), 1u);
        EXPECT_EQ (comm.received[0].callback, "other") << "done once sent, no reply awaited";
    }
}

TEST_F (CoalescingTest, TheBlockCommandAndTheTypedQueriesFollowTheModel)
{
    struct Case
    {
        int model, blockCommandKind, queryKind;
    };

    // Model 18 has its own kind for the block command but shares the query kind with 16 and 17.
    // For model 20 both messages still go out, with kind 0.
    for (const auto c : { Case { 16, 114, 26 }, Case { 17, 114, 26 }, Case { 18, 121, 26 }, Case { 20, 0, 0 } })
    {
        device.clearRequestLog();
        comm.setModel (c.model);

        // The simulated KR5 answers only its own model; the others' requests time out before the
        // next goes out.
        auto* command = comm.sendBlockCommand (42, 3, 0);
        ASSERT_TRUE (waitUntilAnswered (1));
        // A request to another model gets no answer and ends only by its time-out; the simulated
        // model replies, so its clock need not move.
        clock.advance (c.model == SimulatedKR5::model ? 0 : Z3ComponentComm::requestTimeoutMs + 1);
        ASSERT_TRUE (waitUntilEnded (command));
        comm.requestParamValueText (42, 7);
        ASSERT_TRUE (waitUntilAnswered (2));
        clock.advance (c.model == SimulatedKR5::model ? 0 : Z3ComponentComm::requestTimeoutMs + 1);
        ASSERT_TRUE (serviceUntilIdle());

        const auto log = device.getRequestLog();
        ParamMessage sentCommand, query;
        // The command had ended before the query was made, so the log holds them in this order.
        ASSERT_TRUE (parseParamMessage (log[0], sentCommand));
        ASSERT_TRUE (parseParamMessage (log[1], query));
        EXPECT_EQ (log[0].getRawData()[SysExFrame::modelPosition], c.model);
        EXPECT_EQ (sentCommand.kind, c.blockCommandKind) << "model " << c.model;
        // The command's second argument travels as the value, not as b: block 42 and 3 arrive as a
        // = 42, b = 0 and value = 3.
        EXPECT_EQ ((std::array<int, 3> { sentCommand.a, sentCommand.b, (int) sentCommand.value }), (std::array<int, 3> { 42, 0, 3 }));
        EXPECT_EQ (query.kind, c.queryKind) << "model " << c.model;
        EXPECT_EQ ((std::array<int, 2> { query.a, query.b }), (std::array<int, 2> { 42, 7 }));
    }

    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getGlobalNumber (42); }), 3)
        << "model 18's block command linked block 42 to global block 3";
}

TEST_F (CoalescingTest, ANameGoesOutAsPairsOfCharactersInFiveWrites)
{
    // The outer spaces are trimmed before the cut to ten characters, so what goes out is "Crunch
    // Lea", two characters to a parameter.
    comm.setNameParameters (1, 500, "  Crunch Lead Tone ");
    ASSERT_TRUE (serviceUntilIdle());

    // The first character of a pair is the low byte: C and r give 67 + 256 * 114 = 29251, which a
    // float holds exactly.
    const auto pair = [] (char low, char high) { return (float) ((int) low + 256 * (int) high); };
    EXPECT_EQ (receivedWrites(), (std::vector<Write> { { 9, 1, 500, pair ('C', 'r') }, { 9, 1, 501, pair ('u', 'n') },
                                                       { 9, 1, 502, pair ('c', 'h') }, { 9, 1, 503, pair (' ', 'L') },
                                                       { 9, 1, 504, pair ('e', 'a') } }));

    device.clearRequestLog();
    comm.setNameParameters (1, 500, "Hi");
    ASSERT_TRUE (serviceUntilIdle());
    const auto writes = receivedWrites();
    // Even a two-letter name takes five writes; otherwise the end of the longer name before it
    // would stay on the device.
    ASSERT_EQ (writes.size(), 5u);
    EXPECT_EQ (writes[0].value, pair ('H', 'i'));
    EXPECT_EQ (writes[4].value, 0.0f) << "zero-padded to ten characters";
    EXPECT_EQ (deviceValue (1, 504), 0.0f);

    // UTF-8 bytes, and a character whose bytes would not fit in ten is left out whole.
    device.clearRequestLog();
    // This name has eleven bytes, and a cut at ten would split the last é. Nine bytes are kept and
    // the tenth is 0, while the first é may straddle parameters 501 and 502 because both of its
    // bytes fit.
    comm.setNameParameters (1, 500, juce::String::fromUTF8 ("Caf\xc3\xa9 Rif\xc3\xa9"));
    ASSERT_TRUE (serviceUntilIdle());
    EXPECT_EQ (deviceValue (1, 501), (float) (0x66 + 256 * 0xC3));
    EXPECT_EQ (deviceValue (1, 502), (float) (0xA9 + 256 * ' '));
    EXPECT_EQ (deviceValue (1, 504), (float) 'f') << "the tenth byte would start a character that does not fit";
}

TEST_F (CoalescingTest, TheTunerAndBlockDataGoOutAsTheirOwnFunctions)
{
    // Two different functions are queued together, and the callbacks arrive in the same order as
    // the requests went out.
    ASSERT_NE (comm.setTunerActive (TunerMode::enter), nullptr);
    ASSERT_NE (comm.requestBlockData (42), nullptr);
    ASSERT_TRUE (serviceUntilIdle());

    // Asks the simulated device itself, so the message must have been understood as well as sent.
    EXPECT_TRUE (device.readParameters ([] (const SimulatedParameters& p) { return p.isTunerActive(); }));
    EXPECT_EQ (receivedFunctions(), (std::vector<int> { SysExFunction::tuner, SysExFunction::blockDataRequest }));
    ASSERT_EQ (comm.received.size(), 2u);
    EXPECT_EQ (comm.received[0].callback, "other") << "the tuner's result";
    EXPECT_EQ (comm.received[1].callback, "blockData");
    EXPECT_EQ (comm.received[1].a, 42);
    EXPECT_GT (comm.received[1].b, 0) << "the block's values";

    comm.setTunerActive (TunerMode::leave);
    ASSERT_TRUE (serviceUntilIdle());
    EXPECT_FALSE (device.readParameters ([] (const SimulatedParameters& p) { return p.isTunerActive(); }));
}

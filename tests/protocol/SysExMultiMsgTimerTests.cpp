/*
 * Drives the sender of multi-message streams through a real engine, with a fake port in place of
 * the device and a clock that moves only when told to. A tick lets the sender queue a message, an
 * engine pass sends it, and a later pass takes the reply delivered through the fake port. That
 * same pass can also step the sender on, so some tests go forward without further ticks. The tests
 * cover the ways a run ends: done, device error, time-out, closed port or cancelled. They also
 * cover pausing, the lead-in message and the mode without replies.
 */
#include "FakePortProvider.h"
#include "ProtocolTestHelpers.h"
#include "platform/MillisecondClock.h"
#include "support/TickUntil.h"
#include "protocol/MidiProcessing.h"

#include <gtest/gtest.h>

namespace
{
/** A sender over an engine driven pass by pass; the test plays the device. */
struct MultiMsgTest : ::testing::Test
{
    // The order matters: the engine has to know the provider before the scan, and the scan has to
    // find the ports before they can be opened by name.
    MultiMsgTest()
    {
        fake.inputs = { { "KR5 In", "fake-in" } };
        fake.outputs = { { "KR5 Out", "fake-out" } };
        engine.getPortManager().addPortProvider (fake);
        engine.scanPorts();
        EXPECT_TRUE (engine.openPortsByName ("KR5 In", "KR5 Out", true));
    }

    // The run is cancelled while its ports are still open, and the provider is taken out last,
    // once nothing has its ports open.
    ~MultiMsgTest() override
    {
        sender.cancel();
        engine.closePorts();
        engine.getPortManager().removePortProvider (fake);
    }

    void load (const std::vector<juce::uint8>& functions)
    {
        Bytes stream;

        for (auto function : functions)
            append (stream, makeFrame (Model::kr5, function, { 1, 2, 3 }));

        // Kept in a member so that the pointer given to setData stays valid after load returns.
        streamBytes = stream;
        ASSERT_TRUE (sender.setData (streamBytes.data(), streamBytes.size(), Model::kr5));
    }

    /** Lets the engine send what the sender queued, then answers it with a result code. */
    void answerLastSent (juce::uint8 code)
    {
        // This pass sends a message that is still queued, so the function byte read below is that
        // of the newest one. The second pass takes the reply, and may already send the next
        // message.
        engine.runPass();
        ASSERT_FALSE (fake.sent.isEmpty());
        const auto function = fake.sent.getLast().getRawData()[SysExFrame::functionPosition];
        fake.deliver (toMidi (makeFrame (Model::kr5, Fn::result, { function, code })));
        engine.runPass();
    }

    // Members are built in this order and destroyed in reverse. The clock override is in place
    // before the engine exists, and the engine is gone before the fake ports and the clock it
    // uses. The sender is only a reference into the engine.
    ManualClock clock;
    MillisecondClock::ScopedOverride clockOverride { clock };
    FakePortProvider fake;
    MidiProcessing engine { MidiProcessing::Drive::caller };
    SysExMultiMsgTimer& sender = engine.getMultiMessageSender();
    Bytes streamBytes;
};
} // namespace

TEST_F (MultiMsgTest, EmptyStreamIsDoneOnTheFirstTick)
{
    // A real address with a length of 0: setData accepts it, and the run still needs one tick to
    // reach done.
    const juce::uint8 nothing = 0;
    ASSERT_TRUE (sender.setData (&nothing, 0, Model::kr5));
    ASSERT_TRUE (sender.start (10));
    sender.tick();
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done);
}

TEST_F (MultiMsgTest, SendsEachMessageAfterThePreviousReply)
{
    load ({ Fn::presetHeader, Fn::presetData, Fn::presetEnd });
    EXPECT_EQ (sender.getTotalMessages(), 3);
    ASSERT_TRUE (sender.start (10));
    // A second start is refused while a run is going on.
    EXPECT_FALSE (sender.start (10));

    for (int i = 0; i < 3; ++i)
    {
        sender.tick();
        engine.runPass();
        sender.tick(); // no reply yet: nothing more goes out
        EXPECT_EQ (fake.sent.size(), i + 1);
        // The pass that takes this reply can send the following message at once. The count at the
        // next check is still i + 1, because the tick that opens the next round then finds a
        // message already waiting for its reply.
        answerLastSent (0);
    }

    sender.tick();
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::presetHeader, Fn::presetData, Fn::presetEnd }));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done);
    EXPECT_EQ (sender.getSentCount(), 3);
    // Progress stays just short of 1 even with 3 of 3 messages sent and the run done.
    EXPECT_DOUBLE_EQ (sender.getProgress(), 0.999);
}

TEST_F (MultiMsgTest, AnAnsweredMessageWakesTheSenderSoTheNextLeavesWithoutATick)
{
    // Nothing here runs the message loop, so the sender's timer never fires, and the test's
    // clock stands still: only the answers move the stream on.
    load ({ Fn::presetHeader, Fn::presetData, Fn::presetEnd });
    ASSERT_TRUE (sender.start (1000));
    sender.tick();

    for (int sent = 1; sent <= 3; ++sent)
    {
        answerLastSent (0);
        // After the third answer the count cannot go above 3, so the change of state is what ends
        // the wait.
        EXPECT_TRUE (TestTicks::tickUntil ([&] { return sender.getSentCount() > sent || sender.getState() != SysExMultiMsgTimer::running; },
                                           [] { juce::Thread::sleep (1); }, 5000))
            << sent;
    }

    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::presetHeader, Fn::presetData, Fn::presetEnd }));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done);
}

TEST_F (MultiMsgTest, TheEnginePassThatTakesAReplySendsTheNextMessage)
{
    // No tick, no other thread: the sender steps on the engine's pass that lets go of the
    // answered message, and that pass sends the next one. The run shows running throughout, and
    // the engine never stands empty between two messages, so that nobody else's request can slip
    // in between.
    load ({ Fn::presetHeader, Fn::presetData, Fn::presetEnd });
    ASSERT_TRUE (sender.start (1000));
    sender.tick();
    engine.runPass();
    ASSERT_EQ (fake.sent.size(), 1);

    for (int sent = 1; sent <= 3; ++sent)
    {
        const auto function = fake.sent.getLast().getRawData()[SysExFrame::functionPosition];
        fake.deliver (toMidi (makeFrame (Model::kr5, Fn::result, { function, 0 })));
        engine.runPass();
        // After the third reply nothing is left to send, hence the cap at 3.
        EXPECT_EQ (fake.sent.size(), juce::jmin (3, sent + 1)) << sent;
        // The next message has already left the queue and been sent within the same pass, so none
        // is waiting here.
        EXPECT_EQ (engine.getNumQueuedTransactions(), 0) << sent;

        if (sent < 3)
        {
            EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::running) << sent;
        }
    }

    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::presetHeader, Fn::presetData, Fn::presetEnd }));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done);

    // An error code ends the run in the same pass.
    ASSERT_TRUE (sender.start (1000));
    sender.tick();
    engine.runPass();
    // Starting again without new data replays the loaded stream from its first message, so the
    // answer names the preset header.
    fake.deliver (toMidi (makeFrame (Model::kr5, Fn::result, { Fn::presetHeader, 7 })));
    engine.runPass();
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::deviceError);
    EXPECT_EQ (sender.getErrorCode(), 7);
}

TEST_F (MultiMsgTest, NonZeroResultCodeEndsTheRun)
{
    load ({ Fn::presetHeader, Fn::presetData, Fn::presetEnd });
    ASSERT_TRUE (sender.start (10));
    sender.tick();
    answerLastSent (0);
    sender.tick();
    answerLastSent (5);
    sender.tick();
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::deviceError);
    EXPECT_EQ (sender.getErrorCode(), 5);
    // The header and the data message went out; the error code kept the end message back.
    EXPECT_EQ (fake.sent.size(), 2);
}

TEST_F (MultiMsgTest, FunctionTimeoutReplacesTheDefault)
{
    sender.addFunctionTimeout (Fn::presetData, 100);
    // A second entry for the same function does not replace the first: the data message below
    // times out after 101 ms, so 100 still holds and not 5000.
    sender.addFunctionTimeout (Fn::presetData, 5000);
    EXPECT_EQ (sender.indexOfFunctionTimeout (Fn::presetData), 0);
    EXPECT_EQ (sender.indexOfFunctionTimeout (Fn::presetEnd), -1);
    load ({ Fn::presetHeader, Fn::presetData });
    ASSERT_TRUE (sender.start (10));

    sender.tick();
    engine.runPass();
    clock.advance (101);
    engine.runPass();
    sender.tick();
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::running); // the header keeps the default time-out

    // The header is answered in time, which brings the data message on with its own limit of 100
    // ms.
    answerLastSent (0);
    sender.tick();
    engine.runPass();
    clock.advance (101);
    engine.runPass();
    sender.tick();
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::timedOut);
}

TEST_F (MultiMsgTest, AMessageThatTimesOutAfterThePortsWentAwayEndsTheRunAsAClosedPortNotATimeOut)
{
    // The ports vanish with no scan since: only the engine's own look at the time-out finds out.
    struct Case
    {
        const char* what;
        bool portsGone;
        int endState;
    };

    for (const auto& c : { Case { "silent device", false, SysExMultiMsgTimer::timedOut },
                           Case { "unplugged device", true, SysExMultiMsgTimer::portClosed } })
    {
        // The lists are filled again for each case, since the unplugged one empties them, and the
        // scan has to see them before the ports are opened.
        fake.inputs = { { "KR5 In", "fake-in" } };
        fake.outputs = { { "KR5 Out", "fake-out" } };
        engine.scanPorts();
        ASSERT_TRUE (engine.openPortsByName ("KR5 In", "KR5 Out", true)) << c.what;
        load ({ Fn::presetHeader, Fn::presetData });
        ASSERT_TRUE (sender.start (1000));
        sender.tick();
        engine.runPass();

        if (c.portsGone)
        {
            // Only the fake's lists change. The engine is not told, so the output still counts as
            // open until the time-out is handled.
            fake.inputs.clear();
            fake.outputs.clear();
        }

        // One millisecond past the default limit, so the pass below finds the message overdue.
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        engine.runPass();
        // Read without another tick: the engine's pass has already moved the sender to its end
        // state.
        EXPECT_EQ (sender.getState(), c.endState) << c.what;
        EXPECT_EQ (engine.isOutputOpen(), ! c.portsGone) << c.what;
        sender.resetState();
    }
}

TEST_F (MultiMsgTest, ClosedOutputEndsTheRun)
{
    load ({ Fn::presetHeader });
    engine.closePorts();
    // Starting works with the ports closed; the first tick is what finds the closed output.
    ASSERT_TRUE (sender.start (10));
    sender.tick();
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::portClosed);
}

TEST_F (MultiMsgTest, MessageCancelledByAPauseEndsTheRunInsteadOfTickingForEver)
{
    load ({ Fn::presetHeader, Fn::presetData });
    ASSERT_TRUE (sender.start (10));
    sender.tick();
    // The message is queued but not yet sent. Pausing here makes the engine drop it, and the
    // sender must notice that on its next tick instead of waiting for a reply that cannot come.
    engine.setCommPaused (true);
    engine.runPass();
    sender.tick();
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::cancelled);
    EXPECT_TRUE (fake.sent.isEmpty());

    engine.setCommPaused (false);
    ASSERT_TRUE (sender.start (10));
    // The new run starts from the beginning and does not count the dropped message.
    EXPECT_EQ (sender.getSentCount(), 0);
}

TEST_F (MultiMsgTest, PauseResumeAndCancel)
{
    load ({ Fn::presetHeader });
    // Pausing needs a run in progress, so it fails before start. A paused run in turn refuses a
    // new start, and cancelling succeeds only once.
    EXPECT_FALSE (sender.setPaused (true));
    ASSERT_TRUE (sender.start (2000)); // out of range: the stored interval stays
    EXPECT_TRUE (sender.setPaused (true));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::paused);
    EXPECT_FALSE (sender.start (10));
    EXPECT_TRUE (sender.setPaused (false));
    EXPECT_TRUE (sender.cancel());
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::cancelled);
    EXPECT_FALSE (sender.cancel());
}

TEST_F (MultiMsgTest, LeadInGoesFirstAndTheStreamWaitsForItsReplyAndItsTimeOnTheClock)
{
    load ({ Fn::presetHeader });
    constexpr juce::uint8 leadInFunction = 0x2D; // any function: the sender does not read the lead-in
    const auto leadIn = toMidi (makeFrame (Model::kr5, leadInFunction));
    // The flag asks for a reply to the lead-in, and 250 is the time in milliseconds that must also
    // pass before the stream follows. Both conditions have to hold.
    sender.storeMessageCopy (&leadIn, true, 250);
    ASSERT_TRUE (sender.start (10));
    // start queues the lead-in itself, without a tick, and the lead-in counts as a sent message.
    EXPECT_EQ (sender.getSentCount(), 1);
    EXPECT_EQ (sender.getTickPeriodMs(), 10);
    engine.runPass();
    clock.advance (300);
    sender.tick();
    EXPECT_EQ (sender.getSentCount(), 1) << "its time has passed, but it is not answered yet";
    answerLastSent (0);
    sender.tick();
    EXPECT_EQ (sender.getSentCount(), 2) << "answered, and its time has passed";
    answerLastSent (0);
    sender.tick();
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ leadInFunction, Fn::presetHeader }));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done);
}

TEST_F (MultiMsgTest, AnUnansweredLeadInIsFollowedByTheStreamOnlyOnceItsTimeHasPassed)
{
    load ({ Fn::presetHeader });
    const auto leadIn = toMidi (makeFrame (Model::kr5, Fn::function04, { 4, 4, 0, 0 }));
    // No reply is expected this time, so only the 3000 ms hold the stream back.
    sender.storeMessageCopy (&leadIn, false, 3000);
    ASSERT_TRUE (sender.start (1));
    engine.runPass(); // sent
    engine.runPass(); // expecting nothing, released

    // The steps add up: at 0 and at 2999 ms the stream still waits, and the extra millisecond
    // below brings it to exactly 3000, which is enough.
    for (const auto step : { 0, 2999 })
    {
        clock.advance ((juce::uint32) step);
        sender.tick();
        EXPECT_EQ (sender.getSentCount(), 1) << step;
    }

    clock.advance (1);
    sender.tick();
    EXPECT_EQ (sender.getSentCount(), 2);
}

TEST_F (MultiMsgTest, NoReplyModeSendsAMessageEveryTickWithoutWaitingForAnswers)
{
    // Set before start, because the mode cannot change during a run.
    sender.setNoReplies (true);
    load ({ Fn::presetHeader, Fn::presetData, Fn::presetEnd });
    ASSERT_TRUE (sender.start (10));

    for (int i = 0; i < 3; ++i)
    {
        sender.tick();
        engine.runPass(); // sent
        engine.runPass(); // expecting nothing, released
        EXPECT_EQ (fake.sent.size(), i + 1);
    }

    sender.tick();
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::presetHeader, Fn::presetData, Fn::presetEnd }));
    EXPECT_EQ (sender.getState(), SysExMultiMsgTimer::done);
    EXPECT_EQ (sender.getSentCount(), 3);

    sender.setNoReplies (false);
    ASSERT_TRUE (sender.start (10));
    sender.setNoReplies (true); // ignored while running
    sender.tick();
    engine.runPass();
    sender.tick();
    // Three messages from the first run plus one from this one. The second tick sends nothing, as
    // the first message is still unanswered.
    EXPECT_EQ (fake.sent.size(), 4); // waits for the reply again
}

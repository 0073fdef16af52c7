/*
 * Drives the MIDI engine through queueing, sending, matching replies, time-outs, cancellation,
 * shutdown and port loss. The fixture's engine sends nothing by itself: a test calls runPass,
 * moves the manual clock and delivers replies through the scripted ports. The MidiProcessingThread
 * tests let the engine run on its own thread and wait for outcomes with a limit. The common path
 * is connect, queue, a pass that sends, a reply, and a pass that completes the transaction and
 * sends the next one. The engine holds plain pointers to queued transactions, so their owners must
 * keep them until it lets go.
 */
#include "FakePortProvider.h"
#include "ProtocolTestHelpers.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** An engine driven pass by pass over scripted ports, with a manual clock. */
struct MidiProcessingTest : ::testing::Test
{
    // The scripted ports must be registered before the scan, or openPortsByName would not find
    // them.
    MidiProcessingTest()
    {
        fake.inputs = { { "KR5 In", "fake-in" } };
        fake.outputs = { { "KR5 Out", "fake-out" } };
        engine.getPortManager().addPortProvider (fake);
        engine.scanPorts();
    }

    ~MidiProcessingTest() override
    {
        engine.closePorts();
        engine.getPortManager().removePortProvider (fake);
    }

    void connect() { ASSERT_TRUE (engine.openPortsByName ("KR5 In", "KR5 Out", true)); }

    // Returns ownership to the test, for cases where it deletes the transaction itself or hands it
    // to the engine.
    static std::unique_ptr<SysExTransaction> makeRequest (juce::uint8 function, int expected = 1)
    {
        auto transaction = std::make_unique<SysExTransaction> (toMidi (makeFrame (Model::kr5, function)));
        transaction->setExpectedResponses (expected);
        return transaction;
    }

    /** A new transaction that the fixture owns, so that it outlives the engine that may still
        hold it when the test ends. */
    SysExTransaction* request (juce::uint8 function, int expected = 1)
    {
        transactions.push_back (makeRequest (function, expected));
        return transactions.back().get();
    }

    // The reply arrives through the callback the fake kept when the input was opened, so connect
    // must come first. Tests run a pass before they look at its effect.
    void reply (juce::uint8 function) { fake.deliver (toMidi (makeFrame (Model::kr5, function, { 1 }))); }

    // The order of the members matters. The override needs the clock and must be in place before
    // the engine is built, and destruction runs backwards, so the engine goes first while the
    // clock, the ports and the transactions it points to still exist.
    ManualClock clock;
    MillisecondClock::ScopedOverride clockOverride { clock };
    FakePortProvider fake;
    std::vector<std::unique_ptr<SysExTransaction>> transactions;
    MidiProcessing engine { MidiProcessing::Drive::caller };
};
} // namespace

TEST_F (MidiProcessingTest, SendsQueuedTransactionsStrictlyOneAfterAnother)
{
    connect();
    auto a = request (Fn::version), b = request (Fn::systemInfo), c = request (Fn::function04);
    engine.queueTransaction (a);
    engine.queueTransaction (b);
    engine.queueTransaction (c);

    // The second pass finds version still unanswered and sends nothing. The count of 2 leaves out
    // the transaction in flight.
    engine.runPass();
    engine.runPass();
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::version }));
    EXPECT_EQ (engine.getNumQueuedTransactions(), 2);

    reply (Fn::version);
    engine.runPass();
    EXPECT_EQ (a->getState(), SysExTransaction::complete);
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::version, Fn::systemInfo }));

    reply (Fn::systemInfo);
    engine.runPass();
    reply (Fn::function04);
    engine.runPass();
    engine.runPass();
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::version, Fn::systemInfo, Fn::function04 }));
    EXPECT_EQ (c->getState(), SysExTransaction::complete);
    EXPECT_FALSE (c->isHeld());
}

TEST_F (MidiProcessingTest, BackgroundWorkJoinsTheQueueOneTransactionAtATimeOnceTheOneBeforeHasEnded)
{
    // Expecting no reply, each transaction ends at the pass after the one that sent it.
    const auto queue = [this] (juce::uint8 function, bool background)
    {
        auto* transaction = request (function, 0);
        transaction->setBackground (background);
        engine.queueTransaction (transaction);
        return transaction;
    };

    connect();
    queue (Fn::version, true);
    queue (Fn::systemInfo, true);
    // This pass sends version. systemInfo is held back until version has ended and then joins the
    // queue at its end, behind function04 and presetRequest, which are queued in the meantime;
    // tuner waits for systemInfo in turn.
    engine.runPass();
    queue (Fn::tuner, true);
    auto* dropped = queue (Fn::cabRequest, false);
    queue (Fn::function04, false);
    queue (Fn::presetRequest, false);
    // A request to cancel does not remove anything yet: the count of 3 below is cabRequest,
    // function04 and presetRequest. A later pass drops cabRequest without sending it.
    dropped->requestCancellation();
    EXPECT_EQ (engine.getNumQueuedTransactions(), 3) << "the background work waiting for its turn is not counted";

    for (int pass = 0; pass < 6; ++pass)
        engine.runPass();

    EXPECT_EQ (fake.sentFunctions(),
               juce::Array<int> ({ Fn::version, Fn::function04, Fn::presetRequest, Fn::systemInfo, Fn::tuner }))
        << "the requests queued while the first background transaction was in flight leave before the next one";
    EXPECT_EQ (dropped->getState(), SysExTransaction::cancelled);
    EXPECT_EQ (engine.getNumQueuedTransactions(), 0);

    for (auto& transaction : transactions)
        EXPECT_FALSE (transaction->isHeld());

    // A burst queued behind a batch waits behind its first transaction only.
    fake.sent.clear();
    queue (Fn::version, true);
    queue (Fn::systemInfo, true);

    for (auto function : { Fn::function04, Fn::presetRequest, Fn::tuner, Fn::cabRequest, Fn::blockDataRequest,
                           Fn::systemDataRequest })
        queue (function, false);

    // Nine passes are just enough: version leaves in the first, the six requests in the second to
    // seventh, systemInfo in the eighth, and the ninth lets go of it.
    for (int pass = 0; pass < 9; ++pass)
        engine.runPass();

    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::version, Fn::function04, Fn::presetRequest, Fn::tuner,
                                                         Fn::cabRequest, Fn::blockDataRequest, Fn::systemDataRequest,
                                                         Fn::systemInfo }));
}

TEST_F (MidiProcessingTest, ExpectingNoReplyIsReleasedOnTheNextPassWhichSendsTheNext)
{
    connect();
    auto a = request (Fn::parameter, 0), b = request (Fn::version);
    engine.queueTransaction (a);
    engine.queueTransaction (b);

    // Even with no reply expected, the first transaction keeps the slot in flight until the next
    // pass, so the second one cannot leave in this pass.
    engine.runPass();
    EXPECT_EQ (fake.sent.size(), 1);
    engine.runPass();
    EXPECT_EQ (a->getState(), SysExTransaction::complete);
    EXPECT_EQ (fake.sent.size(), 2);
}

TEST_F (MidiProcessingTest, AReleaseListenerQueuesTheNextRequestWhichLeavesInTheSamePass)
{
    // The listener runs after the release and outside the engine's locks: it sees the request
    // let go and queues the next one, which the same pass sends.
    struct QueueNext final : TransactionReleaseListener
    {
        QueueNext (MidiProcessingTest& testToUse) : test (testToUse) {}

        void transactionReleased() override
        {
            ++calls;
            firstWasLetGo = ! test.transactions.front()->isHeld();

            // Just the first release queues more. Without the condition, the time-out further down
            // would queue another request, and transactions.back() would no longer be the one that
            // timed out.
            if (calls == 1)
                test.engine.queueTransaction (test.request (Fn::systemInfo));
        }

        MidiProcessingTest& test;
        int calls = 0;
        bool firstWasLetGo = false;
    } listener (*this);

    connect();
    engine.addReleaseListener (listener);
    engine.queueTransaction (request (Fn::version));
    engine.runPass();
    engine.runPass();
    EXPECT_EQ (listener.calls, 0) << "nothing let go yet";

    reply (Fn::version);
    engine.runPass();
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (listener.firstWasLetGo);
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::version, Fn::systemInfo }));

    // A time-out lets go as well; a removed listener is called no more.
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    engine.runPass();
    EXPECT_EQ (transactions.back()->getState(), SysExTransaction::timedOut);
    EXPECT_EQ (listener.calls, 2);

    engine.removeReleaseListener (listener);
    engine.queueTransaction (request (Fn::function04));
    engine.runPass();
    reply (Fn::function04);
    engine.runPass();
    EXPECT_EQ (transactions.back()->getState(), SysExTransaction::complete);
    EXPECT_EQ (listener.calls, 2);
}

TEST_F (MidiProcessingTest, LateReplyIsOfferedToTheNextTransactionAndDroppedUnlessItMatches)
{
    connect();
    auto a = request (Fn::version), b = request (Fn::systemInfo);
    engine.queueTransaction (a);
    engine.queueTransaction (b);
    engine.runPass();

    // One millisecond past the limit. The pass then times out version and sends systemInfo at
    // once, so the late version reply meets systemInfo in flight.
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    engine.runPass();
    EXPECT_EQ (a->getState(), SysExTransaction::timedOut);
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::version, Fn::systemInfo }));

    reply (Fn::version);
    engine.runPass();
    // The late reply is lost to both: the first transaction has been let go, and the function does
    // not match the second, which stays in flight for its own reply.
    EXPECT_EQ (b->getNumResponses(), 0);
    EXPECT_EQ (a->getNumResponses(), 0);

    reply (Fn::systemInfo);
    engine.runPass();
    EXPECT_EQ (b->getState(), SysExTransaction::complete);
}

TEST_F (MidiProcessingTest, PauseCancelsQueuedCancellableTransactionsButSendsTheOthers)
{
    connect();
    auto inFlight = request (Fn::version), queued = request (Fn::systemInfo), cancellable = request (Fn::function04),
         required = request (Fn::presetRequest);
    engine.queueTransaction (inFlight);
    engine.runPass();
    engine.queueTransaction (queued);

    // The pause reaches what is already queued as well as what is queued later. The transaction in
    // flight still gets its reply, and required goes out because it is marked as not cancellable.
    engine.setCommPaused (true);
    engine.queueTransaction (cancellable);
    required->setCancellable (false);
    engine.queueTransaction (required);

    reply (Fn::version);
    engine.runPass();
    EXPECT_EQ (inFlight->getState(), SysExTransaction::complete);
    EXPECT_EQ (queued->getState(), SysExTransaction::cancelled);
    EXPECT_EQ (cancellable->getState(), SysExTransaction::cancelled);
    EXPECT_FALSE (cancellable->isHeld());
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::version, Fn::presetRequest }));
}

TEST_F (MidiProcessingTest, PurgeRemovesCancelledTransactionsAtTheNextPass)
{
    connect();
    auto inFlight = request (Fn::version), dropped = request (Fn::systemInfo);
    engine.queueTransaction (inFlight);
    engine.runPass();
    engine.queueTransaction (dropped);
    // Cancelling skips the transaction in flight, whose message has already left, and marks just
    // the queued one.
    engine.cancelTransactions ({ inFlight, dropped });
    EXPECT_FALSE (inFlight->isCancelRequested());

    // The purge is carried out by the next pass. It removes dropped even though version still
    // occupies the slot in flight and the turn of dropped has not come.
    engine.requestPurge();
    engine.runPass();
    EXPECT_EQ (engine.getNumQueuedTransactions(), 0);
    EXPECT_EQ (dropped->getState(), SysExTransaction::cancelled);
    EXPECT_TRUE (inFlight->isHeld());
}

TEST_F (MidiProcessingTest, RestartAfterTheTimeOutReleasesTheTransactionInFlight)
{
    connect();
    auto a = request (Fn::version);
    engine.queueTransaction (a);
    engine.runPass();
    // Stopping keeps hold of the transaction in flight. Its time runs on while the engine is
    // stopped, so the first pass after the restart finds it overdue.
    engine.stopCommunication();
    EXPECT_FALSE (engine.isCommunicating());
    EXPECT_TRUE (a->isHeld());

    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_TRUE (engine.startCommunication (true, true));
    engine.runPass();
    EXPECT_EQ (a->getState(), SysExTransaction::timedOut);
    EXPECT_FALSE (a->isHeld());
}

TEST_F (MidiProcessingTest, AStopAtShutdownLetsGoOfEverythingItHeld)
{
    connect();
    auto inFlight = request (Fn::version), queued = request (Fn::systemInfo), notCancellable = request (Fn::function04);
    notCancellable->setCancellable (false);
    engine.queueTransaction (inFlight);
    engine.runPass();
    engine.queueTransaction (queued);
    engine.queueTransaction (notCancellable);

    // Unlike stopCommunication, this lets go of the transaction in flight as well as the queue,
    // and it cancels even what is marked as not cancellable. No pass is needed.
    engine.stopForShutdown();

    for (auto* transaction : { inFlight, queued, notCancellable })
    {
        EXPECT_FALSE (transaction->isHeld()) << "its owner may delete it";
        EXPECT_EQ (transaction->getState(), SysExTransaction::cancelled);
    }

    EXPECT_EQ (engine.getNumQueuedTransactions(), 0);

    // Nothing queued after that stays held: no later pass would ever finish it.
    auto late = request (Fn::version);
    // A refused transaction is marked cancelled instead of being left pending, so code that waits
    // for the pending state to end can go on.
    EXPECT_FALSE (engine.queueTransaction (late));
    EXPECT_FALSE (late->isHeld());
    EXPECT_EQ (late->getState(), SysExTransaction::cancelled);
    EXPECT_EQ (engine.getNumQueuedTransactions(), 0);

    // The same object can be queued again once communication has restarted; its state goes back
    // from cancelled to pending.
    connect();
    EXPECT_TRUE (engine.queueTransaction (late)) << "a new start takes transactions again";
    EXPECT_EQ (late->getState(), SysExTransaction::pending);
}

TEST_F (MidiProcessingTest, AWithdrawnTransactionMayBeDeletedAtOnceAndTheEngineGoesOn)
{
    connect();
    // Taken from makeRequest so that the test owns them and can delete them while the engine
    // lives.
    auto inFlight = makeRequest (Fn::version), queued = makeRequest (Fn::systemInfo);
    auto next = request (Fn::function04);
    engine.queueTransaction (inFlight.get());
    engine.runPass();
    engine.queueTransaction (queued.get());
    engine.queueTransaction (next);

    for (auto* transaction : { inFlight.get(), queued.get() })
    {
        // The return value tells whether the engine held the transaction. This works for the one
        // in flight as well as the queued one, and without a pass.
        EXPECT_TRUE (engine.withdrawTransaction (*transaction));
        EXPECT_FALSE (transaction->isHeld());
        EXPECT_EQ (transaction->getState(), SysExTransaction::cancelled);
        EXPECT_FALSE (engine.withdrawTransaction (*transaction)) << "the engine no longer holds it";
    }

    // Deleted at once: a later touch by the engine would be a use after free.
    inFlight.reset();
    queued.reset();
    EXPECT_EQ (engine.getNumQueuedTransactions(), 1);

    // The device answers the version request although its transaction is gone. Nothing claims that
    // reply, and the pass sends function04.
    reply (Fn::version);
    engine.runPass();
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ Fn::version, Fn::function04 }))
        << "the slot in flight is free without a time-out, and the withdrawn queued one is never sent";

    reply (Fn::function04);
    engine.runPass();
    EXPECT_EQ (next->getState(), SysExTransaction::complete);
    EXPECT_EQ (next->getNumResponses(), 1) << "the withdrawn transaction's late reply matched nothing";
    engine.stopForShutdown();
}

TEST_F (MidiProcessingTest, AnAbandonedTransactionIsDeletedOnceTheEngineLetsGoOfIt)
{
    connect();
    auto inFlight = makeRequest (Fn::version), queued = makeRequest (Fn::systemInfo), free = makeRequest (Fn::function04);
    engine.queueTransaction (inFlight.get());
    engine.runPass();
    engine.queueTransaction (queued.get());

    // Abandoning hands over ownership, where withdrawing leaves it with the caller. A transaction
    // the engine still holds is kept until it is released.
    engine.abandonTransaction (std::move (free));
    EXPECT_EQ (engine.getNumAbandonedTransactions(), 0) << "one the engine does not hold is deleted at once";

    engine.abandonTransaction (std::move (inFlight));
    engine.abandonTransaction (std::move (queued));
    EXPECT_EQ (engine.getNumAbandonedTransactions(), 2);

    // version keeps the slot in flight until its time-out, so it is the one still counted after
    // this pass. Withdrawing would have freed the slot at once.
    engine.runPass();
    EXPECT_EQ (engine.getNumAbandonedTransactions(), 1) << "the queued one is purged, the one in flight runs on";
    EXPECT_EQ (fake.sentFunctions(), juce::Array<int> ({ 0x08 }));

    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    engine.runPass();
    EXPECT_EQ (engine.getNumAbandonedTransactions(), 0);
}

TEST_F (MidiProcessingTest, TheTransportWakesTheThreadWaitingForATransaction)
{
    // Registers itself as the thread waiting for the transaction, then sleeps until the state is
    // no longer pending or the thread is told to exit.
    struct Waiter final : WakeableThread
    {
        explicit Waiter (SysExTransaction& t) : WakeableThread ("Waiter"), transaction (t) {}
        ~Waiter() override { stopThread (5000); }

        void run() override
        {
            // Sleeps far longer than the test lets it: only the transport's wake-up ends it in time.
            transaction.setWaitingThread (this);
            // Signalled after the registration, so the test cannot complete the transaction before
            // it is known whom to wake.
            listening.signal();

            while (transaction.getState() == SysExTransaction::pending && ! threadShouldExit())
                wait (60000);
        }

        SysExTransaction& transaction;
        juce::WaitableEvent listening;
    };

    connect();
    auto transaction = request (Fn::version);
    engine.queueTransaction (transaction);
    Waiter waiter (*transaction);
    waiter.startThread();
    ASSERT_TRUE (waiter.listening.wait (5000));

    engine.runPass();
    reply (0x08);
    engine.runPass();
    EXPECT_TRUE (waiter.waitForThreadToExit (5000));
    EXPECT_EQ (transaction->getState(), SysExTransaction::complete);
}

TEST_F (MidiProcessingTest, OpenPortsByNameWithAnUnknownInputChangesNothing)
{
    connect();
    // An input name that is not found is refused before the open ports are touched, so the present
    // connection goes on.
    EXPECT_FALSE (engine.openPortsByName ("Missing", "KR5 Out", true));
    EXPECT_TRUE (engine.getPortManager().isOutputOpen());
    EXPECT_TRUE (engine.isCommunicating());
    EXPECT_TRUE (engine.isConnected());
}

TEST_F (MidiProcessingTest, OpenPortsByNameWithoutAMatchingOutputClosesBothAndStops)
{
    connect();
    // Here the input is found, but the missing output costs the old connection too. A caller that
    // gets false must therefore ask whether the engine still communicates, since the unknown input
    // above leaves it running.
    EXPECT_FALSE (engine.openPortsByName ("KR5 In", "Missing", true));
    EXPECT_FALSE (engine.getPortManager().isInputOpen());
    EXPECT_FALSE (engine.getPortManager().isOutputOpen());
    EXPECT_FALSE (engine.isCommunicating());
}

TEST_F (MidiProcessingTest, StartWithoutOpenPortsFails)
{
    EXPECT_FALSE (engine.startCommunication (true, true));
    EXPECT_FALSE (engine.isCommunicating());
}

TEST_F (MidiProcessingTest, WatchdogTakesUnpluggedPortsOutOfServiceAndReopensThemByName)
{
    connect();
    const auto inputs = fake.inputs;
    const auto outputs = fake.outputs;
    fake.inputs.clear();
    fake.outputs.clear();
    // Taking the ports out of service needs a scan that finds them gone and then a watchdog run in
    // a pass, for which 1001 ms on the clock are enough.
    engine.scanPorts();
    clock.advance (1001);
    engine.runPass();
    EXPECT_FALSE (engine.isInputOpen());
    EXPECT_FALSE (engine.isOutputOpen());

    // Without an open port a transaction fails at once: the clock stands still, yet the pass ends
    // it as timedOut and nothing is sent.
    auto failing = request (Fn::version);
    engine.queueTransaction (failing);
    engine.runPass();
    EXPECT_EQ (failing->getState(), SysExTransaction::timedOut);
    EXPECT_TRUE (fake.sent.isEmpty());

    fake.inputs = inputs;
    fake.outputs = outputs;
    // The same two steps bring the ports back, found by name. One more watchdog run passes before
    // isConnected is asked.
    engine.scanPorts();
    clock.advance (1001);
    engine.runPass();
    EXPECT_TRUE (engine.getPortManager().isInputOpen());
    EXPECT_TRUE (engine.getPortManager().isOutputOpen());
    clock.advance (1001);
    engine.runPass();
    EXPECT_TRUE (engine.isConnected());
}

TEST_F (MidiProcessingTest, DetachedModeCompletesWhatExpectsNoReplyAndTimesOutTheRest)
{
    // Starting with false works without open ports. Sent messages are collected for
    // takeDetachedOutput, and replies are put in with addDetachedInput.
    ASSERT_TRUE (engine.startCommunication (false, false));
    auto silent = request (Fn::parameter, 0), answered = request (Fn::version);
    engine.queueTransaction (silent);
    engine.queueTransaction (answered);
    engine.runPass();
    engine.runPass();
    EXPECT_EQ (silent->getState(), SysExTransaction::complete);
    EXPECT_EQ (engine.takeDetachedOutput().getNumEvents(), 2);

    engine.addDetachedInput (toMidi (makeFrame (Model::kr5, Fn::version, { 1 })));
    engine.runPass();
    EXPECT_EQ (answered->getState(), SysExTransaction::complete);
}

TEST (MidiProcessingThread, CarriesATransactionOnItsOwnThread)
{
    FakePortProvider fake;
    fake.inputs = { { "KR5 In", "fake-in" } };
    fake.outputs = { { "KR5 Out", "fake-out" } };
    // Declared before the engine, so it outlives the engine and its thread.
    SysExTransaction silent (toMidi (makeFrame (Model::kr5, Fn::parameter)));
    MidiProcessing engine;
    engine.getPortManager().addPortProvider (fake);
    engine.scanPorts();
    // With false a part of the name is enough: "KR5" finds "KR5 In" and "KR5 Out".
    ASSERT_TRUE (engine.openPortsByName ("KR5", "KR5", false));
    EXPECT_TRUE (engine.isCommunicating());

    silent.setExpectedResponses (0);
    engine.queueTransaction (&silent);

    for (int i = 0; i < 2000 && silent.getState() == SysExTransaction::pending; ++i)
        juce::Thread::sleep (1);

    EXPECT_EQ (silent.getState(), SysExTransaction::complete);
    engine.closePorts();
    EXPECT_FALSE (engine.isCommunicating());
    engine.getPortManager().removePortProvider (fake);
}

TEST (MidiProcessingThread, OnlyATransactionQueuedWhileTheEngineSleepsWithNothingInFlightWakesIt)
{
    ManualClock clock;
    MillisecondClock::ScopedOverride clockOverride { clock };
    FakePortProvider fake;
    fake.inputs = { { "KR5 In", "fake-in" } };
    fake.outputs = { { "KR5 Out", "fake-out" } };

    std::vector<std::unique_ptr<SysExTransaction>> transactions;
    const auto request = [&] (juce::uint8 function)
    {
        transactions.push_back (std::make_unique<SysExTransaction> (toMidi (makeFrame (Model::kr5, function))));
        return transactions.back().get();
    };

    const auto reply = [&] (juce::uint8 function) { fake.deliver (toMidi (makeFrame (Model::kr5, function, { 1 }))); };

    // The clock never moves: whatever the engine does, a wake-up made it happen.
    const auto becomes = [] (auto condition)
    {
        for (int i = 0; i < 5000 && ! condition(); ++i)
            juce::Thread::sleep (1);

        return condition();
    };

    auto a = request (Fn::version), b = request (Fn::systemInfo), c = request (Fn::function04);
    auto d = request (Fn::version), e = request (Fn::systemInfo);

    MidiProcessing engine;
    engine.getPortManager().addPortProvider (fake);
    engine.scanPorts();
    ASSERT_TRUE (engine.openPortsByName ("KR5 In", "KR5 Out", true));
    // The count starts with the engine asleep. Were it still busy after the ports were opened, a
    // queued transaction need not wake it and the numbers below would vary.
    ASSERT_TRUE (clock.waitUntilAsleep (engine.getThread()));
    const auto start = engine.getNumWakeUps();

    engine.queueTransaction (a);
    engine.queueTransaction (b);
    EXPECT_EQ (engine.getNumWakeUps(), start + 1) << "the first of a run wakes it, the second finds it woken";

    ASSERT_TRUE (becomes ([&] { return a->hasBeenSent(); }));
    engine.queueTransaction (c);
    EXPECT_EQ (engine.getNumWakeUps(), start + 1) << "behind the transaction in flight, nothing wakes it";

    // Each reply wakes it, and the pass that completes one transaction sends the next.
    reply (Fn::version);
    ASSERT_TRUE (becomes ([&] { return b->hasBeenSent(); }));
    reply (Fn::systemInfo);
    ASSERT_TRUE (becomes ([&] { return c->hasBeenSent(); }));
    reply (Fn::function04);
    ASSERT_TRUE (becomes ([&] { return c->getState() == SysExTransaction::complete; }));
    // One wake-up for the first transaction and one for each of the three replies make 4.
    EXPECT_EQ (engine.getNumWakeUps(), start + 4);

    // Idle again, it is woken by the next transaction; one queued behind a transaction in flight
    // that is then taken back is not left waiting for that one's time-out.
    ASSERT_TRUE (clock.waitUntilAsleep (engine.getThread()));
    engine.queueTransaction (d);
    EXPECT_EQ (engine.getNumWakeUps(), start + 5);
    ASSERT_TRUE (becomes ([&] { return d->hasBeenSent(); }));
    engine.queueTransaction (e);
    // Taking back the transaction in flight frees the slot. The clock stands still, so it could
    // not have timed out, and the one behind it leaves because the withdrawal set the engine
    // going.
    EXPECT_TRUE (engine.withdrawTransaction (*d));
    EXPECT_TRUE (becomes ([&] { return e->hasBeenSent(); }));

    engine.closePorts();
    engine.getPortManager().removePortProvider (fake);
}

TEST (MidiProcessingThread, WatchdogReadsThePortEntriesWhileAnotherThreadStoresThem)
{
    ManualClock clock;
    MillisecondClock::ScopedOverride clockOverride { clock };
    FakePortProvider fake;
    fake.inputs = { { "KR5 In A", "fake-in-a" }, { "KR5 In B", "fake-in-b" } };
    fake.outputs = { { "KR5 Out A", "fake-out-a" }, { "KR5 Out B", "fake-out-b" } };
    MidiProcessing engine;
    auto& ports = engine.getPortManager();
    ports.addPortProvider (fake);
    engine.scanPorts();
    ASSERT_TRUE (engine.openPortsByName ("KR5 In A", "KR5 Out A", true));

    // Every stored entry names a listed port, so each watchdog pass finds both ports usable.
    const MidiPortEntry inputs[] = { { "KR5 In A", "KR5 In A", "fake-in-a" }, { "KR5 In B", "KR5 In B", "fake-in-b" } };
    const MidiPortEntry outputs[] = { { "KR5 Out A", "KR5 Out A", "fake-out-a" },
                                      { "KR5 Out B", "KR5 Out B", "fake-out-b" } };
    std::atomic<bool> storing { true };
    std::atomic<int> stores { 0 };

    std::thread storer ([&]
    {
        // Switches both entries between A and B without pause, so that the watchdog's reads on the
        // MIDI thread overlap with stores on this one.
        for (int i = 0; storing; ++i, ++stores)
        {
            ports.setCurrentInput (inputs[i % 2]);
            ports.setCurrentOutput (outputs[i % 2]);
        }

        // The last stores are fixed outside the loop, so the names checked at the end do not
        // depend on where it stopped.
        ports.setCurrentInput (inputs[1]);
        ports.setCurrentOutput (outputs[1]);
    });

    while (stores == 0)
        std::this_thread::yield();

    // Each round makes the watchdog due and waits for a transaction sent after it: the pass that
    // sends it has run the watchdog on the MIDI thread by then.
    std::vector<std::unique_ptr<SysExTransaction>> rounds;

    for (int round = 0; round < 20; ++round)
    {
        clock.advance (1001);
        rounds.push_back (std::make_unique<SysExTransaction> (toMidi (makeFrame (Model::kr5, Fn::parameter))));
        auto& silent = *rounds.back();
        silent.setExpectedResponses (0);
        engine.queueTransaction (&silent);

        // Waits for the release, not just the end state, since rounds is destroyed before the
        // engine and the engine must have let go by then.
        for (int i = 0; i < 5000 && silent.isHeld(); ++i)
            juce::Thread::sleep (1);

        EXPECT_EQ (silent.getState(), SysExTransaction::complete) << round;
    }

    // The storer's loop ends when the flag drops, so a join before that would not return. The
    // names are read after the join, when the storer stores no more.
    storing = false;
    storer.join();

    EXPECT_TRUE (engine.isConnected());
    juce::String inName, outName;
    EXPECT_TRUE (engine.getPortManager().getCurrentInputName (true, inName));
    EXPECT_TRUE (engine.getPortManager().getCurrentOutputName (true, outName));
    EXPECT_EQ (inName, "KR5 In B");
    EXPECT_EQ (outName, "KR5 Out B");

    engine.closePorts();
    ports.removePortProvider (fake);
}

TEST_F (MidiProcessingTest, DeviceOptionFlagChangeRescansAtTheNextTimerTick)
{
    // Runs the message loop for 250 ms of real time so that the engine's timer can fire. When a
    // periodic scan is due is decided by the manual clock.
    auto runTimerTicks = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (250); };
    auto& ports = engine.getPortManager();

    // The periodic scan; the next is due two seconds later on the test's clock.
    clock.advance (10000);
    const auto listedBefore = fake.inputListings.load();

    // Gives the timer about five seconds and ends with the first new listing, since a fixed wait
    // could be too short on a slow machine.
    for (int i = 0; i < 500 && fake.inputListings.load() == listedBefore; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_GT (fake.inputListings.load(), listedBefore) << "the timer scanned the ports";
    fake.inputs.push_back ({ "New In", "new-in" });
    // The clock has not moved, so ticks alone bring no scan and the new port stays unlisted until
    // the flag changes.
    runTimerTicks();
    EXPECT_FALSE (ports.isInputListed ("New In"));

    engine.setDeviceOptionFlag (true);
    EXPECT_TRUE (engine.getDeviceOptionFlag());
    runTimerTicks();
    EXPECT_TRUE (ports.isInputListed ("New In"));

    // Storing the same flag again is no change.
    fake.inputs.push_back ({ "Other In", "other-in" });
    engine.setDeviceOptionFlag (true);
    runTimerTicks();
    EXPECT_FALSE (ports.isInputListed ("Other In"));
}

TEST_F (MidiProcessingTest, APortPluggedInIsListedOnceAScanPeriodHasPassedOnTheClock)
{
    // The timer ticks once a scan is due, so the test waits for the scan, not a number of ticks.
    auto& ports = engine.getPortManager();
    fake.inputs.push_back ({ "Plugged In", "plugged-in" });

    for (const auto& [step, name] : { std::pair (10000u, "Plugged In"), std::pair (2000u, "Replugged In") })
    {
        SCOPED_TRACE (name);
        fake.inputs.back().name = name;
        const auto listedBefore = fake.inputListings.load();
        // 10000 ms is well past the first scan; after that 2000 ms, the full period, must be
        // enough for the next one.
        clock.advance (step);

        for (int i = 0; i < 500 && fake.inputListings.load() == listedBefore; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        EXPECT_GT (fake.inputListings.load(), listedBefore) << "the timer scanned the ports";
        EXPECT_TRUE (ports.isInputListed (name));
    }

    EXPECT_FALSE (ports.isInputListed ("Plugged In"));
}

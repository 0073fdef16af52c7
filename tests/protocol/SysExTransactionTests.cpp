/*
 * Checks the life of a SysEx transaction against a clock that the tests move by hand. The tests
 * set how many replies a transaction expects, mark it sent and feed it copies of one prepared
 * reply. Completion comes from addResponse when the last expected reply arrives, or from a
 * checkInFlight pass when none are expected; checkInFlight also turns a timeout into a final
 * state. While the transport holds a transaction, getState keeps reporting pending even though the
 * outcome has been reached.
 */
#include "ProtocolTestHelpers.h"
#include "platform/MillisecondClock.h"
#include "protocol/SysExTransaction.h"

#include <gtest/gtest.h>

namespace
{
struct TransactionTest : public ::testing::Test
{
    ManualClock clock { 5000 };
    // Must stay declared after clock: members are destroyed in reverse order, so the override ends
    // before the clock it was given.
    MillisecondClock::ScopedOverride useClock { clock };

    const juce::MidiMessage reply = toMidi (makeFrame (Model::kr5, Fn::presetData, { 1 }));
};
} // namespace

TEST_F (TransactionTest, NewTransactionHasTheDocumentedDefaults)
{
    SysExTransaction transaction;
    // A transaction built without a request holds just the SysEx start and end bytes.
    EXPECT_EQ (toBytes (transaction.getRequest()), (Bytes { 0xF0, 0xF7 }));
    EXPECT_EQ (transaction.getTimeoutMs(), 3000u);
    EXPECT_EQ (transaction.getExpectedResponses(), 1);
    EXPECT_EQ (transaction.getState(), SysExTransaction::pending);
    EXPECT_TRUE (transaction.isCancellable());
    EXPECT_FALSE (transaction.isCancelRequested());
    EXPECT_FALSE (transaction.getTag());
    EXPECT_EQ (transaction.getOwnerFlags(), 0);
    // The clock stands at 5000 here, so 0 can only mean that no send has been recorded.
    EXPECT_EQ (transaction.getSentTime(), 0u);

    SysExTransaction withRequest (reply);
    EXPECT_EQ (withRequest.getRequestFunction(), Fn::presetData);
    EXPECT_EQ (withRequest.getTimeoutMs(), 3000u);
}

TEST_F (TransactionTest, ExpectingNoRepliesCompletesOnTheFirstPassAfterSending)
{
    SysExTransaction transaction;
    transaction.setExpectedResponses (0);
    EXPECT_FALSE (transaction.checkInFlight()) << "not sent yet";

    transaction.markSent();
    EXPECT_TRUE (transaction.checkInFlight());
    EXPECT_EQ (transaction.getState(), SysExTransaction::complete);
    EXPECT_EQ (transaction.getNumResponses(), 0);
}

TEST_F (TransactionTest, CompletesOnTheLastExpectedReplyAndIgnoresLaterOnes)
{
    SysExTransaction transaction;
    transaction.setExpectedResponses (3);
    // Held as the transport would hold it, so that the moment of completion and the moment it
    // becomes visible can be checked apart.
    transaction.setHeld (true);
    transaction.markSent();

    EXPECT_FALSE (transaction.addResponse (reply));
    EXPECT_FALSE (transaction.addResponse (reply));
    EXPECT_EQ (transaction.getStoredState(), SysExTransaction::pending);

    clock.advance (10);
    EXPECT_TRUE (transaction.addResponse (reply));
    // The clock started at 5000 and moved 10 ms before the last reply, which gives 5010.
    EXPECT_EQ (transaction.getCompletedTime(), 5010u);
    EXPECT_FALSE (transaction.addResponse (reply));
    EXPECT_EQ (transaction.getNumResponses(), 3);

    EXPECT_EQ (transaction.getState(), SysExTransaction::pending) << "still held by the transport";
    EXPECT_TRUE (transaction.checkInFlight());
    transaction.setHeld (false);
    EXPECT_EQ (transaction.getState(), SysExTransaction::complete);

    juce::MemoryBlock all;
    transaction.getResponseData (all);
    // The replies are joined whole, framing bytes included, and the ignored fourth one adds
    // nothing.
    EXPECT_EQ (all.getSize(), 3u * (size_t) reply.getRawDataSize());

    juce::MidiMessage copy;
    // Valid indexes are 0 to 2 for three replies; one past the end and a negative index both
    // return false.
    EXPECT_TRUE (transaction.getResponse (2, copy));
    EXPECT_FALSE (transaction.getResponse (3, copy));
    EXPECT_FALSE (transaction.getResponse (-1, copy));
}

TEST_F (TransactionTest, TimeOutRunsFromTheLastActivity)
{
    SysExTransaction transaction;
    transaction.setExpectedResponses (5);
    transaction.markSent();

    // The three waits add up to 8700 ms, far over the 3000 ms timeout, but each reply restarts the
    // count.
    for (int i = 0; i < 3; ++i)
    {
        clock.advance (2900);
        transaction.addResponse (reply);
        EXPECT_FALSE (transaction.checkInFlight()) << "a long exchange stays alive while replies keep coming";
    }

    // A wait equal to the timeout is still in time; it takes one more millisecond to expire.
    clock.advance (3000);
    EXPECT_FALSE (transaction.hasTimedOut());
    clock.advance (1);
    EXPECT_TRUE (transaction.hasTimedOut());
    EXPECT_TRUE (transaction.checkInFlight());
    EXPECT_EQ (transaction.getState(), SysExTransaction::timedOut);
}

TEST_F (TransactionTest, NeverSentNeverTimesOutAndWrapAroundIsHandled)
{
    SysExTransaction unsent;
    clock.advance (1000000);
    EXPECT_FALSE (unsent.hasTimedOut());
    EXPECT_FALSE (unsent.checkInFlight());

    // The send happens 32 ms before the 32-bit counter wraps. After 100 ms the clock reads 68, so
    // only an unsigned difference gives the true elapsed time.
    clock.set (0xFFFFFFE0u);
    SysExTransaction wrapping (100);
    wrapping.markSent();
    clock.advance (100); // the counter wraps past zero
    EXPECT_FALSE (wrapping.hasTimedOut());
    clock.advance (1);
    EXPECT_TRUE (wrapping.hasTimedOut());
}

TEST_F (TransactionTest, CancellationIsANoOpWhenNotCancellable)
{
    SysExTransaction cancellable;
    cancellable.requestCancellation();
    EXPECT_TRUE (cancellable.isCancelRequested());

    SysExTransaction protectedRequest;
    protectedRequest.setCancellable (false);
    protectedRequest.requestCancellation();
    EXPECT_FALSE (protectedRequest.isCancelRequested());
}

TEST_F (TransactionTest, ARaisedCountKeepsTheTransactionOpen)
{
    SysExTransaction transaction;
    transaction.setExpectedResponses (1);
    transaction.markSent();
    transaction.setExpectedResponses (3); // a header announced more replies
    EXPECT_FALSE (transaction.addResponse (reply));
    EXPECT_FALSE (transaction.addResponse (reply));
    EXPECT_TRUE (transaction.addResponse (reply));
}

TEST_F (TransactionTest, RepliesFromAnotherThreadAreSeenWhole)
{
    SysExTransaction transaction;
    transaction.setExpectedResponses (200);
    transaction.setHeld (true);
    transaction.markSent();

    // The clock never moves in this test, so the exchange cannot time out however slowly this
    // thread runs.
    std::thread transport ([&]
    {
        for (int i = 0; i < 200; ++i)
            transaction.addResponse (reply);

        transaction.checkInFlight();
        // Releasing comes last: the waiting thread leaves its loop only once all 200 replies are
        // in.
        transaction.setHeld (false);
    });

    while (transaction.getState() == SysExTransaction::pending)
        std::this_thread::yield();

    transport.join();
    EXPECT_EQ (transaction.getState(), SysExTransaction::complete);
    EXPECT_EQ (transaction.getNumResponses(), 200);
}

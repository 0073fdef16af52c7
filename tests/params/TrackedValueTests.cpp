/*
 * Pins down how a TrackedValue waits for a reply: a begun request stays pending until an answer
 * comes or its time-out passes, and asking isPending() is itself what gives up an overdue request.
 * Most timings run on a ManualClock installed by a ScopedOverride, so the limits are exact to the
 * millisecond. The other tests follow the value through replies and resets.
 */
#include "params/TrackedValue.h"
#include "platform/MillisecondClock.h"

#include <gtest/gtest.h>

TEST (TrackedValue, ARequestIsWaitedForItsTimeOutAndGivenUpOneMillisecondLater)
{
    // The second start lies 1000 ms before the end of the 32-bit counter: 4294966295 + 3000 wraps
    // to 1999. Elapsed time must therefore come from unsigned subtraction, not from comparing two
    // times.
    for (const juce::uint32 sentAt : { 5000u, 0xFFFFFFFFu - 1000u })
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) sentAt));
        ManualClock clock (sentAt);
        MillisecondClock::ScopedOverride useClock (clock);

        TrackedValue request;
        request.beginRequest();
        EXPECT_EQ (request.requestTime, sentAt);

        clock.set (sentAt + 3000);
        EXPECT_TRUE (request.isPending());
        EXPECT_TRUE (request.pending) << "still waited for";

        clock.set (sentAt + 3001);
        EXPECT_FALSE (request.isPending());
        EXPECT_FALSE (request.pending) << "the query gave it up";

        // With the clock back at the sending time nothing has elapsed, so only the flag cleared by
        // the earlier query can keep this false.
        clock.set (sentAt);
        EXPECT_FALSE (request.isPending()) << "a given-up request stays given up";
    }
}

TEST (TrackedValue, AnAnsweredRequestIsNotPendingHoweverRecent)
{
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock (clock);

    TrackedValue named;
    named.beginRequest (clock.now());
    named.complete ("Clean");
    EXPECT_FALSE (named.isPending());
    EXPECT_EQ (named.text, "Clean");

    TrackedValue valued;
    valued.beginRequest (clock.now());
    valued.takeValue (12);
    EXPECT_FALSE (valued.isPending());
    EXPECT_EQ (valued.value, 12);
    EXPECT_EQ (valued.replyCount, 1);
}

TEST (TrackedValue, HasChangedForTheFirstReplyAndForRealChangesOnly)
{
    TrackedValue tracked;
    tracked.reset (5);
    EXPECT_FALSE (tracked.hasChanged()) << "no reply yet";

    // The value is the 5 that reset() set, so it counts as changed only because it is the first
    // reply.
    tracked.takeValue (5);
    EXPECT_TRUE (tracked.hasChanged()) << "the first reply";

    tracked.takeValue (5);
    EXPECT_FALSE (tracked.hasChanged());

    tracked.takeValue (6);
    EXPECT_TRUE (tracked.hasChanged());
    EXPECT_EQ (tracked.previousValue, 5);
}

TEST (TrackedValue, ResetForgetsRepliesAndTheWaitButKeepsTheTimes)
{
    ManualClock clock (40000);
    MillisecondClock::ScopedOverride useClock (clock);

    TrackedValue tracked;
    tracked.takeValue (3);
    tracked.complete ("Amp");
    tracked.secondText = "Channel A";
    tracked.beginRequest (clock.now());

    tracked.reset (-1);
    EXPECT_FALSE (tracked.isPending()) << "the next poll asks again";
    EXPECT_EQ (tracked.value, -1);
    EXPECT_EQ (tracked.previousValue, -1);
    EXPECT_EQ (tracked.replyCount, 0);
    EXPECT_TRUE (tracked.text.isEmpty() && tracked.secondText.isEmpty());
    EXPECT_EQ (tracked.requestTime, 40000u);
    EXPECT_EQ (tracked.timeout, 3000u);
}

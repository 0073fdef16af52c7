#include "platform/MillisecondClock.h"
#include "platform/WakeableThread.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (MillisecondClock, DistanceIsAbsoluteAndSurvivesWrapAround)
{
    EXPECT_EQ (MillisecondClock::distance (1500, 1000), 500u);
    EXPECT_EQ (MillisecondClock::distance (1000, 1500), 500u);
    EXPECT_EQ (MillisecondClock::distance (5, 0xfffffffbu), 10u);
}

TEST (MillisecondClock, PreciseIntervalIsSignedAndSurvivesWrapAround)
{
    EXPECT_DOUBLE_EQ (MillisecondClock::preciseInterval (1000.25, 1002.75), 2.5);
    EXPECT_DOUBLE_EQ (MillisecondClock::preciseInterval (1002.75, 1000.25), -2.5);
    EXPECT_DOUBLE_EQ (MillisecondClock::preciseInterval (4294967290.0, 4.5), 10.5);
    EXPECT_DOUBLE_EQ (MillisecondClock::preciseInterval (4.5, 4294967290.0), -10.5);
}

TEST (MillisecondClock, OverrideReplacesTheProcessClockAndRestoresIt)
{
    ManualClock manual (42);

    {
        MillisecondClock::ScopedOverride use (manual);
        EXPECT_EQ (MillisecondClock::getMilliseconds(), 42u);
        manual.advance (3000);
        EXPECT_EQ (MillisecondClock::elapsedSince (42), 3000u);
        EXPECT_DOUBLE_EQ (MillisecondClock::getPreciseMilliseconds(), 3042.0);
    }

    EXPECT_NE (MillisecondClock::getMilliseconds(), 3042u);
}

namespace
{
/** A thread that sleeps on the clock until the given time has passed, as the program's threads
    do: each wake-up before that time sends it back to sleep for the time left. It sleeps in whole
    milliseconds, or precisely for a time with a fraction. The clock sleeps a WakeableThread on
    its own event and any other thread on the framework's. */
template <typename ThreadKind>
class SleepUntilDue final : public ThreadKind
{
public:
    explicit SleepUntilDue (double milliseconds) : ThreadKind ("SleepUntilDue"), length (milliseconds) {}
    ~SleepUntilDue() override { this->stopThread (5000); }

    void run() override
    {
        const auto precisely = length != std::floor (length);
        const auto start = MillisecondClock::getPreciseMilliseconds();

        while (! this->threadShouldExit())
        {
            const auto left = length - MillisecondClock::preciseInterval (start, MillisecondClock::getPreciseMilliseconds());

            if (left <= 0.0)
                return;

            const auto timePassed = precisely ? MillisecondClock::waitForPrecisely (*this, left)
                                              : MillisecondClock::waitFor (*this, (juce::uint32) left);

            if (! timePassed)
                ++earlyWakeUps;
        }
    }

    const double length;
    std::atomic<int> earlyWakeUps { 0 };
};

/** A thread that sleeps once on the clock, far longer than any test waits. */
template <typename ThreadKind>
struct SleepOnce final : ThreadKind
{
    explicit SleepOnce (bool sleepPrecisely) : ThreadKind ("SleepOnce"), precisely (sleepPrecisely) {}
    ~SleepOnce() override { this->stopThread (5000); }

    void run() override
    {
        timePassed = precisely ? MillisecondClock::waitForPrecisely (*this, 100000.5)
                               : MillisecondClock::waitFor (*this, 100000);
    }

    const bool precisely;
    std::atomic<bool> timePassed { true };
};

template <typename ThreadKind>
class ClockSleepTest : public ::testing::Test
{
};

using ThreadKinds = ::testing::Types<juce::Thread, WakeableThread>;
TYPED_TEST_SUITE (ClockSleepTest, ThreadKinds);
} // namespace

TYPED_TEST (ClockSleepTest, AThreadSleepingOnTheManualClockWakesAsItMovesAndLeavesOnceItsTimeHasPassed)
{
    // A precise sleep on the manual clock lasts to the first whole millisecond at or past its time.
    for (const auto length : { 500.0, 499.25 })
    {
        ManualClock manual;
        MillisecondClock::ScopedOverride use (manual);
        SleepUntilDue<TypeParam> sleeper (length);
        sleeper.startThread();
        ASSERT_TRUE (manual.waitUntilAsleep (sleeper)) << length;

        manual.advance (499);
        ASSERT_TRUE (manual.waitUntilAsleep (sleeper)) << length << ": woken, it finds time left and sleeps on";
        EXPECT_TRUE (sleeper.isThreadRunning()) << length;
        EXPECT_GE (sleeper.earlyWakeUps, 1) << length;

        manual.advance (1);
        EXPECT_TRUE (sleeper.waitForThreadToExit (5000)) << length;
    }
}

TYPED_TEST (ClockSleepTest, ANotifiedThreadLeavesItsSleepEarly)
{
    {
        // On the system clock the notification may come before the sleep begins: the thread's
        // event keeps it, and the sleep ends at once.
        SleepOnce<TypeParam> sleeper (true);
        sleeper.startThread();
        sleeper.notify();
        ASSERT_TRUE (sleeper.waitForThreadToExit (5000));
        EXPECT_FALSE (sleeper.timePassed) << "a precise sleep on the system clock";
    }

    ManualClock manual;
    MillisecondClock::ScopedOverride use (manual);
    SleepOnce<TypeParam> sleeper (false);
    sleeper.startThread();
    ASSERT_TRUE (manual.waitUntilAsleep (sleeper));

    sleeper.notify();
    ASSERT_TRUE (sleeper.waitForThreadToExit (5000));
    EXPECT_FALSE (sleeper.timePassed);
    EXPECT_FALSE (manual.waitUntilAsleep (sleeper, 0)) << "no longer listed once awake";
}

TYPED_TEST (ClockSleepTest, AStopEndsASleepOnTheClock)
{
    ManualClock manual;
    MillisecondClock::ScopedOverride use (manual);
    SleepOnce<TypeParam> sleeper (false);
    sleeper.startThread();
    ASSERT_TRUE (manual.waitUntilAsleep (sleeper));

    EXPECT_TRUE (sleeper.stopThread (5000));
    EXPECT_FALSE (sleeper.timePassed);
}

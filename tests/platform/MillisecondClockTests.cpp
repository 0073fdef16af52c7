#include "platform/MillisecondClock.h"

#include <gtest/gtest.h>

TEST (MillisecondClock, DistanceIsAbsoluteAndSurvivesWrapAround)
{
    EXPECT_EQ (MillisecondClock::distance (1500, 1000), 500u);
    EXPECT_EQ (MillisecondClock::distance (1000, 1500), 500u);
    EXPECT_EQ (MillisecondClock::distance (5, 0xfffffffbu), 10u);
}

TEST (MillisecondClock, OverrideReplacesTheProcessClockAndRestoresIt)
{
    ManualClock manual (42);

    {
        MillisecondClock::ScopedOverride use (manual);
        EXPECT_EQ (MillisecondClock::getMilliseconds(), 42u);
        manual.advance (3000);
        EXPECT_EQ (MillisecondClock::elapsedSince (42), 3000u);
    }

    EXPECT_NE (MillisecondClock::getMilliseconds(), 3042u);
}

namespace
{
/** A thread that sleeps on the clock until the given time has passed, as the program's threads
    do: each wake-up before that time sends it back to sleep for the time left. */
class SleepUntilDue final : public juce::Thread
{
public:
    explicit SleepUntilDue (juce::uint32 milliseconds) : juce::Thread ("SleepUntilDue"), length (milliseconds) {}
    ~SleepUntilDue() override { stopThread (5000); }

    void run() override
    {
        const auto start = MillisecondClock::getMilliseconds();

        while (! threadShouldExit())
        {
            const auto elapsed = MillisecondClock::elapsedSince (start);

            if (elapsed >= length)
                return;

            if (! MillisecondClock::waitFor (*this, length - elapsed))
                ++earlyWakeUps;
        }
    }

    const juce::uint32 length;
    std::atomic<int> earlyWakeUps { 0 };
};
} // namespace

TEST (MillisecondClock, AThreadSleepingOnTheManualClockWakesAsItMovesAndLeavesOnceItsTimeHasPassed)
{
    ManualClock manual;
    MillisecondClock::ScopedOverride use (manual);
    SleepUntilDue sleeper (500);
    sleeper.startThread();
    ASSERT_TRUE (manual.waitUntilAsleep (sleeper));

    manual.advance (499);
    ASSERT_TRUE (manual.waitUntilAsleep (sleeper)) << "woken, it finds time left and sleeps on";
    EXPECT_TRUE (sleeper.isThreadRunning());
    EXPECT_GE (sleeper.earlyWakeUps, 1);

    manual.advance (1);
    EXPECT_TRUE (sleeper.waitForThreadToExit (5000));
}

TEST (MillisecondClock, ANotifiedThreadLeavesItsSleepEarly)
{
    struct SleepOnce final : juce::Thread
    {
        SleepOnce() : juce::Thread ("SleepOnce") {}
        ~SleepOnce() override { stopThread (5000); }
        void run() override { timePassed = MillisecondClock::waitFor (*this, 100000); }
        std::atomic<bool> timePassed { true };
    };

    ManualClock manual;
    MillisecondClock::ScopedOverride use (manual);
    SleepOnce sleeper;
    sleeper.startThread();
    ASSERT_TRUE (manual.waitUntilAsleep (sleeper));

    sleeper.notify();
    ASSERT_TRUE (sleeper.waitForThreadToExit (5000));
    EXPECT_FALSE (sleeper.timePassed);
    EXPECT_FALSE (manual.waitUntilAsleep (sleeper, 0)) << "no longer listed once awake";
}

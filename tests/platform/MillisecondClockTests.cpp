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

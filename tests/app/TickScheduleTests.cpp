#include "app/TickSchedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Runs the schedule from the frames of a display, a frame every periodMs from start to end:
    each frame whose time has come runs a tick, which then asks for the interval that
    intervalAfter gives for the tick's number. Returns the times the ticks ran. */
template <typename IntervalAfter>
std::vector<juce::uint32> runFrames (TickSchedule& schedule, juce::uint32 start, juce::uint32 end, double periodMs,
                                     IntervalAfter intervalAfter)
{
    std::vector<juce::uint32> ticks;

    for (int frame = 1;; ++frame)
    {
        const auto now = start + (juce::uint32) (frame * periodMs);

        if ((juce::int32) (now - end) > 0)
            return ticks;

        if (! schedule.isDue (now))
            continue;

        const auto tickTime = schedule.takeTick (now);
        ticks.push_back (now);
        schedule.setInterval (intervalAfter (ticks.size()), tickTime);
    }
}
} // namespace

TEST (TickScheduleTest, TicksRunOnTheFramesAfterTheirTimeAndKeepTheirRate)
{
    struct Case
    {
        juce::uint32 start;
        double framePeriodMs;
    };

    // 60 and 100 frames a second, and a clock about to wrap its 32 bits.
    const Case cases[] { { 1000, 1000.0 / 60.0 }, { 1000, 10.0 }, { 0xfffff000u, 10.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.framePeriodMs) + " ms frames from " + juce::String (c.start));

        // The steady interval: 3,300 ms of 33 ms ticks are 100 ticks, each at most a frame late.
        TickSchedule steady (33, c.start);
        const auto ticks = runFrames (steady, c.start, c.start + 3300, c.framePeriodMs, [] (size_t) { return 33u; });
        EXPECT_EQ (ticks.size(), 100u);

        for (size_t i = 0; i < ticks.size(); ++i)
        {
            const auto due = c.start + 33u * (juce::uint32) (i + 1);
            EXPECT_GE ((juce::int32) (ticks[i] - due), 0);
            EXPECT_LT ((juce::int32) (ticks[i] - due), (juce::int32) c.framePeriodMs + 1);
        }

        // An idle window's cycle: a poll tick asks for the short interval while its replies are
        // outstanding, the next for the long one: 133 ms a cycle, 100 cycles in 13,300 ms.
        TickSchedule cycling (100, c.start);
        const auto cycleTicks = runFrames (cycling, c.start, c.start + 13300, c.framePeriodMs,
                                           [] (size_t n) { return n % 2 == 1 ? 33u : 100u; });
        EXPECT_EQ (cycleTicks.size(), 200u);
    }
}

TEST (TickScheduleTest, ATickThatRunsOnceTheTimeHasComeTakesTheSlotAndAnEarlierOneLeavesIt)
{
    TickSchedule schedule (33, 1000);
    EXPECT_EQ (schedule.getNextDue(), 1033u);

    // A tick asked for before its time (a reply the engine waited for) stands for its own time.
    EXPECT_FALSE (schedule.isDue (1020));
    EXPECT_EQ (schedule.takeTick (1020), 1020u);
    EXPECT_EQ (schedule.getNextDue(), 1033u);

    // One that runs after it (a test's own tick) takes the slot: the next frame runs none.
    EXPECT_EQ (schedule.takeTick (1035), 1033u);
    EXPECT_EQ (schedule.getNextDue(), 1066u);
    EXPECT_FALSE (schedule.isDue (1040));

    // Late by a whole interval or more: no run of ticks to catch up, the next one interval on.
    EXPECT_EQ (schedule.takeTick (1200), 1200u);
    EXPECT_EQ (schedule.getNextDue(), 1233u);
}

TEST (TickScheduleTest, AChangedIntervalCountsFromTheTimeGivenAndTheSameIntervalChangesNothing)
{
    TickSchedule schedule (100, 1000);

    // The same interval keeps the time.
    schedule.setInterval (100, 1050);
    EXPECT_EQ (schedule.getNextDue(), 1100u);

    // A click brings the short interval at once.
    schedule.setInterval (33, 1050);
    EXPECT_EQ (schedule.getInterval(), 33u);
    EXPECT_EQ (schedule.getNextDue(), 1083u);

    // A tick that ran late changes the interval from its due time.
    EXPECT_EQ (schedule.takeTick (1090), 1083u);
    schedule.setInterval (100, 1083);
    EXPECT_EQ (schedule.getNextDue(), 1183u);
}

TEST (TickScheduleTest, ARestartCountsFromTheTimeGivenEvenForTheSameInterval)
{
    TickSchedule schedule (100, 1000);

    // A tick that leaves replies to wait for: the next one falls due an idle interval after the
    // short tick that would have looked for them.
    EXPECT_EQ (schedule.takeTick (1100), 1100u);
    schedule.restart (100, 1100 + 33);
    EXPECT_EQ (schedule.getInterval(), 100u);
    EXPECT_EQ (schedule.getNextDue(), 1233u);
    EXPECT_FALSE (schedule.isDue (1200));
    EXPECT_TRUE (schedule.isDue (1233));

    schedule.restart (33, 1233);
    EXPECT_EQ (schedule.getNextDue(), 1266u);
}

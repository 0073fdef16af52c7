/*
 * Holds one due time on the millisecond clock and moves it on as ticks are taken or the interval
 * changes.
 */
#include "TickSchedule.h"

TickSchedule::TickSchedule (juce::uint32 intervalMs, juce::uint32 now) : interval (intervalMs), nextDue (now + intervalMs)
{
}

bool TickSchedule::isDue (juce::uint32 now) const noexcept
{
    return reached (now, nextDue);
}

juce::uint32 TickSchedule::takeTick (juce::uint32 now) noexcept
{
    if (! isDue (now))
        return now;

    // With interval 50 and due time 1000, a tick at 1020 returns 1000 and leaves 1050 due; one at
    // 1060 returns 1060 and leaves 1110.
    const auto due = nextDue;
    nextDue = due + interval;

    if (! reached (now, nextDue))
        return due;

    nextDue = now + interval;
    return now;
}

void TickSchedule::setInterval (juce::uint32 intervalMs, juce::uint32 from) noexcept
{
    if (intervalMs == interval)
        return;

    interval = intervalMs;
    nextDue = from + intervalMs;
}

void TickSchedule::restart (juce::uint32 intervalMs, juce::uint32 from) noexcept
{
    interval = intervalMs;
    nextDue = from + intervalMs;
}

#pragma once

#include <juce_core/juce_core.h>

/**
    When the main window's next tick falls due, on the millisecond clock.

    The window's frames (the display's refresh, which wakes the message thread anyway) look at it
    and run the tick once it is due, so the tick costs no wake-up of its own; a tick therefore
    runs up to one frame after its time. The times lie on a grid of the interval from the due time
    of the last tick that ran on time, so that this lateness never adds up and the ticks keep their
    rate. Any tick that runs once the time has come takes that slot, whatever started it: a tick
    the engine asked for at once, or one a test runs.
*/
class TickSchedule
{
public:
    /** A schedule of the interval whose first tick is due one interval after the given time. */
    TickSchedule (juce::uint32 intervalMs, juce::uint32 now);

    /** Whether a tick is due at the given time. */
    bool isDue (juce::uint32 now) const noexcept;

    /** Tells the schedule that a tick runs at the given time, and returns the time the tick
        stands for: its due time when it was due, when the next one falls due one interval after
        it; now when it was not due (the next due time stays) or a whole interval has been missed
        (the next one falls due one interval after now). */
    juce::uint32 takeTick (juce::uint32 now) noexcept;

    /** Sets the interval. A change makes the next tick fall due one new interval after the given
        time (the time a tick stands for, or the moment of a click); the same interval changes
        nothing. */
    void setInterval (juce::uint32 intervalMs, juce::uint32 from) noexcept;

    /** Sets the interval and makes the next tick fall due one interval after the given time,
        whether or not the interval changes. */
    void restart (juce::uint32 intervalMs, juce::uint32 from) noexcept;

    /** The current interval. */
    juce::uint32 getInterval() const noexcept { return interval; }

    /** When the next tick falls due. */
    juce::uint32 getNextDue() const noexcept { return nextDue; }

private:
    static bool reached (juce::uint32 now, juce::uint32 time) noexcept { return (juce::int32) (now - time) >= 0; }

    juce::uint32 interval, nextDue;
};

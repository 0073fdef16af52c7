#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    The one millisecond clock that every time-out, interval and time stamp of the program reads.

    By default it is the framework's 32-bit millisecond counter. Tests install a ManualClock
    through ScopedOverride so that time-outs can be reached without sleeping.

    A thread that has nothing to do until some time has passed sleeps in waitFor(): on the system
    clock that is one real wait of the time left; a ManualClock wakes every sleeping thread
    whenever it moves, so the thread reads the clock again and sleeps on or goes to work.

    Where a millisecond is too coarse (a simulated device keeping its reply latency), the clock
    also reads in fractions of a millisecond (getPreciseMilliseconds) and a thread can sleep to
    such a moment (waitForPrecisely).
*/
class MillisecondClock
{
public:
    virtual ~MillisecondClock() = default;

    /** Returns this clock's current time in milliseconds. */
    virtual juce::uint32 now() const = 0;

    /** Returns this clock's current time in milliseconds with their fraction, where it has one;
        by default the whole milliseconds of now(). */
    virtual double preciseNow() const { return (double) now(); }

    /** Returns the time of the clock currently installed for the process. */
    static juce::uint32 getMilliseconds();

    /** Returns the precise time of the clock currently installed for the process. */
    static double getPreciseMilliseconds();

    /** Returns the time from one precise time stamp to another, negative when the second lies
        before the first; it stays correct when a clock of whole milliseconds wraps its 32 bits. */
    static double preciseInterval (double from, double to) noexcept;

    /** Returns the distance between two time stamps as an absolute value, which stays
        correct when the 32-bit counter wraps or a stamp lies in the future. */
    static juce::uint32 distance (juce::uint32 a, juce::uint32 b) noexcept;

    /** Returns how many milliseconds have passed since the given time stamp. */
    static juce::uint32 elapsedSince (juce::uint32 stamp);

    /** Sleeps the calling thread on its own event until the given time has passed on the
        installed clock or the thread's notify() wakes it (a WakeableThread's own, else
        juce::Thread's). Returns true when the time has passed, false when the thread was woken
        first. */
    static bool waitFor (const juce::Thread& thread, juce::uint32 milliseconds);

    /** Sleeps like waitFor for a time in fractions of a millisecond. On the system clock the
        sleep ends within a few microseconds of the time: the thread waits on its event until
        shortly before it, then sleeps in slices of a fraction of a millisecond, looking at its
        event between them, and yields the processor for the last moment. Any other clock is
        waited for as waitFor waits, to the next whole millisecond. Returns true when the time
        has passed, false when the thread was woken first. */
    static bool waitForPrecisely (const juce::Thread& thread, double milliseconds);

    /** Replaces the process clock for as long as this object lives. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (MillisecondClock& replacement);
        ~ScopedOverride();

    private:
        MillisecondClock* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };

protected:
    /** Wakes every thread sleeping in waitFor, so that each reads the moved clock again. */
    static void wakeSleepingThreads();

    /** True when the thread sleeps in waitFor and began its sleep after the clock's last move:
        it will do nothing until the clock moves again or it is woken. */
    static bool isAsleepSinceLastMove (const juce::Thread& thread);

    /** Waits in real time, up to the given bound, for a thread to begin a sleep in waitFor. */
    static void waitForAThreadToSleep (int realMilliseconds);

private:
    static std::atomic<MillisecondClock*>& installedClock();
};

/** The default clock: juce::Time::getMillisecondCounter(), and
    juce::Time::getMillisecondCounterHiRes() for the precise time. */
class SystemMillisecondClock final : public MillisecondClock
{
public:
    juce::uint32 now() const override;
    double preciseNow() const override;
};

/** A clock that only moves when told to; safe to read and move from any thread. Moving it wakes
    the threads that sleep on the clock. */
class ManualClock final : public MillisecondClock
{
public:
    explicit ManualClock (juce::uint32 start = 1000) : time (start) {}

    juce::uint32 now() const override { return time.load(); }

    /** Moves the clock forward by the given number of milliseconds. */
    void advance (juce::uint32 milliseconds);

    /** Sets the clock to the given time. */
    void set (juce::uint32 milliseconds);

    /** Waits in real time (up to the bound) until the thread sleeps on this clock, having begun
        its sleep after the clock's last move: the explicit sign that it is idle until the clock
        moves or it is woken. False when the bound passed first. */
    bool waitUntilAsleep (const juce::Thread& thread, int realTimeoutMilliseconds = 5000) const;

private:
    std::atomic<juce::uint32> time;
};

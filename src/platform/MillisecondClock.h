#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    The one millisecond clock that every time-out, interval and time stamp of the program reads.

    By default it is the framework's 32-bit millisecond counter. Tests install a ManualClock
    through ScopedOverride so that time-outs can be reached without sleeping.
*/
class MillisecondClock
{
public:
    virtual ~MillisecondClock() = default;

    /** Returns this clock's current time in milliseconds. */
    virtual juce::uint32 now() const = 0;

    /** Returns the time of the clock currently installed for the process. */
    static juce::uint32 getMilliseconds();

    /** Returns the distance between two time stamps as an absolute value, which stays
        correct when the 32-bit counter wraps or a stamp lies in the future. */
    static juce::uint32 distance (juce::uint32 a, juce::uint32 b) noexcept;

    /** Returns how many milliseconds have passed since the given time stamp. */
    static juce::uint32 elapsedSince (juce::uint32 stamp);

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

private:
    static std::atomic<MillisecondClock*>& installedClock();
};

/** The default clock: juce::Time::getMillisecondCounter(). */
class SystemMillisecondClock final : public MillisecondClock
{
public:
    juce::uint32 now() const override;
};

/** A clock that only moves when told to; safe to read and move from any thread. */
class ManualClock final : public MillisecondClock
{
public:
    explicit ManualClock (juce::uint32 start = 1000) : time (start) {}

    juce::uint32 now() const override { return time.load(); }

    /** Moves the clock forward by the given number of milliseconds. */
    void advance (juce::uint32 milliseconds) { time += milliseconds; }

    /** Sets the clock to the given time. */
    void set (juce::uint32 milliseconds) { time = milliseconds; }

private:
    std::atomic<juce::uint32> time;
};

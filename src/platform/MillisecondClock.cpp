#include "MillisecondClock.h"

#include "WakeableThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
/** A thread's sleep: on the thread's own event when it is a WakeableThread, else on the one
    juce::Thread::wait() and notify() use. */
class ThreadSleep
{
public:
    explicit ThreadSleep (const juce::Thread& threadToSleep)
        : thread (threadToSleep), wakeable (dynamic_cast<const WakeableThread*> (&threadToSleep))
    {
    }

    const juce::Thread& getThread() const noexcept { return thread; }

    /** Returns true when woken, false when the time passed first. */
    bool wait (int milliseconds) const
    {
        return wakeable != nullptr ? wakeable->wait (milliseconds) : thread.wait (milliseconds);
    }

    void wake() const
    {
        if (wakeable != nullptr)
            wakeable->notify();
        else
            thread.notify();
    }

private:
    const juce::Thread& thread;
    const WakeableThread* wakeable;
};

/** A thread in MillisecondClock::waitFor, with the count of clock moves when its sleep began. */
struct Sleeper
{
    const ThreadSleep* sleep;
    juce::uint32 movesAtStart;
};

/** The threads sleeping on the clock, and how often a clock has moved. */
struct SleepingThreads
{
    juce::CriticalSection lock;
    std::vector<const Sleeper*> sleepers;
    juce::uint32 moves = 0;
    juce::WaitableEvent sleeperArrived;

    static SleepingThreads& get()
    {
        static SleepingThreads instance;
        return instance;
    }
};

/** Lists a sleeper for the length of one wait. */
class ScopedSleeper
{
public:
    explicit ScopedSleeper (const ThreadSleep& sleep)
    {
        auto& all = SleepingThreads::get();

        {
            const juce::ScopedLock sl (all.lock);
            sleeper = { &sleep, all.moves };
            all.sleepers.push_back (&sleeper);
        }

        all.sleeperArrived.signal();
    }

    ~ScopedSleeper()
    {
        auto& all = SleepingThreads::get();
        const juce::ScopedLock sl (all.lock);
        all.sleepers.erase (std::find (all.sleepers.begin(), all.sleepers.end(), &sleeper));
    }

private:
    Sleeper sleeper {};

    JUCE_DECLARE_NON_COPYABLE (ScopedSleeper)
};

/** How a precise sleep on the system clock ends: the thread's event is waited on (in whole
    milliseconds, which a busy system overshoots) until this long before the moment... */
constexpr double eventWaitMarginMs = 1.0;

/** ...then the thread sleeps in slices of at most this long, ending this much early, and yields
    for what is left: on a busy system a short sleep ends a tenth of a millisecond or two late. */
constexpr double sliceMs = 0.25;
constexpr double yieldMarginMs = 0.3;
} // namespace

juce::uint32 SystemMillisecondClock::now() const
{
    return juce::Time::getMillisecondCounter();
}

double SystemMillisecondClock::preciseNow() const
{
    return juce::Time::getMillisecondCounterHiRes();
}

std::atomic<MillisecondClock*>& MillisecondClock::installedClock()
{
    static SystemMillisecondClock systemClock;
    static std::atomic<MillisecondClock*> installed { &systemClock };
    return installed;
}

juce::uint32 MillisecondClock::getMilliseconds()
{
    return installedClock().load()->now();
}

double MillisecondClock::getPreciseMilliseconds()
{
    return installedClock().load()->preciseNow();
}

double MillisecondClock::preciseInterval (double from, double to) noexcept
{
    // The difference reduced into the half turn of the 32-bit counter on either side of zero.
    return std::remainder (to - from, 4294967296.0);
}

juce::uint32 MillisecondClock::distance (juce::uint32 a, juce::uint32 b) noexcept
{
    const auto forward = a - b;
    const auto backward = b - a;
    return juce::jmin (forward, backward);
}

juce::uint32 MillisecondClock::elapsedSince (juce::uint32 stamp)
{
    return distance (getMilliseconds(), stamp);
}

bool MillisecondClock::waitFor (const juce::Thread& thread, juce::uint32 milliseconds)
{
    // Listed before the clock is read: a move from then on signals the thread's event, which
    // keeps the signal until the wait below takes it.
    const ThreadSleep sleep (thread);
    const ScopedSleeper listed (sleep);
    const auto start = getMilliseconds();
    sleep.wait ((int) juce::jmin (milliseconds, (juce::uint32) std::numeric_limits<int>::max()));
    return elapsedSince (start) >= milliseconds;
}

bool MillisecondClock::waitForPrecisely (const juce::Thread& thread, double milliseconds)
{
    const auto* clock = installedClock().load();

    // Only the system clock moves by itself; another one wakes its sleepers when it moves.
    if (dynamic_cast<const SystemMillisecondClock*> (clock) == nullptr)
        return waitFor (thread, (juce::uint32) std::ceil (juce::jlimit (0.0, (double) std::numeric_limits<juce::uint32>::max(), milliseconds)));

    const ThreadSleep sleep (thread);
    const ScopedSleeper listed (sleep);
    const auto end = clock->preciseNow() + milliseconds;

    for (;;)
    {
        const auto left = end - clock->preciseNow();

        if (left <= 0.0)
            return true;

        const auto eventWaitMs = juce::jmin (left - eventWaitMarginMs, (double) std::numeric_limits<int>::max());

        if (eventWaitMs >= 1.0)
        {
            if (sleep.wait ((int) eventWaitMs))
                return end - clock->preciseNow() <= 0.0;
        }
        else if (sleep.wait (0))
        {
            return end - clock->preciseNow() <= 0.0;
        }
        else if (left > yieldMarginMs)
        {
            std::this_thread::sleep_for (std::chrono::duration<double, std::milli> (juce::jmin (sliceMs, left - yieldMarginMs)));
        }
        else
        {
            std::this_thread::yield();
        }
    }
}

void MillisecondClock::wakeSleepingThreads()
{
    auto& all = SleepingThreads::get();
    const juce::ScopedLock sl (all.lock);
    ++all.moves;

    for (auto* sleeper : all.sleepers)
        sleeper->sleep->wake();
}

bool MillisecondClock::isAsleepSinceLastMove (const juce::Thread& thread)
{
    auto& all = SleepingThreads::get();
    const juce::ScopedLock sl (all.lock);
    return std::any_of (all.sleepers.begin(), all.sleepers.end(),
                        [&] (const Sleeper* s)
                        { return &s->sleep->getThread() == &thread && s->movesAtStart == all.moves; });
}

void MillisecondClock::waitForAThreadToSleep (int realMilliseconds)
{
    SleepingThreads::get().sleeperArrived.wait (realMilliseconds);
}

MillisecondClock::ScopedOverride::ScopedOverride (MillisecondClock& replacement)
    : previous (installedClock().exchange (&replacement))
{
    wakeSleepingThreads();
}

MillisecondClock::ScopedOverride::~ScopedOverride()
{
    installedClock().store (previous);
    wakeSleepingThreads();
}

//==============================================================================
void ManualClock::advance (juce::uint32 milliseconds)
{
    time += milliseconds;
    wakeSleepingThreads();
}

void ManualClock::set (juce::uint32 milliseconds)
{
    time = milliseconds;
    wakeSleepingThreads();
}

bool ManualClock::waitUntilAsleep (const juce::Thread& thread, int realTimeoutMilliseconds) const
{
    // A bound in real time: this clock stands still while the test waits.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) realTimeoutMilliseconds;

    while (! isAsleepSinceLastMove (thread))
    {
        const auto now = juce::Time::getMillisecondCounter();

        if ((juce::int32) (end - now) <= 0)
            return false;

        waitForAThreadToSleep ((int) (end - now));
    }

    return true;
}

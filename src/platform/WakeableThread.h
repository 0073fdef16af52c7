#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

/**
    A thread that sleeps on an event of its own and is woken without a second wait.

    juce::Thread::notify() signals the sleeping thread while it still holds the event's lock, so
    the woken thread usually runs only to block on that lock once more: two context switches for
    each wake-up. Here notify() sets the event under the lock and wakes the sleeper after letting
    the lock go.

    wait() and notify() take the place of juce::Thread's, which they hide; MillisecondClock
    sleeps and wakes a thread of this class on this event too, however it is referred to. A
    request to exit (signalThreadShouldExit(), stopThread()) wakes it.
*/
class WakeableThread : public juce::Thread,
                       private juce::Thread::Listener
{
public:
    /** Creates the thread with a name (see juce::Thread). */
    explicit WakeableThread (const juce::String& name, size_t stackSize = 0);

    /** Waits for a notify() that may still be on its way out before the event goes. */
    ~WakeableThread() override;

    /** Sleeps the calling thread until notify() is called or the time has passed (a negative
        time: no limit). A notify() since the last wait ends the wait at once; the wait takes it.
        Returns true when woken, false when the time passed. */
    bool wait (int timeOutMilliseconds) const;

    /** Wakes the thread from wait(), or ends its next wait at once. Safe from any thread. */
    void notify() const;

private:
    void exitSignalSent() override;

    mutable std::mutex mutex;
    mutable std::condition_variable condition;
    mutable bool signalled = false;
    mutable std::atomic<int> notifiesUnderway { 0 };

    JUCE_DECLARE_NON_COPYABLE (WakeableThread)
};

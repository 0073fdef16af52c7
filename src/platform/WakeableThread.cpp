#include "WakeableThread.h"

#include <chrono>
#include <thread>

WakeableThread::WakeableThread (const juce::String& name, size_t stackSize)
    : juce::Thread (name, stackSize)
{
    addListener (this);
}

WakeableThread::~WakeableThread()
{
    removeListener (this);

    // A notify() may have set the event and woken the sleeper, which went on to end the thread
    // and have this object deleted, before the call let go of the condition.
    while (notifiesUnderway.load() != 0)
        std::this_thread::yield();
}

bool WakeableThread::wait (int timeOutMilliseconds) const
{
    std::unique_lock<std::mutex> lock (mutex);
    const auto isSignalled = [this] { return signalled; };

    if (timeOutMilliseconds < 0)
        condition.wait (lock, isSignalled);
    else if (! condition.wait_for (lock, std::chrono::milliseconds (timeOutMilliseconds), isSignalled))
        return false;

    signalled = false;
    return true;
}

void WakeableThread::notify() const
{
    ++notifiesUnderway;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        signalled = true;
    }

    condition.notify_one();
    --notifiesUnderway;
}

void WakeableThread::exitSignalSent()
{
    notify();
}

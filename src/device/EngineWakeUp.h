#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    Tells whoever drives the device-operation engine that it can go on at once rather than at its
    next tick: a reply the engine waits for has arrived, or a worker job has ended. Any thread may
    signal it. The engine shares it with the transactions and workers it starts, so a signal that
    comes after the engine has gone reaches an object that still exists and calls nothing.
*/
class EngineWakeUp
{
public:
    /** The function a signal calls, on the signalling thread; it must only post a message.
        Empty stops the calls. */
    void setHandler (std::function<void()> newHandler)
    {
        const juce::ScopedLock sl (lock);
        handler = std::move (newHandler);
    }

    void signal()
    {
        const juce::ScopedLock sl (lock);

        if (handler != nullptr)
            handler();
    }

private:
    juce::CriticalSection lock;
    std::function<void()> handler;
};

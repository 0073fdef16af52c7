#pragma once

#include <juce_core/juce_core.h>

/**
    Holds the lock that keeps the maker's other programs off the device's port pair while this
    editor uses it. A new object holds nothing; deleting it releases what it holds.
*/
class ExclusivePortLock
{
public:
    ExclusivePortLock() = default;
    ~ExclusivePortLock();

    /** True while an inter-process lock is held. */
    bool isLocked() const noexcept { return lock != nullptr; }

    /** Releases the inter-process lock, if one is held. */
    void release();

private:
    std::unique_ptr<juce::InterProcessLock> lock;

    JUCE_DECLARE_NON_COPYABLE (ExclusivePortLock)
};

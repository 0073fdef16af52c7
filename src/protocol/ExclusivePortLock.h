#pragma once

#include "platform/NoticeBoard.h"

#include <juce_core/juce_core.h>

/**
    Claims the port pair this editor uses with a named inter-process lock, so that another of the
    maker's programs that tries the same pair finds it taken. A new object holds nothing; deleting
    it releases what it holds.
*/
class ExclusivePortLock
{
public:
    ExclusivePortLock() = default;
    ~ExclusivePortLock();

    /** Releases any held lock, then takes the lock of the given model and port pair without
        waiting. On failure nothing is held and, when postNotice is true, the inUseNotice() goes to
        the process's notice board. */
    bool acquire (juce::uint16 model, const juce::String& inName, const juce::String& outName, bool postNotice);

    /** What the user is told when the lock is held by another program. */
    static Notice inUseNotice();

    /** Releases the lock, if one is held. */
    void release();

    /** True while a lock is held. */
    bool isHeld() const noexcept { return lock != nullptr; }

    /** The lock name of a model and port pair: "QEL.<model in upper-case hex>.<in>.<out>", each
        port name trimmed and its blanks replaced by hyphens. */
    static juce::String makeLockName (juce::uint16 model, const juce::String& inName, const juce::String& outName);

    /** The name as it reaches the lock file: every character outside [A-Za-z0-9._-] becomes '_',
        and a name made only of dots gets an underscore, so no port name can change the path. */
    static juce::String makeFileSafeName (const juce::String& lockName);

private:
    std::unique_ptr<juce::InterProcessLock> lock;

    JUCE_DECLARE_NON_COPYABLE (ExclusivePortLock)
};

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

    /** The environment variable that names another folder for the lock files. */
    static constexpr const char* lockFolderVariable = "KR5_PORT_LOCK_FOLDER";

    /** The folder of the lock files: the one named by the environment variable
        lockFolderVariable (an absolute path), or an empty File for the framework's own folder
        (/var/tmp, or /tmp without it), where the maker's other programs look too. Each test
        process names a folder of its own, so that test runs and a running program never meet. */
    static juce::File getLockFolder();

    /** What the inter-process lock is created with for a lock name: the file-safe name, as a
        path in the lock folder when one is configured. */
    static juce::String makeLockPath (const juce::String& lockName);

private:
    std::unique_ptr<juce::InterProcessLock> lock;

    JUCE_DECLARE_NON_COPYABLE (ExclusivePortLock)
};

#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>

/**
    Writes a backup's files on a thread of its own, so that the message thread never waits for
    the disk: each file goes through the safe writer (write to a temporary sibling, then replace),
    one after another in the order given.

    The owner collects the outcomes on its own thread with takeFinished(), in the order the
    files were given; the wake-up callback, called on the writer's thread after each file, only
    tells it that one is ready. A file named after its content may take a number in brackets:
    the name is picked just before the write, after every earlier file is on disk.
*/
class BackupFileWriter : private juce::Thread
{
public:
    /** A file to write. */
    struct Job
    {
        /** The file, or, with findFreeName, the name wanted in its folder. */
        juce::File file;

        /** Writes beside an existing file of that name instead, numbered in brackets. */
        bool findFreeName = false;

        juce::MemoryBlock data;
    };

    /** Called on the writer's thread once a file is written or has failed: it must only signal. */
    using WakeUp = std::function<void()>;

    explicit BackupFileWriter (WakeUp wakeUp);

    /** Writes whatever is still queued, then stops the thread. */
    ~BackupFileWriter() override;

    /** Queues a file to write. */
    void write (Job job);

    /** The error texts of the files written since the last call, in their order, an empty text
        for each one that was written; clears them. */
    juce::StringArray takeFinished();

    /** True while a given file is waiting, being written, or its outcome has not been taken. */
    bool hasUnfinished() const;

    /** Waits until every queued file is written (the owner goes away). */
    void waitUntilWritten();

private:
    void run() override;

    WakeUp wakeUp;
    mutable juce::CriticalSection lock;
    std::deque<Job> queued;
    juce::StringArray finished;
    int inProgress = 0; ///< queued or being written
    juce::WaitableEvent written;

    JUCE_DECLARE_NON_COPYABLE (BackupFileWriter)
};

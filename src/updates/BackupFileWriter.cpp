/*
 * Writes queued files one after another on a thread of its own. write() queues a job and wakes the
 * thread; run() stores the data and leaves one result per job for takeFinished(). The lock guards
 * the queue, the results and the count of open jobs.
 */
#include "updates/BackupFileWriter.h"

#include "settings/FileHelpers.h"

#include <optional>

BackupFileWriter::BackupFileWriter (WakeUp wakeUpToUse) : juce::Thread ("Backup file writer"), wakeUp (std::move (wakeUpToUse))
{
    startThread();
}

BackupFileWriter::~BackupFileWriter()
{
    // Must come before stopThread(), since run() leaves its loop on the exit flag even with jobs
    // still queued.
    waitUntilWritten();
    stopThread (-1);
}

void BackupFileWriter::write (Job job)
{
    {
        const juce::ScopedLock sl (lock);
        queued.push_back (std::move (job));
        ++inProgress;
    }

    notify();
}

juce::StringArray BackupFileWriter::takeFinished()
{
    const juce::ScopedLock sl (lock);
    return std::exchange (finished, {});
}

bool BackupFileWriter::hasUnfinished() const
{
    const juce::ScopedLock sl (lock);
    return inProgress > 0 || ! finished.isEmpty();
}

void BackupFileWriter::waitUntilWritten()
{
    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);

            if (inProgress == 0)
                return;
        }

        written.wait (-1);
    }
}

void BackupFileWriter::run()
{
    while (! threadShouldExit())
    {
        std::optional<Job> job;

        {
            const juce::ScopedLock sl (lock);

            if (! queued.empty())
            {
                job = std::move (queued.front());
                queued.pop_front();
            }
        }

        if (! job.has_value())
        {
            wait (-1);
            continue;
        }

        const auto& wanted = job->file;
        // The free name is looked for just before writing, so files written by earlier jobs are
        // taken into account.
        const auto file = job->findFreeName ? wanted.getParentDirectory().getNonexistentChildFile (
                                                  wanted.getFileNameWithoutExtension(), wanted.getFileExtension())
                                            : wanted;
        const auto error = writeBlockToFile (file, job->data);

        {
            const juce::ScopedLock sl (lock);
            // Result and count change under one lock, so hasUnfinished() cannot miss a job between
            // them.
            finished.add (error);
            --inProgress;
        }

        written.signal();

        // Runs on the writer thread, outside the lock.
        if (wakeUp != nullptr)
            wakeUp();
    }
}

/*
 * Starts, stops and replaces the worker threads and decides when polling results may reach the
 * model. A thread is asked to exit and given a limited wait; a polling or job thread that overruns
 * it on replacement or stopping moves to the retired list until it has ended. Two flags under
 * syncLock describe the model: followed, kept without being followed, or neither, and they are
 * never both true. Disabling the sync clears the model, whereas keepModelWithoutSync() leaves it
 * for resumeKeptModel().
 */
#include "DeviceWorkers.h"

#include "DeviceNameCaches.h"
#include "PresetGridRecords.h"

DeviceWorkers::DeviceWorkers (WorkerFactory createWorkerToUse, PresetGridRecords& recordsToFill, DeviceNameCaches& namesToFill)
    : createWorker (std::move (createWorkerToUse)), records (recordsToFill), names (namesToFill)
{
}

DeviceWorkers::~DeviceWorkers()
{
    stopWorkerThreads();
    jobThread.reset();
    bundleThread.reset();
    pollingThread.reset();
    retiredThreads.clear();
}

void DeviceWorkers::signalWorkerThreadsToExit()
{
    // Plain pointers for one loop; ownership stays with the members, and null entries are passed
    // over below.
    juce::Array<DeviceManagerThread*> threads (retiredThreads.begin(), retiredThreads.size());
    threads.add (pollingThread.get(), jobThread.get(), bundleThread.get());

    for (auto* thread : threads)
    {
        if (thread != nullptr)
        {
            thread->signalThreadShouldExit();
            // Wakes a thread that sleeps in a wait, which would otherwise see the exit flag only
            // when that wait runs out.
            thread->notify();
        }
    }
}

void DeviceWorkers::stopWorkerThreads (int timeoutMs)
{
    // All are signalled before the first wait, so they wind down side by side. The time-out still
    // applies to each thread separately.
    signalWorkerThreadsToExit();

    for (auto* thread : retiredThreads)
        thread->stopWithoutKilling (timeoutMs);

    deleteEndedRetiredThreads();

    // These are stopped but not deleted, so getPollingThread() and getJobThread() still return
    // them afterwards.
    for (auto* thread : { pollingThread.get(), jobThread.get(), static_cast<DeviceManagerThread*> (bundleThread.get()) })
        if (thread != nullptr)
            thread->stopWithoutKilling (timeoutMs);
}

void DeviceWorkers::replacePollingThread()
{
    startPollingThread (false);
}

void DeviceWorkers::startPollingThread (bool keepModel)
{
    if (pollingThread != nullptr)
    {
        pollingThread->signalThreadShouldExit();
        pollingThread->notify();

        // A thread still waiting for a reply after the wait is left to end with its request's
        // time-out rather than killed with a transaction the MIDI engine may still hold.
        if (! pollingThread->waitForThreadToExit (pollingThreadStopTimeoutMs))
            retiredThreads.add (pollingThread.release());
    }

    auto thread = createWorker (pollingThreadName);

    // Before it starts, the new thread has published only its empty start, which is not taken.
    if (thread != nullptr && keepModel)
        records.skipPollingResults (*thread);

    // A worker that the factory has already started is left as it is.
    if (thread != nullptr && ! thread->isThreadRunning())
        thread->startJob (jobPolling, 0);

    // Deletes the previous thread if it ended in time; a retired one has already been released
    // from the member. If no worker could be made, there is no polling thread from here on.
    pollingThread = std::move (thread);
}

void DeviceWorkers::deleteEndedRetiredThreads()
{
    // Runs backwards, as removing an entry, which also deletes the thread, moves the later ones
    // down.
    for (int i = retiredThreads.size(); --i >= 0;)
        if (! retiredThreads.getUnchecked (i)->isThreadRunning())
            retiredThreads.remove (i);
}

void DeviceWorkers::stopJobThread (int timeoutMs)
{
    if (jobThread == nullptr)
        return;

    if (jobThread->isThreadRunning())
    {
        jobThread->signalThreadShouldExit();
        jobThread->notify();

        // A worker still waiting for its request's end then is retired rather than killed.
        if (! jobThread->waitForThreadToExit (timeoutMs))
        {
            // The member is null after this, as after the reset below, so the place is free for
            // the next worker either way.
            retiredThreads.add (jobThread.release());
            return;
        }
    }

    jobThread.reset();
}

void DeviceWorkers::setPollingThread (std::unique_ptr<DeviceManagerThread> thread)
{
    // Unlike startPollingThread(), this never retires the previous thread: it is stopped here and
    // deleted by the assignment below.
    if (pollingThread != nullptr)
        pollingThread->stopWithoutKilling (threadStopTimeoutMs);

    pollingThread = std::move (thread);
}

//==============================================================================
void DeviceWorkers::syncFromPollingThread()
{
    // A polling thread told to exit stays in its member, so this test is what keeps its last
    // results out of a model that was cleared or kept.
    if (! isModelSyncEnabled() || pollingThread == nullptr)
        return;

    records.takePollingResults (*pollingThread, names.getRecentPresets());
}

void DeviceWorkers::showConfirmedScene (int scene)
{
    showConfirmedChange ([scene] (PresetStatus& status) { status.setScene (scene); });
}

void DeviceWorkers::showConfirmedPreset (int preset)
{
    juce::String name;
    names.getPresetNameAt (preset, name);
    showConfirmedChange ([preset, &name] (PresetStatus& status) { status.setPreset (preset, name); });
}

void DeviceWorkers::showConfirmedChange (const std::function<void (PresetStatus&)>& change)
{
    if (! isModelSyncEnabled())
        return;

    // First, so that the next model sync takes no status that the device answered before.
    if (pollingThread != nullptr)
        pollingThread->discardStatusRead();

    records.changePresetStatus (change);
}

// The pause is a setting of the current thread. Without one the call does nothing, and
// startPollingThread() does not carry the pause over to a new thread.
void DeviceWorkers::setStatusPollingEnabled (bool shouldPoll)
{
    if (pollingThread != nullptr)
        pollingThread->setStatusPollPaused (! shouldPoll);
}

void DeviceWorkers::setGridPollingEnabled (bool shouldPoll)
{
    if (pollingThread != nullptr)
        pollingThread->setGridPollPaused (! shouldPoll);
}

bool DeviceWorkers::isStatusPollingEnabled() const
{
    return pollingThread == nullptr || ! pollingThread->isStatusPollPaused();
}

bool DeviceWorkers::isGridPollingEnabled() const
{
    return pollingThread == nullptr || ! pollingThread->isGridPollPaused();
}

bool DeviceWorkers::isModelSyncEnabled() const
{
    const juce::ScopedLock sl (syncLock);
    return modelSyncEnabled;
}

void DeviceWorkers::setModelSyncEnabled (bool shouldSync)
{
    {
        const juce::ScopedLock sl (syncLock);
        // Worked out before modelKept is cleared. After keepModelWithoutSync() the sync is already
        // off, so disabling it again would return early below and leave the kept status and grid
        // in place.
        const auto forgetKeptModel = modelKept && ! shouldSync;
        modelKept = false;

        if (modelSyncEnabled == shouldSync && ! forgetKeptModel)
            return;

        modelSyncEnabled = shouldSync;
    }

    // Enabling sets the flag and starts no thread; that is up to replacePollingThread() or
    // setPollingThread().
    if (shouldSync)
        return;

    // Does not wait for the thread. The flag is already off, so what it still reads is not copied
    // into the cleared model.
    signalPollingThreadToExit();
    records.invalidateStatus (true);
    records.clearGrid();
}

void DeviceWorkers::keepModelWithoutSync()
{
    {
        const juce::ScopedLock sl (syncLock);

        // With the sync off there is nothing new to keep, and a model kept by an earlier call
        // stays kept.
        if (! modelSyncEnabled)
            return;

        modelSyncEnabled = false;
        modelKept = true;
    }

    signalPollingThreadToExit();
}

bool DeviceWorkers::resumeKeptModel()
{
    {
        const juce::ScopedLock sl (syncLock);

        if (! modelKept)
            return false;

        modelKept = false;
        modelSyncEnabled = true;
    }

    // Called outside the lock, as it may wait up to 1000 ms for the previous thread, and
    // isModelSyncEnabled() would block for that long.
    startPollingThread (true);
    return true;
}

void DeviceWorkers::signalPollingThreadToExit()
{
    if (pollingThread != nullptr)
    {
        pollingThread->signalThreadShouldExit();
        pollingThread->notify();
    }
}

bool DeviceWorkers::isEditorRefreshPending() const
{
    const juce::ScopedLock sl (flagLock);
    return editorRefreshPending;
}

void DeviceWorkers::setEditorRefreshPending (bool isPending)
{
    // This flag has a lock of its own, so it never waits for a change of the model sync.
    const juce::ScopedLock sl (flagLock);
    editorRefreshPending = isPending;
}

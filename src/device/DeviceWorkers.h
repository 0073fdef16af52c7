#pragma once

#include "DeviceManagerThread.h"
#include "PresetCabBundleThread.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class DeviceNameCaches;
class PresetGridRecords;

/**
    The device manager's worker threads: the polling thread that keeps reading the device's
    status and grid, the worker of the current job step and the bundle worker (both run by the
    engine's JobStepRunner, a friend), and the threads that were replaced or stopped while still
    waiting for a reply, each deleted once it has ended. None is ever killed.
*/
class DeviceWorkers
{
public:
    /** How long the manager waits for each worker thread to stop. */
    static constexpr int threadStopTimeoutMs = 4000;

    /** How long replacePollingThread() waits for the previous polling thread to stop. */
    static constexpr int pollingThreadStopTimeoutMs = 1000;

    /** The name of the polling thread. */
    static constexpr const char* pollingThreadName = "PollingThread";

    /** What makes a worker for the connected device (null when none can be made). */
    using WorkerFactory = std::function<std::unique_ptr<DeviceManagerThread> (const juce::String& threadName)>;

    /** The workers of a manager, whose polling results go into the records and recent presets. */
    DeviceWorkers (WorkerFactory createWorkerToUse, PresetGridRecords& recordsToFill, DeviceNameCaches& namesToFill);
    ~DeviceWorkers();

    //==============================================================================
    /** The worker that runs the current job step, or null. */
    DeviceManagerThread* getJobThread() const noexcept { return jobThread.get(); }

    /** The polling thread, or null. */
    DeviceManagerThread* getPollingThread() const noexcept { return pollingThread.get(); }

    /** Takes over a polling thread, stopping and deleting the previous one. */
    void setPollingThread (std::unique_ptr<DeviceManagerThread> thread);

    /** Replaces the polling thread by a new one running the polling job. The previous one is
        given at most 1000 ms to stop; one still waiting for a reply then is retired and deleted
        once it has ended, never killed. */
    void replacePollingThread();

    /** Polling and job threads that were replaced or stopped while still waiting for a reply; each
        is deleted once it has ended. */
    int getNumRetiredThreads() const noexcept { return retiredThreads.size(); }

    /** Deletes the retired threads that have ended. */
    void deleteEndedRetiredThreads();

    /** Asks the polling and job threads to exit without waiting; each lets its request end first. */
    void signalWorkerThreadsToExit();

    /** Asks the polling and job threads to exit and waits for each. At shutdown the program
        signals them, stops the MIDI engine for good (which lets the request in flight go) and then waits
        here, so that no worker is left waiting on a transaction nobody will finish. A thread that
        has not ended after the time-out takes its request back from the engine and ends; none is
        killed (DeviceManagerThread::stopWithoutKilling). */
    void stopWorkerThreads (int timeoutMs = threadStopTimeoutMs);

    /** Stops and deletes the job worker; one still waiting for its request's end after the
        time-out is retired rather than killed. */
    void stopJobThread (int timeoutMs);

    //==============================================================================
    /** Copies the polling thread's results into the model, never waiting on its lock. */
    void syncFromPollingThread();

    /** Shows a scene change, or a preset change, that the device has confirmed in the model at
        once rather than at the next status poll: the preset comes with its name from the names
        read, and the rest of its status follows from the polling thread, which forgets the
        status it read before and reads it again. Nothing happens while the model does not
        follow the polling thread. Message thread only, as the model sync. */
    void showConfirmedScene (int scene);
    void showConfirmedPreset (int preset);

    /** Pauses or resumes the polling thread's status and grid reads. */
    void setStatusPollingEnabled (bool shouldPoll);
    void setGridPollingEnabled (bool shouldPoll);

    /** False while that half of the polling thread's job is paused; true without a thread. */
    bool isStatusPollingEnabled() const;
    bool isGridPollingEnabled() const;

    /** While enabled, the polling results are copied into the model; disabling it stops the
        polling thread and forgets the status and the grid (also those that keepModelWithoutSync()
        kept). */
    bool isModelSyncEnabled() const;
    void setModelSyncEnabled (bool shouldSync);

    /** Stops the model sync and the polling thread as disabling the sync does, but keeps the
        status and the grid, for a link that is to come back to the same device. */
    void keepModelWithoutSync();

    /** Goes on with the model that keepModelWithoutSync() kept: the sync again, with a new
        polling thread whose results replace the model's from its first publication on. False,
        doing nothing, when no model is kept. */
    bool resumeKeptModel();

    /** True while the device's editor-refresh parameter is set. */
    bool isEditorRefreshPending() const;
    void setEditorRefreshPending (bool isPending);

private:
    friend class JobStepRunner;

    void showConfirmedChange (const std::function<void (PresetStatus&)>& change);
    void signalPollingThreadToExit();
    void startPollingThread (bool keepModel);

    WorkerFactory createWorker;
    PresetGridRecords& records;
    DeviceNameCaches& names;

    std::unique_ptr<DeviceManagerThread> pollingThread, jobThread;
    std::unique_ptr<PresetCabBundleThread> bundleThread;
    juce::OwnedArray<DeviceManagerThread> retiredThreads;

    juce::CriticalSection flagLock, syncLock;
    bool editorRefreshPending = false;
    bool modelSyncEnabled = false, modelKept = false;

    JUCE_DECLARE_NON_COPYABLE (DeviceWorkers)
};

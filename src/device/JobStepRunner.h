#pragma once

#include "EngineWakeUp.h"

#include <juce_core/juce_core.h>

#include <memory>

class Ded3DeviceManager;
class DeviceManagerThread;
class PresetStateMachine;

/**
    The steps of the device operations that run on a worker thread: a job step starts the job
    worker with the step's job and argument, holds while it runs, and hands what the job read to
    the manager's services (cabinets, clipboards, identity) once it has ended; the bundle steps do
    the same with the bundle worker. Both workers belong to the manager's DeviceWorkers.
*/
class JobStepRunner
{
public:
    /** The job steps of a manager; a worker's end signals the wake-up. The manager outlives
        them. */
    JobStepRunner (Ded3DeviceManager& ownerToUse, std::shared_ptr<EngineWakeUp> wakeUpToUse);

    /** The worker job a step runs; 0 for a step that runs none. */
    static int getStepJobCode (int code);

    /** False for a step whose worker job has no body yet. */
    static bool isStepBuilt (int code);

    /** Runs a job step: starts its worker on the first call, holds the operation while the
        worker runs, then collects the results or, when the job did not do its work, fails the
        operation. */
    void runJobStep (PresetStateMachine& operation, int code);

    /** Runs "Import Preset Bundle" or "Export Preset Bundle" on the bundle worker the same way;
        an export leaves its bundle in the clipboards. */
    void runBundleStep (PresetStateMachine& operation, int code);

    /** True while the job worker runs a job that has not returned, or the bundle worker runs. */
    bool isWorkerBusy() const;

private:
    /** While the worker runs: its status text becomes the busy text and the step holds. */
    static bool holdWhileRunning (PresetStateMachine& operation, DeviceManagerThread& worker);
    void startJob (PresetStateMachine& operation, int code);
    void collectJobResults (PresetStateMachine& operation, int code, DeviceManagerThread& worker);

    Ded3DeviceManager& owner;
    std::shared_ptr<EngineWakeUp> engineWakeUp;

    JUCE_DECLARE_NON_COPYABLE (JobStepRunner)
};

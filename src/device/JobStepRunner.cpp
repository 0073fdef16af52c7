/*
 * Runs the steps that need a worker thread by polling: the first call for a step starts the
 * worker, and later calls hold the operation until the thread has ended. One table turns a step
 * code into a job and the source of its argument. When a job succeeds, its results are copied from
 * the worker's job data into the manager's services, and the worker slot is emptied for the next
 * step. The clipboards connect separate steps, since what a copy step leaves there can be the
 * input of a later paste step.
 */
#include "JobStepRunner.h"

#include "Ded3DeviceManager.h"
#include "OperationSteps.h"

namespace Step = OperationStep;

namespace
{
/** The job and argument of a job step; job 0 for any other step. */
struct JobOfStep
{
    int job = 0;
    // Tells startJob() where the job's integer argument comes from: packed and block take the
    // operation's packedArg and blockId, presetNumber takes the number in the preset status,
    // scratchCabinets is a fixed constant, and none passes 0.
    enum Argument
    {
        none,
        packed,
        block,
        presetNumber,
        scratchCabinets
    } argument = none;
};

// The single link between step codes and jobs. An entry that names only a job leaves the argument
// at none, and an unlisted code gives job 0, which the callers read as a step without a worker
// job.
JobOfStep getJobOfStep (int code)
{
    switch (code)
    {
        case Step::blockLibRead: return { jobReadBlockLibrary };
        case Step::getParamInfoAll: return { jobReadBlockDefinitions };
        case Step::getParamInfo: return { jobReadParamDefinition, JobOfStep::packed };
        case Step::getPatchNames: return { jobReadPresetNames };
        case Step::getUserCabinets: return { jobReadCabNames, JobOfStep::packed };
        case Step::getScratchCabinets: return { jobReadCabNames, JobOfStep::scratchCabinets };
        case Step::patchRevert: return { jobRevertPreset, JobOfStep::presetNumber };
        case Step::patchClear: return { jobClearPreset };
        case Step::sceneCopyTo: return { jobCopyScene, JobOfStep::packed };
        case Step::sceneSwap: return { jobSwapScenes, JobOfStep::packed };
        case Step::patchBatchSet: return { jobBatchSetParameter };
        case Step::patchSceneNames: return { jobListPresetSceneNames, JobOfStep::packed };
        case Step::effectBypassAllScenes: return { jobSetBypassAllScenes, JobOfStep::packed };
        case Step::effectBypassAll: return { jobBypassAllInScene, JobOfStep::packed };
        case Step::effectSetChannelAllScenes: return { jobSetChannelAllScenes, JobOfStep::packed };
        case Step::blockConnect: return { jobConnectCells };
        // The two block copies and the channel copy run the same job with the same kind of
        // argument; they differ only in where collectJobResults() puts the entries.
        case Step::blockCopyToBlocklib: return { jobCopyBlocks, JobOfStep::block };
        case Step::blockCopyToClipboard: return { jobCopyBlocks, JobOfStep::block };
        case Step::blockPasteFromClipboard: return { jobPasteBlock, JobOfStep::block };
        case Step::channelCopyToClipboard: return { jobCopyBlocks, JobOfStep::block };
        case Step::channelPasteFromClipboard: return { jobPasteChannel, JobOfStep::packed };
        case Step::channelCopyToAll: return { jobCopyChannelToAll, JobOfStep::packed };
        case Step::kwClearLayout: return { jobClearLayout, JobOfStep::packed };
        case Step::kwCopyLayout: return { jobCopyLayout, JobOfStep::packed };
        case Step::kwPasteLayout: return { jobPasteLayout, JobOfStep::packed };
        case Step::kwClearSwitch: return { jobClearSwitch, JobOfStep::packed };
        case Step::kwCopySwitch: return { jobCopySwitch, JobOfStep::packed };
        case Step::kwPasteSwitch: return { jobPasteSwitch, JobOfStep::packed };
        case Step::kwSwapSwitch: return { jobSwapSwitch, JobOfStep::packed };
        case Step::ppClearSwitch: return { jobClearPresetSwitch, JobOfStep::packed };
        case Step::ppCopySwitch: return { jobCopyPresetSwitch, JobOfStep::packed };
        case Step::ppPasteSwitch: return { jobPastePresetSwitch, JobOfStep::packed };
        case Step::globalBlockUnlinkAll: return { jobUnlinkGlobalBlocks };
        case Step::effectXmlExporter: return { jobExportEffectXml, JobOfStep::block };
        default: return {};
    }
}
} // namespace

JobStepRunner::JobStepRunner (Ded3DeviceManager& ownerToUse, std::shared_ptr<EngineWakeUp> wakeUpToUse)
    : owner (ownerToUse), engineWakeUp (std::move (wakeUpToUse))
{
}

//==============================================================================
bool JobStepRunner::holdWhileRunning (PresetStateMachine& operation, DeviceManagerThread& worker)
{
    // A worker whose job has returned is about to end: its results are taken as soon as it has.
    if (worker.hasFinishedJob())
        worker.waitForThreadToExit (Ded3DeviceManager::finishedWorkerWaitMs);

    // False tells the caller that the thread has ended and its results can be taken. If the wait
    // above ran out first, the thread still counts as running and the step holds for another
    // round.
    if (! worker.isThreadRunning())
        return false;

    juce::String status;
    worker.getStatusText (status);
    operation.setBusyText (status);
    // The flag stays set between calls, so the caller has to clear it once this method has
    // returned false.
    operation.hold = true;
    return true;
}

// A step without a worker job counts as built, because there is no job body that it could lack.
bool JobStepRunner::isStepBuilt (int code)
{
    const auto job = getStepJobCode (code);
    return job == 0 || DeviceManagerThread::hasJobBody (job);
}

int JobStepRunner::getStepJobCode (int code)
{
    return getJobOfStep (code).job;
}

void JobStepRunner::runJobStep (PresetStateMachine& operation, int code)
{
    // This is a reference to the shared slot, so the worker that startJob() puts there is visible
    // below. The slot is also the only record of progress: empty means that the step has not
    // started.
    auto& jobThread = owner.getWorkers().jobThread;

    if (jobThread == nullptr)
    {
        startJob (operation, code);

        // No worker could be created. The slot is still empty, so another call for this step tries
        // to start one again.
        if (jobThread == nullptr)
            return;
    }

    // A worker started just above is checked in the same call, so a very short job can be
    // collected without a second one.
    if (holdWhileRunning (operation, *jobThread))
        return;

    // A job that did not do its work (a job without a body among them) hands on nothing: the
    // operation fails as a failed required step does, and what waited for it keeps what it held.
    if (jobThread->getJobResult())
        collectJobResults (operation, code, *jobThread);
    else
        operation.finish (QelStateMachine::failed);

    // Both outcomes release the hold that an earlier call may have set. The worker is dropped last
    // because collecting reads its job data, and a slot left filled would make the next job step
    // take this worker for its own.
    operation.hold = false;
    jobThread.reset();
}

void JobStepRunner::runBundleStep (PresetStateMachine& operation, int code)
{
    auto& bundleThread = owner.getWorkers().bundleThread;
    // One map serves both directions: an export writes it when it ends and an import reads it when
    // it starts, so an import can use what the last export left.
    auto& bundleMap = owner.getClipboards().getBundleMap();

    if (bundleThread == nullptr)
    {
        DeviceVersionInfo version;
        owner.getIdentity().getVersionInfo (version, false);
        bundleThread = std::make_unique<PresetCabBundleThread> (owner.getMidiProcessing(), &owner, version);

        if (code == Step::bundleExport)
            bundleThread->startExport (owner.getIdentity().getDetectedModel(), version.major, version.minor);
        else
            bundleThread->startImport (bundleMap);
    }

    if (holdWhileRunning (operation, *bundleThread))
        return;

    // An import took the map as its input at the start and has nothing to hand back here.
    if (code == Step::bundleExport)
        bundleThread->getBundleMap (bundleMap);

    operation.hold = false;
    bundleThread.reset();
}

// Prepares the worker completely before it runs: first the callback, then the integer argument,
// then any larger input in the job data, and the start comes last.
void JobStepRunner::startJob (PresetStateMachine& operation, int code)
{
    auto& workers = owner.getWorkers();
    auto& clipboards = owner.getClipboards();
    auto& jobThread = workers.jobThread;
    jobThread = workers.createWorker ({});

    if (jobThread == nullptr)
        return;

    // The lambda holds its own shared pointer to the wake-up, not a pointer to this runner. It is
    // set before the start so that even a job that ends at once gives its signal.
    jobThread->setFinishedCallback ([wakeUp = engineWakeUp] { wakeUp->signal(); });

    const auto job = getJobOfStep (code);
    int argument = 0;

    switch (job.argument)
    {
        case JobOfStep::packed: argument = operation.packedArg; break;
        case JobOfStep::block: argument = operation.blockId; break;
        case JobOfStep::scratchCabinets: argument = DeviceManagerThread::scratchCabsOnly; break;
        // The number is looked up when the job starts, so the job gets the preset that the status
        // names at that moment.
        case JobOfStep::presetNumber:
        {
            PresetStatus status;
            owner.getRecords().getPresetStatus (status);
            argument = status.getPresetNumber();
            break;
        }
        case JobOfStep::none: break;
    }

    // These jobs need more than one integer. Their input must be in the job data before startJob()
    // below sets the worker going.
    switch (code)
    {
        case Step::patchBatchSet:
            jobThread->getJobData().setBatchArguments (operation.paramList, operation.numberArg, operation.extraWord,
                                          operation.extraInt);
            break;
        case Step::blockConnect: jobThread->getJobData().setConnections (operation.connectList); break;
        // Both pastes read pasteSource and not the clipboards that the copy steps fill, so the
        // entry to paste has to be there before the step starts.
        case Step::blockPasteFromClipboard:
        case Step::channelPasteFromClipboard: jobThread->getJobData().setBlockEntry (&clipboards.pasteSource); break;
        case Step::kwPasteLayout: jobThread->getJobData().setLayouts (clipboards.layoutClipboard); break;
        case Step::kwPasteSwitch:
        case Step::ppPasteSwitch: jobThread->getJobData().setSwitchRecord (clipboards.switchClipboard); break;
        default: break;
    }

    jobThread->startJob (job.job, argument);
}

// Called only after the thread has ended with a successful job, so the worker no longer changes
// the data read here. Steps that are not listed hand nothing over.
void JobStepRunner::collectJobResults (PresetStateMachine& operation, int code, DeviceManagerThread& worker)
{
    auto& clipboards = owner.getClipboards();

    switch (code)
    {
        case Step::getUserCabinets:
            // A refresh that read the scratchpad too hands its names on, as "Initialization" does.
            if (operation.packedArg != DeviceManagerThread::userAndScratchCabs
                && operation.packedArg != DeviceManagerThread::scratchCabsOnly)
                break;

            [[fallthrough]];

        case Step::getScratchCabinets:
        {
            juce::Array<std::pair<juce::String, int>> scratchCabinets;
            worker.getJobData().copyCabNameList (scratchCabinets);
            owner.getCabinets().replaceScratchCabinets (scratchCabinets);
            break;
        }

        case Step::patchSceneNames:
            owner.getIdentity().setPresetSceneNamesText (worker.getJobData().getResultText());
            break;

        case Step::blockCopyToBlocklib:
            // Emptied first so that no entry of an earlier copy can remain in the list.
            clipboards.blockLibraryEntries.clear();
            worker.getJobData().getBlockEntries (clipboards.blockLibraryEntries);
            break;

        case Step::blockCopyToClipboard:
            worker.getJobData().getFirstBlockEntry (clipboards.blockClipboard);
            break;

        case Step::channelCopyToClipboard:
            worker.getJobData().getFirstBlockEntry (clipboards.channelClipboard);
            // The job was given only a block id, so the channel that the operation asked for is
            // recorded on the entry here.
            clipboards.channelClipboard.setChannel (true, operation.channelArg);
            break;

        case Step::kwCopyLayout:
            worker.getJobData().getLayouts (clipboards.layoutClipboard);
            break;

        // Both kinds of switch share one clipboard, so copying one kind replaces a copied switch
        // of the other.
        case Step::kwCopySwitch:
        case Step::ppCopySwitch:
            worker.getJobData().getSwitchRecord (clipboards.switchClipboard);
            break;

        default:
            break;
    }
}

// A job worker whose job has returned no longer counts as busy even if its thread is still ending,
// because holdWhileRunning() waits for that last stretch. The bundle worker counts until its
// thread has ended.
bool JobStepRunner::isWorkerBusy() const
{
    const auto* jobThread = owner.getWorkers().jobThread.get();

    if (jobThread != nullptr && jobThread->isThreadRunning() && ! jobThread->hasFinishedJob())
        return true;

    const auto* bundleThread = owner.getWorkers().bundleThread.get();
    return bundleThread != nullptr && bundleThread->isThreadRunning();
}

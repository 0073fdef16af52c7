/*
 * Drives an operation through its steps, at most one step for each call of executeStep. A step
 * does its work on the spot, queues a request that is kept in currentRequest, runs a job or bundle
 * on a worker thread, or hands data to the multi-message sender. The operation moves on once that
 * work has ended, and a lost link, a required request that keeps timing out, or a failed job or
 * stream finishes it early. The current request, the worker slots and the sender belong to the
 * manager and not to the operation, so each has to be released before another step can use it.
 */
#include "Ded3DeviceManager.h"

#include "OperationSteps.h"
#include "platform/NoticeBoard.h"
#include "protocol/CabTransfer.h"
#include "protocol/ExclusivePortLock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"

#include <cstring>

namespace Step = OperationStep;

namespace
{
constexpr int longTimeoutMs = 10000;
// attemptsPerCandidate has to stay below attemptsPerRequest. The version query moves to the next
// model at its second time-out and resets the count; with equal limits the request would be given
// up before the next model got a turn.
constexpr int attemptsPerRequest = 3, attemptsPerCandidate = 2;

/** The job and argument of a job step; job 0 for any other step. */
struct JobOfStep
{
    int job = 0;
    enum Argument
    {
        none,
        packed,
        block,
        presetNumber,
        scratchCabinets
    } argument = none;
};

// The single place that ties a step to a worker job. Job 0 sends a step to the request path
// instead, so real job codes must not be 0. Two steps may share a job and differ only in the
// argument, as the two cabinet steps do.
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

bool isStreamStep (int code)
{
    return code == Step::presetImport || code == Step::cabirImport || code == Step::downloadSysex
           || code == Step::multimsgTimerCheck;
}

/** What a stream step sends, as the user's messages name it. */
juce::String getStreamContent (int streamStep)
{
    switch (streamStep)
    {
        case Step::presetImport: return "preset";
        case Step::cabirImport: return "cab";
        default: return "data";
    }
}

/** Steps that run even while a request of the operation is still current. */
bool runsWhileRequestIsCurrent (int code)
{
    // None of these steps assigns currentRequest, so running them cannot lose the request that is
    // still under way.
    return code == Step::beginCommunications || code == Step::completeCommunications || code == Step::loopStart
           || code == Step::takePortLock || code == Step::effectDeleteAll;
}

juce::uint32 floatBits (float value)
{
    juce::uint32 bits = 0;
    // Copying the bytes gives the bit pattern without breaking the aliasing rules a pointer cast
    // would break: 1.0f becomes 0x3F800000.
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

//==============================================================================
void Ded3DeviceManager::executeStep (PresetStateMachine& operation)
{
    if (! operation.isRunning())
        return;

    updateBusyDisplay (operation);

    if (isDeviceConnected())
    {
        const auto code = operation.getCurrentStep();
        bool streamStepRan = false;

        // A stream step advances or finishes the operation itself, or waits. The flag keeps the
        // common code below from advancing it a second time.
        if (currentRequest == nullptr && isStreamStep (code))
            streamStepRan = runStreamStep (operation, code);
        else if (currentRequest == nullptr || runsWhileRequestIsCurrent (code))
            runStep (operation, code);

        // Asked again because the step may just have finished the operation, as
        // completeCommunications and a failed job do.
        if (operation.isRunning() && ! streamStepRan)
        {
            // This also covers a request queued a moment ago by runStep: the step stays current
            // until its reply has been handled. A step that queued nothing is advanced in the same
            // call.
            if (currentRequest != nullptr)
                watchCurrentRequest (operation);
            else
                operation.advance();
        }
    }
    else if (currentRequest == nullptr)
    {
        // Comes before finish because it looks at the current step to see whether a stream was
        // being sent.
        stopStreamForLostLink (operation);
        operation.finish (QelStateMachine::notConnected);
    }
    else
    {
        const auto state = currentRequest->getState();

        // With the link gone, the operation still waits until its request has ended and been
        // marked as processed. Only then is the request released and the operation finished.
        if (state != SysExTransaction::pending && (currentRequest->getOwnerFlags() & requestProcessed) != 0)
        {
            currentRequest.reset();
            operation.finish (QelStateMachine::notConnected);
        }
    }

    // Placed after all branches so that the busy display is cleared whichever way the operation
    // ended.
    if (! operation.isRunning())
        clearBusyDisplay (operation);
}

void Ded3DeviceManager::watchCurrentRequest (PresetStateMachine& operation)
{
    const auto state = currentRequest->getState();

    // Both conditions are needed: the transaction must have ended, and its outcome must have been
    // processed. Advancing before that would let the next step run on data not yet updated.
    if ((currentRequest->getOwnerFlags() & requestProcessed) == 0 || state == SysExTransaction::pending)
        return;

    // The state was copied above because the transaction is gone after this. An empty
    // currentRequest is also what lets executeStep run the step again for a retry.
    currentRequest.reset();

    // Any ended state other than a time-out moves the operation on, including a reply that reports
    // an error.
    if (state != SysExTransaction::timedOut)
    {
        operation.advance();
        return;
    }

    // A timed-out request is sent again when the step runs on the next tick.
    if (++operation.retryCount < attemptsPerRequest)
        return;

    // Reached at the third time-out, when the count is 3 and no longer below the limit. A required
    // step fails the operation, while an optional one is skipped.
    if (operation.isCurrentStepRequired())
        operation.finish (QelStateMachine::failed);
    else
        operation.advance();
}

void Ded3DeviceManager::runStep (PresetStateMachine& operation, int code)
{
    // Steps that send nothing are handled here. The others fall through to the job table, and what
    // has no job there is treated as a request step.
    switch (code)
    {
        case Step::beginCommunications:
            // Event code 0 means the operation announces nothing. The last argument tells start
            // from end: 1 here, 0 in completeCommunications.
            if (operation.getStartEvent() != 0)
                events->postEvent (operation.getStartEvent(), 1, 1);
            return;

        case Step::completeCommunications:
            if (operation.getEndEvent() != 0)
                events->postEvent (operation.getEndEvent(), 1, 0);

            operation.finish (QelStateMachine::complete);
            return;

        case Step::loopStart:
        case Step::effectDeleteAll:
            return;

        case Step::loopEnd:
            ++operation.loopCounter;
            return;

        case Step::takePortLock:
            takePortLock();
            return;

        case Step::effectsPool:
            records->rebuildEffectsPool();
            return;

        case Step::effectDeleteRepeat:
            // Drops the cell just handled and loads the next. After the last one cellArg keeps its
            // old value, so it is the loop count and not cellArg that has to end the loop.
            if (! operation.idList.isEmpty())
            {
                operation.idList.remove (0);

                if (! operation.idList.isEmpty())
                    operation.cellArg = operation.idList.getFirst();
            }
            return;

        case Step::effectInsertRepeat:
            if (! operation.insertList.isEmpty())
            {
                operation.insertList.remove (0);

                if (! operation.insertList.isEmpty())
                {
                    // Same packing as in startInsertBlocks: cell in the low byte, block id in the
                    // upper 16 bits.
                    const auto entry = operation.insertList.getFirst();
                    operation.cellArg = entry & 0xFF;
                    operation.blockId = (int) (((juce::uint32) entry >> 16) & 0xFFFF);
                }
            }
            return;

        case Step::bundleImport:
        case Step::bundleExport:
            runBundleStep (operation, code);
            return;

        default:
            break;
    }

    if (getJobOfStep (code).job != 0)
        runJobStep (operation, code);
    else
        runRequestStep (operation, code);
}

//==============================================================================
void Ded3DeviceManager::send (int timeoutMs)
{
    // Keeping the transaction is what makes the step wait. A request step that returns without
    // setting currentRequest counts as done.
    currentRequest = queueKeptRequest (messageBuffer, (juce::uint32) timeoutMs);
}

void Ded3DeviceManager::sendParam (int kind, int a, int b, juce::uint32 value, int timeoutMs)
{
    codec.buildRequest (messageBuffer, kind, a, b, &value);
    send (timeoutMs);
}

void Ded3DeviceManager::runRequestStep (PresetStateMachine& operation, int code)
{
    const auto blockId = operation.blockId & 0xFFFF;

    switch (code)
    {
        case Step::queryDeviceModel:
            // Forgets the last detected model and goes back to the first candidate, so that the
            // version query starts its search afresh if the probe detects nothing.
            identity->setDetectedModel (false, 0);
            candidateIndex = 0;
            buildSysEx (messageBuffer, SysExFunction::probe, nullptr, 0, DeviceModel::anyDevice);
            send (longTimeoutMs);
            return;

        case Step::queryDeviceVersion:
            queryDeviceVersion (operation);
            return;

        case Step::queryDeviceName:
            // If the device cannot be asked for its name, nothing is queued and the step simply
            // passes.
            if (capabilities->supportsDeviceNameQuery())
            {
                codec.buildRequest (messageBuffer, paramKindValueWithText, deviceNameBlock, deviceNameParameter, nullptr);
                send();
            }
            return;

        case Step::querySysInfo:
            buildSysEx (messageBuffer, SysExFunction::systemInfo, nullptr, 0, (juce::uint8) codec.getModel());
            send();
            return;

        case Step::patchSave:
            codec.buildSavePresetMessage (messageBuffer, (juce::uint32) operation.numberArg);
            send (longTimeoutMs);
            return;

        case Step::patchChange:
            codec.buildChangePresetMessage (messageBuffer, (juce::uint32) operation.numberArg);
            send();
            return;

        case Step::patchName:
            codec.buildPresetNameMessage (messageBuffer, operation.textArg);
            send();
            return;

        case Step::sceneChange:
            codec.buildChangeSceneMessage (messageBuffer, (juce::uint32) operation.numberArg);
            send();
            return;

        case Step::sceneName:
            codec.buildIndexedNameMessage (messageBuffer, operation.numberArg, operation.textArg);
            send();
            return;

        case Step::patchDump:
        case Step::cabDump:
        {
            auto transaction = std::make_unique<SysExTransaction> (SysExTransaction::defaultTimeoutMs);

            // The preset request takes the location entries in reverse order, second before first.
            // The builders fill the transaction itself, which is why messageBuffer is not used
            // here.
            if (code == Step::patchDump)
                buildPresetRequest (*transaction, { operation.location[1], operation.location[0] });
            else
                buildCabRequest (*transaction, (juce::uint32) operation.numberArg);

            currentRequest = queueKeptRequest (std::move (transaction));
            return;
        }

        case Step::setTempo:
        {
            // The tempo is sent as the bits of a float and not as an integer: 120 goes out as
            // 0x42F00000.
            const auto value = floatBits (operation.tempoArg);
            codec.buildRequest (messageBuffer, paramKindSetValue, 2, 32, &value, nullptr, 0, true);
            send();
            return;
        }

        case Step::gridSetPosition:
            codec.buildKind48Message (messageBuffer, (juce::uint32) operation.cellArg);
            send();
            return;

        case Step::effectDelete:
            codec.buildKind51Message (messageBuffer);
            send();
            return;

        case Step::effectInsert:
            codec.buildRequest (messageBuffer, paramKindInsertBlock, blockId, 0, nullptr);
            send();
            return;

        case Step::effectBypass:
            if (operation.numberArg == 0 || operation.numberArg == 1)
                codec.buildKind18Message (messageBuffer, blockId, (juce::uint32) operation.numberArg);
            else
                codec.buildRequest (messageBuffer, paramKindToggleBypass, blockId, 0, nullptr);

            send();
            return;

        case Step::effectSetChannel:
            if (! operation.channelList.isEmpty())
            {
                const auto change = operation.channelList.removeAndReturn (0);
                codec.buildSetBlockChannelMessage (messageBuffer, change.blockId, (juce::uint32) change.channel);
                send();
            }
            return;

        case Step::effectChannelCopyTo:
        {
            // The destination comes before the source, the reverse of the stored order: copying
            // channel 0 to channel 2 sends the bytes 2, 0.
            const juce::uint8 data[] { (juce::uint8) operation.copyChannel[2], (juce::uint8) operation.copyChannel[1] };
            codec.buildRequest (messageBuffer, paramKindChannelCopy, operation.copyChannel[0], 0, nullptr, data, 2);
            send();
            return;
        }

        case Step::effectReset:
            codec.buildKind52Message (messageBuffer, blockId);
            send();
            return;

        case Step::effectMove:
            sendParam (paramKindMoveBlock, 0, 0, (juce::uint32) operation.numberArg);
            return;

        case Step::effectSwap:
        {
            const auto model = codec.getModel();
            // The request kind depends on the model, so a swap needs codec to have been set to the
            // connected device beforehand.
            const auto isOlderModel = model == DeviceModel::zibFx3 || model == DeviceModel::kr2;
            const auto kind = model == DeviceModel::kr5 ? paramKindSwapBlocks
                                                        : (isOlderModel ? paramKindSwapBlocksOlder : 0);
            const juce::uint8 data[] { (juce::uint8) operation.idList[0], (juce::uint8) operation.idList[1],
                                       operation.flagByte };
            const juce::uint32 zero = 0;
            codec.buildRequest (messageBuffer, kind, blockId, 0, &zero, data, 3, true);
            send();
            return;
        }

        case Step::queryEditorRefresh:
        case Step::clearEditorRefresh:
        {
            int block = 0, parameter = 0;

            // A device without a refresh parameter passes both steps without a request.
            if (! capabilities->getEditorRefreshParam (block, parameter))
                return;

            // Both steps address the same parameter: the query passes no value, the clear writes
            // zero.
            if (code == Step::queryEditorRefresh)
                codec.buildRequest (messageBuffer, paramKindValueWithText, block, parameter, nullptr);
            else
            {
                const juce::uint32 zero = 0;
                codec.buildRequest (messageBuffer, paramKindSetValue, block, parameter, &zero, nullptr, 0, true);
            }

            send();
            return;
        }

        default:
            // Codes outside the catalogue have nothing to do.
            return;
    }
}

void Ded3DeviceManager::takePortLock()
{
    const auto models = identity->getSupportedModels();

    // The lock is taken under one model id, so it is skipped when several models are supported, as
    // well as when there is no lock object or no MIDI.
    if (models.size() != 1 || portLock == nullptr || midi == nullptr)
        return;

    juce::String inName, outName;
    midi->getPortManager().getCurrentInputName (true, inName);
    midi->getPortManager().getCurrentOutputName (true, outName);

    // A lock that cannot be had is only announced by an event. The step does not finish the
    // operation.
    if (! portLock->acquire ((juce::uint16) models.getFirst().modelId, inName, outName, false))
        events->postEvent (DeviceEvent::portLockFailed, 1, 0);
}

void Ded3DeviceManager::queryDeviceVersion (PresetStateMachine& operation)
{
    juce::uint8 model = 0;

    // A detected model is queried directly. Otherwise the supported models are tried in turn, with
    // retryCount telling how often the present one has timed out.
    if (identity->isModelDetected())
    {
        model = identity->getDetectedModel();
    }
    else
    {
        // With two models A and B that stay silent, the queries go A, A, B, B. At each change the
        // count starts at 0 again, so it does not reach the request limit while candidates remain.
        if (operation.retryCount >= attemptsPerCandidate)
        {
            ++candidateIndex;
            operation.retryCount = 0;
        }

        const auto models = identity->getSupportedModels();

        // Past the last candidate nothing is queued, so the step ends instead of asking forever.
        if (! juce::isPositiveAndBelow (candidateIndex, models.size()))
            return;

        model = (juce::uint8) models[candidateIndex].modelId;
    }

    // The manager and the codec have to switch to the candidate together, so that the messages
    // which follow are built for the model being asked.
    currentSysExModel = model;
    codec.setModel (model);
    buildSysEx (messageBuffer, SysExFunction::version, nullptr, 0, model);
    send();
}

//==============================================================================
bool Ded3DeviceManager::holdWhileRunning (PresetStateMachine& operation, DeviceManagerThread& worker)
{
    // A worker whose job has returned is about to end: its results are taken as soon as it has.
    if (worker.hasFinishedJob())
        worker.waitForThreadToExit (finishedWorkerWaitMs);

    // False means that the thread has ended, and only then may the caller read its results or
    // destroy it.
    if (! worker.isThreadRunning())
        return false;

    juce::String status;
    worker.getStatusText (status);
    operation.setBusyText (status);
    // executeStep still calls advance after this, so the flag marks the step as waiting. The
    // callers clear it once the worker has ended.
    operation.hold = true;
    return true;
}

// Tells whether another tick straight away could achieve something. It answers false while the
// operation waits for the device, a worker or a stream, so that the engine does not spin.
bool Ded3DeviceManager::canAdvanceAtOnce() const
{
    // If the last tick moved nothing, an immediate repeat would most likely find the same state.
    if (! lastTickMoved)
        return false;

    // The next tick hands the event on, or handles a reply that has come in.
    if (events->isEventPending() || (! pendingReplies.empty() && ! pendingReplies.front().transaction->isHeld()))
        return true;

    auto* first = runningOperations.getFirst();

    if (first == nullptr || ! first->isRunning())
        return false;

    const auto code = first->getCurrentStep();

    // A paused communication holds operations at their first step, so ticking faster would not
    // help.
    if (code == Step::beginCommunications && isCommunicationPaused())
        return false;

    // With a request under way, only a processed one gives the next tick something to do.
    if (currentRequest != nullptr)
        return (currentRequest->getOwnerFlags() & requestProcessed) != 0;

    const auto* jobThread = workers->jobThread.get();

    // A job that has returned does not count as busy even if its thread is still ending, since
    // holdWhileRunning waits for that thread.
    if (jobThread != nullptr && jobThread->isThreadRunning() && ! jobThread->hasFinishedJob())
        return false;

    // Bundle threads and streams are looked at on the usual ticks.
    const auto* bundleThread = workers->bundleThread.get();
    return (bundleThread == nullptr || ! bundleThread->isThreadRunning()) && ! isStreamStep (code);
}

bool Ded3DeviceManager::isStepBuilt (int code)
{
    // Steps without a job count as built. For the others the worker has to have a body for the
    // job.
    const auto job = getStepJobCode (code);
    return job == 0 || DeviceManagerThread::hasJobBody (job);
}

int Ded3DeviceManager::getStepJobCode (int code)
{
    return getJobOfStep (code).job;
}

void Ded3DeviceManager::runJobStep (PresetStateMachine& operation, int code)
{
    auto& jobThread = workers->jobThread;

    // The slot tells the first tick from the later ones: empty means the job has yet to start,
    // filled means it is running or has results to collect.
    if (jobThread == nullptr)
    {
        startJob (operation, code);

        if (jobThread == nullptr)
            return;
    }

    if (holdWhileRunning (operation, *jobThread))
        return;

    // A job that did not do its work (a job without a body among them) hands on nothing: the
    // operation fails as a failed required step does, and what waited for it keeps what it held.
    if (jobThread->getJobResult())
        collectJobResults (operation, code, *jobThread);
    else
        operation.finish (QelStateMachine::failed);

    // Only after the results have been taken may the worker be destroyed. Emptying the slot is
    // also what lets the next job step create its own worker.
    operation.hold = false;
    jobThread.reset();
}

void Ded3DeviceManager::runBundleStep (PresetStateMachine& operation, int code)
{
    auto& bundleThread = workers->bundleThread;
    auto& bundleMap = clipboards->getBundleMap();

    // Follows the same pattern as a job step: the first tick starts the thread and later ticks
    // find it in the slot.
    if (bundleThread == nullptr)
    {
        DeviceVersionInfo version;
        identity->getVersionInfo (version, false);
        bundleThread = std::make_unique<PresetCabBundleThread> (getMidiProcessing(), this, version);

        if (code == Step::bundleExport)
            bundleThread->startExport (identity->getDetectedModel(), version.major, version.minor);
        else
            bundleThread->startImport (bundleMap);
    }

    if (holdWhileRunning (operation, *bundleThread))
        return;

    // An export hands its map back, and it has to be read before the thread object is destroyed
    // below.
    if (code == Step::bundleExport)
        bundleThread->getBundleMap (bundleMap);

    operation.hold = false;
    bundleThread.reset();
}

void Ded3DeviceManager::startJob (PresetStateMachine& operation, int code)
{
    auto& jobThread = workers->jobThread;
    jobThread = createWorkerThread ({});

    if (jobThread == nullptr)
        return;

    // The callback runs for the worker, so it holds its own copy of engineWakeUp and does not
    // capture the manager.
    jobThread->setFinishedCallback ([wakeUp = engineWakeUp] { wakeUp->signal(); });

    const auto job = getJobOfStep (code);
    int argument = 0;

    switch (job.argument)
    {
        case JobOfStep::packed: argument = operation.packedArg; break;
        case JobOfStep::block: argument = operation.blockId; break;
        case JobOfStep::scratchCabinets: argument = DeviceManagerThread::scratchCabsOnly; break;
        case JobOfStep::presetNumber:
        {
            PresetStatus status;
            // The preset number is read when the job starts and not from numberArg, so the job
            // works on the preset that is current at that moment.
            records->getPresetStatus (status);
            argument = status.getPresetNumber();
            break;
        }
        case JobOfStep::none: break;
    }

    // Input that does not fit in one integer goes into the job data. This has to happen before
    // startJob, since the worker may read it as soon as it runs.
    switch (code)
    {
        case Step::patchBatchSet:
            jobThread->getJobData().setBatchArguments (operation.paramList, operation.numberArg, operation.extraWord,
                                          operation.extraInt);
            break;
        case Step::blockConnect: jobThread->getJobData().setConnections (operation.connectList); break;
        case Step::blockPasteFromClipboard:
        case Step::channelPasteFromClipboard: jobThread->getJobData().setBlockEntry (&clipboards->pasteSource); break;
        case Step::kwPasteLayout: jobThread->getJobData().setLayouts (clipboards->layoutClipboard); break;
        case Step::kwPasteSwitch:
        case Step::ppPasteSwitch: jobThread->getJobData().setSwitchRecord (clipboards->switchClipboard); break;
        default: break;
    }

    jobThread->startJob (job.job, argument);
}

// Moves the results of a successful job to where the manager keeps them. A failed job never gets
// here, so an earlier clipboard or list survives the failure.
void Ded3DeviceManager::collectJobResults (PresetStateMachine& operation, int code, DeviceManagerThread& worker)
{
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
            cabinets->replaceScratchCabinets (scratchCabinets);
            break;
        }

        case Step::patchSceneNames:
            identity->setPresetSceneNamesText (worker.getJobData().getResultText());
            break;

        case Step::blockCopyToBlocklib:
            // Cleared first so that blocks from an earlier copy do not stay among the new ones.
            clipboards->blockLibraryEntries.clear();
            worker.getJobData().getBlockEntries (clipboards->blockLibraryEntries);
            break;

        case Step::blockCopyToClipboard:
            worker.getJobData().getFirstBlockEntry (clipboards->blockClipboard);
            break;

        case Step::channelCopyToClipboard:
            worker.getJobData().getFirstBlockEntry (clipboards->channelClipboard);
            // The job copied by block id alone, so the channel chosen in startChannelCopy is added
            // to the entry here.
            clipboards->channelClipboard.setChannel (true, operation.channelArg);
            break;

        case Step::kwCopyLayout:
            worker.getJobData().getLayouts (clipboards->layoutClipboard);
            break;

        case Step::kwCopySwitch:
        case Step::ppCopySwitch:
            worker.getJobData().getSwitchRecord (clipboards->switchClipboard);
            break;

        default:
            break;
    }
}

//==============================================================================
bool Ded3DeviceManager::isSenderBusy() const
{
    // Without MIDI the sender counts as free. A stream step then goes on to fail in startStream or
    // in the timer check instead of waiting forever.
    if (midi == nullptr)
        return false;

    const auto state = midi->getMultiMessageSender().getState();
    // A paused sender still holds an unfinished stream, so it must not be given new data.
    return state == SysExMultiMsgTimer::running || state == SysExMultiMsgTimer::paused;
}

// Sending takes two steps: the first hands the data to the sender and advances, and
// multimsgTimerCheck then waits for the end and judges it. Each path returns true, because the
// operation has either been moved here or has to stay where it is.
bool Ded3DeviceManager::runStreamStep (PresetStateMachine& operation, int code)
{
    if (isSenderBusy())
        return true;

    if (code == Step::multimsgTimerCheck)
    {
        // Only a stream that ended done was taken by the device; a device error or a time-out
        // fails the operation as a failed required step does.
        const auto senderState = midi != nullptr ? midi->getMultiMessageSender().getState() : SysExMultiMsgTimer::idle;

        if (senderState == SysExMultiMsgTimer::done)
        {
            operation.advance();
        }
        else
        {
            // Reported before finish, because the text is worked out from the step the operation
            // is on.
            reportStreamFailure (operation, senderState);
            operation.finish (QelStateMachine::failed);
        }

        return true;
    }

    if (startStream (operation, code))
        operation.advance();
    else
        operation.finish (QelStateMachine::failed);

    return true;
}

void Ded3DeviceManager::reportStreamFailure (PresetStateMachine& operation, int senderState)
{
    // The step before the check is the one that sent the data, so the check has to follow its
    // stream step directly for the message to say "preset" or "cab" and not just "data".
    const auto content = getStreamContent (operation.getStep (operation.getStepIndex() - 1));

    if (senderState == SysExMultiMsgTimer::deviceError)
    {
        // midi needs no test here: without it the caller passes idle, which never matches
        // deviceError.
        const auto code = midi->getMultiMessageSender().getErrorCode();
        NoticeBoard::get().post ({ Notice::Icon::warning, productName,
                                   "Device error:\n\nThe KR5 refused the " + content + " that " + operation.getName()
                                       + " sent (status code " + juce::String (code)
                                       + "). Nothing more was sent." });
        // Marks that the user has been told, which keeps stopStreamForLostLink from posting a
        // second notice.
        operation.failureReported = true;
    }
    else if (senderState == SysExMultiMsgTimer::portClosed)
    {
        stopStreamForLostLink (operation);
    }
}

void Ded3DeviceManager::stopStreamForLostLink (PresetStateMachine& operation)
{
    // Only the check step can have a stream under way, and one notice for each failure is enough.
    if (midi == nullptr || operation.failureReported || operation.getCurrentStep() != Step::multimsgTimerCheck)
        return;

    auto& sender = midi->getMultiMessageSender();

    // There is something to report if a stream was cancelled just now or if the sender had already
    // ended because its port closed. In other cases the method stays quiet.
    if (! sender.cancel() && sender.getState() != SysExMultiMsgTimer::portClosed)
        return;

    const auto content = getStreamContent (operation.getStep (operation.getStepIndex() - 1));
    NoticeBoard::get().post ({ Notice::Icon::warning, productName,
                               "Connection lost:\n\nThe " + content + " was not written: the link to the KR5 dropped while "
                                   + operation.getName() + " was sending it." });
    operation.failureReported = true;
}

bool Ded3DeviceManager::startStream (PresetStateMachine& operation, int code)
{
    // Presets take their own path because they have to be converted and given a destination before
    // they can be sent.
    if (code == Step::presetImport)
        return importPreset (operation);

    if (operation.data.getSize() == 0 || midi == nullptr)
        return false;

    auto& sender = midi->getMultiMessageSender();
    // The sender is started only if it accepted the data; either failure makes the caller fail the
    // operation.
    return sender.setData (operation.data.getData(), operation.data.getSize(), (juce::uint8) codec.getModel())
           && sender.start (1);
}

bool Ded3DeviceManager::importPreset (PresetStateMachine& operation)
{
    // Works on a copy, so the conversion and the new destination do not alter the data held by the
    // operation.
    auto message = operation.data;

    if (! identity->convertPresetForDevice (message))
    {
        NoticeBoard::get().post ({ Notice::Icon::warning, productName,
                                   "Import Preset Error: Unable to convert preset data." });
        operation.failureReported = true;
        return false;
    }

    // The destination is written into the converted message, so this has to follow the conversion.
    // The entries are number and bank, as startImportPreset stored them.
    if (! identity->retargetPresetDump (operation.location[0], operation.location[1], message))
    {
        NoticeBoard::get().post ({ Notice::Icon::warning, productName,
                                   "Import Preset Error: Unable to set destination preset number." });
        operation.failureReported = true;
        return false;
    }

    if (midi == nullptr)
        return false;

    DeviceVersionInfo version;
    identity->getVersionInfo (version, false);
    auto& sender = midi->getMultiMessageSender();

    // As in startStream, start runs only after setData has succeeded, but the model comes from the
    // version info and not from the codec.
    return sender.setData (message.getData(), message.getSize(), version.model) && sender.start (1);
}

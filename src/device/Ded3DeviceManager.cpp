/*
 * Runs the device's operations one step at a time from a list of state machines. Starters add an
 * operation through startOperation(); a normal runOperations() tick then lets the first in the
 * list take a step through executeStep() and runStep(), has the next reply processed and records
 * whether anything moved. A step may leave a request in currentRequest, and watchCurrentRequest()
 * holds the operation there until the request is answered, repeated or given up. An operation that
 * ends has to leave the list and release its hold on polling.
 */
#include "Ded3DeviceManager.h"

#include "OperationSteps.h"
#include "effects/KR5EffectManager.h"
#include "platform/MillisecondClock.h"
#include "platform/NoticeBoard.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace Step = OperationStep;

namespace
{
// Counts all sends of a request, the first one included.
constexpr int attemptsPerRequest = 3;

/** Steps that run even while a request of the operation is still current. */
bool runsWhileRequestIsCurrent (int code)
{
    // In runStep() none of these codes replaces currentRequest, so a request still in flight is
    // not lost. loopEnd is left out because it would count another pass on every tick spent
    // waiting.
    return code == Step::beginCommunications || code == Step::completeCommunications || code == Step::loopStart
           || code == Step::takePortLock || code == Step::effectDeleteAll;
}
} // namespace

// Uses the MIDI engine and effect manager that exist already and creates neither. The engine may
// therefore be null, which is why the methods below test it.
Ded3DeviceManager::Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse)
    : Ded3DeviceManager (settingsToUse, MidiProcessing::getInstanceWithoutCreating(),
                         KR5EffectManager::getInstanceWithoutCreating())
{
}

// Members are initialised in the order the class declares them, not in the order written here. The
// workers dereference records and names at once, so both must be declared before them, as must
// engineWakeUp and codec before the parts that receive them.
Ded3DeviceManager::Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse, MidiProcessing* midiToUse,
                                      EffectManager* effectsToUse)
    : settings (settingsToUse), midi (midiToUse), effects (effectsToUse),
      events (std::make_unique<DeviceEventSlot> (*this)),
      identity (std::make_unique<DeviceIdentity>()),
      capabilities (std::make_unique<DeviceCapabilities> (*this)),
      records (std::make_unique<PresetGridRecords> (*this)),
      cabinets (std::make_unique<CabinetBanks> (*this)),
      clipboards (std::make_unique<DeviceClipboards>()),
      names (std::make_unique<DeviceNameCaches> (*this)),
      workers (std::make_unique<DeviceWorkers> ([this] (const juce::String& name) { return createWorkerThread (name); },
                                                *records, *names)),
      presets (std::make_unique<PresetStarters> (*this)),
      blocks (std::make_unique<BlockStarters> (*this)),
      switches (std::make_unique<SwitchStarters> (*this)),
      replies (std::make_unique<DeviceReplyProcessor> (*this, engineWakeUp, [this] { lastSyncTime = 0; })),
      requestSteps (std::make_unique<RequestStepRunner> (*this, codec)),
      jobSteps (std::make_unique<JobStepRunner> (*this, engineWakeUp)),
      streamSteps (std::make_unique<StreamStepRunner> (*this, codec))
{
}

Ded3DeviceManager::~Ded3DeviceManager()
{
    // Replies and workers that end from now on wake nobody.
    engineWakeUp->setHandler ({});
    names->saveEffectDefinitionsCache();
    // The workers were given references to the records and the name caches, so they go first,
    // while both still exist.
    workers.reset();

    // A transaction the MIDI engine still holds cannot be deleted under it: it is handed to the
    // engine, which outlives this manager and deletes it once it lets go.
    const auto dispose = [this] (std::unique_ptr<SysExTransaction> transaction)
    {
        // A transaction that is not held, or that has no engine to go to, is deleted when this
        // parameter goes out of scope.
        if (transaction != nullptr && transaction->isHeld() && midi != nullptr)
            midi->abandonTransaction (std::move (transaction));
    };

    dispose (std::move (currentRequest));
    replies.reset();
}

void Ded3DeviceManager::setCapabilities (std::unique_ptr<DeviceCapabilities> newCapabilities)
{
    jassert (newCapabilities != nullptr);
    // The previous object is destroyed here, so a reference taken earlier from getCapabilities()
    // must not be used afterwards.
    capabilities = std::move (newCapabilities);
}

void Ded3DeviceManager::setCabinets (std::unique_ptr<CabinetBanks> newCabinets)
{
    jassert (newCabinets != nullptr);
    // The scratchpad list goes with the previous object, so a replacement made after
    // "Initialization" starts with an empty one.
    cabinets = std::move (newCabinets);
}

//==============================================================================
Ded3DeviceManager::StartResult Ded3DeviceManager::startIdentifyDevice (bool quietly)
{
    auto& identify = operations.queryDeviceVersion;

    // Tested before anything is reset, so a second call during a running identification does not
    // wipe what it has found so far.
    if (identify.isRunning())
        return StartResult::alreadyRunning;

    // A retry does not repeat the first attempt's failure message: the control bar shows that
    // the device is not identified for as long as the retries go on.
    identify.reportFailure = operations.initialization.reportFailure = ! quietly;
    // Everything known about the previous device is forgotten before the new search. With
    // initialised false, isDeviceReady() stays false until connectDevice() has run and
    // "Initialization" is complete.
    initialised = false;
    identity->forgetDeviceVersion();
    identity->setDetectedModel (false, 0);
    requestSteps->restartModelSearch();
    records->invalidateStatus (false);
    identity->setDeviceName ({});

    return startOperation (&identify);
}

bool Ded3DeviceManager::connectDevice()
{
    auto& initialization = operations.initialization;
    const auto started = startOperation (&initialization) == StartResult::started;
    // Set even when the start was refused. The flag alone does not make the device ready, as
    // isDeviceReady() also wants the operation ended in the complete state.
    initialised = true;

    workers->replacePollingThread();
    return started;
}

bool Ded3DeviceManager::isDeviceReady() const noexcept
{
    // An initialization that failed, was aborted or lost the link has ended too, hence the test
    // for complete besides the one for running.
    const auto& initialization = operations.initialization;
    return initialised && ! initialization.isRunning() && initialization.getState() == QelStateMachine::complete;
}

bool Ded3DeviceManager::isIdentifying() const noexcept
{
    return operations.queryDeviceVersion.isRunning() || operations.initialization.isRunning();
}

//==============================================================================
bool Ded3DeviceManager::isDeviceConnected() const
{
    return midi != nullptr && midi->isConnected();
}

bool Ded3DeviceManager::acceptsRawLevels() const
{
    constexpr int lastGainFirmware = 10;
    DeviceVersionInfo version;
    // Major version 10 gives false and 11 gives true; an unknown version counts as not accepting
    // them.
    return isDeviceConnected() && identity->getVersionInfo (version, true) && version.major > lastGainFirmware;
}

bool Ded3DeviceManager::isCommunicationPaused() const
{
    return midi != nullptr && midi->isCommPaused();
}

//==============================================================================
Ded3DeviceManager::StartResult Ded3DeviceManager::startOperation (PresetStateMachine* operation)
{
    if (operation == nullptr)
        return StartResult::noOperation;

    if (operation->isRunning())
        return StartResult::alreadyRunning;

    // A run that has ended but is still listed never holds up a new start of the operation.
    if (runningOperations.contains (operation))
        takeOffEndedOperation (*operation);

    // Paired with the holdPolling (true) of releasePollHold(). A run that had ended but was still
    // listed has been taken off above, so its release comes before this new call.
    if (operation->suspendPolling && settings != nullptr)
        settings->holdPolling (false);

    operation->start();
    // Appended at the end: operations run in the order they were started, because a tick steps the
    // first one only.
    runningOperations.add (operation);

    // Its first step need not wait for the interval of an idle tick.
    engineWakeUp->signal();
    return StartResult::started;
}

void Ded3DeviceManager::runOperations (bool inactive)
{
    // The state is captured before and after the tick's work, and the difference becomes
    // lastTickMoved. The event flag is also read up front, so an event posted by this tick's step
    // holds back a step on a later tick, not this one.
    const auto stateBefore = captureEngineState();
    const auto pending = events->isEventPending();
    const auto paused = isCommunicationPaused();

    if (inactive)
        abortInactiveOperations();
    else if (! runningOperations.isEmpty())
        runFirstOperation (pending, paused);

    workers->deleteEndedRetiredThreads();

    if (workers->getPollingThread() != nullptr && settings != nullptr)
    {
        // The model follows the polling thread every GLOBAL_REFRESH_RATE x 100 ms.
        const auto interval = settings->getParamPollInterval();
        const auto now = MillisecondClock::getMilliseconds();

        // An interval of 0 turns this copying off. The time is noted before the sync, so the next
        // interval counts from its beginning.
        if (interval != 0 && MillisecondClock::distance (now, lastSyncTime) > interval)
        {
            lastSyncTime = now;
            workers->syncFromPollingThread();
        }
    }

    // Replies are processed after the operation's step, so a request answered in this tick is
    // noticed by watchCurrentRequest() on the next one.
    replies->processNextReply();
    lastTickMoved = captureEngineState() != stateBefore;
}

Ded3DeviceManager::EngineState Ded3DeviceManager::captureEngineState() const
{
    // A snapshot for comparison: the operation and the request are kept as addresses, which
    // operator== compares without following them. A change outside these fields, such as in
    // loopCounter, does not count as movement.
    EngineState state;
    state.runningCount = runningOperations.size();
    state.request = currentRequest.get();
    state.pendingReplyCount = (size_t) replies->getNumPendingReplies();
    state.eventPending = events->isEventPending();

    if (auto* first = runningOperations.getFirst())
    {
        state.first = first;
        state.stepIndex = first->getStepIndex();
        state.running = first->isRunning();
        state.hold = first->hold;
    }

    return state;
}

bool Ded3DeviceManager::EngineState::operator== (const EngineState& other) const
{
    return first == other.first && stepIndex == other.stepIndex && runningCount == other.runningCount
           && running == other.running && hold == other.hold && eventPending == other.eventPending
           && request == other.request && pendingReplyCount == other.pendingReplyCount;
}

void Ded3DeviceManager::abortInactiveOperations()
{
    bool abortedInPass = false;

    // Goes from the last operation to the first, so that removing one leaves the indices still to
    // come unchanged. With A under way and B behind it still at beginCommunications, B is aborted
    // first and sets abortedInPass. A running job thread is then stopped and A aborted directly,
    // while a current request would send A through executeStep() instead.
    for (int i = runningOperations.size(); --i >= 0;)
    {
        auto* operation = runningOperations[i];

        if (operation == nullptr || ! operation->isRunning())
            continue;

        // An operation that has not begun has nothing under way to wind up, so it can be dropped
        // at once.
        if (operation->getCurrentStep() == OperationStep::beginCommunications)
        {
            abortOperation (*operation);
            abortedInPass = true;
        }
        else if (workers->getJobThread() != nullptr)
        {
            workers->stopJobThread (3000);

            if (abortedInPass)
                abortOperation (*operation);
            else
                executeStep (*operation);
        }
        else if (currentRequest != nullptr)
        {
            // The request still has to reach its end; the step ends the operation once it has.
            abortedInPass = false;
            executeStep (*operation);
        }
        else
        {
            abortOperation (*operation);
            abortedInPass = true;
        }

        // A step that ended the operation here takes it off the list, so that it can start
        // again as soon as the link returns.
        if (! operation->isRunning() && runningOperations.contains (operation))
            takeOffEndedOperation (*operation);
    }
}

void Ded3DeviceManager::runFirstOperation (bool hasPendingEvent, bool paused)
{
    // The caller makes sure that the list is not empty; getFirst() would give null otherwise.
    auto& operation = *runningOperations.getFirst();
    // A pause holds back an operation that has not begun but lets one under way go on to its end.
    // Without a pause, a pending event delays the step until the event has been handed on.
    const auto waits = paused ? operation.getCurrentStep() == OperationStep::beginCommunications : hasPendingEvent;

    if (! waits)
        executeStep (operation);

    if (operation.isRunning())
        return;

    // Taken off before the failure is reported, so the operation is already free to start again
    // when the notice and the event go out. The next one in the list gets its first step on a
    // later tick.
    takeOffEndedOperation (operation);

    // Only the failed state is reported here; aborted and notConnected pass silently.
    // failureReported suppresses the notice but not the event.
    if (operation.getState() == QelStateMachine::failed && operation.reportFailure)
    {
        if (! operation.failureReported)
            reportFailure (operation);

        events->postEvent (DeviceEvent::operationFailed, 0, 0);
    }
}

void Ded3DeviceManager::takeOffEndedOperation (PresetStateMachine& operation)
{
    // Meant for an operation that is still listed. abortOperation() releases the hold itself, so
    // calling this afterwards would release it twice; the contains() test in
    // abortInactiveOperations() prevents that.
    releasePollHold (operation);
    runningOperations.removeFirstMatchingValue (&operation);
}

PresetStateMachine* Ded3DeviceManager::getActiveOperation() const noexcept
{
    auto* first = runningOperations.getFirst();

    if (first == nullptr)
        return nullptr;

    // An operation still waiting at beginCommunications counts as listed but not as active.
    return first->getCurrentStep() != OperationStep::beginCommunications ? first : nullptr;
}

bool Ded3DeviceManager::hasOperationToRun() const
{
    // During a pause, only an operation that is already active gives the engine something to run.
    return ! runningOperations.isEmpty() && (isOperationActive() || ! isCommunicationPaused());
}

void Ded3DeviceManager::abortOperation (PresetStateMachine& operation)
{
    // The stream is stopped before finish() changes the operation's state. The event at the end is
    // posted whatever reportFailure says, and no notice goes with it.
    streamSteps->stopStreamForLostLink (operation);
    operation.finish (QelStateMachine::aborted);
    runningOperations.removeFirstMatchingValue (&operation);
    releasePollHold (operation);
    clearBusyDisplay (operation);
    events->postEvent (DeviceEvent::operationFailed, 0, 0);
}

void Ded3DeviceManager::releasePollHold (const PresetStateMachine& operation)
{
    if (operation.suspendPolling && settings != nullptr)
        settings->holdPolling (true);
}

void Ded3DeviceManager::updateBusyDisplay (const PresetStateMachine& operation)
{
    const auto elapsed = MillisecondClock::elapsedSince (operation.getStartTime());

    // With a busyDelayMs of 500, nothing shows at 500 ms and the overlay appears from 501 ms on,
    // so short operations do not flash it. The wait cursor below has no such delay.
    if (operation.showBusy && elapsed > operation.busyDelayMs)
    {
        // Progress comes from the multi-message sender; an operation with fullProgress, or a
        // manager without an engine, shows a full bar.
        const auto progress = operation.fullProgress || midi == nullptr ? 1.0 : midi->getMultiMessageSender().getProgress();
        events->showBusyOverlay (progress, operation.getBusyText());
    }

    if (operation.waitCursor)
        events->setWaitCursorWanted (true);
}

void Ded3DeviceManager::clearBusyDisplay (const PresetStateMachine& operation)
{
    if (operation.showBusy)
        events->hideBusyOverlay();

    if (operation.waitCursor)
        events->setWaitCursorWanted (false);
}

void Ded3DeviceManager::reportFailure (const PresetStateMachine& operation)
{
    const auto operationName = operation.getName().isNotEmpty() ? operation.getName()
                                                                : juce::String ("<no user-readable name>");
    auto stepName = OperationStep::getName (operation.getFinalStep());

    // A step without a name is shown by its number: step 300 would read "300 <no user-readable
    // text>".
    if (stepName.isEmpty())
        stepName = juce::String (operation.getFinalStep()) + " <no user-readable text>";

    // The wording depends on the step the operation ended at: one this program has not built yet
    // gets its own heading and advice, as checking the ports would not help there.
    const auto notBuilt = ! isStepBuilt (operation.getFinalStep());
    const juce::String heading = notBuilt ? "Not available yet:" : "Communication time-out:";
    const juce::String advice = notBuilt ? "This version of KR5-Edit cannot carry out this request yet."
                                         : "Please check the selected ports in the Settings / Preferences dialog and try again.";

    NoticeBoard::get().post ({ Notice::Icon::warning, productName,
                               heading + "\n\nUnable to complete the following communication request: "
                                   + operationName + " : " + stepName + "\n\n" + advice });
}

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

        // While a request is current, a stream step waits. A true result from runStreamStep()
        // keeps the code below from advancing the operation as well.
        if (currentRequest == nullptr && StreamStepRunner::isStreamStep (code))
            streamStepRan = streamSteps->runStreamStep (operation, code);
        else if (currentRequest == nullptr || runsWhileRequestIsCurrent (code))
            runStep (operation, code);

        // A step that has just made a request is watched from this same tick, while one that
        // leaves none goes on to advance(). A step that finished the operation must do neither.
        if (operation.isRunning() && ! streamStepRan)
        {
            if (currentRequest != nullptr)
                watchCurrentRequest (operation);
            else
                operation.advance();
        }
    }
    else if (currentRequest == nullptr)
    {
        // Without a link and without a request there is nothing to wait for, so the operation ends
        // at once.
        streamSteps->stopStreamForLostLink (operation);
        operation.finish (QelStateMachine::notConnected);
    }
    else
    {
        const auto state = currentRequest->getState();

        // The link is gone, but the request is kept until it has ended and its processing is
        // marked done. It is then dropped without a retry.
        if (state != SysExTransaction::pending && (currentRequest->getOwnerFlags() & requestProcessed) != 0)
        {
            currentRequest.reset();
            operation.finish (QelStateMachine::notConnected);
        }
    }

    if (! operation.isRunning())
        clearBusyDisplay (operation);
}

void Ded3DeviceManager::watchCurrentRequest (PresetStateMachine& operation)
{
    const auto state = currentRequest->getState();

    // Both conditions are needed: an ended request whose processing is not yet marked done must
    // stay alive for now.
    if ((currentRequest->getOwnerFlags() & requestProcessed) == 0 || state == SysExTransaction::pending)
        return;

    // The state was copied above because the request is deleted here. Clearing the pointer also
    // lets the step run again for a retry.
    currentRequest.reset();

    if (state != SysExTransaction::timedOut)
    {
        // Every ended state but timedOut moves the operation on, whatever the reply contained.
        operation.advance();
        return;
    }

    // A timed-out request is sent again when the step runs on the next tick.
    if (++operation.retryCount < attemptsPerRequest)
        return;

    // A step that is not required is skipped after the last time-out, and the operation goes on
    // without its answer.
    if (operation.isCurrentStepRequired())
        operation.finish (QelStateMachine::failed);
    else
        operation.advance();
}

void Ded3DeviceManager::runStep (PresetStateMachine& operation, int code)
{
    switch (code)
    {
        case Step::beginCommunications:
            // Event 0 means that the operation announces nothing. The last argument tells the two
            // ends apart: 1 here and 0 at completion.
            if (operation.getStartEvent() != 0)
                events->postEvent (operation.getStartEvent(), 1, 1);
            return;

        case Step::completeCommunications:
            if (operation.getEndEvent() != 0)
                events->postEvent (operation.getEndEvent(), 1, 0);

            // Finishing here keeps executeStep() from advancing past the last step, as it checks
            // isRunning() afterwards.
            operation.finish (QelStateMachine::complete);
            return;

        case Step::loopStart:
        case Step::effectDeleteAll:
            return;

        case Step::loopEnd:
            ++operation.loopCounter;
            return;

        case Step::takePortLock:
            requestSteps->takePortLock();
            return;

        case Step::effectsPool:
            records->rebuildEffectsPool();
            return;

        case Step::effectDeleteRepeat:
            // Ids { 5, 9 } start with cellArg 5. The first pass removes 5 and loads 9; the second
            // empties the list and leaves cellArg at 9.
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
                    // Unpacks the layout of makeInsertEntry(): 0x00640005 gives cell 5 and block
                    // 100. The entry just handled was removed above, so the first one left is the
                    // next to insert.
                    const auto entry = operation.insertList.getFirst();
                    operation.cellArg = entry & 0xFF;
                    operation.blockId = (int) (((juce::uint32) entry >> 16) & 0xFFFF);
                }
            }
            return;

        case Step::bundleImport:
        case Step::bundleExport:
            jobSteps->runBundleStep (operation, code);
            return;

        default:
            break;
    }

    // Job code 0 marks a step that no worker carries out; it is treated as a request, and its
    // transaction, if there is one, becomes the current request. executeStep() lets such a step
    // run only while none is current.
    if (JobStepRunner::getStepJobCode (code) != 0)
        jobSteps->runJobStep (operation, code);
    else
        currentRequest = requestSteps->runRequestStep (operation, code);
}

bool Ded3DeviceManager::canAdvanceAtOnce() const
{
    // Tells whether another tick is worth running without the usual wait. A tick that changed
    // nothing gives false, which keeps the caller from spinning.
    if (! lastTickMoved)
        return false;

    // The next tick hands the event on, or handles a reply that has come in.
    if (events->isEventPending() || replies->isOldestRequestEnded())
        return true;

    auto* first = runningOperations.getFirst();

    if (first == nullptr || ! first->isRunning())
        return false;

    const auto code = first->getCurrentStep();

    // A paused operation that has not begun would be held back by runFirstOperation(), so an
    // immediate tick could not move it.
    if (code == Step::beginCommunications && isCommunicationPaused())
        return false;

    // Until the processing is marked done, watchCurrentRequest() would just return again.
    if (currentRequest != nullptr)
        return (currentRequest->getOwnerFlags() & requestProcessed) != 0;

    // Bundle threads and streams are looked at on the usual ticks.
    return ! jobSteps->isWorkerBusy() && ! StreamStepRunner::isStreamStep (code);
}

//==============================================================================
void Ded3DeviceManager::queueParamRequest (int kind, int a, int b, juce::uint32 value)
{
    juce::MidiMessage message;
    codec.buildRequest (message, kind, a, b, &value);
    // The pointer queueRequest() returns is dropped, so the caller of this method cannot follow
    // the request's outcome.
    queueRequest (message, 0, SysExTransaction::defaultTimeoutMs);
}

SysExTransaction* Ded3DeviceManager::queueRequest (const juce::MidiMessage& message, int flags, juce::uint32 timeoutMs)
{
    return replies->queueRequest (message, flags, timeoutMs);
}

std::unique_ptr<SysExTransaction> Ded3DeviceManager::queueKeptRequest (const juce::MidiMessage& message, juce::uint32 timeoutMs)
{
    // Ownership of the transaction comes back to the caller. It must not be deleted while the MIDI
    // engine holds it; the destructor above shows how a held one is handed over.
    auto transaction = std::make_unique<SysExTransaction> (timeoutMs);
    transaction->setRequest (message);
    return queueKeptRequest (std::move (transaction));
}

std::unique_ptr<SysExTransaction> Ded3DeviceManager::queueKeptRequest (std::unique_ptr<SysExTransaction> transaction)
{
    return replies->queueKeptRequest (std::move (transaction));
}

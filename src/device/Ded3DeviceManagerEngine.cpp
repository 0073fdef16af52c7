#include "Ded3DeviceManager.h"

#include "OperationSteps.h"
#include "effects/KR5EffectManager.h"
#include "platform/MillisecondClock.h"
#include "platform/NoticeBoard.h"
#include "protocol/MidiProcessing.h"
#include "shell/Ded3GlobalConfiguration.h"

Ded3DeviceManager::Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse)
    : Ded3DeviceManager (settingsToUse, MidiProcessing::getInstanceWithoutCreating(),
                         KR5EffectManager::getInstanceWithoutCreating())
{
}

Ded3DeviceManager::Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse, MidiProcessing* midiToUse,
                                      EffectManager* effectsToUse)
    : settings (settingsToUse), midi (midiToUse), effects (effectsToUse)
{
}

Ded3DeviceManager::~Ded3DeviceManager()
{
    // Replies and workers that end from now on wake nobody.
    engineWakeUp->setHandler ({});
    saveEffectDefinitionsCache();
    stopWorkerThreads();
    jobThread.reset();
    bundleThread.reset();
    pollingThread.reset();
    retiredThreads.clear();

    // A transaction the MIDI engine still holds cannot be deleted under it: it is handed to the
    // engine, which outlives this manager and deletes it once it lets go.
    const auto dispose = [this] (std::unique_ptr<SysExTransaction> transaction)
    {
        if (transaction != nullptr && transaction->isHeld() && midi != nullptr)
            midi->abandonTransaction (std::move (transaction));
    };

    dispose (std::move (currentRequest));

    for (auto& pending : pendingReplies)
        dispose (std::move (pending.owned));
}

void Ded3DeviceManager::signalWorkerThreadsToExit()
{
    juce::Array<DeviceManagerThread*> threads (retiredThreads.begin(), retiredThreads.size());
    threads.add (pollingThread.get(), jobThread.get(), bundleThread.get());

    for (auto* thread : threads)
    {
        if (thread != nullptr)
        {
            thread->signalThreadShouldExit();
            thread->notify();
        }
    }
}

void Ded3DeviceManager::stopWorkerThreads (int timeoutMs)
{
    signalWorkerThreadsToExit();

    for (auto* thread : retiredThreads)
        thread->stopWithoutKilling (timeoutMs);

    deleteEndedRetiredThreads();

    for (auto* thread : { pollingThread.get(), jobThread.get(), static_cast<DeviceManagerThread*> (bundleThread.get()) })
        if (thread != nullptr)
            thread->stopWithoutKilling (timeoutMs);
}

void Ded3DeviceManager::replacePollingThread()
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

    auto thread = createWorkerThread (pollingThreadName);

    if (thread != nullptr && ! thread->isThreadRunning())
        thread->startJob (jobPolling, 0);

    pollingThread = std::move (thread);
}

void Ded3DeviceManager::deleteEndedRetiredThreads()
{
    for (int i = retiredThreads.size(); --i >= 0;)
        if (! retiredThreads.getUnchecked (i)->isThreadRunning())
            retiredThreads.remove (i);
}

void Ded3DeviceManager::stopJobThread (int timeoutMs)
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
            retiredThreads.add (jobThread.release());
            return;
        }
    }

    jobThread.reset();
}

void Ded3DeviceManager::setPollingThread (std::unique_ptr<DeviceManagerThread> thread)
{
    if (pollingThread != nullptr)
        pollingThread->stopWithoutKilling (threadStopTimeoutMs);

    pollingThread = std::move (thread);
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

    if (operation->suspendPolling && settings != nullptr)
        settings->holdPolling (false);

    operation->start();
    runningOperations.add (operation);
    return StartResult::started;
}

void Ded3DeviceManager::runOperations (bool inactive)
{
    const auto stateBefore = captureEngineState();
    const auto pending = isEventPending();
    const auto paused = isCommunicationPaused();

    if (inactive)
        abortInactiveOperations();
    else if (! runningOperations.isEmpty())
        runFirstOperation (pending, paused);

    deleteEndedRetiredThreads();

    if (pollingThread != nullptr && settings != nullptr)
    {
        // The model follows the polling thread every GLOBAL_REFRESH_RATE x 100 ms.
        const auto interval = settings->getParamPollInterval();
        const auto now = MillisecondClock::getMilliseconds();

        if (interval != 0 && MillisecondClock::distance (now, lastSyncTime) > interval)
        {
            lastSyncTime = now;
            syncFromPollingThread();
        }
    }

    processNextReply();
    lastTickMoved = captureEngineState() != stateBefore;
}

Ded3DeviceManager::EngineState Ded3DeviceManager::captureEngineState() const
{
    EngineState state;
    state.runningCount = runningOperations.size();
    state.request = currentRequest.get();
    state.pendingReplyCount = pendingReplies.size();
    state.eventPending = isEventPending();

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

    for (int i = runningOperations.size(); --i >= 0;)
    {
        auto* operation = runningOperations[i];

        if (operation == nullptr || ! operation->isRunning())
            continue;

        if (operation->getCurrentStep() == OperationStep::beginCommunications)
        {
            abortOperation (*operation);
            abortedInPass = true;
        }
        else if (jobThread != nullptr)
        {
            stopJobThread (3000);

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
    auto& operation = *runningOperations.getFirst();
    const auto waits = paused ? operation.getCurrentStep() == OperationStep::beginCommunications : hasPendingEvent;

    if (! waits)
        executeStep (operation);

    if (operation.isRunning())
        return;

    takeOffEndedOperation (operation);

    if (operation.getState() == QelStateMachine::failed && operation.reportFailure)
    {
        if (! operation.failureReported)
            reportFailure (operation);

        postEvent (DeviceEvent::operationFailed, 0, 0);
    }
}

void Ded3DeviceManager::takeOffEndedOperation (PresetStateMachine& operation)
{
    releasePollHold (operation);
    runningOperations.removeFirstMatchingValue (&operation);
}

PresetStateMachine* Ded3DeviceManager::getActiveOperation() const noexcept
{
    auto* first = runningOperations.getFirst();

    if (first == nullptr)
        return nullptr;

    return first->getCurrentStep() != OperationStep::beginCommunications ? first : nullptr;
}

void Ded3DeviceManager::abortOperation (PresetStateMachine& operation)
{
    stopStreamForLostLink (operation);
    operation.finish (QelStateMachine::aborted);
    runningOperations.removeFirstMatchingValue (&operation);
    releasePollHold (operation);
    clearBusyDisplay (operation);
    postEvent (DeviceEvent::operationFailed, 0, 0);
}

void Ded3DeviceManager::releasePollHold (const PresetStateMachine& operation)
{
    if (operation.suspendPolling && settings != nullptr)
        settings->holdPolling (true);
}

void Ded3DeviceManager::updateBusyDisplay (const PresetStateMachine& operation)
{
    const auto elapsed = MillisecondClock::elapsedSince (operation.getStartTime());

    if (operation.showBusy && elapsed > operation.busyDelayMs)
    {
        busyOverlayProgress = operation.fullProgress || midi == nullptr ? 1.0
                                                                        : midi->getMultiMessageSender().getProgress();
        busyOverlayText = operation.getBusyText();
        busyOverlayVisible = true;
    }

    if (operation.waitCursor)
        waitCursorWanted = true;
}

void Ded3DeviceManager::clearBusyDisplay (const PresetStateMachine& operation)
{
    if (operation.showBusy)
        busyOverlayVisible = false;

    if (operation.waitCursor)
        waitCursorWanted = false;
}

void Ded3DeviceManager::reportFailure (const PresetStateMachine& operation)
{
    const auto operationName = operation.getName().isNotEmpty() ? operation.getName()
                                                                : juce::String ("<no user-readable name>");
    auto stepName = OperationStep::getName (operation.getFinalStep());

    if (stepName.isEmpty())
        stepName = juce::String (operation.getFinalStep()) + " <no user-readable text>";

    const auto notBuilt = ! isStepBuilt (operation.getFinalStep());
    const juce::String heading = notBuilt ? "Not available yet:" : "Communication time-out:";
    const juce::String advice = notBuilt ? "This version of KR5-Edit cannot carry out this request yet."
                                         : "Please check the selected ports in the Settings / Preferences dialog and try again.";

    NoticeBoard::get().post ({ Notice::Icon::warning, productName,
                               heading + "\n\nUnable to complete the following communication request: "
                                   + operationName + " : " + stepName + "\n\n" + advice });
}

//==============================================================================
void Ded3DeviceManager::postEvent (int code, int firstArgument, int secondArgument)
{
    const juce::ScopedLock sl (eventLock);
    eventCode = code;
    eventArg1 = (juce::uint8) firstArgument;
    eventArg2 = (juce::uint8) secondArgument;
    eventPending = true;
}

bool Ded3DeviceManager::isEventPending() const
{
    const juce::ScopedLock sl (eventLock);
    return eventPending;
}

bool Ded3DeviceManager::takeEventPending()
{
    const juce::ScopedLock sl (eventLock);
    const auto wasPending = eventPending;
    eventPending = false;
    return wasPending;
}

int Ded3DeviceManager::getEvent (int& firstArgument, int& secondArgument) const
{
    const juce::ScopedLock sl (eventLock);
    firstArgument = eventArg1;
    secondArgument = eventArg2;
    return eventCode;
}

int Ded3DeviceManager::getEventCode() const
{
    const juce::ScopedLock sl (eventLock);
    return eventCode;
}

bool Ded3DeviceManager::dispatchPendingEvent()
{
    if (! takeEventPending())
        return false;

    sendSynchronousChangeMessage();
    return true;
}

//==============================================================================
bool Ded3DeviceManager::isDeviceConnected() const
{
    return midi != nullptr && midi->isConnected();
}

bool Ded3DeviceManager::isCommunicationPaused() const
{
    return midi != nullptr && midi->isCommPaused();
}

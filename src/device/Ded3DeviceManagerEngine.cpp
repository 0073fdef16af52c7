/*
 * Drives the device operations tick by tick and settles what happens when one ends.
 * startOperation() appends to the running list, and runOperations() steps only its head, so an
 * operation further back waits until those before it have left the list. Each tick runs a step or
 * the abort pass, then the worker upkeep, then one look at the pending replies, and at the end
 * compares the engine's state with that at its start. An operation leaves the list through
 * takeOffEndedOperation() once it has ended, or through abortOperation(), which ends it first.
 */
#include "Ded3DeviceManager.h"

#include "OperationSteps.h"
#include "platform/MillisecondClock.h"
#include "platform/NoticeBoard.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"

Ded3DeviceManager::StartResult Ded3DeviceManager::startOperation (PresetStateMachine* operation)
{
    if (operation == nullptr)
        return StartResult::noOperation;

    // Tested before the list is touched, so a running operation keeps its place and its current
    // step.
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
    // Taken before anything can change, because the comparison at the end of the tick rests on it.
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

        // An interval of 0 turns the sync off. The comparison is strict and made once per tick:
        // with an interval of 500 and ticks 33 ms apart, 15 ticks give 495 and the sync comes on
        // the 16th, at 528.
        if (interval != 0 && MillisecondClock::distance (now, lastSyncTime) > interval)
        {
            lastSyncTime = now;
            workers->syncFromPollingThread();
        }
    }

    // Runs after the step and also when inactive, so a reply handled here is seen by the waiting
    // step on a later tick at the earliest.
    processNextReply();
    lastTickMoved = captureEngineState() != stateBefore;
}

// Looks closely at the head of the list only, since no other operation is stepped; the list's size
// shows starts and removals behind it. The pointers are kept for comparison and are not followed
// later.
Ded3DeviceManager::EngineState Ded3DeviceManager::captureEngineState() const
{
    EngineState state;
    state.runningCount = runningOperations.size();
    state.request = currentRequest.get();
    state.pendingReplyCount = pendingReplies.size();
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

// A field added to EngineState has to be compared here too, or a tick that changes nothing else
// counts as one that moved nothing.
bool Ded3DeviceManager::EngineState::operator== (const EngineState& other) const
{
    return first == other.first && stepIndex == other.stepIndex && runningCount == other.runningCount
           && running == other.running && hold == other.hold && eventPending == other.eventPending
           && request == other.request && pendingReplyCount == other.pendingReplyCount;
}

// Walks backwards because entries are removed on the way. An aborted operation has already left
// the list, so the check at the end of the loop does not take it off twice.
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
        else if (workers->getJobThread() != nullptr)
        {
            workers->stopJobThread (3000);

            // If the operation visited just before was aborted, this one is aborted as well
            // instead of being stepped. With A in a worker job and B behind it not yet begun, B is
            // aborted first, then A's worker is stopped and A is aborted too.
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

// Needs a list that is not empty, as the head is dereferenced unchecked. While paused, an
// operation that has not begun is held back, but one already under way goes on.
void Ded3DeviceManager::runFirstOperation (bool hasPendingEvent, bool paused)
{
    auto& operation = *runningOperations.getFirst();
    const auto waits = paused ? operation.getCurrentStep() == OperationStep::beginCommunications : hasPendingEvent;

    if (! waits)
        executeStep (operation);

    if (operation.isRunning())
        return;

    // The list holds plain pointers, so the reference stays usable for the failure checks below.
    takeOffEndedOperation (operation);

    // An aborted operation gets no notice here. One whose failure was already reported skips the
    // notice but still posts the event.
    if (operation.getState() == QelStateMachine::failed && operation.reportFailure)
    {
        if (! operation.failureReported)
            reportFailure (operation);

        events->postEvent (DeviceEvent::operationFailed, 0, 0);
    }
}

// Neither finishes the operation nor clears its busy display, so it suits only one that has
// already ended.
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

// Posts operationFailed whatever the operation's reportFailure flag says, and puts up no notice.
void Ded3DeviceManager::abortOperation (PresetStateMachine& operation)
{
    stopStreamForLostLink (operation);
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

    // The overlay waits until more than busyDelayMs has passed, so short operations never flash
    // it; the wait cursor below has no such delay. Without a MIDI engine the progress shown is
    // 1.0.
    if (operation.showBusy && elapsed > operation.busyDelayMs)
    {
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

    // A step without a name is shown by its number: step 7 would read "7 <no user-readable text>".
    if (stepName.isEmpty())
        stepName = juce::String (operation.getFinalStep()) + " <no user-readable text>";

    // Picks the wording: advice about ports would mislead the user when the step's job simply has
    // no body yet.
    const auto notBuilt = ! isStepBuilt (operation.getFinalStep());
    const juce::String heading = notBuilt ? "Not available yet:" : "Communication time-out:";
    const juce::String advice = notBuilt ? "This version of KR5-Edit cannot carry out this request yet."
                                         : "Please check the selected ports in the Settings / Preferences dialog and try again.";

    NoticeBoard::get().post ({ Notice::Icon::warning, productName,
                               heading + "\n\nUnable to complete the following communication request: "
                                   + operationName + " : " + stepName + "\n\n" + advice });
}

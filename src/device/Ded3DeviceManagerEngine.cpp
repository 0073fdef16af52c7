#include "Ded3DeviceManager.h"

#include "OperationSteps.h"
#include "platform/MillisecondClock.h"
#include "platform/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "shell/KR5GlobalConfiguration.h"

Ded3DeviceManager::Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse)
    : settings (settingsToUse)
{
}

Ded3DeviceManager::~Ded3DeviceManager() = default;

//==============================================================================
void Ded3DeviceManager::startOperation (PresetStateMachine* operation)
{
    if (operation == nullptr || runningOperations.contains (operation))
        return;

    if (operation->suspendPolling && settings != nullptr)
        settings->holdPolling (false);

    operation->start();
    runningOperations.add (operation);
}

void Ded3DeviceManager::runOperations (bool inactive)
{
    const auto pending = isEventPending();
    const auto paused = isCommunicationPaused();

    if (inactive)
    {
        // Nothing is in flight for a step to finish, so every running operation ends here.
        for (int i = runningOperations.size(); --i >= 0;)
            if (runningOperations.getUnchecked (i)->isRunning())
                abortOperation (*runningOperations.getUnchecked (i));

        return;
    }

    if (runningOperations.isEmpty())
        return;

    auto& operation = *runningOperations.getFirst();
    const auto waits = paused ? operation.getCurrentStep() == OperationStep::beginCommunications : pending;

    if (! waits)
        executeStep (operation);

    if (operation.isRunning())
        return;

    releasePollHold (operation);
    runningOperations.removeFirstMatchingValue (&operation);

    if (operation.getState() == QelStateMachine::failed && operation.reportFailure)
    {
        reportFailure (operation);
        postEvent (1, 0, 0);
    }
}

PresetStateMachine* Ded3DeviceManager::getActiveOperation() const noexcept
{
    auto* first = runningOperations.getFirst();

    if (first == nullptr)
        return nullptr;

    return first->getCurrentStep() != OperationStep::beginCommunications ? first : nullptr;
}

//==============================================================================
void Ded3DeviceManager::executeStep (PresetStateMachine& operation)
{
    if (! operation.isRunning())
        return;

    updateBusyDisplay (operation);

    if (isDeviceConnected())
    {
        runStep (operation, operation.getCurrentStep());

        if (operation.isRunning())
            operation.advance();
    }
    else
    {
        operation.finish (QelStateMachine::notConnected);
    }

    if (! operation.isRunning())
        clearBusyDisplay (operation);
}

void Ded3DeviceManager::runStep (PresetStateMachine& operation, int code)
{
    switch (code)
    {
        case OperationStep::beginCommunications:
            if (operation.getStartEvent() != 0)
                postEvent (operation.getStartEvent(), 1, 1);
            break;

        case OperationStep::completeCommunications:
            if (operation.getEndEvent() != 0)
                postEvent (operation.getEndEvent(), 1, 0);

            operation.finish (QelStateMachine::complete);
            break;

        case OperationStep::loopEnd:
            ++operation.loopCounter;
            break;

        case OperationStep::effectsPool:
            rebuildEffectsPool();
            break;

        default:
            // loop_start has nothing to do, and neither has a code outside the catalogue.
            // The device steps are carried out by the step executor.
            break;
    }
}

void Ded3DeviceManager::abortOperation (PresetStateMachine& operation)
{
    operation.finish (QelStateMachine::aborted);
    runningOperations.removeFirstMatchingValue (&operation);
    releasePollHold (operation);
    clearBusyDisplay (operation);
    postEvent (1, 0, 0);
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

    PromptService::showMessageAsync (PromptService::Icon::warning, productName,
                                     "Communication time-out:\n\nUnable to complete the following communication request: "
                                         + operationName + " : " + stepName
                                         + "\n\nPlease check the selected ports in the Settings / Preferences dialog and try again.");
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
    auto* midi = MidiProcessing::getInstanceWithoutCreating();
    return midi != nullptr && midi->isCommunicating() && midi->getPortManager().isInputOpen()
           && midi->getPortManager().isOutputOpen();
}

bool Ded3DeviceManager::isCommunicationPaused() const
{
    // The MIDI engine offers no pause yet; communication is never paused until it does.
    return false;
}

//==============================================================================
KR5DeviceManager::KR5DeviceManager()
    : KR5DeviceManager (KR5GlobalConfiguration::getInstanceWithoutCreating())
{
}

KR5DeviceManager::KR5DeviceManager (Ded3GlobalConfiguration* settingsToUse)
    : Ded3DeviceManager (settingsToUse)
{
}

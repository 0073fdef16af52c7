/*
 * Keeps the position, state and times of one run through a list of step codes. start() clears the
 * previous run and finish() records how it ended, while the step list itself outlasts both.
 */
#include "QelStateMachine.h"

#include "OperationSteps.h"
#include "platform/MillisecondClock.h"

void QelStateMachine::reset()
{
    running = false;
    stepIndex = 0;
    state = idle;
    finalStep = 0;
    startTime = finishTime = 0;
    retryCount = 0;
}

void QelStateMachine::advance()
{
    moveToNextStep();
}

void QelStateMachine::moveToNextStep() noexcept
{
    ++stepIndex;
    retryCount = 0;
}

void QelStateMachine::addStep (int code, bool isRequired)
{
    steps.add (code);
    // Both arrays grow together, so one index serves a step and its required flag.
    required.add (isRequired);
}

void QelStateMachine::start()
{
    // A virtual call, so a derived class clears its arguments here too; it must precede the lines
    // below, which set what it clears.
    reset();
    running = true;
    startTime = MillisecondClock::getMilliseconds();
    state = runningState;
}

void QelStateMachine::finish (int finalState)
{
    running = false;
    state = finalState;
    finalStep = getCurrentStep();
    finishTime = MillisecondClock::getMilliseconds();
    // reset() leaves lastStartTime alone, so it is still readable during the next run.
    lastStartTime = startTime;
}

int QelStateMachine::getStep (int index) const noexcept
{
    if (index < 0)
        return OperationStep::beginCommunications;

    if (index >= steps.size())
        return OperationStep::completeCommunications;

    return steps.getUnchecked (index);
}

bool QelStateMachine::isCurrentStepRequired() const noexcept
{
    return juce::isPositiveAndBelow (stepIndex, required.size()) && required.getUnchecked (stepIndex);
}

/*
 * Adds arguments, loops and waiting steps to the basic step sequence. The arguments last for one
 * run, since reset() clears them, while the loop counter, the channel list and the hold flag
 * decide in advance() where the run goes next.
 */
#include "PresetStateMachine.h"

#include "OperationSteps.h"

PresetStateMachine::PresetStateMachine()
{
    PresetStateMachine::reset();
    // Set here and not in reset(), so that a value chosen later survives each start.
    suspendPolling = true;
}

void PresetStateMachine::reset()
{
    QelStateMachine::reset();

    loopCounter = loopLimit = 0;
    location = {};
    blockId = channelArg = cellArg = 0;
    extraWord = {};
    extraInt = 0;
    copyChannel = {};
    flagByte = 0;
    packedArg = numberArg = 0;
    tempoArg = 0.0f;

    idList.clear();
    paramList.clear();
    insertList.clear();
    connectList.clear();
    channelList.clear();
    args = {};
    data.reset();
    textArg.clear();

    hold = false;
    failureReported = false;
    fullProgress = true;
}

void PresetStateMachine::advance()
{
    const auto i = stepIndex;
    const auto isValid = juce::isPositiveAndBelow (i, getNumSteps());
    const auto step = getStep (i);

    if (isValid && step == OperationStep::loopEnd)
    {
        if (loopCounter < loopLimit)
        {
            // Finds the nearest loopStart and resumes after it: with loopStart at 2 and loopEnd at
            // 5, the next step is 3. Without a loopStart the run simply moves on.
            for (int j = i - 1; j >= 0; --j)
            {
                if (getStep (j) == OperationStep::loopStart)
                {
                    stepIndex = j + 1;
                    return;
                }
            }
        }

        moveToNextStep();
        return;
    }

    if (isValid && step == OperationStep::effectSetChannel)
    {
        if (channelList.isEmpty())
            moveToNextStep();

        return;
    }

    if (! hold)
        moveToNextStep();
}

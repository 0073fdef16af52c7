/*
 * Drives PresetStateMachine by hand, with no device or engine behind it, to pin down how advance()
 * chooses the next step. A test adds step codes, calls start() and only then sets loop limits,
 * counters and arguments, because start() resets run data such as textArg and idList. From there
 * each advance() either moves on, jumps back to a loop body or stays, depending on the current
 * step and on hold. The last test checks the table of step names on its own.
 */
#include "device/OperationSteps.h"
#include "device/PresetStateMachine.h"
#include "platform/MillisecondClock.h"

#include <gtest/gtest.h>

namespace
{
void addSteps (QelStateMachine& machine, std::initializer_list<int> codes)
{
    for (auto code : codes)
        machine.addStep (code);
}
} // namespace

// Codes 2 and 3 open and close the loop around step 37. The counter is raised at index 3 before
// advance() compares it with the limit of 3, so counts 1 and 2 jump back to index 2 and count 3
// moves on to index 4. The cap of 20 ticks ends the test if the loop never finishes.
TEST (PresetStateMachine, ALoopRunsItsBodyUntilTheCounterReachesTheLimit)
{
    PresetStateMachine machine;
    addSteps (machine, { 0, 2, 37, 3, 1 });
    machine.start();
    machine.loopLimit = 3;

    int deletes = 0;
    juce::Array<int> visited;

    for (int tick = 0; tick < 20 && machine.getCurrentStep() != OperationStep::completeCommunications; ++tick)
    {
        visited.add (machine.getStepIndex());

        if (machine.getCurrentStep() == OperationStep::effectDelete)
            ++deletes;

        if (machine.getCurrentStep() == OperationStep::loopEnd)
            ++machine.loopCounter; // as the loop_end step itself does

        machine.advance();
    }

    EXPECT_EQ (deletes, 3);
    EXPECT_EQ (machine.getStepIndex(), 4);
    EXPECT_EQ (visited, juce::Array<int> ({ 0, 1, 2, 3, 2, 3, 2, 3 }));
}

// Three advances reach the loop end at index 3 with the counter still 0 and below the limit of 2.
// The jump back to index 2 keeps retryCount at 2, while the ordinary move to index 3 clears it.
TEST (PresetStateMachine, GoingBackToALoopKeepsTheRetryCount)
{
    PresetStateMachine machine;
    addSteps (machine, { 0, 2, 37, 3, 1 });
    machine.start();
    machine.loopLimit = 2;

    for (int i = 0; i < 3; ++i)
        machine.advance();

    machine.retryCount = 2;
    machine.advance();
    EXPECT_EQ (machine.getStepIndex(), 2);
    EXPECT_EQ (machine.retryCount, 2);

    machine.advance();
    EXPECT_EQ (machine.retryCount, 0);
}

// The counter of 0 is below the limit of 5, which would normally jump back, but the list has no
// code 2 to return to. The machine takes the ordinary way on, which also clears retryCount.
TEST (PresetStateMachine, ALoopEndWithoutAStartMovesOn)
{
    PresetStateMachine machine;
    addSteps (machine, { 0, 3, 1 });
    machine.start();
    machine.loopLimit = 5;
    machine.advance();
    machine.retryCount = 1;

    machine.advance();
    EXPECT_EQ (machine.getStepIndex(), 2);
    EXPECT_EQ (machine.retryCount, 0);
}

// The test takes entries off channelList itself, standing in for the step that sends them. With
// two and then one entry left advance() stays at index 1, and the empty list lets it go to index
// 2.
TEST (PresetStateMachine, SetChannelStaysWhileChangesRemain)
{
    PresetStateMachine machine;
    addSteps (machine, { 0, OperationStep::effectSetChannel, 1 });
    machine.start();
    machine.advance();
    machine.channelList.add ({ 37, 1 });
    machine.channelList.add ({ 40, 2 });

    machine.advance();
    EXPECT_EQ (machine.getStepIndex(), 1);

    machine.channelList.remove (0);
    machine.advance();
    EXPECT_EQ (machine.getStepIndex(), 1);

    machine.channelList.remove (0);
    machine.advance();
    EXPECT_EQ (machine.getStepIndex(), 2);
}

// The hold is lifted for one advance() to get from index 2 to the loop end at index 3, then set
// again. Counter and limit are both 1 there, so the loop counts as finished.
TEST (PresetStateMachine, HoldBlocksOrdinaryStepsButNotAFinishedLoop)
{
    PresetStateMachine machine;
    addSteps (machine, { 0, 2, 37, 3, 1 });
    machine.start();
    machine.advance();
    machine.advance();

    machine.hold = true;
    machine.advance();
    EXPECT_EQ (machine.getStepIndex(), 2) << "an ordinary step stays while held";

    machine.hold = false;
    machine.advance();
    machine.hold = true;
    machine.loopLimit = 1;
    machine.loopCounter = 1;
    machine.advance();
    EXPECT_EQ (machine.getStepIndex(), 4) << "a loop_end at its limit moves on despite the hold";

    machine.advance();
    EXPECT_EQ (machine.getStepIndex(), 4) << "past the end the hold still applies";
}

TEST (QelStateMachine, StepsOutsideTheListReadAsBeginAndComplete)
{
    PresetStateMachine machine;
    addSteps (machine, { 0, 17, 1 });
    // The second argument marks this fourth step, at index 3, as not required. Three advances land
    // on it, and a fourth runs past the list, where the step reads as 1 and is not required
    // either.
    machine.addStep (5, false);

    EXPECT_EQ (machine.getStep (-1), 0);
    EXPECT_EQ (machine.getStep (1), 17);
    EXPECT_EQ (machine.getStep (4), 1);
    EXPECT_EQ (machine.getStep (400), 1);

    machine.start();
    EXPECT_TRUE (machine.isCurrentStepRequired());

    for (int i = 0; i < 3; ++i)
        machine.advance();

    EXPECT_FALSE (machine.isCurrentStepRequired());

    machine.advance();
    EXPECT_EQ (machine.getCurrentStep(), 1);
    EXPECT_FALSE (machine.isCurrentStepRequired());
}

// The manual clock makes the times exact: a start at 5000 and an advance of 40 give a finish at
// 5040. The final step is the code 17 at index 1, not the index. A second start() clears the
// arguments of the run but keeps the name, events, showBusy and step list.
TEST (PresetStateMachine, StartResetsTheRunAndFinishRecordsIt)
{
    ManualClock clock (5000);
    MillisecondClock::ScopedOverride useClock (clock);

    PresetStateMachine machine;
    machine.setName ("Change Preset");
    machine.setEvents (23, 24);
    machine.showBusy = false;
    addSteps (machine, { 0, 17, 1 });

    machine.start();
    machine.advance();
    machine.textArg = "Lead";
    machine.idList.add (3);
    machine.hold = true;
    machine.fullProgress = false;

    clock.advance (40);
    machine.finish (QelStateMachine::failed);
    EXPECT_FALSE (machine.isRunning());
    EXPECT_EQ (machine.getState(), QelStateMachine::failed);
    EXPECT_EQ (machine.getFinalStep(), 17);
    EXPECT_EQ (machine.getFinishTime(), 5040u);
    EXPECT_EQ (machine.getLastStartTime(), 5000u);

    machine.start();
    EXPECT_TRUE (machine.isRunning());
    EXPECT_EQ (machine.getState(), QelStateMachine::runningState);
    EXPECT_EQ (machine.getStepIndex(), 0);
    EXPECT_TRUE (machine.textArg.isEmpty());
    EXPECT_TRUE (machine.idList.isEmpty());
    EXPECT_FALSE (machine.hold);
    EXPECT_TRUE (machine.fullProgress);
    EXPECT_EQ (machine.getName(), "Change Preset");
    EXPECT_EQ (machine.getStartEvent(), 23);
    EXPECT_FALSE (machine.showBusy);
    EXPECT_TRUE (machine.suspendPolling);
    EXPECT_EQ (machine.getNumSteps(), 3);
}

TEST (OperationSteps, EveryCodeButTheTwoUnnamedHasAName)
{
    int named = 0;

    for (int code = 0; code < OperationStep::numCodes; ++code)
        if (OperationStep::getName (code).isNotEmpty())
            ++named;

    // Codes 0 to 71 give 72 entries, and codes 4 and 24 have empty names, which leaves 70. Codes
    // outside the table give an empty name too.
    EXPECT_EQ (named, 70);
    EXPECT_EQ (OperationStep::getName (0), "begin communications");
    EXPECT_EQ (OperationStep::getName (39), "effect_delete_all");
    EXPECT_EQ (OperationStep::getName (71), "clear_editor_refresh");
    EXPECT_EQ (OperationStep::getName (4), "");
    EXPECT_EQ (OperationStep::getName (24), "");
    EXPECT_EQ (OperationStep::getName (72), "");
    EXPECT_EQ (OperationStep::getName (-1), "");
}

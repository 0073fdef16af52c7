#pragma once

#include <juce_core/juce_core.h>

/**
    One named device operation: a list of step codes walked one step per engine tick, with its
    run state, the events posted at its start and end, and the settings of the busy overlay.
*/
class QelStateMachine
{
public:
    /** Run states. */
    enum State
    {
        idle = 0,
        runningState = 1,
        complete = 2,
        notConnected = 3,
        failed = 4,
        aborted = 5
    };

    QelStateMachine() = default;
    virtual ~QelStateMachine() = default;

    /** Clears the run state, keeping the steps, name, events and settings. */
    virtual void reset();

    /** Moves to the next step. */
    virtual void advance();

    /** Appends a step code; a required step that fails ends the operation, an optional one is
        skipped. */
    void addStep (int code, bool isRequired = true);

    /** Resets, then marks the machine running from now. */
    void start();

    /** Ends the run with the given state, remembering the current step and the times. */
    void finish (int finalState);

    /** The step at the position: 1 (complete) past the end, 0 before the start. */
    int getCurrentStep() const noexcept { return getStep (stepIndex); }

    /** The step at an index: 1 (complete) past the end, 0 before the start. */
    int getStep (int index) const noexcept;

    /** The required flag of the current step; false past the end. */
    bool isCurrentStepRequired() const noexcept;

    int getStepIndex() const noexcept { return stepIndex; }
    int getNumSteps() const noexcept { return steps.size(); }

    bool isRunning() const noexcept { return running; }
    int getState() const noexcept { return state; }
    int getFinalStep() const noexcept { return finalStep; }

    void setEvents (int start, int end) noexcept { startEvent = start; endEvent = end; }
    int getStartEvent() const noexcept { return startEvent; }
    int getEndEvent() const noexcept { return endEvent; }

    void setName (const juce::String& newName) { name = newName; }
    const juce::String& getName() const noexcept { return name; }

    void setBusyText (const juce::String& text) { busyText = text; }
    const juce::String& getBusyText() const noexcept { return busyText; }

    juce::uint32 getStartTime() const noexcept { return startTime; }
    juce::uint32 getFinishTime() const noexcept { return finishTime; }
    juce::uint32 getLastStartTime() const noexcept { return lastStartTime; }

    /** Times the current step's request has timed out; cleared when the position moves on. */
    juce::uint8 retryCount = 0;

    bool showBusy = true;
    juce::uint32 busyDelayMs = 125;
    bool waitCursor = true;
    bool reportFailure = true;

protected:
    /** Moves the position to the next step and clears the retry count. */
    void moveToNextStep() noexcept;

    bool running = false;
    int stepIndex = 0;
    int state = idle;
    int finalStep = 0;
    juce::uint32 startTime = 0, finishTime = 0, lastStartTime = 0;

private:
    int startEvent = 0, endEvent = 0;
    juce::Array<int> steps;
    juce::Array<bool> required;
    juce::String name;
    juce::String busyText { "Please wait... Communicating" };

    JUCE_DECLARE_NON_COPYABLE (QelStateMachine)
};

#pragma once

#include "QelStateMachine.h"

/** The general argument block of an operation. */
struct OperationArgs
{
    /** One argument slot. */
    struct Slot
    {
        juce::uint8 flag = 0;
        juce::int32 value = 0;
        juce::int16 id = 0;
    };

    juce::int32 id = -1; ///< -1 = none
    juce::int32 count = 0;
    std::array<Slot, 7> slots {};
    juce::Array<juce::int32> ids1, ids2;
};

/** The parameter that a batch-set operation writes. */
struct BatchParameter
{
    juce::uint16 block = 0;
    juce::uint16 parameter = 0;
    juce::int32 kind = 0;
};

/** One connection of a block-connect operation. */
struct CellConnection
{
    juce::uint8 fromCell = 0;
    juce::uint8 toCell = 0;
    juce::int32 value = 0;
};

/** One pending channel change of "Set Channel". */
struct ChannelChange
{
    juce::uint16 blockId = 0;
    juce::int32 channel = 0;
};

/**
    A device operation with the arguments its starter fills and its steps read, a hold flag
    for steps that wait on a worker job, and the stepping rules of loops and repeated steps.
*/
class PresetStateMachine : public QelStateMachine
{
public:
    PresetStateMachine();

    /** Clears the run state and every argument; keeps the steps, name, events and settings. */
    void reset() override;

    /** Moves on, back to the start of a loop, or stays (while held or while channel changes
        remain for "Set Channel"). */
    void advance() override;

    //==============================================================================
    OperationArgs args;

    /** While set the position does not move on (a step waits for its worker job). */
    bool hold = false;

    /** Set by a failing step that has told the user why: the engine adds no failure message. */
    bool failureReported = false;

    /** The busy overlay shows a full bar; otherwise the progress of the multi-message sender. */
    bool fullProgress = true;

    juce::uint32 loopCounter = 0;
    juce::uint32 loopLimit = 0;

    /** A preset location: number, then bank value; PresetLocation::editBufferBank in both is the
        current preset. */
    std::array<juce::uint16, 2> location {};

    juce::int32 blockId = 0;
    juce::int32 channelArg = 0;
    juce::int32 cellArg = 0;
    juce::Array<juce::int32> idList;
    juce::Array<juce::int32> paramList;
    BatchParameter extraWord;
    juce::int32 extraInt = 0;

    /** Blocks to insert: the cell in the low byte, the block id in the high 16 bits. */
    juce::Array<juce::int32> insertList;
    juce::Array<CellConnection> connectList;
    juce::Array<ChannelChange> channelList;

    /** Source block, source channel and destination of a channel copy. */
    std::array<juce::int32, 3> copyChannel {};

    juce::MemoryBlock data;
    juce::uint8 flagByte = 0;
    juce::int32 packedArg = 0;
    juce::int32 numberArg = 0;
    float tempoArg = 0.0f;
    juce::String textArg;

    /** Polling is held while this operation runs. */
    bool suspendPolling = true;

    JUCE_DECLARE_NON_COPYABLE (PresetStateMachine)
};

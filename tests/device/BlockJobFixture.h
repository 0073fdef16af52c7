#pragma once

#include "DeviceTestFixture.h"
#include "files/blocklib/BlockLibraryEntry.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/SysExFunctions.h"
#include "simulator/SimulatedDefinitions.h"

#include <functional>

/** Values of a block's data: count values counting up from first. */
inline juce::Array<juce::int32> countingValues (int count, juce::int32 first)
{
    juce::Array<juce::int32> values;

    for (int i = 0; i < count; ++i)
        values.add (first + i);

    return values;
}

/** The stored message sequence that sets a block's values. */
inline juce::MemoryBlock blockStream (int blockId, const juce::Array<juce::int32>& values)
{
    juce::MemoryBlock stream;
    buildBlockDataStream (currentSysExModel.load(), (juce::uint16) blockId, values, stream);
    return stream;
}

/** An entry's first data block; empty without one. */
inline juce::MemoryBlock firstDataOf (const BlockLibraryEntry& entry)
{
    juce::MemoryBlock data;
    entry.getFirstDataBlock (data);
    return data;
}

/** The values of a stored message sequence (empty when it does not parse). */
inline juce::Array<juce::int32> valuesIn (const juce::MemoryBlock& stream)
{
    BlockData data;
    return parseBlockDataMessages (stream, data) ? data.values : juce::Array<juce::int32>();
}

/**
    The device manager and a simulated KR5 it has identified, for the block jobs: helpers that run
    an operation or a worker's job, time out requests the device leaves unanswered, and read what
    the device holds.
*/
class BlockJobTest : public SimulatedDeviceTest
{
protected:
    void SetUp() override { identify(); }

    /** What a test gives an operation once it has started (a start clears the arguments). */
    using Arguments = std::function<void (PresetStateMachine&)>;

    /** Starts the operation with its arguments and ticks until it has ended and its events
        reached the listeners; true when it completed. */
    bool runOperation (PresetStateMachine& operation, const Arguments& setArguments = {})
    {
        return runOperationTimingOut (operation, setArguments, 0, 0);
    }

    /** The same, letting each of the requests the device leaves unanswered time out, the first
        being the firstDropped-th request it receives. */
    bool runOperationTimingOut (PresetStateMachine& operation, const Arguments& setArguments, int firstDropped, int timeOuts)
    {
        EXPECT_EQ (devices.startOperation (&operation), Ded3DeviceManager::StartResult::started);

        if (setArguments != nullptr)
            setArguments (operation);

        for (int i = 0; i < timeOuts; ++i)
            timeOutRequest (firstDropped + i);

        return finishOperation (operation);
    }

    /** Ticks until the started operation has ended and its events reached the listeners; true
        when it completed. */
    bool finishOperation (const PresetStateMachine& operation)
    {
        // The multi-message sender that carries the pastes' streams ticks on the message thread.
        EXPECT_TRUE (tickUntil ([&]
                                {
                                    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                    return devices.getRunningOperations().isEmpty() && devices.getNumPendingReplies() == 0;
                                }));
        devices.getEvents().dispatchPendingEvent();
        return operation.getState() == QelStateMachine::complete;
    }

    /** Sets the block id of an operation. */
    static Arguments block (int blockId)
    {
        return [blockId] (PresetStateMachine& operation) { operation.blockId = blockId; };
    }

    /** Sets the packed argument of an operation: a block id and, in the high half, a value. */
    static Arguments packed (int blockId, int value)
    {
        return [=] (PresetStateMachine& operation) { operation.packedArg = blockId | (value << 16); };
    }

    /** Lets the request that the device left unanswered time out once it has been sent as the
        count-th request. */
    void timeOutRequest (int count)
    {
        ASSERT_TRUE (waitForRequests (count));
        ASSERT_TRUE (device.waitUntilIdle());
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    }

    std::unique_ptr<KR5DeviceManagerThread> makeWorker()
    {
        DeviceVersionInfo identity;
        identity.model = SimulatedKR5::model;
        identity.major = 12;
        return std::make_unique<KR5DeviceManagerThread> (&engine, &devices, identity, "Job");
    }

    /** Starts a worker's job and waits (in real time) for its end; returns the job result. */
    bool runJob (DeviceManagerThread& worker, int code, int argument, int firstDropped = 0, int timeOuts = 0)
    {
        EXPECT_TRUE (worker.startJob (code, argument));

        for (int i = 0; i < timeOuts; ++i)
            timeOutRequest (firstDropped + i);

        EXPECT_TRUE (worker.waitForThreadToExit (60000));
        return worker.getJobResult();
    }

    /** Places a block in an empty cell of the device's grid. */
    void place (int cell, int blockId) { ASSERT_TRUE (device.frontPanelInsertBlock (cell, blockId)); }

    /** What the device holds as a block's data. */
    juce::Array<juce::int32> deviceValues (int blockId) const
    {
        const auto words = device.readMemory ([blockId] (const SimulatedMemory& m) { return m.getBlockData (blockId); });
        juce::Array<juce::int32> values;

        for (auto word : words)
            values.add (word);

        return values;
    }

    void setDeviceValues (int blockId, const juce::Array<juce::int32>& values)
    {
        std::vector<juce::uint16> words;

        for (auto value : values)
            words.push_back ((juce::uint16) value);

        device.changeMemory ([&] (SimulatedMemory& m) { m.storeBlockData (blockId, words); });
    }

    /** Gives the effect manager a definition of the parameter, which can carry a modifier or not. */
    void defineParameter (int effectId, int parameterId, bool modifierAssignable)
    {
        SimulatedDefinitions::Definition definition;
        definition.kind = 13;
        definition.maximum = 10.0f;
        definition.flags = modifierAssignable ? ParamDefinition::modifierAssignableFlag : 0;

        ParamMessage request, reply;
        request.kind = paramKindDefinition;
        request.a = effectId;
        request.b = parameterId;
        SimulatedDefinitions::answerWith (definition, request, reply);
        ASSERT_TRUE (effects.storeParamDefinition (effectId, parameterId, juce::MemoryBlock (reply.data, (size_t) reply.length)));
    }

    /** Attaches a modifier to a parameter on the device; its id. */
    int attachModifier (int blockId, int parameterId)
    {
        int id = 0;
        device.changeParameters ([&] (SimulatedParameters& p) { id = p.attachModifier (blockId, parameterId); });
        EXPECT_NE (id, 0);
        return id;
    }

    int modifierOf (int blockId, int parameterId) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getModifier (blockId, parameterId); });
    }

    /** The parameter requests of a kind the device received, in order. */
    std::vector<ParamMessage> requestsOfKind (int kind) const
    {
        std::vector<ParamMessage> found;

        for (const auto& message : receivedParamMessages())
            if (message.kind == kind)
                found.push_back (message);

        return found;
    }

    /** The messages of block data streams the device received (0x74, 0x75, 0x76), in order. */
    juce::Array<juce::MidiMessage> receivedBlockDataMessages() const
    {
        juce::Array<juce::MidiMessage> found;

        for (const auto& message : device.getRequestLog())
        {
            const auto function = message.getRawData()[SysExFrame::functionPosition];

            if (function == SysExFunction::blockDataHeader || function == SysExFunction::blockDataValues
                || function == SysExFunction::blockDataEnd)
                found.add (message);
        }

        return found;
    }

    bool failureReported (const DeviceEventRecorder& events) const
    {
        return std::find (events.codes.begin(), events.codes.end(), DeviceEvent::operationFailed) != events.codes.end();
    }
};

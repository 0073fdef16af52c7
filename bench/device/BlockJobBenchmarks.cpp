// The block copy and the block paste against the simulated KR5 with zero reply latency: an amp
// whose data holds 600 values and two of whose parameters carry a modifier, copied into the block
// clipboard ("Block Copy") and pasted from it into a second amp ("Block Paste"). The paste's
// streams go through the multi-message sender, which sends one message per 1 ms tick of the
// message thread.

#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectManager.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExFunctions.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedDefinitions.h"
#include "simulator/SimulatedKR5.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <map>

namespace
{
constexpr int source = 58, target = 59, blockValues = 600;
constexpr int modifiedParameters[] { 21, 30 };

/** A KR5 device manager with its effect manager, the MIDI engine and a simulated KR5 that
    answers at once, whose grid holds only the two amps, with the source's data and its modifiers.
    The simulated KR5's presets start with its factory chains, which hold an amp already: the grid
    is emptied before the amps are placed. */
struct BlockRig
{
    BlockRig()
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (0);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false);
        manager.getIdentity().addSupportedModel ({ SimulatedKR5::model, 0, 0, 0 });

        device.changeMemory ([] (SimulatedMemory& memory) { memory.getEditBuffer().grid.fill ({}); });
        placed = device.frontPanelInsertBlock (20, source) && device.frontPanelInsertBlock (21, target);
        device.changeMemory ([] (SimulatedMemory& memory)
                             {
                                 std::vector<juce::uint16> values ((size_t) blockValues);

                                 for (size_t i = 0; i < values.size(); ++i)
                                     values[i] = (juce::uint16) (i * 7);

                                 memory.storeBlockData (source, values);
                             });

        for (auto parameter : modifiedParameters)
        {
            device.changeParameters ([parameter] (SimulatedParameters& p) { p.attachModifier (source, parameter); });
            defineModifierAssignable (parameter);
        }
    }

    ~BlockRig()
    {
        manager.getWorkers().signalWorkerThreadsToExit();
        engine.stopForShutdown();
        manager.getWorkers().stopWorkerThreads();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    void defineModifierAssignable (int parameter)
    {
        SimulatedDefinitions::Definition definition;
        definition.kind = 13;
        definition.maximum = 10.0f;
        definition.flags = ParamDefinition::modifierAssignableFlag;
        ParamMessage request, reply;
        request.kind = paramKindDefinition;
        request.a = source;
        request.b = parameter;
        SimulatedDefinitions::answerWith (definition, request, reply);
        effects.storeParamDefinition (source, parameter, juce::MemoryBlock (reply.data, (size_t) reply.length));
    }

    /** Starts the operation with the block id and runs the engine and the message thread until it
        has ended; true when it completed. */
    bool run (PresetStateMachine& operation, int blockId)
    {
        if (manager.startOperation (&operation) != Ded3DeviceManager::StartResult::started)
            return false;

        operation.blockId = blockId;

        while (operation.isRunning() || ! manager.getRunningOperations().isEmpty())
        {
            manager.getEvents().dispatchPendingEvent();
            manager.runOperations (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        manager.getEvents().dispatchPendingEvent();
        return operation.getState() == QelStateMachine::complete;
    }

    bool identify()
    {
        auto& query = manager.getOperations().queryDeviceVersion;
        return run (query, 0);
    }

    /** The messages the device received since the log was cleared: parameter requests, block
        data requests and block data stream messages. */
    std::map<juce::String, int> countRequests() const
    {
        std::map<juce::String, int> counts;

        for (const auto& message : device.getRequestLog())
        {
            const auto function = message.getRawData()[SysExFrame::functionPosition];
            ++counts[function == SysExFunction::parameter ? "param_requests"
                                                          : (function == SysExFunction::blockDataRequest ? "data_requests" : "stream_messages")];
        }

        return counts;
    }

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5EffectManager effects;
    KR5DeviceManager manager { &settings, &engine, &effects };
    bool linked = false, placed = false;
};

void report (benchmark::State& state, const std::map<juce::String, int>& counts)
{
    int total = 0;

    for (const auto& [name, count] : counts)
    {
        state.counters[name.toStdString()] = (double) count;
        total += count;
    }

    state.counters["messages_sent"] = (double) total;
}

void copyBlockWithModifiers (benchmark::State& state)
{
    BlockRig rig;

    if (! rig.placed)
    {
        state.SkipWithError ("the amps could not be placed on the simulated KR5's grid");
        return;
    }

    if (! rig.linked || ! rig.identify())
    {
        state.SkipWithError ("the simulated KR5 was not identified");
        return;
    }

    auto& copy = rig.manager.getOperations().blockCopy;
    std::map<juce::String, int> counts;

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.device.clearRequestLog();
        state.ResumeTiming();

        if (! rig.run (copy, source) || rig.manager.getClipboards().getBlockClipboard().getNumRecords() != (int) std::size (modifiedParameters))
        {
            state.SkipWithError ("the copy did not complete with both modifiers");
            return;
        }

        state.PauseTiming();
        counts = rig.countRequests();
        state.ResumeTiming();
    }

    report (state, counts);
}

void pasteBlockWithModifiers (benchmark::State& state)
{
    BlockRig rig;

    if (! rig.placed)
    {
        state.SkipWithError ("the amps could not be placed on the simulated KR5's grid");
        return;
    }

    if (! rig.linked || ! rig.identify() || ! rig.run (rig.manager.getOperations().blockCopy, source))
    {
        state.SkipWithError ("the source block was not copied");
        return;
    }

    rig.manager.getClipboards().getPasteSource() = rig.manager.getClipboards().getBlockClipboard();
    auto& paste = rig.manager.getOperations().blockPaste;
    std::map<juce::String, int> counts;

    // The first paste creates the target's modifiers; the later ones find them (no kind 58).
    for (auto _ : state)
    {
        state.PauseTiming();
        rig.device.clearRequestLog();
        state.ResumeTiming();

        if (! rig.run (paste, target))
        {
            state.SkipWithError ("the paste did not complete");
            return;
        }

        state.PauseTiming();
        counts = rig.countRequests();
        state.ResumeTiming();
    }

    const auto written = rig.device.readMemory ([] (const SimulatedMemory& m) { return m.getBlockData (target); });

    if (written.size() != (size_t) blockValues)
        state.SkipWithError ("the target does not hold the source's values");

    report (state, counts);
}
} // namespace

BENCHMARK (copyBlockWithModifiers)->UseRealTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (pasteBlockWithModifiers)->UseRealTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);

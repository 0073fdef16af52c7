// The definition and name jobs against the simulated KR5 with zero reply latency: the whole
// "Query All Param Definitions" (every definition and value name, the four cab banks and the
// preset names), and the preset-name job over the 512 presets alone.

#include "device/KR5DeviceManager.h"
#include "device/KR5DeviceManagerThread.h"
#include "effects/KR5EffectManager.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedKR5.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <map>
#include <thread>

namespace
{
/** A KR5 device manager with its effect manager, the MIDI engine and a simulated KR5 that
    answers at once. */
struct DefinitionsRig
{
    // The order matters: the simulated ports must be registered before the scan, and the scan must
    // come before the ports are opened by name. The result goes to linked, since a constructor
    // cannot return it, and the benchmarks check it before they use the rig.
    DefinitionsRig()
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (0);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false);
        manager.getIdentity().addSupportedModel ({ SimulatedKR5::model, 0, 0, 0 });
    }

    // The workers are told to exit before the engine stops and are stopped after it. The provider
    // goes last, once its ports are closed, while device still exists.
    ~DefinitionsRig()
    {
        manager.getWorkers().signalWorkerThreadsToExit();
        engine.stopForShutdown();
        manager.getWorkers().stopWorkerThreads();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    /** Runs an operation to its end, ticking the engine every millisecond (the program ticks
        every 33 ms, which adds up to a tick to each of its steps); true when it completed. */
    bool run (PresetStateMachine& operation)
    {
        // The caller must have started the operation: with nothing running the loop ends at once
        // and the result is whatever state the operation was left in. There is no time limit, so
        // an operation that never ends hangs the benchmark.
        while (operation.isRunning() || ! manager.getRunningOperations().isEmpty())
        {
            manager.getEvents().dispatchPendingEvent();
            manager.runOperations (false);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        // The loop dispatches before it runs the operations, so an event raised by the last
        // runOperations() would otherwise stay undelivered.
        manager.getEvents().dispatchPendingEvent();
        return operation.getState() == QelStateMachine::complete;
    }

    bool identify()
    {
        auto& query = manager.getOperations().queryDeviceVersion;
        return manager.startOperation (&query) == Ded3DeviceManager::StartResult::started && run (query);
    }

    // The manager holds pointers to the settings, the engine and the effects, so it is declared
    // after them and destroyed before them.
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5EffectManager effects;
    KR5DeviceManager manager { &settings, &engine, &effects };
    bool linked = false;
};

void queryAllParamDefinitions (benchmark::State& state)
{
    DefinitionsRig rig;

    if (! rig.linked || ! rig.identify())
    {
        state.SkipWithError ("the simulated KR5 was not identified");
        return;
    }

    auto& query = rig.manager.getOperations().queryAllParamDefinitions;
    std::map<int, int> requestsByKind;

    for (auto _ : state)
    {
        // Emptying the log for each pass, untimed, makes the counts below those of the last pass
        // and not a sum over all passes.
        state.PauseTiming();
        rig.device.clearRequestLog();
        state.ResumeTiming();

        // The start call sets off the same operation that run() then drives to its end; if it
        // fails, run() is skipped.
        if (! rig.manager.getNames().startQueryAllParamDefinitions() || ! rig.run (query))
        {
            state.SkipWithError ("the query did not complete");
            return;
        }

        state.PauseTiming();
        requestsByKind.clear();

        for (const auto& message : rig.device.getRequestLog())
        {
            ParamMessage request;
            // A message that does not parse as a parameter message is counted under -1, so it
            // still adds to the total.
            ++requestsByKind[parseParamMessage (message, request) ? request.kind : -1];
        }

        state.ResumeTiming();
    }

    auto countNames = [&rig] (int effectId, int parameterId)
    {
        const auto list = rig.effects.getParamDefinition (effectId, parameterId);
        return list != nullptr ? (double) list->getNumValueNames() : 0.0;
    };

    int requests = 0;

    for (const auto& [kind, count] : requestsByKind)
        requests += count;

    state.counters["requests"] = (double) requests;
    // A kind that was not requested reads as 0, because operator[] inserts an empty count.
    state.counters["block_records"] = (double) requestsByKind[paramKindBlockRecord];
    state.counters["definitions"] = (double) requestsByKind[paramKindDefinition];
    state.counters["value_names"] = (double) requestsByKind[paramKindValueName];
    state.counters["cab_names"] = (double) requestsByKind[paramKindCabName];
    // The last pass stands for each pass: 3000 requests over 2 iterations give 6000, divided by
    // the timed seconds.
    state.counters["requests_per_s"] = benchmark::Counter ((double) requests * (double) state.iterations(),
                                                           benchmark::Counter::kIsRate);
    state.counters["preset_names"] = countNames (1, 0xFFFF);
    state.counters["user_cabs"] = countNames (62, 0xFFF3);
}

void readPresetNames (benchmark::State& state)
{
    DefinitionsRig rig;

    if (! rig.linked || ! rig.identify())
    {
        state.SkipWithError ("the simulated KR5 was not identified");
        return;
    }

    DeviceVersionInfo identity;
    rig.manager.getIdentity().getVersionInfo (identity, false);
    int names = 0;

    for (auto _ : state)
    {
        // Each pass needs a fresh thread object, whose construction and destruction are timed too.
        // The job runs without the manager being ticked, and its result is read only after the
        // thread has ended.
        KR5DeviceManagerThread worker (&rig.engine, &rig.manager, identity, "Job");
        worker.startJob (jobReadPresetNames, 0);
        worker.waitForThreadToExit (-1);

        if (! worker.getJobResult())
        {
            state.SkipWithError ("the preset names were not all read");
            return;
        }

        names = worker.getDefinitionJobs().getPresetNames().size();
    }

    state.counters["names"] = (double) names;
    // The rate counts names read, not messages logged: 512 names over 2 iterations give 1024,
    // divided by the timed seconds.
    state.counters["requests_per_s"] = benchmark::Counter ((double) names * (double) state.iterations(),
                                                           benchmark::Counter::kIsRate);
}
} // namespace

// Wall time is needed because the benchmark's thread mostly sleeps between ticks, which CPU time
// would leave out.
BENCHMARK (queryAllParamDefinitions)->UseRealTime()->Unit (benchmark::kMillisecond)->MinTime (5.0);
BENCHMARK (readPresetNames)->UseRealTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);

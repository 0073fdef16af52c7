// The foot-controller and preset jobs against the simulated KR5 with zero reply latency: a copy
// of all nine layouts ("Copy Layout" with -1, 9 x 409 requests with view links) and "Clear
// Preset" (198 requests). Each runs one request at a time; the rate of requests is the figure.
// "Listing preset and scene names" runs over the 512 presets at the simulated KR5's usual 1 ms
// latency: two requests per preset, so its wire time is 1024 round trips of one parameter request
// (measured first, round_trip_ms: the latency counts on the simulator's millisecond clock, so a
// round trip takes a little longer), and the figure is its overhead over that (goal: at most 10 %).

#include "device/KR5DeviceManager.h"
#include "device/PresetStatus.h"
#include "effects/KR5EffectManager.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExFunctions.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedKR5.h"
#include "WireRoundTrip.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
/** A KR5 device manager, the MIDI engine and a simulated KR5 that answers at once. */
struct PresetJobRig
{
    PresetJobRig()
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (0);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false);
        manager.getIdentity().addSupportedModel ({ SimulatedKR5::model, 0, 0, 0 });
    }

    ~PresetJobRig()
    {
        manager.getWorkers().signalWorkerThreadsToExit();
        engine.stopForShutdown();
        manager.getWorkers().stopWorkerThreads();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    /** Starts the operation with the packed argument and runs the engine until it has ended;
        true when it completed. */
    bool run (PresetStateMachine& operation, int packedArg)
    {
        if (manager.startOperation (&operation) != Ded3DeviceManager::StartResult::started)
            return false;

        operation.packedArg = packedArg;

        while (operation.isRunning() || ! manager.getRunningOperations().isEmpty())
        {
            manager.getEvents().dispatchPendingEvent();
            manager.runOperations (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        manager.getEvents().dispatchPendingEvent();
        return operation.getState() == QelStateMachine::complete;
    }

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5EffectManager effects;
    KR5DeviceManager manager { &settings, &engine, &effects };
    bool linked = false;
};

/** Runs the operation once per iteration and reports the requests it sent and their rate. */
void runJobOperation (benchmark::State& state, PresetStateMachine DeviceOperations::*operation, int packedArg)
{
    PresetJobRig rig;

    if (! rig.linked || ! rig.run (rig.manager.getOperations().queryDeviceVersion, 0))
    {
        state.SkipWithError ("the simulated KR5 was not identified");
        return;
    }

    auto& job = rig.manager.getOperations().*operation;
    int requests = 0, total = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.device.clearRequestLog();
        state.ResumeTiming();

        if (! rig.run (job, packedArg))
        {
            state.SkipWithError ("the operation did not complete");
            return;
        }

        state.PauseTiming();
        requests = (int) rig.device.getRequestCount();
        total += requests;
        state.ResumeTiming();
    }

    state.counters["requests"] = (double) requests;
    state.counters["requests_per_second"] = benchmark::Counter ((double) total, benchmark::Counter::kIsRate);
}

void copyNineLayouts (benchmark::State& state)
{
    runJobOperation (state, &DeviceOperations::copyLayout, -1);
}

void clearPreset (benchmark::State& state)
{
    runJobOperation (state, &DeviceOperations::clearPreset, 0);
}

void listPresetSceneNames (benchmark::State& state)
{
    constexpr int presets = 512, requestsPerPreset = 2, latencyMs = 1;
    PresetJobRig rig;

    if (! rig.linked || ! rig.run (rig.manager.getOperations().queryDeviceVersion, 0))
    {
        state.SkipWithError ("the simulated KR5 was not identified");
        return;
    }

    // The listing returns to the preset the editor knows as current.
    PresetStatus current;
    juce::uint8 bytes[PresetStatus::size] {};
    current.setFromData (bytes, sizeof (bytes));
    rig.manager.getRecords().setPresetStatus (current);
    rig.device.setReplyLatencyMs (latencyMs);
    const auto roundTripMs = measureParamRoundTripMs (rig.engine, SimulatedKR5::model, 1000);
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();

        if (! rig.run (rig.manager.getOperations().listPresetSceneNames, 0))
        {
            state.SkipWithError ("the listing did not complete");
            return;
        }

        seconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    }

    const auto perRun = seconds / (double) state.iterations();
    const auto wireSeconds = presets * requestsPerPreset * roundTripMs / 1000.0;
    state.counters["round_trip_ms"] = roundTripMs;
    state.counters["presets_per_second"] = presets / perRun;
    state.counters["overhead_percent"] = (perRun - wireSeconds) / wireSeconds * 100.0;
}
} // namespace

BENCHMARK (copyNineLayouts)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (clearPreset)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();
BENCHMARK (listPresetSceneNames)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

// The manager worker's whole-item jobs against the simulated KR5: writing 32 presets (change,
// stream, save and name read per preset), reading 128 presets (one dump each), the soft reset of
// the amp channels over 64 presets (both amps of four channels each) and saving every block of 16
// presets for the library (the reads only: no library is given, so no file is written). Without
// a throughput limit the figure is items per second. At a set throughput the simulated KR5
// carries its requests and its replies at that rate, and the wire time is the bytes of every
// request and reply at that rate (wire_ms), one at a time as the engine sends them; the job's
// wall time is job_ms, and the goal is job_ms at most 10 % over wire_ms (over_percent).

#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectManager.h"
#include "manager/ZibManageThread.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"
#include "protocol/SysExFunctions.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedKR5.h"

#include <algorithm>
#include <functional>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
/** A KR5 device manager, the MIDI engine and a simulated KR5, identified. */
struct ManagerJobRig
{
    explicit ManagerJobRig (int bytesPerSecond)
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (0);
        device.setThroughput (bytesPerSecond);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false) && identify();
    }

    ~ManagerJobRig()
    {
        manager.getWorkers().signalWorkerThreadsToExit();
        engine.stopForShutdown();
        manager.getWorkers().stopWorkerThreads();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    bool identify()
    {
        manager.getIdentity().addSupportedModel ({ SimulatedKR5::model, 0, 0, 0 });
        auto& operation = manager.getOperations().queryDeviceVersion;

        if (manager.startOperation (&operation) != Ded3DeviceManager::StartResult::started)
            return false;

        while (operation.isRunning() || ! manager.getRunningOperations().isEmpty())
        {
            manager.getEvents().dispatchPendingEvent();
            manager.runOperations (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return operation.getState() == QelStateMachine::complete;
    }

    /** Runs a job over the items (locations 0 .. count - 1, with data when given) to its end; the
        number of items done. */
    int runJob (int code, int count, const juce::MemoryBlock& data)
    {
        DeviceVersionInfo version;
        manager.getIdentity().getVersionInfo (version, false);
        KR5ZibManageThread thread (version, ZibManageThread::Services { &engine, &manager, &settings });

        for (int i = 0; i < count; ++i)
            thread.addJob (i, i, data, 0, {});

        thread.startJob (code);

        while (thread.isThreadRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        int done = 0;

        for (int i = 0; i < count; ++i)
            done += thread.isJobDone (i) ? 1 : 0;

        return done;
    }

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5EffectManager effects;
    KR5DeviceManager manager { &settings, &engine, &effects };
    bool linked = false;
};

/** A preset's SysEx as the editor writes it. */
juce::MemoryBlock presetSysEx()
{
    std::vector<juce::uint16> words ((size_t) SimulatedKR5::presetWordCount);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (juce::uint16) (i * 40503u + 17u);

    juce::MemoryBlock out;
    juce::MidiMessage message;
    buildPresetHeader (message, SimulatedKR5::model, { 0, 0, (juce::uint16) words.size() });
    out.append (message.getRawData(), (size_t) message.getRawDataSize());

    for (size_t start = 0; start < words.size(); start += 1024)
    {
        buildPresetDataMessage (message, SimulatedKR5::model, 1024, words.data() + start);
        out.append (message.getRawData(), (size_t) message.getRawDataSize());
    }

    buildPresetEndMessage (message, SimulatedKR5::model, xorChecksum16 (words.data(), words.size()));
    out.append (message.getRawData(), (size_t) message.getRawDataSize());
    return out;
}

/** Both amps, each of four channels, on the grid of the first count presets. */
void placeAmps (SimulatedKR5& device, int count)
{
    constexpr int amps[] { 58, 59 };

    for (auto amp : amps)
        device.setBlockChannelCount (amp, 4);

    device.changeMemory ([&] (SimulatedMemory& m)
                         {
                             for (int number = 0; number < count; ++number)
                             {
                                 auto& grid = m.getPreset (number).grid;

                                 for (auto amp : amps)
                                 {
                                     const auto held = std::any_of (grid.begin(), grid.end(), [amp] (const auto& c) { return c.blockId == amp; });
                                     const auto free = std::find_if (grid.begin() + 6, grid.end(), [] (const auto& c) { return c.blockId == 0; });

                                     if (! held && free != grid.end())
                                         free->blockId = (juce::uint16) amp;
                                 }
                             }
                         });
}

/** A job over count items at the throughput of the argument (0: unlimited), its data the
    preset SysEx for a write. Counts the items per second and, at a set throughput, compares the
    job's wall time with the wire time: the bytes that crossed the link both ways, one request
    or reply at a time. */
void runManagerJob (benchmark::State& state, int code, int count, const std::function<void (SimulatedKR5&)>& prepare = {})
{
    const auto bytesPerSecond = (int) state.range (0);
    ManagerJobRig rig (bytesPerSecond);

    if (! rig.linked)
    {
        state.SkipWithError ("the simulated KR5 was not identified");
        return;
    }

    if (prepare)
        prepare (rig.device);

    const auto data = code == zibJobWritePresets ? presetSysEx() : juce::MemoryBlock();
    double jobMs = 0.0;
    juce::int64 bytes = 0;
    int runs = 0;

    for (auto _ : state)
    {
        const auto before = rig.device.getRepliedBytes() + rig.device.getReceivedBytes();
        const auto start = juce::Time::getMillisecondCounterHiRes();

        if (rig.runJob (code, count, data) != count)
        {
            state.SkipWithError ("not every item was done");
            return;
        }

        jobMs += juce::Time::getMillisecondCounterHiRes() - start;
        bytes += rig.device.getRepliedBytes() + rig.device.getReceivedBytes() - before;
        ++runs;
    }

    state.counters["items_per_second"] = (double) count * runs * 1000.0 / juce::jmax (1.0, jobMs);

    if (bytesPerSecond > 0)
    {
        const auto wireMs = (double) bytes * 1000.0 / bytesPerSecond / runs;
        state.counters["job_ms"] = jobMs / runs;
        state.counters["wire_ms"] = wireMs;
        state.counters["over_percent"] = (jobMs / runs / wireMs - 1.0) * 100.0;
    }
}

void softResetAmpChannels (benchmark::State& state)
{
    runManagerJob (state, zibJobProduct, 64, [] (SimulatedKR5& device) { placeAmps (device, 64); });
}

void exportPresetBlocks (benchmark::State& state)
{
    runManagerJob (state, zibJobExportBlocks, 16, [] (SimulatedKR5& device) { placeAmps (device, 16); });
}

void writePresets (benchmark::State& state)
{
    runManagerJob (state, zibJobWritePresets, 32);
}

void readPresets (benchmark::State& state)
{
    runManagerJob (state, zibJobExportPresets, 128);
}
} // namespace

// Argument: the simulated reply throughput in bytes per second, 0 for unlimited.
BENCHMARK (writePresets)->Arg (0)->Arg (250000)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();
BENCHMARK (readPresets)->Arg (0)->Arg (4000000)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();

// Argument: the simulated reply throughput in bytes per second (3125: the MIDI cable's 31250 baud).
BENCHMARK (softResetAmpChannels)->Arg (3125)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
BENCHMARK (exportPresetBlocks)->Arg (31250)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();

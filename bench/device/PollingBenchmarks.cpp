// The polling thread's full grid read against the simulated KR5 with zero reply latency: a grid of
// 20 blocks costs 23 block-record requests (the 20 cells, then blocks 2, 199 and 201).

#include "device/KR5DeviceManager.h"
#include "device/KR5DeviceManagerThread.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedKR5.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace
{
constexpr int gridBlocks = 20;
constexpr int recordsPerRead = gridBlocks + 3;

/** A device manager, the MIDI engine and a simulated KR5 that answers at once, with a grid of
    20 blocks spread over the 84 cells. */
struct PollingRig
{
    PollingRig()
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (0);
        placeBlocks();
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false);
    }

    ~PollingRig()
    {
        manager.getWorkers().signalWorkerThreadsToExit();
        engine.stopForShutdown();
        manager.getWorkers().stopWorkerThreads();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    /** Inserts the blocks in the device's parameter state (so that their records can be read)
        and places them in the grid that the preset status reports. */
    void placeBlocks()
    {
        device.changeParameters ([] (SimulatedParameters& parameters)
        {
            auto messages = std::make_unique<ParamMessage[]> (2);

            for (int i = 0; i < gridBlocks; ++i)
            {
                messages[0].kind = paramKindGridPosition;
                messages[0].value = (juce::uint32) cellOf (i);
                parameters.answer (messages[0], messages[1]);
                messages[0] = {};
                messages[0].kind = paramKindInsertBlock;
                messages[0].a = blockOf (i);
                parameters.answer (messages[0], messages[1]);
            }
        });

        device.changeMemory ([] (SimulatedMemory& memory)
        {
            auto& grid = memory.getEditBuffer().grid;
            grid.fill ({});

            for (int i = 0; i < gridBlocks; ++i)
                grid[(size_t) cellOf (i)] = { (juce::uint16) blockOf (i), 1 };
        });
    }

    static int cellOf (int i) { return 4 * i + 3; }
    static int blockOf (int i) { return 100 + i; }

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5DeviceManager manager { &settings, &engine, nullptr };
    bool linked = false;
};

/** The time from a status change to the published records of the grid read it started. The
    change is made by publishing a different status and waking the thread, whose next pass finds
    it differing from the fresh one. */
void fullGridRead (benchmark::State& state)
{
    PollingRig rig;

    if (! rig.linked)
    {
        state.SkipWithError ("the simulated ports did not open");
        return;
    }

    DeviceVersionInfo identity;
    identity.model = SimulatedKR5::model;
    auto owned = std::make_unique<KR5DeviceManagerThread> (&rig.engine, &rig.manager, identity, "PollingThread");
    auto& poller = *owned;
    rig.manager.getWorkers().setPollingThread (std::move (owned));
    poller.startJob (jobPolling, 0);

    PresetStatus status;
    juce::Array<GridBlockRecord> records;

    while (! (poller.tryCopyBlockRecords (records) && records.size() == recordsPerRead))
        std::this_thread::yield();

    poller.tryCopyPresetStatus (status);
    auto bytes = status.getBytes();
    bytes[0] ^= 1;
    PresetStatus other;
    other.setFromData (bytes.data(), bytes.size());

    for (auto _ : state)
    {
        poller.publishPollResults (true, other, {});
        poller.notify();

        while (! (poller.tryCopyBlockRecords (records) && records.size() == recordsPerRead))
            std::this_thread::yield();
    }

    int missing = 0;

    for (auto& record : records)
        missing += record.isEmpty() ? 1 : 0;

    state.counters["records"] = (double) records.size();
    state.counters["empty_records"] = (double) missing;
    state.counters["requests_per_s"] = benchmark::Counter ((double) state.iterations() * recordsPerRead,
                                                           benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (fullGridRead)->UseRealTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);

// Round trips through the MIDI engine against the simulated KR5 with zero reply latency: the
// latency of one parameter-sized transaction, transactions per second with one in flight, and the
// throughput of a 512-preset backup.

#include "protocol/DeviceInfo.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "simulator/SimulatedKR5.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
/** The engine connected to a simulated KR5 that answers at once. */
struct Link
{
    // The simulated device has to be registered with the port manager before the scan, and the
    // scan has to run before the ports are opened by name. The outcome is kept in linked, because
    // a constructor has no return value; both benchmarks test it before they queue anything. The
    // model goes into currentSysExModel, which is not a member, so it stays set after the link is
    // gone.
    Link()
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (0);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false);
    }

    // Closes the ports while the device behind them still exists, then withdraws it from the port
    // manager. Members are destroyed in reverse order of declaration, so the engine goes before
    // the device.
    ~Link()
    {
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    /** Queues the transaction and spins until it has ended; returns its state. */
    int run (SysExTransaction& transaction)
    {
        engine.queueTransaction (&transaction);

        // The engine works with a pointer to the caller's transaction, which is a local variable
        // in both benchmarks, so this returns only once the state has left pending. Yielding
        // instead of sleeping keeps a timer's granularity out of the measured latency.
        while (transaction.getState() == SysExTransaction::pending)
            std::this_thread::yield();

        return transaction.getState();
    }

    SimulatedKR5 device;
    MidiProcessing engine;
    bool linked = false;
};

juce::MidiMessage versionRequest()
{
    juce::MidiMessage request;
    buildSysEx (request, SysExFunction::version, nullptr, 0, SimulatedKR5::model);
    return request;
}

void roundTrip (benchmark::State& state)
{
    Link link;

    if (! link.linked)
    {
        state.SkipWithError ("the simulated ports did not open");
        return;
    }

    const auto request = versionRequest();
    std::vector<double> micros;

    for (auto _ : state)
    {
        SysExTransaction transaction (request);
        const auto start = std::chrono::steady_clock::now();

        if (link.run (transaction) != SysExTransaction::complete)
        {
            state.SkipWithError ("a transaction did not complete");
            return;
        }

        micros.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }

    std::sort (micros.begin(), micros.end());
    // Takes the sample at the truncated rank, without interpolation: with 1,000 samples p99 is
    // index 0.99 * 999 = 989.01, so 989, and p50 is index 499. This needs the sorted order made
    // above.
    auto percentile = [&] (double p) { return micros[(size_t) (p * (double) (micros.size() - 1))]; };
    state.counters["p50_us"] = percentile (0.50);
    state.counters["p99_us"] = percentile (0.99);
    state.counters["transactions_per_s"] = benchmark::Counter ((double) micros.size(), benchmark::Counter::kIsRate);
}

void presetBackup (benchmark::State& state)
{
    Link link;

    if (! link.linked)
    {
        state.SkipWithError ("the simulated ports did not open");
        return;
    }

    juce::int64 bytes = 0;

    for (auto _ : state)
    {
        for (int preset = 0; preset < SimulatedKR5::presetCount; ++preset)
        {
            SysExTransaction transaction;
            buildPresetRequest (transaction, PresetLocation::fromPresetNumber (preset));

            if (link.run (transaction) != SysExTransaction::complete)
            {
                state.SkipWithError ("a preset dump did not complete");
                return;
            }

            juce::MemoryBlock data;
            transaction.getResponseData (data);
            bytes += (juce::int64) data.getSize();
        }
    }

    // The total covers all iterations, as the library divides it by the time of the whole run.
    state.SetBytesProcessed (bytes);
}
} // namespace

BENCHMARK (roundTrip)->UseRealTime()->MinTime (2.0);
BENCHMARK (presetBackup)->UseRealTime()->Unit (benchmark::kMillisecond)->Iterations (3);

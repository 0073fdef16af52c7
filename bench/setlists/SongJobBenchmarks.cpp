// The songs worker's whole-memory jobs against the simulated KR5 with a reply latency of 1 ms:
// reading all 128 songs (2432 requests) and writing them (6016 writes). Each request waits for
// its reply, so the simulated wire time is the requests times the round trip of one parameter
// request through the MIDI engine to the simulated KR5 and back (measured first, round_trip_ms;
// the 1 ms latency counts on the simulator's millisecond clock, so a round trip takes longer).
// The goal is a job within 10 % of the wire time. The figures are printed (job_ms, wire_ms).

#include "protocol/MidiProcessing.h"
#include "protocol/SysExFunctions.h"
#include "setlists/SongSetListThread.h"
#include "simulator/SimulatedKR5.h"
#include "WireRoundTrip.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr juce::uint32 latencyMs = 1;

/** The MIDI engine linked to a simulated KR5 answering after the latency. */
struct SongJobRig
{
    SongJobRig()
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (latencyMs);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false);
        version.model = SimulatedKR5::model;
    }

    ~SongJobRig()
    {
        engine.stopForShutdown();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    SimulatedKR5 device;
    MidiProcessing engine;
    DeviceVersionInfo version;
    bool linked = false;
};

juce::Array<SongRecord> makeSongs()
{
    juce::Array<SongRecord> songs;

    for (int s = 0; s < numSongs; ++s)
    {
        SongRecord song;
        song.number = s;
        song.name = "Song " + juce::String (s);
        songs.add (song);
    }

    return songs;
}

void runSongJob (benchmark::State& state, bool write, int requests)
{
    SongJobRig rig;

    if (! rig.linked)
    {
        state.SkipWithError ("the simulated KR5 was not linked");
        return;
    }

    const auto roundTrip = measureParamRoundTripMs (rig.engine, SimulatedKR5::model, 1000);
    const auto songs = makeSongs();
    double jobMs = 0.0;
    int runs = 0;

    for (auto _ : state)
    {
        SongSetListThread thread (&rig.engine, nullptr, rig.version);
        const auto start = juce::Time::getMillisecondCounterHiRes();

        if (! (write ? thread.writeAllSongs (songs) : thread.readAllSongs()) || ! thread.waitForThreadToExit (120000))
        {
            state.SkipWithError ("the job did not run to its end");
            return;
        }

        jobMs += juce::Time::getMillisecondCounterHiRes() - start;
        ++runs;

        if (thread.getUnansweredCount() != 0)
        {
            state.SkipWithError ("requests went unanswered");
            return;
        }
    }

    state.counters["job_ms"] = jobMs / juce::jmax (1, runs);
    state.counters["round_trip_ms"] = roundTrip;
    state.counters["wire_ms"] = requests * roundTrip;
}

void readAllSongs (benchmark::State& state)
{
    runSongJob (state, false, numSongs * 19);
}

void writeAllSongs (benchmark::State& state)
{
    runSongJob (state, true, numSongs * 47);
}
} // namespace

BENCHMARK (readAllSongs)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
BENCHMARK (writeAllSongs)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();

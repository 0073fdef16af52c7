// A knob drag through the request mix-in against the simulated KR5 answering after 5 ms: 1000
// edits of one parameter 1 ms apart, the mix-in's poll run after every edit as a fast tick would.
// It counts the writes that reach the device's port (coalescing sends at most one per finished
// write, plus the first), checks that the last value reached the device, and reports the time from
// setParameter() to the bytes at the port for every value that went out. A second benchmark shows
// that a poll costs the same however many requests wait behind a pending one.

#include "devicelink/Z3ComponentComm.h"
#include "effects/KR5EffectManager.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessage.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedKR5.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int dragEdits = 1000, block = 42, parameter = 3, kind = 82;

/** The simulated KR5's ports, with the time every message reaches its output port. */
class TimedPorts final : public MidiPortProvider
{
public:
    explicit TimedPorts (SimulatedKR5& deviceToWrap) : device (deviceToWrap) {}

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return device.getAvailableInputs(); }
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return device.getAvailableOutputs(); }

    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override
    {
        return device.openInput (identifier, callback);
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override
    {
        auto port = device.openOutput (identifier);
        return port != nullptr ? std::make_unique<TimedOutput> (*this, std::move (port)) : nullptr;
    }

    /** The arrival time of every parameter write, by the bits of its value. */
    std::map<juce::uint32, Clock::time_point> takeArrivals()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return std::move (arrivals);
    }

private:
    class TimedOutput final : public MidiOutputPort
    {
    public:
        TimedOutput (TimedPorts& ownerToUse, std::unique_ptr<MidiOutputPort> portToUse)
            : owner (ownerToUse), port (std::move (portToUse))
        {
        }

        void sendMessageNow (const juce::MidiMessage& message) override
        {
            const auto now = Clock::now();
            auto parsed = std::make_unique<ParamMessage>();

            if (parseParamMessage (message, *parsed) && parsed->kind == kind)
            {
                const std::lock_guard<std::mutex> guard (owner.lock);
                owner.arrivals.emplace (parsed->value, now);
            }

            port->sendMessageNow (message);
        }

    private:
        TimedPorts& owner;
        std::unique_ptr<MidiOutputPort> port;
    };

    SimulatedKR5& device;
    std::mutex lock;
    std::map<juce::uint32, Clock::time_point> arrivals;
};

/** The mix-in on the MIDI engine, connected to a simulated KR5 with the given reply latency. */
struct DragRig
{
    explicit DragRig (juce::uint32 latencyMs)
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (latencyMs);
        engine.getPortManager().addPortProvider (ports);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false);
        comm.setModel (SimulatedKR5::model);
    }

    ~DragRig()
    {
        engine.stopForShutdown();
        engine.closePorts();
        engine.getPortManager().removePortProvider (ports);
    }

    /** Polls until nothing is outstanding. */
    void finish()
    {
        while (! comm.getOutstandingRequests().isEmpty())
        {
            comm.pollRequests();
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    TimedPorts ports { device };
    MidiProcessing engine;
    KR5EffectManager effects;
    Z3ComponentComm comm { Z3ComponentComm::Services { &engine, &effects, &settings, nullptr } };
    bool linked = false;
};

float valueOf (int edit)
{
    return (float) (edit + 1) / (float) dragEdits;
}

juce::uint32 bitsOf (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

void knobDrag (benchmark::State& state)
{
    for (auto _ : state)
    {
        DragRig rig (5);

        if (! rig.linked)
        {
            state.SkipWithError ("the simulated ports did not open");
            return;
        }

        std::map<juce::uint32, Clock::time_point> edited;
        auto next = Clock::now();

        for (int i = 0; i < dragEdits; ++i)
        {
            std::this_thread::sleep_until (next);
            next += std::chrono::milliseconds (1);

            ParamEdit edit;
            edit.effectId = block;
            edit.parameterId = parameter;
            edit.kind = kind;
            edit.value = valueOf (i);
            edited[bitsOf (edit.value)] = Clock::now();
            rig.comm.setParameter (edit, true, nullptr);
            rig.comm.pollRequests();
        }

        rig.finish();

        const auto arrivals = rig.ports.takeArrivals();
        std::vector<double> micros;

        for (const auto& [bits, arrived] : arrivals)
            micros.push_back (std::chrono::duration<double, std::micro> (arrived - edited[bits]).count());

        std::sort (micros.begin(), micros.end());
        const auto percentile = [&] (double p) { return micros.empty() ? 0.0 : micros[(size_t) (p * (double) (micros.size() - 1))]; };
        const auto last = rig.device.readParameters ([] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });

        state.counters["edits"] = dragEdits;
        state.counters["writes_sent"] = (double) arrivals.size();
        state.counters["last_value_reached"] = last == valueOf (dragEdits - 1) ? 1.0 : 0.0;
        state.counters["p50_us"] = percentile (0.50);
        state.counters["p99_us"] = percentile (0.99);
        state.counters["max_us"] = percentile (1.0);
    }
}

/** A poll with one pending request at the front and the given number queued behind it. */
void pollBehindAPendingRequest (benchmark::State& state)
{
    DragRig rig (60 * 1000); // the first reply stays away for the whole run

    if (! rig.linked)
    {
        state.SkipWithError ("the simulated ports did not open");
        return;
    }

    for (int i = 0; i <= (int) state.range (0); ++i)
        rig.comm.requestParamValueText (block, i);

    for (auto _ : state)
        rig.comm.pollRequests();

    state.counters["outstanding"] = rig.comm.getOutstandingRequests().size();
}
} // namespace

BENCHMARK (knobDrag)->UseRealTime()->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (pollBehindAPendingRequest)->Arg (1)->Arg (100)->Arg (1000);

// Edit to wire: from a knob's change message to the bytes of its write leaving the port interface
// (the simulated KR5's output port), through the message loop, the block editor's edit path,
// setParameter() with its undo step and the MIDI thread.
//
// singleEdits: 1000 edits of one knob, each made after the reply to the one before (the device
// answers at once); p50, p99 and the largest time (goal: p99 under 2 ms).
//
// burst: 200 values in one second with the device answering after 5 ms, the panel's requests
// serviced after every value as a fast tick would; the time from the 200th value to its bytes,
// the writes sent and whether the device ended on the last value.

#include "editor/EffectEditorEventRouter.h"
#include "editor/KR5EffectEditorContent.h"
#include "effects/EditorControl.h"
#include "controls/factory/ControlManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessage.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedKR5.h"
#include "skin/KR5SkinManager.h"
#include "widgets/QELRotaryKnob.h"

#include "BuiltInSkin.h"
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

constexpr juce::uint16 amp = 58, gain = 12;
constexpr int writeKind = 82;

/** The simulated KR5's ports, with the time every kind-82 write reaches its output port. */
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

    /** The arrival time of the write carrying these value bits, if it arrived. */
    bool findArrival (juce::uint32 bits, Clock::time_point& out)
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = arrivals.find (bits);

        if (found == arrivals.end())
            return false;

        out = found->second;
        return true;
    }

    int countWrites()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return writes;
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

            if (parseParamMessage (message, *parsed) && parsed->kind == writeKind)
            {
                const std::lock_guard<std::mutex> guard (owner.lock);
                owner.arrivals.emplace (parsed->value, now);
                ++owner.writes;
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
    int writes = 0;
};

juce::uint32 bitsOf (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The skin and the control factory, loaded once: the benchmark library builds rigs several
    times, and a deleted service is never created again. */
void loadServices()
{
    static const bool loaded = []
    {
        auto& skin = *KR5SkinManager::getInstance();
        BuiltInSkin::load (skin);
        KR5ControlManager::getInstance()->loadControlStyles (&skin);
        return true;
    }();

    juce::ignoreUnused (loaded);
}

/** The block editor on the MIDI engine and a simulated KR5 with Amp 1, and one knob of its gain
    on the page. */
struct EditRig
{
    explicit EditRig (juce::uint32 latencyMs)
    {
        loadServices();
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (latencyMs);
        device.changeParameters ([] (SimulatedParameters& p) { p.placeBlock (3, amp); });
        engine.getPortManager().addPortProvider (ports);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false);

        editor = std::make_unique<KR5EffectEditorContent> (nullptr, Z3ComponentComm::Services { &engine, &effects, &settings, nullptr });
        editor->setModel (SimulatedKR5::model);
        editor->showBlock (amp, false);
        finish();

        Z3EditorControl item;
        item.controlType = KR5EffectLayoutManager::findControlType ("knob");
        item.parameterId = gain;
        item.row = item.column = 0;
        auto control = KR5ControlManager::getInstance()->createControl (amp, item, nullptr, false, nullptr);
        knob = dynamic_cast<QELRotaryKnob*> (control.get());

        if (knob != nullptr)
        {
            knob->setEffectId (amp);
            knob->addChangeListener (&editor->getRouter());
            editor->getPageControls().add (control.release());
        }
    }

    ~EditRig()
    {
        editor.reset();
        engine.stopForShutdown();
        engine.closePorts();
        engine.getPortManager().removePortProvider (ports);
    }

    /** Services the panel until nothing is outstanding. */
    void finish()
    {
        while (! editor->getOutstandingRequests().isEmpty())
        {
            editor->pollRequests();
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    }

    /** Turns the knob and reports the change as a drag does: asynchronously, through the
        message loop. Returns the value the write carries. */
    float turn (float proportion)
    {
        knob->setValue (proportion, {});
        knob->sendParamChange (ParamChangeKind::continuousChange, false, 0);
        return knob->getNormalisedValue();
    }

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    TimedPorts ports { device };
    MidiProcessing engine;
    KR5EffectManager effects;
    std::unique_ptr<KR5EffectEditorContent> editor;
    QELRotaryKnob* knob = nullptr;
    bool linked = false;
};

double percentileOf (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    return values[(size_t) (p * (double) (values.size() - 1))];
}

void singleEdits (benchmark::State& state)
{
    constexpr int edits = 1000;

    for (auto _ : state)
    {
        EditRig rig (0);

        if (! rig.linked || rig.knob == nullptr)
        {
            state.SkipWithError ("no simulated ports or no knob");
            return;
        }

        std::vector<double> micros;

        for (int i = 0; i < edits; ++i)
        {
            const auto edited = Clock::now();
            const auto value = rig.turn ((float) (i + 1) / (float) (edits + 1));
            Clock::time_point arrived;

            while (! rig.ports.findArrival (bitsOf (value), arrived))
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            micros.push_back (std::chrono::duration<double, std::micro> (arrived - edited).count());
            rig.finish();
        }

        state.counters["edits"] = (double) micros.size();
        state.counters["p50_us"] = percentileOf (micros, 0.50);
        state.counters["p99_us"] = percentileOf (micros, 0.99);
        state.counters["max_us"] = percentileOf (micros, 1.0);
    }
}

void burst (benchmark::State& state)
{
    constexpr int values = 200;

    for (auto _ : state)
    {
        EditRig rig (5);

        if (! rig.linked || rig.knob == nullptr)
        {
            state.SkipWithError ("no simulated ports or no knob");
            return;
        }

        auto next = Clock::now();
        Clock::time_point lastEdited;
        float last = 0.0f;

        for (int i = 0; i < values; ++i)
        {
            lastEdited = Clock::now();
            last = rig.turn ((float) (i + 1) / (float) values);
            next += std::chrono::milliseconds (5);

            while (Clock::now() < next)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                rig.editor->pollRequests();
            }
        }

        Clock::time_point arrived;

        while (! rig.ports.findArrival (bitsOf (last), arrived))
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            rig.editor->pollRequests();
        }

        rig.finish();
        const auto stored = rig.device.readParameters ([] (const SimulatedParameters& p)
                                                       { return p.getNormalisedValue (amp, 0, gain); });

        state.counters["values"] = values;
        state.counters["writes_sent"] = rig.ports.countWrites();
        state.counters["last_value_to_wire_us"] = std::chrono::duration<double, std::micro> (arrived - lastEdited).count();
        state.counters["last_value_reached"] = std::abs (stored - last) < 1.0e-5f ? 1.0 : 0.0;
    }
}
} // namespace

BENCHMARK (singleEdits)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (burst)->Iterations (1)->Unit (benchmark::kMillisecond);

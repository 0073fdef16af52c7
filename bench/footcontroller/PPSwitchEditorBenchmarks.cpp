// The per-preset switch editor, which the main window builds at start-up: its construction from
// the built-in skin (108 override rows, 24 switch buttons, 20 drop-downs; goal: under 30 ms), and
// one full poll of its Overrides page answered by the simulated KR5 (9 layout names and, for each
// of the 108 switches, its function's two texts and its override), reported as the requests sent
// and the time until the last reply is handled.

#include "footcontroller/PPSwitchEditor.h"
#include "effects/KR5EffectManager.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedKR5.h"
#include "skin/SkinManager.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

#include <thread>

namespace
{
const SkinManager& builtInSkin()
{
    static const auto skin = []
    {
        auto loaded = std::make_unique<SkinManager>();
        BuiltInSkin::load (*loaded);
        return loaded;
    }();

    return *skin;
}

void construction (benchmark::State& state)
{
    const auto& skin = builtInSkin();
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };

    for (auto _ : state)
    {
        PPSwitchEditor editor (Z3ComponentComm::Services { nullptr, nullptr, &settings, nullptr }, &skin, nullptr, nullptr);
        benchmark::DoNotOptimize (editor.getOverridesPage().getOverrideDropDown (107));
    }
}

/** The editor on the MIDI engine, connected to a simulated KR5 that answers at once. */
struct PollRig
{
    PollRig()
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (0);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        linked = engine.openPortsByName ("KR5", "KR5", false);
        editor.setModel (SimulatedKR5::model);
        editor.setVisible (true);
        editor.selectView (PPSwitchEditor::overridesView);
    }

    ~PollRig()
    {
        editor.cancelOutstandingRequests();
        engine.stopForShutdown();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5EffectManager effects;
    PPSwitchEditor editor { Z3ComponentComm::Services { &engine, &effects, &settings, nullptr }, &builtInSkin(), nullptr, nullptr };
    bool linked = false;
};

void overridesPoll (benchmark::State& state)
{
    PollRig rig;

    if (! rig.linked)
    {
        state.SkipWithError ("the simulated ports did not open");
        return;
    }

    double requests = 0.0;

    for (auto _ : state)
    {
        rig.device.clearRequestLog();
        rig.editor.selectView (PPSwitchEditor::overridesView); // the page change forces everything
        rig.clock.advance (rig.settings.getSwitchPollInterval() + 1);
        rig.editor.poll();

        while (! rig.editor.getOutstandingRequests().isEmpty())
        {
            rig.editor.pollRequests();
            std::this_thread::yield();
        }

        requests = (double) rig.device.getRequestCount();
    }

    state.counters["requests"] = requests;
}
} // namespace

BENCHMARK (construction)->Unit (benchmark::kMillisecond);
BENCHMARK (overridesPoll)->Unit (benchmark::kMillisecond)->Iterations (10);

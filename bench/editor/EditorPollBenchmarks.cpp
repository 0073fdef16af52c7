// One tick of the main window's panels that follow the device: the grid's refresh and the block
// editor's poll, with an amplifier shown and a page of 60 controls (meters, all of them able to
// carry a modifier). With nothing due the poll only follows the preset status, the channel
// buttons, the link and the performance look (goal: under 0.5 ms); with every poll due it also
// asks for the 60 states and the 60 meter levels (goal: under 2 ms). No MIDI engine runs, so the
// requests cost only their bookkeeping.
//
// Argument: whether every poll is due (the clock moves past the longest interval and the pending
// flags are cleared before each tick).

#include "controls/Z3MeterCtrl.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorDeviceEvents.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/EffectEditorPoll.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "platform/MillisecondClock.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "skin/KR5SkinManager.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int controlCount = 60;
constexpr juce::uint16 amp = 58;

struct Panels
{
    Panels()
    {
        auto& skin = *KR5SkinManager::getInstance();
        BuiltInSkin::load (skin);

        auto& devices = *KR5DeviceManager::getInstance();
        PresetStatus status;
        status.setRoutingEntry (0, { amp, 0 });
        devices.getRecords().setPresetStatus (status);
        GridBlockRecord record;
        record.setBlockId (amp);
        record.setChannelCount (4);
        devices.getRecords().placeBlockRecord (record);

        editor = std::make_unique<KR5EffectEditorContent>();
        editor->setConfiguration (&settings);
        editor->getRouter().getDeviceEvents().setConnected (true);
        editor->showBlock (amp, false);

        for (int i = 0; i < controlCount; ++i)
        {
            auto* control = editor->getPageControls().add (Z3MeterCtrl::create (Z3MeterCtrlProperties()).release());
            control->setParamId ((juce::uint16) i);
            control->setModifierAssignable (true);
        }

        grid = std::make_unique<GridUnitContent> (editor.get());
        grid->setConnected (true);
    }

    // The skin and device services live for the whole run: the benchmark library builds the
    // panels several times, and a deleted service is never created again.
    ~Panels()
    {
        grid.reset();
        editor.reset();
    }

    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    std::unique_ptr<KR5EffectEditorContent> editor;
    std::unique_ptr<GridUnitContent> grid;
};

void BM_PanelTick (benchmark::State& state)
{
    const auto everyPollDue = state.range (0) != 0;
    Panels panels;
    panels.clock.set (100000);
    panels.editor->getPoll().pollDevice();

    for (auto _ : state)
    {
        if (everyPollDue)
        {
            state.PauseTiming();
            panels.clock.advance (1000);

            for (auto* control : panels.editor->getPageControls())
                control->valueRequest.pending = control->stateRequest.pending = false;

            state.ResumeTiming();
        }

        panels.grid->refreshFromDevice();
        benchmark::DoNotOptimize (panels.editor->getPoll().pollDevice());
    }
}
} // namespace

BENCHMARK (BM_PanelTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

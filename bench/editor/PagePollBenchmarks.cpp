// One pass of the block editor's page poll over a page of 60 controls of an amplifier (40 meters
// asked with their text, 20 list drop-downs asked as integers). With nothing due (every watched
// block's counter seen, no request timed out) the pass only looks at each control; with
// everything due (the counters forgotten, as a tab change does) it builds and queues 60 value
// requests and the block-data request. No MIDI engine runs, so a request costs only its message.
//
// Argument: whether everything is due.

#include "controls/DropDownCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorPoll.h"
#include "editor/KR5EffectEditorContent.h"
#include "platform/MillisecondClock.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int controlCount = 60, listEvery = 3;
constexpr juce::uint16 amp = 58;

void BM_PollPageControls (benchmark::State& state)
{
    const auto everythingDue = state.range (0) != 0;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5DeviceManager devices { &settings, nullptr, nullptr };
    KR5EffectEditorContent editor { nullptr, Z3ComponentComm::Services { nullptr, nullptr, &settings, &devices } };
    editor.showBlock (amp, false);

    for (int i = 0; i < controlCount; ++i)
    {
        std::unique_ptr<QELEffectParam> control;

        if (i % listEvery == 0)
            control = Z3DropDownCtrl::create (DropDownProperties());
        else
            control = Z3MeterCtrl::create (Z3MeterCtrlProperties());

        control->setEffectId (amp);
        control->setParamId ((juce::uint16) i);
        control->setParamKind (i % listEvery == 0 ? 1 : 0);
        editor.getPageControls().add (control.release());
    }

    clock.set (100000);
    editor.getPoll().resetWatchList();
    editor.getPoll().pollPageControls(); // the first pass asks everything; the counters are then seen

    for (auto _ : state)
    {
        if (everythingDue)
        {
            state.PauseTiming();
            editor.getPoll().remoteTabChanged();
            state.ResumeTiming();
        }

        editor.getPoll().pollPageControls();
    }
}
} // namespace

BENCHMARK (BM_PollPageControls)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

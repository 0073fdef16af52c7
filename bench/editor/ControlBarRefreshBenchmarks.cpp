// The control bar's refresh, which the main window runs 30 times a second while the device is
// connected, with nothing changed since the last one: it copies the preset status with both amps
// in the grid and finds it the same, and its texts, buttons, CPU display, beat LED and amp labels
// change nothing; the poll is not due (goal: under 0.2 ms). No MIDI engine runs.

#include "device/KR5DeviceManager.h"
#include "editor/KR5ControlUnitContent.h"
#include "platform/MillisecondClock.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "skin/KR5SkinManager.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
struct Bar
{
    Bar()
    {
        auto& skin = *KR5SkinManager::getInstance();
        BuiltInSkin::load (skin);

        std::array<juce::uint8, PresetStatus::size> bytes {};
        const juce::int32 presetNumber = 42, scene = 3;
        const float load = 37.5f;
        std::memcpy (bytes.data(), &presetNumber, sizeof (presetNumber));
        std::memcpy (bytes.data() + 8, &scene, sizeof (scene));
        std::memcpy (bytes.data() + 12, &load, sizeof (load));
        std::memcpy (bytes.data() + 16, "Benchmark Rig", 13);
        PresetStatus status;
        status.setFromData (bytes.data(), bytes.size());
        status.setRoutingEntry (13, { 58, 0 });
        status.setRoutingEntry (19, { 59, 0 });
        devices.getRecords().setPresetStatus (status);

        settings.updatePollIntervals();
        bar = std::make_unique<KR5ControlUnitContent> (nullptr, Z3ComponentComm::Services { nullptr, nullptr, &settings, &devices });
        bar->setConnected (true);
        bar->refresh();
    }

    ManualClock clock { 100000 };
    MillisecondClock::ScopedOverride useClock { clock };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5DeviceManager devices { &settings, nullptr, nullptr };
    std::unique_ptr<KR5ControlUnitContent> bar;
};

void BM_ControlBarRefreshUnchanged (benchmark::State& state)
{
    Bar bar;

    for (auto _ : state)
        bar.bar->refresh();
}
} // namespace

BENCHMARK (BM_ControlBarRefreshUnchanged)->Unit (benchmark::kMicrosecond);

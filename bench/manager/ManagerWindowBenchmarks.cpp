// The preset and cab manager window over a KR5 device manager holding 512 preset names and a User
// cab bank of 1024 names: opening the presets tab and the cab tab (entries, items and cells
// rebuilt), and one search keystroke over the 1024 cab cells. After Google Benchmark's table it
// prints each result beside its goal (at most 100 ms per opening, 10 ms per keystroke).

#include "BuiltInSkin.h"
#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectManager.h"
#include "manager/ZibManageDialog.h"
#include "protocol/DeviceModels.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "shell/SettingsStorage.h"
#include "skin/KR5SkinManager.h"

#include <benchmark/benchmark.h>

#include <iostream>

namespace
{
/** The window over a KR5 of firmware 12.00 with its names, the built-in skin loaded. */
struct ManagerRig
{
    ManagerRig()
    {
        BuiltInSkin::load (skin);
        settings.setPromptManagerLoad (false);

        for (int i = 0; i < 512; ++i)
            effects.addParamValueName (1, 0xFFFF, i % 7 == 0 ? "" : "Preset " + juce::String (i));

        for (int i = 0; i < 1024; ++i)
        {
            effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, i % 3 == 0 ? "4x12 Cab " + juce::String (i) : "");
            effects.addCabinetParamValue (0, 0xFFF3, 0);
        }

        DeviceVersionInfo version;
        version.major = 12;
        version.model = DeviceModel::kr5;
        devices.getIdentity().setDeviceVersion (version);
        devices.getIdentity().setSystemInfo ({}, true);
        dialog = std::make_unique<KR5ZibManageDialog> (Z3ComponentComm::Services { nullptr, &effects, &settings, &devices },
                                                       ZibManageDialog::WindowServices { &skin });
    }

    KR5SkinManager skin;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5EffectManager effects;
    KR5DeviceManager devices { &settings, nullptr, &effects };
    std::unique_ptr<KR5ZibManageDialog> dialog;
};

ManagerRig& rig()
{
    static ManagerRig shared;
    return shared;
}

void openTab (benchmark::State& state, int tab)
{
    auto& window = *rig().dialog;

    for (auto _ : state)
    {
        window.setTab (nullptr, tab);
        benchmark::DoNotOptimize (window.getSlotList());
        state.PauseTiming();
        window.tryClose();
        state.ResumeTiming();
    }
}

void openPresetsTab (benchmark::State& state) { openTab (state, ZibManageDialog::presetsTab); }
void openCabTab (benchmark::State& state) { openTab (state, ZibManageDialog::cabsTab); }

/** One keystroke more of the search text over the cab tab's 1024 cells. */
void searchKeystroke (benchmark::State& state)
{
    auto& window = *rig().dialog;
    window.setTab (nullptr, ZibManageDialog::cabsTab);
    int i = 0;

    for (auto _ : state)
        window.setSearchText ((++i % 2) == 0 ? "4x12" : "4x1");

    window.tryClose();
}

/** Prints each result beside its goal after Google Benchmark's own table. */
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            const auto name = run.benchmark_name();
            const auto ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit) * 1000.0;
            const auto goal = name == "searchKeystroke" ? 10.0 : 100.0;
            std::cout << name << ": " << ms << " ms (goal at most " << goal << " ms) " << (ms <= goal ? "met" : "MISSED") << "\n";
        }
    }
};
} // namespace

BENCHMARK (openPresetsTab)->Unit (benchmark::kMillisecond);
BENCHMARK (openCabTab)->Unit (benchmark::kMillisecond);
BENCHMARK (searchKeystroke)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}

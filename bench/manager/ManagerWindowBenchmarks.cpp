// The preset and cab manager window over a KR5 device manager holding 512 preset names and a User
// cab bank of 1024 names: opening the presets tab and the cab tab (entries, items and cells
// rebuilt), one search keystroke over the 1024 cab cells, and one tick of the job timer while a save
// of 512 changed presets runs. After Google Benchmark's table it prints each result beside its goal
// (at most 100 ms per opening, 10 ms per keystroke, 2 ms per tick).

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

/** A window whose save worker holds before its first write until it is told to stop, so that every
    tick of the job timer finds the job running with none of its slots written yet. */
class HeldSaveDialog final : public ZibManageDialog
{
public:
    using ZibManageDialog::ZibManageDialog;

    std::unique_ptr<ZibManageThread> createWorkerThread (const DeviceVersionInfo& info) override
    {
        return std::make_unique<HeldWorker> (info);
    }

private:
    struct HeldWorker final : public ZibManageThread
    {
        explicit HeldWorker (const DeviceVersionInfo& info) : ZibManageThread (info, Services {}) {}

        void run() override
        {
            while (! threadShouldExit())
                wait (50);
        }
    };
};

/** One job-timer tick during a save of all 512 presets, each renamed: the written-slot lookups
    under the worker's lock, the disabled controls and the progress bar. */
void saveTick (benchmark::State& state)
{
    auto& shared = rig();
    HeldSaveDialog window (Z3ComponentComm::Services { nullptr, &shared.effects, &shared.settings, &shared.devices },
                           ZibManageDialog::WindowServices { &shared.skin });
    window.setTab (nullptr, ZibManageDialog::presetsTab);
    auto& items = window.getPane (ZibManageDialog::presetsTab).items;

    for (int slot = 0; slot < items.getNumSlots(); ++slot)
        items.setName (slot, "Renamed " + juce::String (slot), true);

    window.commitChanges();

    if (window.getWorker() == nullptr || window.getWorker()->getNumJobs() != 512)
    {
        state.SkipWithError ("the save did not start with 512 jobs");
        return;
    }

    for (auto _ : state)
        window.timerCallback();

    window.getWorker()->requestStop();

    while (window.getWorker() != nullptr)
    {
        juce::Thread::sleep (1);
        window.timerCallback();
    }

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
            const auto goal = name == "searchKeystroke" ? 10.0 : name == "saveTick" ? 2.0 : 100.0;
            std::cout << name << ": " << ms << " ms (goal at most " << goal << " ms) " << (ms <= goal ? "met" : "MISSED") << "\n";
        }
    }
};
} // namespace

BENCHMARK (openPresetsTab)->Unit (benchmark::kMillisecond);
BENCHMARK (openCabTab)->Unit (benchmark::kMillisecond);
BENCHMARK (searchKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (saveTick)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}

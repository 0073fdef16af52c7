// The preset and cab manager window over a KR5 device manager holding 512 preset names and a User
// cab bank of 1024 names: opening the presets tab and the cab tab (entries, items and cells
// rebuilt), one search keystroke over the 1024 cab cells, one tick of the job timer while a save
// of 512 changed presets runs, and 64 WAV impulse responses of the browser dropped on the cab tab
// (each read, converted and placed). After Google Benchmark's table it prints each result beside
// its goal (at most 100 ms per opening, 10 ms per keystroke, 2 ms per tick, 4 s for the drop).

#include "BuiltInSkin.h"
#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectManager.h"
#include "manager/ZibManageDialog.h"
#include "manager/browser/Z3BrowserList.h"
#include "protocol/DeviceModels.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "skin/KR5SkinManager.h"
#include "widgets/QelScrollableListCtrl.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
/** The window over a KR5 of firmware 12.00 with its names, the built-in skin loaded. */
struct ManagerRig
{
    ManagerRig()
    {
        BuiltInSkin::load (skin);
        settings.set (Setting::promptManagerLoad, false);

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
        window.getSearch().setSearchText ((++i % 2) == 0 ? "4x12" : "4x1");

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

    window.getJobs().commitChanges();

    if (window.getJobs().getWorker() == nullptr || window.getJobs().getWorker()->getNumJobs() != 512)
    {
        state.SkipWithError ("the save did not start with 512 jobs");
        return;
    }

    for (auto _ : state)
        window.getJobs().timerCallback();

    window.getJobs().getWorker()->requestStop();

    while (window.getJobs().getWorker() != nullptr)
    {
        juce::Thread::sleep (1);
        window.getJobs().timerCallback();
    }

    window.tryClose();
}

/** A mono 24-bit WAV impulse response of half a second at 48 kHz: a decaying noise tail. */
bool writeImpulseWav (const juce::File& file, int seed)
{
    juce::AudioBuffer<float> samples (1, 24000);
    juce::Random random (seed);

    for (int i = 0; i < samples.getNumSamples(); ++i)
        samples.setSample (0, i, (random.nextFloat() * 2.0f - 1.0f) * 0.9f * std::exp (-(float) i / 2400.0f));

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), 48000.0, 1, 24, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

/** 64 WAV entries of the browser, all selected, dropped on the cab tab's first slot: every file
    read, converted into a cab image with the IR settings and placed in its slot. */
void dropSixtyFourWavs (benchmark::State& state)
{
    auto& window = *rig().dialog;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kr5-wav-drop", {});
    folder.createDirectory();
    window.setTab (nullptr, ZibManageDialog::cabsTab);
    auto* browser = window.getBrowserPane().getBrowser();

    for (int i = 0; i < 64 && browser != nullptr; ++i)
    {
        const auto file = folder.getChildFile ("IR " + juce::String (i + 1) + ".wav");

        if (! writeImpulseWav (file, i + 1))
            break;

        auto item = std::make_unique<BrowserItem>();
        item->id = i;
        item->name = file.getFileNameWithoutExtension();
        item->kind = BrowserItem::monoWav;
        item->path = file.getFullPathName();
        browser->getCurrentList().add (item.release());
    }

    if (browser == nullptr || browser->getCurrentList().size() != 64)
        state.SkipWithError ("the 64 WAV entries were not made");
    else
    {
        browser->applyFilter ({});
        auto& rows = browser->getListControl();

        for (int row = 0; row < rows.getNumCells(); ++row)
            rows.getSelection().setCellSelected (row, true, false, false);

        for (auto _ : state)
            window.getSlotFiles().dropBrowserItems (0);

        if (window.getPane (ZibManageDialog::cabsTab).items.getItem (63)->data.isEmpty())
            state.SkipWithError ("the last entry was not placed");
    }

    window.tryClose();
    folder.deleteRecursively();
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
            const auto goal = name == "searchKeystroke" ? 10.0 : name == "saveTick" ? 2.0 : name.rfind ("dropSixtyFourWavs", 0) == 0 ? 4000.0 : 100.0;
            std::cout << name << ": " << ms << " ms (goal at most " << goal << " ms) " << (ms <= goal ? "met" : "MISSED") << "\n";
        }
    }
};
} // namespace

BENCHMARK (openPresetsTab)->Unit (benchmark::kMillisecond);
BENCHMARK (openCabTab)->Unit (benchmark::kMillisecond);
BENCHMARK (searchKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (saveTick)->Unit (benchmark::kMillisecond);
BENCHMARK (dropSixtyFourWavs)->Unit (benchmark::kMillisecond)->Iterations (3);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}

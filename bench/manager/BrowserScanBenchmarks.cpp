// The browser's scan worker over a generated tree, three levels deep, of 2,000 preset .syx files,
// 500 cab .syx files, 200 WAV files and 50 .ir files, scanned for presets and for cabs with the
// files already in the system's cache; and the two reads the scan panel makes every 50 ms while
// a scan runs. After Google Benchmark's table it prints each result beside its goal.

#include "manager/browser/BrowserScanFiles.h"
#include "manager/browser/BrowserWorkerThread.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

namespace
{
constexpr int presetFiles = 2000, cabFiles = 500, wavFiles = 200, irFiles = 50;

/** The generated tree, written once and deleted at exit. */
class ScanTree
{
public:
    ScanTree()
    {
        const auto preset = BrowserScanFiles::presetFile (DeviceModel::kr5, "Bench Preset");
        const auto cab = BrowserScanFiles::cabFile ("Bench Cab", false);
        const auto wav = BrowserScanFiles::wavFile (2);
        const auto ir = BrowserScanFiles::irFile ("Bench IR");

        const auto write = [this] (int index, const juce::String& name, const juce::MemoryBlock& bytes)
        {
            // Three levels: a/b/c, each spreading the files over a few folders.
            const auto folder = root.getFile().getChildFile ("a" + juce::String (index % 4))
                                    .getChildFile ("b" + juce::String (index % 3))
                                    .getChildFile ("c" + juce::String (index % 5));
            folder.createDirectory();
            folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
        };

        for (int i = 0; i < presetFiles; ++i)
            write (i, "preset" + juce::String (i) + ".syx", preset);

        for (int i = 0; i < cabFiles; ++i)
            write (i, "cab" + juce::String (i) + ".syx", cab);

        for (int i = 0; i < wavFiles; ++i)
            write (i, "take" + juce::String (i) + ".wav", wav);

        for (int i = 0; i < irFiles; ++i)
            write (i, "room" + juce::String (i) + ".ir", ir);

        presetBytes = (double) preset.getSize();
    }

    ~ScanTree() { root.getFile().deleteRecursively(); }

    juce::String getPath() const { return root.getFile().getFullPathName(); }

    double presetBytes = 0.0;

private:
    juce::TemporaryFile root;
};

const ScanTree& tree()
{
    static const ScanTree generated;
    return generated;
}

int scanOnce (BrowserWorkerThread& worker, int mode)
{
    worker.setMode (mode);
    worker.setFiles ({ tree().getPath() }, true, false);
    worker.run();
    juce::OwnedArray<BrowserItem> items;
    worker.takeItems (items);
    return items.size();
}

void scan (benchmark::State& state, int mode, int expectedItems)
{
    BrowserWorkerThread worker;
    DeviceVersionInfo kr5;
    kr5.model = DeviceModel::kr5;
    worker.setDeviceInfo (kr5);
    scanOnce (worker, mode); // the cache warmed

    for (auto _ : state)
        if (scanOnce (worker, mode) != expectedItems)
            state.SkipWithError ("the scan found another number of items");

    state.counters["presetFilesPerSecond"] = benchmark::Counter ((double) presetFiles * (double) state.iterations(),
                                                                 benchmark::Counter::kIsRate);
}

void scanPresets (benchmark::State& state) { scan (state, BrowserWorkerThread::presetMode, presetFiles); }
void scanCabs (benchmark::State& state) { scan (state, BrowserWorkerThread::cabMode, cabFiles + 2 * wavFiles + irFiles); }

/** getNumItems and getCurrentFile while the worker walks the tree, as the panel's poll reads them. */
void pollDuringScan (benchmark::State& state)
{
    BrowserWorkerThread worker;
    DeviceVersionInfo kr5;
    kr5.model = DeviceModel::kr5;
    worker.setDeviceInfo (kr5);
    worker.setMode (BrowserWorkerThread::presetMode);
    worker.setFiles ({ tree().getPath() }, true, false);

    for (auto _ : state)
    {
        if (! worker.isThreadRunning())
        {
            state.PauseTiming();
            juce::OwnedArray<BrowserItem> items;
            worker.takeItems (items);
            worker.startThread();
            state.ResumeTiming();
        }

        benchmark::DoNotOptimize (worker.getNumItems());
        benchmark::DoNotOptimize (worker.getCurrentFile());
    }

    worker.stopThread (-1);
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
            const auto seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit);

            if (name == "scanPresets")
                summary << "scanPresets: " << juce::String ((double) presetFiles / seconds, 0) << " preset files/s   goal at least 2000"
                        << ((double) presetFiles / seconds >= 2000.0 ? "" : "   MISSED") << "\n";
            else if (name == "scanCabs")
                summary << "scanCabs: " << juce::String (seconds * 1000.0, 1) << " ms for the tree\n";
            else if (name == "pollDuringScan")
                summary << "pollDuringScan: " << juce::String (seconds * 1.0e6, 2) << " us   goal under 50 us"
                        << (seconds * 1.0e6 < 50.0 ? "" : "   MISSED") << "\n";
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::cout << "\nPer run\n" << summary.str();
    }

private:
    std::ostringstream summary;
};
} // namespace

BENCHMARK (scanPresets)->Unit (benchmark::kMillisecond);
BENCHMARK (scanCabs)->Unit (benchmark::kMillisecond);
BENCHMARK (pollDuringScan)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}

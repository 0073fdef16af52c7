// Writing and reading a preset-and-cab bundle of one preset (24,680 bytes) and 16 user cabs
// (10,345 bytes each), the most a preset with two Cabinet blocks of 4 channels x 2 slots carries.
// After Google Benchmark's table it prints each result beside its goal: Export and opening a
// bundle should feel immediate.

#include "files/BundleFile.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <sstream>

namespace
{
constexpr int presetBytes = 24680, cabBytes = 10345, cabCount = 16;

/** Bytes that compress about as well as SysEx of samples: seven-bit values of a slow wave. */
juce::MemoryBlock sysExLike (int size, int seed)
{
    juce::MemoryBlock block ((size_t) size);
    juce::Random random (seed);

    for (int i = 0; i < size; ++i)
        block[(size_t) i] = (char) (random.nextInt (128));

    return block;
}

void fillBundle (BundleMap& map)
{
    map.deviceId = 18;
    map.deviceMajor = 12;
    map.preset.name = "Bench Preset";
    map.preset.file = "Bench Preset.syx";
    map.preset.data = sysExLike (presetBytes, 1);

    for (int i = 0; i < cabCount; ++i)
    {
        auto entry = std::make_unique<BundleCabEntry>();
        entry->cabId = i < cabCount / 2 ? 62 : 63;
        entry->channel = (i / 2) % 4;
        entry->slotIndex = i % 2;
        entry->bank = 2;
        entry->number = i;
        entry->name = "Cab " + juce::String (i);
        entry->data = sysExLike (cabBytes, i + 2);
        makeUniqueCabFileName (map, entry->name, entry->file);
        map.cabs.add (entry.release());
    }
}

const BundleMap& fullBundle()
{
    static BundleMap map;
    static const bool filled = (fillBundle (map), true);
    juce::ignoreUnused (filled);
    return map;
}

juce::File benchFile()
{
    static const juce::TemporaryFile file (".qelBundle");
    return file.getFile();
}

void writeBundle (benchmark::State& state)
{
    juce::String error;

    for (auto _ : state)
        if (! writeBundleFile (fullBundle(), benchFile(), error))
            state.SkipWithError (error.toRawUTF8());
}

void readBundle (benchmark::State& state)
{
    juce::String error;

    if (! writeBundleFile (fullBundle(), benchFile(), error))
        state.SkipWithError (error.toRawUTF8());

    BundleMap map;

    for (auto _ : state)
    {
        if (! readBundleFile (map, benchFile(), error))
            state.SkipWithError (error.toRawUTF8());

        benchmark::DoNotOptimize (map.cabs.size());
    }
}

/** Prints each result's time per run beside its goal after Google Benchmark's own table. */
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        constexpr double goalMilliseconds = 20.0;

        for (const auto& run : runs)
        {
            const auto milliseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit) * 1000.0;
            summary << juce::String (run.benchmark_name()).paddedRight (' ', 12) << juce::String (milliseconds, 3).paddedLeft (' ', 9)
                    << " ms   goal under " << goalMilliseconds << " ms" << (milliseconds < goalMilliseconds ? "" : "   MISSED") << "\n";
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::cout << "\nTime per run\n" << summary.str();
    }

private:
    std::ostringstream summary;
};
} // namespace

BENCHMARK (writeBundle)->Unit (benchmark::kMillisecond);
BENCHMARK (readBundle)->Unit (benchmark::kMillisecond);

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

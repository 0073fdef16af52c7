// Writing and reading a preset-and-cab bundle of one preset (24,680 bytes) and 16 user cabs
// (10,345 bytes each), the most a preset with two Cabinet blocks of 4 channels x 2 slots carries.
// Goal: each under 20 ms, so that Export and opening a bundle feel immediate.

#include "files/BundleFile.h"

#include <benchmark/benchmark.h>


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
} // namespace

BENCHMARK (writeBundle)->Unit (benchmark::kMillisecond);
BENCHMARK (readBundle)->Unit (benchmark::kMillisecond);

// Block settings carried from the Zib-Fx III to the KR5: every block type that has a parameter
// index table, four channels each, converted as a preset translation converts them (the
// destination sized by the largest index the source's parameters map to). Prints the time per
// block channel and the heap allocations per run.

#include "AllocationCounter.h"
#include "effects/OtherModelCatalogues.h"
#include "files/presets/ParamTranslationTables.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "protocol/DeviceModels.h"

#include <benchmark/benchmark.h>

#include <iostream>

namespace
{
constexpr int channels = 4;
constexpr int sourceVersion = 300, targetVersion = 325;

/** One block of every type with a table: its effect id, source values and destination size. */
struct BlockInput
{
    juce::uint16 effectId;
    int type, count, destinationSize;
    std::vector<juce::uint16> values;
};

std::vector<BlockInput> makeBlocks()
{
    std::vector<BlockInput> blocks;
    int tableCount = 0;
    const auto* tables = getParamIndexTables (tableCount);
    juce::Random random (7);

    for (int t = 0; t < tableCount; ++t)
    {
        for (int type = tables[t].firstType; type <= tables[t].lastType; ++type)
        {
            BlockInput block;
            block.type = type;
            block.effectId = (juce::uint16) model16Catalogue.getFirstEffectIdOfType (type);
            block.count = model16Catalogue.getParamCount (type);
            block.destinationSize = 0;

            for (int i = 0; i < block.count; ++i)
                block.destinationSize = juce::jmax (block.destinationSize,
                                                    1 + mapParamIndex (DeviceModel::kr5, DeviceModel::zibFx3, targetVersion,
                                                                       sourceVersion, type, i));

            for (int i = 0; i < block.count * channels; ++i)
                block.values.push_back ((juce::uint16) random.nextInt (65536));

            blocks.push_back (std::move (block));
        }
    }

    return blocks;
}

void convertEveryBlockType (benchmark::State& state)
{
    const auto blocks = makeBlocks();
    std::vector<juce::uint16> destination (4096);
    std::uint64_t allocations = 0;

    for (auto _ : state)
    {
        const auto before = AllocationCounter::count();

        for (const auto& block : blocks)
        {
            for (int k = 0; k < channels; ++k)
            {
                std::fill (destination.begin(), destination.begin() + block.destinationSize, juce::uint16 (0));
                PresetTranslatorDed3::translateBlockParams (DeviceModel::kr5, DeviceModel::zibFx3, targetVersion, sourceVersion,
                                                            block.effectId, block.count,
                                                            block.values.data() + (size_t) (k * block.count),
                                                            destination.data(), block.destinationSize);
            }
        }

        allocations += AllocationCounter::count() - before;
        benchmark::DoNotOptimize (destination.data());
    }

    const auto blockChannels = (double) blocks.size() * channels;
    state.SetItemsProcessed ((std::int64_t) (blockChannels * (double) state.iterations()));
    state.counters["block_channels"] = blockChannels;
    state.counters["us_per_block_channel"] = benchmark::Counter (blockChannels * (double) state.iterations(),
                                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                                 benchmark::Counter::OneK::kIs1000);
    state.counters["allocs_per_run"] = benchmark::Counter ((double) allocations, benchmark::Counter::kAvgIterations);
}

BENCHMARK (convertEveryBlockType)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

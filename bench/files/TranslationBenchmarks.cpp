// Block settings carried from the Zib-Fx III to the KR5: every block type that has a parameter
// index table, four channels each, converted as a preset translation converts them (the
// destination sized by the largest index the source's parameters map to). Prints the time per
// block channel and the heap allocations per run.
//
// Then whole presets: 512 Zib-Fx III presets of a full grid of 30 blocks with four channels each,
// translated to the KR5 with the log in a temporary folder; the time of all 512 and of one, and
// the shares of unpacking, block records and repacking, each timed on its own through the same
// functions the translation calls, the rest (the grid, the log, copying) being the difference.

#include "AllocationCounter.h"
#include "effects/OtherModelCatalogues.h"
#include "files/presets/BlockParamConversion.h"
#include "files/presets/ParamTranslationTables.h"
#include "protocol/HuffmanCodec.h"
#include "files/presets/PresetFileHelpers.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "files/presets/ThirdGenPresetBuilder.h"
#include "protocol/DeviceModels.h"

#include <benchmark/benchmark.h>

#include <iostream>

namespace
{
// Times the conversion of block parameters on its own and as part of whole preset translations.
// makeBlocks supplies the blocks for the first case, while presetFiles generates its presets on
// first use and shares them between the two preset benchmarks. Fixed random seeds give every run
// of the program the same values. translationShares first prepares input images and translated
// bodies, then feeds them to the separate stages and sets the summed stage times against that of
// the full translation.
constexpr int channels = 4;
constexpr int sourceVersion = 300, targetVersion = 325;

/** One block of every type with a table: its effect id, source values and destination size. */
struct BlockInput
{
    juce::uint16 effectId;
    int type, count, destinationSize;
    // Holds the channels one after another, count values each, so channel k starts at k * count.
    std::vector<juce::uint16> values;
};

std::vector<BlockInput> makeBlocks()
{
    std::vector<BlockInput> blocks;
    int tableCount = 0;
    const auto* tables = ParamIndexTables::getAll (tableCount);
    juce::Random random (7);

    for (int t = 0; t < tableCount; ++t)
    {
        // A table covers an inclusive range of types, and each type in it becomes a block of its
        // own.
        for (int type = tables[t].firstType; type <= tables[t].lastType; ++type)
        {
            BlockInput block;
            block.type = type;
            block.effectId = (juce::uint16) model16Catalogue.getFirstEffectIdOfType (type);
            block.count = model16Catalogue.getParamCount (type);
            block.destinationSize = 0;

            // The size is one more than the largest mapped index: if the parameters map to 3, 17
            // and 9, the destination needs 18 entries.
            for (int i = 0; i < block.count; ++i)
                block.destinationSize = juce::jmax (block.destinationSize,
                                                    1 + mapParamIndex (DeviceModel::kr5, DeviceModel::zibFx3, targetVersion,
                                                                       sourceVersion, type, i));

            // Values span the full 16-bit range, 0 to 65535. With a count of 10 this makes 40
            // values, and channel 2 reads those from 20 to 29.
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
    // Allocated before the counting starts, so it does not show in the allocation figure. Its
    // length must be at least the largest destinationSize, because the fill below runs to that
    // size without a check.
    std::vector<juce::uint16> destination (4096);
    std::uint64_t allocations = 0;

    for (auto _ : state)
    {
        const auto before = AllocationCounter::count();

        for (const auto& block : blocks)
        {
            for (int k = 0; k < channels; ++k)
            {
                // Clears what the previous channel or block left behind, so each conversion starts
                // from zeros. The fill lies inside the timed loop and is part of the reported
                // time.
                std::fill (destination.begin(), destination.begin() + block.destinationSize, juce::uint16 (0));
                BlockParamConversion::translate (DeviceModel::kr5, DeviceModel::zibFx3, targetVersion, sourceVersion,
                                                 block.effectId, block.count,
                                                 block.values.data() + (size_t) (k * block.count),
                                                 destination.data(), block.destinationSize);
            }
        }

        allocations += AllocationCounter::count() - before;
        // Keeps the optimiser from discarding the conversions, whose results are not otherwise
        // read.
        benchmark::DoNotOptimize (destination.data());
    }

    const auto blockChannels = (double) blocks.size() * channels;
    state.SetItemsProcessed ((std::int64_t) (blockChannels * (double) state.iterations()));
    state.counters["block_channels"] = blockChannels;
    // kIsRate divides the number of block channels by the measured time and kInvert turns that
    // over, giving seconds per block channel: 200 of them in 1 ms come to 0.000005, or 5
    // microseconds.
    state.counters["us_per_block_channel"] = benchmark::Counter (blockChannels * (double) state.iterations(),
                                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                                 benchmark::Counter::OneK::kIs1000);
    state.counters["allocs_per_run"] = benchmark::Counter ((double) allocations, benchmark::Counter::kAvgIterations);
}

BENCHMARK (convertEveryBlockType)->Unit (benchmark::kMicrosecond);

//==============================================================================
constexpr int presetCount = 512;

/** The 30 blocks of every preset, along the rows of the grid. */
const juce::uint16 presetBlocks[] = { 37, 42, 58, 59, 62, 63, 46, 47, 50, 54, 66, 67, 70, 71, 74,
                                      78, 82, 90, 94, 110, 114, 118, 119, 122, 146, 102, 106, 86, 126, 138 };

std::vector<juce::MemoryBlock> makePresetFiles()
{
    std::vector<juce::MemoryBlock> files;
    juce::Random random (11);

    for (int p = 0; p < presetCount; ++p)
    {
        ThirdGenPresetBuilder preset (DeviceModel::zibFx3, 300);
        preset.name = "Preset " + juce::String (p);

        for (int b = 0; b < (int) std::size (presetBlocks); ++b)
        {
            const auto id = presetBlocks[b];
            // Six blocks share each value of the second argument, which runs from 1 to 5 over the
            // 30 blocks. Block 8, for example, is placed with 2, 2 and the mask 4, whose single
            // set bit is the one numbered by the first argument.
            preset.place (b % 6, b / 6 + 1, id, (juce::uint16) (1 << (b % 6)));
            // Each of the four channels is sized by the parameter count of the block's own effect
            // type, so the record's length follows the catalogue.
            PresetRecord record { id, std::vector<std::vector<juce::uint16>> (4, std::vector<juce::uint16> (
                                          (size_t) model16Catalogue.getParamCount (model16Catalogue.getEffectType (id)))) };

            for (auto& channel : record.channels)
                for (auto& value : channel)
                    value = (juce::uint16) random.nextInt (128);

            preset.records.push_back (record);
        }

        files.push_back (PresetFileMessages (DeviceModel::zibFx3, wordsOfImage (preset.image())).file());
    }

    return files;
}

// The static is filled on the first call; later calls return the same files, so both preset
// benchmarks work on identical input.
const std::vector<juce::MemoryBlock>& presetFiles()
{
    static const auto files = makePresetFiles();
    return files;
}

void translatePresets (benchmark::State& state)
{
    // TemporaryFile only picks a unique path, so the folder has to be created here. It is removed
    // recursively after the loop, since a plain delete does not remove a folder that has files in
    // it.
    const juce::TemporaryFile logFolder;
    logFolder.getFile().createDirectory();
    PresetTranslatorDed3 translator (logFolder.getFile().getFullPathName());
    bool allTranslated = true;

    for (auto _ : state)
    {
        for (const auto& file : presetFiles())
        {
            // Loading the next file into the translator is kept out of the measured time, leaving
            // only translate.
            state.PauseTiming();
            translator.readPresetSysEx (file, DeviceModel::zibFx3);
            state.ResumeTiming();
            // translate stands to the left of && so that it still runs after an earlier failure;
            // otherwise the remaining presets would be skipped and the time would shrink.
            allTranslated = translator.translate (DeviceModel::kr5) && allTranslated;
        }
    }

    logFolder.getFile().deleteRecursively();

    if (! allTranslated)
        state.SkipWithError ("a preset was not translated");

    state.counters["ms_per_512"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::OneK::kIs1000);
    // One iteration covers all 512 presets, so an iteration of 1.024 s gives 2 ms per preset.
    state.counters["per_preset"] = benchmark::Counter ((double) state.iterations() * presetCount,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (translatePresets)->Unit (benchmark::kMillisecond);

/** The shares of one translation: each part timed on its own through the functions the
    translation calls, over all 512 presets. */
void translationShares (benchmark::State& state)
{
    std::vector<juce::MemoryBlock> images;
    std::vector<std::vector<juce::uint16>> outputBodies;

    // Preparation outside the loop: the packed input image serves the unpacking stage, and the
    // unpacked body of the finished translation serves the repacking stage.
    for (const auto& file : presetFiles())
    {
        PresetTranslatorDed3 translator ({});
        translator.readPresetSysEx (file, DeviceModel::zibFx3);
        images.push_back (translator.getInputImage());
        translator.translate (DeviceModel::kr5);
        outputBodies.push_back (unpackedBodyOf (translator.getOutputImage(), DeviceModel::kr5));
    }

    double unpack = 0, records = 0, repack = 0, total = 0;
    std::vector<juce::uint16> body, destination (4096);

    for (auto _ : state)
    {
        for (size_t p = 0; p < images.size(); ++p)
        {
            const auto start = juce::Time::getHighResolutionTicks();
            unpackThirdGenBody (images[p], *findThirdGenLayout (DeviceModel::zibFx3), body);
            const auto unpacked = juce::Time::getHighResolutionTicks();

            // Splitting the body into records happens inside this span, so its cost counts towards
            // the records share along with the conversion.
            for (const auto& record : recordsOf (body, DeviceModel::zibFx3))
                for (int k = 0; k < record.channels; ++k)
                    BlockParamConversion::translate (DeviceModel::kr5, DeviceModel::zibFx3, 299, 300, record.effectId,
                                                     record.count, record.values.data() + (size_t) (k * record.count),
                                                     destination.data(), (int) destination.size());

            const auto converted = juce::Time::getHighResolutionTicks();
            const auto& out = outputBodies[p];
            // Sizes are in bytes, two per 16-bit word, so a body of 1000 words is encoded as 2000
            // bytes. The encoder is given no output size, which is why the buffer takes the
            // codec's maximum. Allocating it counts as repacking.
            std::vector<juce::uint8> packed (HuffmanCodec::maxPackedSize (out.size() * 2));
            huffmanEncode (reinterpret_cast<const juce::uint8*> (out.data()), out.size() * 2, packed.data());
            // Only the time of the checksum matters and its result is dropped. It runs over the
            // input image because the output is kept only as an unpacked body.
            computeImageCrc (images[p], 16384);
            const auto repacked = juce::Time::getHighResolutionTicks();

            // A new translator is made and loaded for each preset before the clock is read, so the
            // total holds translate alone.
            PresetTranslatorDed3 translator ({});
            translator.readPresetSysEx (presetFiles()[p], DeviceModel::zibFx3);
            const auto before = juce::Time::getHighResolutionTicks();
            translator.translate (DeviceModel::kr5);
            const auto after = juce::Time::getHighResolutionTicks();

            unpack += (double) (unpacked - start);
            records += (double) (converted - unpacked);
            repack += (double) (repacked - converted);
            total += (double) (after - before);
        }
    }

    // Both sums are in clock ticks, so the unit cancels and no conversion to seconds is needed.
    state.counters["unpack_share"] = unpack / total;
    state.counters["records_share"] = records / total;
    state.counters["repack_share"] = repack / total;
    // Sums of 20, 30 and 10 against a total of 100 leave 0.4. The stages are timed in a separate
    // pass from the total and could add up to more than it, hence the floor at zero.
    state.counters["grid_log_rest_share"] = juce::jmax (0.0, 1.0 - (unpack + records + repack) / total);
}

BENCHMARK (translationShares)->Unit (benchmark::kMillisecond)->Iterations (2);
} // namespace

BENCHMARK_MAIN();

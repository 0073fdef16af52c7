// The effect manager as panels and the definitions job use it: definition lookups of the Global
// block (thousands of parameters), alone and while a worker stores definitions and value names,
// and the definitions cache file of every block type written and read.

#include "effects/EffectCatalogue.h"
#include "effects/EffectDefinitionsCache.h"
#include "effects/KR5EffectManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <numeric>
#include <random>
#include <thread>

namespace
{
constexpr int kr5Model = DeviceModel::kr5;
constexpr int namedEvery = 10, namesPerParameter = 8;

// Builds a 32-byte reply, zero but for three four-byte fields in the host's byte order: info at
// offset 4, the maximum as a float at 12 and the named flag at 24.
juce::MemoryBlock makeReply (float maximum, bool named)
{
    juce::MemoryBlock reply (32, true);
    const juce::uint32 info = 0x10, flag = named ? 1u : 0u;
    std::memcpy (reply.begin() + 4, &info, 4);
    std::memcpy (reply.begin() + 12, &maximum, 4);
    std::memcpy (reply.begin() + 24, &flag, 4);
    return reply;
}

/** Every parameter of every block type the device has, as the definitions job leaves them: one
    parameter in ten with eight value names. */
void fillEveryBlockType (KR5EffectManager& effects)
{
    for (int type = 1; type < (int) blockTypeTable.size(); ++type)
    {
        const auto effectId = getFirstEffectIdOfType (type);

        if (effectId <= 0 || isShuntId ((juce::uint16) effectId))
            continue;

        for (int id = 0; id < getParamCount ((juce::uint16) effectId); ++id)
        {
            // Ids 0, 10, 20 and so on are named. The maximum stored is 7, so the eight names match
            // the values 0 to 7.
            const auto named = id % namedEvery == 0;
            effects.storeParamDefinition (effectId, id, makeReply ((float) namesPerParameter - 1, named));

            for (int i = 0; named && i < namesPerParameter; ++i)
                effects.addParamValueName (effectId, id, "Value name " + juce::String (i));
        }
    }
}

int countParameters (const EffectManager& effects)
{
    int count = 0;

    // Starts at type 0, unlike the filling loop; a type without a definition gives null and adds
    // nothing.
    for (int type = 0; type < (int) blockTypeTable.size(); ++type)
        if (const auto definition = effects.findEffectDefinition (type))
            count += definition->getNumParamDefinitions();

    return count;
}

/** The Global block's parameter ids in a shuffled order, as the pages of a panel ask them. */
std::vector<int> shuffledGlobalIds()
{
    std::vector<int> ids ((size_t) getParamCount (1));
    std::iota (ids.begin(), ids.end(), 0);
    // The fixed seed gives both lookup benchmarks the same order, so their figures can be
    // compared.
    std::shuffle (ids.begin(), ids.end(), std::mt19937 (17));
    return ids;
}

// Times one lookup per iteration, going round the shuffled ids: with three ids, next runs 0, 1, 2,
// 0. There must be at least one id, since ids[next] is read before next is compared with the size.
void runLookups (benchmark::State& state, KR5EffectManager& effects)
{
    const auto ids = shuffledGlobalIds();
    size_t next = 0;
    int found = 0;

    for (auto _ : state)
    {
        const auto definition = effects.getParamDefinition (1, ids[next]);
        found += definition != nullptr ? 1 : 0;
        next = next + 1 == ids.size() ? 0 : next + 1;
        benchmark::DoNotOptimize (definition.get());
    }

    state.counters["lookups_per_s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    // A share, not a count: 1.0 means that every lookup returned a definition.
    state.counters["found"] = (double) found / (double) state.iterations();
}

void globalLookups (benchmark::State& state)
{
    KR5EffectManager effects;
    fillEveryBlockType (effects);
    runLookups (state, effects);
}

/** Lookups while a worker keeps storing the definitions and value names of another block type. */
void globalLookupsWithWriter (benchmark::State& state)
{
    KR5EffectManager effects;
    fillEveryBlockType (effects);
    std::atomic<bool> stop { false };
    std::atomic<long> stores { 0 };

    // The thread uses effects, stop and stores by reference, so it has to be joined before they go
    // out of scope.
    std::thread writer ([&]
    {
        const auto reply = makeReply (7.0f, true);

        // Ids run from 0 to 1999 and start again, while the names go to the 64 ids from 5000 to
        // 5063. Each pass adds one to stores for its two writes.
        for (int id = 0; ! stop.load(); id = (id + 1) % 2000)
        {
            effects.storeParamDefinition (58, id, reply);
            effects.addParamValueName (58, 5000 + id % 64, "Name");
            stores.fetch_add (1);
        }
    });

    runLookups (state, effects);
    stop.store (true);
    writer.join();
    state.counters["writer_stores"] = (double) stores.load();
}

struct CacheRig
{
    CacheRig()
    {
        folder.getFile().createDirectory();
        effects.setFirmwareVersion (12, 0);
        fillEveryBlockType (effects);
    }

    // Runs before the members are destroyed. TemporaryFile deletes its path as a single file,
    // which fails on a folder that still has contents, so the folder is emptied and removed here.
    ~CacheRig() { folder.getFile().deleteRecursively(); }

    juce::String folderText() const { return folder.getFile().getFullPathName(); }
    juce::int64 fileSize() const { return EffectDefinitionsCache::getFile (folderText(), kr5Model, 12, 0).getSize(); }

    juce::TemporaryFile folder;
    KR5EffectManager effects;
};

// Has to follow a successful write, as the size comes from the file on disk. The byte total counts
// the whole file once per iteration.
void reportCache (benchmark::State& state, const CacheRig& rig)
{
    state.SetBytesProcessed ((int64_t) state.iterations() * rig.fileSize());
    state.counters["file_MB"] = (double) rig.fileSize() / 1.0e6;
    state.counters["parameters"] = (double) countParameters (rig.effects);
}

void writeCache (benchmark::State& state)
{
    CacheRig rig;

    for (auto _ : state)
        if (! rig.effects.getDefinitionsCache().write (rig.folderText(), kr5Model, 12, 0))
            state.SkipWithError ("the cache was not written");

    reportCache (state, rig);
}

void readCache (benchmark::State& state)
{
    CacheRig rig;

    if (! rig.effects.getDefinitionsCache().write (rig.folderText(), kr5Model, 12, 0))
        state.SkipWithError ("the cache was not written");

    // Reads into the manager that wrote the file, so each pass meets definitions that are already
    // there.
    for (auto _ : state)
        if (! rig.effects.getDefinitionsCache().read (rig.folderText(), kr5Model, 12, 0))
            state.SkipWithError ("the cache was not read");

    reportCache (state, rig);
}
} // namespace

BENCHMARK (globalLookups);
// Wall time, because by default only the main thread's CPU time counts, and time it spends blocked
// while the writer runs would be missed.
BENCHMARK (globalLookupsWithWriter)->UseRealTime();
BENCHMARK (writeCache)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (readCache)->Unit (benchmark::kMillisecond)->UseRealTime();

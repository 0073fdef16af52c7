// "Library Load" on a KR5 at 12.05 as the device worker runs it: the library is reset, the folder
// scanned and every file read, tested and added.
// - libraryLoad: 2,000 KR5 block files of 4 kB each, none converted; one file in a hundred has a
//   bad checksum, so the log in the library folder is written as well. Goal: 2,000 files/s.
// - libraryLoadConverted: 1,000 KR2 amp files of 4 channels, every one converted
//   to the KR5's parameter set. Goal: 1,000 files/s.

#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/DeviceInfo.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int fileCount = 2000, convertedFileCount = 1000;
constexpr size_t dataSize = 4000;

/** A temporary folder, deleted with its contents at the end of the run. */
struct ScratchFolder
{
    ~ScratchFolder() { file.deleteRecursively(); }

    const juce::File file = juce::File::createTempFile ("blocks");
};

/** Writes an entry into one of ten sub-folders of the folder. */
void writeEntry (BlockLibraryEntry& entry, const juce::File& folder, int i)
{
    const auto file = folder.getChildFile (juce::String (i % 10)).getChildFile ("entry" + juce::String (i) + ".blk");
    entry.writeFile (file.getFullPathName());

    if (entry.getName() == "bad")
        file.replaceWithText ("bad checksum");
}

/** The folder of KR5 block files, written once for the whole run. */
const juce::File& libraryFolder()
{
    static const ScratchFolder folder;
    static const bool written = []
    {
        juce::Random random (75);

        for (int i = 0; i < fileCount; ++i)
        {
            BlockLibraryEntry entry (10 + i % 17); // the types from Amplifier to Enhancer
            entry.setName (i % 100 == 99 ? "bad" : "Entry " + juce::String (i));
            entry.setDeviceVersion (18, 12, 5);
            juce::MemoryBlock data (dataSize);
            random.fillBitsRandomly (data.getData(), data.getSize());
            entry.addDataBlock (data, false);
            writeEntry (entry, folder.file, i);
        }

        return true;
    }();

    juce::ignoreUnused (written);
    return folder.file;
}

/** The folder of KR2 amp files of 4 channels, written once for the whole run. */
const juce::File& kr2LibraryFolder()
{
    static const ScratchFolder folder;
    static const bool written = []
    {
        juce::Random random (76);

        for (int i = 0; i < convertedFileCount; ++i)
        {
            juce::Array<juce::int32> values;

            for (int v = 0; v < 4 * 147; ++v)
                values.add (random.nextInt (65536));

            juce::MemoryBlock data;
            buildBlockDataStream (DeviceModel::kr2, (juce::uint16) (58 + i % 2), values, data);
            BlockLibraryEntry entry (10);
            entry.setName ("Amp " + juce::String (i));
            entry.setDeviceVersion (DeviceModel::kr2, 11, 1);
            entry.addDataBlock (data, false);
            writeEntry (entry, folder.file, i);
        }

        return true;
    }();

    juce::ignoreUnused (written);
    return folder.file;
}

/** Runs "Library Load" over the folder on a KR5 at 12.05 and checks how many entries it took. */
void runLibraryLoad (benchmark::State& state, const juce::File& folder, int files, int taken)
{
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    settings.set (Setting::blocksFolder, folder);
    KR5BlockLibraryManager library;
    library.setConfiguration (&settings);
    const ModelRecord rows[] { { 18, 3, 0, 0 }, { 18, 1, 0, 0 }, { 17, 1, 0, 1 }, { 16, 1, 0, 1 }, { -1, 0, 0, 0 } };
    library.addModelVersionRows (rows);
    library.setConnectedDevice (DeviceModel::kr5, 12, 5);

    for (auto _ : state)
    {
        library.resetLibrary();
        library.clearLinks();
        library.beginLibraryScan();
        juce::String fileName, status;
        int read = 0;

        while (library.loadNextLibraryFile (fileName, status))
            ++read;

        if (read != files || library.getNumEntries() != taken)
            state.SkipWithError ("the folder did not load as written");
    }

    state.counters["files/s"] = benchmark::Counter ((double) files * (double) state.iterations(), benchmark::Counter::kIsRate);
}

void libraryLoad (benchmark::State& state)
{
    runLibraryLoad (state, libraryFolder(), fileCount, fileCount - fileCount / 100);
}

void libraryLoadConverted (benchmark::State& state)
{
    runLibraryLoad (state, kr2LibraryFolder(), convertedFileCount, convertedFileCount);
}
} // namespace

BENCHMARK (libraryLoad)->Unit (benchmark::kMillisecond);
BENCHMARK (libraryLoadConverted)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();

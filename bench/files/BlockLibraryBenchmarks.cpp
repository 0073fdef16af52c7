// "Library Load" over a folder of 2,000 block files of 4 kB each, as the device worker runs it: the
// library is reset, the folder scanned and every file read, tested and added. One file in a hundred
// has a bad checksum, so the log in the library folder is written as well. Goal: 2,000 files/s.

#include "files/blocklib/BlockLibraryManager.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "shell/SettingsStorage.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int fileCount = 2000;
constexpr size_t dataSize = 4000;

/** A temporary folder, deleted with its contents at the end of the run. */
struct ScratchFolder
{
    ~ScratchFolder() { file.deleteRecursively(); }

    const juce::File file = juce::File::createTempFile ("blocks");
};

/** The folder of block files, written once for the whole run. */
const juce::File& libraryFolder()
{
    static const ScratchFolder folder;
    static const bool written = []
    {
        juce::Random random (75);

        for (int i = 0; i < fileCount; ++i)
        {
            BlockLibraryEntry entry (10 + i % 20);
            entry.setName ("Entry " + juce::String (i));
            entry.setDeviceVersion (18, 12, 5);
            juce::MemoryBlock data (dataSize);
            random.fillBitsRandomly (data.getData(), data.getSize());
            entry.addDataBlock (data, false);

            const auto file = folder.file.getChildFile (juce::String (i % 10)).getChildFile ("entry" + juce::String (i) + ".blk");
            entry.writeFile (file.getFullPathName());

            if (i % 100 == 99)
                file.replaceWithText ("bad checksum");
        }

        return true;
    }();

    juce::ignoreUnused (written);
    return folder.file;
}

void libraryLoad (benchmark::State& state)
{
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    settings.setBlocksFolder (libraryFolder());
    KR5BlockLibraryManager library;
    library.setConfiguration (&settings);
    const ModelRecord rows[] { { 18, 3, 0, 0 }, { -1, 0, 0, 0 } };
    library.addModelVersionRows (rows);

    for (auto _ : state)
    {
        library.resetLibrary();
        library.clearLinks();
        library.beginLibraryScan();
        juce::String fileName, status;
        int files = 0;

        while (library.loadNextLibraryFile (fileName, status))
            ++files;

        if (files != fileCount || library.getNumEntries() != fileCount - fileCount / 100)
            state.SkipWithError ("the folder did not load as written");
    }

    state.counters["files/s"] = benchmark::Counter ((double) fileCount * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (libraryLoad)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();

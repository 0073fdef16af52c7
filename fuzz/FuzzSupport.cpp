/*
 * Gives the fuzz targets a check that aborts the process, conversions between raw input, memory
 * blocks and files, and one scratch folder. The folder is a static object made at the first call
 * of getScratchFolder and deleted with the process's statics; the abort in require skips that
 * deletion and leaves the folder behind.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <unistd.h>

namespace
{
/** The scratch folder, deleted with the process's static objects. */
struct ScratchFolder
{
    ScratchFolder()
    {
        const auto root = juce::SystemStats::getEnvironmentVariable ("TMPDIR", "/tmp");
        folder = juce::File (root).getChildFile ("kr5-fuzz-" + juce::String ((int) ::getpid()));
        // A folder left by an aborted process of the same id is emptied first.
        folder.deleteRecursively();
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace

namespace FuzzSupport
{
void require (bool condition, const char* property)
{
    if (condition)
        return;

    std::fprintf (stderr, "\n==== Property does not hold: %s\n", property);
    std::abort();
}

juce::MemoryBlock toBlock (const uint8_t* data, size_t size)
{
    return size > 0 ? juce::MemoryBlock (data, size) : juce::MemoryBlock();
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

juce::File getScratchFolder()
{
    static ScratchFolder scratch;
    return scratch.folder;
}

juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace FuzzSupport

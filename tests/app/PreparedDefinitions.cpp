/*
 * Copies cache files matching one pattern between a caller's folder and a temporary folder that
 * lasts as long as the process: the first keepFrom that finds any fills the store, and later
 * placeInto calls read from it.
 */
#include "PreparedDefinitions.h"

namespace
{
constexpr auto cachePattern = "effectDefinitions*.cache";

/** The process's store of cache files, deleted when the process ends. */
struct Store
{
    Store() { folder.createDirectory(); }
    ~Store() { folder.deleteRecursively(); }

    juce::Array<juce::File> files() const { return folder.findChildFiles (juce::File::findFiles, false, cachePattern); }

    const juce::File folder = juce::File::createTempFile ("kr5-test-definitions");
};

Store& store()
{
    // Built on first use, so the temporary folder appears only once one of the two functions is
    // called.
    static Store instance;
    return instance;
}
} // namespace

void PreparedDefinitions::placeInto (const juce::File& definitionsFolder)
{
    const auto kept = store().files();

    if (kept.isEmpty() || ! definitionsFolder.createDirectory())
        return;

    for (const auto& file : kept)
        file.copyFileTo (definitionsFolder.getChildFile (file.getFileName()));
}

void PreparedDefinitions::keepFrom (const juce::File& definitionsFolder)
{
    // The first set wins, so files kept from different folders never mix.
    if (! store().files().isEmpty())
        return;

    for (const auto& file : definitionsFolder.findChildFiles (juce::File::findFiles, false, cachePattern))
        file.copyFileTo (store().folder.getChildFile (file.getFileName()));
}

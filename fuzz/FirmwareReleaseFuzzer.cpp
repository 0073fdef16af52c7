// A zipped multi-file firmware release, as the firmware utility reads it once downloaded: the
// archive handed to vbMultiFirmwarePanel::setRelease with a release that names every entry of the
// archive as a file (each entry after it as its release notes) and one file the archive lacks,
// then every file read through extractZipEntry, as Begin reads it. Beyond the sanitizers it checks
// that the panel has one row per file of the release; that a file the archive lacks, or one
// that does not read, leaves an empty block; and that a file that reads has exactly the length
// its entry announces, within the panel's cap.

#include "FuzzSupport.h"

#include "updates/vbMultiFirmwarePanel.h"

namespace
{
using FuzzSupport::require;

/** An entry name no archive of the seeds holds. */
constexpr auto missingEntry = "missing-file.syx";

void checkEntry (const vbMultiFirmwarePanel& panel, const juce::String& name, const juce::ZipFile::ZipEntry* entry)
{
    juce::MemoryBlock block ("stale", 5);

    if (! panel.extractZipEntry (name, block))
    {
        require (block.isEmpty(), "a file that does not read leaves an empty block");
        return;
    }

    require (entry != nullptr, "only a file of the archive reads");
    require ((juce::int64) block.getSize() == entry->uncompressedSize
                 && (juce::int64) block.getSize() <= vbMultiFirmwarePanel::maximumEntryBytes,
             "a file that reads has its entry's announced length, within the cap");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The panel and its rows are components: the framework wants its message manager, on this
    // thread, as the program has it. It is never deleted: a static one would shut the framework
    // down after the framework's own statics are gone.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto archive = FuzzSupport::toBlock (data, size);

    // The release names the archive's entries; the first entry of a name is the one the panel
    // finds.
    juce::ZipFile zip (new juce::MemoryInputStream (archive, false), true);
    FirmwareReleaseInfo release;
    release.productName = "KR5";
    release.major = 12;
    release.firmware.isZip = true;
    juce::StringArray names;

    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.addIfNotAlreadyThere (zip.getEntry (i)->filename);

    for (int i = 0; i < names.size(); ++i)
        release.firmware.zipAssets.add ({ names[i], "File " + juce::String (i + 1), "Install this file.", names[i + 1] });

    release.firmware.zipAssets.add ({ missingEntry, "Missing", "Not in the archive.", {} });

    vbMultiFirmwarePanel panel;
    panel.setRelease (archive, release);
    require (panel.getRows().size() == release.firmware.zipAssets.size(), "the panel has one row per file of the release");

    for (const auto& name : names)
        checkEntry (panel, name, zip.getEntry (name));

    checkEntry (panel, missingEntry, zip.getEntry (missingEntry));
    return 0;
}

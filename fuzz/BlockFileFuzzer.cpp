// Reading a block library file (BlockLibraryEntry::readFromMemory) of any of its five versions,
// then adding what read to the library of a KR5 at firmware 12.00, which converts the entries of
// the KR2 and the Zib-Fx III and those of older KR5 firmware. Beyond the sanitizers it checks that
// reading gives a status of reading (0 to 4); that an entry that read is written as a version-5
// file (writeFile, into the scratch folder) holding the writer's image; that the written file
// reads back, with status 0, to the same file; and that adding gives 0, 7, 8 or 9, an entry taken
// after a conversion holding one data block framed for the KR5.

#include "FuzzSupport.h"

#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/DeviceInfo.h"
#include "protocol/SysExFrame.h"

namespace
{
/** The library of a KR5 at 12.00 with the program's model version table, emptied for each input. */
KR5BlockLibraryManager& connectedLibrary()
{
    static KR5BlockLibraryManager library;
    static const bool prepared = []
    {
        const ModelRecord rows[] { { 18, 3, 0, 0 }, { 18, 1, 0, 0 }, { 17, 1, 0, 1 }, { 16, 1, 0, 1 }, { -1, 0, 0, 0 } };
        library.addModelVersionRows (rows);
        library.setConnectedDevice (DeviceModel::kr5, 12, 0);
        return true;
    }();

    juce::ignoreUnused (prepared);
    library.resetLibrary();
    return library;
}

/** Adds what read to the connected library and checks the result. */
void addToLibrary (std::unique_ptr<BlockLibraryEntry> entry)
{
    using FuzzSupport::require;

    bool needsConversion = false;
    const auto version = entry->getDeviceVersionInfo();
    auto& library = connectedLibrary();
    library.checkCompatible (&version, entry->getEffectType(), needsConversion);

    int status = -1;
    const auto index = library.addEntry (entry, status);
    require (status == BlockLibraryStatus::okay || (status >= BlockLibraryStatus::deviceMismatch && status <= BlockLibraryStatus::incompatibleEffectType),
             "adding gives 0, 7, 8 or 9");
    require ((index != 0) == (status == BlockLibraryStatus::okay), "an entry is taken exactly when adding gives 0");

    if (index == 0 || ! needsConversion)
        return;

    const auto* taken = library.findEntryByIndex (index);
    juce::MemoryBlock data;
    BlockData block;
    juce::uint8 framedFor = 0;
    require (taken != nullptr && taken->getNumDataBlocks() == 1 && taken->getFirstDataBlock (data)
                 && parseBlockDataMessages (data, block) && getSysExModel (data, framedFor) && framedFor == DeviceModel::kr5,
             "a converted entry holds one block of KR5 data");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using FuzzSupport::require;

    auto read = std::make_unique<BlockLibraryEntry>();
    auto& entry = *read;
    const auto status = entry.readFromMemory (FuzzSupport::toBlock (data, size));
    require (status >= BlockLibraryStatus::okay && status <= BlockLibraryStatus::badChecksum, "reading gives a status of reading");

    if (status != BlockLibraryStatus::okay)
        return 0;

    static const auto file = FuzzSupport::getScratchFolder().getChildFile ("entry.blk");
    require (entry.writeFile (file.getFullPathName()), "an entry that read is written");

    juce::MemoryBlock written;
    require (file.loadFileAsData (written) && FuzzSupport::sameBytes (written, entry.createImage()),
             "the file holds the writer's image");

    BlockLibraryEntry again;
    require (again.readFromMemory (written) == BlockLibraryStatus::okay, "a written file reads");
    require (FuzzSupport::sameBytes (again.createImage(), written), "a written file reads back to the same file");

    addToLibrary (std::move (read));
    return 0;
}

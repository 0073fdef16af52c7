// Reading a block library file (BlockLibraryEntry::readFromMemory) of any of its five versions.
// Beyond the sanitizers it checks that reading gives a status of reading (0 to 4); that an entry
// that read is written as a version-5 file (writeFile, into the scratch folder) holding the
// writer's image; and that the written file reads back, with status 0, to the same file.

#include "FuzzSupport.h"

#include "files/blocklib/BlockLibraryEntry.h"
#include "files/blocklib/BlockLibraryStatus.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using FuzzSupport::require;

    BlockLibraryEntry entry;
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
    return 0;
}

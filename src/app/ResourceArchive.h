#pragma once

#include "platform/ZipStoredEntries.h"

#include <juce_core/juce_core.h>

/**
    A zip archive read in place from memory: the resources built into the program, or any other
    block of zip data that outlives this object.
*/
class ResourceArchive
{
public:
    /** Opens zip data that stays valid for this object's lifetime. The data is not copied. */
    ResourceArchive (const void* zipData, size_t numBytes);

    /** Opens the resource archive built into the program. */
    static std::unique_ptr<ResourceArchive> openBuiltIn();

    /** Opens the firmware utility's own archive built into the program. */
    static std::unique_ptr<ResourceArchive> openBuiltInUtility();

    /** The archive, for readers that walk its entries. */
    juce::ZipFile& getZipFile() noexcept { return zipFile; }

    /** When the archive is built into the program, and so its data is never freed, the entries it
        stores without compression, which can be used where they lie; else nullptr. */
    const ZipStoredEntries* getBuiltInStoredEntries() const noexcept { return builtInStoredEntries.get(); }

    /** The bytes of the entry of exactly that name: where they lie when the archive is built into
        the program and stores the entry without compression, else read into `copy`. An absent
        entry gives no bytes. */
    ZipStoredEntries::Bytes getEntryBytes (const juce::String& entryName, juce::MemoryBlock& copy);

    /** Reads the entry of exactly that name. An absent entry, and one larger than
        maximumEntryBytes, gives an empty block. */
    juce::MemoryBlock readEntry (const juce::String& entryName);

    /** The largest entry that readEntry() reads, well above the largest the program holds (under
        1 MB). */
    static constexpr juce::int64 maximumEntryBytes = 4 * 1024 * 1024;

private:
    static std::unique_ptr<ResourceArchive> openBuiltIn (const void* zipData, size_t numBytes);

    juce::ZipFile zipFile;
    std::unique_ptr<ZipStoredEntries> builtInStoredEntries;

    JUCE_DECLARE_NON_COPYABLE (ResourceArchive)
};

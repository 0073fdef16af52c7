#pragma once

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

    /** Reads the entry of exactly that name. An absent entry gives an empty block. */
    juce::MemoryBlock readEntry (const juce::String& entryName);

private:
    juce::ZipFile zipFile;

    JUCE_DECLARE_NON_COPYABLE (ResourceArchive)
};

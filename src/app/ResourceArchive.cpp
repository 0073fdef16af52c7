/*
 * Looks up zip entries by exact, case-sensitive name and hands out their bytes. Archives opened
 * through openBuiltIn() or openBuiltInUtility() also carry an index of their stored entries, which
 * lets getEntryBytes() point straight into the zip data. Whatever that index cannot serve goes
 * through readEntry() into a buffer.
 */
#include "ResourceArchive.h"

#include "KR5Resources.h"

// The stream refers to the caller's bytes without copying them (false), and the zip file owns and
// deletes the stream (true).
ResourceArchive::ResourceArchive (const void* zipData, size_t numBytes)
    : zipFile (new juce::MemoryInputStream (zipData, numBytes, false), true)
{
}

std::unique_ptr<ResourceArchive> ResourceArchive::openBuiltIn (const void* zipData, size_t numBytes)
{
    auto archive = std::make_unique<ResourceArchive> (zipData, numBytes);
    archive->builtInStoredEntries = std::make_unique<ZipStoredEntries> (zipData, numBytes);
    return archive;
}

std::unique_ptr<ResourceArchive> ResourceArchive::openBuiltIn()
{
    return openBuiltIn (KR5Resources::resources_zip, (size_t) KR5Resources::resources_zipSize);
}

std::unique_ptr<ResourceArchive> ResourceArchive::openBuiltInUtility()
{
    return openBuiltIn (KR5Resources::utility_zip, (size_t) KR5Resources::utility_zipSize);
}

juce::MemoryBlock ResourceArchive::readEntry (const juce::String& entryName)
{
    juce::MemoryBlock block;
    const auto index = zipFile.getIndexOfFileName (entryName, false);

    if (index < 0 || zipFile.getEntry (index)->uncompressedSize > maximumEntryBytes)
        return block;

    if (std::unique_ptr<juce::InputStream> stream { zipFile.createStreamForEntry (index) })
    {
        // The stated size may lie: never inflate more than the limit allows.
        stream->readIntoMemoryBlock (block, (ssize_t) maximumEntryBytes + 1);

        // One byte more than the limit was asked for, so an entry of exactly 4194304 bytes passes,
        // while a longer one yields 4194305 and is dropped whole instead of being cut short.
        if ((juce::int64) block.getSize() > maximumEntryBytes)
            block.reset();
    }

    return block;
}

ZipStoredEntries::Bytes ResourceArchive::getEntryBytes (const juce::String& entryName, juce::MemoryBlock& copy)
{
    if (builtInStoredEntries != nullptr)
        if (const auto inPlace = builtInStoredEntries->find (zipFile.getIndexOfFileName (entryName, false), entryName);
            inPlace.data != nullptr)
            return inPlace;

    // The result points into `copy`, so it is valid only while the caller keeps that block
    // unchanged.
    copy = readEntry (entryName);
    return { copy.getData(), copy.getSize() };
}

#include "ResourceArchive.h"

#include "KR5Resources.h"

ResourceArchive::ResourceArchive (const void* zipData, size_t numBytes)
    : zipFile (new juce::MemoryInputStream (zipData, numBytes, false), true)
{
}

std::unique_ptr<ResourceArchive> ResourceArchive::openBuiltIn()
{
    return std::make_unique<ResourceArchive> (KR5Resources::resources_zip, (size_t) KR5Resources::resources_zipSize);
}

std::unique_ptr<ResourceArchive> ResourceArchive::openBuiltInUtility()
{
    return std::make_unique<ResourceArchive> (KR5Resources::utility_zip, (size_t) KR5Resources::utility_zipSize);
}

juce::MemoryBlock ResourceArchive::readEntry (const juce::String& entryName)
{
    juce::MemoryBlock block;
    const auto index = zipFile.getIndexOfFileName (entryName, false);

    if (index < 0)
        return block;

    if (std::unique_ptr<juce::InputStream> stream { zipFile.createStreamForEntry (index) })
        stream->readIntoMemoryBlock (block);

    return block;
}

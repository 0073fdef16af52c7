#pragma once

#include <KR5Resources.h>
#include <juce_core/juce_core.h>

/** Test access to the resource archive built into the program (link kr5_resources). */
namespace BuiltInResources
{
/** Opens the embedded archive without copying it. */
inline std::unique_ptr<juce::ZipFile> openArchive()
{
    return std::make_unique<juce::ZipFile> (
        new juce::MemoryInputStream (KR5Resources::resources_zip, (size_t) KR5Resources::resources_zipSize, false),
        true);
}

/** The bytes of one entry; empty when the entry is absent. */
inline juce::MemoryBlock readEntry (juce::ZipFile& archive, const juce::String& name)
{
    juce::MemoryBlock data;

    if (auto* entry = archive.getEntry (name))
        if (std::unique_ptr<juce::InputStream> stream{ archive.createStreamForEntry (*entry) })
            stream->readIntoMemoryBlock (data);

    return data;
}
} // namespace BuiltInResources

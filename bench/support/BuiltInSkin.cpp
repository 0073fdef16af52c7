/*
 * Reads the skin from a zip archive held in the program's own memory. Loading goes in two steps,
 * first the document and then the archive's resources, and the second is tried only if the first
 * reported no error.
 */
#include "BuiltInSkin.h"

#include "skin/SkinManager.h"

#include <KR5Resources.h>

#include <cstdio>

namespace BuiltInSkin
{
namespace
{
constexpr auto documentName = "__components.xml";
constexpr double engineVersion = 2.0;
} // namespace

std::unique_ptr<juce::ZipFile> openArchive()
{
    // The stream reads the resource bytes where they lie, without a copy (false), and the zip file
    // owns the stream and deletes it (true).
    return std::make_unique<juce::ZipFile> (
        new juce::MemoryInputStream (KR5Resources::resources_zip, (size_t) KR5Resources::resources_zipSize, false), true);
}

juce::MemoryBlock readEntry (juce::ZipFile& archive, const juce::String& entryName)
{
    juce::MemoryBlock data;

    if (auto* entry = archive.getEntry (entryName))
        if (std::unique_ptr<juce::InputStream> stream { archive.createStreamForEntry (*entry) })
            stream->readIntoMemoryBlock (data);

    return data;
}

bool load (SkinManager& skin)
{
    auto archive = openArchive();
    auto error = skin.loadSkinXml (readEntry (*archive, documentName), engineVersion);

    if (error.isEmpty())
        error = skin.loadResources (*archive, SkinManager::Decoding::now);

    if (error.isNotEmpty())
        std::fprintf (stderr, "the built-in skin did not load: %s\n", error.toRawUTF8());

    return error.isEmpty();
}
} // namespace BuiltInSkin

/*
 * Reads layout documents, refuses those not meant for this editor or a known firmware, and feeds
 * the rest to the layout manager. load() adds the vocabularies before the documents, which come
 * from the reader function it is given.
 */
#include "LayoutDocuments.h"

#include "ResourceArchive.h"
#include "StartupTables.h"
#include "effects/EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "platform/XmlReader.h"
#include "protocol/DeviceInfo.h"

namespace LayoutDocuments
{
const char* const fileNames[3] = { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" };

// An empty string means accepted. One bad Device refuses the whole document, while a root with no
// Device passes.
juce::String check (const juce::XmlElement& root)
{
    if (root.getStringAttribute ("name") != "KR5-Edit")
        return "Invalid application name.";

    if (root.getIntAttribute ("version") != 1)
        return "Invalid application version.";

    for (auto* device : root.getChildWithTagNameIterator ("Device"))
    {
        const auto model = device->getIntAttribute ("model");
        const auto majorVersion = device->getIntAttribute ("majorVersion");
        const LayoutFileCheck* row = nullptr;

        for (auto* check = layoutFileCheckTable; check->modelId != -1; ++check)
        {
            if (check->modelId == model)
            {
                row = check;
                break;
            }
        }

        if (row == nullptr)
            return "Invalid firmware model.";

        // The beta flag is masked out of the table's version, so a row carrying it matches the
        // plain major number.
        if (majorVersion != (row->majorVersion & ~firmwareBetaFlag))
            return "Invalid firmware version.";
    }

    return {};
}

std::unique_ptr<juce::XmlElement> read (ResourceArchive& archive, const juce::String& fileName, juce::String& error)
{
    // The bytes may lie in this block, so it must live until the parse is done.
    juce::MemoryBlock unzipped;
    return read (archive.getEntryBytes (fileName, unzipped), error);
}

std::unique_ptr<juce::XmlElement> read (ZipStoredEntries::Bytes bytes, juce::String& error)
{
    auto document = XmlReader::parse (bytes.data, bytes.size);
    // A document that does not parse gives null with an empty error; one that check() refuses
    // gives null with the reason.
    error = document != nullptr ? check (*document) : juce::String();

    if (document == nullptr || error.isNotEmpty())
        return nullptr;

    return document;
}

void load (EffectLayoutManager& layouts, const Reader& readDocument)
{
    addLayoutVocabularies (layouts);
    readDocuments (layouts, readDocument);
}

void readDocuments (EffectLayoutManager& layouts, const Reader& readDocument)
{
    // A null document skips that file, and the others still load.
    for (auto* fileName : fileNames)
        if (auto document = readDocument (fileName))
            layouts.loadLayouts (*document);
}
} // namespace LayoutDocuments

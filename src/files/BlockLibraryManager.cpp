#include "BlockLibraryManager.h"

#include "platform/NoticeBoard.h"
#include "shell/GlobalConfiguration.h"

juce::File BlockLibraryManager::getLibraryDirectory() const
{
    if (configuration == nullptr)
        return {};

    return configuration->getBlocksFolder();
}

void BlockLibraryManager::setLibraryDirectory()
{
    if (configuration == nullptr)
        return;

    const auto folder = getLibraryDirectory();

    if (folder.isDirectory())
        return;

    const auto result = folder.createDirectory();

    if (result.failed())
        NoticeBoard::get().post ({ Notice::Icon::warning, "Library",
                                   "Unable to create Library directory: " + result.getErrorMessage()
                                       + "\nPlease correct the Library path in the Preferences::Workspace." });
}

juce::uint16 BlockLibraryManager::insertEntry (std::unique_ptr<BlockLibraryEntry> entry)
{
    if (entry == nullptr)
        return 0;

    entry->index = nextIndex++;
    entries.push_back (std::move (entry));
    return entries.back()->index;
}

const BlockLibraryEntry* BlockLibraryManager::findEntryById (const BlockLibraryEntry::Id& id) const
{
    for (const auto& entry : entries)
        if (entry->id == id)
            return entry.get();

    return nullptr;
}

bool BlockLibraryManager::getEntriesOfType (int effectType, juce::Array<BlockLibraryEntry::Id>& ids) const
{
    std::vector<const BlockLibraryEntry*> matching;

    for (const auto& entry : entries)
        if (entry->effectType == effectType)
            matching.push_back (entry.get());

    std::stable_sort (matching.begin(), matching.end(),
                      [] (auto* a, auto* b) { return a->name.compareNatural (b->name) < 0; });

    for (auto* entry : matching)
        ids.add (entry->id);

    return ! matching.empty();
}

bool BlockLibraryManager::collectEffectTypes (juce::Array<int>& types) const
{
    for (const auto& entry : entries)
        types.addIfNotAlreadyThere (entry->effectType);

    return ! entries.empty();
}

#include "BrowserItemOrder.h"
#include "NaturalSortKey.h"

#include "platform/FolderEntryKinds.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
/** An entry with the key it sorts by, read once per sort. */
struct Keyed
{
    BrowserItem* item = nullptr;
    bool fileExists = true;
    juce::int64 time = 0;
    NaturalSortKey text;
};

bool lessById (const Keyed& a, const Keyed& b) noexcept
{
    return a.item->id < b.item->id;
}

/** Missing files last, among themselves by id; the others by the key. */
template <typename Less>
auto presentFirst (Less less)
{
    return [less] (const Keyed& a, const Keyed& b)
    {
        if (a.fileExists != b.fileExists)
            return a.fileExists;

        return a.fileExists ? less (a, b) : lessById (a, b);
    };
}

bool lessByText (const Keyed& a, const Keyed& b) noexcept
{
    return a.text < b.text;
}

/** The entry's file; none for a path that is not absolute. */
juce::File fileOf (const BrowserItem& item)
{
    return juce::File::isAbsolutePath (item.path) ? juce::File (item.path) : juce::File();
}

/** A folder holding fewer entries than this is not read whole: asking about each file costs less. */
constexpr int entriesWorthAListing = 4;

/** A folder is read whole only while it holds at most this many names per entry of the list that
    lies in it, plus a margin, so that a few entries never pay for a huge folder. */
constexpr int namesPerEntry = 4;
constexpr int namesMargin = 256;

struct StringHash
{
    size_t operator() (const juce::String& text) const noexcept { return (size_t) text.hash(); }
};

/** Sets each entry's file name and whether its file exists as a file. A folder holding several
    entries is read once, whole, instead of asking about each of its files (thousands of status
    requests cost far more than one listing); an entry the listing cannot settle, or in a folder
    not read, is asked about on its own. */
void keyByFileName (std::vector<Keyed>& keyed)
{
    std::vector<juce::File> files;
    std::vector<juce::String> folders;
    files.reserve (keyed.size());
    folders.reserve (keyed.size());
    std::unordered_map<juce::String, int, StringHash> entriesPerFolder;

    std::vector<juce::String> names;
    names.reserve (keyed.size());

    for (auto& entry : keyed)
    {
        files.push_back (fileOf (*entry.item));
        names.push_back (files.back().getFileName());
        entry.text = NaturalSortKey (names.back());
        folders.push_back (files.back() == juce::File() ? juce::String() : files.back().getParentDirectory().getFullPathName());

        if (folders.back().isNotEmpty())
            ++entriesPerFolder[folders.back()];
    }

    std::unordered_map<juce::String, FolderEntryKinds, StringHash> listings;

    for (const auto& [folder, count] : entriesPerFolder)
        if (FolderEntryKinds kinds; count >= entriesWorthAListing && kinds.read (juce::File (folder), count * namesPerEntry + namesMargin))
            listings.emplace (folder, std::move (kinds));

    for (size_t i = 0; i < keyed.size(); ++i)
    {
        auto kind = FolderEntryKinds::unsure;

        if (folders[i].isEmpty())
            kind = FolderEntryKinds::absent;
        else if (const auto listing = listings.find (folders[i]); listing != listings.end())
            kind = listing->second.getKind (names[i]);

        keyed[i].fileExists = kind == FolderEntryKinds::unsure ? files[i].existsAsFile() : kind == FolderEntryKinds::regularFile;
    }
}
} // namespace

namespace BrowserItemOrder
{
void sort (juce::OwnedArray<BrowserItem>& items, int order)
{
    if (items.size() < 2 || order < 1 || order > 4)
        return;

    std::vector<Keyed> keyed;
    keyed.reserve ((size_t) items.size());

    for (auto* item : items)
    {
        Keyed entry;
        entry.item = item;

        if (order == 1)
        {
            entry.text = NaturalSortKey (item->name);
        }
        else if (order == 3)
        {
            // One look at the disk per entry: a missing file has no modification time.
            const auto file = fileOf (*item);
            entry.time = file == juce::File() ? 0 : file.getLastModificationTime().toMilliseconds();
            entry.fileExists = entry.time != 0;
        }

        keyed.push_back (std::move (entry));
    }

    if (order == 4)
        keyByFileName (keyed);

    if (order == 1)
        std::stable_sort (keyed.begin(), keyed.end(), lessByText);
    else if (order == 2)
        std::stable_sort (keyed.begin(), keyed.end(), lessById);
    else if (order == 3)
        std::stable_sort (keyed.begin(), keyed.end(), presentFirst ([] (const Keyed& a, const Keyed& b) { return a.time < b.time; }));
    else
        std::stable_sort (keyed.begin(), keyed.end(), presentFirst (lessByText));

    for (int i = 0; i < (int) keyed.size(); ++i)
        items.set (i, keyed[(size_t) i].item, false);
}

bool moveItems (juce::OwnedArray<BrowserItem>& items, const juce::Array<int>& movedIds, int targetId, bool after)
{
    if (movedIds.contains (targetId))
        return false;

    const auto indexOf = [&items] (int id)
    {
        for (int i = 0; i < items.size(); ++i)
            if (items.getUnchecked (i)->id == id)
                return i;

        return -1;
    };

    if (indexOf (targetId) < 0)
        return false;

    juce::Array<BrowserItem*> taken;

    for (int i = movedIds.size(); --i >= 0;)
        if (const auto index = indexOf (movedIds.getUnchecked (i)); index >= 0)
            taken.insert (0, items.removeAndReturn (index));

    if (taken.isEmpty())
        return false;

    auto insertAt = indexOf (targetId) + (after ? 1 : 0);

    for (auto* item : taken)
        items.insert (insertAt++, item);

    return true;
}
} // namespace BrowserItemOrder

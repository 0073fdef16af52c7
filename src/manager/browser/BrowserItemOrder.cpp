#include "BrowserItemOrder.h"

#include <algorithm>
#include <vector>

namespace
{
/** An entry with the key it sorts by, read once per sort. */
struct Keyed
{
    BrowserItem* item = nullptr;
    bool fileExists = true;
    juce::int64 time = 0;
    juce::String text;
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

bool lessByText (const Keyed& a, const Keyed& b)
{
    return a.text.compareNatural (b.text, false) < 0;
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
            entry.text = item->name;
        }
        else if (order >= 3)
        {
            const juce::File file (juce::File::isAbsolutePath (item->path) ? juce::File (item->path) : juce::File());

            // One look at the disk per entry: a missing file has no modification time.
            if (order == 3)
            {
                entry.time = file == juce::File() ? 0 : file.getLastModificationTime().toMilliseconds();
                entry.fileExists = entry.time != 0;
            }
            else
            {
                entry.fileExists = file.existsAsFile();
                entry.text = file.getFileName();
            }
        }

        keyed.push_back (std::move (entry));
    }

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

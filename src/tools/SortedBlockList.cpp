/*
 * Finds by binary search where a block belongs in a sorted list and inserts it there; the search
 * relies on the existing entries being in order, which addSorted() maintains.
 */
#include "tools/SortedBlockList.h"

namespace
{
bool isInputOrOutput (juce::uint16 id)
{
    return id >= 37 && id <= 45;
}

/** -1, 0 or 1 as the entry sorts before, with or after the other. */
int compare (const SortedBlockEntry& entry, const SortedBlockEntry& other)
{
    // One input or output is enough for ids to decide: 37 sorts before 118 whatever their names.
    if (isInputOrOutput (entry.id) || isInputOrOutput (other.id))
        return entry.id < other.id ? -1 : (entry.id == other.id ? 0 : 1);

    const auto result = entry.name.compare (other.name);
    return result < 0 ? -1 : (result == 0 ? 0 : 1);
}
} // namespace

int findSortedBlockInsertIndex (const SortedBlockList& entries, const SortedBlockEntry& entry, int count)
{
    int low = 0, high = count;

    while (low < high)
    {
        if (compare (entry, entries[low]) == 0)
            return low + 1;

        const auto middle = (low + high) / 2;

        // With one entry left (low 2, high 3) halving gives low again, so the loop must end here.
        if (middle == low)
            return compare (entry, entries[middle]) >= 0 ? low + 1 : low;

        if (compare (entry, entries[middle]) >= 0)
            low = middle;
        else
            high = middle;
    }

    return low;
}

int SortedBlockList::addSorted (const SortedBlockEntry& entry)
{
    const auto index = findSortedBlockInsertIndex (*this, entry, size());
    entries.insert (entries.begin() + index, entry);
    return index;
}

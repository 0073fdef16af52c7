#pragma once

#include <juce_core/juce_core.h>

/** A block offered in a block list: its name and its id. */
struct SortedBlockEntry
{
    juce::String name;
    juce::uint16 id = 0;
};

/**
    A list of blocks in the order the editor's block lists show them: the inputs and outputs
    (ids 37-45) first, by id, then every other block by name (compared by code point, so case
    matters). A block equal to one already listed goes behind it.
*/
class SortedBlockList
{
public:
    /** Inserts a copy of the entry at its sorted place and returns that index. */
    int addSorted (const SortedBlockEntry& entry);

    void clear() { entries.clear(); }
    int size() const noexcept { return (int) entries.size(); }
    const SortedBlockEntry& operator[] (int index) const { return entries[(size_t) index]; }

private:
    std::vector<SortedBlockEntry> entries;
};

/** The index at which the entry is to be inserted among the first count entries. */
int findSortedBlockInsertIndex (const SortedBlockList& entries, const SortedBlockEntry& entry, int count);

/*
 * Keeps a list of effect-id entries, in which id 0 marks a free place, and a second list of extra
 * ids, and walks them with EffectIdIterator. Access by index goes through entryAt, whose null for
 * a bad index becomes 0 or false in the callers. The iterator stores a pointer to the list, which
 * must outlive it, and one position that runs through the entries and then the extra ids.
 */
#include "EffectIdList.h"

#include "protocol/ShuntIds.h"

#include <bitset>

void EffectIdList::add (const EffectIdEntry& entry)
{
    entries.add (entry);
}

void EffectIdList::addExtraId (juce::uint16 id)
{
    extraIds.add (id);
}

// The pointer leads into the array's own storage, which a later add may move, so it is for
// immediate use only.
EffectIdEntry* EffectIdList::entryAt (int index) noexcept
{
    return juce::isPositiveAndBelow (index, entries.size()) ? &entries.getReference (index) : nullptr;
}

const EffectIdEntry* EffectIdList::entryAt (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, entries.size()) ? &entries.getReference (index) : nullptr;
}

// A result of 0 can mean a free entry as well as an index outside the list.
juce::uint16 EffectIdList::idAt (int index) const noexcept
{
    const auto* entry = entryAt (index);
    return entry != nullptr ? entry->effectId : juce::uint16 (0);
}

juce::uint16 EffectIdList::valueAt (int index) const noexcept
{
    const auto* entry = entryAt (index);
    return entry != nullptr ? entry->value : juce::uint16 (0);
}

bool EffectIdList::setIdAt (int index, juce::uint16 effectId) noexcept
{
    auto* entry = entryAt (index);

    if (entry == nullptr)
        return false;

    entry->effectId = effectId;
    return true;
}

bool EffectIdList::clearValueAt (int index) noexcept
{
    auto* entry = entryAt (index);

    if (entry == nullptr)
        return false;

    entry->value = 0;
    return true;
}

int EffectIdList::firstFreeIndex() const noexcept
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.getReference (i).effectId == 0)
            return i;

    return -1;
}

bool EffectIdList::moveEntry (int to, int from) noexcept
{
    auto* target = entryAt (to);
    auto* source = entryAt (from);

    if (target == nullptr || source == nullptr)
        return false;

    const auto moved = *source;
    *target = moved;
    // Only the id is zeroed, which makes the place free for firstFreeIndex; the value stays there
    // until it is cleared or overwritten.
    source->effectId = 0;
    return true;
}

// Searches the entries and not the extra ids. Asking for id 0 tells whether an entry is free.
bool EffectIdList::contains (juce::uint16 effectId) const noexcept
{
    for (const auto& entry : entries)
        if (entry.effectId == effectId)
            return true;

    return false;
}

void EffectIdList::clear()
{
    entries.clear();
    extraIds.clear();
}

int EffectIdList::findFreeShuntId (const juce::Array<juce::uint16>& idsInUse) const
{
    // One bit for each shunt id, 64 for 1024 to 1087. With 1024, 1025 and 1027 in use, the first
    // clear bit is 2 and the result 1026; with every bit set it is -1.
    std::bitset<lastShuntEffectId - firstShuntEffectId + 1> used;

    const auto markUsed = [&used] (juce::uint16 id)
    {
        // Other ids must be left out: 1000 minus 1024 would turn into a huge unsigned index, for
        // which std::bitset::set throws.
        if (isShuntId (id))
            used.set ((size_t) (id - firstShuntEffectId));
    };

    for (const auto& entry : entries)
        markUsed (entry.effectId);

    for (const auto id : idsInUse)
        markUsed (id);

    for (size_t i = 0; i < used.size(); ++i)
        if (! used.test (i))
            return firstShuntEffectId + (int) i;

    return -1;
}

//==============================================================================
EffectIdIterator::EffectIdIterator (const EffectIdList& listToWalk) noexcept : list (&listToWalk)
{
}

EffectIdIterator EffectIdIterator::skippingShunts (const EffectIdList& listToWalk) noexcept
{
    EffectIdIterator iterator (listToWalk);
    iterator.excludeRange = true;
    // Both ends of the range are themselves excluded.
    iterator.rangeLow = firstShuntEffectId;
    iterator.rangeHigh = lastShuntEffectId;
    return iterator;
}

bool EffectIdIterator::nextRaw (juce::uint16& id) noexcept
{
    if (list == nullptr)
        return false;

    const auto numEntries = list->size();

    if (position < numEntries)
    {
        id = list->idAt (position++);
        return true;
    }

    // With five entries, position 6 is extra id 1. The entry count is read afresh on each call, so
    // adding entries during a walk shifts this boundary.
    const auto extraIndex = position - numEntries;

    if (mode == entriesOnly || extraIndex >= list->getExtraIds().size())
        return false;

    id = list->getExtraIds().getUnchecked (extraIndex);
    ++position;
    return true;
}

bool EffectIdIterator::next (juce::uint16& id) noexcept
{
    juce::uint16 item = 0;

    // Free entries and excluded ids are passed over. The caller's id is written only on success,
    // so it keeps its last value when the walk ends.
    while (nextRaw (item))
    {
        if (item != 0 && ! isExcluded (item))
        {
            id = item;
            return true;
        }
    }

    return false;
}

bool EffectIdIterator::isExcluded (juce::uint16 id) const noexcept
{
    return excludeRange && rangeLow <= id && id <= rangeHigh;
}

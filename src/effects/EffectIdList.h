#pragma once

#include <juce_core/juce_core.h>

/** One entry of an EffectIdList: an effect id (0 = a free slot) and a 16-bit value that belongs to
    it, such as the mask of the grid rows that feed a block. */
struct EffectIdEntry
{
    juce::uint16 effectId = 0;
    juce::uint16 value = 0;
};

/**
    A list of effect ids, each with a 16-bit value, and beside it a plain list of further ids.

    The grid's routing list is one: a block id and its input-row mask per cell. The list finds the
    lowest shunt id that neither it nor a set of further ids uses. Every index out of range is
    refused: readers give 0 or null, writers return false and change nothing.
*/
class EffectIdList
{
public:
    EffectIdList() = default;

    /** Appends a copy of the entry. */
    void add (const EffectIdEntry& entry);

    /** Appends an id to the further ids, which come after the entries when an iterator walks
        both. */
    void addExtraId (juce::uint16 id);

    /** The number of entries (the further ids not counted). */
    int size() const noexcept { return entries.size(); }

    /** The entry at the index, or null. The pointer stays valid until the list changes size. */
    EffectIdEntry* entryAt (int index) noexcept;
    const EffectIdEntry* entryAt (int index) const noexcept;

    /** The effect id and the value of the entry at the index; 0 outside the list. */
    juce::uint16 idAt (int index) const noexcept;
    juce::uint16 valueAt (int index) const noexcept;

    /** Sets the effect id of the entry at the index; false outside the list. */
    bool setIdAt (int index, juce::uint16 effectId) noexcept;

    /** Sets the value of the entry at the index to 0; false outside the list. */
    bool clearValueAt (int index) noexcept;

    /** The index of the first entry whose effect id is 0, or -1. */
    int firstFreeIndex() const noexcept;

    /** Copies the effect id and the value of entry `from` into entry `to`, then frees `from`
        (effect id 0, its value left). False, changing nothing, when either index is outside the
        list. */
    bool moveEntry (int to, int from) noexcept;

    /** True when an entry holds the effect id. */
    bool contains (juce::uint16 effectId) const noexcept;

    /** The further ids, in the order they were added. */
    const juce::Array<juce::uint16>& getExtraIds() const noexcept { return extraIds; }

    /** Removes every entry and every further id. */
    void clear();

    /** The lowest shunt id (1024-1087) that no entry holds and that is not among the given ids
        in use elsewhere, or -1 when all 64 are used. */
    int findFreeShuntId (const juce::Array<juce::uint16>& idsInUse = {}) const;

private:
    juce::Array<EffectIdEntry> entries;
    juce::Array<juce::uint16> extraIds;
};

/**
    Walks the effect ids of an EffectIdList: the entries only, or the entries and then the
    further ids. next() skips free slots (id 0) and, in the shunt-skipping form, the shunt ids;
    nextRaw() gives every item.
*/
class EffectIdIterator
{
public:
    /** Walks the entries only. */
    static constexpr int entriesOnly = 1;

    /** Walks the entries and then the further ids. */
    static constexpr int entriesAndExtras = 2;

    /** An iterator over no list: next() gives nothing. */
    EffectIdIterator() = default;

    /** Walks the entries of the list, which must outlive the iterator. */
    explicit EffectIdIterator (const EffectIdList& listToWalk) noexcept;

    /** The shunt-skipping form: next() leaves out the ids 1024-1087. */
    static EffectIdIterator skippingShunts (const EffectIdList& listToWalk) noexcept;

    /** Any mode other than entriesOnly walks the further ids after the entries. */
    void setMode (int newMode) noexcept { mode = newMode; }

    /** Gives the next id that is neither 0 nor excluded; false at the end. */
    bool next (juce::uint16& id) noexcept;

    /** Gives the next item whatever it holds; false at the end. */
    bool nextRaw (juce::uint16& id) noexcept;

    /** True for an id inside the excluded range, when there is one. */
    bool isExcluded (juce::uint16 id) const noexcept;

private:
    int mode = entriesOnly;
    int position = 0;
    bool excludeRange = false;
    int rangeLow = 0, rangeHigh = 0;
    const EffectIdList* list = nullptr;
};

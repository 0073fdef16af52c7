/*
 * Checks a list of effect ids with values, the iterator that walks it, and the search for an
 * unused shunt id. Id 0 marks a free slot and ids 1024 to 1087 are shunts; both are treated
 * specially by the iterator. Besides its entries the list keeps further ids, which a walk reaches
 * only when the iterator's mode asks for them. Most tests build their list with listOf and compare
 * what walk collects.
 */
#include "effects/EffectIdList.h"

#include <gtest/gtest.h>

namespace
{
// Gives each entry the value id + 1, so that a test can tell whether a value travelled with its
// id: the entry 47 carries 48.
EffectIdList listOf (std::initializer_list<juce::uint16> ids)
{
    EffectIdList list;

    for (auto id : ids)
        list.add ({ id, juce::uint16 (id + 1) });

    return list;
}

// Takes the iterator by value, so the caller's own position does not move. The loop ends on the
// returned bool and not on the id, because a raw walk also delivers the 0 of a free slot.
std::vector<int> walk (EffectIdIterator iterator, bool raw)
{
    std::vector<int> ids;
    juce::uint16 id = 0;

    while (raw ? iterator.nextRaw (id) : iterator.next (id))
        ids.push_back (id);

    return ids;
}
} // namespace

TEST (EffectIdList, FindsTheLowestShuntThatNeitherTheEntriesNorTheGivenIdsUse)
{
    const auto list = listOf ({ 46, 1024, 0, 1025 });
    // 1024 and 1025 are entries and 1026 is given, so 1027 is the lowest left. The 77 lies outside
    // the shunt range and has no effect.
    EXPECT_EQ (list.findFreeShuntId ({ 1026, 77 }), 1027);
    EXPECT_EQ (list.findFreeShuntId(), 1026);
    EXPECT_EQ (EffectIdList().findFreeShuntId(), 1024);

    EffectIdList full;
    juce::Array<juce::uint16> lastFour;

    // Splits the 64 shunt ids: 1024 to 1083 go into the list, and 1084 to 1087 are passed to the
    // search. Only both together exhaust the range.
    for (int id = 1024; id <= 1087; ++id)
        if (id < 1084)
            full.add ({ (juce::uint16) id, 0 });
        else
            lastFour.add ((juce::uint16) id);

    EXPECT_EQ (full.findFreeShuntId(), 1084);
    EXPECT_EQ (full.findFreeShuntId (lastFour), -1) << "all 64 used";
}

TEST (EffectIdList, TheShuntSkippingIteratorLeavesOutFreeSlotsAndShunts)
{
    const auto list = listOf ({ 0, 5, 1030, 7 });

    EXPECT_EQ (walk (EffectIdIterator::skippingShunts (list), false), (std::vector<int> { 5, 7 }));
    // A raw walk ignores the exclusion as well as the free slots, so it shows every entry in its
    // order.
    EXPECT_EQ (walk (EffectIdIterator::skippingShunts (list), true), (std::vector<int> { 0, 5, 1030, 7 }));
    EXPECT_EQ (walk (EffectIdIterator (list), false), (std::vector<int> { 5, 1030, 7 }));
    EXPECT_EQ (walk (EffectIdIterator(), false), std::vector<int>()) << "an iterator over no list";

    const auto iterator = EffectIdIterator::skippingShunts (list);
    EXPECT_TRUE (iterator.isExcluded (1024) && iterator.isExcluded (1087));
    EXPECT_FALSE (iterator.isExcluded (1023) || iterator.isExcluded (1088));
    EXPECT_FALSE (EffectIdIterator (list).isExcluded (1030));
}

TEST (EffectIdList, AnyModeButEntriesOnlyWalksTheFurtherIdsAfterTheEntries)
{
    auto list = listOf ({ 5, 0 });
    list.addExtraId (9);
    list.addExtraId (1040);
    list.addExtraId (0);

    // A new iterator starts with the entries only; the further ids need a call to setMode.
    EXPECT_EQ (walk (EffectIdIterator (list), false), (std::vector<int> { 5 }));

    for (const int mode : { EffectIdIterator::entriesAndExtras, 0, 7 })
    {
        EffectIdIterator all (list);
        all.setMode (mode);
        EXPECT_EQ (walk (all, false), (std::vector<int> { 5, 9, 1040 })) << "mode " << mode;
    }

    auto shuntless = EffectIdIterator::skippingShunts (list);
    shuntless.setMode (EffectIdIterator::entriesAndExtras);
    // The exclusion covers the further ids too, so 1040 drops out along with the 0.
    EXPECT_EQ (walk (shuntless, false), (std::vector<int> { 5, 9 }));
}

TEST (EffectIdList, MovingAnEntryFreesItsSourceAndAnIndexOutOfRangeChangesNothing)
{
    auto list = listOf ({ 46, 0, 47 });

    EXPECT_EQ (list.firstFreeIndex(), 1);
    // The destination comes first: entry 2 moves to slot 1, taking its value 48 along, and slot 2
    // becomes the first free one.
    EXPECT_TRUE (list.moveEntry (1, 2));
    EXPECT_EQ (list.idAt (1), 47);
    EXPECT_EQ (list.valueAt (1), 48);
    EXPECT_EQ (list.idAt (2), 0);
    EXPECT_EQ (list.firstFreeIndex(), 2);

    for (const auto& [to, from] : { std::pair { 3, 0 }, std::pair { 0, 3 }, std::pair { -1, 0 }, std::pair { 0, -1 } })
    {
        EXPECT_FALSE (list.moveEntry (to, from)) << to << " <- " << from;
        EXPECT_EQ (list.idAt (0), 46);
        EXPECT_EQ (list.idAt (1), 47);
        EXPECT_EQ (list.valueAt (0), 47);
    }
}

TEST (EffectIdList, ReadersAndWritersRefuseIndexesOutsideTheList)
{
    auto list = listOf ({ 46 });

    EXPECT_EQ (list.entryAt (1), nullptr);
    EXPECT_EQ (list.entryAt (-1), nullptr);
    // An index outside the list reads as 0, just like a free slot; entryAt tells the two apart by
    // returning null.
    EXPECT_EQ (list.idAt (1), 0);
    EXPECT_EQ (list.valueAt (-1), 0);
    EXPECT_FALSE (list.setIdAt (1, 50));
    EXPECT_FALSE (list.clearValueAt (-1));

    EXPECT_TRUE (list.setIdAt (0, 50));
    EXPECT_TRUE (list.clearValueAt (0));
    EXPECT_EQ (list.entryAt (0)->effectId, 50);
    EXPECT_EQ (list.entryAt (0)->value, 0);
    EXPECT_TRUE (list.contains (50));
    EXPECT_FALSE (list.contains (46));
    EXPECT_EQ (listOf ({ 3, 4 }).firstFreeIndex(), -1);

    // Clearing must empty the further ids as well as the entries.
    list.addExtraId (9);
    list.clear();
    EXPECT_EQ (list.size(), 0);
    EXPECT_TRUE (list.getExtraIds().isEmpty());
}

/*
 * Checks the order in which SortedBlockList inserts entries, and that the insert index handles
 * ties and a limited search range.
 */
#include "tools/SortedBlockList.h"

#include <gtest/gtest.h>

TEST (SortedBlockList, InputsAndOutputsComeFirstByIdThenTheOthersByName)
{
    // Id 38 sorts by id among the inputs and outputs despite its name "Zeta". Lower-case "amp"
    // lands last because names compare case-sensitively.
    const SortedBlockEntry added[] = {
        { "Output 1", 42 }, { "Amp 1", 58 },        { "Input 1", 37 },  { "Cab 1", 62 },
        { "amp", 100 },     { "Input USB", 41 },    { "Compressor 1", 46 }, { "Output 4", 45 },
        { "Amp 2", 59 },    { "Zeta", 38 },
    };
    const juce::uint16 expected[] = { 37, 38, 41, 42, 45, 58, 59, 62, 46, 100 };

    SortedBlockList list;

    for (const auto& entry : added)
        list.addSorted (entry);

    ASSERT_EQ (list.size(), (int) std::size (expected));

    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ (list[i].id, expected[i]) << i << " " << list[i].name;
}

TEST (SortedBlockList, AnEqualEntryGoesBehindTheOneListed)
{
    SortedBlockList list;
    EXPECT_EQ (list.addSorted ({ "Delay 1", 70 }), 0);
    EXPECT_EQ (list.addSorted ({ "Amp 1", 58 }), 0);
    EXPECT_EQ (list.addSorted ({ "Delay 1", 71 }), 2);
    EXPECT_EQ (list[1].id, 70);
    EXPECT_EQ (list[2].id, 71);

    // With a count of 0 nothing is compared, so the index is 0.
    EXPECT_EQ (findSortedBlockInsertIndex (list, { "Zeta", 80 }, 0), 0) << "only the first count entries are searched";
    EXPECT_EQ (findSortedBlockInsertIndex (list, { "Zeta", 80 }, list.size()), 3);
}

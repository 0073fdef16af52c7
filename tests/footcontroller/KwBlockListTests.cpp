/*
 * Checks the lists that turn a position into a block id, chosen by model, firmware and whether the
 * function is 0. Lists on both sides of a firmware step are compared, so an inserted id shows as a
 * shift of what follows. A lookup gives 0 for no block, past the ends and on emptied entries
 * alike.
 */
#include "footcontroller/KwBlockList.h"

#include <gtest/gtest.h>

TEST (KwBlockList, EachModelAndFirmwareHasItsListLength)
{
    struct Case
    {
        int model, major, minor, length;
    };

    // Major is compared before minor: 7.9 has the 83 entries of 8.1, and 9.0 the 84 of 8.2. Major
    // 0x48 is 8 with bit 0x40 set, and the bit is ignored, or 0x48 with minor 1 would count as
    // newer than 8.2.
    const Case cases[] = {
        { 18, 8, 1, 83 },  { 18, 8, 2, 84 },     { 18, 7, 9, 83 },  { 18, 9, 0, 84 },
        { 18, 0x48, 1, 83 }, { 18, 0x48, 2, 84 }, { 17, 1, 0, 63 },  { 17, 30, 0, 63 },
        { 16, 19, 9, 100 }, { 16, 20, 0, 102 },  { 16, 0x54, 0, 102 }, { 15, 20, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + " " + juce::String (c.major) + "." + juce::String (c.minor));

        for (auto functionIsZero : { false, true })
            EXPECT_EQ (KwBlockList::get (c.model, c.major, c.minor, functionIsZero).size(), c.length);
    }
}

TEST (KwBlockList, TheKR5ListsDifferByBlock75From802On)
{
    const auto before = KwBlockList::get (18, 8, 1, false), after = KwBlockList::get (18, 8, 2, false);

    EXPECT_EQ (after[49], 74);
    EXPECT_EQ (after[50], 75);
    EXPECT_EQ (after[51], 191);
    EXPECT_EQ (after[83], 143);
    EXPECT_EQ (before[50], 191) << "from position 50 on the older list is shifted down by one";
    EXPECT_EQ (before[82], 143);
    EXPECT_FALSE (before.contains (75));

    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (before[i], after[i]);
}

TEST (KwBlockList, FunctionZeroEmptiesTheBlocksItCannotSwitch)
{
    const auto plain = KwBlockList::get (18, 8, 2, false), zero = KwBlockList::get (18, 8, 2, true);
    const juce::Array<int> emptied { 8, 18, 19, 43, 44, 45, 46, 51, 52 };

    // An index past the end of a juce::Array reads as 0, so a shortened list could pass for an
    // emptied one; the length test covers both flags.
    for (int i = 0; i < plain.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (zero[i], emptied.contains (i) ? 0 : plain[i]);
    }

    // Model 17 keeps 191 and 192, model 16 keeps 182 and 183.
    const auto model17 = KwBlockList::get (17, 1, 0, true), model16 = KwBlockList::get (16, 20, 0, true);
    EXPECT_TRUE (model17.contains (191) && ! model17.contains (182) && ! model17.contains (2));
    EXPECT_TRUE (model16.contains (182) && ! model16.contains (191) && ! model16.contains (128));
}

TEST (KwBlockList, Model16FromFirmware20Inserts202And203After121)
{
    const auto before = KwBlockList::get (16, 19, 0, false), after = KwBlockList::get (16, 20, 0, false);

    EXPECT_EQ (after[18], 121);
    EXPECT_EQ (after[19], 202);
    EXPECT_EQ (after[20], 203);
    // Two inserted ids move the rest by two, from 100 entries to 102.
    EXPECT_EQ (after[21], before[19]);
    EXPECT_EQ (after.getLast(), before.getLast());
}

TEST (KwBlockList, APositionOutsideTheListSelectsNoBlock)
{
    EXPECT_EQ (KwBlockList::getBlockId (18, 8, 2, false, 83), 143);
    // Positions count from 0, so the 83 entries of 8.1 end at 82.
    EXPECT_EQ (KwBlockList::getBlockId (18, 8, 1, false, 83), 0);
    EXPECT_EQ (KwBlockList::getBlockId (18, 8, 2, false, -1), 0);
    // Position 8 is inside the list but emptied for function 0.
    EXPECT_EQ (KwBlockList::getBlockId (18, 8, 2, true, 8), 0);
    EXPECT_EQ (KwBlockList::getBlockId (12, 8, 2, false, 0), 0);
}

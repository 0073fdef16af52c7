/*
 * Checks the lists that translate between a device family's block indices and effect ids, whose
 * length depends on the firmware version. The first two tests look at the lists themselves. The
 * last goes through blockIndexLookup in both directions, where a round trip over one list must
 * return the starting index.
 */
#include "effects/BlockIndexLists.h"
#include "effects/EffectCatalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct ListCase
{
    BlockIndexFamily family;
    FirmwareVersion version;
    std::size_t length;
};

const ListCase listCases[] = {
    { BlockIndexFamily::familyA, { 19, 99 }, 100 },       { BlockIndexFamily::familyA, { 20, 0 }, 102 },
    { BlockIndexFamily::familyA, { firmwareBetaFlag | 19, 0 }, 100 }, { BlockIndexFamily::familyB, { 7, 50 }, 83 },
    { BlockIndexFamily::familyB, { 8, 1 }, 83 },          { BlockIndexFamily::familyB, { 8, 2 }, 84 },
    { BlockIndexFamily::familyB, { firmwareBetaFlag | 8, 2 }, 84 }
};
} // namespace

TEST (BlockIndexLists, LengthsFollowFirmwareAndAllListsShareTheirStart)
{
    const int start[] = { 58, 59, 62, 63, 78, 79, 46, 47 };

    for (auto& c : listCases)
    {
        for (auto flag : { false, true })
        {
            auto& list = getBlockIndexList (c.family, c.version, flag);
            ASSERT_EQ (list.size(), c.length) << c.version.majorVersion << "." << c.version.minorVersion;

            for (std::size_t i = 0; i < std::size (start); ++i)
                EXPECT_EQ (list[i], start[i]);

            std::set<int> ids;
            // 0 may repeat; other ids must be unique, or an id would have two indices.
            for (auto id : list)
                EXPECT_TRUE (id == 0 || ids.insert (id).second) << "duplicate " << id;
        }
    }
}

TEST (BlockIndexLists, TheDevicesListsHoldEveryAvailableBlock)
{
    for (auto version : { FirmwareVersion{ 8, 1 }, FirmwareVersion{ 8, 2 } })
        for (auto id : getBlockIndexList (BlockIndexFamily::familyB, version, false))
            EXPECT_TRUE (isEffectInstanceAvailable ((juce::uint16) id, version)) << id;
}

TEST (BlockIndexLists, LookupInBothDirections)
{
    const FirmwareVersion version{ 8, 2 };
    auto lookup = [&] (int direction, int value)
    { return blockIndexLookup (BlockIndexFamily::familyB, version, false, direction, value); };

    EXPECT_EQ (lookup (blockIndexToEffectId, 0), 58);
    EXPECT_EQ (lookup (blockIndexToEffectId, 7), 47);
    // 84 is one past the end. A bad index gives 0, while an unknown id below gives -1, because 0
    // is a valid index there.
    EXPECT_EQ (lookup (blockIndexToEffectId, 84), 0);
    EXPECT_EQ (lookup (blockIndexToEffectId, 100000), 0);
    EXPECT_EQ (lookup (blockIndexToEffectId, -1), 0);
    EXPECT_EQ (lookup (blockIndexToEffectId, -100000), 0);

    EXPECT_EQ (lookup (effectIdToBlockIndex, 62), 2);
    EXPECT_EQ (lookup (effectIdToBlockIndex, 60), -1); // Amp 3 is not on the device
    EXPECT_EQ (lookup (effectIdToBlockIndex, 9999), -1);

    EXPECT_EQ (lookup (2, 5), 0);
    EXPECT_EQ (lookup (-1, 5), 0);

    for (int index = 0; index < 84; ++index)
        EXPECT_EQ (lookup (effectIdToBlockIndex, lookup (blockIndexToEffectId, index)), index);
}

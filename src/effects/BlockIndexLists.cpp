#include "effects/BlockIndexLists.h"

const CatalogueTable<int>& getBlockIndexList (BlockIndexFamily family, FirmwareVersion version, bool flag)
{
    auto& pair = family == BlockIndexFamily::familyA ? blockIndexFamilyA[version.getMajor() < 20 ? 0 : 1]
                                                     : blockIndexFamilyB[version.isAtLeast (8, 2) ? 1 : 0];
    return flag ? pair.second : pair.first;
}

int blockIndexLookup (BlockIndexFamily family, FirmwareVersion version, bool flag, int direction, int value)
{
    auto& list = getBlockIndexList (family, version, flag);

    if (direction == blockIndexToEffectId)
        return value >= 0 && (std::size_t) value < list.size() ? list[(std::size_t) value] : 0;

    if (direction == effectIdToBlockIndex)
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == value)
                return (int) i;

        return -1;
    }

    return 0;
}

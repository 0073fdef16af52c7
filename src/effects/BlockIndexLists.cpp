/*
 * Translates between block positions and effect ids for two families of lists, each split by
 * firmware range. getBlockIndexList picks a pair by family and version and a list by the flag;
 * blockIndexLookup then indexes that list or searches it. To renumber a reference, read its effect
 * id with the old version, then find that id's position with the new one. The order of the entries
 * is the data: inserting one renumbers every position after it.
 */
#include "effects/BlockIndexLists.h"

// The block-index lists: the effect id at each block position a foot-controller function or preset
// refers to. Each list holds every block instance of its model and firmware range, kind by kind: the
// first list of a pair orders the kinds by their effect names, the second by their block-type names.
// Beyond their shared first entries the lists are our own values; 0 marks a position with no block.

namespace
{
// The closing 0 makes position 99 part of the list although it holds no block.
const int familyABefore20ByEffectName[] = {
    58, 59, 62, 63, 78, 79, 46, 47, 48, 49, 142, 143, 70, 71, 72, 73,
    118, 119, 120, 121, 122, 123, 186, 187, 182, 183, 114, 115, 116, 117, 82, 83,
    98, 99, 146, 147, 148, 149, 50, 51, 52, 53, 37, 38, 39, 40, 41, 195,
    196, 166, 138, 139, 190, 126, 127, 128, 129, 154, 155, 191, 192, 74, 75, 42,
    43, 44, 45, 54, 55, 56, 57, 90, 91, 110, 111, 178, 179, 174, 162, 163,
    66, 67, 150, 86, 87, 170, 130, 131, 158, 159, 106, 107, 134, 102, 103, 104,
    105, 94, 95, 0,
};

// Holds the same ids as the list above with two moves: 190 goes from position 52 to 84, and 74 and
// 75 go from 61 and 62 to 56 and 57. Positions 0-51 and 85-99 agree.
const int familyABefore20ByTypeName[] = {
    58, 59, 62, 63, 78, 79, 46, 47, 48, 49, 142, 143, 70, 71, 72, 73,
    118, 119, 120, 121, 122, 123, 186, 187, 182, 183, 114, 115, 116, 117, 82, 83,
    98, 99, 146, 147, 148, 149, 50, 51, 52, 53, 37, 38, 39, 40, 41, 195,
    196, 166, 138, 139, 126, 127, 128, 129, 74, 75, 154, 155, 191, 192, 42, 43,
    44, 45, 54, 55, 56, 57, 90, 91, 110, 111, 178, 179, 174, 162, 163, 66,
    67, 150, 86, 87, 190, 170, 130, 131, 158, 159, 106, 107, 134, 102, 103, 104,
    105, 94, 95, 0,
};

// Adds 202 and 203 at positions 20 and 21, so each later entry sits two positions higher than
// before major 20: 122 moves from 20 to 22.
const int familyAFrom20ByEffectName[] = {
    58, 59, 62, 63, 78, 79, 46, 47, 48, 49, 142, 143, 70, 71, 72, 73,
    118, 119, 120, 121, 202, 203, 122, 123, 186, 187, 182, 183, 114, 115, 116, 117,
    82, 83, 98, 99, 146, 147, 148, 149, 50, 51, 52, 53, 37, 38, 39, 40,
    41, 195, 196, 166, 138, 139, 190, 126, 127, 128, 129, 154, 155, 191, 192, 74,
    75, 42, 43, 44, 45, 54, 55, 56, 57, 90, 91, 110, 111, 178, 179, 174,
    162, 163, 66, 67, 150, 86, 87, 170, 130, 131, 158, 159, 106, 107, 134, 102,
    103, 104, 105, 94, 95, 0,
};

const int familyAFrom20ByTypeName[] = {
    58, 59, 62, 63, 78, 79, 46, 47, 48, 49, 142, 143, 70, 71, 72, 73,
    118, 119, 120, 121, 202, 203, 122, 123, 186, 187, 182, 183, 114, 115, 116, 117,
    82, 83, 98, 99, 146, 147, 148, 149, 50, 51, 52, 53, 37, 38, 39, 40,
    41, 195, 196, 166, 138, 139, 126, 127, 128, 129, 74, 75, 154, 155, 191, 192,
    42, 43, 44, 45, 54, 55, 56, 57, 90, 91, 110, 111, 178, 179, 174, 162,
    163, 66, 67, 150, 86, 87, 190, 170, 130, 131, 158, 159, 106, 107, 134, 102,
    103, 104, 105, 94, 95, 0,
};

// Neither range of family B has a 0 entry, so searching these lists for 0 gives -1.
const int familyBBefore802ByEffectName[] = {
    58, 59, 62, 63, 78, 79, 46, 47, 142, 143, 70, 71, 118, 119, 120, 122,
    123, 186, 187, 182, 183, 114, 115, 116, 117, 82, 83, 98, 99, 146, 147, 148,
    149, 50, 51, 52, 53, 37, 38, 39, 40, 166, 138, 139, 190, 126, 127, 128,
    129, 154, 155, 191, 192, 74, 42, 43, 44, 54, 55, 56, 57, 90, 91, 110,
    178, 162, 163, 66, 67, 150, 86, 87, 130, 158, 159, 106, 107, 102, 103, 104,
    105, 94, 95,
};

const int familyBBefore802ByTypeName[] = {
    58, 59, 62, 63, 78, 79, 46, 47, 142, 143, 70, 71, 118, 119, 120, 122,
    123, 186, 187, 182, 183, 114, 115, 116, 117, 82, 83, 98, 99, 146, 147, 148,
    149, 50, 51, 52, 53, 37, 38, 39, 40, 166, 138, 139, 126, 127, 128, 129,
    74, 154, 155, 191, 192, 42, 43, 44, 54, 55, 56, 57, 90, 91, 110, 178,
    162, 163, 66, 67, 150, 86, 87, 190, 130, 158, 159, 106, 107, 102, 103, 104,
    105, 94, 95,
};

// Adds 75 at position 54, which pushes 42 from 54 to 55 and each later entry up by one.
const int familyBFrom802ByEffectName[] = {
    58, 59, 62, 63, 78, 79, 46, 47, 142, 143, 70, 71, 118, 119, 120, 122,
    123, 186, 187, 182, 183, 114, 115, 116, 117, 82, 83, 98, 99, 146, 147, 148,
    149, 50, 51, 52, 53, 37, 38, 39, 40, 166, 138, 139, 190, 126, 127, 128,
    129, 154, 155, 191, 192, 74, 75, 42, 43, 44, 54, 55, 56, 57, 90, 91,
    110, 178, 162, 163, 66, 67, 150, 86, 87, 130, 158, 159, 106, 107, 102, 103,
    104, 105, 94, 95,
};

const int familyBFrom802ByTypeName[] = {
    58, 59, 62, 63, 78, 79, 46, 47, 142, 143, 70, 71, 118, 119, 120, 122,
    123, 186, 187, 182, 183, 114, 115, 116, 117, 82, 83, 98, 99, 146, 147, 148,
    149, 50, 51, 52, 53, 37, 38, 39, 40, 166, 138, 139, 126, 127, 128, 129,
    74, 75, 154, 155, 191, 192, 42, 43, 44, 54, 55, 56, 57, 90, 91, 110,
    178, 162, 163, 66, 67, 150, 86, 87, 190, 130, 158, 159, 106, 107, 102, 103,
    104, 105, 94, 95,
};

} // namespace

// The order of the rows must match the 0 or 1 that getBlockIndexList computes from the version.
// The views only point at the arrays above and take their lengths from them.
const BlockIndexListPair blockIndexFamilyA[2] = {
    { { familyABefore20ByEffectName }, { familyABefore20ByTypeName } },
    { { familyAFrom20ByEffectName }, { familyAFrom20ByTypeName } },
};

const BlockIndexListPair blockIndexFamilyB[2] = {
    { { familyBBefore802ByEffectName }, { familyBBefore802ByTypeName } },
    { { familyBFrom802ByEffectName }, { familyBFrom802ByTypeName } },
};

//==============================================================================
const CatalogueTable<int>& getBlockIndexList (BlockIndexFamily family, FirmwareVersion version, bool flag)
{
    // Major 19 gives row 0 and major 20 row 1; for family B, 8.01 gives row 0 and 8.02 row 1.
    auto& pair = family == BlockIndexFamily::familyA ? blockIndexFamilyA[version.getMajor() < 20 ? 0 : 1]
                                                     : blockIndexFamilyB[version.isAtLeast (8, 2) ? 1 : 0];
    // The reference is to a static table, so it stays valid after the call.
    return flag ? pair.second : pair.first;
}

int blockIndexLookup (BlockIndexFamily family, FirmwareVersion version, bool flag, int direction, int value)
{
    auto& list = getBlockIndexList (family, version, flag);

    // The table's operator[] does not check its index, so the range is tested first. A result of 0
    // can also come from a 0 entry inside the list.
    if (direction == blockIndexToEffectId)
        return value >= 0 && (std::size_t) value < list.size() ? list[(std::size_t) value] : 0;

    if (direction == effectIdToBlockIndex)
    {
        // Searching for 0 in family A finds the closing entry, at position 99 before major 20 and
        // 101 from it on.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == value)
                return (int) i;

        // 0 could not mean "not found", as it is the position of effect id 58.
        return -1;
    }

    return 0;
}

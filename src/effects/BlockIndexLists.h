#pragma once

#include "effects/ModelCatalogue.h"

/**
    Block-index lists: the effect id at each block position that a foot-controller function or a
    preset stores, used to renumber block references between models and firmware ranges. Every list
    starts with Amp 1, Amp 2, Cab 1, Cab 2, Chorus 1, Chorus 2, Compressor 1, Compressor 2; an entry
    of 0 is a position with no block.
*/

/** The two families of lists. */
enum class BlockIndexFamily
{
    familyA, /**< 100 entries before firmware major 20, 102 from it on */
    familyB  /**< 83 entries before firmware 8.02, 84 from it on */
};

/** The two lists of one firmware range; the lookup's flag picks the second. */
struct BlockIndexListPair
{
    CatalogueTable<int> first;
    CatalogueTable<int> second;
};

/** Each family's pairs: [0] for the older firmware range, [1] for the newer. */
extern const BlockIndexListPair blockIndexFamilyA[2];
extern const BlockIndexListPair blockIndexFamilyB[2];

/** Directions of blockIndexLookup. */
constexpr int blockIndexToEffectId = 0;
constexpr int effectIdToBlockIndex = 1;

/** The list a family uses for a firmware version; the flag picks the second list of the pair. */
const CatalogueTable<int>& getBlockIndexList (BlockIndexFamily family, FirmwareVersion version, bool flag);

/**
    Looks a block position up in the list chosen by family, version and flag.
    Direction blockIndexToEffectId: the effect id at position value (0 outside the list).
    Direction effectIdToBlockIndex: the position of the first entry equal to value, -1 when none.
    Any other direction gives 0.
*/
int blockIndexLookup (BlockIndexFamily family, FirmwareVersion version, bool flag, int direction, int value);

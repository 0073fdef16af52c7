#pragma once

#include "effects/ModelCatalogue.h"

#include <array>

/**
    The block ids 0-205 that the connected device offers: one flag per id. Ids outside 0-205
    are never in the pool.
*/
class EffectsPool
{
public:
    static constexpr int highestBlockId = 205;

    /** Clears every flag. */
    void clear() noexcept { flags.fill (false); }

    /** Sets or clears the flag of one block id; ignores ids outside 0-205. */
    void setAvailable (int blockId, bool isAvailable) noexcept;

    /** True when the device offers the block id. */
    bool isAvailable (int blockId) const noexcept;

    /** Sets the flags of the blocks every KR5 offers; block 75 from firmware 8.02 on (the beta
        bit of the major number ignored), blocks 202 and 203 only with the extra pool blocks. */
    void addStandardBlocks (FirmwareVersion firmware, bool hasExtraPoolBlocks) noexcept;

private:
    std::array<bool, highestBlockId + 1> flags {};
};

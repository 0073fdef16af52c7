/*
 * Keeps one flag per block id, checks the range before touching the array, and fills in the common
 * ids from a table of inclusive ranges.
 */
#include "EffectsPool.h"

#include <juce_core/juce_core.h>

namespace
{
struct IdRange
{
    int first, last;
};

/** The block ids every KR5 firmware offers, as inclusive ranges. */
constexpr IdRange standardBlocks[] = {
    { 0, 40 },    { 42, 44 },   { 46, 47 },   { 50, 59 },   { 62, 63 },   { 66, 67 },   { 70, 71 },
    { 74, 74 },   { 78, 79 },   { 82, 83 },   { 86, 87 },   { 90, 91 },   { 94, 95 },   { 98, 99 },
    { 102, 107 }, { 110, 110 }, { 114, 120 }, { 122, 123 }, { 126, 130 }, { 138, 139 }, { 142, 143 },
    { 146, 150 }, { 154, 155 }, { 158, 159 }, { 162, 163 }, { 166, 166 }, { 178, 178 }, { 182, 183 },
    { 186, 187 }, { 190, 192 },
};
} // namespace

void EffectsPool::setAvailable (int blockId, bool isAvailable) noexcept
{
    // The limit itself is a valid index because the array holds highestBlockId + 1 flags: 205 is
    // stored, while -1 and 206 are dropped silently.
    if (juce::isPositiveAndNotGreaterThan (blockId, highestBlockId))
        flags[(size_t) blockId] = isAvailable;
}

bool EffectsPool::isAvailable (int blockId) const noexcept
{
    return juce::isPositiveAndNotGreaterThan (blockId, highestBlockId) && flags[(size_t) blockId];
}

void EffectsPool::addStandardBlocks (FirmwareVersion firmware, bool hasExtraPoolBlocks) noexcept
{
    // Flags are only set here, so ids marked earlier stay marked unless clear() runs first. The
    // range { 42, 44 } sets 42, 43 and 44.
    for (const auto& range : standardBlocks)
        for (int id = range.first; id <= range.last; ++id)
            setAvailable (id, true);

    if (firmware.isAtLeast (8, 2))
        setAvailable (75, true);

    if (hasExtraPoolBlocks)
    {
        setAvailable (202, true);
        setAvailable (203, true);
    }
}

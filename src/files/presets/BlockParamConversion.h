#pragma once

#include "effects/EffectIdList.h"

/** The conversion of one block's settings between the third-generation models and the
    parameter-set versions of one model. */
namespace BlockParamConversion
{
/**
    Carries one channel of one block from a source model and parameter-set version to a target
    model and version: each of the sourceCount source values goes to its index in the
    target's numbering, then the values whose meaning changed are converted by block type
    (type selectors, tapers, cabinet numbers, modifier links, switch functions, performance
    slots). The block type is the effect id's in the model-16 catalogue; an unknown id copies
    the values where the index maps and converts nothing.

    destination must be zero-filled and hold destinationSize words; nothing is read or written
    outside either array. A modifier naming a block that the grid, when given, does not hold
    is cleared. Nothing happens without a source or destination; nothing is allocated.
*/
void translate (int targetModel, int sourceModel, int targetVersion, int sourceVersion, juce::uint16 effectId,
                int sourceCount, const juce::uint16* source, juce::uint16* destination, int destinationSize,
                const EffectIdList* grid = nullptr);
} // namespace BlockParamConversion

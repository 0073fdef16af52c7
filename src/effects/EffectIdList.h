#pragma once

#include <juce_core/juce_core.h>

/**
    Finds free effect ids in the list of ids a preset's grid uses.
*/
struct EffectIdList
{
    /** The first shunt id 1024-1087 that the list does not hold, or -1 when all 64 are used. */
    static int findFreeShuntId (const juce::Array<juce::uint16>& usedIds);
};

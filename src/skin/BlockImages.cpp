#include "skin/BlockImages.h"

bool BLOCK_IMAGES::hasEffectId (int effectId) const
{
    return effectIds.contains ((juce::int16) effectId);
}

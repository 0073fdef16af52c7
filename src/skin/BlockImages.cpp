/*
 * Looks up effect ids and runs the deferred picture reader, which is cleared before its one call.
 */
#include "skin/BlockImages.h"

bool BLOCK_IMAGES::hasEffectId (int effectId) const
{
    return effectIds.contains ((juce::int16) effectId);
}

void BLOCK_IMAGES::readPictures()
{
    if (pictureReader == nullptr)
        return;

    // Taken out first: it runs once.
    const auto reader = std::move (pictureReader);
    pictureReader = nullptr;
    reader (*this);
}

/*
 * Keeps block-image records in one owned list and finds them by a linear search, first match
 * first. Pictures are read when a record is handed out, not when it is added. A block type is
 * first turned into an effect id, then takes the same search.
 */
#include "skin/ImageDepot.h"

bool ImageDepot::addBlockImages (std::unique_ptr<Z3BLOCK_IMAGES> record)
{
    if (record == nullptr)
        return false;

    blockImages.add (record.release());
    return true;
}

Z3BLOCK_IMAGES* ImageDepot::findEffectImage (int effectId) const
{
    for (auto* record : blockImages)
    {
        if (record->hasEffectId (effectId))
        {
            record->readPictures();
            return record;
        }
    }

    return nullptr;
}

const juce::OwnedArray<Z3BLOCK_IMAGES>& ImageDepot::getBlockImages() const
{
    for (auto* record : blockImages)
        record->readPictures();

    return blockImages;
}

Z3BLOCK_IMAGES* ImageDepot::findBlockTypeImage (int blockType) const
{
    // Calling an empty std::function would throw, so an unset catalogue gives no record.
    if (firstEffectIdOfType == nullptr)
        return nullptr;

    const auto effectId = firstEffectIdOfType (blockType);
    // Zero still counts as an id; only a negative result skips the search.
    return effectId >= 0 ? findEffectImage (effectId) : nullptr;
}

void ImageDepot::setBlockTypeCatalogue (std::function<int (int)> lookup)
{
    firstEffectIdOfType = std::move (lookup);
}

void ImageDepot::setGridCursor (GridCursor which, std::unique_ptr<juce::MouseCursor> cursor)
{
    // The enumerator's value is the index, so the array needs one slot per enumerator.
    gridCursors[(size_t) which] = std::move (cursor);
}

juce::MouseCursor* ImageDepot::getGridCursor (GridCursor which) const
{
    return gridCursors[(size_t) which].get();
}

void ImageDepot::setCabResolutionIcon (CabResolution which, std::unique_ptr<juce::Drawable> icon)
{
    cabResolutionIcons[(size_t) which] = std::move (icon);
}

juce::Drawable* ImageDepot::getCabResolutionIcon (CabResolution which) const
{
    return cabResolutionIcons[(size_t) which].get();
}

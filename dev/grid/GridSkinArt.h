#pragma once

#include "skin/ImageDepot.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

/**
    What the grid panel takes from the built-in skin, for the programs that draw grid widgets
    without the panel: the skin itself, and the image depot filled from the "BlockIcon" and
    "Cursor" elements of "GridUnitSkin".
*/
namespace GridSkinArt
{
/** Appends a block-image record per "BlockIcon" and gives them their effect ids. */
inline void fillImageDepot (const SkinManager& skin, ImageDepot& depot)
{
    auto* section = skin.getSection ("GridUnitSkin");
    auto* icons = section != nullptr ? section->getChildByName ("BlockIcons") : nullptr;

    if (icons == nullptr)
        return;

    for (auto* icon : icons->getChildWithTagNameIterator ("BlockIcon"))
    {
        auto images = std::make_unique<Z3BLOCK_IMAGES>();
        images->name = icon->getStringAttribute ("name");
        images->iconMenu = skin.getImage (icon->getStringAttribute ("iconMenu"));
        images->bgNormal = skin.getImage (icon->getStringAttribute ("bgNormal"));
        images->bgBypassed = skin.getImage (icon->getStringAttribute ("bgBypasssed"));
        images->svgNormal = dynamic_cast<juce::DrawableComposite*> (skin.getDrawable (icon->getStringAttribute ("svgNormal"), false));
        images->svgBypassed = dynamic_cast<juce::DrawableComposite*> (skin.getDrawable (icon->getStringAttribute ("svgBypassed"), false));
        depot.addBlockImages (std::move (images));
    }

    depot.assignEffectIds();
}
} // namespace GridSkinArt

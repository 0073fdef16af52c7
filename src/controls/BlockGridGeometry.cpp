#include "controls/BlockGridGeometry.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
int limitSkinValue (int value)
{
    return juce::jlimit (0, BlockGridGeometry::largestSkinValue, value);
}
} // namespace

void BlockGridGeometry::read (const juce::XmlElement* section)
{
    if (section == nullptr)
        return;

    if (auto* grid = section->getChildByName ("Grid"))
    {
        spacingX = limitSkinValue (grid->getIntAttribute ("blockSpacingX"));
        spacingY = limitSkinValue (grid->getIntAttribute ("blockSpacingY"));
    }

    readFieldProperties (SkinManager::findWidget (*section, "fieldGrid"), field);

    if (auto* block = SkinManager::findWidget (*section, "gridBlock"); block != nullptr && isSkinAttributeSet (*block, "bounds"))
    {
        const auto bounds = parseIntRectangle (block->getStringAttribute ("bounds"));
        firstCell = { limitSkinValue (bounds.getX()), limitSkinValue (bounds.getY()), limitSkinValue (bounds.getWidth()),
                      limitSkinValue (bounds.getHeight()) };
    }
}

juce::Rectangle<int> BlockGridGeometry::getCellBounds (int row, int column) const noexcept
{
    return firstCell.withPosition (firstCell.getX() + column * spacingX, firstCell.getY() + row * spacingY);
}

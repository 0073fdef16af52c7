#include "controls/BlockGridGeometry.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

void BlockGridGeometry::read (const juce::XmlElement* section)
{
    if (section == nullptr)
        return;

    if (auto* grid = section->getChildByName ("Grid"))
    {
        spacingX = grid->getIntAttribute ("blockSpacingX");
        spacingY = grid->getIntAttribute ("blockSpacingY");
    }

    readFieldProperties (SkinManager::findWidget (*section, "fieldGrid"), field);

    if (auto* block = SkinManager::findWidget (*section, "gridBlock"); block != nullptr && isSkinAttributeSet (*block, "bounds"))
        firstCell = parseIntRectangle (block->getStringAttribute ("bounds"));
}

juce::Rectangle<int> BlockGridGeometry::getCellBounds (int row, int column) const noexcept
{
    return firstCell.withPosition (firstCell.getX() + column * spacingX, firstCell.getY() + row * spacingY);
}

#include "controls/BlockGridGeometry.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
/** The skin's geometry values are held to a range no screen exceeds, so that a cell's position
    (its column times the spacing) cannot overflow, whatever a skin says. */
int clampGeometryValue (int value) noexcept
{
    return juce::jlimit (0, BlockGridGeometry::largestValue, value);
}
} // namespace

void BlockGridGeometry::read (const juce::XmlElement* section)
{
    if (section == nullptr)
        return;

    if (auto* grid = section->getChildByName ("Grid"))
    {
        spacingX = clampGeometryValue (grid->getIntAttribute ("blockSpacingX"));
        spacingY = clampGeometryValue (grid->getIntAttribute ("blockSpacingY"));
    }

    readFieldProperties (SkinManager::findWidget (*section, "fieldGrid"), field);

    if (auto* block = SkinManager::findWidget (*section, "gridBlock"); block != nullptr && isSkinAttributeSet (*block, "bounds"))
    {
        const auto bounds = parseIntRectangle (block->getStringAttribute ("bounds"));
        firstCell = { clampGeometryValue (bounds.getX()), clampGeometryValue (bounds.getY()),
                      clampGeometryValue (bounds.getWidth()), clampGeometryValue (bounds.getHeight()) };
    }
}

juce::Rectangle<int> BlockGridGeometry::getCellBounds (int row, int column) const noexcept
{
    return firstCell.withPosition (firstCell.getX() + column * spacingX, firstCell.getY() + row * spacingY);
}

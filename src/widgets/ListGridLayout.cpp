/*
 * Turns the stored settings and the measured text widths into a cell size, a row and column count
 * and the bounds of each cell. The setters only store values; fitCells applies them, and arrange
 * then splits the items into rows and columns. In fitToHeight mode fitCells has to run first,
 * because arrange divides by the fitted cell height.
 */
#include "ListGridLayout.h"

#include "skin/Rounding.h"

namespace
{
int ceilingDivision (int count, int divisor)
{
    // Rounds up in integers: 10 items in rows of 4 give 13 / 4 = 3, and 0 items give 0.
    return divisor > 0 ? (count + divisor - 1) / divisor : 0;
}
} // namespace

void ListGridLayout::setCellSize (int width, int height)
{
    baseCellWidth = width;
    baseCellHeight = height;
}

void ListGridLayout::setIconColumnWidth (int width)
{
    iconColumnWidth = width;
}

bool ListGridLayout::setLayoutMode (int mode, int count)
{
    layoutMode = mode;
    layoutCount = count > 0 ? count : 1;
    return true;
}

bool ListGridLayout::getIndexAt (int row, int column, int& index) const
{
    if (! juce::isPositiveAndBelow (row, rowCount) || ! juce::isPositiveAndBelow (column, columnCount))
        return false;

    index = row + rowCount * column;
    return true;
}

juce::Rectangle<int> ListGridLayout::getCellBounds (int row, int column) const
{
    return { column * cellWidth, row * cellHeight + 1, cellWidth, cellHeight };
}

void ListGridLayout::fitCells (int numberWidth, int nameWidth, float fontHeight, int count)
{
    cellWidth = baseCellWidth;
    cellHeight = baseCellHeight;

    if (fontHeight > (float) cellHeight)
        cellHeight = roundHalfUp (fontHeight);

    // The icon column is added after the comparison: a requested 100, texts of 30 + 90 and an icon
    // column of 20 give 140.
    cellWidth = juce::jmax (cellWidth, numberWidth + nameWidth) + iconColumnWidth;

    iconArea = { 0, 0, iconColumnWidth, cellHeight };
    numberArea = { iconColumnWidth, 0, numberWidth, cellHeight };
    nameArea = { iconColumnWidth + numberWidth, 0, cellWidth - iconColumnWidth - numberWidth, cellHeight };

    // Each entry keeps its drawable alive, so the cache is emptied once it outgrows the list, for
    // 10 items beyond 104 entries.
    if (iconWidths.size() > (size_t) (4 * count + 64))
        iconWidths.clear();
}

void ListGridLayout::arrange (int count, int usableHeight)
{
    if (layoutMode == fixedColumns)
    {
        columnCount = layoutCount;
        rowCount = ceilingDivision (count, columnCount);
    }
    else if (layoutMode == fixedRows)
    {
        rowCount = layoutCount;
        columnCount = ceilingDivision (count, rowCount);
    }
    else
    {
        // A height of 100 holds 3 cells of 30; a height below one cell still gives one row, which
        // keeps the division below valid.
        rowCount = cellHeight > 0 ? juce::jmax (1, usableHeight / cellHeight) : 1;
        columnCount = ceilingDivision (count, rowCount);
    }
}

int ListGridLayout::iconWidthOf (const std::shared_ptr<const juce::Drawable>& icon) const
{
    // Items share their icons; each drawable's bounds are measured once.
    const auto found = iconWidths.find (icon.get());

    if (found != iconWidths.end())
        return found->second.second;

    const auto width = (int) std::ceil (icon->getDrawableBounds().getWidth());
    iconWidths.emplace (icon.get(), std::make_pair (icon, width));
    return width;
}

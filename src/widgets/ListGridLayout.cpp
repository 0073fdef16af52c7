#include "ListGridLayout.h"

#include "skin/Rounding.h"

namespace
{
int ceilingDivision (int count, int divisor)
{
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

void ListGridLayout::forgetMeasurements()
{
    numberWidths.clear();
    nameWidths.clear();
    iconWidths.clear();
}

int ListGridLayout::measuredWidth (WidthCache& widths, const juce::Font& font, const juce::String& text,
                                   const char* suffix)
{
    const auto* key = text.getCharPointer().getAddress();
    const auto found = widths.find (key);

    if (found != widths.end())
        return found->second.second;

    const auto width = (int) std::ceil (font.getStringWidthFloat (text + suffix));
    widths.emplace (key, std::make_pair (text, width));
    return width;
}

void ListGridLayout::fitCells (const juce::Array<PickerItem*>& items, const juce::Font& numberFont,
                               const juce::Font& nameFont, float fontHeight)
{
    const auto limit = (size_t) (4 * items.size() + 1024);

    for (auto* cache : { &numberWidths, &nameWidths })
        if (cache->size() > limit)
            cache->clear();

    int numberWidth = 0, nameWidth = 0;

    for (auto* item : items)
    {
        if (item == nullptr)
            continue;

        numberWidth = juce::jmax (numberWidth, measuredWidth (numberWidths, numberFont, item->numberText, ""));
        nameWidth = juce::jmax (nameWidth, measuredWidth (nameWidths, nameFont, item->nameText, "W"));
    }

    cellWidth = baseCellWidth;
    cellHeight = baseCellHeight;

    if (fontHeight > (float) cellHeight)
        cellHeight = roundHalfUp (fontHeight);

    cellWidth = juce::jmax (cellWidth, numberWidth + nameWidth) + iconColumnWidth;

    iconArea = { 0, 0, iconColumnWidth, cellHeight };
    numberArea = { iconColumnWidth, 0, numberWidth, cellHeight };
    nameArea = { iconColumnWidth + numberWidth, 0, cellWidth - iconColumnWidth - numberWidth, cellHeight };

    if (iconWidths.size() > (size_t) (4 * items.size() + 64))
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

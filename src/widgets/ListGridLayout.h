#pragma once

#include "widgets/picker/PickerItem.h"

#include <memory>
#include <unordered_map>

/**
    The grid of a QelScrollableListCtrl: the size of its cells, how many rows and columns they
    take, and the icon, number and name columns inside each cell.

    Cells run down each column, then on to the next column: a cell's index is
    row + rowCount x column. The grid either fits as many rows as the height holds
    (fitToHeight) or has a fixed number of columns (fixedColumns) or rows (fixedRows).

    The cells grow from the requested size to fit the fonts and the widest texts of the items.
*/
class ListGridLayout
{
public:
    /** How the grid is laid out. */
    enum LayoutMode
    {
        fitToHeight = 0,
        fixedColumns,
        fixedRows
    };

    /** The requested cell size; cells grow to fit the fonts and the widest texts. Takes effect
        at the next build of the list, as do the icon column and the layout mode. */
    void setCellSize (int width, int height);
    void setIconColumnWidth (int width);

    /** The layout mode and the fixed count of modes 1 and 2 (a count of 0 or less means 1). */
    bool setLayoutMode (int mode, int count);

    int getLayoutMode() const noexcept { return layoutMode; }
    int getLayoutCount() const noexcept { return layoutCount; }
    int getRequestedCellHeight() const noexcept { return baseCellHeight; }
    int getCellWidth() const noexcept { return cellWidth; }
    int getCellHeight() const noexcept { return cellHeight; }
    int getRowCount() const noexcept { return rowCount; }
    int getColumnCount() const noexcept { return columnCount; }

    /** The index at the grid position; false outside the grid. */
    bool getIndexAt (int row, int column, int& index) const;

    /** Sizes the cells for count items: the requested size, at least the font height high and
        wide enough for the widest number and name (with a trailing "W") beside the icon
        column; then sets the three columns. */
    void fitCells (int numberWidth, int nameWidth, float fontHeight, int count);

    /** Counts the rows and columns that hold count cells, fitting the rows to the usable height
        in fitToHeight mode. */
    void arrange (int count, int usableHeight);

    /** The size of the whole grid. */
    juce::Rectangle<int> getGridBounds() const { return { 0, 0, cellWidth * columnCount, cellHeight * rowCount }; }

    /** Where the cell at the grid position lies in the grid. */
    juce::Rectangle<int> getCellBounds (int row, int column) const;

    juce::Rectangle<int> getIconArea() const noexcept { return iconArea; }
    juce::Rectangle<int> getNumberArea() const noexcept { return numberArea; }
    juce::Rectangle<int> getNameArea() const noexcept { return nameArea; }

    /** The width of the drawable's bounds, measured once for each drawable. */
    int iconWidthOf (const std::shared_ptr<const juce::Drawable>& icon) const;

    /** Forgets the measured widths of the icons. */
    void forgetMeasurements() { iconWidths.clear(); }

private:
    int baseCellWidth = 0, baseCellHeight = 0;
    int cellWidth = 0, cellHeight = 0;
    int iconColumnWidth = 0;
    int layoutMode = fitToHeight;
    int layoutCount = 0;
    int rowCount = 0, columnCount = 0;
    juce::Rectangle<int> iconArea, numberArea, nameArea;

    /** Icon widths by drawable; the icons are held so that no other drawable takes a measured
        one's address. */
    mutable std::unordered_map<const juce::Drawable*, std::pair<std::shared_ptr<const juce::Drawable>, int>> iconWidths;
};

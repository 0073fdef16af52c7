#pragma once

#include "skin/FieldProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Where a panel places its matrix of block cells, read from the panel's skin section: the
    spacing of the cells ("Grid": "blockSpacingX", "blockSpacingY"), the bounds of the first cell
    ("Widget" "gridBlock") and the background field behind them ("Widget" "fieldGrid").
    Without a section everything is 0, which stacks every cell at (0, 0) with no size. Each value
    read is held to 0 .. largestValue.
*/
struct BlockGridGeometry
{
    static constexpr int largestValue = 4096;

    int spacingX = 0, spacingY = 0;
    juce::Rectangle<int> firstCell;
    FieldProperties field;

    /** Reads the section; nothing for null. */
    void read (const juce::XmlElement* section);

    /** The bounds of the cell at (row, column), counted from 0. */
    juce::Rectangle<int> getCellBounds (int row, int column) const noexcept;
};

/*
 * Checks two small sets of conversions: grid positions to cell numbers and back, and display texts
 * for cabinet locations and numbered blocks. Rejected input must leave the outputs as they were,
 * which the tests show by filling them with odd values first.
 */
#include "effects/CatalogueText.h"
#include "effects/GridCells.h"

#include <gtest/gtest.h>

TEST (GridCells, RowAndColumnToCell)
{
    struct Case
    {
        int row, column, cell;
    };

    // Cells run down each column of six: row 5, column 13 gives 13 * 6 + 5 = 83.
    for (auto c : { Case{ 0, 0, 0 }, Case{ 5, 0, 5 }, Case{ 0, 1, 6 }, Case{ 5, 13, 83 }, Case{ 6, 0, -1 },
                    Case{ 0, 14, -1 }, Case{ -1, 0, -1 }, Case{ 0, -1, -1 } })
        EXPECT_EQ (rowColToCell (c.row, c.column), c.cell) << c.row << ", " << c.column;
}

TEST (GridCells, CellToRowAndColumnRejectsCellsOutsideTheGrid)
{
    int row = -7, column = -7;

    // -6 and -84 are multiples of six, so a remainder alone would pass them as row 0.
    for (auto cell : { 84, 1000, -1, -6, -84 })
    {
        EXPECT_FALSE (cellToRowCol (cell, row, column)) << cell;
        EXPECT_EQ (row, -7);
        EXPECT_EQ (column, -7);
    }

    for (int cell = 0; cell < gridCells; ++cell)
    {
        ASSERT_TRUE (cellToRowCol (cell, row, column));
        EXPECT_EQ (rowColToCell (row, column), cell);
    }
}

TEST (CatalogueText, CabLocations)
{
    struct Case
    {
        int bank, slot;
        const char* text;
    };

    // Slots count from 0 but print from 1, padded to four digits; an unknown bank loses its
    // prefix.
    for (auto c : { Case{ 0, 0, "F1:0001" }, Case{ 1, 9, "F2:0010" }, Case{ 2, 0, "U:0001" }, Case{ 3, 1023, "L:1024" },
                    Case{ 4, 4, "S:0005" }, Case{ 7, 41, "0042" }, Case{ -1, 41, "0042" } })
    {
        juce::String text ("stale");
        formatCabLocation (c.bank, c.slot, text);
        EXPECT_EQ (text, c.text);
    }
}

TEST (CatalogueText, InstanceNumbers)
{
    struct Case
    {
        const char* text;
        bool found;
        int index;
    };

    // The number in the text counts from 1, the index from 0. 8 is accepted, while 0, 9 and an
    // overflowing number are not.
    for (auto c : { Case{ "Amp 2", true, 1 }, Case{ "Delay 9", false, -5 }, Case{ "Amp 1", true, 0 },
                    Case{ "Output 8", true, 7 }, Case{ "Pitch", false, -5 }, Case{ "Amp 0", false, -5 },
                    Case{ "x2y", true, 1 }, Case{ "Amp 02", true, 1 }, Case{ "Amp 99999999999", false, -5 } })
    {
        int index = -5;
        EXPECT_EQ (parseInstanceNumber (c.text, index), c.found) << c.text;
        EXPECT_EQ (index, c.index) << c.text;
    }
}

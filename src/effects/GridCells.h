#pragma once

/**
    Cell arithmetic of the preset grid: 6 rows by 14 columns, cells numbered row + column * 6 (0-83).
*/

constexpr int gridRows = 6;
constexpr int gridColumns = 14;
constexpr int gridCells = gridRows * gridColumns;

/** Splits a cell number into row and column; false, leaving both untouched, for a cell outside 0-83. */
bool cellToRowCol (int cell, int& row, int& column);

/** The cell number of a row and column, -1 when either lies outside the grid. */
int rowColToCell (int row, int column);

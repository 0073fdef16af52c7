/*
 * Converts between cells and row and column, counting down a column first: cell 8 is row 2, column
 * 1.
 */
#include "effects/GridCells.h"

bool cellToRowCol (int cell, int& row, int& column)
{
    if (cell < 0 || cell >= gridCells)
        return false;

    row = cell % gridRows;
    column = cell / gridRows;
    return true;
}

int rowColToCell (int row, int column)
{
    if ((unsigned int) row >= (unsigned int) gridRows || (unsigned int) column >= (unsigned int) gridColumns)
        return -1;

    return row + column * gridRows;
}

#pragma once

#include <juce_core/juce_core.h>

/** One parameter index table: the block types it serves, its rows and columns. Cell (r, c) is
    cells[r * width + c]. */
struct ParamIndexTable
{
    int firstType, lastType;
    int rows, width;
    const juce::int16* cells;

    constexpr int cell (int row, int column) const noexcept { return cells[row * width + column]; }
};

/**
    The parameter index tables: row by row in model-16 numbering, each parameter's index in every
    group of third-generation models (-1 where the group lacks it). The tables are constant data.
*/
namespace ParamIndexTables
{
/** The 31 tables (the Inputs share one, the Outputs another). */
const ParamIndexTable* getAll (int& count) noexcept;

/** The table of a block type, or nullptr for a type without one. */
const ParamIndexTable* find (int blockType) noexcept;
} // namespace ParamIndexTables

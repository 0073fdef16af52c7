/*
 * Checks that a CatalogueTable presents up to two arrays as one sequence, the shared rows first,
 * whether it is walked with a range-for or indexed.
 */
#include "effects/CatalogueTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const int sharedRows[] = { 1, 2, 3 };
const int ownRows[] = { 7, 8 };

std::vector<int> rowsOf (const CatalogueTable<int>& table)
{
    std::vector<int> rows;

    for (auto row : table)
        rows.push_back (row);

    return rows;
}
} // namespace

TEST (CatalogueTable, SharedRowsComeBeforeTheTablesOwn)
{
    constexpr CatalogueTable<int> table { sharedRows, ownRows };

    EXPECT_EQ (table.size(), 5u);
    EXPECT_EQ (rowsOf (table), (std::vector<int> { 1, 2, 3, 7, 8 }));

    std::vector<int> byIndex;

    // Index 3 is where the second array takes over: table[3] must be 7, the first of ownRows.
    for (std::size_t i = 0; i < table.size(); ++i)
        byIndex.push_back (table[i]);

    EXPECT_EQ (byIndex, rowsOf (table));
}

TEST (CatalogueTable, OneArrayAndNoRows)
{
    const CatalogueTable<int> plain { ownRows };
    EXPECT_EQ (rowsOf (plain), (std::vector<int> { 7, 8 }));
    EXPECT_FALSE (plain.isEmpty());

    const CatalogueTable<int> empty;
    EXPECT_TRUE (empty.isEmpty());
    EXPECT_TRUE (rowsOf (empty).empty());
}

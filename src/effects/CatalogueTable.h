#pragma once

#include <cstddef>

/**
    A read-only view of one of the catalogue's fixed tables: its rows in table order.

    The device's own tables end with a marker row; here the view knows its length instead, so
    no marker row is stored and no caller can read past the end.
*/
template <typename Row>
class CatalogueTable
{
public:
    /** An empty table. */
    constexpr CatalogueTable() noexcept = default;

    /** A view of a whole array of rows. */
    template <std::size_t numRowsIn>
    constexpr CatalogueTable (const Row (&rowsIn)[numRowsIn]) noexcept : rows (rowsIn), numRows (numRowsIn)
    {
    }

    constexpr const Row* begin() const noexcept { return rows; }
    constexpr const Row* end() const noexcept { return rows + numRows; }
    constexpr std::size_t size() const noexcept { return numRows; }
    constexpr bool isEmpty() const noexcept { return numRows == 0; }

    /** The row at an index below size(). */
    constexpr const Row& operator[] (std::size_t index) const noexcept { return rows[index]; }

private:
    const Row* rows = nullptr;
    std::size_t numRows = 0;
};

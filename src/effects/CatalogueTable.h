#pragma once

#include <cstddef>

/**
    A read-only view of one of the catalogue's fixed tables: its rows in table order.

    The device's own tables end with a marker row; here the view knows its length instead, so
    no marker row is stored and no caller can read past the end.

    A table can also be the rows of another table followed by rows of its own, so that models
    whose tables begin alike keep those rows once.
*/
template <typename Row>
class CatalogueTable
{
public:
    /** Walks the rows in table order: the shared rows, then the table's own. */
    class Iterator
    {
    public:
        constexpr Iterator (const Row* first, const Row* firstEnd, const Row* second, const Row* secondEnd) noexcept
            : row (first), segmentEnd (firstEnd), next (second), nextEnd (secondEnd)
        {
            continueInNextArray();
        }

        constexpr const Row& operator*() const noexcept { return *row; }
        constexpr const Row* operator->() const noexcept { return row; }

        constexpr Iterator& operator++() noexcept
        {
            ++row;
            continueInNextArray();
            return *this;
        }

        /** Equal at the same row of the same segment: the end of one array may be the start of another. */
        constexpr bool operator== (const Iterator& other) const noexcept
        {
            return row == other.row && next == other.next;
        }

        constexpr bool operator!= (const Iterator& other) const noexcept { return ! (*this == other); }

    private:
        constexpr void continueInNextArray() noexcept
        {
            if (row == segmentEnd && next != nullptr)
            {
                row = next;
                segmentEnd = nextEnd;
                next = nextEnd = nullptr;
            }
        }

        const Row* row;
        const Row* segmentEnd;
        const Row* next;
        const Row* nextEnd;
    };

    /** An empty table. */
    constexpr CatalogueTable() noexcept = default;

    /** A view of a whole array of rows. */
    template <std::size_t numRowsIn>
    constexpr CatalogueTable (const Row (&rowsIn)[numRowsIn]) noexcept : rows (rowsIn), numRows (numRowsIn)
    {
    }

    /** A view of an array of rows shared with other tables, followed by an array of rows of its own. */
    template <std::size_t numSharedRowsIn, std::size_t numOwnRowsIn>
    constexpr CatalogueTable (const Row (&sharedRowsIn)[numSharedRowsIn], const Row (&ownRowsIn)[numOwnRowsIn]) noexcept
        : rows (sharedRowsIn), numRows (numSharedRowsIn), ownRows (ownRowsIn), numOwnRows (numOwnRowsIn)
    {
    }

    constexpr Iterator begin() const noexcept { return { rows, rows + numRows, ownRows, ownRows + numOwnRows }; }
    constexpr Iterator end() const noexcept { return { endOfRows(), endOfRows(), nullptr, nullptr }; }
    constexpr std::size_t size() const noexcept { return numRows + numOwnRows; }
    constexpr bool isEmpty() const noexcept { return size() == 0; }

    /** The row at an index below size(). */
    constexpr const Row& operator[] (std::size_t index) const noexcept
    {
        return index < numRows ? rows[index] : ownRows[index - numRows];
    }

private:
    constexpr const Row* endOfRows() const noexcept { return numOwnRows > 0 ? ownRows + numOwnRows : rows + numRows; }

    const Row* rows = nullptr;
    std::size_t numRows = 0;
    const Row* ownRows = nullptr;
    std::size_t numOwnRows = 0;
};

#pragma once

#include <juce_core/juce_core.h>

/** One row of a constant {id, text} table. Such tables end with a row whose id is -1. */
struct IdTableRow
{
    int id;
    const char* text; ///< UTF-8
};

/** The id that ends every id table. */
constexpr int idTableEnd = -1;

/** Returns the text of the first row with the given id, or an empty text when the table
    is null or has no such row. */
juce::String getNameById (const IdTableRow* table, int id);

/** Returns the number of rows before the end row. */
int getIdTableSize (const IdTableRow* table);

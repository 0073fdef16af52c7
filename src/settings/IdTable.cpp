/*
 * Scans constant id tables row by row up to the end row, which is neither counted nor matched, so
 * looking up idTableEnd itself gives an empty text.
 */
#include "IdTable.h"

juce::String getNameById (const IdTableRow* table, int id)
{
    if (table == nullptr)
        return {};

    for (auto* row = table; row->id != idTableEnd; ++row)
        if (row->id == id)
            return juce::String::fromUTF8 (row->text);

    return {};
}

int getIdTableSize (const IdTableRow* table)
{
    int size = 0;

    if (table != nullptr)
        while (table[size].id != idTableEnd)
            ++size;

    return size;
}

#pragma once

#include "effects/CatalogueTable.h"

/*
    The parameter-name tables of the device's vocabulary (ParameterNames): per block type, the
    symbolic names the layout files use with the parameter id each stands for.
*/

/** One name of a table. */
struct ParameterNameEntry
{
    int id;
    const char* name;
};

/** The names of one block type; ids and names are unique within a table. */
struct ParameterNameTable
{
    int blockType;
    const char* blockTypeName; /**< the block type's name in the layout files */
    CatalogueTable<ParameterNameEntry> names;
};

/** The 48 distinct tables, by block type. Types 42 and 43 use the table of 41, type 47 that of 46. */
extern const CatalogueTable<ParameterNameTable> parameterNameTables;

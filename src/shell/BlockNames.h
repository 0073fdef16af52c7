#pragma once

#include "shell/IdTable.h"

/** The display name of every block id: 0 to 201 and the first shunt id 1024. */
extern const IdTableRow blockNameTable[];

/** Appends every name of the block-name table in natural order (case-insensitive, digit runs
    compared by value); names that occur twice are appended twice. */
void getSortedBlockNames (juce::StringArray& out);

#pragma once

#include "effects/CatalogueTable.h"

#include <juce_core/juce_core.h>

class EffectLayoutManager;

/**
    The names by which the layout documents refer to block types and page layouts. The effect
    ids' names are the catalogue's effectIdNameTable.
*/

/** One name of a vocabulary with the number it stands for. */
struct LayoutVocabularyEntry
{
    int number;
    const char* name;
};

/** The block-type names, numbers 1-58 in order; 42-45 are all "Input" and 46-49 all "Output", so
    that a name stands for the first number that bears it. */
extern const CatalogueTable<LayoutVocabularyEntry> blockTypeNameTable;

/** The page-layout names, numbers 1-14; the skin's page layouts carry the same names. */
extern const CatalogueTable<LayoutVocabularyEntry> pageLayoutNameTable;

/** Appends every row of the three vocabularies (block types, effect ids, page layouts) in table
    order to the manager's name lists, as start-up does before it reads the layout documents. */
void addLayoutVocabularies (EffectLayoutManager& layouts);

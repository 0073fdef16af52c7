/*
 * Sorts the names in a separate array, so entries already in out keep their order.
 */
#include "BlockNames.h"

#include "EffectCatalogue.h"

void getSortedBlockNames (juce::StringArray& out)
{
    juce::StringArray names;

    for (const auto& row : effectNameTable)
        names.add (juce::String::fromUTF8 (row.name));

    names.sortNatural();
    out.addArray (names);
}

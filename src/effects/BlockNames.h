#pragma once

#include <juce_core/juce_core.h>

/** Appends every name of the effect-name table in natural order (case-insensitive, digit runs
    compared by value); names that occur twice are appended twice. */
void getSortedBlockNames (juce::StringArray& out);

#pragma once

#include <juce_core/juce_core.h>

/** One row of the units table: a unit id and its text. */
struct ParamUnit
{
    int id;
    const char* text;
};

/** The units of parameter values, in table order: 0 "", 1 "dB", 2 "Hz", 3 "sec", 4 "ms", 5 "%",
    6 "deg", 7 "ct", 8 "pF", 10 "cm", 14 "SAMPLES". The ids 9 and 11-13 have no row. */
extern const ParamUnit paramUnits[11];

/** The text of the first row with the id; empty when no row has it. */
juce::String getUnitsTextForId (int unitsId);

/** The id of the first row whose text occurs in the value text (case-sensitive); 0 when none
    does. Row 0's empty text never counts as found. */
int findUnitInText (const juce::String& valueText);

/*
 * Translates between unit ids and their texts by searching one small table from the top.
 */
#include "ParamUnits.h"

// Position and id part after 8: index 9 holds id 10 and index 10 holds id 14, so rows are found by
// id, not by index.
const ParamUnit paramUnits[11] = {
    { 0, "" },  { 1, "dB" }, { 2, "Hz" }, { 3, "sec" }, { 4, "ms" },       { 5, "%" },
    { 6, "deg" }, { 7, "ct" }, { 8, "pF" }, { 10, "cm" }, { 14, "SAMPLES" },
};

juce::String getUnitsTextForId (int unitsId)
{
    for (const auto& unit : paramUnits)
        if (unit.id == unitsId)
            return unit.text;

    return {};
}

int findUnitInText (const juce::String& valueText)
{
    // Every string contains the empty text, so without the first test row 0 would always match.
    // "440 Hz" passes rows 0 and 1 and gives 2.
    for (const auto& unit : paramUnits)
        if (*unit.text != 0 && valueText.contains (unit.text))
            return unit.id;

    return 0;
}

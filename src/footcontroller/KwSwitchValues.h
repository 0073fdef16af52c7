#pragma once

#include "params/TrackedValue.h"

/**
    What the device last reported of one switch of the layout the switch editor shows: its two
    mini-display texts (the tap half in the text, the hold half in the second text), ring colour,
    the category and function of each half (value and text), value 1 of each half, the per-preset
    override (-1 none, 0-23 per-preset switch 1-24) and the category and function of the
    per-preset switch that overrides it.
*/
struct KwSwitchValues
{
    TrackedValue texts, ringColour;
    TrackedValue tapCategory, tapFunction, holdCategory, holdFunction;
    TrackedValue tapValue1, holdValue1;
    TrackedValue perPresetOverride;
    TrackedValue perPresetCategory, perPresetFunction;

    /** Set when the tap function's definition must be read again (a looper function's texts). */
    bool definitionRefresh = false;

    /** Back to its first state: nothing asked, no override. */
    void reset()
    {
        for (auto* value : { &texts, &ringColour, &tapCategory, &tapFunction, &holdCategory, &holdFunction, &tapValue1,
                             &holdValue1, &perPresetCategory, &perPresetFunction })
            value->reset (0);

        perPresetOverride.reset (-1);
        definitionRefresh = false;
    }
};

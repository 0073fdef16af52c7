#pragma once

#include "effects/params/TrackedValue.h"

#include <array>

/**
    What the device last reported of one half (tap or hold) of a foot switch, each value with its
    request state: the category, the function, the mini-display choice, the custom display label
    and values 1-6.
*/
struct SwitchFunctionValues
{
    static constexpr int numValues = 6;

    TrackedValue category, function, display, customLabel;
    std::array<TrackedValue, numValues> values;
};

#pragma once

#include "params/TrackedValue.h"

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

/** One half as a clipboard holds it: plain values, valid once a half was copied. */
struct CopiedSwitchFunction
{
    bool valid = false;
    int category = 0, function = 0, display = 0;
    juce::String customLabel;
    std::array<int, SwitchFunctionValues::numValues> values {};

    /** The half's values as the device last reported them. */
    static CopiedSwitchFunction of (const SwitchFunctionValues& half)
    {
        CopiedSwitchFunction copy;
        copy.valid = true;
        copy.category = half.category.value;
        copy.function = half.function.value;
        copy.display = half.display.value;
        copy.customLabel = half.customLabel.text;

        for (size_t i = 0; i < half.values.size(); ++i)
            copy.values[i] = half.values[i].value;

        return copy;
    }
};

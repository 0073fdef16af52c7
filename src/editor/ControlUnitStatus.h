#pragma once

#include "device/PresetStatus.h"

#include <juce_core/juce_core.h>

/**
    The control bar's copy of the device's preset status with the summary of the two amp blocks:
    the grid cell of each (-1 when the block is not in the grid), its current channel and the name
    of its amp type as the device last reported it.
*/
struct ControlUnitStatus
{
    bool valid = false;
    PresetStatus preset;
    int amp1Cell = -1, amp1Channel = 0;
    juce::String amp1Name;
    int amp2Cell = -1, amp2Channel = 0;
    juce::String amp2Name;

    /** Not valid, no amp in the grid and no amp names; the channels and the preset status stay
        (a caller that needs it zeroes the preset status itself). */
    void clear()
    {
        valid = false;
        amp1Cell = amp2Cell = -1;
        amp1Name.clear();
        amp2Name.clear();
    }
};

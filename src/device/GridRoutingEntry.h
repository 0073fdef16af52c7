#pragma once

#include <juce_core/juce_core.h>

/** One cell of the preset's routing table: the block in the cell (0 = empty) and the mask of
    the rows of the previous column that feed it (bit r for row r). */
struct GridRoutingEntry
{
    juce::uint16 blockId = 0;
    juce::uint16 inputMask = 0;
};

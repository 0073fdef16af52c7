#pragma once

#include <juce_core/juce_core.h>

/**
    The block lists of the foot-switch functions of category 4 (block bypass and channels): value
    1 of such a switch half is a position in a list of block (effect) ids that depends on the
    device model, its firmware and on whether the half's function is 0 (bypass). Position n holds
    the block that value n selects; 0 stands for a position that selects nothing.

    Lists exist for models 16, 17 and 18; the KR5 (18) has 83 entries before firmware 8.02 and
    84 from 8.02 on. The function-0 list has the same length with the blocks that cannot be
    bypassed from a switch set to 0.
*/
namespace KwBlockList
{
/** The list of the model and firmware (the major's beta bit 0x40 is ignored) for a function 0
    half or any other; empty for a model without lists. */
juce::Array<int> get (int modelId, int major, int minor, bool functionIsZero);

/** The block id at the position of that list, or 0 when the position is outside it. */
int getBlockId (int modelId, int major, int minor, bool functionIsZero, int position);
} // namespace KwBlockList

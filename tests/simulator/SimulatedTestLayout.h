#pragma once

#include "simulator/SimulatedKR5.h"

/**
    The grid the device and simulator tests are written against, in place of the simulated KR5's
    factory chains: modifiers 3 and 10 and Output 1 in the first three cells of column 0, in every
    stored preset and in the edit buffer.
*/
namespace SimulatedTestLayout
{
/** The blocks of cells 0, 1 and 2. */
inline const std::vector<juce::uint16> blocks { 3, 10, 42 };

/** Puts the layout into the device's memory through its test controls. */
inline void load (SimulatedKR5& device)
{
    device.changeMemory ([] (SimulatedMemory& memory)
    {
        const auto place = [] (SimulatedPreset& preset)
        {
            preset.grid.fill ({});

            for (size_t cell = 0; cell < blocks.size(); ++cell)
                preset.grid[cell] = { blocks[cell], 1 };
        };

        for (int i = 0; i < SimulatedMemory::presetCount; ++i)
            place (memory.getPreset (i));

        place (memory.getEditBuffer());
    });
}
} // namespace SimulatedTestLayout

#pragma once

#include "effects/KwSwitchAddresses.h"
#include "effects/PresetKwSwitchAddresses.h"
#include "simulator/SimulatedParameters.h"

#include <vector>

/** What the simulated KR5 stores of a foot-controller layout, for comparing layouts before and
    after a copy, paste, clear or import. */
namespace KwLayoutSnapshot
{
/** Every stored parameter of a layout, in a fixed order: its name, then for each switch the tap
    and hold halves (category, function, display, label, values, links and views), the ring
    colour and the override. */
inline std::vector<float> read (const SimulatedParameters& p, int layout)
{
    constexpr int kw = footControllerEffectId, perPreset = presetKwEffectId;
    std::vector<float> values;
    const auto add = [&] (int block, int parameter) { values.push_back (p.getValue (block, 0, parameter)); };

    for (int i = 0; i < 32; ++i)
        add (kw, getKwLayoutNameParamId (layout) + i);

    for (int s = 0; s < numKwSwitches; ++s)
    {
        for (auto half : { KwSwitchHalf::tap, KwSwitchHalf::hold })
        {
            add (kw, getKwCategoryParamId (half, layout, s));
            add (kw, getKwFunctionParamId (half, layout, s));
            add (kw, getKwDisplayFunctionParamId (half, layout, s));

            for (int c = 0; c < 11; ++c)
                add (kw, getKwCustomLabelParamId (half, layout, s) + c);

            for (int v = 0; v < numKwSwitchValues; ++v)
                add (kw, getKwSwitchValueParamId (half, layout, s, v));

            for (int slot = 1; slot <= 3; ++slot)
            {
                int block = 0, parameter = 0;
                getKwSwitchFunctionParamId (half, layout, s, slot, block, parameter);
                add (block, parameter);
                getKwSwitchParamId (half, layout, s, slot, block, parameter);
                add (block, parameter);
            }
        }

        add (kw, getKwRingColourParamId (layout, s));
        add (perPreset, getPresetKwOverrideParamId (layout, s));
    }

    return values;
}

/** Gives a layout a name and, in each switch, values of its own (seed tells layouts apart):
    tap category 2 with function seed + s, hold category 4, a one-letter label, a ring colour,
    a link to layout s % 9 and, on switch 4 (index 3), the override seed % 24. */
inline void fill (SimulatedParameters& p, int layout, const juce::String& name, int seed)
{
    constexpr int kw = footControllerEffectId, perPreset = presetKwEffectId;

    for (int i = 0; i < 32; ++i)
        p.editValue (kw, getKwLayoutNameParamId (layout) + i, 0, i < name.length() ? (float) name[i] : 0.0f);

    for (int s = 0; s < numKwSwitches; ++s)
    {
        p.editValue (kw, getKwCategoryParamId (KwSwitchHalf::tap, layout, s), 0, 2.0f);
        p.editValue (kw, getKwFunctionParamId (KwSwitchHalf::tap, layout, s), 0, (float) (seed + s));
        p.editValue (kw, getKwSwitchValueParamId (KwSwitchHalf::tap, layout, s, 0), 0, (float) (seed + 2 * s));
        p.editValue (kw, getKwCategoryParamId (KwSwitchHalf::hold, layout, s), 0, 4.0f);
        p.editValue (kw, getKwSwitchValueParamId (KwSwitchHalf::hold, layout, s, 5), 0, (float) (seed - s));
        p.editValue (kw, getKwCustomLabelParamId (KwSwitchHalf::tap, layout, s), 0, (float) ('A' + s));
        p.editValue (kw, getKwRingColourParamId (layout, s), 0, (float) (s % 12));
        p.editValue (perPreset, getPresetKwOverrideParamId (layout, s), 0, s == 3 ? (float) (seed % 24) : -1.0f);

        int block = 0, parameter = 0;
        getKwSwitchFunctionParamId (KwSwitchHalf::tap, layout, s, 1, block, parameter);
        p.editValue (block, parameter, 0, (float) (s % 9));
    }
}
} // namespace KwLayoutSnapshot

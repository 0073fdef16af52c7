/*
 * Computes the parameter ids of the per-preset switch data in block 200 and turns some of them
 * back into switch numbers. Each kind of data is a grid with a base id and strides, held as a pair
 * where the tap and hold halves lie apart; the public functions pick the grid by half and call its
 * encode or decode. Link and view slots go through two base tables and getSlotParamId instead,
 * which also reports the block and can refuse a slot.
 */
#include "effects/PresetKwSwitchAddresses.h"

#include "effects/ParamAddressGrid.h"

namespace
{
// The id step from one switch's label to the next. The tap labels fill 24 * 11 = 264 ids from 432,
// which is why the hold labels start at 696.
constexpr int customLabelLength = 11;

constexpr ParamAddressGrid<1> switchList (int base, int stride = 1)
{
    return { base, { { { stride, numPresetKwSwitches } } } };
}

// Index 0 is the hold half and index 1 the tap half, as halfIndex gives them. The pairs of grids
// and the base tables below must all keep this order.
constexpr ParamAddressGrid<1> categories[] = { switchList (216), switchList (0) };
constexpr ParamAddressGrid<1> functions[] = { switchList (240), switchList (24) };
constexpr ParamAddressGrid<1> displayFunctions[] = { switchList (264), switchList (48) };
constexpr ParamAddressGrid<1> customLabels[] = { switchList (696, customLabelLength),
                                                 switchList (432, customLabelLength) };

constexpr ParamAddressGrid<2> valueGrid (int base)
{
    return { base, { { { numKwSwitchValues, numPresetKwSwitches }, { 1, numKwSwitchValues } } } };
}

// The values of one switch lie side by side: value 3 of hold switch 2 is 288 + 2 * 6 + 3 = 303.
constexpr ParamAddressGrid<2> switchValues[] = { valueGrid (288), valueGrid (72) };
constexpr ParamAddressGrid<1> ringColours = switchList (1069);
constexpr ParamAddressGrid<2> overrides { 960, { { { numKwSwitches, numKwLayouts }, { 1, numKwSwitches } } } };

// Link and view slots 1-4 of each half; the bases step by 24 switches, the hold half lies 96 above the tap half.
constexpr int linkBases[2][numKwLinkSlots] = { { 1189, 1213, 1237, 1261 }, { 1093, 1117, 1141, 1165 } };
constexpr int viewBases[2][numKwLinkSlots] = { { 1429, 1453, 1477, 1501 }, { 1333, 1357, 1381, 1405 } };

constexpr int halfIndex (KwSwitchHalf half)
{
    return half == KwSwitchHalf::tap ? 1 : 0;
}

// Tap switch 5 in slot 2 gives 1117 + 5 = 1122. presetSwitch must lie in 0-23, since 24 would run
// into the ids of the next slot.
bool getSlotParamId (const int (&bases)[2][numKwLinkSlots], KwSwitchHalf half, int presetSwitch, int slot,
                     int& blockId, int& paramId)
{
    // Both outputs are set before the slot is checked, so a refused slot still leaves the block
    // and the bare switch number.
    blockId = presetKwEffectId;
    paramId = presetSwitch;

    if (slot < 1 || slot > numKwLinkSlots)
        return false;

    paramId += bases[halfIndex (half)][slot - 1];
    return true;
}
} // namespace

bool getPresetKwSwitchFunctionParamId (KwSwitchHalf half, int presetSwitch, int slot, int& blockId, int& paramId)
{
    return getSlotParamId (linkBases, half, presetSwitch, slot, blockId, paramId);
}

bool getPresetKwSwitchParamId (KwSwitchHalf half, int presetSwitch, int slot, int& blockId, int& paramId)
{
    return getSlotParamId (viewBases, half, presetSwitch, slot, blockId, paramId);
}

int getPresetKwCategoryParamId (KwSwitchHalf half, int presetSwitch)
{
    return categories[halfIndex (half)].encode ({ presetSwitch });
}

bool decodePresetKwCategoryParamId (KwSwitchHalf half, int paramId, int& presetSwitch)
{
    return categories[halfIndex (half)].decode (paramId, presetSwitch);
}

int getPresetKwFunctionParamId (KwSwitchHalf half, int presetSwitch)
{
    return functions[halfIndex (half)].encode ({ presetSwitch });
}

bool decodePresetKwFunctionParamId (KwSwitchHalf half, int paramId, int& presetSwitch)
{
    return functions[halfIndex (half)].decode (paramId, presetSwitch);
}

int getPresetKwDisplayFunctionParamId (KwSwitchHalf half, int presetSwitch)
{
    return displayFunctions[halfIndex (half)].encode ({ presetSwitch });
}

int getPresetKwCustomLabelParamId (KwSwitchHalf half, int presetSwitch)
{
    return customLabels[halfIndex (half)].encode ({ presetSwitch });
}

int getPresetKwSwitchValueParamId (KwSwitchHalf half, int presetSwitch, int valueIndex)
{
    return switchValues[halfIndex (half)].encode ({ presetSwitch, valueIndex });
}

// The two halves share one colour, so no half is asked for.
int getPresetKwRingColourParamId (int presetSwitch)
{
    return ringColours.encode ({ presetSwitch });
}

int getPresetKwOverrideParamId (int layout, int switchIndex)
{
    return overrides.encode ({ layout, switchIndex });
}

bool decodePresetKwOverrideParamId (int paramId, int& layout, int& switchIndex)
{
    return overrides.decode (paramId, layout, switchIndex);
}

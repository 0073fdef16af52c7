/*
 * Maps foot-controller settings to parameter ids and back, using constant grids that pair a base
 * id with a stride and a count for each index. Per-half tables list hold first and tap second, and
 * halfIndex picks the entry. Encoders and decoders of a setting share one grid, so a changed base
 * or stride moves both together.
 */
#include "effects/KwSwitchAddresses.h"

#include "effects/ParamAddressGrid.h"

namespace
{
constexpr int customLabelLength = 11;
constexpr int layoutNameLength = 32;

// Switches of a layout are adjacent and layouts are 12 apart: layout 2, switch 3 is base + 27. One
// grid spans 108 ids.
constexpr ParamAddressGrid<2> switchGrid (int base)
{
    return { base, { { { numKwSwitches, numKwLayouts }, { 1, numKwSwitches } } } };
}

constexpr ParamAddressGrid<2> categories[] = { switchGrid (972), switchGrid (0) };
constexpr ParamAddressGrid<2> functions[] = { switchGrid (1080), switchGrid (108) };
constexpr ParamAddressGrid<2> displayFunctions[] = { switchGrid (1188), switchGrid (216) };

// Each label takes 11 ids and each layout 132. Hold, layout 1, switch 2 starts at 3429 + 132 + 22
// = 3583.
constexpr ParamAddressGrid<2> customLabelGrid (int base)
{
    return { base, { { { customLabelLength * numKwSwitches, numKwLayouts }, { customLabelLength, numKwSwitches } } } };
}

constexpr ParamAddressGrid<2> customLabels[] = { customLabelGrid (3429), customLabelGrid (2241) };

// Six values per switch make 72 ids per layout. Tap, layout 1, switch 2, value 3 is 324 + 72 + 12
// + 3 = 411.
constexpr ParamAddressGrid<3> valueGrid (int base)
{
    return { base,
             { { { numKwSwitchValues * numKwSwitches, numKwLayouts },
                 { numKwSwitchValues, numKwSwitches },
                 { 1, numKwSwitchValues } } } };
}

constexpr ParamAddressGrid<3> switchValues[] = { valueGrid (1296), valueGrid (324) };

constexpr ParamAddressGrid<2> ringColours = switchGrid (4618);
constexpr ParamAddressGrid<1> layoutNames { 1944, { { { layoutNameLength, numKwLayouts } } } };
constexpr int switchTextsBase = 5603;

// Link and view slots 1-4 of each half; the bases step by one layout block (108 parameters).
constexpr int linkBases[2][numKwLinkSlots] = { { 5162, 5270, 5378, 5486 }, { 4730, 4838, 4946, 5054 } };
constexpr int viewBases[2][numKwLinkSlots] = { { 6077, 6185, 6293, 6401 }, { 5645, 5753, 5861, 5969 } };

// The result indexes the tables above, so their hold-first order must stay in step with it.
constexpr int halfIndex (KwSwitchHalf half)
{
    return half == KwSwitchHalf::tap ? 1 : 0;
}

// Both outputs are written before the slot is checked, so they change even when the result is
// false. Tap, layout 2, switch 3, link slot 2 gives 4838 + 27 = 4865; slots count from 1, hence
// the subtraction.
bool getSlotParamId (const int (&bases)[2][numKwLinkSlots], KwSwitchHalf half, int layout, int switchIndex, int slot,
                     int& blockId, int& paramId)
{
    blockId = footControllerEffectId;
    paramId = switchGrid (0).encode ({ layout, switchIndex });

    if (slot < 1 || slot > numKwLinkSlots)
        return false;

    paramId += bases[halfIndex (half)][slot - 1];
    return true;
}
} // namespace

bool getKwSwitchFunctionParamId (KwSwitchHalf half, int layout, int switchIndex, int slot, int& blockId,
                                 int& paramId)
{
    return getSlotParamId (linkBases, half, layout, switchIndex, slot, blockId, paramId);
}

// Differs from the link lookup only in its table of bases, so the same outputs and slot limits
// hold.
bool getKwSwitchParamId (KwSwitchHalf half, int layout, int switchIndex, int slot, int& blockId, int& paramId)
{
    return getSlotParamId (viewBases, half, layout, switchIndex, slot, blockId, paramId);
}

int getKwCategoryParamId (KwSwitchHalf half, int layout, int switchIndex)
{
    return categories[halfIndex (half)].encode ({ layout, switchIndex });
}

bool decodeKwCategoryParamId (KwSwitchHalf half, int paramId, int& layout, int& switchIndex)
{
    return categories[halfIndex (half)].decode (paramId, layout, switchIndex);
}

int getKwFunctionParamId (KwSwitchHalf half, int layout, int switchIndex)
{
    return functions[halfIndex (half)].encode ({ layout, switchIndex });
}

bool decodeKwFunctionParamId (KwSwitchHalf half, int paramId, int& layout, int& switchIndex)
{
    return functions[halfIndex (half)].decode (paramId, layout, switchIndex);
}

int getKwDisplayFunctionParamId (KwSwitchHalf half, int layout, int switchIndex)
{
    return displayFunctions[halfIndex (half)].encode ({ layout, switchIndex });
}

int getKwCustomLabelParamId (KwSwitchHalf half, int layout, int switchIndex)
{
    return customLabels[halfIndex (half)].encode ({ layout, switchIndex });
}

int getKwSwitchValueParamId (KwSwitchHalf half, int layout, int switchIndex, int valueIndex)
{
    return switchValues[halfIndex (half)].encode ({ layout, switchIndex, valueIndex });
}

bool decodeKwSwitchValueParamId (KwSwitchHalf half, int paramId, int& layout, int& switchIndex, int& valueIndex)
{
    return switchValues[halfIndex (half)].decode (paramId, layout, switchIndex, valueIndex);
}

// There is one colour per switch, shared by both halves, hence no half argument.
int getKwRingColourParamId (int layout, int switchIndex)
{
    return ringColours.encode ({ layout, switchIndex });
}

// No layout enters the sum, so a switch has the same id in all layouts: switch 5 is 5608.
int getKwSwitchTextsParamId (int switchIndex)
{
    return switchTextsBase + switchIndex;
}

// Names are 32 ids apart, so layout 2 starts at 1944 + 64 = 2008.
int getKwLayoutNameParamId (int layout)
{
    return layoutNames.encode ({ layout });
}

bool decodeKwLayoutNameParamId (int paramId, int& layout)
{
    return layoutNames.decode (paramId, layout);
}

#pragma once

#include "footcontroller/SwitchEditorSupport.h"

/**
    Where the foot controller (object 199) and the per-preset object (200) keep the values of
    switch s (0-11) of layout (0-8): the tap and hold halves, the ring colour and the override.
*/
namespace KwSwitchParameters
{
constexpr int switchesPerLayout = 12, numLayouts = 9;
constexpr int tapBase = 0, holdBase = 972;
constexpr int functionOffset = 108, displayOffset = 216, valuesOffset = 324, valuesPerLayout = 72, valuesPerSwitch = 6;
constexpr int tapLabelBase = 2241, holdLabelBase = 3429, labelsPerLayout = 132, labelLength = 11;
constexpr int firstRingColour = 4618;
constexpr int firstOverride = 960; ///< of the per-preset object

/** The parameter of a half's drop-down slot (SwitchEditorSupport::FunctionSlot); for the custom
    label the first of its eleven characters. */
constexpr int parameterOf (bool tap, int slot, int layout, int s) noexcept
{
    const auto base = tap ? tapBase : holdBase;
    const auto first = switchesPerLayout * layout + s;

    switch (slot)
    {
        case SwitchEditorSupport::categorySlot: return base + first;
        case SwitchEditorSupport::functionSlot: return base + functionOffset + first;
        case SwitchEditorSupport::displaySlot:  return base + displayOffset + first;
        case SwitchEditorSupport::customSlot:   return (tap ? tapLabelBase : holdLabelBase) + labelsPerLayout * layout + labelLength * s;
        default: return base + valuesOffset + valuesPerLayout * layout + valuesPerSwitch * s + (slot - SwitchEditorSupport::firstValueSlot);
    }
}

/** True for a character of a custom label, tap or hold, of any switch. */
constexpr bool isLabelParameter (int parameterId) noexcept
{
    return parameterId >= tapLabelBase && parameterId < holdLabelBase + numLayouts * labelsPerLayout;
}

constexpr int ringColourOf (int layout, int s) noexcept { return firstRingColour + switchesPerLayout * layout + s; }
constexpr int overrideOf (int layout, int s) noexcept { return firstOverride + switchesPerLayout * layout + s; }
} // namespace KwSwitchParameters

#pragma once

#include <juce_core/juce_core.h>

/** The first and last effect ids of the shunts, the pass-through blocks of the grid. */
constexpr int firstShuntEffectId = 1024;
constexpr int lastShuntEffectId = 1087;

/** True for the shunt ids 1024-1087. */
constexpr bool isShuntId (juce::uint16 effectId) noexcept
{
    return effectId >= firstShuntEffectId && effectId <= lastShuntEffectId;
}

#pragma once

#include "Ded3DeviceManager.h"
#include "protocol/ShuntIds.h"

/** What the operation starters share: the checks and packing of their arguments. */
namespace StarterArguments
{
/** A block a starter may act on: not block 0 and not a shunt. */
inline bool isEditableBlock (int blockId) noexcept
{
    const auto id = (juce::uint16) blockId;
    return id != 0 && ! isShuntId (id);
}

/** Two 16-bit values in one word, the first in the high half. */
inline juce::int32 packPair (int high, int low) noexcept
{
    return (juce::int32) (((juce::uint32) (high & 0xFFFF) << 16) | (juce::uint32) (low & 0xFFFF));
}

/** Starts the operation and stores its packed argument; false when it did not start. */
inline bool startWithPackedArgument (Ded3DeviceManager& devices, PresetStateMachine& operation, juce::int32 argument)
{
    if (devices.startOperation (&operation) != Ded3DeviceManager::StartResult::started)
        return false;

    operation.packedArg = argument;
    return true;
}
} // namespace StarterArguments

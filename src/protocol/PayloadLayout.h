#pragma once

#include "protocol/DeviceInfo.h"
#include "protocol/SysExFrame.h"

/** One row of a payload layout: a field's number, the frame byte where it starts and its width
    in septets (for a repeated field, the width of the whole data area). */
struct PayloadField
{
    int field, position, septets;
};

/** A read-only table of payload fields ended by a row of three -1. */
using PayloadLayout = const PayloadField*;

/** True for third-generation model bytes (0x10 and above), whose payloads differ from the
    earlier generation's. */
constexpr bool isThirdGenerationModel (juce::uint8 model) noexcept
{
    return model >= DeviceModel::zibFx3;
}

/** True for the earlier models that split cab numbers into two bytes (6, 7 and 8). */
constexpr bool splitsCabNumbers (juce::uint8 model) noexcept
{
    return model >= DeviceModel::zibFx2Xl && model <= DeviceModel::tz6;
}

/** The layout of the given function's payload for a model, or nullptr when the function has no
    layout for that model's generation. */
PayloadLayout getPayloadLayout (juce::uint8 function, juce::uint8 model) noexcept;

/** The position of the first row with that field, -1 when absent (or for no layout). */
int layoutFieldPosition (PayloadLayout layout, int field) noexcept;

/** The septets of the first row with that field, -1 when absent (or for no layout). */
int layoutFieldSeptets (PayloadLayout layout, int field) noexcept;

/** The sum of all rows' septets: the payload length of a fixed-size message. */
int layoutPayloadLength (PayloadLayout layout) noexcept;

/** Reads a field of a message by its layout; 0 when the field is absent or runs past the end. */
juce::uint32 readLayoutField (const SysExReader& message, PayloadLayout layout, int field) noexcept;

/** Writes a field into a payload that starts at frame byte 6; an absent field writes nothing. */
void writeLayoutField (juce::MemoryBlock& payload, PayloadLayout layout, int field, juce::uint32 value);

/** A zeroed payload of the layout's length. */
juce::MemoryBlock makeLayoutPayload (PayloadLayout layout);

#pragma once

#include "effects/ModelCatalogue.h"

#include <juce_core/juce_core.h>

struct DeviceVersionInfo;

/**
    Brings the data of a library block saved on another firmware or on a related model (the KR2,
    the Zib-Fx III) to the KR5's parameter set: which blocks changed between two KR5 firmware
    versions, and the conversion of one stored block-data sequence through the block parameter
    translation.

    It keeps no state and touches no shared data: conversions may run on any thread beside the
    message builders of others, since the data it builds is framed for the KR5 whatever model
    byte the program currently sends with.
*/
class BlockDataConverter
{
public:
    /** The model the converted data is for: the KR5. */
    static constexpr int targetModel = 18;

    /** True when a block of the effect type saved on the KR5's entry firmware needs converting to
        be used on a KR5 running the connected firmware (both compared with the beta flag
        cleared): the Amplifier, Reverb and Delay changed at 2.03, the Amplifier at 4.00, the
        Amplifier, Pitch Shifter, Gate / Expander and the inputs at 12.00, the Cabinet at 7.01. */
    static bool needsConversion (int effectType, FirmwareVersion entry, FirmwareVersion connected) noexcept;

    /**
        Converts one block-data sequence (0x74 header, 0x75 values, 0x76 end) of an entry saved
        with the given version into the KR5's sequence for the connected firmware, in place.

        Every channel of the source block (the channel count of the source model's block type; each
        channel holds the values divided evenly among them) is translated into the KR5's count of
        values per channel, and the result is framed for the KR5 in messages of at most 256 values.
        Returns 0, or 9 with the data unchanged when the data is not one of our SysEx sequences
        (shorter than 6 bytes, another maker's id, messages that do not parse or whose count does
        not match the values), when the source model does not have the block or its values do not
        divide evenly among the channels, or when the KR5 lacks the block.
    */
    int convert (const DeviceVersionInfo& entryVersion, const DeviceVersionInfo& connected, juce::MemoryBlock& data) const;
};

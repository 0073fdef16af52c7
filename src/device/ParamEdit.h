#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

/**
    One parameter write as panels hand it to the device: the block (effect id), the parameter,
    the kind of parameter message and the value. Integer values travel as floats (5 as 5.0); the
    message carries the float's 32 bits.
*/
struct ParamEdit
{
    juce::uint16 effectId = 0;
    juce::uint16 parameterId = 0;
    juce::int32 kind = 0;
    float value = 0.0f;

    /** The same block, parameter and kind: writes of one parameter that may replace each other. */
    bool isSameTarget (const ParamEdit& other) const noexcept
    {
        return effectId == other.effectId && parameterId == other.parameterId && kind == other.kind;
    }

    /** The value's 32 bits, as the message carries them. */
    juce::uint32 getValueBits() const noexcept
    {
        juce::uint32 bits = 0;
        static_assert (sizeof (bits) == sizeof (value), "a float travels as 32 bits");
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }
};

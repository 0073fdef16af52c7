#include "SimulatedDefinitions.h"

#include "SimulatedAmpTypes.h"
#include "SimulatedBlockTypes.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int shortFormSize = 32, longFormSize = 36;
constexpr int maxNameLength = 32;

/** A definition written by hand for one parameter of a run of effect ids (the instances of one
    block type). */
struct AuthoredDefinition
{
    int firstEffectId, lastEffectId, parameterId;
    SimulatedDefinitions::Definition definition;
};

SimulatedDefinitions::Definition named (int kind, int minimum, juce::StringArray names, bool longForm = false)
{
    SimulatedDefinitions::Definition definition;
    definition.kind = kind;
    definition.minimum = (float) minimum;
    definition.maximum = (float) (minimum + names.size() - 1);
    definition.valueNames = std::move (names);
    definition.longForm = longForm;
    return definition;
}

SimulatedDefinitions::Definition unnamed (int kind, float minimum, float maximum, juce::int32 scale, juce::uint16 flags)
{
    SimulatedDefinitions::Definition definition;
    definition.kind = kind;
    definition.minimum = minimum;
    definition.maximum = maximum;
    definition.displayScale = scale;
    definition.flags = flags;
    return definition;
}

const std::vector<AuthoredDefinition>& authoredDefinitions()
{
    constexpr juce::uint16 modifierAssignable = 1;

    static const std::vector<AuthoredDefinition> table {
        { 1, 1, 5, named (1, 0, { "Off", "On", "Follow the preset, else stay off" }) },
        { 3, 34, 0, named (1, 0, { "None", "LFO 1", "LFO 2", "Envelope", "Expression 1", "Expression 2" }) },
        { 3, 34, 17, named (1, 0, { "A", "B", "C", "D" }) },
        { 46, 49, 9, unnamed (13, 0.0f, 1.0f, 1, modifierAssignable) },
        { 46, 49, 12, named (10, 0, { "Studio Compressor", "Optical Compressor", "Tube Compressor", "Pedal Compressor" }, true) },
        { 58, 61, 3, named (12, 0, { "Thru", "Mute FX Out", "Mute Out" }, true) },
        { 58, 61, SimulatedAmpTypes::typeParameterId,
          named (10, 0, juce::StringArray (SimulatedAmpTypes::names, SimulatedAmpTypes::count)) },
        { 58, 61, 20, unnamed (11, 1.0f, 8.0f, 1, 0) },
        { 58, 61, 21, unnamed (14, -12.0f, 12.0f, 10, modifierAssignable) },
        { 58, 61, 22, named (2, 0, { "Low", "Mid", "High" }, true) },
    };

    return table;
}

void putWord (juce::uint8* data, int offset, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[offset + i] = (juce::uint8) (value >> (8 * i));
}

void putFloat (juce::uint8* data, int offset, float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    putWord (data, offset, bits);
}
} // namespace

bool SimulatedDefinitions::find (int effectId, int parameterId, Definition& out)
{
    const auto count = juce::jmax (parametersPerBlock, SimulatedBlockTypes::getParameterCount (effectId));

    if (effectId < firstEffectId || effectId > lastEffectId || ! juce::isPositiveAndBelow (parameterId, count))
        return false;

    for (const auto& row : authoredDefinitions())
    {
        if (effectId >= row.firstEffectId && effectId <= row.lastEffectId && parameterId == row.parameterId)
        {
            out = row.definition;
            return true;
        }
    }

    out = unnamed (0, 0.0f, 10.0f, 1, parameterId % 2 == 0 ? 1 : 0);
    out.longForm = parameterId % 4 == 3;
    return true;
}

void SimulatedDefinitions::answer (const ParamMessage& request, ParamMessage& reply)
{
    Definition definition;

    if (find (request.a, request.b, definition))
        answerWith (definition, request, reply);
    else
        reply.status = unsupportedStatus;
}

void SimulatedDefinitions::answerWith (const Definition& definition, const ParamMessage& request, ParamMessage& reply)
{
    if (request.kind == paramKindDefinition)
    {
        if (definition.replyStatus != 0)
            reply.status = definition.replyStatus;
        else
            writeDefinition (definition, reply);

        return;
    }

    // A minimum that is no number, or too large to count from, names no value.
    const auto countable = std::isfinite (definition.minimum) && std::abs (definition.minimum) < 1.0e15f;
    const auto index = countable ? (juce::int64) (juce::int32) request.value - (juce::int64) std::llround (definition.minimum)
                                 : (juce::int64) -1;

    if (! juce::isPositiveAndBelow (index, (juce::int64) definition.valueNames.size()))
    {
        reply.status = unsupportedStatus;
        return;
    }

    const auto name = definition.valueNames[(int) index];
    reply.length = juce::jmin ((int) name.getNumBytesAsUTF8(), maxNameLength);
    std::memcpy (reply.data, name.toRawUTF8(), (size_t) reply.length);
}

void SimulatedDefinitions::writeDefinition (const Definition& definition, ParamMessage& reply)
{
    const int shift = definition.longForm ? longFormSize - shortFormSize : 0;
    std::memset (reply.data, 0, longFormSize);
    putWord (reply.data, 4, (juce::uint32) (definition.kind << 4));
    putFloat (reply.data, 8, definition.minimum);
    putFloat (reply.data, 12, definition.maximum);

    if (definition.longForm)
        putWord (reply.data, 16, unusedWord);

    putWord (reply.data, 16 + shift, (juce::uint32) definition.displayScale);
    putWord (reply.data, 20 + shift, (juce::uint32) definition.further);
    putWord (reply.data, 24 + shift, definition.valueNames.isEmpty() ? 0u : 1u);
    reply.data[28 + shift] = (juce::uint8) (definition.flags & 0xFF);
    reply.data[29 + shift] = (juce::uint8) (definition.flags >> 8);
    reply.length = definition.longForm ? longFormSize : shortFormSize;

    if (definition.replyLength > 0)
    {
        const auto length = juce::jmin (definition.replyLength, ParamMessage::maxDataLength);

        if (length > reply.length)
            std::memset (reply.data + reply.length, 0, (size_t) (length - reply.length));

        reply.length = length;
    }
}

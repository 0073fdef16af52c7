/*
 * Checks the parameter definitions that the simulated device offers, both as reply bytes and as
 * Definition structures. askDefinition builds a request and passes it straight to
 * SimulatedDefinitions::answer, so no transport is involved, and wordAt picks 32-bit fields out of
 * the reply. The other route is find(), which fills a Definition for an effect id and parameter
 * id. One test follows both routes for the same parameters and expects them to agree. Byte offsets
 * from 16 on depend on the reply's length, as the long layout has an extra word there.
 */
#include "simulator/SimulatedAmpTypes.h"
#include "simulator/SimulatedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
// The meaning of value depends on the kind: for a value name it is the index of the wanted name,
// while requests for a definition leave it at 0.
ParamMessage askDefinition (int kind, int effectId, int parameterId, juce::uint32 value = 0)
{
    ParamMessage request;
    request.kind = kind;
    request.a = effectId;
    request.b = parameterId;
    request.value = value;

    // The reply starts as a copy of the request, so a field that answer() leaves untouched still
    // holds what the request had.
    ParamMessage reply = request;
    SimulatedDefinitions::answer (request, reply);
    return reply;
}

juce::uint32 wordAt (const ParamMessage& reply, int offset)
{
    // The bytes are combined as little-endian whatever the host's own order, and without requiring
    // the offset to be aligned.
    return juce::ByteOrder::littleEndianInt (reply.data + offset);
}
} // namespace

TEST (SimulatedDefinitionsTest, EveryParameterOfEveryBlockIsDefinedInOneOfTwoLayouts)
{
    int longForms = 0;

    // The last effect id is included in the sweep, while parametersPerBlock is a count and
    // therefore excluded.
    for (int effectId = SimulatedDefinitions::firstEffectId; effectId <= SimulatedDefinitions::lastEffectId; ++effectId)
    {
        for (int parameterId = 0; parameterId < SimulatedDefinitions::parametersPerBlock; ++parameterId)
        {
            const auto reply = askDefinition (paramKindDefinition, effectId, parameterId);
            ASSERT_EQ (reply.status, 0);
            ASSERT_TRUE (reply.length == 32 || reply.length == 36);

            // The long form is the 32-byte layout with one more word at offset 16, which must hold
            // the unusedWord marker.
            if (reply.length == 36)
            {
                ++longForms;
                EXPECT_EQ (wordAt (reply, 16), SimulatedDefinitions::unusedWord);
            }
        }
    }

    // Without a single long reply the branch above would not run, and the test would pass without
    // having checked the marker.
    EXPECT_GT (longForms, 0);
}

TEST (SimulatedDefinitionsTest, ADefinitionCarriesItsKindRangeAndNames)
{
    const auto type = askDefinition (paramKindDefinition, 59, 10);
    EXPECT_EQ (type.length, 32);
    // The kind sits in bits 4 to 7 of the word at offset 4, so the shift and mask remove its
    // neighbours. It is 10 for the type and 13 for the on/off parameter below.
    EXPECT_EQ ((wordAt (type, 4) >> 4) & 0x0F, 10u);
    EXPECT_EQ (wordAt (type, 24), 1u) << "the amplifier's type is named";

    const auto bypass = askDefinition (paramKindDefinition, 47, 9);
    EXPECT_EQ ((wordAt (bypass, 4) >> 4) & 0x0F, 13u) << "on/off";
    EXPECT_EQ (wordAt (bypass, 24), 0u);
    EXPECT_EQ (bypass.data[28] & 1, 1) << "modifier-assignable";

    const auto continuous = askDefinition (paramKindDefinition, 100, 12);
    float maximum = 0.0f;
    // Copying the bytes avoids reading a float through a pointer that may be unaligned and has the
    // wrong type.
    std::memcpy (&maximum, continuous.data + 12, sizeof (maximum));
    EXPECT_EQ (maximum, 10.0f) << "the generated default runs from 0 to 10";
    EXPECT_EQ (wordAt (continuous, 16), 1u) << "with display scale 1";
}

TEST (SimulatedDefinitionsTest, ValueNamesExistOnlyInsideANamedRange)
{
    const auto name = askDefinition (paramKindValueName, 1, 5, 2);
    ASSERT_EQ (name.status, 0);
    // This name is exactly 32 characters long and the length is 32 as well, so there is no room
    // for a terminator. The text has to be read with the reply's length.
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) name.data, name.length), "Follow the preset, else stay off");
    EXPECT_EQ (name.length, 32);

    const auto ampType = askDefinition (paramKindValueName, 60, SimulatedAmpTypes::typeParameterId, 1);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) ampType.data, ampType.length), SimulatedAmpTypes::names[1])
        << "the Amp types the layouts name";

    struct Case
    {
        const char* what;
        int kind, effectId, parameterId;
        juce::uint32 value;
    };

    // Each row breaks one condition. Name indexes start at 0, so SimulatedAmpTypes::count is the
    // first one past the end. Parameter 20 refuses index 0 although its effect exists. The
    // remaining rows use ids without a definition or without names.
    for (const auto& c : { Case { "past the names", paramKindValueName, 60, 10, SimulatedAmpTypes::count },
                           Case { "before the names", paramKindValueName, 60, 20, 0 },
                           Case { "an unnamed parameter", paramKindValueName, 60, 6, 0 },
                           Case { "no effect", paramKindDefinition, 0, 0, 0 },
                           Case { "past the effects", paramKindDefinition, 202, 0, 0 },
                           Case { "a shunt", paramKindValueName, 1024, 0, 0 },
                           Case { "past the parameters", paramKindDefinition, 46, 64, 0 },
                           Case { "a negative parameter", paramKindDefinition, 46, -1, 0 } })
    {
        // The trace adds the row's description to a failure, since the checked expression reads
        // the same for each row.
        SCOPED_TRACE (c.what);
        EXPECT_EQ (askDefinition (c.kind, c.effectId, c.parameterId, c.value).status, SimulatedDefinitions::unsupportedStatus);
    }
}

TEST (SimulatedDefinitionsTest, TheEditorPagesAndOptionListsFindTheirParameters)
{
    struct Case { int effectId, parameterId, minimum, maximum, scale; const char* firstName; };

    // An empty firstName stands for a parameter without names: reading index 0 of an empty
    // StringArray gives an empty string. A row can also have a display scale other than 1, such as
    // 66/24 with 10.
    for (auto c : { Case { 66, 10, 0, 23, 1, "Small Room" }, Case { 66, 24, 0, 8, 10, "" },
                    Case { 1, 148, 0, 147, 1, "" }, Case { 1, 659, 0, 147, 1, "" }, Case { 1, 67, 0, 2, 1, "Type 10" },
                    Case { 3, 9, 0, 3, 1, "Off" }, Case { 62, 85, 0, 4, 1, "Off" }, Case { 65, 88, 0, 4, 1, "Off" },
                    Case { 113, 107, 0, 11, 1, "C" }, Case { 1, 8663, 0, 2, 1, "off" } })
    {
        SimulatedDefinitions::Definition definition;
        ASSERT_TRUE (SimulatedDefinitions::find (c.effectId, c.parameterId, definition)) << c.parameterId;
        EXPECT_EQ ((int) definition.minimum, c.minimum) << c.effectId << "/" << c.parameterId;
        EXPECT_EQ ((int) definition.maximum, c.maximum) << c.effectId << "/" << c.parameterId;
        EXPECT_EQ (definition.displayScale, c.scale) << c.effectId << "/" << c.parameterId;
        EXPECT_EQ (definition.valueNames[0], c.firstName) << c.effectId << "/" << c.parameterId;
    }

    // Two equal names, for the sorted lists that keep the first id of equal names.
    SimulatedDefinitions::Definition modifier;
    ASSERT_TRUE (SimulatedDefinitions::find (3, 9, modifier));
    EXPECT_EQ (modifier.valueNames[1], modifier.valueNames[3]);
}

TEST (SimulatedDefinitionsTest, HarmonyTapTimeSceneValueAndScaleShiftDefinitions)
{
    struct Case
    {
        int effectId, first, last, kind;
        float minimum, maximum;
        const char* firstName;
        const char* lastName;
    };

    // The kind is 1 for the intervals and scale shifts and 0 for the two continuous rows. A kind
    // of 1 does not imply names, since the scale shifts have none in their row.
    const Case cases[] {
        { 110, 4, 7, 1, 0.0f, 48.0f, "-24", "+24" },  // the Pitch Shifter's harmony intervals
        { 158, 17, 26, 0, 0.0f, 10.0f, nullptr, nullptr }, // the Ten-Tap's tap times, in seconds
        { 2, 72, 103, 0, 0.0f, 1.0f, nullptr, nullptr },   // the scene controllers' values
        { 1, 916, 1299, 1, -100.0f, 100.0f, nullptr, nullptr }, // the custom scales' note shifts
    };

    for (const auto& c : cases)
    {
        // Only the two ends of each run of ids are tried, for example 72 and 103, because a wrong
        // bound shows there first.
        for (auto param : { c.first, c.last })
        {
            SimulatedDefinitions::Definition definition;
            ASSERT_TRUE (SimulatedDefinitions::find (c.effectId, param, definition)) << c.effectId << "/" << param;
            EXPECT_EQ (definition.kind, c.kind) << c.effectId << "/" << param;
            EXPECT_EQ (definition.minimum, c.minimum);
            EXPECT_EQ (definition.maximum, c.maximum);

            // A null firstName marks a row whose names are not checked.
            if (c.firstName != nullptr)
            {
                EXPECT_EQ (definition.valueNames[0], c.firstName);
                EXPECT_EQ (definition.valueNames[definition.valueNames.size() - 1], c.lastName);
                // The index is the interval plus 24, so no shift is at 24 and index 31 reads "+7".
                EXPECT_EQ (definition.valueNames[24], "0");
                EXPECT_EQ (definition.valueNames[31], "+7");
            }
        }
    }
}

TEST (SimulatedDefinitionsTest, ThePagesListsAreNamedAndTheirContinuousValuesHaveUnitsAndAStart)
{
    constexpr int chorus = 78, chorus4 = 81, delay = 70;

    struct Case
    {
        int effectId, parameterId;
        juce::StringArray names;
        float minimum, maximum;
        const char* units;
        float initial;
    };

    // A named row's maximum is its number of names less one, so eight types run from 0 to 7.
    // Continuous rows have an empty list and a start of their own, which need not be the minimum:
    // 78/12 runs from -100 to 100 and starts at 0.
    const Case cases[] {
        { chorus, 0, { "Type 1", "Type 2", "Type 3", "Type 4", "Type 5", "Type 6", "Type 7", "Type 8" }, 0.0f, 7.0f, "", 0.0f },
        { chorus4, 3, { "None", "1/4", "1/8", "1/16", "1/4 Dot", "1/8 Triplet" }, 0.0f, 5.0f, "", 0.0f },
        { chorus, 13, { "Thru", "Mute FX Out", "Mute Out", "Mute FX In", "Mute In" }, 0.0f, 4.0f, "", 0.0f },
        { chorus, 1, { "Voices 1", "Voices 2", "Voices 3", "Voices 4" }, 0.0f, 3.0f, "", 0.0f },
        { chorus, 5, {}, 200.0f, 20000.0f, "Hz", 20000.0f },
        { chorus, 12, {}, -100.0f, 100.0f, "%", 0.0f },
        { chorus, 10, {}, 0.0f, 100.0f, "%", 50.0f },
        { chorus, 11, {}, -80.0f, 20.0f, "dB", 0.0f },
        { delay, 12, {}, 0.0f, 2000.0f, "ms", 250.0f },
    };

    for (const auto& c : cases)
    {
        SimulatedDefinitions::Definition definition;
        ASSERT_TRUE (SimulatedDefinitions::find (c.effectId, c.parameterId, definition));
        const auto where = juce::String (c.effectId) + "/" + juce::String (c.parameterId);
        EXPECT_EQ (definition.valueNames, c.names) << where;
        EXPECT_EQ (definition.kind, c.names.isEmpty() ? 0 : 1) << where;
        EXPECT_EQ (definition.minimum, c.minimum) << where;
        EXPECT_EQ (definition.maximum, c.maximum) << where;
        EXPECT_EQ (definition.units, c.units) << where;
        // The start is optional, and a definition without one counts as 0 here. That is how the
        // named rows can expect 0.
        EXPECT_EQ (definition.initial.value_or (0.0f), c.initial) << where;

        // The wire carries the same: the names behind the string flag, the flags as before.
        const auto reply = askDefinition (paramKindDefinition, c.effectId, c.parameterId);
        // In the 36-byte layout the extra word moves the later fields up by four, so the string
        // flag is at 28 instead of 24 and the flags byte at 32 instead of 28.
        const auto shift = reply.length == 36 ? 4 : 0;
        EXPECT_EQ (wordAt (reply, 24 + shift), c.names.isEmpty() ? 0u : 1u) << where;
        // In these rows the lowest flag bit follows the parameter id: set for even ids such as 12,
        // clear for odd ones such as 13. It is not a general rule, as 47/9 in an earlier test is
        // odd and has the bit set.
        EXPECT_EQ (reply.data[28 + shift] & 1, c.parameterId % 2 == 0 ? 1 : 0) << where;

        if (! c.names.isEmpty())
        {
            // Asking for the last name by index confirms that the value-name replies reach the end
            // of the same list.
            const auto last = askDefinition (paramKindValueName, c.effectId, c.parameterId, (juce::uint32) (c.names.size() - 1));
            EXPECT_EQ (juce::String::fromUTF8 ((const char*) last.data, last.length), c.names[c.names.size() - 1]) << where;
        }
    }
}

/*
 * Checks how the simulated KR5's parameters answer messages: how written values are clamped,
 * stepped and normalised, when the preset counts as edited, and which texts and graphs are
 * reported. The fixture puts its two blocks on the grid and saves, so a test starts with an
 * unedited preset; ask then passes one request to SimulatedParameters::answer and returns the
 * reply. Values travel as the bit pattern of a float, converted by bitsOf and floatOf, while
 * raw-value replies are plain integers. Most checks compare the reply with the stored value, so
 * both views must agree.
 */
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Here amp, reverb and controllers are block numbers, while reverbType and tempo are parameter
// numbers within reverb and controllers.
constexpr int amp = 58, reverb = 66, reverbType = 10, controllers = 2, tempo = 32;

// Copies the bits instead of converting the number: 1.0f becomes 0x3f800000, not 1. Using memcpy
// avoids the undefined behaviour of reading a float through an integer pointer.
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// The inverse of bitsOf. Replies to paramKindRawValue must not pass through it: they hold the
// integer itself, and 7 read as float bits would be almost 0.
float floatOf (juce::uint32 bits)
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

SimulatedDefinitions::Definition range (int kind, float minimum, float maximum)
{
    SimulatedDefinitions::Definition definition;
    definition.kind = kind;
    definition.minimum = minimum;
    definition.maximum = maximum;
    return definition;
}

/** The simulated KR5's values without its ports, with Amp 1 and Reverb 1 on the grid. */
struct SimulatedValueWriteTest : ::testing::Test
{
    SimulatedValueWriteTest()
    {
        for (auto block : { amp, reverb })
        {
            auto cell = 0;

            // Finds the first empty cell, where getBlockAt gives 0; the search relies on the grid
            // having one. A block the preset already holds is not placed a second time.
            while (parameters.getBlockAt (cell) != 0)
                ++cell;

            if (! parameters.hasBlock (block))
            {
                EXPECT_TRUE (parameters.placeBlock (cell, block));
            }
        }

        ParamMessage save, reply;
        save.kind = paramKindSavePreset;
        parameters.answer (save, reply); // stored: the preset is no longer edited
        EXPECT_EQ (reply.status, 0);
    }

    // Sends one request without a channel, so a write lands in the block's current channel. Reads
    // pass 0 as the value.
    ParamMessage ask (int kind, int a, int b, float value)
    {
        ParamMessage request, reply;
        request.kind = kind;
        request.a = a;
        request.b = b;
        request.value = bitsOf (value);
        parameters.answer (request, reply);
        return reply;
    }

    // Must stay declared before parameters, which is constructed from it: members are initialised
    // in the order of their declaration.
    SimulatedMemory memory;
    SimulatedParameters parameters { memory };
};
} // namespace

TEST_F (SimulatedValueWriteTest, EveryWriteKindLeavesItsValueClampedToTheDefinition)
{
    // Comparisons with NaN are false, so clamping by comparison alone cannot bring it into a
    // range; the row that uses it expects the start value 3 to stay.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* what;
        SimulatedDefinitions::Definition definition;
        float start;
        int kind;
        // The stored value is in device units. The echo is what the reply carries: device units
        // for kinds 9 and 16, the normalised position for the others in the table.
        float value, stored, echo;
    };

    const auto bipolar = range (0, -12.0f, 12.0f), whole = range (11, 1.0f, 8.0f), onOff = range (13, 0.0f, 1.0f);

    // On the range -12 to 12, normalised 0.25 is -12 + 0.25 * 24 = -6. A coarse step is 24 / 100 =
    // 0.24, echoed as (0.24 + 12) / 24 = 0.51. On 1 to 8, a step from 3 gives 4, echoed as (4 - 1)
    // / 7. A reset ignores the value sent with it.
    const Case cases[] {
        { "device units", bipolar, 0.0f, 9, 7.5f, 7.5f, 7.5f },
        { "device units above the range", bipolar, 0.0f, 9, 30.0f, 12.0f, 12.0f },
        { "device units below the range", bipolar, 0.0f, 9, -30.0f, -12.0f, -12.0f },
        { "a number that is none keeps the value", bipolar, 3.0f, 9, nan, 3.0f, 3.0f },
        { "kind 16 carries device units", whole, 1.0f, 16, 5.0f, 5.0f, 5.0f },
        { "normalised", bipolar, 0.0f, 82, 0.25f, -6.0f, 0.25f },
        { "normalised above 1", bipolar, 0.0f, 82, 1.5f, 12.0f, 1.0f },
        { "normalised below 0", bipolar, 0.0f, 82, -0.5f, -12.0f, 0.0f },
        { "a reset goes to the value nearest 0", bipolar, 5.0f, 15, 3.0f, 0.0f, 0.5f },
        { "a reset of a range above 0", whole, 6.0f, 15, 0.0f, 1.0f, 0.0f },
        { "coarse step up: a hundredth of the range", bipolar, 0.0f, 10, 0.0f, 0.24f, 0.51f },
        { "coarse step down", bipolar, 0.0f, 11, 0.0f, -0.24f, 0.49f },
        { "fine step up: a thousandth", bipolar, 0.0f, 12, 0.0f, 0.024f, 0.501f },
        { "fine step down", bipolar, 0.0f, 13, 0.0f, -0.024f, 0.499f },
        { "a step stops at the end", bipolar, 12.0f, 10, 0.0f, 12.0f, 1.0f },
        { "whole values step by 1", whole, 3.0f, 10, 0.0f, 4.0f, 3.0f / 7.0f },
        { "whole values step by 1 when fine too", whole, 3.0f, 13, 0.0f, 2.0f, 1.0f / 7.0f },
        { "a whole step stops at the end", whole, 1.0f, 11, 0.0f, 1.0f, 0.0f },
        { "on/off steps up to on", onOff, 0.0f, 12, 0.0f, 1.0f, 1.0f },
        { "on/off steps down to off", onOff, 1.0f, 11, 0.0f, 0.0f, 0.0f },
    };

    int parameter = 20;

    for (const auto& c : cases)
    {
        // A parameter of its own for each row, 21 to 40, so that no row meets a definition or
        // value left by another.
        ++parameter;
        parameters.replaceDefinition (amp, parameter, c.definition);
        // Mind the argument order: editValue takes the parameter before the channel, getValue the
        // channel before the parameter. Swapped integers would still compile.
        ASSERT_TRUE (parameters.editValue (amp, parameter, 0, c.start));
        const auto reply = ask (c.kind, amp, parameter, c.value);

        ASSERT_EQ (reply.status, 0) << c.what;
        EXPECT_NEAR (parameters.getValue (amp, 0, parameter), c.stored, 1.0e-5f) << c.what;
        EXPECT_NEAR (floatOf (reply.value), c.echo, 1.0e-5f) << c.what;
        EXPECT_NEAR (floatOf (ask (paramKindNormalizedValue, amp, parameter, 0.0f).value),
                     parameters.getNormalisedValue (amp, 0, parameter), 1.0e-6f)
            << c.what << ": kind 25 reads it back normalised";
        // The raw value is cut towards zero, so 7.5 reads 7 and -0.24 reads 0. The cast to int
        // brings back negative values such as -12 from the unsigned field.
        EXPECT_EQ ((int) ask (paramKindRawValue, amp, parameter, 0.0f).value, (int) c.stored) << c.what;
    }
}

TEST_F (SimulatedValueWriteTest, AWriteGoesToTheCurrentChannelMarksThePresetEditedAndMovesTheCounter)
{
    ASSERT_TRUE (parameters.selectChannel (amp, 2));
    ASSERT_FALSE (parameters.isEdited());
    // Taken after the channel is selected, so that only the writes below count towards the
    // difference.
    const auto counter = parameters.getChangeCounter (amp);
    const auto otherCounter = parameters.getChangeCounter (reverb);

    ASSERT_EQ (ask (paramKindSetNormalizedValue, amp, 60, 0.3f).status, 0);
    EXPECT_FLOAT_EQ (parameters.getValue (amp, 2, 60), 3.0f) << "the generated range is 0 to 10";
    EXPECT_FLOAT_EQ (parameters.getNormalisedValue (amp, 2, 60), 0.3f);
    EXPECT_EQ (parameters.getValue (amp, 0, 60), 0.0f) << "the other channels keep theirs";
    EXPECT_TRUE (parameters.isEdited());
    EXPECT_EQ (parameters.getChangeCounter (amp), counter + 1);
    EXPECT_EQ (parameters.getChangeCounter (reverb), otherCounter) << "only the written block's counter moves";

    // Starting from 3, each kind in this order changes the value: to 1, a coarse step up and down,
    // a fine step up and down, a reset to 0, then 1 again. Each must move the counter by exactly
    // one.
    for (auto kind : { 9, 10, 11, 12, 13, 15, 16 })
    {
        const auto before = parameters.getChangeCounter (amp);
        ASSERT_EQ (ask (kind, amp, 60, 1.0f).status, 0) << kind;
        EXPECT_EQ (parameters.getChangeCounter (amp), before + 1) << kind;
    }
}

TEST_F (SimulatedValueWriteTest, WritesOfTheDevicesOwnSettingsAndLayoutsLeaveThePresetUnedited)
{
    constexpr int globalBlock = 1, editorRefresh = 14906, globalSlotType = 8309;
    constexpr int footController = 199, switchTextsLayout = 5602, firstFollowedLayout = 2237, layout3Switch5Category = 12 * 2 + 5;
    constexpr int perPresetSwitches = 200, firstOverride = 960, performance = 201;

    struct Case
    {
        int block, parameter;
        float value;
        bool edits;
        const char* what;
    };

    const Case cases[] {
        { globalBlock, editorRefresh, 0.0f, false, "the editor's refresh flag" },
        { globalBlock, globalSlotType, 1.0f, false, "a global performance slot" },
        { footController, switchTextsLayout, 3.0f, false, "the layout whose switch texts are reported" },
        { footController, firstFollowedLayout, 2.0f, false, "the layout a foot controller shows" },
        { footController, layout3Switch5Category, 8.0f, false, "a switch of a layout" },
        { perPresetSwitches, firstOverride, 4.0f, true, "the preset's override of a layout switch" },
        { performance, 0, 1.0f, true, "the per-preset performance block" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Loading clears the edited mark left by the previous row. It is repeated before the
        // front-panel edit, since the write over the wire may have set the mark again.
        ASSERT_TRUE (parameters.loadPreset (0));
        ASSERT_FALSE (parameters.isEdited());
        ASSERT_EQ (ask (paramKindSetValue, c.block, c.parameter, c.value).status, 0);
        EXPECT_EQ (parameters.getValue (c.block, 0, c.parameter), c.value);
        EXPECT_EQ (parameters.isEdited(), c.edits) << "written over the wire";

        ASSERT_TRUE (parameters.loadPreset (0));
        ASSERT_TRUE (parameters.editValue (c.block, c.parameter, 0, c.value));
        EXPECT_EQ (parameters.isEdited(), c.edits) << "edited on the front panel";
    }
}

TEST_F (SimulatedValueWriteTest, ListsTakeTheItemIdAndRecordBlocksKeepWhatIsWritten)
{
    ASSERT_EQ (ask (paramKindSetValue, reverb, reverbType, 7.0f).status, 0);
    EXPECT_EQ (parameters.getValue (reverb, 0, reverbType), 7.0f);
    EXPECT_EQ (ask (paramKindRawValue, reverb, reverbType, 0.0f).value, 7u);

    // The ids run from 0 to 23, so 40 is clamped to the last one rather than refused.
    ASSERT_EQ (ask (paramKindSetValue, reverb, reverbType, 40.0f).status, 0);
    EXPECT_EQ (parameters.getValue (reverb, 0, reverbType), 23.0f) << "the last of the 24 names";

    // The tempo of the Controllers block is written in beats per minute, a character of a name as
    // its code: neither is a position in a range.
    ASSERT_EQ (ask (paramKindSetValue, controllers, tempo, 123.5f).status, 0);
    EXPECT_EQ (parameters.getValue (controllers, 0, tempo), 123.5f);
    ASSERT_EQ (ask (paramKindSetValue, 199, 2241, 66.0f).status, 0);
    EXPECT_EQ (parameters.getValue (199, 0, 2241), 66.0f);

    // The normalised 2.0 is first limited to 1.0, which is the top of the range.
    ASSERT_EQ (ask (paramKindSetNormalizedValue, controllers, tempo, 2.0f).status, 0);
    EXPECT_EQ (parameters.getValue (controllers, 0, tempo), 250.0f) << "a normalised write is still placed in the range (24-250)";
}

TEST_F (SimulatedValueWriteTest, TheTempoIsReadBackInItsRangeWithItsText)
{
    ASSERT_EQ (ask (paramKindSetValue, controllers, tempo, 120.0f).status, 0);
    const auto reply = ask (paramKindValueWithText, controllers, tempo, 0.0f);
    ASSERT_EQ (reply.status, 0);
    // 120 lies 96 above the minimum in a range 226 wide, so the reply is about 0.425. The text is
    // read by its length, without relying on a terminating zero.
    EXPECT_FLOAT_EQ (floatOf (reply.value), (120.0f - 24.0f) / (250.0f - 24.0f));
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) reply.data, reply.length), "120 BPM");

    ASSERT_EQ (ask (paramKindSetValue, controllers, tempo, 900.0f).status, 0);
    EXPECT_EQ (parameters.getValue (controllers, 0, tempo), 250.0f) << "clamped to the range";

    EXPECT_EQ (ask (0, controllers, tempo, 0.0f).status, 0) << "kind 0 on the tempo is acknowledged";
    EXPECT_NE (ask (0, controllers, tempo + 1, 0.0f).status, 0) << "and refused elsewhere";
}

TEST_F (SimulatedValueWriteTest, TheCpuLoadAndTheGlobalSettingsComeFromTheFrontPanel)
{
    // Must be read before setCpuLoad is called: until then the load drifts within 20 to 24,
    // afterwards it is the value that was set.
    const auto drifting = floatOf (ask (paramKindCpuLoad, 0, 0, 0.0f).value);
    EXPECT_GE (drifting, 20.0f);
    EXPECT_LT (drifting, 24.0f);

    // The values -1 and 0 are reported as given, so neither switches back to the drifting load.
    for (auto load : { 90.0f, -1.0f, 0.0f })
    {
        parameters.setCpuLoad (load);
        const auto reply = ask (paramKindCpuLoad, 0, 0, 0.0f);
        EXPECT_EQ (reply.status, 0);
        EXPECT_EQ (floatOf (reply.value), load);
        EXPECT_EQ (parameters.getCpuLoad(), load) << "the preset status carries it too";
    }

    parameters.setGlobalSetting (SimulatedParameters::displayOffsetParameter, 1.0f);
    parameters.setGlobalSetting (SimulatedParameters::bankSizeParameter, 5.0f);
    EXPECT_EQ (ask (paramKindRawValue, 1, SimulatedParameters::displayOffsetParameter, 0.0f).value, 1u);
    EXPECT_EQ (ask (paramKindRawValue, 1, SimulatedParameters::bankSizeParameter, 0.0f).value, 5u);
}

TEST_F (SimulatedValueWriteTest, TheDriveBlocksTextsCarryTheUnitsOfTheirDefinitions)
{
    constexpr int drive = 118;

    struct Case
    {
        int block, parameter;
        float value;
        const char* text;
    };

    for (const auto& c : { Case { drive, 1, 3.0f, "3.00 dB" }, Case { drive, 3, -12.0f, "-12.00 dB" },
                           Case { drive, 4, 50.0f, "50.00 %" }, Case { drive, 7, 5.0f, "5.00" } })
    {
        // describeValue gets the value as an argument, so nothing has to be written first. The
        // unit comes from the parameter's definition, and a parameter without one shows the bare
        // number with two decimals.
        EXPECT_EQ (parameters.describeValue (c.block, c.parameter, c.value), c.text) << c.block << "/" << c.parameter;
    }
}

TEST_F (SimulatedValueWriteTest, TheAmpsEqCurveIsFlatAtZeroDecibelsAndRisesAroundARaisedBand)
{
    constexpr int eqTrace = 1, firstBand = 61;

    const auto curve = [this]
    {
        const auto reply = ask (paramKindGraphData, amp, eqTrace, 0.0f);
        // The reply's length counts bytes, so it is divided by the size of a float to get the
        // number of points.
        std::vector<float> points ((size_t) reply.length / sizeof (float));
        std::memcpy (points.data(), reply.data, points.size() * sizeof (float));
        return points;
    };

    // Read before any band is raised, as the flat curve depends on every band still being at 0 dB.
    const auto flat = curve();
    ASSERT_EQ ((int) flat.size(), SimulatedParameters::graphPoints);

    for (auto point : flat)
        EXPECT_EQ (point, 0.0f) << "every band at 0 dB";

    ask (paramKindSetValue, amp, firstBand, 12.0f);
    const auto raised = curve();
    // The expected place is log2 (80 / 20) = 2 octaves out of log2 (20000 / 20) = 9.97, a share of
    // 0.2007, which is 25.5 of 127 steps. The tolerance of 2 allows for the peak falling between
    // points.
    const auto peak = std::max_element (raised.begin(), raised.end());

    // 80 Hz lies two octaves up the ten from 20 Hz to 20 kHz: at about a fifth of the width.
    EXPECT_NEAR ((double) std::distance (raised.begin(), peak), 25.5, 2.0);
    EXPECT_NEAR (*peak, 1.0f, 0.1f) << "+12 dB reaches the top of the graph";
    EXPECT_NEAR (raised.back(), 0.0f, 1.0e-3f) << "10 kHz and above are left as they were";
}


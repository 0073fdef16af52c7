/*
 * Sends single parameter requests straight to the simulated parameter store and checks the reply's
 * status, value or text, then reads the resulting state back through the store's own getters. The
 * fixture joins a memory and a parameter store and makes sure an amp is on the grid; googletest
 * builds both anew for each test. Within a test the state carries on from request to request: the
 * scene, channel, preset or layout selected earlier decides where a later write lands, so the
 * order of the requests matters. Refusals are checked twice over where it counts, by a status
 * other than 0 and by state that has not moved.
 */
#include "simulator/SimulatedAmpTypes.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
constexpr int amp = 58;

// A request's value is one 32-bit word, and requests that set a parameter carry a float in it as
// its bit pattern: 7.0f travels as 0x40E00000. Channels, scenes, presets and bypass states go as
// plain integers and must not pass through here.
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The parameter state of a simulated KR5 without its ports: requests answered directly. */
struct SimulatedStoreTest : ::testing::Test
{
    SimulatedStoreTest()
    {
        // The amp may stand on the grid already; placing it is needed only when it does not.
        if (! parameters.hasBlock (amp))
        {
            // EXPECT rather than ASSERT, since googletest's fatal assertions return from the
            // function and cannot be used in a constructor. A failure here is reported, and the
            // test body still runs.
            EXPECT_TRUE (parameters.placeBlock (20, amp));
        }
    }

    // Builds one request, has the store answer it and returns the reply by value, so that two
    // replies can be compared in one expression. The optional bytes go into the request's data in
    // the order given, and its length counts them. Tests judge the outcome by the reply's status:
    // 0 is accepted, anything else refused.
    ParamMessage ask (int kind, int a, int b, juce::uint32 value, std::initializer_list<juce::uint8> data = {})
    {
        ParamMessage request, reply;
        request.kind = kind;
        request.a = a;
        request.b = b;
        request.value = value;

        for (auto byte : data)
            request.data[request.length++] = byte;

        parameters.answer (request, reply);
        return reply;
    }

    // Takes the text's size from the reply's length, not from a terminating 0, so a label that
    // fills its whole field is still read correctly.
    juce::String textOf (const ParamMessage& reply) const
    {
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (reply.data), reply.length);
    }

    // Must stay declared before the parameters: members are constructed in declaration order, and
    // the parameters are built on this memory.
    SimulatedMemory memory;
    SimulatedParameters parameters { memory };
};
} // namespace

// Scene 2 gets a name, a channel and a bypass state that differ from the untouched scenes, so that
// each of them can be followed through the copy to 5 and the swap with 6.
TEST_F (SimulatedStoreTest, ACopiedSceneTakesTheSourcesNameAndBlockStatesAndASwapTradesThem)
{
    memory.getEditBuffer().setSceneName (2, "Lead");
    memory.getEditBuffer().setSceneName (6, "Clean");
    // The channel and bypass requests below name no scene and act on the current one, so scene 2
    // has to be selected first.
    ASSERT_TRUE (parameters.selectScene (2));
    ASSERT_EQ (ask (paramKindSetBlockChannel, amp, 0, 3).status, 0);
    ASSERT_EQ (ask (paramKindBypass, amp, 0, 1).status, 0);

    // The data bytes are the destination and then the source: scene 5 takes over what scene 2
    // holds.
    EXPECT_EQ (ask (paramKindCopyScene, 0, 0, 0, { 5, 2 }).status, 0);
    EXPECT_EQ (parameters.getSceneName (5), "Lead");
    EXPECT_EQ (parameters.getBlockChannel (amp, 5), 3);
    EXPECT_EQ (parameters.getBlockBypassed (amp, 5), 1);
    EXPECT_EQ (parameters.getSceneName (2), "Lead") << "the source stays";

    // Scene 6 had only its name set, so after the swap scene 2 holds "Clean" and channel 0, while
    // 6 holds "Lead" and channel 3.
    EXPECT_EQ (ask (paramKindSwapScenes, 0, 0, 0, { 6, 2 }).status, 0);
    EXPECT_EQ (parameters.getSceneName (6), "Lead");
    EXPECT_EQ (parameters.getSceneName (2), "Clean");
    EXPECT_EQ (parameters.getBlockChannel (amp, 6), 3);
    EXPECT_EQ (parameters.getBlockChannel (amp, 2), 0);

    // Scenes 8 and 9 do not exist, once as destination and once as source, and a lone byte leaves
    // the second scene unnamed.
    for (auto data : { std::initializer_list<juce::uint8> { 8, 1 }, { 1, 9 }, { 1 } })
    {
        EXPECT_NE (ask (paramKindCopyScene, 0, 0, 0, data).status, 0);
        EXPECT_NE (ask (paramKindSwapScenes, 0, 0, 0, data).status, 0);
    }
}

// Two notions of "no link" meet here: the query, kind 122, answers -1, while getGlobalNumber gives
// 0. The command links to the global block in its value, and a value of 0 removes the link.
TEST_F (SimulatedStoreTest, TheGlobalLinkQueryAnswersMinusOneForAnUnlinkedBlockAndTheCommandUnlinks)
{
    EXPECT_EQ (ask (122, amp, 0, 0).value, 5u) << "the amp leaves the factory linked to global block 5";
    ASSERT_EQ (ask (paramKindBlockCommand, amp, 0, 0).status, 0);
    // The reply's value is unsigned, so it has to be cast to a signed 32-bit number before it can
    // be compared with -1.
    EXPECT_EQ ((juce::int32) ask (122, amp, 0, 0).value, -1);

    ASSERT_EQ (ask (paramKindBlockCommand, amp, 0, 4).status, 0);
    EXPECT_EQ (ask (122, amp, 0, 0).value, 4u);
    EXPECT_EQ (parameters.getGlobalNumber (amp), 4);

    ASSERT_EQ (ask (paramKindBlockCommand, amp, 0, 0).status, 0);
    EXPECT_EQ ((juce::int32) ask (122, amp, 0, 0).value, -1);
    EXPECT_EQ (parameters.getGlobalNumber (amp), 0);
}

// Covers how a parameter's float and its raw word relate, then names that are spread over one
// parameter per character.
TEST_F (SimulatedStoreTest, RawValuesClearsAndWholeNames)
{
    // Set as the float 7.0f, read back as the integer 7: the raw reading converts the value and
    // does not return its bit pattern.
    ASSERT_EQ (ask (paramKindSetValue, 199, 500, bitsOf (7.0f)).status, 0);
    EXPECT_EQ (ask (paramKindRawValue, 199, 500, 0).value, 7u);

    // Lays a raw word over the parameter directly, so the next reading gives this word and no
    // longer the 7 set before.
    parameters.setRawValue (199, 500, 0x0000FFFF);
    EXPECT_EQ (ask (paramKindRawValue, 199, 500, 0).value, 0x0000FFFFu);

    // A clear sets 0 whatever value it carries, and forgets the raw word.
    ASSERT_EQ (ask (paramKindResetValue, 199, 500, bitsOf (3.0f)).status, 0);
    // A reading of 3 would mean that the clear had used the value it carried, one of 0xFFFF that
    // the raw word had outlived it.
    EXPECT_EQ (ask (paramKindRawValue, 199, 500, 0).value, 0u);
    EXPECT_EQ (parameters.getValue (199, 0, 500), 0.0f);

    // Names: one character per parameter, read whole from the first one only.
    const juce::String name ("Boost");

    // Names lie 11 parameters apart. The one at 2241 + 11 * 13 starts at 2384, so "Boost" fills
    // 2384 to 2388; the one at 696 + 11 * 23 starts at 949. The parameters after the fifth
    // character are not written, and the text ends there.
    for (int i = 0; i < name.length(); ++i)
    {
        ASSERT_EQ (ask (paramKindSetValue, 199, 2241 + 11 * 13 + i, bitsOf ((float) name[i])).status, 0);
        ASSERT_EQ (ask (paramKindSetValue, 200, 696 + 11 * 23 + i, bitsOf ((float) name[i])).status, 0);
    }

    EXPECT_EQ (textOf (ask (paramKindValueWithText, 199, 2241 + 11 * 13, 0)), name);
    EXPECT_EQ (textOf (ask (paramKindValueWithText, 200, 696 + 11 * 23, 0)), name);
    EXPECT_NE (textOf (ask (paramKindValueWithText, 199, 2241 + 11 * 13 + 1, 0)), "oost") << "not a first character";
}

// Labels lie 16 parameters apart, in two groups on block 201 and two on block 1.
TEST_F (SimulatedStoreTest, PerformanceLabelsAreReadWholeFromTheirFirstParameter)
{
    const juce::String label ("Amp 1 Drive");
    // The first two entries are neighbours: 30 + 16 * 9 is 174, whose 16 characters end at 189,
    // and 190 starts the next group. Reading both shows that a label does not run on into the one
    // behind it.
    const struct
    {
        int block, first;
    } labels[] { { 201, 30 + 16 * 9 }, { 201, 190 }, { 1, 8339 + 16 * 4 }, { 1, 8499 + 16 * 9 } };

    for (const auto& l : labels)
    {
        for (int i = 0; i < label.length(); ++i)
            ASSERT_EQ (ask (paramKindSetValue, l.block, l.first + i, bitsOf ((float) label[i])).status, 0);

        EXPECT_EQ (textOf (ask (paramKindValueWithText, l.block, l.first, 0)), label) << l.block << " " << l.first;
    }

    // A full label has no 0 after it: all sixteen characters are its text.
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ (ask (paramKindSetValue, 201, 190 + 16 + i, bitsOf ((float) ('a' + i))).status, 0);

    // This label fills 206 to 221 completely, so its length has to come from the size of the
    // field.
    EXPECT_EQ (textOf (ask (paramKindValueWithText, 201, 190 + 16, 0)), "abcdefghijklmnop");
}

// Block 201 can be reached by single parameter requests and as a whole through the memory. The
// test writes on one path and reads on the other, in both directions.
TEST_F (SimulatedStoreTest, ThePerformanceBlocksDataIsItsOneChannelOf351Values)
{
    ASSERT_EQ (ask (paramKindSetValue, 201, 10, bitsOf (58.0f)).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, 201, 350, bitsOf (7.0f)).status, 0);
    auto values = memory.getBlockData (201);
    // Fatal on purpose: the lines below index up to 350, the last of the 351 values, and would
    // read outside a shorter vector.
    ASSERT_EQ (values.size(), 351u);
    EXPECT_EQ (values[10], 58);
    EXPECT_EQ (values[350], 7);

    // A paste of the block's data sets the slots in the preset.
    values[0] = 1;
    values[10] = 62;
    // The integers stored here come back as floats from getValue, and the closing comparison shows
    // that the whole block survives the round trip.
    memory.storeBlockData (201, values);
    EXPECT_EQ (parameters.getValue (201, 0, 0), 1.0f);
    EXPECT_EQ (parameters.getValue (201, 0, 10), 62.0f);
    EXPECT_EQ (memory.getBlockData (201), values);
}

// One value of the preset (block 2) and two global ones (blocks 1 and 199) are set, and then the
// preset is changed. Only the first may follow the preset.
TEST_F (SimulatedStoreTest, ValuesBelongToThePresetExceptTheGlobalOnes)
{
    ASSERT_EQ (ask (paramKindSetValue, 2, 72, bitsOf (0.5f)).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, 1, 81, bitsOf (5.0f)).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, 199, 0, bitsOf (9.0f)).status, 0);
    ASSERT_EQ (ask (paramKindSavePreset, 0, 0, 4).status, 0);
    // An edit made after the save. It makes the stored 0.5 differ from the edit buffer's 0.25, so
    // that the last check can tell which of them was loaded.
    ASSERT_EQ (ask (paramKindSetValue, 2, 72, bitsOf (0.25f)).status, 0);

    // Preset 3 has no value at this address and reads 0, while the two global values come through
    // the change untouched.
    ASSERT_EQ (ask (paramKindChangePreset, 0, 0, 3).status, 0);
    EXPECT_EQ (parameters.getValue (2, 0, 72), 0.0f);
    EXPECT_EQ (parameters.getValue (1, 0, 81), 5.0f);
    EXPECT_EQ (parameters.getValue (199, 0, 0), 9.0f);

    ASSERT_EQ (ask (paramKindChangePreset, 0, 0, 4).status, 0);
    EXPECT_EQ (parameters.getValue (2, 0, 72), 0.5f) << "the stored preset's value, not the unsaved edit";
}

// An injected refusal is bound to the kind, the block and the parameter together: the neighbouring
// parameter 13 and another kind at the same parameter 12 are still answered.
TEST_F (SimulatedStoreTest, ARequestRefusedAtAnAddressFailsThereOnly)
{
    parameters.refuseRequestAt (paramKindRawValue, 199, 12);
    EXPECT_NE (ask (paramKindRawValue, 199, 12, 0).status, 0);
    EXPECT_EQ (ask (paramKindRawValue, 199, 13, 0).status, 0);
    EXPECT_EQ (ask (paramKindValueWithText, 199, 12, 0).status, 0);

    parameters.clearFaults();
    EXPECT_EQ (ask (paramKindRawValue, 199, 12, 0).status, 0);
}

TEST_F (SimulatedStoreTest, TheBlockEditorsRequestsAreAnswered)
{
    // Kind 147 (an amplifier is shown) is acknowledged; kind 86 reports the block again.
    EXPECT_EQ (ask (paramKindBlockShown, amp, 0, 0).status, 0);
    EXPECT_NE (ask (paramKindBlockShown, 900, 0, 0).status, 0) << "no such block";

    // The counter is compared with its value just before the request, because the amp may have
    // been reported before; one query has to raise it by exactly one.
    const auto counter = parameters.getChangeCounter (amp);
    ASSERT_EQ (ask (paramKindBlockQuery, amp, 16301, 0).status, 0);
    EXPECT_EQ (parameters.getChangeCounter (amp), counter + 1);

    // Kind 121: mode 1 loads G3's stored values without linking, mode 2 links and loads, mode 0
    // links only.
    parameters.storeGlobalBlockValue (3, 12, 4.5f);
    // Global blocks 3 and 4 hold different values for parameter 12, so reading that parameter
    // tells which of them was loaded last, if any.
    parameters.storeGlobalBlockValue (4, 12, 1.5f);
    const auto linkBefore = parameters.getGlobalNumber (amp);
    // The second address field is the mode and the value is the number of the global block.
    ASSERT_EQ (ask (paramKindBlockCommand, amp, 1, 3).status, 0);
    EXPECT_EQ (parameters.getValue (amp, 0, 12), 4.5f);
    EXPECT_EQ (parameters.getGlobalNumber (amp), linkBefore) << "loading leaves the link as it was";

    ASSERT_EQ (ask (paramKindBlockCommand, amp, 2, 4).status, 0);
    EXPECT_EQ (parameters.getValue (amp, 0, 12), 1.5f);
    EXPECT_EQ (parameters.getGlobalNumber (amp), 4);

    // Links to global block 3, whose stored value is 4.5. Parameter 12 staying at 1.5 proves that
    // mode 0 loads nothing.
    ASSERT_EQ (ask (paramKindBlockCommand, amp, 0, 3).status, 0);
    EXPECT_EQ (parameters.getValue (amp, 0, 12), 1.5f);
    EXPECT_EQ (parameters.getGlobalNumber (amp), 3);
}

// Sets up channel 0 and channel 2 with different values and resets while channel 2 is selected.
// What is lost, what is kept and what is out of reach can then be told apart.
TEST_F (SimulatedStoreTest, ASoftResetPutsTheAmpsCurrentChannelBackButKeepsItsType)
{
    constexpr int ampType = SimulatedAmpTypes::typeParameterId, drive = 20, bass = 21;
    // Written before the channel is switched, so it lands in channel 0 and serves as the value
    // that the reset must leave alone.
    ASSERT_EQ (ask (paramKindSetValue, amp, bass, bitsOf (-4.0f)).status, 0);
    ASSERT_EQ (ask (paramKindSetBlockChannel, amp, 0, 2).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, amp, ampType, bitsOf (3.0f)).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, amp, drive, bitsOf (6.0f)).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, amp, bass, bitsOf (7.5f)).status, 0);
    // Read after the setup writes, so that only the reset can account for a higher counter.
    const auto counter = parameters.getChangeCounter (amp);

    ASSERT_EQ (ask (paramKindBlockQueryGated, amp, 16301, 0).status, 0);
    // Drive's range does not reach 0, so its reset value is its lower end, 1. The range of the
    // bass contains 0, and that is what it goes back to.
    EXPECT_EQ (parameters.getValue (amp, 2, drive), 1.0f) << "the value of its range nearest to 0";
    EXPECT_EQ (parameters.getValue (amp, 2, bass), 0.0f);
    EXPECT_EQ (parameters.getValue (amp, 2, ampType), 3.0f) << "the Amp type stays";
    EXPECT_EQ (parameters.getValue (amp, 0, bass), -4.0f) << "the other channels stay";
    EXPECT_GT (parameters.getChangeCounter (amp), counter);
    EXPECT_TRUE (parameters.isEdited());
}

// Three ways to miss: a block that is no amp, an amp that is not on the grid and an id without any
// block.
TEST_F (SimulatedStoreTest, ASoftResetOfAnythingButAnAmpOnTheGridIsRefusedAndChangesNothing)
{
    constexpr int controllers = 2, secondAmp = 59, noBlock = 900;
    ASSERT_FALSE (parameters.hasBlock (secondAmp));
    ASSERT_EQ (ask (paramKindSetValue, controllers, 72, bitsOf (0.25f)).status, 0);
    // The counter and the 0.25 set above are the evidence afterwards: a refusal that had reset
    // block 2 all the same would change the one or the other.
    const auto counter = parameters.getChangeCounter (controllers);

    for (auto block : { controllers, secondAmp, noBlock })
        EXPECT_NE (ask (paramKindBlockQueryGated, block, 16301, 0).status, 0) << block;

    EXPECT_EQ (parameters.getValue (controllers, 0, 72), 0.25f);
    EXPECT_EQ (parameters.getChangeCounter (controllers), counter);
}

// The two channels differ in three ways: drive is set in both, bass only in the source C and
// treble only in the destination A. The copy has to overwrite the first, add the second and drop
// the third.
TEST_F (SimulatedStoreTest, AChannelCopyPutsEveryValueOfTheSourceOntoTheDestination)
{
    constexpr int drive = 20, bass = 21, treble = 22, channelA = 0, channelC = 2;
    ASSERT_EQ (ask (paramKindSetBlockChannel, amp, 0, channelC).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, amp, drive, bitsOf (6.0f)).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, amp, bass, bitsOf (-3.0f)).status, 0);
    // Channel A stays selected from here on, so the raw-value request further down, which names no
    // channel, reads the destination.
    ASSERT_EQ (ask (paramKindSetBlockChannel, amp, 0, channelA).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, amp, drive, bitsOf (2.0f)).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, amp, treble, bitsOf (4.0f)).status, 0);
    // A raw word on top of the treble's value. Had the copy replaced only the values, the raw
    // reading would still give 77.
    parameters.setRawValue (amp, treble, 77);
    const auto counter = parameters.getChangeCounter (amp);

    // Data: destination, then source.
    ASSERT_EQ (ask (paramKindChannelCopy, amp, 0, 0, { channelA, channelC }).status, 0);
    EXPECT_EQ (parameters.getValue (amp, channelA, drive), 6.0f);
    EXPECT_EQ (parameters.getValue (amp, channelA, bass), -3.0f);
    EXPECT_EQ (parameters.getValue (amp, channelA, treble), 0.0f) << "a value the source never had reads as the source's";
    EXPECT_EQ (ask (paramKindRawValue, amp, treble, 0).value, 0u) << "the destination's raw word went with it";
    EXPECT_EQ (parameters.getValue (amp, channelC, drive), 6.0f) << "the source stays";
    EXPECT_GT (parameters.getChangeCounter (amp), counter);
    EXPECT_TRUE (parameters.isEdited());
}

// With four channels the valid numbers are 0 to 3. The same copy to channel 5 is accepted once the
// block has six.
TEST_F (SimulatedStoreTest, AChannelCopyOutsideTheBlocksChannelsOrOfABlockNotOnTheGridIsRefused)
{
    constexpr int drive = 20, secondAmp = 59;
    ASSERT_EQ (parameters.getChannelCount (amp), 4);
    ASSERT_EQ (ask (paramKindSetValue, amp, drive, bitsOf (6.0f)).status, 0);
    const auto counter = parameters.getChangeCounter (amp);

    struct Case
    {
        int block;
        std::initializer_list<juce::uint8> data;
    };

    // In turn: destination too high, source too high, source left out, no data at all, and a valid
    // pair for a block that is not on the grid.
    for (const auto& c : { Case { amp, { 4, 0 } }, Case { amp, { 0, 5 } }, Case { amp, { 1 } }, Case { amp, {} },
                           Case { secondAmp, { 1, 0 } } })
        EXPECT_NE (ask (paramKindChannelCopy, c.block, 0, 0, c.data).status, 0) << c.block << " " << c.data.size();

    EXPECT_EQ (parameters.getChangeCounter (amp), counter);
    // Channel 1 was the destination of the request without a source. Had the missing byte been
    // taken as channel 0, the drive here would be 6.
    EXPECT_EQ (parameters.getValue (amp, 1, drive), 0.0f);

    parameters.setChannelCount (amp, 6);
    EXPECT_EQ (ask (paramKindChannelCopy, amp, 0, 0, { 5, 0 }).status, 0) << "a six-channel block has F";
    EXPECT_EQ (parameters.getValue (amp, 5, drive), 6.0f);
}

// Asks for the same meter four times without changing anything in between; each answer has to lie
// from 0 to 1 and differ from the others.
TEST_F (SimulatedStoreTest, MetersAnswerALevelThatMoves)
{
    constexpr int gainMonitor = 125;
    std::set<juce::uint32> levels;

    for (int i = 0; i < 4; ++i)
    {
        const auto reply = ask (paramKindNormalizedValue, amp, gainMonitor, 0);
        ASSERT_EQ (reply.status, 0);
        float level = 0.0f;
        // The reverse of bitsOf: the reply's word is the bit pattern of a float and has to be
        // copied into one, not converted.
        std::memcpy (&level, &reply.value, sizeof (level));
        EXPECT_GE (level, 0.0f);
        EXPECT_LE (level, 1.0f);
        levels.insert (reply.value);
    }

    // A set drops duplicates, so a size of four means that no two answers were the same.
    EXPECT_EQ (levels.size(), 4u) << "every request moves the level";
    EXPECT_EQ (ask (paramKindNormalizedValue, amp, 3, 0).value, ask (paramKindNormalizedValue, amp, 3, 0).value)
        << "other parameters answer their value";
}

TEST_F (SimulatedStoreTest, PerSceneWritesChangeOnlyTheirSceneAndPerSceneReadsAnswerIt)
{
    // The requests below name scene 4, so the current scene has to be another one for a write to
    // the wrong scene to show.
    ASSERT_TRUE (parameters.selectScene (1));
    const auto channels = parameters.getChannelCount (amp);
    // Channels 2 and 3 are used below, which takes a block of at least four.
    ASSERT_GE (channels, 4);

    // Kinds 87 and 89 set the scene of their data byte; the current scene keeps its state.
    ASSERT_EQ (ask (paramKindSetSceneChannel, amp, 0, 2, { 4 }).status, 0);
    ASSERT_EQ (ask (paramKindSetSceneBypass, amp, 0, 1, { 4 }).status, 0);
    EXPECT_EQ (parameters.getBlockChannel (amp, 4), 2);
    EXPECT_EQ (parameters.getBlockBypassed (amp, 4), 1);
    EXPECT_EQ (parameters.getBlockChannel (amp), 0);
    EXPECT_EQ (parameters.getBlockBypassed (amp), 0);

    // Kinds 88 and 90 read the scene of their data byte, the current scene without one.
    EXPECT_EQ (ask (paramKindSceneChannel, amp, 0, 0, { 4 }).value, 2u);
    EXPECT_EQ (ask (paramKindSceneBypass, amp, 0, 0, { 4 }).value, 1u);
    // Without a data byte the current scene, 1, is read. Its channel and bypass are still 0,
    // unlike scene 4's.
    EXPECT_EQ (ask (paramKindSceneChannel, amp, 0, 0).value, 0u);
    EXPECT_EQ (ask (paramKindSceneBypass, amp, 0, 0).value, 0u);

    // A write to the current scene's number changes the current scene.
    ASSERT_EQ (ask (paramKindSetSceneChannel, amp, 0, 3, { 1 }).status, 0);
    // Called without a scene, getBlockChannel reads the current one, which is the scene 1 just
    // written to.
    EXPECT_EQ (parameters.getBlockChannel (amp), 3);
}

// Each entry breaks one rule and is otherwise valid. A write without a scene byte is refused,
// although a read without one falls back to the current scene.
TEST_F (SimulatedStoreTest, PerSceneWritesOutsideTheBlocksChannelsTheScenesOrTheGridAreRefused)
{
    // Channels count from 0, so the count itself is the first number that is out of range.
    const auto channels = parameters.getChannelCount (amp);
    constexpr int absent = 100;
    ASSERT_FALSE (parameters.hasBlock (absent));
    const struct
    {
        int kind, block;
        juce::uint32 value;
        std::initializer_list<juce::uint8> data;
    } refused[] { { paramKindSetSceneChannel, amp, (juce::uint32) channels, { 2 } },
                  { paramKindSetSceneChannel, amp, 0, { 8 } },
                  { paramKindSetSceneBypass, amp, 1, { 8 } },
                  { paramKindSetSceneChannel, amp, 0, {} },
                  { paramKindSetSceneBypass, absent, 1, { 2 } },
                  { paramKindSceneChannel, amp, 0, { 8 } },
                  { paramKindSceneBypass, absent, 0, { 2 } } };

    for (const auto& r : refused)
        EXPECT_NE (ask (r.kind, r.block, 0, r.value, r.data).status, 0) << r.kind << " " << r.block << " " << r.value;

    // Looks through all the scenes, not just those named above, so that a refused write which
    // landed in some other scene would be noticed too.
    for (int scene = 0; scene < SimulatedParameters::sceneCount; ++scene)
    {
        EXPECT_EQ (parameters.getBlockChannel (amp, scene), 0) << scene;
        EXPECT_EQ (parameters.getBlockBypassed (amp, scene), 0) << scene;
    }
}

TEST_F (SimulatedStoreTest, LayoutLinksOfTheLayoutsStayAcrossPresetsAndPerPresetLinksFollowThePreset)
{
    // One link of each kind and object: tap and hold layout links, tap and hold view links.
    const std::pair<int, int> links[] { { 199, 4746 }, { 199, 5162 }, { 199, 5645 }, { 199, 6309 },
                                        { 200, 1116 }, { 200, 1189 }, { 200, 1333 }, { 200, 1501 } };

    // The links are set while preset 4 is loaded and are not saved, so the change to preset 5
    // below separates what belongs to the preset from what does not.
    ASSERT_EQ (ask (paramKindChangePreset, 0, 0, 4).status, 0);

    for (const auto& [block, parameter] : links)
    {
        ASSERT_EQ (ask (paramKindSetValue, block, parameter, bitsOf (2.0f)).status, 0);
        EXPECT_EQ (ask (paramKindRawValue, block, parameter, 0).value, 2u) << block << "/" << parameter;
    }

    ASSERT_EQ (ask (paramKindChangePreset, 0, 0, 5).status, 0);

    // Block 199 holds the layouts' links, which keep their 2. Block 200 holds those of the preset,
    // and in preset 5 they read 0.
    for (const auto& [block, parameter] : links)
        EXPECT_EQ (ask (paramKindRawValue, block, parameter, 0).value, block == 199 ? 2u : 0u) << block << "/" << parameter;
}

TEST_F (SimulatedStoreTest, TheSwitchHalvesCategoriesHaveNamedValues)
{
    // First and last parameter of each range of categories: 0 to 107 and 972 to 1079 on block 199
    // (9 layouts of 12 switches), 0 to 23 and 216 to 239 on block 200.
    for (const auto& [block, parameter] : { std::pair { 199, 0 }, { 199, 107 }, { 199, 972 }, { 199, 1079 },
                                            std::pair { 200, 0 }, { 200, 23 }, { 200, 216 }, { 200, 239 } })
    {
        SCOPED_TRACE (juce::String (block) + "/" + juce::String (parameter));
        EXPECT_EQ (textOf (ask (paramKindValueName, block, parameter, 2)), "Preset");
        EXPECT_EQ (textOf (ask (paramKindValueName, block, parameter, 13)), "Song Section");
        // Song Section, 13, is the last category, so asking for the name of 14 has to fail.
        EXPECT_NE (ask (paramKindValueName, block, parameter, 14).status, 0);
    }

    EXPECT_NE (ask (paramKindValueName, 199, 108, 2).status, 0) << "a function, not a category";

    // The value texts name the category too.
    ASSERT_EQ (ask (paramKindSetValue, 199, 972 + 13, bitsOf (4.0f)).status, 0);
    EXPECT_EQ (textOf (ask (paramKindValueWithText, 199, 972 + 13, 0)), "Effect");
    ASSERT_EQ (ask (paramKindSetValue, 200, 5, bitsOf (9.0f)).status, 0);
    EXPECT_EQ (textOf (ask (paramKindValueWithText, 200, 5, 0)), "Per-Preset");
}

TEST_F (SimulatedStoreTest, APresetOverridesNoLayoutSwitchUntilOneIsChosen)
{
    // Nine layouts of twelve switches make 108 overrides, from 960 to 1067. The test samples both
    // ends and one in between.
    constexpr int firstOverride = 960, lastOverride = 960 + 9 * 12 - 1;
    ASSERT_EQ (ask (paramKindChangePreset, 0, 0, 4).status, 0);

    // "None" is -1 in a 16-bit word, so the reply is narrowed to 16 bits before its sign is read;
    // as a 32-bit number 0xFFFF would be 65535.
    for (auto parameter : { firstOverride, 1000, lastOverride })
        EXPECT_EQ ((juce::int16) ask (paramKindRawValue, 200, parameter, 0).value, -1) << parameter;

    // A chosen override is the preset's; a reset takes it back to none.
    ASSERT_EQ (ask (paramKindSetValue, 200, firstOverride, bitsOf (2.0f)).status, 0);
    EXPECT_EQ (ask (paramKindRawValue, 200, firstOverride, 0).value, 2u);
    // Unlike the cleared parameter of block 199 in RawValuesClearsAndWholeNames, which goes to 0,
    // an override goes back to -1, since 0 is not its unset state.
    ASSERT_EQ (ask (paramKindResetValue, 200, firstOverride, 0).status, 0);
    EXPECT_EQ ((juce::int16) ask (paramKindRawValue, 200, firstOverride, 0).value, -1);
}

TEST_F (SimulatedStoreTest, SwitchTextsFollowTheChosenLayoutWithoutMovingItsCounter)
{
    // Layout 3, switch 5: the tap half has a custom label, the hold half only a function the
    // device does not have; layout 1's switch 5 has no function on its hold half.
    const juce::String label ("Solo");

    // A layout takes 132 parameters, 12 labels of 11 characters, so this label starts at 2241 +
    // 264 + 55 = 2560.
    for (int i = 0; i < label.length(); ++i)
        ASSERT_EQ (ask (paramKindSetValue, 199, 2241 + 132 * 2 + 11 * 5 + i, bitsOf ((float) label[i])).status, 0);

    ASSERT_EQ (ask (paramKindSetValue, 199, 1080 + 12 * 2 + 5, bitsOf (17.0f)).status, 0);
    ASSERT_EQ (ask (paramKindSetValue, 199, 108 + 5, bitsOf (4.0f)).status, 0);

    struct Case
    {
        int layout;
        const char* texts;
    };

    for (auto c : { Case { 2, "Solo       17         " }, Case { 0, "4          --         " } })
    {
        const auto counter = ask (paramKindObjectValue, 199, 0, 0).value;
        // Parameter 5602 selects the layout, counted from 0, and 5603 + S then reads the texts of
        // switch S in it. The selection has to come before the reading.
        ASSERT_EQ (ask (paramKindSetValue, 199, 5602, bitsOf ((float) c.layout)).status, 0);
        EXPECT_EQ (ask (paramKindObjectValue, 199, 0, 0).value, counter) << "choosing what to read changes nothing";
        EXPECT_EQ (textOf (ask (paramKindValueWithText, 199, 5603 + 5, 0)), c.texts) << c.layout;
    }

    // Takes the layout as an argument, so it gives layout 3's texts although the loop left layout
    // 1 selected.
    EXPECT_EQ (parameters.getSwitchTexts (2, 5), "Solo       17         ");
}

TEST_F (SimulatedStoreTest, ASwitchHalfWithoutACustomLabelShowsItsFunctionsName)
{
    struct Case
    {
        int category, function;
        const char* half;
    };

    // The display holds 11 characters of a half; no function is "--", as is the per-preset
    // placeholder, whose own switch says what it does.
    const Case cases[] { { 0, 0, "--         " },          { 8, 0, "Record     " },      { 8, 5, "Half Speed " },
                         { 5, 4, "Scene Level" },          { 2, 1, "Select in B" },      { 9, 0, "--         " },
                         { 13, 2, "Inc / Dec  " },         { 8, 6, "6          " } };

    // Switch 7 of layout 4 is entry 12 * 4 + 7 = 55. Its tap category is then parameter 55 and its
    // tap function 163; the hold half has them at 1027 and 1135.
    constexpr int layout = 4, s = 7, g = 12 * layout + s;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.category) + "/" + juce::String (c.function));

        for (auto hold : { false, true })
        {
            const auto base = hold ? 972 : 0;
            ASSERT_EQ (ask (paramKindSetValue, 199, base + g, bitsOf ((float) c.category)).status, 0);
            // The functions of a half follow its 108 categories directly, hence the second offset.
            ASSERT_EQ (ask (paramKindSetValue, 199, base + 108 + g, bitsOf ((float) c.function)).status, 0);
        }

        // Both halves were given the same category and function, so the expected text is one half
        // of 11 characters twice over. Function 6 of category 8 has no name and shows its number.
        EXPECT_EQ (parameters.getSwitchTexts (layout, s), juce::String (c.half) + c.half);
    }
}

TEST_F (SimulatedStoreTest, SwitchRingColoursOverridesAndPerPresetColoursReadBackAsWritten)
{
    struct Case
    {
        int object, parameter;
        float written;
        juce::uint32 raw;
    };

    // Ring colours of layout L, switch S at 4618 + 12L + S; overrides of the layouts' switches
    // (-1 for none, read as a 16-bit word) and the per-preset switches' colours.
    const Case cases[] { { 199, 4618, 1.0f, 1u },           { 199, 4618 + 12 * 2 + 11, 12.0f, 12u },
                         { 199, 4618 + 12 * 8 + 11, 0.0f, 0u }, { 200, 960 + 12 * 1 + 5, 2.0f, 2u },
                         { 200, 960 + 12 * 8 + 11, -1.0f, 0xFFFFu }, { 200, 1069 + 23, 7.0f, 7u } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        ASSERT_EQ (ask (paramKindSetValue, c.object, c.parameter, bitsOf (c.written)).status, 0);
        // Only the low 16 bits are compared, which lets the -1 of an unset override be written as
        // 0xFFFF in the table.
        EXPECT_EQ (ask (paramKindRawValue, c.object, c.parameter, 0).value & 0xFFFFu, c.raw);
        EXPECT_EQ (parameters.getValue (c.object, 0, c.parameter), c.written);
    }
}

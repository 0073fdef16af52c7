/*
 * Drives the simulated device through the engine, as a client would: parameter requests go out by
 * exchange, whole blocks are read as dumps and written as multi-message streams. The outcome is
 * checked in the replies and also in the device's own parameters, read past the protocol. The
 * fixture adds an amp and a drive to the test layout, and several expected numbers, such as the
 * first free modifier, depend on what that layout already holds.
 */
#include "SimulatedKR5Fixture.h"
#include "device/GridBlockRecord.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/SysExFunctions.h"

namespace
{
namespace Fn = SysExFunction;

constexpr int amp = 58, drive = 118, output = 42;

/** The simulated KR5 with an amp and a drive placed beside the test layout. */
struct SimulatedScenesTest : SimulatedKR5Test
{
    // Runs after the base fixture's constructor, so the two blocks join a device that is already
    // set up.
    SimulatedScenesTest()
    {
        EXPECT_TRUE (device.frontPanelInsertBlock (20, amp));
        EXPECT_TRUE (device.frontPanelInsertBlock (26, drive));
    }

    // The reader runs inside the device's readParameters and hands back a plain int, so no
    // reference to the parameters is carried out of the call.
    int parameter (std::function<int (const SimulatedParameters&)> read) const { return device.readParameters (read); }

    /** A block's values as the 0x1F dump gives them. */
    juce::Array<juce::int32> dumpValues (int blockId)
    {
        SysExTransaction transaction;
        buildBlockDataRequest (transaction, (juce::uint16) blockId);
        BlockData data;
        EXPECT_EQ (run (transaction), SysExTransaction::complete);
        EXPECT_TRUE (parseBlockDataReply (transaction, data));
        return data.values;
    }

    /** The result code of a 0x1F dump the device refuses. */
    int refusedDumpCode (int blockId)
    {
        // A refusal brings a result code but no dump, so the transaction does not complete and
        // ends as timed out. Both are needed: the state is checked here, the code is left to the
        // caller.
        SysExTransaction transaction;
        buildBlockDataRequest (transaction, (juce::uint16) blockId);
        const auto [code, state] = runRefusedDump (transaction);
        EXPECT_EQ (state, SysExTransaction::timedOut);
        return code;
    }

    // Writes a block's values as a stream and returns the sender's final state, which the caller
    // compares with done or deviceError.
    int sendValues (int blockId, const juce::Array<juce::int32>& values)
    {
        juce::MemoryBlock stream;
        buildBlockDataStream (currentSysExModel.load(), (juce::uint16) blockId, values, stream);
        auto& sender = engine.getMultiMessageSender();
        EXPECT_TRUE (sender.setData (stream.getData(), stream.getSize(), kr5));
        EXPECT_TRUE (sender.start (0));

        // The sender moves on only when ticked. The bound keeps a stalled transfer from hanging
        // the test: after 20000 rounds the state is still running, and the caller's comparison
        // fails.
        for (int i = 0; i < 20000 && sender.getState() == SysExMultiMsgTimer::running; ++i)
        {
            sender.tick();
            juce::Thread::sleep (1);
        }

        return sender.getState();
    }
};
} // namespace

TEST_F (SimulatedScenesTest, ChannelAndBypassAreKeptPerSceneAndReadInTheCurrentOne)
{
    ASSERT_EQ (exchange ({ paramKindChangeScene, 0, 1, 2 })->status, 0);
    EXPECT_EQ (exchange ({ paramKindCurrentScene })->value, 2u);
    ASSERT_EQ (exchange ({ paramKindSetBlockChannel, amp, 0, 3 })->status, 0);
    ASSERT_EQ (exchange ({ paramKindBypass, amp, 0, 1 })->status, 0);

    EXPECT_EQ (parameter ([] (auto& p) { return p.getBlockChannel (amp, 2); }), 3);
    EXPECT_EQ (parameter ([] (auto& p) { return p.getBlockBypassed (amp, 2); }), 1);
    EXPECT_EQ (exchange ({ paramKindGetBlockChannel, amp })->value, 3u);

    // Scenes on both sides of scene 2, up to the last one, must not have picked up its channel or
    // bypass.
    for (int scene : { 0, 1, 3, 7 })
    {
        EXPECT_EQ (parameter ([scene] (auto& p) { return p.getBlockChannel (amp, scene); }), 0) << scene;
        EXPECT_EQ (parameter ([scene] (auto& p) { return p.getBlockBypassed (amp, scene); }), 0) << scene;
    }

    // Back in scene 0 the requests and the block record read that scene's state.
    ASSERT_EQ (exchange ({ paramKindChangeScene, 0, 1, 0 })->status, 0);
    EXPECT_EQ (exchange ({ paramKindCurrentScene })->value, 0u);
    EXPECT_EQ (exchange ({ paramKindGetBlockChannel, amp })->value, 0u);
    const auto record = exchange ({ paramKindBlockRecord, amp });
    const auto parsed = GridBlockRecord::fromData (record->data, (size_t) record->length);
    EXPECT_EQ (parsed.getChannel(), 0);
    EXPECT_EQ (parsed.getChannelCount(), SimulatedMemory::channelsPerBlock);

    // The toggle acts on scene 0 alone: its bypass goes from 0 to 1, scene 2 keeps the 1 set
    // earlier and scene 1 keeps its 0.
    ASSERT_EQ (exchange ({ paramKindToggleBypass, amp })->status, 0);
    EXPECT_EQ (parameter ([] (auto& p) { return p.getBlockBypassed (amp, 0); }), 1);
    EXPECT_EQ (parameter ([] (auto& p) { return p.getBlockBypassed (amp, 2); }), 1);
    EXPECT_EQ (parameter ([] (auto& p) { return p.getBlockBypassed (amp, 1); }), 0);
}

TEST_F (SimulatedScenesTest, AModifierIsAttachedOnceAndItsDataNamesItsBlock)
{
    EXPECT_EQ (exchange ({ paramKindModifierId, amp, 21 })->value, 0u) << "none attached";

    // 3 and 10 stand on the test layout's grid: the first free modifier is 4.
    const auto created = exchange ({ paramKindCreateModifier, amp, 21 });
    ASSERT_EQ (created->status, 0);
    EXPECT_EQ (created->value, 4u);
    EXPECT_EQ (exchange ({ paramKindCreateModifier, amp, 21 })->value, 4u) << "the one attached already";
    EXPECT_EQ (exchange ({ paramKindModifierId, amp, 21 })->value, 4u);
    EXPECT_EQ (exchange ({ paramKindCreateModifier, drive, 5 })->value, 5u);
    EXPECT_EQ (parameter ([] (auto& p) { return p.getModifier (drive, 5); }), 5);

    const auto values = dumpValues (4);
    // Makes sure that the target entry exists before it is read, so a short dump is reported as
    // such.
    ASSERT_GT (values.size(), SimulatedParameters::modifierTargetIndex);
    EXPECT_EQ (values[SimulatedParameters::modifierTargetIndex], amp);
    EXPECT_EQ (dumpValues (5)[SimulatedParameters::modifierTargetIndex], drive);
    EXPECT_EQ (refusedDumpCode (6), SimulatedKR5::unsupportedCode) << "a modifier not attached has no data";

    // A stream writes a modifier's data.
    juce::Array<juce::int32> written;

    // Every entry gets its own value, 1000 to 1029, so a shifted or shortened transfer cannot
    // compare equal.
    for (int i = 0; i < 30; ++i)
        written.add (1000 + i);

    ASSERT_EQ (sendValues (4, written), SysExMultiMsgTimer::done);
    EXPECT_EQ (dumpValues (4), written);
    // Modifier 6 is not attached, so the device refuses the stream just as it refused the dump,
    // and the sender ends with the same code.
    EXPECT_EQ (sendValues (6, written), SysExMultiMsgTimer::deviceError);
    EXPECT_EQ (engine.getMultiMessageSender().getErrorCode(), SimulatedKR5::unsupportedCode);
}

TEST_F (SimulatedScenesTest, ModifierRequestsForAbsentBlocksAndBeyondTheLastModifierAreRefused)
{
    // Block 59 is not on the grid, so there is neither a modifier to look up nor one to create.
    EXPECT_NE (exchange ({ paramKindModifierId, 59, 1 })->status, 0);
    EXPECT_NE (exchange ({ paramKindCreateModifier, 59, 1 })->status, 0);

    // 32 modifiers less the two on the grid.
    for (int parameter = 0; parameter < 30; ++parameter)
        ASSERT_EQ (exchange ({ paramKindCreateModifier, output, parameter })->status, 0) << parameter;

    const auto refused = exchange ({ paramKindCreateModifier, output, 30 });
    EXPECT_NE (refused->status, 0);
    EXPECT_EQ (refused->value, 0u);
    // The ids run from 3 to 34. With 3 and 10 taken, the thirty created ones fill the rest and the
    // last is 34. Asking again for parameter 29 still succeeds although none is free, because its
    // modifier exists.
    EXPECT_EQ (exchange ({ paramKindCreateModifier, output, 29 })->value, 34u);
}

TEST_F (SimulatedScenesTest, ABlocksDataHoldsItsFourChannelsOfParameters)
{
    // The Gate/Expander (146-149) reports 20 parameters: 80 values.
    ASSERT_TRUE (device.frontPanelInsertBlock (32, 146));
    EXPECT_EQ (dumpValues (146).size(), 4 * 20);
    // The count of parameters depends on the block: the amp has 148 per channel, 592 values in
    // all.
    EXPECT_EQ (dumpValues (amp).size(), 4 * 148);
}

TEST_F (SimulatedScenesTest, DroppingACountOfRepliesToAFunctionLetsTheNextOnesThrough)
{
    device.dropRepliesToFunction (Fn::blockDataRequest, 2);

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SysExTransaction dropped;
        buildBlockDataRequest (dropped, amp);
        // The engine is given a pointer to this local transaction, so the round must not end
        // before waitForEnd has seen it finish.
        engine.queueTransaction (&dropped);
        waitUntilSentAndAnswered (dropped);
        EXPECT_EQ (dropped.getNumResponses(), 0);
        // The timeout runs on the manual clock, which has to be moved past it by hand, and only
        // after the device has dealt with the request.
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        EXPECT_EQ (waitForEnd (dropped), SysExTransaction::timedOut);
        device.clearRequestLog();
    }

    // Both drops are used up, so the third request gets its dump without any reset of the fault.
    EXPECT_EQ (dumpValues (amp).size(), 4 * 148);
}

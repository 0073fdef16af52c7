/*
 * Runs the copy and paste jobs against a simulated device, then compares the device's values and
 * the messages it received with results worked out beforehand. The fixture puts four blocks on the
 * grid and fills the two gates with number ranges that do not overlap, so data from a wrong block
 * or channel shows up. A paste helper loads the paste source first, because the jobs take their
 * entry from there, and then runs the operation. The tests also pin what a failure leaves behind:
 * no block data is sent when a read or parse fails, but written block data stays when only a
 * modifier fails.
 */
#include "BlockJobFixture.h"
#include "effects/EffectCatalogue.h"

namespace
{
// SetUp places the first two but not absentAmp, which gives the tests a target whose send fails.
constexpr int amp = 58, secondAmp = 59, absentAmp = 60;
constexpr int gate = 146, secondGate = 147; // 20 parameters: 80 values in four channels

/** Block, channel and modifier pastes against the simulated KR5. */
class BlockPasteTest : public BlockJobTest
{
protected:
    void SetUp() override
    {
        BlockJobTest::SetUp();
        place (20, amp);
        place (21, secondAmp);
        place (26, gate);
        place (27, secondGate);
        // The gates hold 1000 to 1079 and 5000 to 5079, so a value tells where it came from: 1020
        // is the first value of channel 1 of gate, and 5060 the first of channel 3 of secondGate.
        setDeviceValues (gate, countingValues (80, 1000));
        setDeviceValues (secondGate, countingValues (80, 5000));
        device.clearRequestLog();
    }

    /** An entry holding a block's data and, for each key given, a modifier record of 104 values
        whose target (value 8) is the block. */
    static BlockLibraryEntry makeEntry (int blockId, const juce::Array<juce::int32>& values, std::initializer_list<int> modifierKeys = {})
    {
        BlockLibraryEntry entry (getEffectType ((juce::uint16) blockId));
        entry.setEffectId ((juce::uint16) blockId);
        entry.addDataBlock (blockStream (blockId, values), false);

        for (auto key : modifierKeys)
        {
            // Key 21 gives 6300 to 6403. The target slot would then hold 6308, which names no
            // block of these tests, so the block's id is written over it.
            auto modifierValues = countingValues (104, 300 * key);
            modifierValues.set (SimulatedParameters::modifierTargetIndex, blockId);
            // The record's key is the parameter the modifier belongs to. The stream is stored
            // under id 3, and a paste has to send it under the id of the modifier the device
            // assigned instead.
            entry.addRecord ((juce::uint16) key, blockStream (3, modifierValues));
        }

        return entry;
    }

    /** Pastes the entry whole into the block (job 14); true when the operation completed. */
    bool pasteBlock (const BlockLibraryEntry& entry, int target)
    {
        devices.getClipboards().getPasteSource() = entry;
        return runOperation (ops.blockPaste, block (target));
    }

    /** Copies a channel of a block into the channel clipboard (the copy step of job 13). */
    void copyChannel (int blockId, int channel)
    {
        ASSERT_TRUE (runOperation (ops.channelCopy, [=] (PresetStateMachine& operation)
                                   {
                                       operation.blockId = blockId;
                                       operation.channelArg = channel;
                                   }));
        // Starting at -1 keeps an unset result from passing as channel 0.
        int copied = -1;
        ASSERT_TRUE (devices.getClipboards().getChannelClipboard().getChannel (copied));
        ASSERT_EQ (copied, channel);
        // Clears the copy's own requests, so that what a test finds in the log afterwards belongs
        // to the paste.
        device.clearRequestLog();
    }

    /** Pastes the channel clipboard into a channel of a block (job 15). */
    bool pasteChannel (int target, int channel)
    {
        // Job 15 reads the paste source, not the channel clipboard, so the copied entry has to be
        // moved there before the operation starts.
        devices.getClipboards().getPasteSource() = devices.getClipboards().getChannelClipboard();
        return runOperation (ops.channelPaste, packed (target, channel));
    }

    std::vector<int> receivedFunctionsOfStreams() const
    {
        std::vector<int> functions;

        for (const auto& message : receivedBlockDataMessages())
            functions.push_back (message.getRawData()[SysExFrame::functionPosition]);

        return functions;
    }

    /** The id and count of a 0x74 header. */
    static BlockDataHeader headerOf (const juce::MidiMessage& message)
    {
        BlockDataHeader header;
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE (parseBlockDataHeader (message, header));
        return header;
    }
};

/** The values with one channel's worth replaced. */
juce::Array<juce::int32> withSlice (juce::Array<juce::int32> values, int start, const juce::Array<juce::int32>& slice)
{
    // The slice must end inside the array: juce::Array::set appends when the index lies past the
    // end, which would lengthen the result instead of replacing values.
    for (int i = 0; i < slice.size(); ++i)
        values.set (start + i, slice[i]);

    return values;
}
} // namespace

//==============================================================================
TEST_F (BlockPasteTest, AChannelPasteOverwritesOneChannelOfTheBlocksCurrentData)
{
    copyChannel (gate, 1);
    ASSERT_TRUE (pasteChannel (secondGate, 3));

    // Channel 3 starts at 3 * 20 = 60, so 5060 to 5079 give way to channel 1 of gate, 1020 to
    // 1039. The other 60 values must come back unchanged, because the stream sent carries the
    // whole block.
    const auto expected = withSlice (countingValues (80, 5000), 60, countingValues (20, 1020));
    EXPECT_EQ (deviceValues (secondGate), expected);

    // It read the block's data and record, then sent one stream.
    EXPECT_EQ (receivedFunctions(), (std::vector<int> { SysExFunction::blockDataRequest, SysExFunction::parameter,
                                                        SysExFunction::blockDataHeader, SysExFunction::blockDataValues,
                                                        SysExFunction::blockDataEnd }));
}

TEST_F (BlockPasteTest, CopyingAChannelToAllSendsOneCopyOfItPerChannel)
{
    ASSERT_TRUE (runOperation (ops.channelCopyToAll, packed (gate, 2)));

    // Channel 2 starts at 2 * 20 = 40, so its values are 1040 to 1059 and the block ends up with
    // that run four times.
    juce::Array<juce::int32> expected;

    for (int channel = 0; channel < 4; ++channel)
        expected.addArray (countingValues (20, 1040));

    EXPECT_EQ (deviceValues (gate), expected);
}

TEST_F (BlockPasteTest, AChannelBeyondWhatTheTargetsChannelsLeaveOfTheEntryIsNotPasted)
{
    // Channel 3 of a four-channel copy, into a block of two channels: 40 values per channel
    // would be read from value 120 of an entry of 80.
    copyChannel (gate, 3);
    // The channel count changes after the copy, so the entry still holds channel 3 of four while
    // the target now splits its 80 values into two channels of 40.
    device.changeParameters ([] (SimulatedParameters& p) { p.setChannelCount (secondGate, 2); });

    // The recorder has to exist before the paste starts in order to catch the failure it reports.
    DeviceEventRecorder events (devices);
    EXPECT_FALSE (pasteChannel (secondGate, 1));
    EXPECT_TRUE (failureReported (events));
    EXPECT_TRUE (receivedBlockDataMessages().isEmpty());
    EXPECT_EQ (deviceValues (secondGate), countingValues (80, 5000));
}

TEST_F (BlockPasteTest, APasteThatCannotReadWhatItNeedsSendsNothing)
{
    copyChannel (gate, 1);
    const auto goodEntry = devices.getClipboards().getChannelClipboard();
    // Starts as a copy of the good entry and loses bytes 10 to 14 of its data, so the damaged data
    // is the only difference between the two.
    auto garbled = goodEntry;
    auto garbledData = firstDataOf (goodEntry);
    garbledData.removeSection (10, 5);
    garbled.setDataBlock (garbledData, false);

    const struct
    {
        const char* name;
        BlockLibraryEntry entry;
        std::function<void()> fault;
        int firstDropped, timeOuts;
    } cases[] {
        { "an entry that does not parse", garbled, [] {}, 0, 0 },
        { "an entry without data", BlockLibraryEntry(), [] {}, 0, 0 },
        { "the block's record", goodEntry, [this] { device.changeParameters ([] (SimulatedParameters& p) { p.failBlockRecord (secondGate); }); }, 0, 0 },
        { "the block's data three times", goodEntry, [this] { device.dropRepliesToFunction (SysExFunction::blockDataRequest, 3); }, 1, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The fault is set just before its own case and cleared at the end of the pass, so it
        // cannot make a later case fail for the wrong reason.
        c.fault();
        device.clearRequestLog();
        devices.getClipboards().getPasteSource() = c.entry;
        EXPECT_FALSE (runOperationTimingOut (ops.channelPaste, packed (secondGate, 3), c.firstDropped, c.timeOuts));
        // A channel paste may already have sent its read requests when it fails, so only the block
        // data messages are checked here and not the whole log.
        EXPECT_TRUE (receivedBlockDataMessages().isEmpty());
        EXPECT_EQ (deviceValues (secondGate), countingValues (80, 5000));
        device.clearFaults();
    }

    // A whole-block paste of an entry that does not parse sends nothing either.
    device.clearRequestLog();
    // A whole-block paste has nothing to read from the target first, so here the log must stay
    // completely empty.
    EXPECT_FALSE (pasteBlock (garbled, secondGate));
    EXPECT_EQ (numReceived(), 0);

    // Job 15 with no entry held does nothing.
    auto worker = makeWorker();
    // The argument holds the block in the low 16 bits and the channel above them: 147 + 3 * 65536
    // = 196755.
    EXPECT_FALSE (runJob (*worker, jobPasteChannel, secondGate | (3 << 16)));
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (BlockPasteTest, ASequenceNotStartingWithAHeaderIsPastedUnchanged)
{
    juce::MidiMessage end;
    buildBlockDataEnd (end, currentSysExModel.load());
    BlockLibraryEntry entry (10);
    entry.setEffectId (amp);
    // The entry's data is a single end message. With no header there is no block id to replace, so
    // the same bytes must reach the device.
    entry.addDataBlock (juce::MemoryBlock (end.getRawData(), (size_t) end.getRawDataSize()), false);
    const auto before = deviceValues (secondAmp);

    EXPECT_FALSE (pasteBlock (entry, secondAmp)) << "the device refuses an end without a header";
    const auto received = receivedBlockDataMessages();
    ASSERT_EQ (received.size(), 1);
    EXPECT_EQ (toBytes (received[0]), toBytes (end));
    EXPECT_EQ (deviceValues (secondAmp), before);
}

//==============================================================================
TEST_F (BlockPasteTest, AModifierNoneIsAttachedToIsCreatedAndWrittenForTheTarget)
{
    const auto entry = makeEntry (amp, countingValues (592, 7000), { 21 });
    ASSERT_TRUE (pasteBlock (entry, secondAmp));
    EXPECT_EQ (deviceValues (secondAmp), countingValues (592, 7000));

    const auto asked = receivedParamMessages();
    // The paste first asks which modifier is attached to parameter 21 and, finding none, asks for
    // one to be created.
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[0].kind, paramKindModifierId);
    EXPECT_EQ (asked[1].kind, paramKindCreateModifier);

    for (const auto& request : asked)
    {
        EXPECT_EQ (request.a, secondAmp);
        EXPECT_EQ (request.b, 21);
    }

    const auto modifier = modifierOf (secondAmp, 21);
    ASSERT_NE (modifier, 0);

    // The block's stream, then the modifier's: one header, one values message and an end.
    const auto streams = receivedBlockDataMessages();
    // The 592 values need three values messages, so the block's stream takes positions 0 to 4 and
    // the modifier's header is at 5.
    ASSERT_EQ (streams.size(), 8);
    EXPECT_EQ (headerOf (streams[0]).id, secondAmp);
    EXPECT_EQ (headerOf (streams[5]).id, modifier);
    EXPECT_EQ (headerOf (streams[5]).count, 104);
    EXPECT_EQ (receivedFunctionsOfStreams(), (std::vector<int> { 0x74, 0x75, 0x75, 0x75, 0x76, 0x74, 0x75, 0x76 }));

    auto expected = valuesIn (entry.getRecord (0)->data);
    // Of the record's 104 values only the target may differ, changing from 58 to 59. Left as it
    // was, the new modifier would still name the source block.
    expected.set (SimulatedParameters::modifierTargetIndex, secondAmp);
    EXPECT_EQ (deviceValues (modifier), expected);
}

TEST_F (BlockPasteTest, AnEntryWithoutModifiersSendsTheBlockDataOnly)
{
    ASSERT_TRUE (pasteBlock (makeEntry (amp, countingValues (592, 7000)), secondAmp));
    EXPECT_EQ (deviceValues (secondAmp), countingValues (592, 7000));
    EXPECT_TRUE (receivedParamMessages().empty());
}

TEST_F (BlockPasteTest, AFailedSendSkipsTheModifiers)
{
    // The entry does carry a modifier, so the empty parameter log shows that the failed block send
    // stopped the paste before its modifier step.
    EXPECT_FALSE (pasteBlock (makeEntry (amp, countingValues (592, 7000), { 21 }), absentAmp));
    EXPECT_TRUE (receivedParamMessages().empty());
    EXPECT_EQ (modifierOf (absentAmp, 21), 0);
}

TEST_F (BlockPasteTest, AModifierRecordTooShortToNameItsTargetIsSkipped)
{
    auto entry = makeEntry (amp, countingValues (592, 7000), { 22 });
    // Eight values fill positions 0 to 7, and the target is at position 8, so this record ends one
    // value too early.
    entry.addRecord (21, blockStream (3, countingValues (8, 100)));

    // The skipped record makes the whole paste count as failed, even though the block data and
    // modifier 22 were written.
    EXPECT_FALSE (pasteBlock (entry, secondAmp));
    EXPECT_EQ (deviceValues (secondAmp), countingValues (592, 7000));
    EXPECT_NE (modifierOf (secondAmp, 22), 0) << "the good record is assigned";

    for (const auto& request : receivedParamMessages())
        EXPECT_EQ (request.b, 22) << "nothing is asked or created for the short record";
}

TEST_F (BlockPasteTest, AModifierThatCannotBeCreatedFailsThePaste)
{
    // Every modifier but those on the grid is in use.
    for (int parameter = 0; parameter < 30; ++parameter)
        attachModifier (42, parameter);

    device.clearRequestLog();
    // The block data goes out before the modifier is asked for and is not taken back. One create
    // request is expected, so a refusal is not retried.
    EXPECT_FALSE (pasteBlock (makeEntry (amp, countingValues (592, 7000), { 21 }), secondAmp));
    EXPECT_EQ (deviceValues (secondAmp), countingValues (592, 7000)) << "the block's data was written";
    EXPECT_EQ (requestsOfKind (paramKindCreateModifier).size(), 1u);
    EXPECT_EQ (modifierOf (secondAmp, 21), 0);
}

//==============================================================================
TEST_F (BlockPasteTest, ABlockCopiedWithItsModifierIsPastedWholeIntoAnotherBlock)
{
    defineParameter (amp, 21, true);
    const auto sourceModifier = attachModifier (amp, 21);
    auto modifierValues = countingValues (104, 900);
    // Counting from 900 puts 908 in the target slot, so the slot is set back to amp to keep the
    // modifier pointing at its own block.
    modifierValues.set (SimulatedParameters::modifierTargetIndex, amp);
    setDeviceValues (sourceModifier, modifierValues);
    setDeviceValues (amp, countingValues (592, 20000));

    ASSERT_TRUE (runOperation (ops.blockCopy, block (amp)));
    ASSERT_TRUE (pasteBlock (devices.getClipboards().getBlockClipboard(), secondAmp));

    EXPECT_EQ (deviceValues (secondAmp), deviceValues (amp));
    const auto pastedModifier = modifierOf (secondAmp, 21);
    ASSERT_NE (pastedModifier, 0);
    // The paste must take a modifier of its own. Reusing the source's would move it to secondAmp
    // and leave amp without one.
    EXPECT_NE (pastedModifier, sourceModifier);

    auto expected = modifierValues;
    expected.set (SimulatedParameters::modifierTargetIndex, secondAmp);
    EXPECT_EQ (deviceValues (pastedModifier), expected);
    EXPECT_EQ (deviceValues (sourceModifier), modifierValues) << "the source keeps its own";
}

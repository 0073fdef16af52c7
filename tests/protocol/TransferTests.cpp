/*
 * Tests the builders and parsers for presets, cabs, block data and preset files that contain cabs.
 * Most tests build messages with the code under test or with makeFrame, wrap them in an already
 * answered transaction and check what the reply parser extracts or rejects. Numbers travel as
 * 7-bit groups, called septets, whose order and count depend on the message and the device model.
 * Some builders take the model as an argument, while the request builders follow the current
 * model, which ScopedSysExModel sets for the length of a scope.
 */
#include "ProtocolTestHelpers.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/CabTransfer.h"
#include "protocol/PresetCabTransfer.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
/** A transaction for the given request that has received exactly the given replies. */
std::unique_ptr<SysExTransaction> answered (const juce::MidiMessage& request, const std::vector<juce::MidiMessage>& replies)
{
    auto transaction = std::make_unique<SysExTransaction> (request);
    // Must come before the replies are added, because a transaction ignores replies beyond its
    // expected count. With the default of 1, a second reply would be dropped.
    transaction->setExpectedResponses ((int) replies.size());

    for (const auto& reply : replies)
        transaction->addResponse (reply);

    return transaction;
}

// The payload is a placeholder. The reply parsers are tested on the request's function, which must
// match the kind of reply they read.
juce::MidiMessage request (juce::uint8 function)
{
    return toMidi (makeFrame (Model::kr5, function, { 0, 0 }));
}

// Keeps the source words beside the messages that carry them, so that a test can compare the
// parsed result with its input.
struct PresetMessages
{
    std::vector<juce::uint16> words;
    std::vector<juce::MidiMessage> messages;
};

// Builds a whole preset exchange: a header, the data in blocks of up to 1024 words, and an end
// message with the XOR check. A nonzero checkAdjustment shifts that check so that it no longer
// fits the words.
PresetMessages makePreset (int wordCount, int checkAdjustment = 0)
{
    PresetMessages preset;

    for (int i = 0; i < wordCount; ++i)
        preset.words.push_back ((juce::uint16) (i * 977 + 3));

    juce::MidiMessage message;
    buildPresetHeader (message, Model::kr5, { 2, 44, (juce::uint16) wordCount });
    preset.messages.push_back (message);

    // The last block takes what is left. 8192 words give eight data messages, ten messages in all;
    // 100 words give a single data message.
    for (int first = 0; first < wordCount; first += 1024)
    {
        buildPresetDataMessage (message, Model::kr5, juce::jmin (1024, wordCount - first), preset.words.data() + first);
        preset.messages.push_back (message);
    }

    buildPresetEndMessage (message, Model::kr5, xorChecksum16 (preset.words.data(), preset.words.size()) + (juce::uint32) checkAdjustment);
    preset.messages.push_back (message);
    return preset;
}
} // namespace

TEST (PresetTransfer, RequestForPreset300OnTheKr5)
{
    ScopedSysExModel model (Model::kr5);
    SysExTransaction transaction;
    buildPresetRequest (transaction, PresetLocation::fromPresetNumber (300, 1));
    // 300 is 2 * 128 + 44, so the bank is 2 and the number within it 44. This model adds a third
    // byte, which the earlier model below leaves out.
    EXPECT_EQ (payloadOf (toBytes (transaction.getRequest())), (Bytes { 2, 44, 1 }));
    EXPECT_EQ (transaction.getRequestFunction(), Fn::presetRequest);
    EXPECT_EQ (transaction.getExpectedResponses(), 10);

    // Overrides the model set above until the end of the test. The same transaction is reused, so
    // its request and expected count must both be replaced.
    ScopedSysExModel earlier (Model::zibFx2XlPlus);
    buildPresetRequest (transaction, PresetLocation::fromPresetNumber (300, 1));
    EXPECT_EQ (payloadOf (toBytes (transaction.getRequest())), (Bytes { 2, 44 }));
    EXPECT_EQ (transaction.getExpectedResponses(), 66);
}

TEST (PresetTransfer, DataMessagesKeepTheirFullLengthAndWordsUseThreeSeptets)
{
    const std::vector<juce::uint16> words { 0xFFFF, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    juce::MidiMessage message;

    {
        ScopedSysExModel model (Model::kr5);
        ASSERT_TRUE (buildPresetDataMessage (message, Model::kr5, 10, words.data()));
        const auto bytes = toBytes (message);
        // The message always has room for 1024 words: 2 count bytes plus 1024 * 3 septets make
        // 3074, and the framing adds 8.
        EXPECT_EQ (bytes.size(), 3074u + 8u);
        // The payload starts at byte 6 with the count, low septet first. 0xFFFF then becomes 7F 7F
        // 03: two full septets and the remaining two bits.
        EXPECT_EQ (Bytes (bytes.begin() + 6, bytes.begin() + 11), (Bytes { 10, 0, 0x7F, 0x7F, 0x03 }));
        // Six leading bytes, two count bytes and ten words of three bytes put the eleventh word at
        // byte 38.
        EXPECT_EQ (bytes[8 + 3 * 10], 0) << "words after the tenth are zero";
    }

    {
        ScopedSysExModel model (Model::tz6);
        ASSERT_TRUE (buildPresetDataMessage (message, Model::tz6, 10, words.data()));
        // This model's message has room for 64 words: 2 + 64 * 3 is 194.
        EXPECT_EQ (message.getRawDataSize(), 194 + 8);
    }

    int count = 0;
    std::vector<juce::uint16> read;
    // The message still holds the shorter layout built last. Parsing returns the ten counted words
    // and leaves out the zero padding, and it needs no current model.
    ASSERT_TRUE (parsePresetDataMessage (message, count, read));
    EXPECT_EQ (count, 10);
    EXPECT_EQ (read, words);
    EXPECT_FALSE (buildPresetDataMessage (message, Model::kr5, 3, nullptr));
}

TEST (PresetTransfer, ThreadsBuildingForDifferentModelsKeepTheirOwnModelByte)
{
    // A writer of older presets and the device's own transfer may build at the same time.
    const auto buildMany = [] (juce::uint8 model, std::atomic<int>& foreign)
    {
        // Each thread has its own words and messages, so a wrong model byte could only come from
        // state shared inside the builders.
        const std::vector<juce::uint16> words (1024, 0x1234);
        juce::MidiMessage header, data, end;

        for (int i = 0; i < 1000; ++i)
        {
            // The model is passed in as an argument; the test leaves the process-wide current
            // model alone.
            buildPresetHeader (header, model, { 0, 1, 1024 });
            buildPresetDataMessage (data, model, 1024, words.data());
            buildPresetEndMessage (end, model, 0);

            for (auto* message : { &header, &data, &end })
                if (SysExReader (*message).getModel() != model)
                    ++foreign;
        }
    };

    std::atomic<int> foreignOlder { 0 }, foreignKr5 { 0 };
    // std::thread copies its arguments, so the counters go through std::ref to let the lambda
    // increase the ones checked below.
    std::thread older (buildMany, Model::zibFx2, std::ref (foreignOlder));
    std::thread kr5 (buildMany, Model::kr5, std::ref (foreignKr5));
    older.join();
    kr5.join();

    EXPECT_EQ (foreignOlder.load(), 0);
    EXPECT_EQ (foreignKr5.load(), 0);
}

TEST (PresetTransfer, ADataMessageClaimingMoreWordsThanItHoldsReadsZerosPastItsEnd)
{
    // Count 0x3FFF in a message that holds a single word.
    const auto bogus = toMidi (makeFrame (Model::kr5, Fn::presetData, { 0x7F, 0x7F, 1, 0, 0 }));
    // Both outputs are filled from the claimed count: 0x7F + 0x7F * 128 is 16383, or 0x3FFF. The
    // only word present, 1 0 0, reads as 1.
    int count = 0;
    std::vector<juce::uint16> words;
    ASSERT_TRUE (parsePresetDataMessage (bogus, count, words));
    EXPECT_EQ (count, 0x3FFF);
    ASSERT_EQ (words.size(), 0x3FFFu);
    EXPECT_EQ (words[0], 1);
    EXPECT_TRUE (std::all_of (words.begin() + 1, words.end(), [] (auto w) { return w == 0; })) << "words past the end read as 0";
}

TEST (PresetTransfer, ReplyIsAcceptedOnlyWithAMatchingCheck)
{
    ScopedSysExModel model (Model::kr5);
    const auto good = makePreset (8192);
    // A header, eight data messages and an end, the same ten replies that the preset request
    // expects on this model.
    ASSERT_EQ (good.messages.size(), 10u);

    PresetDump dump;
    ASSERT_TRUE (parsePresetReply (*answered (request (Fn::presetRequest), good.messages), dump));
    EXPECT_EQ (dump.bank, 2);
    EXPECT_EQ (dump.number, 44);
    ASSERT_EQ (dump.words.getSize(), 8192u * 2u);
    EXPECT_EQ (std::memcmp (dump.words.getData(), good.words.data(), dump.words.getSize()), 0);

    // The words are intact here, but the check sent is one higher than their XOR, so the reply is
    // refused.
    EXPECT_FALSE (parsePresetReply (*answered (request (Fn::presetRequest), makePreset (100, 1).messages), dump));

    auto withError = makePreset (100).messages;
    // A result message names the function it answers and then a code. Code 5 for the preset
    // request fails the whole reply, although header, data and check are all correct.
    withError.insert (withError.begin() + 1, toMidi (makeFrame (Model::kr5, Fn::result, { Fn::presetRequest, 5 })));
    EXPECT_FALSE (parsePresetReply (*answered (request (Fn::presetRequest), withError), dump));

    EXPECT_FALSE (parsePresetReply (*answered (request (Fn::cabRequest), good.messages), dump)) << "wrong request";

    // Only the header of ten expected replies has arrived, so the transaction has not completed
    // and there is nothing to parse yet.
    SysExTransaction incomplete (request (Fn::presetRequest));
    incomplete.setExpectedResponses (10);
    incomplete.addResponse (good.messages[0]);
    EXPECT_FALSE (parsePresetReply (incomplete, dump));
}

TEST (CabTransfer, CabRequestNumbersPerModel)
{
    struct Case
    {
        juce::uint8 model;
        Bytes payload;
        int expected;
    };

    // Cab 200 is 1 * 128 + 72, and 72 is 0x48. The first model sends the low septet first, the
    // second the high one first, and the third has a single byte, which keeps only 72.
    const Case cases[] = { { Model::kr5, { 0x48, 0x01 }, 10 },
                           { Model::zibFx2XlPlus, { 1, 72 }, 66 },
                           { Model::zibFx2, { 72 }, 66 } };

    for (const auto& c : cases)
    {
        ScopedSysExModel model (c.model);
        SysExTransaction transaction;
        buildCabRequest (transaction, 200);
        EXPECT_EQ (payloadOf (toBytes (transaction.getRequest())), c.payload) << (int) c.model;
        EXPECT_EQ (transaction.getExpectedResponses(), c.expected);
    }

    // The high-resolution request puts the slot first and then the number, low septet first. It
    // expects three replies.
    SysExTransaction highRes;
    buildHighResCabRequest (highRes, 3, 200);
    EXPECT_EQ (payloadOf (toBytes (highRes.getRequest())), (Bytes { 3, 0x48, 0x01 }));
    EXPECT_EQ (highRes.getExpectedResponses(), 3);
}

TEST (CabTransfer, HeadersRoundTripForEveryNumberLayout)
{
    for (juce::uint8 modelByte : { Model::kr5, Model::zibFx2XlPlus, Model::zibFx2 })
    {
        ScopedSysExModel model (modelByte);
        juce::MidiMessage message;
        // One model carries the number in a single septet, so its case uses 100; 200 would not
        // survive the round trip.
        buildCabHeader (message, modelByte, { modelByte == Model::zibFx2 ? 100u : 200u, 1000 });

        CabHeader header;
        ASSERT_TRUE (parseCabHeader (message, header));
        EXPECT_EQ (header.number, modelByte == Model::zibFx2 ? 100u : 200u);
        EXPECT_EQ (header.sampleCount, 1000u);
    }
}

TEST (CabTransfer, ReplyChecksTheXorAndToleratesResultReplies)
{
    ScopedSysExModel model (Model::kr5);
    std::vector<juce::uint32> words;

    // Unsigned arithmetic wraps without harm: at index 255 the product is 0xFFFFFFFF and adding 1
    // gives 0.
    for (juce::uint32 i = 0; i < 300; ++i)
        words.push_back (i * 0x01010101u + 1);

    // Guards the check further down, where the first 256 words arrive without an end message: that
    // reply is refused only if their XOR is not 0.
    ASSERT_NE (xorChecksum32 (words.data(), 256), 0u);

    juce::MidiMessage header, data1, data2, end;
    buildCabHeader (header, Model::kr5, { 200, 300 });
    buildCabDataMessage (data1, Model::kr5, 256, words.data());
    buildCabDataMessage (data2, Model::kr5, 44, words.data() + 256);
    // Each 32-bit word takes five septets, so the payload is 2 + 256 * 5 bytes, and the framing
    // adds 8.
    EXPECT_EQ (data1.getRawDataSize(), 1282 + 8);
    buildCabEndMessage (end, Model::kr5, xorChecksum32 (words.data(), words.size()));

    const auto result = toMidi (makeFrame (Model::kr5, Fn::result, { Fn::cabRequest, 0 }));
    CabDump dump;
    // The result message comes before the header and reports code 0, so the parser must pass over
    // it and still find the cab.
    ASSERT_TRUE (parseCabReply (*answered (request (Fn::cabRequest), { result, header, data1, data2, end }), dump));
    EXPECT_EQ (dump.number, 200);
    ASSERT_EQ (dump.words.getSize(), 300u * 4u);
    EXPECT_EQ (std::memcmp (dump.words.getData(), words.data(), dump.words.getSize()), 0);

    // Without its end message a cab passes only when its words XOR to 0.
    EXPECT_FALSE (parseCabReply (*answered (request (Fn::cabRequest), { header, data1 }), dump));
    // Equal words cancel to 0 under XOR. The header still announces 300 samples while two words
    // arrive, so acceptance here rests on the XOR and not on the count.
    const std::vector<juce::uint32> cancelling { 0x1234, 0x1234 };
    buildCabDataMessage (data1, Model::kr5, 2, cancelling.data());
    EXPECT_TRUE (parseCabReply (*answered (request (Fn::cabRequest), { header, data1 }), dump));
}

TEST (CabTransfer, HighResolutionReply)
{
    ScopedSysExModel model (Model::kr5);
    const std::vector<juce::uint32> words { 0xFFFFFFFF, 0x10000, 7 };
    juce::MidiMessage data;
    // The size is given in bytes, 12 for three words, unlike the word count that
    // buildCabDataMessage takes.
    ASSERT_TRUE (buildHighResCabDataMessage (data, Model::kr5, words.data(), 12));
    EXPECT_EQ (data.getRawDataSize(), 2 + 5 * 3 + 8);

    // The slot byte 0x83 has its top bit set and must read as 3. The number follows as 0x48 0x01,
    // which is 200, and then the word count 3 in three septets.
    const auto header = toMidi (makeFrame (Model::kr5, Fn::highResCabHeader, { 0x83, 0x48, 0x01, 3, 0, 0 }));
    const auto check = xorChecksum32 (words.data(), words.size());
    juce::MemoryBlock endPayload;
    // The 32-bit check is written as five septets, the width the end message uses.
    writeSeptets (endPayload, 0, check, 5);
    const auto end = toMidi (makeFrame (Model::kr5, Fn::highResCabEnd, toBytes (endPayload)));

    HighResCabDump dump;
    ASSERT_TRUE (parseHighResCabReply (*answered (request (Fn::highResCabRequest), { header, data, end }), dump));
    EXPECT_EQ (dump.slot, 3);
    EXPECT_EQ (dump.number, 200);
    ASSERT_EQ (dump.words.getSize(), 12u);
    EXPECT_EQ (static_cast<const juce::uint32*> (dump.words.getData())[0], 0xFFFFFFFFu);

    // The XOR of these words is 0xFFFEFFF8, so a check of 1 cannot match.
    const auto wrongEnd = toMidi (makeFrame (Model::kr5, Fn::highResCabEnd, { 1, 0, 0, 0, 0 }));
    EXPECT_FALSE (parseHighResCabReply (*answered (request (Fn::highResCabRequest), { header, data, wrongEnd }), dump));

    // A data message that claims more words than it holds reads the missing ones as 0.
    const auto truncated = toMidi (makeFrame (Model::kr5, Fn::highResCabData, { 2, 0, 0, 0, 0, 0, 0 }));
    // Count 2 with one word present gives 8 bytes, the second word being the missing one. The
    // reply has no end message and still parses.
    EXPECT_TRUE (parseHighResCabReply (*answered (request (Fn::highResCabRequest), { header, truncated }), dump));
    EXPECT_EQ (dump.words.getSize(), 8u);
}

TEST (CabTransfer, HighResolutionHeaderAndEndBuilders)
{
    juce::MidiMessage header;
    buildHighResCabHeader (header, Model::kr5, { 2, 5, 65536 });
    // 65536 is 4 * 128 * 128, so the count's three septets are 0 0 4, low first.
    EXPECT_EQ (toBytes (header), makeFrame (Model::kr5, Fn::highResCabHeader, { 2, 5, 0, 0, 0, 4 }));

    HighResCabHeader read;
    ASSERT_TRUE (parseHighResCabHeader (header, read));
    EXPECT_EQ (read.slot, 2u);
    EXPECT_EQ (read.number, 5u);
    EXPECT_EQ (read.wordCount, 65536u);

    // Each field is cut to its width: 7, 14 and 21 bits.
    buildHighResCabHeader (header, Model::zibFx3, { 0x80 | 127, 0x4000 | 0x3FFF, 0x200000 | 3 });
    EXPECT_EQ (toBytes (header), makeFrame (Model::zibFx3, Fn::highResCabHeader, { 127, 0x7F, 0x7F, 3, 0, 0 }));

    // A short header reads 0 for what it lacks.
    ASSERT_TRUE (parseHighResCabHeader (toMidi (makeFrame (Model::kr5, Fn::highResCabHeader, { 9 })), read));
    EXPECT_EQ (read.slot, 9u);
    EXPECT_EQ (read.wordCount, 0u);
    // The payload is a valid one; the function byte alone makes the parser refuse it.
    EXPECT_FALSE (parseHighResCabHeader (toMidi (makeFrame (Model::kr5, Fn::cabHeader, { 2, 5, 0, 0, 0, 4 })), read));

    juce::MidiMessage end;
    buildHighResCabEndMessage (end, Model::kr5, 0xFFFFFFFF);
    // Four full septets hold 28 one bits and the last septet the remaining four, 0x0F. Five
    // payload bytes and 8 of framing make 13.
    EXPECT_EQ (toBytes (end), makeFrame (Model::kr5, Fn::highResCabEnd, { 0x7F, 0x7F, 0x7F, 0x7F, 0x0F }));
    EXPECT_EQ (end.getRawDataSize(), 13);
}

TEST (CabTransfer, SecondLayoutHeaderAndData)
{
    // Starts at -1 so that the test can tell a value the parser left alone from one it wrote.
    juce::int32 value = -1, count = 0;
    ASSERT_TRUE (
        parseFunction67Message (toMidi (makeFrame (Model::kr5, Fn::secondCabHeader, { 0x01, 0x05, 0x02 })), value,
                                count));
    // On this model all three bytes form the count: the first is the top septet, the second the
    // low and the third the middle, so 1 * 16384 + 2 * 128 + 5 is 16645. The value is not written.
    EXPECT_EQ (count, 16645);
    EXPECT_EQ (value, -1);

    ASSERT_TRUE (
        parseFunction67Message (toMidi (makeFrame (Model::wq3, Fn::secondCabHeader, { 9, 0x05, 0x02 })), value, count));
    EXPECT_EQ (value, 9);
    // Here the first byte is the value instead, and the count is only 5 + 2 * 128, or 261.
    EXPECT_EQ (count, 261);

    int words = 0;
    std::vector<juce::uint32> read;
    // A count of 1, low septet first, and then one word in five septets with all 32 bits set.
    const auto fullWord = toMidi (makeFrame (Model::kr5, Fn::secondCabData, { 1, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F }));
    ASSERT_TRUE (parseFunction68Message (fullWord, words, read));
    EXPECT_EQ (read, (std::vector<juce::uint32> { 0xFFFFFFFF }));
    EXPECT_FALSE (parseFunction68Message (toMidi (makeFrame (Model::kr5, Fn::cabData, { 0, 0 })), words, read));
}

TEST (BlockDataTransfer, ValuesMessageAndHeaderLayouts)
{
    ScopedSysExModel model (Model::kr5);
    juce::MidiMessage values;
    buildBlockDataValues (values, currentSysExModel.load(), 3, { 0xFFFF, 2 });
    // The count is 3 but only two values are supplied, so the third is filled with zeros. Each
    // value takes three septets.
    EXPECT_EQ (payloadOf (toBytes (values)), (Bytes { 3, 0, 0x7F, 0x7F, 0x03, 2, 0, 0, 0, 0, 0 }));

    SysExTransaction transaction;
    buildBlockDataRequest (transaction, 200);
    EXPECT_EQ (payloadOf (toBytes (transaction.getRequest())), (Bytes { 0x48, 0x01 }));
    EXPECT_EQ (transaction.getExpectedResponses(), 3);

    BlockDataHeader header;
    ASSERT_TRUE (
        parseBlockDataHeader (toMidi (makeFrame (Model::wq3, Fn::blockDataHeader, { 1, 0, 2, 0, 0x3B })), header));
    EXPECT_EQ (header.flag0, 1);
    EXPECT_EQ (header.flag1, 1);
    EXPECT_EQ (header.flag2, 0);
    // 0x3B is 0011 1011 in bits, and flag3 reads as its low four, 0x0B.
    EXPECT_EQ (header.flag3, 0x08 | 0x03);

    ASSERT_TRUE (
        parseBlockDataHeader (toMidi (makeFrame (Model::kr5, Fn::blockDataHeader, { 1, 0, 2, 0, 0x3B })), header));
    EXPECT_EQ (header.flags, 0) << "third-generation headers carry no flags";
}

namespace
{
// Builds a block data exchange whose header announces one count while the data carries another.
// The messages use the current model, so the caller needs a ScopedSysExModel in force.
std::vector<juce::MidiMessage> blockMessages (int announced, int sent)
{
    juce::MidiMessage header, values, end;
    buildBlockDataHeader (header, currentSysExModel.load(), { 77, (juce::uint16) announced });
    std::vector<juce::MidiMessage> messages { header };

    // Up to 256 values go into each message, so 300 values are split into 256 and 44. With none to
    // send, the header is followed directly by the end.
    for (int first = 0; first < sent; first += 256)
    {
        std::vector<juce::uint16> chunk;

        // Each value equals its position in the whole sequence, so values[299] must be 299 if the
        // blocks are joined in order.
        for (int i = first; i < juce::jmin (sent, first + 256); ++i)
            chunk.push_back ((juce::uint16) i);

        buildBlockDataValues (values, currentSysExModel.load(), (int) chunk.size(), chunk);
        messages.push_back (values);
    }

    // The end message has no payload and so no check, which leaves the announced count as the
    // means of noticing a lost value.
    buildSysEx (end, Fn::blockDataEnd, nullptr, 0, currentSysExModel);
    messages.push_back (end);
    return messages;
}
} // namespace

TEST (BlockDataTransfer, AnnouncedAndReceivedCountsMustAgree)
{
    ScopedSysExModel model (Model::kr5);
    BlockData data;
    ASSERT_TRUE (parseBlockDataReply (*answered (request (Fn::blockDataRequest), blockMessages (300, 300)), data));
    EXPECT_EQ (data.id, 77);
    ASSERT_EQ (data.values.size(), 300);
    EXPECT_EQ (data.values[299], 299);

    BlockData shortData;
    // One value short: the second data message holds 43 instead of 44.
    EXPECT_FALSE (
        parseBlockDataReply (*answered (request (Fn::blockDataRequest), blockMessages (300, 299)), shortData));

    auto withError = blockMessages (3, 3);
    // The error arrives after a complete and correct exchange and must still fail it.
    withError.push_back (toMidi (makeFrame (Model::kr5, Fn::result, { Fn::blockDataRequest, 2 })));
    EXPECT_FALSE (parseBlockDataReply (*answered (request (Fn::blockDataRequest), withError), shortData));
}

TEST (BlockDataTransfer, StoredSequencesOfAnyModel)
{
    juce::MemoryBlock stream;

    {
        // The scope ends before the parse below, so the stored messages must be readable without
        // their model being the current one.
        ScopedSysExModel model (Model::kr2);

        for (const auto& message : blockMessages (5, 5))
            stream.append (message.getRawData(), (size_t) message.getRawDataSize());
    }

    BlockData data;
    ASSERT_TRUE (parseBlockDataMessages (stream, data));
    EXPECT_EQ (data.values.size(), 5);

    // Five payload bytes and 8 of framing make 13. A message of another kind spoils the stored
    // sequence even though the block data before it is complete.
    stream.append (makeFrame (Model::kr2, Fn::presetHeader, { 0, 0, 0, 0, 0 }).data(), 13);
    BlockData withPreset;
    EXPECT_FALSE (parseBlockDataMessages (stream, withPreset));
}

TEST (PresetCabTransfer, FileWithAPresetAndItsCabs)
{
    ScopedSysExModel model (Model::kr5);
    const auto preset = makePreset (20);

    juce::MidiMessage cabHeader, cabData, cabEnd;
    const std::vector<juce::uint32> cabWords { 5, 6 };
    buildCabHeader (cabHeader, Model::kr5, { 3, 2 });
    buildCabDataMessage (cabData, Model::kr5, 2, cabWords.data());
    // The check is 5 XOR 6, which is 3.
    buildCabEndMessage (cabEnd, Model::kr5, 3);

    Bytes file = makeFrame (Model::kr5, Fn::presetCab, { 0x01, 0x22 });
    // Each part is collected separately, so that the items read back can be compared byte for byte
    // with what went into the file.
    Bytes presetBytes, cabBytes;

    for (const auto& message : preset.messages)
        append (presetBytes, toBytes (message));

    for (const auto& message : { cabHeader, cabData, cabEnd })
        append (cabBytes, toBytes (message));

    append (file, presetBytes);
    append (file, cabBytes);

    std::array<juce::uint8, 2> start {};
    juce::OwnedArray<juce::MemoryBlock> items;
    ASSERT_TRUE (readPresetCabFile (toBlock (file), 18, start, items));
    // The two payload bytes of the leading presetCab message are returned as they are; that
    // message is not part of any item.
    EXPECT_EQ (start, (std::array<juce::uint8, 2> { 0x01, 0x22 }));
    ASSERT_EQ (items.size(), 2);
    EXPECT_EQ (toBytes (*items[0]), presetBytes);
    EXPECT_EQ (toBytes (*items[1]), cabBytes);

    // Two bytes before the first message are enough to refuse the file. The list was filled by the
    // successful read above, so the failing read must also empty it.
    Bytes withStray { 0x00, 0x01 };
    append (withStray, file);
    EXPECT_FALSE (readPresetCabFile (toBlock (withStray), 18, start, items));
    EXPECT_TRUE (items.isEmpty());

    Bytes withForeignFunction = file;
    // The stray function comes at the very end, after a preset and a cab that are both valid, and
    // the items must still be discarded.
    append (withForeignFunction, makeFrame (Model::kr5, Fn::parameter, Bytes (15, 0)));
    EXPECT_FALSE (readPresetCabFile (toBlock (withForeignFunction), 18, start, items));
    EXPECT_TRUE (items.isEmpty());

    EXPECT_FALSE (readPresetCabFile ({}, 18, start, items));
}

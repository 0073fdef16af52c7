/*
 * Runs cab, block and preset transfers between the protocol code and a simulated device, in both
 * directions. For a dump, a request is built as a transaction, run by the fixture, parsed and
 * compared with the device's memory. For a store, the helpers here build the list of messages,
 * sendStream sends it, and memory or a second dump shows what arrived. Refusals are checked by
 * their error code and, for stores, by memory that did not change. The preset tests also use
 * single exchanges and read the status reply at fixed offsets, and the last test moves the clock
 * by hand.
 */
#include "SimulatedKR5Fixture.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/CabTransfer.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"

#include <cstring>

namespace
{
using Words32 = std::vector<juce::uint32>;

// cabNumber folds bank and index into the one number that standard cab messages use, while
// high-resolution messages carry the two separately. The index counts from 0, so index 5 is the
// cab named "Factory 1 Cab 6".
constexpr int userCab = SimulatedMemory::cabNumber (SimulatedMemory::user, 3);
constexpr int factoryCab = SimulatedMemory::cabNumber (SimulatedMemory::factory1, 5);

/** A standard cab's messages: header, data messages of 256 words and the check. */
std::vector<juce::MidiMessage> cabStream (int number, const Words32& words, juce::uint32 check)
{
    // The vector starts with one empty message for the header. Later messages are also added empty
    // first and then filled in place by their builder.
    std::vector<juce::MidiMessage> stream (1);
    buildCabHeader (stream[0], kr5, { (juce::uint32) number, (juce::uint32) words.size() });

    for (size_t start = 0; start < words.size(); start += 256)
    {
        stream.emplace_back();
        buildCabDataMessage (stream.back(), kr5, (int) juce::jmin ((size_t) 256, words.size() - start), words.data() + start);
    }

    // The check comes from the caller and is not computed here, so that a test can send a wrong
    // one.
    stream.emplace_back();
    buildCabEndMessage (stream.back(), kr5, check);
    return stream;
}

/** A high-resolution cab's messages: the 0x5A header (bank, index, word count), 0x5B data of
    256 words and the 0x5C check. */
std::vector<juce::MidiMessage> highResCabStream (int bank, int index, const Words32& words)
{
    // Each header byte carries seven bits: one byte for the bank, two for the index (up to 16383)
    // and three for the word count (up to 2097151).
    Bytes header (6);
    writeSeptets (header.data(), (juce::uint32) bank, 1);
    writeSeptets (header.data() + 1, (juce::uint32) index, 2);
    writeSeptets (header.data() + 3, (juce::uint32) words.size(), 3);
    std::vector<juce::MidiMessage> stream { toMidi (makeFrame (kr5, Fn::highResCabHeader, header)) };

    for (size_t start = 0; start < words.size(); start += 256)
    {
        stream.emplace_back();
        // This builder takes its length in bytes, hence the factor 4, whereas buildCabDataMessage
        // takes a number of words. A last part of 188 words is passed as 752.
        buildHighResCabDataMessage (stream.back(), kr5, words.data() + start, (int) (juce::jmin ((size_t) 256, words.size() - start) * 4));
    }

    // A 32-bit check needs five septets, since four would hold only 28 bits.
    Bytes check (5);
    writeSeptets (check.data(), xorChecksum32 (words.data(), words.size()), 5);
    stream.push_back (toMidi (makeFrame (kr5, Fn::highResCabEnd, check)));
    return stream;
}

/** A block's data messages: header, values messages of 256 values and the end. */
std::vector<juce::MidiMessage> blockDataStream (juce::uint16 blockId, const std::vector<juce::uint16>& values, int announced)
{
    std::vector<juce::MidiMessage> stream (1);
    BlockDataHeader header;
    header.id = blockId;
    // The announced count is separate from the number of values sent, so that a test can make the
    // two disagree.
    header.count = (juce::uint16) announced;
    buildBlockDataHeader (stream[0], currentSysExModel.load(), header);

    for (size_t start = 0; start < values.size(); start += 256)
    {
        stream.emplace_back();
        // The builder takes a whole vector, so each part is copied out. 300 values become parts of
        // 256 and 44.
        const std::vector<juce::uint16> part (values.begin() + (long) start,
                                              values.begin() + (long) juce::jmin (values.size(), start + 256));
        buildBlockDataValues (stream.back(), currentSysExModel.load(), (int) part.size(), part);
    }

    // The end frame has no payload here, so there is no checksum to compare, and the announced
    // count is what shows a missing value.
    stream.push_back (toMidi (makeFrame (kr5, Fn::blockDataEnd)));
    return stream;
}

Words32 wordsOf (const juce::MemoryBlock& block)
{
    // The size is divided down to whole 32-bit words, so leftover bytes at the end would be
    // dropped.
    auto* words = static_cast<const juce::uint32*> (block.getData());
    return { words, words + block.getSize() / sizeof (juce::uint32) };
}

std::vector<juce::uint16> valuesOf (const BlockData& data)
{
    std::vector<juce::uint16> values;

    for (auto value : data.values)
        values.push_back ((juce::uint16) value);

    return values;
}

/** A test image of some length: a name header and counting samples. */
Words32 makeCabWords (size_t count, juce::uint32 seed)
{
    Words32 words (count);

    // Word i is seed * 2654435761 + i * 40503, cut to 32 bits. Seed 1 gives 2654435761 and then
    // 2654476264. The same seed gives the same image, and neighbouring words differ, so a lost or
    // swapped message shows up in a comparison.
    for (size_t i = 0; i < count; ++i)
        words[i] = (juce::uint32) (seed * 2654435761u + i * 40503u);

    return words;
}
} // namespace

//==============================================================================
TEST_F (SimulatedKR5Test, CabDumpParsesWithACorrectXor)
{
    SysExTransaction transaction;
    buildCabRequest (transaction, factoryCab);
    ASSERT_EQ (run (transaction), SysExTransaction::complete);
    // The header, eight data messages and the end make ten responses.
    EXPECT_EQ (transaction.getNumResponses(), 10);

    CabDump dump;
    ASSERT_TRUE (parseCabReply (transaction, dump));
    EXPECT_EQ (dump.number, factoryCab);
    // The expected words come straight from the device's memory, so the parsed dump is compared
    // with a source that did not pass through the protocol.
    const auto stored = device.readMemory ([] (const SimulatedMemory& m) { return m.getCab (factoryCab); });
    EXPECT_EQ (wordsOf (dump.words), stored);
    EXPECT_EQ (SimulatedMemory::getCabName (stored), "Factory 1 Cab 6");
}

TEST_F (SimulatedKR5Test, CabSentBackAsAStreamIsStoredAndReadsBack)
{
    SysExTransaction dumpRequest;
    buildCabRequest (dumpRequest, factoryCab);
    ASSERT_EQ (run (dumpRequest), SysExTransaction::complete);
    CabDump dump;
    ASSERT_TRUE (parseCabReply (dumpRequest, dump));
    auto words = wordsOf (dump.words);
    // Changing one word makes the image differ from the factory cab, so finding it in the user
    // slot proves that this stream was stored. The check is computed afterwards, over the changed
    // words.
    words[100] ^= 0xDEADBEEF;

    ASSERT_EQ (sendStream (cabStream (userCab, words, xorChecksum32 (words.data(), words.size()))),
               SysExMultiMsgTimer::done);
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getCab (userCab); }), words);

    SysExTransaction readBack;
    buildCabRequest (readBack, userCab);
    ASSERT_EQ (run (readBack), SysExTransaction::complete);
    CabDump again;
    ASSERT_TRUE (parseCabReply (readBack, again));
    EXPECT_EQ (wordsOf (again.words), words);
}

TEST_F (SimulatedKR5Test, CabStreamsThatCannotBeStoredAreRefused)
{
    const auto words = makeCabWords (SimulatedMemory::standardCabWords, 1);
    // The image is valid and its check correct, so each row below fails for a single reason: a
    // location that cannot be written, or a check with its lowest bit flipped.
    const auto check = xorChecksum32 (words.data(), words.size());
    const auto emptyUserCab = device.readMemory ([] (const SimulatedMemory& m) { return m.getCab (userCab); });

    struct Case
    {
        const char* what;
        int number;
        juce::uint32 check;
        int code;
    };

    const Case cases[] {
        { "factory bank", factoryCab, check, SimulatedKR5::unsupportedCode },
        { "no such location", SimulatedMemory::cabNumber (SimulatedMemory::cabBankCount, 0), check, SimulatedKR5::unsupportedCode },
        { "bad check", userCab, check ^ 1, SimulatedKR5::badCheckCode },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (sendStream (cabStream (c.number, words, c.check)), SysExMultiMsgTimer::deviceError) << c.what;
        // The code is read straight after its own stream, before the next row sends another one
        // through the same sender.
        EXPECT_EQ (engine.getMultiMessageSender().getErrorCode(), c.code) << c.what;
    }

    // The last row addresses this slot with a complete image and only the check is wrong, so a
    // device that stored before checking would fail here.
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getCab (userCab); }), emptyUserCab);
    EXPECT_EQ (SimulatedMemory::getCabName (emptyUserCab), "<EMPTY>");
}

TEST_F (SimulatedKR5Test, HighResolutionCabRoundTrip)
{
    auto image = makeCabWords (SimulatedMemory::highResCabWords, 7);
    // The image goes directly into memory, which leaves only the reading direction to the protocol
    // in this part of the test.
    device.changeMemory ([&] (SimulatedMemory& m) { ASSERT_TRUE (m.storeCab (userCab, image)); });

    SysExTransaction transaction;
    buildHighResCabRequest (transaction, SimulatedMemory::user, 3);
    ASSERT_EQ (run (transaction), SysExTransaction::complete);
    // There is one data message for each 256 words, plus the header and the end.
    EXPECT_EQ (transaction.getNumResponses(), SimulatedMemory::highResCabWords / 256 + 2);
    HighResCabDump dump;
    ASSERT_TRUE (parseHighResCabReply (transaction, dump));
    EXPECT_EQ (dump.slot, SimulatedMemory::user);
    EXPECT_EQ (dump.number, 3);
    EXPECT_EQ (wordsOf (dump.words), image);

    // Too long for the standard layout: a standard request for it is refused.
    SysExTransaction standard;
    buildCabRequest (standard, userCab);
    // The pair holds the device's refusal code and the transaction's final state. A refusal does
    // not complete the transaction, so it ends by timing out.
    EXPECT_EQ (runRefusedDump (standard), std::make_pair ((int) SimulatedKR5::unsupportedCode, (int) SysExTransaction::timedOut));

    // 700 is not a multiple of 256, so the last message is a short one of 188 words. The stored
    // cab must have exactly the sent words, without padding.
    const auto sent = makeCabWords (700, 9);
    ASSERT_EQ (sendStream (highResCabStream (SimulatedMemory::scratchpad, 1, sent)), SysExMultiMsgTimer::done);
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m)
                                  { return m.getCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, 1)); }),
               sent);
}

TEST_F (SimulatedKR5Test, BlockDataRoundTrip)
{
    // The checks in this lambda are EXPECT and not ASSERT, because a failing ASSERT returns
    // without a value and so cannot be used in a function that returns BlockData.
    auto dump = [this] (juce::uint16 blockId, int replies)
    {
        SysExTransaction transaction;
        buildBlockDataRequest (transaction, blockId);
        EXPECT_EQ (run (transaction), SysExTransaction::complete);
        EXPECT_EQ (transaction.getNumResponses(), replies);
        BlockData data;
        EXPECT_TRUE (parseBlockDataReply (transaction, data));
        return data;
    };

    // Three replies are the header, one values message and the end. Once 300 values are stored,
    // the same dump takes four.
    const auto data = dump (10, 3);
    EXPECT_EQ (data.id, 10);
    EXPECT_EQ (valuesOf (data), device.readMemory ([] (const SimulatedMemory& m) { return m.getBlockData (10); }));

    // 300 values take two values messages each way.
    std::vector<juce::uint16> values (300);

    // The values count down in steps of 5 from 65535 to 64040. They are all different and use the
    // top bits, so reordered messages or a value cut to fewer than 16 bits would be noticed.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (juce::uint16) (0xFFFF - i * 5);

    ASSERT_EQ (sendStream (blockDataStream (10, values, 300)), SysExMultiMsgTimer::done);

    EXPECT_EQ (valuesOf (dump (10, 4)), values);

    // Fewer values than announced, or a block the edit buffer lacks: refused, nothing stored.
    EXPECT_EQ (sendStream (blockDataStream (10, std::vector<juce::uint16> (299, 1), 300)), SysExMultiMsgTimer::deviceError);
    // A short stream gets the same code as a wrong check, while the unknown block 77 gets the code
    // for unsupported requests.
    EXPECT_EQ (engine.getMultiMessageSender().getErrorCode(), SimulatedKR5::badCheckCode);
    EXPECT_EQ (sendStream (blockDataStream (77, values, 300)), SysExMultiMsgTimer::deviceError);
    EXPECT_EQ (engine.getMultiMessageSender().getErrorCode(), SimulatedKR5::unsupportedCode);
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getBlockData (10); }), values);

    SysExTransaction missing;
    buildBlockDataRequest (missing, 77);
    EXPECT_EQ (runRefusedDump (missing), std::make_pair ((int) SimulatedKR5::unsupportedCode, (int) SysExTransaction::timedOut));
}

//==============================================================================
namespace
{
juce::String textAt (const ParamMessage& status, int offset)
{
    const auto* text = reinterpret_cast<const char*> (status.data + offset);
    // A name that fills all 32 bytes has no terminator, so the length search has to stop at 32 or
    // it would run into the next field.
    return juce::String::fromUTF8 (text, (int) strnlen (text, 32));
}

juce::uint16 gridBlockAt (const ParamMessage& status, int cell)
{
    juce::uint16 id = 0;
    // Grid cells take four bytes each from offset 304, with the block id in the first two. Cell 5
    // is therefore read at 324.
    std::memcpy (&id, status.data + 304 + 4 * cell, sizeof (id));
    return id;
}
} // namespace

TEST_F (SimulatedKR5Test, PresetChangeLoadsTheStoredNameScenesAndGrid)
{
    // The stored preset has to be filled before the change below, because the change is what loads
    // it into the edit buffer.
    device.changeMemory ([] (SimulatedMemory& m)
    {
        auto& preset = m.getPreset (7);
        preset.setName ("Lead");
        preset.setSceneName (2, "Solo");
        preset.grid[5] = { 42, 1 };
    });

    ASSERT_EQ (exchange ({ paramKindChangePreset, 0, 0, 7 })->status, 0);
    auto status = exchange ({ paramKindPresetStatus });
    EXPECT_EQ (textAt (*status, 16), "Lead");
    // Scene names are 32 bytes apart from offset 48, with scenes counted from 0. Index 2 is at
    // 112, and index 0 still has its default name "Scene 1".
    EXPECT_EQ (textAt (*status, 48 + 32 * 2), "Solo");
    EXPECT_EQ (textAt (*status, 48), "Scene 1");
    EXPECT_EQ (gridBlockAt (*status, 5), 42);

    // A rename changes the edit buffer only: leaving the preset discards it.
    ASSERT_EQ (exchange ({ paramKindPresetName, 0, 0, 0, textBytes ("Rhythm") })->status, 0);
    EXPECT_EQ (textAt (*exchange ({ paramKindPresetStatus }), 16), "Rhythm");
    exchange ({ paramKindChangePreset, 0, 0, 8 });
    status = exchange ({ paramKindPresetStatus });
    EXPECT_EQ (textAt (*status, 16), "Preset 8");
    // Cell 5 must be empty again: the change replaces the whole edit buffer, so nothing of preset
    // 7 may remain in it.
    EXPECT_EQ (gridBlockAt (*status, 5), 0);
    exchange ({ paramKindChangePreset, 0, 0, 7 });
    EXPECT_EQ (textAt (*exchange ({ paramKindPresetStatus }), 16), "Lead");

    // A change to a preset that does not exist leaves the edit buffer alone.
    EXPECT_NE (exchange ({ paramKindChangePreset, 0, 0, 512 })->status, 0);
    EXPECT_EQ (textAt (*exchange ({ paramKindPresetStatus }), 16), "Lead");
}

TEST_F (SimulatedKR5Test, EditBufferDumpCarriesTheNameAndAcceptsAPresetWrittenToIt)
{
    // Loading preset 3 first puts a known name into the edit buffer, which the dump must then
    // show.
    exchange ({ paramKindChangePreset, 0, 0, 3 });
    SysExTransaction transaction;
    buildPresetRequest (transaction, { PresetLocation::editBufferBank, 0, 0 });
    ASSERT_EQ (run (transaction), SysExTransaction::complete);
    PresetDump dump;
    ASSERT_TRUE (parsePresetReply (transaction, dump));
    SimulatedPreset image;
    // The dump is a block of bytes and the image holds 16-bit words, so the end pointer is half
    // the byte size further on.
    image.words.assign (static_cast<const juce::uint16*> (dump.words.getData()),
                        static_cast<const juce::uint16*> (dump.words.getData()) + dump.words.getSize() / 2);
    EXPECT_EQ (image.getName(), "Preset 3");

    // Bank and number 127 name the edit buffer too.
    SysExTransaction both;
    buildPresetRequest (both, { PresetLocation::editBufferBank, PresetLocation::editBufferBank, 0 });
    ASSERT_EQ (run (both), SysExTransaction::complete);
    PresetDump bothDump;
    ASSERT_TRUE (parsePresetReply (both, bothDump));
    EXPECT_EQ (bothDump.words, dump.words);

    // A preset written to the edit buffer carries the edit buffer bank as bank and number.
    image.setName ("Audition");
    std::vector<juce::MidiMessage> stream (1);
    constexpr auto editBuffer = (juce::uint16) PresetLocation::editBufferBank;
    buildPresetHeader (stream[0], kr5, { editBuffer, editBuffer, (juce::uint16) image.words.size() });

    for (size_t start = 0; start < image.words.size(); start += 1024)
    {
        stream.emplace_back();
        // Each message takes exactly 1024 words, so the image's length has to be a multiple of
        // 1024. Otherwise the last call would be given fewer words than it is told to read.
        buildPresetDataMessage (stream.back(), kr5, 1024, image.words.data() + start);
    }

    stream.emplace_back();
    // The check covers the image as it is after setName(), so it has to be computed after the
    // rename.
    buildPresetEndMessage (stream.back(), kr5, xorChecksum16 (image.words.data(), image.words.size()));
    ASSERT_EQ (sendStream (stream), SysExMultiMsgTimer::done);
    EXPECT_EQ (textAt (*exchange ({ paramKindPresetStatus }), 16), "Audition");
    // The stored preset keeps its old name, which shows that the stream changed only the edit
    // buffer.
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (3).getName(); }), "Preset 3");
}

//==============================================================================
TEST_F (SimulatedKR5Test, SlowPacketsDeliverTheReplyWhenItsLastPacketIsDue)
{
    // Replies are now split into packets of 16 bytes, so 47 bytes leave as 16, 16 and 15.
    device.splitRepliesIntoPackets (16, 100);
    auto version = request (Fn::version);
    // The transaction is queued directly, so the test can look at its state between packets and
    // not just at the end.
    engine.queueTransaction (version.get());
    waitUntilSentAndAnswered (*version);
    EXPECT_EQ (version->getState(), SysExTransaction::pending);

    // The 47-byte reply leaves in three packets, 100 ms apart.
    clock.advance (100);
    waitUntilSentAndAnswered (*version);
    EXPECT_EQ (version->getState(), SysExTransaction::pending);
    clock.advance (100);
    ASSERT_EQ (waitForEnd (*version), SysExTransaction::complete);
    juce::MidiMessage reply;
    ASSERT_TRUE (version->getResponse (0, reply));
    DeviceVersionInfo info;
    // Parsing the reply shows that the packets were joined into one whole message, since a
    // matching state alone would not prove its content.
    EXPECT_TRUE (parseFirmwareVersionReply (SysExReader (reply), info));
}

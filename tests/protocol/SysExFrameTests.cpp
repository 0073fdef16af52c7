/*
 * Checks how frames are built and read back at the byte level. Whole frames come from buildSysEx,
 * while writeSysExHeader and appendSysExChecksum do the same in two steps on a memory block, the
 * position returned by the first being where the second puts its checksum. The expected bytes come
 * from literals or from makeFrame, which computes its checksum on its own. The reading side covers
 * the header readers, the septet functions and SysExReader, with short and foreign input.
 */
#include "ProtocolTestHelpers.h"
#include "protocol/SysExChecksums.h"
#include "support/HeapUsage.h"

#include <gtest/gtest.h>

TEST (SysExFrame, FrameWithoutPayloadIsEightBytesWithAMaskedChecksum)
{
    juce::MidiMessage out;
    // A null payload counts as empty even with a length of 5, so the result is 6 header bytes plus
    // checksum and end byte.
    EXPECT_EQ (buildSysEx (out, Fn::probe, nullptr, 5, Model::kr5), 8);

    const auto bytes = toBytes (out);
    juce::uint8 rawXor = 0;

    for (int i = 0; i < 6; ++i)
        rawXor ^= bytes[(size_t) i];

    // F0 ^ 00 ^ 7E ^ 4B ^ 12 ^ 00 is D7, which the mask turns into 57. With bit 7 clear, the test
    // would pass without any masking.
    ASSERT_NE (rawXor & 0x80, 0) << "the chosen header must exercise the mask";
    EXPECT_EQ (bytes, (Bytes { 0xF0, 0x00, 0x7E, 0x4B, 0x12, 0x00, (juce::uint8) (rawXor & 0x7F), 0xF7 }));
    EXPECT_EQ (out.getTimeStamp(), 0.0);
}

TEST (SysExFrame, FrameCarriesThePayloadAsGiven)
{
    const juce::uint8 payload[] = { 0x01, 0x7F, 0x00 };
    juce::MidiMessage out;
    EXPECT_EQ (buildSysEx (out, Fn::presetCab, payload, 3, Model::kr2), 11);
    EXPECT_EQ (toBytes (out), makeFrame (Model::kr2, Fn::presetCab, { 0x01, 0x7F, 0x00 }));
}

TEST (SysExFrame, BuildingIntoAReusedMessageFreesTheFrameItReplaces)
{
    // The device manager builds every request into one message; 20000 frames of about 300
    // bytes would leave 6 MB behind if each replaced frame were dropped instead of freed.
    const std::vector<juce::uint8> payload (300, 0x11);
    juce::MidiMessage reused;
    buildSysEx (reused, 0x46, payload.data(), (juce::uint32) payload.size(), 0x12);
    // Measured after the first build, so the baseline already holds one frame.
    const auto before = getHeapBytesInUse();

    if (before < 0)
        GTEST_SKIP() << "the heap cannot be measured here";

    for (int i = 0; i < 20000; ++i)
        buildSysEx (reused, 0x46, payload.data(), (juce::uint32) payload.size() - (juce::uint32) (i % 3), 0x12);

    EXPECT_LT (getHeapBytesInUse() - before, 500000);
    // The last round has i = 19999, and 19999 % 3 is 1, so the frame left holds 299 payload bytes.
    EXPECT_EQ (reused.getRawDataSize(), 300 + SysExFrame::overhead - 19999 % 3);
}

TEST (SysExFrame, HeaderAndChecksumWritersGrowButNeverShrink)
{
    juce::MemoryBlock block (10, true);
    // The return value is the header's length, not the block's size, which stays at 10.
    EXPECT_EQ (writeSysExHeader (block, Fn::version, Model::kr5), 6);
    EXPECT_EQ (block.getSize(), 10u);

    juce::MemoryBlock empty;
    // With nothing before position 0 the checksum is 0, and the block grows by the two bytes
    // needed.
    EXPECT_EQ (appendSysExChecksum (empty, 0), 2);
    EXPECT_EQ (toBytes (empty), (Bytes { 0x00, 0xF7 }));

    juce::MemoryBlock message;
    writeSysExHeader (message, Fn::version, Model::kr5);
    EXPECT_EQ (appendSysExChecksum (message, 6), 8);
    EXPECT_EQ (toBytes (message), makeFrame (Model::kr5, Fn::version));
}

TEST (SysExFrame, HeaderReadersRequireOurWholeHeader)
{
    const auto frame = makeFrame (Model::kr5, Fn::systemInfo);
    juce::uint8 model = 0, function = 0;
    EXPECT_TRUE (getSysExModel (toBlock (frame), model));
    EXPECT_TRUE (getSysExFunction (toBlock (frame), function));
    EXPECT_EQ (model, Model::kr5);
    EXPECT_EQ (function, Fn::systemInfo);
    EXPECT_TRUE (getSysExModel (toMidi (frame), model));

    auto foreign = frame;
    foreign[2] = 0x20;
    EXPECT_FALSE (getSysExModel (toBlock (foreign), model));
    EXPECT_EQ (getSysExFunction (toMidi (foreign)), Fn::systemInfo) << "the plain function reader ignores the maker";
    // Five bytes end before the function byte: this reader reports failure, while the plain one
    // returns 0.
    EXPECT_FALSE (getSysExFunction (toBlock (Bytes { 0xF0, 0x00, 0x7E, 0x4B, 0x12 }), function));
    EXPECT_EQ (getSysExFunction (toMidi ({ 0xF0, 0x00, 0x7E, 0x4B, 0x12 })), 0);
}

TEST (SysExFrame, SeptetsWriteAndReadLittleEndianSevenBitGroups)
{
    juce::MemoryBlock block;
    // Writing at position 2 of an empty block leaves two zero bytes in front. The lowest seven
    // bits come first: 0x12345678 & 7F is 78, shifted right by 7 it gives 2C, and so on; the fifth
    // group holds the top four bits.
    writeSeptets (block, 2, 0x12345678, 5);
    EXPECT_EQ (toBytes (block), (Bytes { 0, 0, 0x78, 0x2C, 0x51, 0x11, 0x01 }));

    struct Case
    {
        Bytes bytes;
        int position, count;
        juce::uint32 expected;
    };

    const Case cases[] = {
        { { 0x7F, 0x01 }, 0, 2, 255 },
        { { 0x7F, 0x7F, 0x7F, 0x7F, 0x7F }, 0, 5, 0xFFFFFFFF },
        { { 0xFF, 0x81 }, 0, 2, 255 }, // bit 7 is ignored
        { { 0x01, 0x02 }, 1, 2, 0 },   // runs past the end
        { { 0x01, 0x02 }, 5, 1, 0 },
        { { 0x01, 0x02 }, -1, 1, 0 },
        { { 0x78, 0x2C, 0x51, 0x11, 0x01 }, 0, 5, 0x12345678 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readSeptets (toMidi (c.bytes), c.position, c.count), c.expected);
}

TEST (SysExFrame, ReaderReadsZeroPastTheEnd)
{
    const Bytes bytes { 0xF0, 0x00, 0x7E, 0x4B, 0x12, 0x64, 0x05 };
    const SysExReader reader (bytes.data(), (int) bytes.size());
    EXPECT_TRUE (reader.hasFunction (Fn::result));
    EXPECT_EQ (reader.byteAt (6), 0x05);
    EXPECT_EQ (reader.byteAt (7), 0);
    // Positions 6 to 8 are asked for but only 6 exists, so the whole value is 0, not the 5 that is
    // there.
    EXPECT_EQ (reader.septets (6, 3), 0u);
    EXPECT_FALSE (SysExReader (nullptr, 10).isSysEx());
}

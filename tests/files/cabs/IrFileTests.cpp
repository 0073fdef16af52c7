/*
 * Checks the .ir format from both sides: files made by writeIrFile are read back through
 * IrConverter::readIrFile and readIrFileName, and single fields are checked at fixed byte offsets.
 * Damaged inputs are made by patching a well-formed file in memory, so one field at a time is
 * wrong. The read() helper starts its outputs at marker values, which lets a test tell an output
 * that was stored from one left alone.
 */
#include "files/cabs/IrConverter.h"
#include "files/cabs/IrFile.h"
#include "protocol/IrScrambler.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The detour through float keeps values a single can hold exactly; without it the samples read
// back from the file would differ from these doubles in their low bits.
std::vector<double> decayingSamples (int count)
{
    std::vector<double> samples ((size_t) count);

    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = (double) (float) (std::cos (i * 0.3) * std::exp (-i / 200.0));

    return samples;
}

juce::MemoryBlock irFile (const juce::String& name, const std::vector<double>& samples)
{
    juce::MemoryBlock file;
    EXPECT_TRUE (writeIrFile (name, samples, file));
    return file;
}

// Overwrites the stored count in little-endian order and leaves the samples and the file size as
// they were, so count and content can disagree.
void setCount (juce::MemoryBlock& file, juce::int32 count)
{
    const auto bits = juce::ByteOrder::swapIfBigEndian ((juce::uint32) count);
    file.copyFrom (&bits, IrFile::countOffset, sizeof (bits));
}

// The starting values are ones the test files do not yield, so finding them after a read means the
// reader left that output alone. skipProcessing starts true so that a stored false is noticed.
struct IrRead
{
    bool ok = false;
    std::vector<double> samples { 9.0 };
    int count = -7;
    bool skipProcessing = true;
    juce::String name { "untouched" };
};

IrRead read (const juce::MemoryBlock& file)
{
    IrRead result;
    result.ok = IrConverter::readIrFile (file, result.samples, result.count, result.skipProcessing, result.name);
    return result;
}
} // namespace

TEST (IrFile, WrittenFilesReadBackAndWriteTheSameBytes)
{
    // The counts cover no samples, a lone unpaired sample, three scrambled pairs with one left
    // over, and pairs alone.
    for (const auto count : { 0, 1, 7, 1000 })
    {
        const auto samples = decayingSamples (count);
        const auto file = irFile ("Room Mic 1", samples);
        // The 692 fixed bytes are the 176 before the samples and the 516 zeros after them; 1000
        // samples make 4692 bytes.
        ASSERT_EQ (file.getSize(), (size_t) (4 * count + 692)) << count;

        const auto result = read (file);
        ASSERT_TRUE (result.ok) << count;
        EXPECT_EQ (result.samples, samples);
        EXPECT_EQ (result.count, count);
        EXPECT_FALSE (result.skipProcessing);
        EXPECT_EQ (result.name, "Room Mic 1");

        // Writing what was read must reproduce the file byte for byte, so reading loses nothing
        // that the writer put in.
        EXPECT_EQ (irFile (result.name, result.samples), file) << count;
    }
}

TEST (IrFile, LayoutOfAWrittenFile)
{
    const auto samples = decayingSamples (3);
    const auto file = irFile ("Name", samples);
    const auto* bytes = static_cast<const juce::uint8*> (file.getData());

    // Short names are padded with spaces, not zeros, to fill the 64 bytes.
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 64), "Name" + juce::String::repeatedString (" ", 60));
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 64), 3u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 112), 0u);
    EXPECT_TRUE (std::all_of (bytes + 116, bytes + 176, [] (juce::uint8 b) { return b == 0; }));
    // Three samples take 12 bytes from 176, so the zeros start at 188.
    EXPECT_TRUE (std::all_of (bytes + 188, bytes + 188 + 516, [] (juce::uint8 b) { return b == 0; }));

    // The first two samples are one scrambled block; the third, the odd one, is plain.
    juce::uint32 block[2] { juce::ByteOrder::littleEndianInt (bytes + 176), juce::ByteOrder::littleEndianInt (bytes + 180) };
    IrScrambler::unscrambleBlock (block, IrScrambler::getKey());
    float first = 0.0f, third = 0.0f;
    std::memcpy (&first, block, 4);
    std::memcpy (&third, bytes + 184, 4);
    EXPECT_EQ ((double) first, samples[0]);
    EXPECT_EQ ((double) third, samples[2]);
}

TEST (IrFile, FilesThatDoNotHoldTheirSamples)
{
    const auto good = irFile ("Short", decayingSamples (10));
    // Counts the zeros after the samples as room too: the file has 4 * 10 + 692 = 732 bytes, and
    // the 556 from byte 176 on hold 139 singles, 10 written and 129 zero.
    const auto holds = (juce::int32) ((good.getSize() - IrFile::samplesOffset) / 4);

    // Four bytes per sample make 0x40000000 samples exactly 2^32 bytes, which 32-bit arithmetic
    // sees as 0; ten more give 40, the size of the real samples. A size check must therefore be
    // done in wider arithmetic or on the count itself.
    const struct
    {
        const char* what;
        juce::int32 count;
    } counts[] = {
        { "a negative count", -1 },
        { "the most negative count", std::numeric_limits<juce::int32>::min() },
        { "a count whose size wraps 32 bits to 0", 0x40000000 },
        { "a count whose size wraps 32 bits to what the file holds", 0x40000000 + 10 },
        { "the largest count", std::numeric_limits<juce::int32>::max() },
        { "one more than the file holds", holds + 1 },
    };

    for (const auto& c : counts)
    {
        auto file = good;
        setCount (file, c.count);
        const auto result = read (file);
        EXPECT_FALSE (result.ok) << c.what;
        // A rejected count empties the samples, yet the count and name from the header are still
        // handed out.
        EXPECT_TRUE (result.samples.empty()) << c.what;
        EXPECT_EQ (result.count, c.count) << c.what;
        EXPECT_EQ (result.name, "Short") << c.what;
    }

    // As many samples as the file holds, without the zeros after them, still read.
    auto exact = good;
    setCount (exact, holds);
    EXPECT_TRUE (read (exact).ok);

    // Shorter than its header: nothing read at all.
    const auto tooShort = read (juce::MemoryBlock (good.getData(), 67));
    EXPECT_FALSE (tooShort.ok);
    EXPECT_EQ (tooShort.samples, std::vector<double> { 9.0 });
    EXPECT_EQ (tooShort.count, -7);
    EXPECT_EQ (tooShort.name, "untouched");
}

TEST (IrFile, FlagsAndNames)
{
    auto file = irFile ("Flagged", decayingSamples (4));
    // 0x03 and 0x02 differ in the lowest bit alone, so that bit decides skipProcessing and the
    // next one has no say.
    static_cast<juce::uint8*> (file.getData())[IrFile::flagsOffset] = 0x03;
    EXPECT_TRUE (read (file).skipProcessing);

    static_cast<juce::uint8*> (file.getData())[IrFile::flagsOffset] = 0x02;
    EXPECT_FALSE (read (file).skipProcessing);

    // The name ends at its first zero byte; trailing white space goes, leading stays.
    auto named = irFile ("  Ends here\tand not here", {});
    // Byte 11 is the tab: two spaces and the nine characters of "Ends here" come before it.
    static_cast<juce::uint8*> (named.getData())[11] = 0;
    juce::String name;
    ASSERT_TRUE (readIrFileName (named, name));
    EXPECT_EQ (name, "  Ends here");

    // A name of 64 characters fills its field.
    const auto longName = juce::String::repeatedString ("x", 70);
    ASSERT_TRUE (readIrFileName (irFile (longName, {}), name));
    // With all 64 bytes used there is no terminator or padding, so the reader must stop at the
    // field's end.
    EXPECT_EQ (name, longName.substring (0, 64));

    // Reading just the name needs its 64 bytes and nothing after them, unlike readIrFile, which
    // refuses 67.
    EXPECT_FALSE (readIrFileName (juce::MemoryBlock (file.getData(), 63), name));
    EXPECT_TRUE (readIrFileName (juce::MemoryBlock (file.getData(), 64), name));
    EXPECT_EQ (name, "Flagged");
}

TEST (IrFile, WritesToDiskThroughTheSafeWriter)
{
    const TestFolder folder;
    const auto target = folder["captures/Capture.ir"];
    const auto samples = decayingSamples (8192);

    // This overload returns an error text, empty on success; the file must match the bytes the
    // in-memory overload builds.
    EXPECT_EQ (writeIrFile (target, "Capture", samples), "");
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (target.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, irFile ("Capture", samples));
}

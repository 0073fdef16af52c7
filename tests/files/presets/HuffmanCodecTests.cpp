#include "SamplePresetBody.h"
#include "protocol/HuffmanCodec.h"

#include <gtest/gtest.h>

namespace
{
using ByteVector = std::vector<juce::uint8>;

ByteVector encode (const ByteVector& input, juce::uint8 fill = 0)
{
    ByteVector packed (HuffmanCodec::maxPackedSize (input.size()), fill);
    packed.resize (huffmanEncode (input.data(), input.size(), packed.data()));
    return packed;
}

ByteVector textBytes (const char* text)
{
    return ByteVector (text, text + std::strlen (text));
}

ByteVector randomBytes (size_t count, juce::int64 seed, int range = 256)
{
    juce::Random random (seed);
    ByteVector bytes (count);

    for (auto& byte : bytes)
        byte = (juce::uint8) random.nextInt (range);

    return bytes;
}

/** Decodes count symbols into a buffer of exactly count bytes, so that the sanitizers see any
    write past it. */
bool decode (const ByteVector& packed, size_t count, ByteVector& output)
{
    output.assign (count, 0xEE);
    return huffmanDecode (packed.data(), packed.size(), output.data(), count);
}
} // namespace

TEST (Huffman, EncodesWithTheFixedTieBreaks)
{
    // a, b and c weigh the same: c and b merge first (the later of equal weights is the smaller),
    // then a with them, giving a = 0, c = 10, b = 11.
    EXPECT_EQ (encode (textBytes ("abc")), (ByteVector { 0x58, 0x56, 0x3B, 0x13, 0x80 }));
    EXPECT_EQ (encode (textBytes ("abcd")), (ByteVector { 0x2C, 0x56, 0x15, 0x92, 0xC6, 0x9C }));

    ByteVector output;

    for (const char* text : { "abc", "abcd" })
    {
        ASSERT_TRUE (decode (encode (textBytes (text)), std::strlen (text), output)) << text;
        EXPECT_EQ (output, textBytes (text));
    }
}

TEST (Huffman, OneSymbolIsALeafAndOneZeroBitPerByte)
{
    const ByteVector same (8124, 0x5A);
    const auto packed = encode (same);
    ASSERT_EQ (packed.size(), 1017u);
    EXPECT_EQ (packed[0], 0x80 | (0x5A >> 1));
    EXPECT_EQ (packed[1], (0x5A & 1) << 7);

    ByteVector output;

    for (size_t count : { (size_t) 1, (size_t) 8124, (size_t) 20000 })
    {
        ASSERT_TRUE (decode (packed, count, output));
        EXPECT_EQ (output, ByteVector (count, 0x5A));
    }
}

TEST (Huffman, TheUnusedBitsOfTheLastByteKeepWhatTheOutputHeld)
{
    // "abc" takes 34 bits, 29 of them the tree: the last byte holds 2 bits and 6 kept ones.
    const auto packed = encode (textBytes ("abc"), 0xFF);
    EXPECT_EQ (packed, (ByteVector { 0x58, 0x56, 0x3B, 0x13, 0xBF }));
}

TEST (Huffman, RoundTripsAndAlwaysGivesTheSameBytes)
{
    const std::pair<const char*, ByteVector> inputs[] {
        { "a preset body of 8124 bytes", makeSamplePresetBody (8124, 5, 1) },
        { "a full preset body of 65536 bytes", makeSamplePresetBody (65536, 200, 2) },
        { "random bytes", randomBytes (65536, 3) },
        { "random bytes of a few values", randomBytes (10000, 4, 5) },
        { "two values", randomBytes (777, 5, 2) },
        { "one byte", ByteVector { 0x42 } },
        { "every value once", [] { ByteVector v (256); for (int i = 0; i < 256; ++i) v[(size_t) i] = (juce::uint8) i; return v; }() },
    };

    for (const auto& [name, input] : inputs)
    {
        const auto packed = encode (input);
        EXPECT_EQ (encode (input), packed) << name;
        EXPECT_LE (packed.size(), HuffmanCodec::maxPackedSize (input.size())) << name;

        ByteVector output;
        ASSERT_TRUE (decode (packed, input.size(), output)) << name;
        EXPECT_EQ (output, input) << name;
    }
}

TEST (Huffman, LongCodesDecodeBitByBitPastTheLookupTable)
{
    // Weights 1, 1, 2, 4, 8, ... make a tree as deep as there are values: codes up to 19 bits.
    ByteVector input;

    for (int value = 0; value < 20; ++value)
        input.insert (input.end(), (size_t) 1 << juce::jmax (0, value - 1), (juce::uint8) value);

    ByteVector output;
    ASSERT_TRUE (decode (encode (input), input.size(), output));
    EXPECT_EQ (output, input);
}

TEST (Huffman, EmptyInputsAndLengthsTouchNothing)
{
    ByteVector output (4, 0xEE);
    const juce::uint8 one = 1;

    EXPECT_EQ (huffmanEncode (&one, 0, output.data()), 0u);
    EXPECT_EQ (output, ByteVector (4, 0xEE));

    EXPECT_FALSE (huffmanDecode (&one, 0, output.data(), 4));
    EXPECT_EQ (output, ByteVector (4, 0xEE));
    EXPECT_TRUE (huffmanDecode (&one, 0, output.data(), 0));
}

TEST (Huffman, HostileStreamsFailInsideTheirBuffers)
{
    const auto abc = encode (textBytes ("abc"));
    ByteVector output;

    // 520 bits of inner nodes: more than 511 nodes.
    EXPECT_FALSE (decode (ByteVector (65, 0x00), 1, output));

    // 511 nodes exactly: 255 inner nodes and 256 leaves, each leaf its own value.
    ByteVector everyValue (256);

    for (int i = 0; i < 256; ++i)
        everyValue[(size_t) i] = (juce::uint8) i;

    ASSERT_TRUE (decode (encode (everyValue), 256, output));
    EXPECT_EQ (output, everyValue);

    // The tree cut short, a leaf's symbol cut short, and the codes cut short.
    EXPECT_FALSE (decode (ByteVector (abc.begin(), abc.begin() + 3), 3, output));
    EXPECT_FALSE (decode (ByteVector { 0x40 }, 1, output));
    EXPECT_FALSE (decode (abc, 10, output));

    // The unused bits of the last byte are part of the stream: they decode as a's here.
    ASSERT_TRUE (decode (abc, 9, output));
    EXPECT_EQ (output, textBytes ("abcaaaaaa"));

    // A tree of one leaf needs no code bits, even with nothing after it.
    EXPECT_TRUE (decode (ByteVector { 0xC0, 0x80 }, 10, output));
    EXPECT_EQ (output, ByteVector (10, 0x81));

    // Random streams: whatever they decode to, they stay in their buffers.
    for (int seed = 0; seed < 2000; ++seed)
    {
        const auto packed = randomBytes ((size_t) (1 + seed % 300), seed);
        decode (packed, (size_t) (seed % 1000), output);
    }
}

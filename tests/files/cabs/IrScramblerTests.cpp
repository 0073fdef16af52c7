/*
 * Checks the block cipher behind the IR samples, first on single blocks with known results, then
 * on runs of words. scrambleWords is tied to scrambleBlock by redoing a run block by block with
 * the keys from blockKey. Both directions work in place, so the plain words are kept apart for
 * comparison.
 */
#include "protocol/IrScrambler.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The odd multiplier gives distinct, nonzero words, so swapped or skipped words show up in a
// comparison.
std::vector<juce::uint32> countingWords (size_t count)
{
    std::vector<juce::uint32> words (count);

    for (size_t i = 0; i < count; ++i)
        words[i] = (juce::uint32) (0x01000193u * (i + 1));

    return words;
}
} // namespace

TEST (IrScrambler, PublishedXteaVectors)
{
    const struct
    {
        IrScrambler::Key key;
        juce::uint32 plain[2], scrambled[2];
    } cases[] = {
        { { 0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F }, { 0x41424344, 0x45464748 }, { 0x497DF3D0, 0x72612CB5 } },
        { { 0, 0, 0, 0 }, { 0, 0 }, { 0xDEE9D4D8, 0xF7131ED9 } },
    };

    for (const auto& c : cases)
    {
        juce::uint32 block[2] { c.plain[0], c.plain[1] };
        IrScrambler::scrambleBlock (block, c.key);
        EXPECT_EQ (block[0], c.scrambled[0]);
        EXPECT_EQ (block[1], c.scrambled[1]);

        IrScrambler::unscrambleBlock (block, c.key);
        EXPECT_EQ (block[0], c.plain[0]);
        EXPECT_EQ (block[1], c.plain[1]);
    }
}

TEST (IrScrambler, EachBlockOfARunTakesTheKeyPlusItsIndex)
{
    // The index is added to the four key words separately, wrapping at 32 bits with no carry:
    // 0xFFFFFFFF + 1 becomes 0, and the next word becomes 1, not 2.
    EXPECT_EQ (IrScrambler::blockKey ({ 0xFFFFFFFF, 0, 7, 0xFFFFFFFE }, 1), (IrScrambler::Key { 0, 1, 8, 0xFFFFFFFF }));
    EXPECT_EQ (IrScrambler::blockKey (IrScrambler::getKey(), 0), IrScrambler::getKey());

    const auto plain = countingWords (6);
    auto run = plain;
    IrScrambler::scrambleWords (run.data(), run.size());

    for (juce::uint32 i = 0; i < 3; ++i)
    {
        juce::uint32 block[2] { plain[2 * i], plain[2 * i + 1] };
        IrScrambler::scrambleBlock (block, IrScrambler::blockKey (IrScrambler::getKey(), i));
        EXPECT_EQ (run[2 * i], block[0]) << "block " << i;
        EXPECT_EQ (run[2 * i + 1], block[1]) << "block " << i;
    }
}

TEST (IrScrambler, RunsRoundTrip)
{
    // Covers the empty run, the lone word and up to four blocks, with and without an odd word at
    // the end.
    for (size_t count = 0; count <= 9; ++count)
    {
        const auto plain = countingWords (count);
        auto words = plain;
        IrScrambler::scrambleWords (words.data(), count);

        // One word or none makes no block.
        EXPECT_EQ (words == plain, count <= 1) << count;

        if (count % 2 == 1)
        {
            EXPECT_EQ (words.back(), plain.back()) << "the odd last word of " << count << " stays plain";
        }

        IrScrambler::unscrambleWords (words.data(), count);
        EXPECT_EQ (words, plain) << count;
    }
}

TEST (IrScrambler, ARunStartsItsBlocksAtItsFirstWord)
{
    // The samples of a Finedex image, scrambled in place, equal the same words scrambled alone.
    const auto image = countingWords (2048);
    auto inPlace = image;
    // Skips 8 words and scrambles the other 2040 as 1020 blocks. Counted from the start of the
    // image, the first of them would have index 4 and another key; the comparison with the
    // separate copy demands index 0.
    IrScrambler::scrambleWords (inPlace.data() + 8, 2040);

    std::vector<juce::uint32> alone (image.begin() + 8, image.end());
    IrScrambler::scrambleWords (alone.data(), alone.size());

    EXPECT_TRUE (std::equal (alone.begin(), alone.end(), inPlace.begin() + 8));
    EXPECT_TRUE (std::equal (image.begin(), image.begin() + 8, inPlace.begin()));
}

#pragma once

#include <juce_core/juce_core.h>

#include <array>

/**
    The cipher that scrambles IR sample words: the sample words of Finedex cabs, of .ir files, of
    legacy 0x67 cabs and of the device's IR capture results.

    It is XTEA with 32 cycles over blocks of two consecutive words (the first word the cipher's
    first half). A run of words is scrambled block by block from its start: block i of the run uses
    the key with i added to each of its four words.

    Every function works on the caller's words and keeps no state, so any number of threads may use
    it at once.
*/
struct IrScrambler
{
    /** A 128-bit key as four 32-bit words, XTEA's k[0] .. k[3]. */
    using Key = std::array<juce::uint32, 4>;

    /** The key that scrambles every run. It is a constant of the scrambled formats, shared with the
        device, and not a setting: every Finedex cab and .ir file depends on it. */
    static const Key& getKey() noexcept;

    /** The key of block index of a run: each word of the key plus the index, modulo 2^32. */
    static Key blockKey (const Key& key, juce::uint32 index) noexcept;

    /** Enciphers the two words at block in place. */
    static void scrambleBlock (juce::uint32* block, const Key& key) noexcept;

    /** Deciphers the two words at block in place. */
    static void unscrambleBlock (juce::uint32* block, const Key& key) noexcept;

    /** Scrambles the count / 2 whole blocks of a run in place, block i with blockKey (getKey(), i);
        with an odd count the last word stays as it is. */
    static void scrambleWords (juce::uint32* words, size_t count) noexcept;

    /** Undoes scrambleWords for the same run. */
    static void unscrambleWords (juce::uint32* words, size_t count) noexcept;
};

#include "protocol/IrScrambler.h"

namespace
{
constexpr juce::uint32 delta = 0x9E3779B9;
constexpr int cycles = 32;

/** The sum after the last cycle, where deciphering starts. */
constexpr juce::uint32 finalSum = (juce::uint32) (delta * (juce::uint32) cycles);

/** The key of the scrambled formats: these 16 bytes read as four little-endian words. It is a
    constant of the formats, not a setting and not a secret: the device scrambles the same data with
    the same key, so every Finedex cab and .ir file depends on it, and changing it would make all of
    them unreadable. It only keeps the samples from being read as plain numbers. */
constexpr char formatKeyBytes[] = "VandrelAudio-IR!";

constexpr juce::uint32 keyWord (int index)
{
    return (juce::uint32) (juce::uint8) formatKeyBytes[4 * index]
         | (juce::uint32) (juce::uint8) formatKeyBytes[4 * index + 1] << 8
         | (juce::uint32) (juce::uint8) formatKeyBytes[4 * index + 2] << 16
         | (juce::uint32) (juce::uint8) formatKeyBytes[4 * index + 3] << 24;
}

constexpr IrScrambler::Key formatKey { keyWord (0), keyWord (1), keyWord (2), keyWord (3) };
static_assert (sizeof (formatKeyBytes) == 17 && formatKey[0] == 0x646E6156, "the key is 16 bytes, read little-endian");
} // namespace

const IrScrambler::Key& IrScrambler::getKey() noexcept
{
    return formatKey;
}

IrScrambler::Key IrScrambler::blockKey (const Key& key, juce::uint32 index) noexcept
{
    return { key[0] + index, key[1] + index, key[2] + index, key[3] + index };
}

void IrScrambler::scrambleBlock (juce::uint32* block, const Key& key) noexcept
{
    auto first = block[0], second = block[1];
    juce::uint32 sum = 0;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        first += (((second << 4) ^ (second >> 5)) + second) ^ (sum + key[sum & 3]);
        sum += delta;
        second += (((first << 4) ^ (first >> 5)) + first) ^ (sum + key[(sum >> 11) & 3]);
    }

    block[0] = first;
    block[1] = second;
}

void IrScrambler::unscrambleBlock (juce::uint32* block, const Key& key) noexcept
{
    auto first = block[0], second = block[1];
    auto sum = finalSum;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        second -= (((first << 4) ^ (first >> 5)) + first) ^ (sum + key[(sum >> 11) & 3]);
        sum -= delta;
        first -= (((second << 4) ^ (second >> 5)) + second) ^ (sum + key[sum & 3]);
    }

    block[0] = first;
    block[1] = second;
}

void IrScrambler::scrambleWords (juce::uint32* words, size_t count) noexcept
{
    for (size_t i = 0; i < count / 2; ++i)
        scrambleBlock (words + 2 * i, blockKey (formatKey, (juce::uint32) i));
}

void IrScrambler::unscrambleWords (juce::uint32* words, size_t count) noexcept
{
    for (size_t i = 0; i < count / 2; ++i)
        unscrambleBlock (words + 2 * i, blockKey (formatKey, (juce::uint32) i));
}

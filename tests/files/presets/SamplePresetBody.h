#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    An unpacked preset body laid out as the third generation stores it, for the packed-image tests,
    the benchmark and the fuzz seeds: a 4-byte header value, 256 bytes of preset settings, the grid
    of 84 cells {effect id, routing word} with a chain of blocks across one row, then one record
    per block {effect id, 20 header words, parameter count n, channel count c, c groups of n
    values}, the 0 word that ends the list, and zeros up to the requested size.

    The values look like stored settings: most are small, many repeat from channel to channel, and
    the body ends in zeros. The same seed always gives the same body.
*/
inline std::vector<juce::uint8> makeSamplePresetBody (size_t size, int blockCount, juce::int64 seed)
{
    constexpr int cellCount = 84, rowCount = 6, chainRow = 2;
    juce::Random random (seed);
    std::vector<juce::uint16> words;

    words.push_back (0x0003);
    words.push_back (0x0000);

    for (int i = 0; i < 128; ++i)
        words.push_back ((juce::uint16) (i % 9 == 0 ? random.nextInt (128) : 0));

    std::vector<juce::uint16> blocks;

    for (int i = 0; i < blockCount; ++i)
        blocks.push_back ((juce::uint16) (37 + (i * 7) % 160));

    for (int cell = 0; cell < cellCount; ++cell)
    {
        const auto column = cell / rowCount;
        const auto inChain = cell % rowCount == chainRow && column < (int) blocks.size();
        words.push_back (inChain ? blocks[(size_t) column] : (juce::uint16) 0);
        words.push_back ((juce::uint16) (inChain && column > 0 ? 1 << chainRow : 0));
    }

    for (auto id : blocks)
    {
        const auto parameters = 20 + random.nextInt (60);
        const auto channels = 1 + random.nextInt (4);
        words.push_back (id);

        for (int i = 0; i < 20; ++i)
            words.push_back ((juce::uint16) (i < 4 ? random.nextInt (3) : 0));

        words.push_back ((juce::uint16) parameters);
        words.push_back ((juce::uint16) channels);
        std::vector<juce::uint16> channelValues;

        for (int p = 0; p < parameters; ++p)
            channelValues.push_back ((juce::uint16) (p % 5 == 0 ? random.nextInt (65536) : random.nextInt (p % 3 == 0 ? 2 : 101)));

        for (int c = 0; c < channels; ++c)
        {
            for (int p = 0; p < parameters; ++p)
                words.push_back (random.nextInt (4) == 0 ? (juce::uint16) random.nextInt (101) : channelValues[(size_t) p]);
        }
    }

    words.push_back (0);

    std::vector<juce::uint8> body (size, 0);

    for (size_t i = 0; i < words.size() && 2 * i + 1 < size; ++i)
    {
        body[2 * i] = (juce::uint8) (words[i] & 0xFF);
        body[2 * i + 1] = (juce::uint8) (words[i] >> 8);
    }

    return body;
}

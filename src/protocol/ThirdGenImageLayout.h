#pragma once

#include <juce_core/juce_core.h>

/**
    The preset image of the third-generation models, as the device sends and takes it and as
    preset files keep it, in little-endian 16-bit words: word 0 the parameter-set version, word 1
    the tag 0xAA55 (also the CRC's start value), word 2 the CRC-16 of the whole image with word 2
    counted as 0, bytes 8-39 the name, word 36 the length of the unpacked body in bytes, word 37
    the length of the packed body (HuffmanCodec), which starts at byte 76.

    The unpacked body of models 16, 17 and 18: a 4-byte header value, 256 bytes, the grid (two
    words a cell: effect id and routing word, stored column by column), then the block records
    ({effect id, 20 header words, parameter count n, channel count c, c x n values}) up to an
    effect id of 0.
*/
namespace ThirdGenImage
{
    constexpr int versionWord = 0, tagWord = 1, crcWord = 2, bodyLengthWord = 36, packedLengthWord = 37;
    constexpr size_t nameOffset = 8, nameLength = 32, packedOffset = 76;

    /** The tag in word 1. */
    constexpr juce::uint16 imageTag = 0xAA55;

    /** Words before the grid in a body: the header value and the 256 bytes. */
    constexpr size_t gridStartWord = 2 + 128;

    /** Words of a block record before its values. */
    constexpr size_t recordHeaderWords = 23;

    /** The CRC-16 (polynomial 0x1021, start value word 1) of the first size bytes of an image,
        word 2 counted as 0; size must be at least 6. */
    juce::uint16 computeCrc (const juce::uint8* image, size_t size) noexcept;
} // namespace ThirdGenImage

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The preset image of the third-generation models, as little-endian 16-bit words: word 0 the
    parameter-set version, word 1 the tag 0xAA55 (also the CRC's start value), word 2 the CRC-16
    of the whole image with word 2 counted as 0, bytes 8-39 the name, word 36 the length of the
    unpacked body in bytes, word 37 the length of the packed body, which starts at byte 76.

    The unpacked body of models 16, 17 and 18: a 4-byte header value, 256 bytes, the grid (two
    words a cell: effect id and routing word, stored column by column), then the block records
    ({effect id, 20 header words, parameter count n, channel count c, c x n values}) up to an
    effect id of 0.
*/
struct ThirdGenLayout
{
    int model;
    size_t imageSize;
    int gridCells, rowsPerColumn, columns;
    size_t workAreaWords;
    int baseBudget;
};

namespace ThirdGenImage
{
    constexpr int versionWord = 0, tagWord = 1, crcWord = 2, bodyLengthWord = 36, packedLengthWord = 37;
    constexpr size_t nameOffset = 8, nameLength = 32, packedOffset = 76;

    /** Words before the grid in a body: the header value and the 256 bytes. */
    constexpr size_t gridStartWord = 2 + 128;

    /** Words of a block record before its values. */
    constexpr size_t recordHeaderWords = 23;
} // namespace ThirdGenImage

/** The layout of model 16, 17, 18, 20 or 21; nullptr for any other model. */
const ThirdGenLayout* findThirdGenLayout (int model) noexcept;

/** Word k of an image (0 past its end). */
juce::uint16 readImageWord (const juce::MemoryBlock& image, int word) noexcept;

/** Sets word k of an image that holds it. */
void writeImageWord (juce::MemoryBlock& image, int word, juce::uint16 value) noexcept;

/** The CRC-16 (polynomial 0x1021, start value word 1) of the first size bytes of the image,
    word 2 counted as 0. The image must hold size bytes. */
juce::uint16 computeImageCrc (const juce::MemoryBlock& image, size_t size) noexcept;

/** True when the image holds at least the layout's image size and its CRC is right. */
bool hasValidImageCrc (const juce::MemoryBlock& image, const ThirdGenLayout& layout) noexcept;

/**
    Unpacks the body of an image whose size and CRC were checked into words (an odd last byte
    fills the low half of a last word). False, leaving words empty, when the packed length runs
    past the image, the body is longer than the model's work area, or the packed stream does not
    decode.
*/
bool unpackThirdGenBody (const juce::MemoryBlock& image, const ThirdGenLayout& layout, std::vector<juce::uint16>& words);

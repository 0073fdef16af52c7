#pragma once

#include "protocol/ThirdGenImageLayout.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The sizes of a third-generation model's preset image, grid and work area (the image layout
    itself is ThirdGenImage's). */
struct ThirdGenLayout
{
    int model;
    size_t imageSize;
    int gridCells, rowsPerColumn, columns;
    size_t workAreaWords;
    int baseBudget;
};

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

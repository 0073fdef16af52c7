/*
 * Computes a preset image's CRC in three chained runs, seeded with its own tag word, with zeros
 * replacing the stored CRC.
 */
#include "protocol/ThirdGenImageLayout.h"

#include "protocol/SysExChecksums.h"

juce::uint16 ThirdGenImage::computeCrc (const juce::uint8* image, size_t size) noexcept
{
    jassert (size >= 6);
    const juce::uint8 zeros[2] {};
    const auto tag = (juce::uint16) (image[2 * tagWord] | (image[2 * tagWord + 1] << 8));

    auto crc = updateCrc16 (tag, image, 4);
    crc = updateCrc16 (crc, zeros, 2);
    return updateCrc16 (crc, image + 6, (int) size - 6);
}

#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/**
    The routing grid inside a preset image of the simulated KR5, in the third generation's image
    layout (ThirdGenImage), which the editor's preset translator reads: the grid words (effect id
    and routing word per cell, column by column) follow the header value and 256 bytes of the
    packed body.

    The images are the device's 16-bit words, little-endian byte pairs. An image "reads" when it
    carries the tag, a right CRC and a packed body that decodes and holds the grid; any other
    image is left as it is.
*/
namespace SimulatedPresetImage
{
    /** The grid words of an image that reads and holds count of them; nothing otherwise. */
    std::optional<std::vector<juce::uint16>> readGrid (const std::vector<juce::uint16>& image, size_t count);

    /** Gives the image a new body that holds the grid words and no block records, and a right
        CRC; false (the image unchanged) when the packed body does not fit in the image. */
    bool writeNewBody (std::vector<juce::uint16>& image, const std::vector<juce::uint16>& grid);

    /** Puts the grid words into the body of an image that reads and holds as many, keeping the
        rest of its body, and renews the CRC; false (the image unchanged) otherwise, or when the
        packed body no longer fits. */
    bool replaceGrid (std::vector<juce::uint16>& image, const std::vector<juce::uint16>& grid);

    /** True when the image carries the tag and its CRC is right. */
    bool hasValidCrc (const std::vector<juce::uint16>& image);

    /** Writes the image's CRC. */
    void renewCrc (std::vector<juce::uint16>& image);
} // namespace SimulatedPresetImage

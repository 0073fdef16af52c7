/*
 * Packs the UTF-8 bytes of a trimmed name into five 16-bit values, low byte first, whole
 * characters only.
 */
#include "effects/NameParameterValues.h"

namespace
{
/** The length of the UTF-8 sequence that starts with the byte (1 for a stray continuation byte). */
int getSequenceLength (juce::uint8 lead) noexcept
{
    if ((lead & 0xE0) == 0xC0)
        return 2;

    if ((lead & 0xF0) == 0xE0)
        return 3;

    if ((lead & 0xF8) == 0xF0)
        return 4;

    return 1;
}
} // namespace

std::array<juce::uint16, NameParameterValues::numValues> NameParameterValues::encode (const juce::String& name)
{
    const auto utf8 = name.trim().substring (0, maxCharacters).toStdString();
    juce::uint8 buffer[numBytes] {};
    size_t used = 0;

    while (used < utf8.size())
    {
        const auto length = (size_t) getSequenceLength ((juce::uint8) utf8[used]);

        // Nine ASCII letters followed by a two-byte character would need 11 bytes, so the loop
        // stops at 9 and the last byte stays 0.
        if (used + length > (size_t) numBytes)
            break;

        for (size_t i = 0; i < length && used + i < utf8.size(); ++i)
            buffer[used + i] = (juce::uint8) utf8[used + i];

        used += length;
    }

    std::array<juce::uint16, numValues> values {};

    // "AB" gives 65 + 256 * 66 = 16961 as the first value and 0 for the other four.
    for (int j = 0; j < numValues; ++j)
        values[(size_t) j] = (juce::uint16) (buffer[2 * j] + 256 * buffer[2 * j + 1]);

    return values;
}

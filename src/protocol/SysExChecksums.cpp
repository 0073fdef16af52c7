/*
 * Computes the XOR checks of frames and of word data, and a table-driven CRC-16 whose table is
 * built at compile time.
 */
#include "protocol/SysExChecksums.h"

#include <array>

namespace
{
constexpr std::array<juce::uint16, 256> makeCrc16Table()
{
    std::array<juce::uint16, 256> table {};

    for (int i = 0; i < 256; ++i)
    {
        auto crc = (juce::uint16) (i << 8);

        // Entry 1 starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth drops the
        // top bit and leaves 0x1021.
        for (int bit = 0; bit < 8; ++bit)
            crc = (juce::uint16) ((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);

        table[(size_t) i] = crc;
    }

    return table;
}

constexpr auto crc16Table = makeCrc16Table();

template <typename Word>
juce::uint32 xorWords (const Word* words, size_t count) noexcept
{
    if (words == nullptr)
        return 0;

    Word result = 0;

    for (size_t i = 0; i < count; ++i)
        result ^= words[i];

    return result;
}
} // namespace

juce::uint8 sysExChecksum (const void* data, size_t length) noexcept
{
    if (data == nullptr)
        return 0;

    auto* bytes = static_cast<const juce::uint8*> (data);
    juce::uint8 result = 0;

    for (size_t i = 0; i < length; ++i)
        result ^= bytes[i];

    // The mask keeps the result a valid SysEx data byte: 0xF0 and 0x01 give 0xF1, which becomes
    // 0x71.
    return (juce::uint8) (result & 0x7F);
}

juce::uint32 xorChecksum16 (const juce::uint16* words, size_t count) noexcept
{
    return xorWords (words, count);
}

juce::uint32 xorChecksum32 (const juce::uint32* words, size_t count) noexcept
{
    return xorWords (words, count);
}

juce::uint16 updateCrc16 (juce::uint16 crc, const void* data, int length) noexcept
{
    if (data == nullptr)
        return crc;

    auto* bytes = static_cast<const juce::uint8*> (data);

    // The top byte of the CRC combined with the data byte selects the effect of eight shifts at
    // once. Feeding a result back in as crc continues the sum, so data may be passed in pieces.
    for (int i = 0; i < length; ++i)
        crc = (juce::uint16) ((crc << 8) ^ crc16Table[((crc >> 8) ^ bytes[i]) & 0xFF]);

    return crc;
}

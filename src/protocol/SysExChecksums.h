#pragma once

#include <juce_core/juce_core.h>

/** The frame checksum over a byte range: the XOR of the bytes masked with 0x7F; 0 for no data. */
juce::uint8 sysExChecksum (const void* data, size_t length) noexcept;

/** The XOR of 16-bit words; 0 for no data. */
juce::uint32 xorChecksum16 (const juce::uint16* words, size_t count) noexcept;

/** The XOR of 32-bit words; 0 for no data. */
juce::uint32 xorChecksum32 (const juce::uint32* words, size_t count) noexcept;

/** Continues a CRC-16 (polynomial 0x1021, most significant bit first, no reflection and no final
    XOR) from the given start value over the bytes; a length of 0 or less returns the start value. */
juce::uint16 updateCrc16 (juce::uint16 crc, const void* data, int length) noexcept;

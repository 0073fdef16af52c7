#pragma once

#include "protocol/SysExChecksums.h"

#include <juce_core/juce_core.h>

/** Builds the bytes of a block file field by field, little-endian, for tests that need files the
    program's writers never make. */
class BlockFileBytes
{
public:
    /** The common header: version, model, firmware, a fixed id and the effect type. */
    static BlockFileBytes header (int version, int model = 18, int major = 3, int minor = 4, int effectType = 10)
    {
        BlockFileBytes bytes;
        bytes.int16 (version).int16 (model).byte (major).byte (minor);

        for (int i = 0; i < 16; ++i)
            bytes.byte (0xA0 + i);

        return bytes.int32 (effectType);
    }

    BlockFileBytes& int16 (int value) { return little (value, 2); }
    BlockFileBytes& int32 (int value) { return little (value, 4); }
    BlockFileBytes& byte (int value) { return little (value, 1); }

    /** A count and the text's bytes (ISO 8859-1). */
    BlockFileBytes& text (const juce::String& text)
    {
        int32 (text.length());

        for (int i = 0; i < text.length(); ++i)
            byte ((int) text[i]);

        return *this;
    }

    /** A count and the bytes. */
    BlockFileBytes& block (const juce::MemoryBlock& bytes)
    {
        int32 ((int) bytes.getSize());
        out.append (bytes.getData(), bytes.getSize());
        return *this;
    }

    /** The bytes so far, without a checksum. */
    juce::MemoryBlock body() const { return out; }

    /** The bytes with the checksum byte appended. */
    juce::MemoryBlock withChecksum() const { return appendChecksum (body()); }

    /** The bytes with a wrong checksum byte appended. */
    juce::MemoryBlock withBadChecksum() const
    {
        auto bytes = withChecksum();
        bytes[bytes.getSize() - 1] = (char) (bytes[bytes.getSize() - 1] ^ 0x01);
        return bytes;
    }

    /** The bytes with the checksum of the block file rule appended. */
    static juce::MemoryBlock appendChecksum (juce::MemoryBlock bytes)
    {
        const auto sum = sysExChecksum (bytes.getData(), bytes.getSize());
        bytes.append (&sum, 1);
        return bytes;
    }

private:
    BlockFileBytes& little (int value, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            const auto byteValue = (char) ((juce::uint32) value >> (8 * i));
            out.append (&byteValue, 1);
        }

        return *this;
    }

    juce::MemoryBlock out;
};

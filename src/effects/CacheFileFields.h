#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

/**
    Readers of the little-endian fields of the effect-definitions cache file. Each reads a whole
    field or nothing: a field that does not fit in the bytes left is a failure, so a count or
    length taken from a damaged file is never trusted beyond the end of the stream.
*/
namespace CacheFileFields
{
/** Reads exactly numBytes into the buffer; false, reading nothing, when fewer are left. */
inline bool readBytes (juce::InputStream& in, void* buffer, juce::int64 numBytes)
{
    return numBytes >= 0 && in.getNumBytesRemaining() >= numBytes
           && in.read (buffer, (size_t) numBytes) == (int) numBytes;
}

inline bool readInt32 (juce::InputStream& in, juce::int32& out)
{
    char bytes[4];

    if (! readBytes (in, bytes, sizeof (bytes)))
        return false;

    out = (juce::int32) juce::ByteOrder::littleEndianInt (bytes);
    return true;
}

inline bool readUInt16 (juce::InputStream& in, juce::uint16& out)
{
    char bytes[2];

    if (! readBytes (in, bytes, sizeof (bytes)))
        return false;

    out = juce::ByteOrder::littleEndianShort (bytes);
    return true;
}

inline bool readFloat (juce::InputStream& in, float& out)
{
    juce::int32 bits = 0;

    if (! readInt32 (in, bits))
        return false;

    std::memcpy (&out, &bits, sizeof (out));
    return true;
}

/** Reads a count that is followed by at least minimumBytesEach bytes per counted item; false for
    a negative count or one that the bytes left cannot hold. */
inline bool readCount (juce::InputStream& in, juce::int32& out, juce::int64 minimumBytesEach)
{
    return readInt32 (in, out) && out >= 0 && (juce::int64) out * minimumBytesEach <= in.getNumBytesRemaining();
}
} // namespace CacheFileFields

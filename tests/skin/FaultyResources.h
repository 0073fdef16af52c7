#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    Hand-made resource archive entries with the faults that the program's readers must survive:
    PNGs that libpng stops reading part-way (the framework's own PNG reader crashed on each) and a
    serialised typeface whose glyph count the data does not hold (the framework's reader looped on
    it). The PNGs are 4 x 3 pixels, 8-bit RGBA, written chunk by chunk so that each carries exactly
    one fault. Used by the skin tests and, as regression seeds, by the fuzz seed writer.
*/
namespace FaultyResources
{
/** The faults a PNG entry can carry. */
enum class PngFault
{
    none,            ///< a sound image
    corruptIdat,     ///< image data whose deflate block has the reserved block type
    badFilter,       ///< a scanline with filter type 7 (0 to 4 exist)
    crcError,        ///< image data whose chunk check does not match
    bitLengthRepeat  ///< a dynamic deflate block whose code lengths start with "repeat the previous one"
};

constexpr int pngWidth = 4, pngHeight = 3;

inline juce::uint32 crc32 (const juce::uint8* data, size_t size, juce::uint32 crc = 0)
{
    crc = ~crc;

    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];

        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }

    return ~crc;
}

inline void appendBigEndian (juce::MemoryBlock& out, juce::uint32 value)
{
    const juce::uint8 bytes[] { (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8),
                                (juce::uint8) value };
    out.append (bytes, 4);
}

/** A chunk: length, type, data and the check over type and data (spoilt on request). */
inline void appendChunk (juce::MemoryBlock& out, const char* type, const juce::MemoryBlock& data, bool spoilCheck = false)
{
    juce::MemoryBlock typeAndData (type, 4);
    typeAndData.append (data.getData(), data.getSize());
    appendBigEndian (out, (juce::uint32) data.getSize());
    out.append (typeAndData.getData(), typeAndData.getSize());
    const auto check = crc32 (static_cast<const juce::uint8*> (typeAndData.getData()), typeAndData.getSize());
    appendBigEndian (out, spoilCheck ? check ^ 0xffu : check);
}

/** The filtered scanlines of the image: a filter byte, then red, green, blue and alpha for each pixel. */
inline juce::MemoryBlock makeScanlines (juce::uint8 filterOfSecondLine = 0)
{
    juce::MemoryBlock lines;

    for (int y = 0; y < pngHeight; ++y)
    {
        const juce::uint8 filter = y == 1 ? filterOfSecondLine : 0;
        lines.append (&filter, 1);

        for (int x = 0; x < pngWidth; ++x)
        {
            const juce::uint8 pixel[] { (juce::uint8) (60 * x), (juce::uint8) (100 * y), 200, 255 };
            lines.append (pixel, 4);
        }
    }

    return lines;
}

inline juce::MemoryBlock zlibCompress (const juce::MemoryBlock& raw)
{
    juce::MemoryOutputStream out;

    {
        juce::GZIPCompressorOutputStream zlib (out, 9);
        zlib.write (raw.getData(), raw.getSize());
    }

    return out.getMemoryBlock();
}

/** A zlib stream holding one dynamic deflate block whose first code length is code 16, "repeat
    the previous length", when there is none: zlib stops with "invalid bit length repeat". */
inline juce::MemoryBlock makeBitLengthRepeatStream()
{
    std::vector<int> bits;
    const auto put = [&bits] (int value, int count)
    {
        for (int i = 0; i < count; ++i)
            bits.push_back ((value >> i) & 1);
    };

    put (1, 1); // the final block
    put (2, 2); // dynamic codes
    put (0, 5); // 257 literal and length codes
    put (0, 5); // 1 distance code
    put (0, 4); // 4 code length codes follow, for the lengths 16, 17, 18 and 0
    put (1, 3); // 16 gets a one-bit code (0)
    put (1, 3); // 17 gets a one-bit code (1)
    put (0, 3);
    put (0, 3);
    put (0, 1); // the first code length: 16, repeat the previous one

    juce::MemoryBlock stream;
    const juce::uint8 header[] { 0x78, 0x9c };
    stream.append (header, 2);

    for (size_t i = 0; i < bits.size(); i += 8)
    {
        juce::uint8 byte = 0;

        for (size_t b = 0; b < 8 && i + b < bits.size(); ++b)
            byte = (juce::uint8) (byte | (bits[i + b] << b));

        stream.append (&byte, 1);
    }

    const juce::uint8 padding[] { 0, 0, 0, 0, 0, 0 };
    stream.append (padding, sizeof (padding));
    return stream;
}

/** A whole PNG file with the given fault. */
inline juce::MemoryBlock makePng (PngFault fault)
{
    juce::MemoryBlock png;
    const juce::uint8 signature[] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    png.append (signature, sizeof (signature));

    juce::MemoryBlock header;
    appendBigEndian (header, pngWidth);
    appendBigEndian (header, pngHeight);
    const juce::uint8 format[] { 8, 6, 0, 0, 0 }; // 8 bits, RGBA, deflate, adaptive filters, not interlaced
    header.append (format, sizeof (format));
    appendChunk (png, "IHDR", header);

    juce::MemoryBlock imageData;

    switch (fault)
    {
        case PngFault::badFilter:
            imageData = zlibCompress (makeScanlines (7));
            break;

        case PngFault::corruptIdat:
        {
            // The zlib header, then a final block of the reserved type 3.
            const juce::uint8 reservedBlock[] { 0x78, 0x9c, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00 };
            imageData = juce::MemoryBlock (reservedBlock, sizeof (reservedBlock));
            break;
        }

        case PngFault::bitLengthRepeat:
            imageData = makeBitLengthRepeatStream();
            break;

        case PngFault::none:
        case PngFault::crcError:
            imageData = zlibCompress (makeScanlines());
            break;
    }

    appendChunk (png, "IDAT", imageData, fault == PngFault::crcError);
    appendChunk (png, "IEND", {});
    return png;
}

/** A serialised typeface (as juce::CustomTypeface::writeToStream packs it) that claims
    2147483647 glyphs and holds none. */
inline juce::MemoryBlock makeLoopingTypeface()
{
    juce::MemoryOutputStream out;

    {
        juce::GZIPCompressorOutputStream zlib (out, 9);
        zlib.writeString ("Looping");
        zlib.writeBool (false);
        zlib.writeBool (false);
        zlib.writeFloat (0.8f);
        zlib.writeShort ((short) 'a');
        zlib.writeInt (0x7fffffff);
    }

    return out.getMemoryBlock();
}
} // namespace FaultyResources

#include "skin/FontData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

namespace
{
/** More than any typeface of the program unpacks to. */
constexpr juce::int64 maxTypefaceStreamSize = 8 * 1024 * 1024;

/** Glyph coordinates are in units of the font height; anything far outside is not a glyph. */
constexpr float maxGlyphCoordinate = 1000.0f;

/** Reads the unpacked stream of a serialised typeface, checking each value before it is used. */
class TypefaceStreamChecker
{
public:
    explicit TypefaceStreamChecker (const juce::MemoryBlock& unpacked)
        : bytes (static_cast<const juce::uint8*> (unpacked.getData())), size (unpacked.getSize())
    {
    }

    bool isWholeTypeface()
    {
        if (! skipName() || ! skip (2) || ! readFloat (maxGlyphCoordinate) || ! readCharacter())
            return false;

        juce::uint32 numGlyphs = 0;

        if (! readCount (numGlyphs))
            return false;

        for (juce::uint32 i = 0; i < numGlyphs; ++i)
            if (! readCharacter() || ! readFloat (maxGlyphCoordinate) || ! readPath())
                return false;

        juce::uint32 numKerningPairs = 0;

        if (! readCount (numKerningPairs))
            return false;

        for (juce::uint32 i = 0; i < numKerningPairs; ++i)
            if (! readCharacter() || ! readCharacter() || ! readFloat (maxGlyphCoordinate))
                return false;

        return position == size;
    }

private:
    bool skip (size_t count)
    {
        if (size - position < count)
            return false;

        position += count;
        return true;
    }

    bool skipName()
    {
        const auto* start = bytes + position;
        const auto* end = static_cast<const juce::uint8*> (std::memchr (start, 0, size - position));

        if (end == nullptr || ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (start), (int) (end - start)))
            return false;

        position += (size_t) (end - start) + 1;
        return true;
    }

    bool readWord (juce::uint32& word)
    {
        if (size - position < 2)
            return false;

        word = juce::ByteOrder::littleEndianShort (bytes + position);
        position += 2;
        return true;
    }

    /** A UTF-16 unit, or a high surrogate followed by a low one. */
    bool readCharacter()
    {
        juce::uint32 word = 0;

        if (! readWord (word))
            return false;

        if (word < 0xd800 || word > 0xdfff)
            return true;

        juce::uint32 low = 0;
        return word < 0xdc00 && readWord (low) && low >= 0xdc00 && low <= 0xdfff;
    }

    bool readFloat (float limit)
    {
        if (size - position < 4)
            return false;

        const auto bits = juce::ByteOrder::littleEndianInt (bytes + position);
        float value = 0.0f;
        std::memcpy (&value, &bits, sizeof (value));
        position += 4;
        return std::isfinite (value) && std::abs (value) <= limit;
    }

    /** A count that the rest of the data can hold, at least two bytes an item. */
    bool readCount (juce::uint32& count)
    {
        if (size - position < 4)
            return false;

        const auto value = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + position);
        position += 4;

        if (value < 0 || (size_t) value > (size - position) / 2)
            return false;

        count = (juce::uint32) value;
        return true;
    }

    /** A glyph outline as juce::Path writes it, up to its end marker. */
    bool readPath()
    {
        while (position < size)
        {
            int numCoordinates = 0;

            switch (bytes[position++])
            {
                case 'm':
                case 'l': numCoordinates = 2; break;
                case 'q': numCoordinates = 4; break;
                case 'b': numCoordinates = 6; break;
                case 'c':
                case 'n':
                case 'z': break;
                case 'e': return true;
                default:  return false;
            }

            for (int i = 0; i < numCoordinates; ++i)
                if (! readFloat (maxGlyphCoordinate))
                    return false;
        }

        return false;
    }

    const juce::uint8* bytes;
    size_t size;
    size_t position = 0;
};
} // namespace

bool isReadableFontData (const void* fontData, size_t numBytes)
{
    if (fontData == nullptr || numBytes == 0)
        return false;

    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    const auto error = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (fontData), (FT_Long) numBytes, 0,
                                           &face);
    const auto readable = error == 0 && face != nullptr && face->num_glyphs > 0;

    if (face != nullptr)
        FT_Done_Face (face);

    FT_Done_FreeType (library);
    return readable;
}

bool isReadableTypefaceStream (const juce::MemoryBlock& serialisedTypeface)
{
    juce::MemoryInputStream packed (serialisedTypeface, false);
    juce::GZIPDecompressorInputStream unpacking (packed);
    juce::MemoryBlock unpacked;

    // Reads one byte past the limit, to tell a stream that is too large from one that just fits.
    if (unpacking.readIntoMemoryBlock (unpacked, maxTypefaceStreamSize + 1) > maxTypefaceStreamSize
        || ! unpacking.isExhausted() || unpacked.isEmpty())
        return false;

    return TypefaceStreamChecker (unpacked).isWholeTypeface();
}

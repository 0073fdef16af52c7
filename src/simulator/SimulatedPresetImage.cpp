/*
 * Reads and rewrites the routing grid held in the Huffman-packed body of a preset image. Reading
 * checks the tag and CRC, unpacks the body and picks out the grid words; writing sets them in an
 * unpacked body, packs it, and stores the data, both lengths and finally the CRC. Checks that can
 * fail come before the image is touched, so a refused write leaves it as it was.
 */
#include "SimulatedPresetImage.h"

#include "protocol/HuffmanCodec.h"
#include "protocol/ThirdGenImageLayout.h"

namespace
{
using Words = std::vector<juce::uint16>;
using Bytes = std::vector<juce::uint8>;

Bytes toBytes (const Words& words)
{
    Bytes bytes (words.size() * 2);

    for (size_t i = 0; i < words.size(); ++i)
    {
        // Low byte first whatever the host's byte order: 0x1234 becomes 0x34, 0x12.
        bytes[2 * i] = (juce::uint8) (words[i] & 0xFF);
        bytes[2 * i + 1] = (juce::uint8) (words[i] >> 8);
    }

    return bytes;
}

// Takes a word index, not a byte offset, and checks no range; callers make sure the word exists.
juce::uint16 wordAt (const Bytes& bytes, size_t word)
{
    return (juce::uint16) (bytes[2 * word] | (bytes[2 * word + 1] << 8));
}

void setWordAt (Bytes& bytes, size_t word, juce::uint16 value)
{
    bytes[2 * word] = (juce::uint8) (value & 0xFF);
    bytes[2 * word + 1] = (juce::uint8) (value >> 8);
}

bool holdsHeader (const Words& image)
{
    return image.size() * 2 > ThirdGenImage::packedOffset && image[ThirdGenImage::tagWord] == ThirdGenImage::imageTag;
}

/** The unpacked body of an image that reads; nothing otherwise. */
std::optional<Bytes> readBody (const Words& image)
{
    // This also proves the image longer than the packed offset, so the subtraction below cannot
    // wrap around.
    if (! SimulatedPresetImage::hasValidCrc (image))
        return std::nullopt;

    const size_t bodyLength = image[ThirdGenImage::bodyLengthWord];
    const size_t packedLength = image[ThirdGenImage::packedLengthWord];

    // The length comes from the image itself and must not lead the decoder past its end.
    if (packedLength > image.size() * 2 - ThirdGenImage::packedOffset)
        return std::nullopt;

    const auto bytes = toBytes (image);
    Bytes body (bodyLength);

    if (! huffmanDecode (bytes.data() + ThirdGenImage::packedOffset, packedLength, body.data(), bodyLength))
        return std::nullopt;

    return body;
}

/** Packs the body into the image and renews its CRC; false (the image unchanged) when it does
    not fit. */
bool writeBody (Words& image, const Bytes& body)
{
    // Packs into a buffer of worst-case size, since the packed length is known only afterwards and
    // the image must stay intact if it is too long.
    Bytes packed (HuffmanCodec::maxPackedSize (body.size()), 0);
    const auto packedLength = huffmanEncode (body.data(), body.size(), packed.data());

    // Both lengths are stored in 16-bit words, hence the 0xFFFF limits.
    if (image.size() * 2 < ThirdGenImage::packedOffset + packedLength || body.size() > 0xFFFF || packedLength > 0xFFFF)
        return false;

    auto bytes = toBytes (image);
    // Bytes behind the new packed data keep their old content; the stored packed length marks
    // where the data ends.
    std::copy (packed.begin(), packed.begin() + (std::ptrdiff_t) packedLength, bytes.begin() + (std::ptrdiff_t) ThirdGenImage::packedOffset);
    setWordAt (bytes, ThirdGenImage::bodyLengthWord, (juce::uint16) body.size());
    setWordAt (bytes, ThirdGenImage::packedLengthWord, (juce::uint16) packedLength);

    for (size_t i = 0; i < image.size(); ++i)
        image[i] = wordAt (bytes, i);

    // Must come last, because the CRC is computed from the image's finished bytes.
    SimulatedPresetImage::renewCrc (image);
    return true;
}

bool holdsGrid (const Bytes& body, size_t count)
{
    return body.size() >= 2 * (ThirdGenImage::gridStartWord + count);
}
} // namespace

//==============================================================================
std::optional<Words> SimulatedPresetImage::readGrid (const Words& image, size_t count)
{
    const auto body = readBody (image);

    if (! body.has_value() || ! holdsGrid (*body, count))
        return std::nullopt;

    Words grid (count);

    for (size_t i = 0; i < count; ++i)
        grid[i] = wordAt (*body, ThirdGenImage::gridStartWord + i);

    return grid;
}

bool SimulatedPresetImage::writeNewBody (Words& image, const Words& grid)
{
    // Only the size and tag are needed here, not a right CRC or a readable body, as the old body
    // is discarded.
    if (! holdsHeader (image))
        return false;

    // The header value and the 256 bytes, the grid, and the end of the (absent) block records.
    Bytes body (2 * (ThirdGenImage::gridStartWord + grid.size() + 1), 0);

    for (size_t i = 0; i < grid.size(); ++i)
        setWordAt (body, ThirdGenImage::gridStartWord + i, grid[i]);

    return writeBody (image, body);
}

bool SimulatedPresetImage::replaceGrid (Words& image, const Words& grid)
{
    auto body = readBody (image);

    if (! body.has_value() || ! holdsGrid (*body, grid.size()))
        return false;

    for (size_t i = 0; i < grid.size(); ++i)
        setWordAt (*body, ThirdGenImage::gridStartWord + i, grid[i]);

    // The whole body is packed again, so changed grid words can alter the packed length and the
    // write can still fail.
    return writeBody (image, *body);
}

bool SimulatedPresetImage::hasValidCrc (const Words& image)
{
    if (! holdsHeader (image))
        return false;

    const auto bytes = toBytes (image);
    // The bytes passed include the stored CRC word, here and in renewCrc, so the two agree only as
    // long as computeCrc does not let that word affect its result.
    return ThirdGenImage::computeCrc (bytes.data(), bytes.size()) == image[ThirdGenImage::crcWord];
}

void SimulatedPresetImage::renewCrc (Words& image)
{
    if (image.size() * 2 < 6)
        return;

    const auto bytes = toBytes (image);
    image[ThirdGenImage::crcWord] = ThirdGenImage::computeCrc (bytes.data(), bytes.size());
}

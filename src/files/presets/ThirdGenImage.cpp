/*
 * Looks up the sizes of a model's preset image, reads and writes its 16-bit words, checks its CRC
 * and Huffman-decodes its body. A caller finds the layout first, checks the CRC against it and
 * unpacks last, because unpacking reads up to the layout's image size without looking at the real
 * size of the block.
 */
#include "files/presets/ThirdGenImage.h"

#include "protocol/HuffmanCodec.h"
#include "protocol/DeviceModels.h"

namespace
{
// In each row the cells equal rows times columns, as 6 x 14 = 84. The work area counts words, so
// 8192 there admits a body of 16384 bytes.
const ThirdGenLayout layouts[] = {
    { DeviceModel::zibFx3, 32768, 84, 6, 14, 32768, 1103 },
    { DeviceModel::kr2, 16384, 48, 4, 12, 8192, 1031 },
    { DeviceModel::kr5, 16384, 84, 6, 14, 16384, 1103 },
    { DeviceModel::jd7, 8192, 4, 4, 1, 4096, 943 },
    { DeviceModel::pl6, 8192, 4, 4, 1, 4096, 943 },
};
} // namespace

const ThirdGenLayout* findThirdGenLayout (int model) noexcept
{
    for (const auto& layout : layouts)
        if (layout.model == model)
            return &layout;

    return nullptr;
}

juce::uint16 readImageWord (const juce::MemoryBlock& image, int word) noexcept
{
    const auto offset = (size_t) word * 2;

    // The sign test is needed: word -1 gives an offset whose sum with 2 wraps to 0 and would pass
    // the size test.
    if (word < 0 || offset + 2 > image.getSize())
        return 0;

    const auto* bytes = static_cast<const juce::uint8*> (image.getData()) + offset;
    return (juce::uint16) (bytes[0] | (bytes[1] << 8));
}

void writeImageWord (juce::MemoryBlock& image, int word, juce::uint16 value) noexcept
{
    const auto offset = (size_t) word * 2;

    if (word < 0 || offset + 2 > image.getSize())
        return;

    auto* bytes = static_cast<juce::uint8*> (image.getData()) + offset;
    bytes[0] = (juce::uint8) (value & 0xFF);
    bytes[1] = (juce::uint8) (value >> 8);
}

juce::uint16 computeImageCrc (const juce::MemoryBlock& image, size_t size) noexcept
{
    jassert (size >= 6 && size <= image.getSize());
    return ThirdGenImage::computeCrc (static_cast<const juce::uint8*> (image.getData()), size);
}

bool hasValidImageCrc (const juce::MemoryBlock& image, const ThirdGenLayout& layout) noexcept
{
    // The size test comes first, since the CRC reads the whole image size.
    return image.getSize() >= layout.imageSize
           && computeImageCrc (image, layout.imageSize) == readImageWord (image, ThirdGenImage::crcWord);
}

bool unpackThirdGenBody (const juce::MemoryBlock& image, const ThirdGenLayout& layout, std::vector<juce::uint16>& words)
{
    words.clear();
    const size_t bodyBytes = readImageWord (image, ThirdGenImage::bodyLengthWord);
    const size_t packedBytes = readImageWord (image, ThirdGenImage::packedLengthWord);

    if (packedBytes > layout.imageSize - ThirdGenImage::packedOffset || bodyBytes > layout.workAreaWords * 2)
        return false;

    // Five bytes need three words; the unused high half of the last stays 0.
    words.resize ((bodyBytes + 1) / 2);
    const auto* packed = static_cast<const juce::uint8*> (image.getData()) + ThirdGenImage::packedOffset;
    auto* bytes = reinterpret_cast<juce::uint8*> (words.data());

    if (! huffmanDecode (packed, packedBytes, bytes, bodyBytes))
    {
        words.clear();
        return false;
    }

    // The body is little-endian, as the image is.
    for (auto& word : words)
    {
        const auto* pair = reinterpret_cast<const juce::uint8*> (&word);
        word = (juce::uint16) (pair[0] | (pair[1] << 8));
    }

    return true;
}

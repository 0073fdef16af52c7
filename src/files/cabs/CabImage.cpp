/*
 * Packs cab samples into an image of 32-bit words and unpacks them again. An image starts with a
 * header holding the name and a tag byte, followed by one sample per word. Building always stores
 * single-precision floats, while reading lets bit 7 of the tag choose between floats and fixed
 * point, so the tag passed in must match the data. Byte access ignores positions outside the
 * image.
 */
#include "files/cabs/CabImage.h"

#include "files/cabs/ByteText.h"

#include <cstring>

namespace
{
/** The scale of fixed-point sample words: 2^-31. */
constexpr double fixedPointScale = 1.0 / 2147483648.0;

double singleToDouble (juce::uint32 word) noexcept
{
    float value = 0.0f;
    std::memcpy (&value, &word, sizeof (value));
    return (double) value;
}

juce::uint32 doubleToSingle (double sample) noexcept
{
    const auto value = (float) sample;
    juce::uint32 word = 0;
    std::memcpy (&word, &value, sizeof (word));
    return word;
}

bool hasHeader (const CabImage& image) noexcept
{
    return image.words.size() >= (size_t) CabImage::headerWords;
}

/** Writes the name's first 31 characters, blank-padded, into bytes 0-30. */
void writeName (CabImage& image, const juce::String& name)
{
    juce::uint8 bytes[CabImage::nameBytes];
    ByteText::toBytes (name, bytes, CabImage::nameBytes);

    for (int i = 0; i < CabImage::nameBytes; ++i)
        image.setByte (i, bytes[i]);
}
} // namespace

juce::uint8 CabImage::getByte (int index) const noexcept
{
    // Byte 0 is the lowest 8 bits of word 0, so byte 5 is bits 8 to 15 of word 1. A negative index
    // gives a huge word number here and is caught by the test below.
    const auto word = (size_t) index / 4;
    return index >= 0 && word < words.size() ? (juce::uint8) (words[word] >> (8 * (index % 4))) : 0;
}

void CabImage::setByte (int index, juce::uint8 value) noexcept
{
    const auto word = (size_t) index / 4;

    if (index < 0 || word >= words.size())
        return;

    const auto shift = 8 * (index % 4);
    words[word] = (words[word] & ~(0xFFu << shift)) | ((juce::uint32) value << shift);
}

bool buildCabImage (const std::vector<double>& samples, juce::uint8 tag, const juce::String& name, int wordCount,
                    CabImage& image)
{
    if (samples.empty())
        return false;

    image.words.assign ((size_t) juce::jmax (0, wordCount), 0);
    writeName (image, name);
    image.setByte (CabImage::tagByte, tag);

    // The inner minimum keeps the unsigned subtraction from wrapping when the image is shorter
    // than its header. Samples that do not fit are dropped, and words without a sample stay 0.
    const auto count = juce::jmin (samples.size(), image.words.size() - juce::jmin (image.words.size(), (size_t) CabImage::headerWords));

    for (size_t k = 0; k < count; ++k)
        image.words[CabImage::headerWords + k] = doubleToSingle (samples[k]);

    return true;
}

bool cabImageToSamples (const CabImage& image, std::vector<double>& samples)
{
    if (image.isEmpty())
        return false;

    const auto total = image.words.size();
    // The result is as long as the whole image, header included: samples start at index 0 and the
    // last headerWords values stay 0.0.
    samples.assign (total, 0.0);
    const auto sampleWords = total - juce::jmin (total, (size_t) CabImage::headerWords);
    const auto* words = image.words.data() + CabImage::headerWords;

    // Bit 7 of the tag is the sign bit of word 7.
    if ((image.getResolutionTag() & 0x80) != 0)
    {
        for (size_t k = 0; k < sampleWords; ++k)
            samples[k] = singleToDouble (words[k]);
    }
    else
    {
        // The signed cast keeps negative samples: 0x40000000 gives 0.5 and 0x80000000 gives -1.0.
        for (size_t k = 0; k < sampleWords; ++k)
            samples[k] = (double) (juce::int32) words[k] * fixedPointScale;
    }

    return true;
}

bool floatsToDoubles (const juce::uint32* words, int count, std::vector<double>& samples)
{
    if (words == nullptr || count < 0)
        return false;

    samples.resize ((size_t) count);

    for (size_t k = 0; k < (size_t) count; ++k)
        samples[k] = singleToDouble (words[k]);

    return true;
}

bool unpackCabName (const CabImage& image, juce::String& name)
{
    if (! hasHeader (image))
        return false;

    const auto first = image.getByte (0);

    // Still true: the result tells that the image has a header, not that it has a name.
    if (first < 0x20 || first > 0x7E)
    {
        name = {};
        return true;
    }

    juce::uint8 bytes[CabImage::nameBytes];
    int length = 0;

    // A name that fills all its bytes has no terminating zero, so the length is tested before each
    // byte is read.
    while (length < CabImage::nameBytes && (bytes[length] = image.getByte (length)) != 0)
        ++length;

    name = ByteText::fromBytes (bytes, length).trim();
    return true;
}

bool packCabName (CabImage& image, const juce::String& name)
{
    // setByte would silently drop bytes beyond a short image, so the size is tested first.
    if (! hasHeader (image))
        return false;

    writeName (image, name);
    return true;
}

#include "CabTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
/** An image of the given words after a header with the tag. */
CabImage imageWithSamples (juce::uint8 tag, std::initializer_list<juce::uint32> samples)
{
    CabImage image;
    image.words.resize (CabImage::headerWords);
    image.words.insert (image.words.end(), samples);
    image.setByte (CabImage::tagByte, tag);
    return image;
}

juce::String nameOf (const CabImage& image)
{
    juce::String name;
    EXPECT_TRUE (unpackCabName (image, name));
    return name;
}

/** An image whose header bytes are the text's bytes, zero after them. */
CabImage imageWithHeaderBytes (const char* text)
{
    CabImage image;
    image.words.resize (CabImage::headerWords);

    for (int i = 0; text[i] != 0; ++i)
        image.setByte (i, (juce::uint8) text[i]);

    return image;
}
} // namespace

TEST (CabImage, BytesAreLittleEndianInWords)
{
    CabImage image;
    image.words = { 0x44434241, 0 };
    EXPECT_EQ (image.getByte (0), 'A');
    EXPECT_EQ (image.getByte (3), 'D');
    EXPECT_EQ (image.getByte (8), 0); // past the end

    image.setByte (5, 0xEE);
    image.setByte (9, 0xEE); // past the end: nothing happens
    EXPECT_EQ (image.words, (std::vector<juce::uint32> { 0x44434241, 0xEE00 }));
}

TEST (CabImage, BuildWritesHeaderAndSamples)
{
    CabImage image;
    ASSERT_TRUE (buildCabImage ({ 0.5, -0.25, 1.0 }, CabImage::plenexTag, "Greenback", 12, image));

    ASSERT_EQ (image.words.size(), 12u);
    EXPECT_EQ (nameOf (image), "Greenback");
    EXPECT_EQ (image.getByte (9), ' '); // blank-padded
    EXPECT_EQ (image.getByte (30), ' ');
    EXPECT_EQ (image.getResolutionTag(), CabImage::plenexTag);
    EXPECT_EQ (image.words[8], singleBits (0.5f));
    EXPECT_EQ (image.words[9], singleBits (-0.25f));
    EXPECT_EQ (image.words[10], singleBits (1.0f));
    EXPECT_EQ (image.words[11], 0u); // past the samples

    // More samples than words: the image keeps its size.
    ASSERT_TRUE (buildCabImage (std::vector<double> (100, 0.125), CabImage::standardTag, {}, 10, image));
    EXPECT_EQ (image.words.size(), 10u);
    EXPECT_EQ (image.words[9], singleBits (0.125f));
    EXPECT_EQ (image.getByte (0), ' '); // an empty name is all blanks

    // No samples: no image.
    EXPECT_FALSE (buildCabImage ({}, CabImage::standardTag, "X", 10, image));
    EXPECT_EQ (image.words.size(), 10u);
}

TEST (CabImage, NamesInTheHeader)
{
    EXPECT_EQ (nameOf (imageWithHeaderBytes ("\x01" "Hidden")), "");
    EXPECT_EQ (nameOf (imageWithHeaderBytes ("\x7F" "Hidden")), "");
    EXPECT_EQ (nameOf (imageWithHeaderBytes ("V30 4x12      ")), "V30 4x12");
    EXPECT_EQ (nameOf (imageWithHeaderBytes (" Centred ")), "Centred");
    EXPECT_EQ (nameOf (imageWithHeaderBytes ("")), ""); // a zero first byte

    // Bytes 0-30 only, up to the first zero byte.
    auto image = imageWithHeaderBytes ("Cut here");
    image.setByte (3, 0);
    EXPECT_EQ (nameOf (image), "Cut");
    EXPECT_EQ (nameOf (imageWithHeaderBytes ("0123456789012345678901234567890123")), "0123456789012345678901234567890");

    // A name keeps the low 8 bits of its character codes.
    CabImage built;
    ASSERT_TRUE (buildCabImage ({ 0.0 }, CabImage::standardTag, juce::String (juce::CharPointer_UTF8 ("H\xc3\xa9 \xc5\x81")), 9, built));
    EXPECT_EQ (built.getByte (1), 0xE9);
    EXPECT_EQ (built.getByte (3), 0x41); // U+0141
}

TEST (CabImage, PackingANameKeepsTheTag)
{
    auto image = patternImage (CabImage::plenexWords, CabImage::plenexTag);
    const auto samples = std::vector<juce::uint32> (image.words.begin() + 8, image.words.end());

    ASSERT_TRUE (packCabName (image, "A longer name than the header holds"));
    EXPECT_EQ (nameOf (image), "A longer name than the header h");
    EXPECT_EQ (image.getResolutionTag(), CabImage::plenexTag);
    EXPECT_TRUE (std::equal (samples.begin(), samples.end(), image.words.begin() + 8));

    ASSERT_TRUE (packCabName (image, "Short"));
    EXPECT_EQ (nameOf (image), "Short");
    EXPECT_EQ (image.getResolutionTag(), CabImage::plenexTag);

    // No header, no name.
    CabImage shortImage;
    shortImage.words.resize (7);
    juce::String name ("kept");
    EXPECT_FALSE (packCabName (shortImage, "X"));
    EXPECT_FALSE (unpackCabName (shortImage, name));
    EXPECT_EQ (name, "kept");
}

TEST (CabImage, SamplesByTheTag)
{
    std::vector<double> samples;

    // Below 0x80: fixed point scaled by 2^-31.
    ASSERT_TRUE (cabImageToSamples (imageWithSamples (0x7F, { 0x40000000, 0x80000000, 0xFFFFFFFF }), samples));
    ASSERT_EQ (samples.size(), 11u);
    EXPECT_EQ (samples[0], 0.5);
    EXPECT_EQ (samples[1], -1.0);
    EXPECT_EQ (samples[2], -1.0 / 2147483648.0);

    // 0x80 and above: singles.
    ASSERT_TRUE (cabImageToSamples (imageWithSamples (CabImage::standardTag, { 0x40000000, singleBits (-0.375f) }), samples));
    EXPECT_EQ (samples[0], 2.0);
    EXPECT_EQ (samples[1], -0.375);

    // As many doubles as words, the last 8 of them 0.
    const auto image = patternImage (CabImage::standardWords);
    ASSERT_TRUE (cabImageToSamples (image, samples));
    ASSERT_EQ (samples.size(), (size_t) CabImage::standardWords);
    EXPECT_TRUE (std::all_of (samples.end() - 8, samples.end(), [] (double s) { return s == 0.0; }));
    EXPECT_EQ (singleBits ((float) samples[0]), image.words[8]);

    EXPECT_FALSE (cabImageToSamples (CabImage(), samples));
}

TEST (CabImage, FloatsToDoubles)
{
    const juce::uint32 words[] { singleBits (0.75f), singleBits (-8.0f) };
    std::vector<double> samples;
    ASSERT_TRUE (floatsToDoubles (words, 2, samples));
    EXPECT_EQ (samples, (std::vector<double> { 0.75, -8.0 }));

    EXPECT_FALSE (floatsToDoubles (nullptr, 2, samples));
    EXPECT_FALSE (floatsToDoubles (words, -1, samples));
}

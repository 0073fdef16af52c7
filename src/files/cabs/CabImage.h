#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The word image of one cab, as its SysEx messages carry it: 32-bit words whose bytes are read
    little-endian.

    Words 0-7 are the header: bytes 0-30 the name (one byte per character, blank-padded) and byte 31
    the resolution tag. Every word after them is one sample, in time order. With bit 7 of the tag
    set the samples are IEEE-754 singles, otherwise signed 32-bit fixed point scaled by 2^-31.

    A legacy cab (the 0x67 message family) is an image of 8192 sample words without a header.
*/
struct CabImage
{
    /** The header: its words, the bytes of the name and the byte of the resolution tag. */
    static constexpr int headerWords = 8;
    static constexpr int nameBytes = 31;
    static constexpr int tagByte = 31;

    /** The resolution tags: standard and Finedex images have 2048 words, Plenex images 65536.
        The sample words of a Finedex image are scrambled. */
    static constexpr juce::uint8 standardTag = 0x80, finedexTag = 0xA0, plenexTag = 0xB0;
    static constexpr int standardWords = 2048, plenexWords = 65536;

    /** The words of a legacy cab. */
    static constexpr int legacyWords = 8192;

    std::vector<juce::uint32> words;

    /** True when the image has no words. */
    bool isEmpty() const noexcept { return words.empty(); }

    /** Byte index of the image (byte 0 the low byte of word 0); 0 past its end. */
    juce::uint8 getByte (int index) const noexcept;

    /** Sets byte index of the image; nothing happens past its end. */
    void setByte (int index, juce::uint8 value) noexcept;

    /** The resolution tag (byte 31). */
    juce::uint8 getResolutionTag() const noexcept { return getByte (tagByte); }
};

/** Makes an image of wordCount words, all 0, writes the name (blank-padded, characters 0-30) and the
    tag into its header and the samples, as singles, into words 8 onward as far as either lasts.
    False, with the image untouched, only when there are no samples. */
bool buildCabImage (const std::vector<double>& samples, juce::uint8 tag, const juce::String& name, int wordCount,
                    CabImage& image);

/** One double per word of the image: sample k is word 8 + k read by the rule of the image's tag,
    so the last 8 are 0. False for an empty image. */
bool cabImageToSamples (const CabImage& image, std::vector<double>& samples);

/** Count IEEE-754 single words as doubles. False when the words are missing or count is negative. */
bool floatsToDoubles (const juce::uint32* words, int count, std::vector<double>& samples);

/** The name in an image's header: bytes 0-30 up to the first zero byte, without leading and trailing
    white space; empty when byte 0 is not a printable ASCII character. False when the image is
    shorter than its header. */
bool unpackCabName (const CabImage& image, juce::String& name);

/** Writes a name into an image's header as buildCabImage does, keeping its tag. False when the image
    is shorter than its header. */
bool packCabName (CabImage& image, const juce::String& name);

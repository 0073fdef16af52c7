#pragma once

#include "protocol/HuffmanCodec.h"
#include "files/presets/ThirdGenImage.h"
#include "protocol/SysExChecksums.h"

#include <vector>

/** One block record of a third-generation preset body: the effect id, 20 header words, and the
    values of each channel (all channels of one length). */
struct PresetRecord
{
    juce::uint16 effectId;
    std::vector<std::vector<juce::uint16>> channels;
    juce::uint16 headerWord = 0;
};

/**
    A third-generation preset made in a test from a grid and block records, packed and given a
    correct CRC as the models' own writers do. The body must pack into the model's image.
*/
struct ThirdGenPresetBuilder
{
    int model = 16;
    juce::uint16 version = 300;
    juce::uint16 tag = 0xAA55;
    juce::String name = "Lead";
    std::vector<std::pair<juce::uint16, juce::uint16>> cells; ///< {effect id, routing}, the model's cell count
    std::vector<PresetRecord> records;

    /** An empty grid of the model's cell count. */
    explicit ThirdGenPresetBuilder (int modelToBuild, juce::uint16 versionToUse = 300)
        : model (modelToBuild), version (versionToUse),
          cells ((size_t) findThirdGenLayout (modelToBuild)->gridCells, std::pair<juce::uint16, juce::uint16> { 0, 0 })
    {
    }

    /** Places a block at a row and column of the model's grid (cells stored column by column). */
    void place (int row, int column, juce::uint16 effectId, juce::uint16 routing = 0)
    {
        cells.at ((size_t) (column * findThirdGenLayout (model)->rowsPerColumn + row)) = { effectId, routing };
    }

    /** The unpacked body: header value, 256 bytes, grid, records, the ending 0. */
    std::vector<juce::uint16> bodyWords() const
    {
        std::vector<juce::uint16> words { 0x1234, 0x5678 };

        for (int i = 0; i < 128; ++i)
            words.push_back ((juce::uint16) (i * 3));

        for (auto [id, routing] : cells)
        {
            words.push_back (id);
            words.push_back (routing);
        }

        for (const auto& record : records)
        {
            words.push_back (record.effectId);

            for (int i = 0; i < 20; ++i)
                words.push_back ((juce::uint16) (record.headerWord + i));

            words.push_back ((juce::uint16) (record.channels.empty() ? 0 : record.channels[0].size()));
            words.push_back ((juce::uint16) record.channels.size());

            for (const auto& channel : record.channels)
                words.insert (words.end(), channel.begin(), channel.end());
        }

        words.push_back (0);
        return words;
    }

    /** The whole image with the body given as words, packed from byte 76, and its CRC. */
    juce::MemoryBlock imageOfBody (const std::vector<juce::uint16>& body) const
    {
        const auto* layout = findThirdGenLayout (model);
        juce::MemoryBlock image (layout->imageSize, true);
        std::vector<juce::uint8> bytes;

        for (auto word : body)
        {
            bytes.push_back ((juce::uint8) (word & 0xFF));
            bytes.push_back ((juce::uint8) (word >> 8));
        }

        std::vector<juce::uint8> packed (HuffmanCodec::maxPackedSize (bytes.size()));
        const auto packedLength = huffmanEncode (bytes.data(), bytes.size(), packed.data());
        jassert (packedLength <= layout->imageSize - ThirdGenImage::packedOffset); // the body must fit its image
        image.copyFrom (packed.data(), (int) ThirdGenImage::packedOffset,
                        juce::jmin (packedLength, layout->imageSize - ThirdGenImage::packedOffset));

        image.copyFrom (name.toRawUTF8(), (int) ThirdGenImage::nameOffset, juce::jmin ((size_t) 31, name.getNumBytesAsUTF8()));
        writeImageWord (image, ThirdGenImage::versionWord, version);
        writeImageWord (image, ThirdGenImage::tagWord, tag);
        writeImageWord (image, ThirdGenImage::bodyLengthWord, (juce::uint16) bytes.size());
        writeImageWord (image, ThirdGenImage::packedLengthWord, (juce::uint16) packedLength);
        writeImageWord (image, ThirdGenImage::crcWord, computeImageCrc (image, layout->imageSize));
        return image;
    }

    juce::MemoryBlock image() const { return imageOfBody (bodyWords()); }
};

/** Sets word k of an image and gives it a correct CRC again. */
inline void setWordKeepingCrc (juce::MemoryBlock& image, int word, juce::uint16 value)
{
    writeImageWord (image, word, value);
    writeImageWord (image, ThirdGenImage::crcWord, computeImageCrc (image, image.getSize()));
}

/** The unpacked body words of an image (empty when it does not unpack). */
inline std::vector<juce::uint16> unpackedBodyOf (const juce::MemoryBlock& image, int model)
{
    std::vector<juce::uint16> words;
    unpackThirdGenBody (image, *findThirdGenLayout (model), words);
    return words;
}

/** The records of an unpacked body, read from after the grid: {effect id, n, c, values}. */
struct ReadRecord
{
    juce::uint16 effectId;
    int count, channels;
    std::vector<juce::uint16> values;
};

inline std::vector<ReadRecord> recordsOf (const std::vector<juce::uint16>& body, int model)
{
    std::vector<ReadRecord> records;
    size_t cursor = ThirdGenImage::gridStartWord + 2 * (size_t) findThirdGenLayout (model)->gridCells;

    while (cursor < body.size() && body[cursor] != 0 && cursor + 23 <= body.size())
    {
        ReadRecord record { body[cursor], body[cursor + 21], body[cursor + 22], {} };
        const auto length = (size_t) (record.count * record.channels);

        if (cursor + 23 + length > body.size())
            break;

        record.values.assign (body.begin() + (std::ptrdiff_t) (cursor + 23), body.begin() + (std::ptrdiff_t) (cursor + 23 + length));
        records.push_back (record);
        cursor += 23 + length;
    }

    return records;
}

#pragma once

#include "files/cabs/CabFileInfo.h"
#include "files/cabs/IrConverter.h"
#include "files/cabs/WavImpulse.h"
#include "support/TestFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Channels = std::vector<std::vector<float>>;

/** A WAV file written by JUCE's WAV writer: the channels (all of one length) at the rate, as
    integers of the bit depth, or as floats at 32 bits. */
inline juce::MemoryBlock wavBytes (const Channels& channels, double rate = 48000.0, int bits = 24)
{
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate,
                                                                                 (unsigned int) channels.size(), bits, {}, 0));
        EXPECT_NE (writer, nullptr);

        if (writer == nullptr)
            return {};

        std::vector<const float*> pointers;

        for (const auto& channel : channels)
            pointers.push_back (channel.data());

        EXPECT_TRUE (writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), channels.empty() ? 0 : (int) channels[0].size()));
    }
    return bytes;
}

/** One channel of count samples, zero but for the values given at their indices. */
inline std::vector<float> samplesWith (int count, std::initializer_list<std::pair<int, float>> values = {})
{
    std::vector<float> samples ((size_t) count, 0.0f);

    for (const auto& [index, value] : values)
        samples[(size_t) index] = value;

    return samples;
}

/** The offset of the first byte of the "fmt " chunk's data in a WAV file, or -1. */
inline int fmtChunkData (const juce::MemoryBlock& wav)
{
    const auto* bytes = static_cast<const char*> (wav.getData());

    for (size_t i = 12; i + 8 <= wav.getSize(); ++i)
        if (std::memcmp (bytes + i, "fmt ", 4) == 0)
            return (int) i + 8;

    return -1;
}

/** Overwrites a little-endian field of the "fmt " chunk: 2 bytes at 2 the channel count, 4 bytes
    at 4 the sample rate. */
inline void patchFmt (juce::MemoryBlock& wav, int offset, juce::uint32 value, int size)
{
    const auto start = fmtChunkData (wav);
    ASSERT_GE (start, 0);

    for (int i = 0; i < size; ++i)
        wav[(size_t) (start + offset + i)] = (char) ((value >> (8 * i)) & 0xFF);
}

/** The WAV file with a chunk inserted before its first one, or after its last: the id, the
    length it declares (by default the body's) and the body, padded to an even length. The RIFF
    length grows by the bytes inserted. */
inline juce::MemoryBlock withChunk (const juce::MemoryBlock& wav, const char* id, const juce::MemoryBlock& body,
                                    bool atTheEnd, juce::int64 declaredLength = -1)
{
    juce::MemoryOutputStream chunk;
    chunk.write (id, 4);
    chunk.writeInt ((int) (juce::uint32) (declaredLength < 0 ? (juce::int64) body.getSize() : declaredLength));
    chunk.write (body.getData(), body.getSize());

    if (body.getSize() % 2 != 0)
        chunk.writeByte (0);

    juce::MemoryBlock result (wav);
    result.insert (chunk.getData(), chunk.getDataSize(), atTheEnd ? result.getSize() : 12);
    const auto riffLength = juce::ByteOrder::swapIfBigEndian (juce::ByteOrder::littleEndianInt (static_cast<const char*> (result.getData()) + 4)
                                                              + (juce::uint32) chunk.getDataSize());
    result.copyFrom (&riffLength, 4, sizeof (riffLength));
    return result;
}

inline void setWavChannels (juce::MemoryBlock& wav, int channels) { patchFmt (wav, 2, (juce::uint32) channels, 2); }
inline void setWavRate (juce::MemoryBlock& wav, juce::uint32 rate) { patchFmt (wav, 4, rate, 4); }

/** A converter and a temporary folder to write its files into. */
class ConverterTest : public ::testing::Test
{
protected:
    TestFolder folder;
    IrConverter converter;

    /** Writes the bytes into a file of the folder. */
    juce::File write (const char* name, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder[name];
        // replaceWithData deletes the file for no bytes.
        EXPECT_TRUE (bytes.isEmpty() ? file.deleteFile() && file.create().wasOk() : file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    /** Loads one path with the converter. */
    CabFileInfo load (const juce::String& path)
    {
        converter.setFileList (juce::StringArray (path));
        CabFileInfo info;
        EXPECT_TRUE (CabFileLoader (converter, info));
        return info;
    }

    /** Loads the bytes written as a file of the given name. */
    CabFileInfo load (const char* name, const juce::MemoryBlock& bytes)
    {
        return load (write (name, bytes).getFullPathName());
    }

    /** Reads WAV bytes from memory. */
    CabFileInfo readWav (const juce::MemoryBlock& bytes)
    {
        CabFileInfo info;
        readWavImpulseStream (converter, std::make_unique<juce::MemoryInputStream> (bytes, false), info);
        return info;
    }
};

#pragma once

#include "protocol/DeviceInfo.h"
#include "protocol/PayloadLayout.h"
#include "protocol/PresetTransfer.h"
#include "protocol/ProtocolTestHelpers.h"
#include "protocol/SysExChecksums.h"

#include <vector>

/** The little-endian bytes of 16-bit words, as a preset image holds them. */
inline juce::MemoryBlock imageOfWords (const std::vector<juce::uint16>& words)
{
    juce::MemoryBlock image (2 * words.size());
    auto* bytes = static_cast<juce::uint8*> (image.getData());

    for (size_t i = 0; i < words.size(); ++i)
    {
        bytes[2 * i] = (juce::uint8) (words[i] & 0xFF);
        bytes[2 * i + 1] = (juce::uint8) (words[i] >> 8);
    }

    return image;
}

/** The 16-bit words of a preset image. */
inline std::vector<juce::uint16> wordsOfImage (const juce::MemoryBlock& image)
{
    std::vector<juce::uint16> words (image.getSize() / 2);
    auto* bytes = static_cast<const juce::uint8*> (image.getData());

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (juce::uint16) (bytes[2 * i] | (bytes[2 * i + 1] << 8));

    return words;
}

/** Words 0, 1, 2, ... of a recognisable pattern that uses all 16 bits. */
inline std::vector<juce::uint16> patternWords (size_t count, juce::uint32 salt = 0)
{
    std::vector<juce::uint16> words (count);

    for (size_t i = 0; i < count; ++i)
        words[i] = (juce::uint16) ((i + salt) * 40503u + 17u);

    return words;
}

/** The messages of a preset file as the protocol's builders write them, one per entry, with
    optional changes: the word count in the header and the check in the end message. */
struct PresetFileMessages
{
    std::vector<Bytes> messages;

    PresetFileMessages (juce::uint8 model, const std::vector<juce::uint16>& words, juce::uint16 bank = 0, juce::uint16 number = 0,
                        int headerWordCount = -1, juce::uint32 checkChange = 0)
    {
        juce::MidiMessage message;
        buildPresetHeader (message, model, { bank, number, (juce::uint16) (headerWordCount < 0 ? (int) words.size() : headerWordCount) });
        messages.push_back (toBytes (message));

        const size_t chunk = isThirdGenerationModel (model) ? 1024 : 64;

        for (size_t first = 0; first < words.size(); first += chunk)
        {
            buildPresetDataMessage (message, model, (int) juce::jmin (chunk, words.size() - first), words.data() + first);
            messages.push_back (toBytes (message));
        }

        buildPresetEndMessage (message, model, (xorChecksum16 (words.data(), words.size()) ^ checkChange));
        messages.push_back (toBytes (message));
    }

    const Bytes& header() const { return messages.front(); }
    const Bytes& end() const { return messages.back(); }
    std::vector<Bytes> dataMessages() const { return { messages.begin() + 1, messages.end() - 1 }; }

    /** The messages joined into one block, as a file holds them. */
    static juce::MemoryBlock join (const std::vector<Bytes>& parts)
    {
        Bytes all;

        for (const auto& part : parts)
            append (all, part);

        return toBlock (all);
    }

    juce::MemoryBlock file() const { return join (messages); }
};

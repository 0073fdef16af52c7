#pragma once

#include "files/cabs/CabImage.h"
#include "protocol/DeviceInfo.h"
#include "protocol/PayloadLayout.h"
#include "protocol/ProtocolTestHelpers.h"
#include "protocol/SysExChecksums.h"
#include "protocol/TransferCodec.h"

#include <cstring>

/** A device of the given model and firmware major. */
inline DeviceVersionInfo deviceOf (juce::uint8 model, int major = 3)
{
    DeviceVersionInfo device;
    device.model = model;
    device.major = major;
    return device;
}

/** The bits of a single. */
inline juce::uint32 singleBits (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** An image of wordCount words: a name and tag in the header, then words that differ in every bit
    position. */
inline CabImage patternImage (int wordCount, juce::uint8 tag = CabImage::standardTag)
{
    CabImage image;
    image.words.resize ((size_t) wordCount);

    for (size_t i = 0; i < image.words.size(); ++i)
        image.words[i] = (juce::uint32) (i * 2654435761u) ^ (juce::uint32) (i << 20);

    packCabName (image, "Pattern 4x12");
    image.setByte (CabImage::tagByte, tag);
    return image;
}

/** The messages of a byte stream, each a byte vector, cut after every F7. */
inline std::vector<Bytes> messagesOf (const juce::MemoryBlock& stream)
{
    std::vector<Bytes> messages (1);

    for (auto byte : toBytes (stream))
    {
        messages.back().push_back (byte);

        if (byte == SysExFrame::end)
            messages.emplace_back();
    }

    messages.pop_back();
    return messages;
}

inline juce::MemoryBlock joined (const std::vector<Bytes>& messages)
{
    Bytes stream;

    for (const auto& message : messages)
        append (stream, message);

    return toBlock (stream);
}

/** A 0x67 legacy cab sequence for model 18 carrying the words as given (already scrambled), with
    a header announcing announced words (by default as many as given) and the end's check. */
inline juce::MemoryBlock legacySequence (const std::vector<juce::uint32>& words, int announced = -1)
{
    constexpr juce::uint8 model = DeviceModel::kr5;
    const auto count = (juce::uint32) (announced < 0 ? (int) words.size() : announced);
    std::vector<Bytes> messages;

    // Byte 6 holds bits 14-20 of the count, byte 7 bits 0-6 and byte 8 bits 7-13.
    messages.push_back (makeFrame (model, SysExFunction::secondCabHeader,
                                   { (juce::uint8) ((count >> 14) & 0x7F), (juce::uint8) (count & 0x7F), (juce::uint8) ((count >> 7) & 0x7F) }));

    auto layout = getPayloadLayout (SysExFunction::secondCabData, model);
    const auto capacity = (size_t) TransferCodec::dataCapacity (layout, TransferCodec::septetsPerWord32);

    for (size_t first = 0; first < words.size(); first += capacity)
    {
        auto payload = makeLayoutPayload (layout);
        const auto n = (int) juce::jmin (capacity, words.size() - first);
        TransferCodec::writeDataWords (payload, n, TransferCodec::septetsPerWord32, [&] (int i) { return words[first + (size_t) i]; });
        messages.push_back (makeFrame (model, SysExFunction::secondCabData, toBytes (payload)));
    }

    juce::MemoryBlock end;
    writeSeptets (end, 0, xorChecksum32 (words.data(), words.size()), 5);
    messages.push_back (makeFrame (model, SysExFunction::secondCabEnd, toBytes (end)));
    return joined (messages);
}

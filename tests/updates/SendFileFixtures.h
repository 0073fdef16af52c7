#pragma once

#include "files/cabs/CabSysEx.h"
#include "files/cabs/CabTestHelpers.h"
#include "protocol/DeviceModels.h"
#include "protocol/PresetTransfer.h"
#include "simulator/SimulatedImageStream.h"

/**
    .syx files of the kinds the utility sends, built with the program's own message builders:
    presets, cabs and plain runs of messages. The words of the n-th preset or cab of a file depend
    only on n, so two files that differ only in their numbering have the same data messages.
*/
namespace SendFiles
{
inline void appendMessage (juce::MemoryBlock& file, const juce::MidiMessage& message)
{
    file.append (message.getRawData(), (size_t) message.getRawDataSize());
}

/** The words of the n-th preset of a file. */
inline std::vector<juce::uint16> presetWords (int n, int wordCount)
{
    std::vector<juce::uint16> words ((size_t) wordCount);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (juce::uint16) ((i * 40503u) ^ (juce::uint32) (n * 977 + 1));

    return words;
}

/** One whole preset (header, data, end) addressed to the preset number. */
inline void appendPreset (juce::MemoryBlock& file, int n, int number, int wordCount, juce::uint8 model)
{
    constexpr int wordsPerMessage = 1024;
    const auto words = presetWords (n, wordCount);
    juce::MidiMessage message;
    buildPresetHeader (message, model, { (juce::uint16) (number / 128), (juce::uint16) (number % 128), (juce::uint16) wordCount });
    appendMessage (file, message);

    juce::uint32 check = 0;

    for (auto word : words)
        check ^= word;

    for (int first = 0; first < wordCount; first += wordsPerMessage)
    {
        buildPresetDataMessage (message, model, juce::jmin (wordsPerMessage, wordCount - first), words.data() + first);
        appendMessage (file, message);
    }

    buildPresetEndMessage (message, model, check);
    appendMessage (file, message);
}

/** count presets numbered from firstNumber upward. */
inline juce::MemoryBlock presets (int count, int firstNumber = 0, int wordCount = 64, juce::uint8 model = DeviceModel::kr5)
{
    juce::MemoryBlock file;

    for (int n = 0; n < count; ++n)
        appendPreset (file, n, firstNumber + n, wordCount, model);

    return file;
}

/** The n-th cab of a file, as the messages of a KR5 user slot. */
inline juce::MemoryBlock cab (int n, int userSlot, juce::uint8 model = DeviceModel::kr5)
{
    auto image = patternImage (CabImage::standardWords);
    image.words.back() ^= (juce::uint32) n;
    juce::MemoryBlock out;
    buildCabMessages (image, 2, userSlot, deviceOf (model, 5), nullptr, out);
    return out;
}

/** count cabs for the user slots from firstSlot upward. */
inline juce::MemoryBlock cabs (int count, int firstSlot = 0, juce::uint8 model = DeviceModel::kr5)
{
    juce::MemoryBlock file;

    for (int n = 0; n < count; ++n)
    {
        const auto one = cab (n, firstSlot + n, model);
        file.append (one.getData(), one.getSize());
    }

    return file;
}

/** count messages of each function, each with a few payload bytes. */
inline juce::MemoryBlock messages (std::initializer_list<std::pair<juce::uint8, int>> functions,
                                   juce::uint8 model = DeviceModel::kr5)
{
    juce::MemoryBlock file;
    const juce::uint8 payload[] = { 1, 2, 3, 4 };

    for (const auto& [function, count] : functions)
    {
        for (int i = 0; i < count; ++i)
        {
            juce::MidiMessage message;
            buildSysEx (message, function, payload, sizeof (payload), model);
            appendMessage (file, message);
        }
    }

    return file;
}

/** Bytes of an image: a pattern that differs with the seed and uses all eight bits. */
inline juce::MemoryBlock imageBytes (int size, int seed)
{
    juce::MemoryBlock bytes ((size_t) size);

    for (int i = 0; i < size; ++i)
        bytes[i] = (char) ((i * 131 + seed * 17 + (i >> 8)) & 0xFF);

    return bytes;
}

/** The header (with its payload), data and end messages of an image, whose functions follow
    the first one. */
inline juce::MemoryBlock imageFile (juce::uint8 firstFunction, const juce::MemoryBlock& header,
                                    const juce::MemoryBlock& image, juce::uint8 model)
{
    std::vector<juce::MidiMessage> messages;
    SimulatedImageStream::appendMessages (messages, model,
                                          { firstFunction, (juce::uint8) (firstFunction + 1), (juce::uint8) (firstFunction + 2) },
                                          header, image);
    juce::MemoryBlock file;

    for (const auto& message : messages)
        appendMessage (file, message);

    return file;
}

/** An update file (firmware 0x7D, firmware-type data 0x6D, Pelvox data 0x5D) of the image for the
    target model and version. */
inline juce::MemoryBlock updateFile (juce::uint8 startFunction, const juce::MemoryBlock& image, int major, int minor,
                                     juce::uint8 targetModel = DeviceModel::kr5, juce::uint8 model = DeviceModel::kr5)
{
    juce::MemoryBlock header;
    const juce::uint8 fields[] { targetModel, (juce::uint8) major, (juce::uint8) minor };
    header.append (fields, sizeof (fields));
    writeSeptets (header, (int) header.getSize(), (juce::uint32) image.getSize(), 4);

    return imageFile (startFunction, header, image, model);
}

/** A system backup file of the system data. */
inline juce::MemoryBlock systemFile (const juce::MemoryBlock& data, juce::uint8 model = DeviceModel::kr5)
{
    juce::MemoryBlock header;
    writeSeptets (header, 0, (juce::uint32) data.getSize(), 3);
    return imageFile (0x51, header, data, model);
}

inline juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock file;

    for (const auto& part : parts)
        file.append (part.getData(), part.getSize());

    return file;
}
} // namespace SendFiles

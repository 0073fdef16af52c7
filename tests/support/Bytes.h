#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>

/** The bytes that tests hand to readers, writers and the wire, made from what the test writes. */
namespace TestBytes
{
/** The text's UTF-8 bytes, the given number of times one after the other. */
inline juce::MemoryBlock bytesOf (const juce::String& text, int repeat = 1)
{
    juce::MemoryBlock block;

    for (int i = 0; i < repeat; ++i)
        block.append (text.toRawUTF8(), text.getNumBytesAsUTF8());

    return block;
}

/** One byte per value, each the value's lowest eight bits. */
inline juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (auto value : values)
    {
        const auto byte = (juce::uint8) (value & 0xff);
        block.append (&byte, 1);
    }

    return block;
}

/** The message's bytes as they go over the wire. */
inline juce::MemoryBlock bytesOf (const juce::MidiMessage& message)
{
    return { message.getRawData(), (size_t) message.getRawDataSize() };
}
} // namespace TestBytes

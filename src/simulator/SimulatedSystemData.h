#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/**
    The simulated KR5's system data: the global settings (Global, I/O, MIDI/Remote, Tuner), the
    global blocks and the foot-controller settings, kept as one block of bytes.

    On the wire (function 0x43 asks for it) it travels as:
    - a 0x51 header whose payload is the byte count, three septets, low first;
    - 0x52 data messages of up to 1024 bytes each, every byte as two septets (its low seven
      bits, then its top bit);
    - a 0x53 end message carrying the XOR of all bytes, as two septets.
    The header announces ceil(count / 1024) data messages, so a request is answered by that many
    plus two replies. A system backup file is these messages as they arrived.
*/
class SimulatedSystemData
{
public:
    static constexpr int bytesPerMessage = 1024;
    static constexpr int defaultSize = 2600;

    /** Starts with a fixed pattern of defaultSize bytes. */
    SimulatedSystemData();

    const juce::MemoryBlock& getData() const noexcept { return data; }
    void setData (const juce::MemoryBlock& newData) { data = newData; }

    /** Appends the header, data and end messages of the model. */
    void appendDump (std::vector<juce::MidiMessage>& replies, juce::uint8 model) const;

private:
    juce::MemoryBlock data;
};

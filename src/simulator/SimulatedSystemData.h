#pragma once

#include "simulator/SimulatedImageStream.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/**
    The simulated KR5's system data: the global settings (Global, I/O, MIDI/Remote, Tuner), the
    global blocks and the foot-controller settings, kept as one block of bytes.

    It travels in one layout both ways (SimulatedImageStream): function 0x43 asks for it and a
    system restore sends it back:
    - a 0x51 header whose payload is the byte count, three septets, low first;
    - 0x52 data messages of up to 1024 bytes each, every byte as two septets (its low seven
      bits, then its top bit);
    - a 0x53 end message carrying the XOR of all bytes, as two septets.
    The header announces ceil(count / 1024) data messages, so a request is answered by that many
    plus two replies. A system backup file is these messages as they arrived; sent back, it
    replaces the system data once its end arrives with a good check.
*/
class SimulatedSystemData
{
public:
    static constexpr int bytesPerMessage = SimulatedImageStream::bytesPerMessage;
    static constexpr int defaultSize = 2600;

    /** Starts with a fixed pattern of defaultSize bytes. */
    SimulatedSystemData();

    const juce::MemoryBlock& getData() const noexcept { return data; }
    void setData (const juce::MemoryBlock& newData) { data = newData; }

    /** Appends the header, data and end messages of the model. */
    void appendDump (std::vector<juce::MidiMessage>& replies, juce::uint8 model) const;

    /** True for the messages of a system restore (0x51, 0x52, 0x53). */
    static bool isRestoreMessage (juce::uint8 function) noexcept;

    /** Takes one message of a system restore and gives its result code
        (SimulatedImageStream::Code); a good end replaces the data. */
    juce::uint8 takeRestoreMessage (const SysExReader& message);

private:
    juce::MemoryBlock data;
    SimulatedImageStream restore;
};

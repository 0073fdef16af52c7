#pragma once

#include "protocol/SysExFrame.h"

#include <array>
#include <vector>

/**
    The layout in which the simulated KR5 carries a block of bytes (an image) in three kinds of
    message, both ways: a header that announces the byte count, data messages that carry up to
    bytesPerMessage bytes each, every byte as two septets (its low seven bits, then its top bit),
    and an end message with the XOR of all bytes as two septets.

    The system data and the update images (firmware, firmware-type data, Pelvox data) use it; each
    has its own header. An instance takes one incoming image at a time.
*/
class SimulatedImageStream
{
public:
    static constexpr int bytesPerMessage = 1024;

    /** The payload of a data message for the bytes (at most bytesPerMessage of them). */
    static juce::MemoryBlock encodeData (const juce::uint8* bytes, int count);

    /** The payload of the end message of an image. */
    static juce::MemoryBlock encodeEnd (const juce::MemoryBlock& image);

    /** The image's header, data and end messages of the model; the header's payload is given. */
    static void appendMessages (std::vector<juce::MidiMessage>& messages, juce::uint8 model,
                                const std::array<juce::uint8, 3>& functions, const juce::MemoryBlock& headerPayload,
                                const juce::MemoryBlock& image);

    //==============================================================================
    /** Result codes of the incoming messages. */
    enum Code : juce::uint8
    {
        accepted = 0,
        refused = 1,   ///< a data or end message out of turn, or more bytes than announced
        badCheck = 19  ///< the end's check or the byte count does not match ("Bad image checksum")
    };

    /** Starts an incoming image of the announced size, dropping one that did not end. */
    void begin (juce::uint32 announcedSize);

    /** Whether an image is coming in. */
    bool isActive() const noexcept { return active; }

    /** Takes a data message. */
    juce::uint8 addData (const SysExReader& message);

    /** Takes the end message; on accepted the image is moved out. The image is over either way. */
    juce::uint8 finish (const SysExReader& message, juce::MemoryBlock& image);

    /** Drops an incoming image. */
    void abandon();

private:
    bool active = false;
    juce::uint32 announced = 0;
    juce::MemoryBlock received;
};

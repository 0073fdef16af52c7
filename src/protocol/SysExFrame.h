#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Vandrel Audio's three-byte MIDI manufacturer id. It is our own value, chosen for this program
    and its simulated device from the unassigned end of the extended id range; it is not the id of
    any other maker. Every frame this program builds carries it, and every reader tests it. */
inline constexpr std::array<juce::uint8, 3> sysExManufacturerId { 0x00, 0x7E, 0x4B };

/** Byte values and positions of the frame F0, manufacturer id, model, function, payload,
    checksum, F7. */
namespace SysExFrame
{
    constexpr juce::uint8 start = 0xF0;
    constexpr juce::uint8 end = 0xF7;
    constexpr int modelPosition = 4;
    constexpr int functionPosition = 5;
    constexpr int headerSize = 6;
    constexpr int payloadPosition = 6;

    /** Header and trailer bytes of a frame: a payload of p bytes makes a frame of p + 8. */
    constexpr int overhead = 8;
}

/** True when the bytes hold at least a whole header and start with 0xF0 and our manufacturer id. */
bool startsWithSysExHeader (const void* data, size_t size) noexcept;

/** Grows the block to at least 6 bytes (new bytes zero) and writes F0, the manufacturer id,
    model and function into bytes 0-5. Returns 6. */
int writeSysExHeader (juce::MemoryBlock& block, juce::uint8 function, juce::uint8 model);

/** Grows the block to at least length + 2 bytes, writes the checksum of bytes 0 .. length-1 at
    length and 0xF7 after it. Returns length + 2. */
int appendSysExChecksum (juce::MemoryBlock& message, int length);

/** Replaces target's bytes and time stamp by those of source. JUCE 7.0.5's move assignment of a
    MidiMessage drops the heap buffer it replaces without freeing it, so a message that may hold
    one (any SysEx frame longer than 8 bytes) is assigned only through this copy. */
inline void replaceMessage (juce::MidiMessage& target, const juce::MidiMessage& source)
{
    target = source;
}

/** Replaces out by the frame of the given payload (copied as given: the caller has already
    encoded it) with time stamp 0 and returns its size. A null payload gives the 8-byte frame
    without payload. */
int buildSysEx (juce::MidiMessage& out, juce::uint8 function, const juce::uint8* payload, juce::uint32 length,
                juce::uint8 model);

/** Frames a payload held in a block; an empty block gives the frame without payload. */
int buildSysEx (juce::MidiMessage& out, juce::uint8 function, const juce::MemoryBlock& payload, juce::uint8 model);

/** Byte 5 of a message that starts with 0xF0 and has at least 6 bytes, else 0. The manufacturer
    id is not tested. */
juce::uint8 getSysExFunction (const juce::MidiMessage& message);

/** The function byte of one of our frames; false when the block is not one. */
bool getSysExFunction (const juce::MemoryBlock& message, juce::uint8& function);

/** The model byte of one of our frames; false when the block is not one. */
bool getSysExModel (const juce::MemoryBlock& message, juce::uint8& model);

/** The model byte of one of our frames; false when the message is not one. */
bool getSysExModel (const juce::MidiMessage& message, juce::uint8& model);

/** Grows the block to at least position + count bytes and writes value as count little-endian
    7-bit groups from position. */
void writeSeptets (juce::MemoryBlock& block, int position, juce::uint32 value, int count);

/** Writes value as count little-endian 7-bit groups into dest, which must hold count bytes. */
void writeSeptets (juce::uint8* dest, juce::uint32 value, int count) noexcept;

/** Reads count little-endian 7-bit groups from position, ignoring bit 7 of each byte and
    truncating to 32 bits; 0 when the message is shorter than position + count bytes. */
juce::uint32 readSeptets (const juce::MidiMessage& message, int position, int count);

/** Reads septets from raw bytes with the same rules. */
juce::uint32 readSeptets (const juce::uint8* data, int size, int position, int count) noexcept;

/**
    A read-only look at one received message, through which every reply reader works: a byte or
    field that runs past the end of the message reads as 0, never out of bounds.

    It converts implicitly from a MidiMessage (or is made over raw bytes) and must not outlive them.
*/
class SysExReader
{
public:
    /** Looks at the bytes of a message. */
    SysExReader (const juce::MidiMessage& message) noexcept // NOLINT: implicit on purpose
        : data (message.getRawData()), size (message.getRawDataSize())
    {
    }

    /** Looks at raw bytes. */
    SysExReader (const void* bytes, int numBytes) noexcept
        : data (static_cast<const juce::uint8*> (bytes)), size (bytes != nullptr ? juce::jmax (0, numBytes) : 0)
    {
    }

    /** The number of bytes. */
    int getSize() const noexcept { return size; }

    /** The bytes themselves. */
    const juce::uint8* getData() const noexcept { return data; }

    /** The byte at index, or 0 past either end. */
    juce::uint8 byteAt (int index) const noexcept { return index >= 0 && index < size ? data[index] : 0; }

    /** Septets at position, or 0 when they run past the end. */
    juce::uint32 septets (int position, int count) const noexcept { return readSeptets (data, size, position, count); }

    /** True when the message starts with 0xF0 and has at least the six header bytes. */
    bool isSysEx() const noexcept { return size >= SysExFrame::headerSize && data[0] == SysExFrame::start; }

    /** True when the message is SysEx and carries the given function byte. */
    bool hasFunction (juce::uint8 function) const noexcept { return isSysEx() && getFunction() == function; }

    /** Byte 4. */
    juce::uint8 getModel() const noexcept { return byteAt (SysExFrame::modelPosition); }

    /** Byte 5. */
    juce::uint8 getFunction() const noexcept { return byteAt (SysExFrame::functionPosition); }

private:
    const juce::uint8* data;
    int size;
};

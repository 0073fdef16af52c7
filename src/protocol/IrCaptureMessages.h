#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class SysExTransaction;

/**
    The messages of the device's own IR capture.

    A function-0x40 request carries a request code in byte 6 and a second value in byte 7. A
    function-0x3F request stores the capture into a user cab slot: the 14-bit location
    (bank * 1024 + slot) in bytes 6-7, low septet first, and 31 name bytes in bytes 8-38.

    The device answers the requests that carry no data, and a fetch that finds nothing, with a
    0x64 reply: byte 6 echoes the request's function, byte 7 holds the reply code (the request
    code, or stored for a save) and byte 8 the value (the status for the status request, 1 for a
    fetch with nothing to fetch). A fetched cab arrives as a cab sequence (0x7A-0x7C, or 0x5A-0x5C
    for a full-resolution one); a fetched raw IR as a 0x67 header, 0x68 data and a 0x69 end,
    whose words are the scrambled IR samples.
*/
namespace IrCaptureCode
{
    constexpr int testSweep = 1;
    constexpr int capture = 2;
    constexpr int stored = 3;          ///< the reply code of a stored save (0x3F)
    constexpr int fetchCab = 4;        ///< the standard cab built from the capture
    constexpr int fetchRawIr = 5;      ///< 8192 samples
    constexpr int status = 6;
    constexpr int fetchPlenexRawIr = 8; ///< 65536 samples
    constexpr int fetchPlenexCab = 10;  ///< the full-resolution cab built from the capture

    /** True for the codes of the requests above (stored included). */
    bool isKnown (int code) noexcept;
}

/** The name bytes a save carries. */
constexpr int irCaptureNameLength = 31;

/** Replaces out by a 0x40 request with the code in byte 6 and the second value in byte 7 (each cut
    to 7 bits). */
void buildFunction40Message (juce::MidiMessage& out, juce::uint8 model, int code, int second = 0);

/** Replaces out by a 0x3F request: the location cut to 14 bits, the name's first 31 characters
    (codes cut to 7 bits), blank-padded. */
void buildFunction3FMessage (juce::MidiMessage& out, juce::uint8 model, int location, const juce::String& name);

/** What a finished 0x40 or 0x3F transaction brought back. */
struct Function64Reply
{
    juce::uint8 function = 0; ///< the request's function the reply echoes
    int code = 0;             ///< the reply code
    int value = 0;            ///< the reply's value (0x64 replies only)

    /** A fetched cab: the bytes of its messages as they arrived. A fetched raw IR: its words as
        little-endian 32-bit words, still scrambled. Empty for a 0x64 reply. */
    juce::MemoryBlock data;
};

/**
    Reads the replies of a completed transaction that asked with requestCode. A 0x64 reply needs
    at least the three payload bytes and a known code. A cab sequence is kept whole as the data of
    requestCode; a raw IR sequence must have its header's word count and its end check, and its
    words become the data. False (out cleared) for anything else: no replies, a garbled or
    unknown reply, a short or broken sequence.
*/
bool parseFunction64Reply (const SysExTransaction& transaction, int requestCode, Function64Reply& out);

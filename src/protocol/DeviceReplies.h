#pragma once

#include "protocol/DeviceInfo.h"
#include "protocol/SysExFrame.h"

#include <array>

/** The device's answer to a request it could not or would not serve (function 0x64). */
struct ResultReply
{
    /** The function byte of the request it answers. */
    juce::uint8 function = 0;

    /** The device's status code for that request; 0 for success. */
    juce::uint8 code = 0;
};

/** The entries of an earlier-generation 0x38 reply: a 14-bit and a 7-bit value each. */
struct Function38List
{
    static constexpr int maxEntries = 16;

    juce::uint16 count = 0;
    juce::uint16 wideValues[maxEntries] {};
    juce::uint8 narrowValues[maxEntries] {};
};

/** Reads a 0x64 reply of at least 8 bytes: the echoed function and the result code, raw. */
bool parseResultReply (const SysExReader& in, ResultReply& out);

/** Reads a 0x47 reply into system (cleared first; the preset count only from replies longer
    than 16 bytes). A 0x64 reply is read into result, and false is returned for it as for any other
    function. */
bool parseStatusReply (const SysExReader& in, DeviceSystemInfo& system, ResultReply& result);

/** Reads a 0x08 reply for any model; the model byte is stored before the function is tested.
    Fields past the end of a short reply read as 0. */
bool parseFirmwareVersionReply (const SysExReader& in, DeviceVersionInfo& out);

/** Reads the data size of a system data header: 0x61 from an earlier-generation model, 0x51
    from a third-generation one. */
bool parseSystemDataHeader (const SysExReader& in, juce::int32& size);

/** Reads the two 7-bit values of a 0x46 message (bits 0-3 of the first announce the cabs that
    follow a preset). */
bool parseFunction46Message (const SysExReader& in, std::array<juce::uint8, 2>& out);

/** Reads the three 7-bit values of an earlier-generation 0x0D reply. */
bool parseFunction0DMessage (const SysExReader& in, std::array<juce::int32, 3>& out);

/** Reads the two values of an earlier-generation 0x23 reply; a 0x64 reply with code 0 also
    succeeds and yields 0, 0. */
bool parseFunction23Message (const SysExReader& in, std::array<juce::uint8, 2>& out);

/** Reads the 7-bit and 14-bit values of an earlier-generation 0x32 reply. */
bool parseFunction32Message (const SysExReader& in, std::array<juce::int32, 2>& out);

/** Reads the entries of an earlier-generation 0x38 reply (at most 16 are kept); a reply whose
    entry bytes do not divide into whole entries is refused. A 0x64 reply with code 0 yields an
    empty list. */
bool parseFunction38Message (const SysExReader& in, Function38List& out);

/** The number of replies a preset request expects for the current model, -1 for an unknown one. */
juce::int32 getPresetReplyCount();

/** The number of replies a cab request expects for the current model. */
juce::int32 getCabReplyCount();

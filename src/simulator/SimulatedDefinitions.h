#pragma once

#include "protocol/ParamMessage.h"

#include <optional>

/**
    The parameter definitions the simulated KR5 describes (kind 28) and the value names it gives
    (kind 31).

    Every parameter below a block's count (at least 64) of every effect id the device has (1-201) is defined: a
    few by hand, with their value names (the Amp types among them) or the units their value texts
    carry (the Amp's level, balance and drive, the Drive block's drive, level and mix), those the
    editor pages show besides by SimulatedPageDefinitions (value names for every list, units for
    every continuous value), the rest by a generated default, a continuous value from 0 to 10 with
    display scale 1 and no units; outside the hand-written ones, bit 0 of the flags is set for
    the even parameter ids and the 36-byte form used for ids 3, 7, 11 and so on. A
    definition goes out as 32 little-endian bytes: not used (0-3), info with the value kind in bits
    4-7 (4-7), minimum (8-11), maximum (12-15), display scale
    (16-19), a further value (20-23), the string flag word, 1 when the device names every integer
    of the range (24-27), and the flags, bit 0 for a parameter a modifier may drive (28-29). Some
    go out in the 36-byte form, which has a word not used at 16-19 and the rest four bytes later.

    A kind-31 request asks the name of the integer in its value; effect ids the device does not
    have, parameters past the count, definitions without names and integers outside the range are
    answered with unsupportedStatus.
*/
class SimulatedDefinitions
{
public:
    /** The number of parameters every effect id defines at least; a type with more defines as
        many as its block records report (SimulatedBlockTypes). */
    static constexpr int parametersPerBlock = 64;

    /** The effect ids the device has definitions for. */
    static constexpr int firstEffectId = 1, lastEffectId = 201;

    static constexpr juce::int32 unsupportedStatus = 1;

    /** The word the 36-byte form carries in its unused bytes 16-19. */
    static constexpr juce::uint32 unusedWord = 0x5A5A5A5A;

    /** A definition as the device keeps it. */
    struct Definition
    {
        int kind = 0;
        float minimum = 0.0f, maximum = 10.0f;
        juce::int32 displayScale = 1;
        juce::int32 further = 0;
        juce::uint16 flags = 0;
        juce::StringArray valueNames; ///< one per integer from the minimum; none for an unnamed parameter
        juce::String units;           ///< what the value texts of an unnamed parameter end with ("dB"); none when empty
        int textOffset = 0;           ///< added to a whole value in its text (the cab slots count from 1)
        std::optional<float> initial; ///< the value before any write and after a reset; the value nearest 0 when absent
        bool ranged = false;          ///< in an object that keeps records, still read as a value in its range (kind 26 normalised)
        std::optional<float> offValue; ///< what a written -1 (off) stores, for a parameter with an off state past its range
        bool longForm = false;        ///< sent in the 36-byte form

        // How a faulty firmware answers the definition request (a test's replacement).
        juce::int32 replyStatus = 0; ///< answered with this status and no data when not 0
        int replyLength = 0;         ///< the reply carries this many bytes (zero-padded) when not 0
    };

    /** The definition of a parameter of an effect id; false for ids the device does not define. */
    static bool find (int effectId, int parameterId, Definition& out);

    /** Fills the reply of a kind-28 or kind-31 request. */
    static void answer (const ParamMessage& request, ParamMessage& reply);

    /** Fills the reply of a kind-28 or kind-31 request from the given definition. */
    static void answerWith (const Definition& definition, const ParamMessage& request, ParamMessage& reply);

private:
    static void writeDefinition (const Definition& definition, ParamMessage& reply);
};

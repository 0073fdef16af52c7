#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <unordered_map>

/**
    The state of one parameter of one block and channel as the device layer parsed it from a
    reply. The small fields and the 32-byte block belong to the device layer, which fills them as
    it needs; the effect manager only stores and copies them. A new record is all zero.
*/
struct ParamInfo
{
    juce::uint16 effectId = 0;
    juce::uint16 parameterId = 0;
    std::array<juce::uint8, 32> rawBlock {}; ///< carried as received
    juce::String text;                       ///< the display text
    juce::uint16 word = 0;
    juce::uint8 byte = 0;
    juce::uint16 secondWord = 0, thirdWord = 0;
    float value = 0.0f;        ///< the normalised value
    juce::int32 intValue = 0;  ///< for parameters with value names, the index of the current name
};

/** The part of a ParamInfo that labels show. */
struct ParamLabel
{
    juce::uint16 effectId = 0;
    juce::uint16 parameterId = 0;
    juce::String text;
    juce::uint16 word = 0;
    juce::uint8 byte = 0;
    juce::uint16 secondWord = 0, thirdWord = 0;
};

/**
    The last known state of the parameters of one effect instance: a list of ParamInfo for each
    of the channels 0-3, one entry per parameter id, with an index by id beside each list.

    Replies are stored on one thread while panels read on another, so every operation takes the
    record's lock for its own length and hands out copies.
*/
class EffectInstanceRecord
{
public:
    static constexpr int numChannels = 4;

    /** The values of the state byte and the marker word when the record is created. */
    static constexpr juce::uint8 initialState = 255;
    static constexpr juce::uint32 initialMarker = 0xDEAD0000;

    /** A record of the effect id (0 for unset) with empty channel lists. */
    explicit EffectInstanceRecord (juce::uint16 effectId = 0);

    juce::uint16 getEffectId() const;
    void setEffectId (juce::uint16 newEffectId);

    juce::uint8 getState() const;
    void setState (juce::uint8 newState);
    void resetState();

    juce::uint32 getMarker() const;
    void setMarker (juce::uint32 newMarker);
    void resetMarker();

    /** Stores a copy of the info in a channel's list, replacing the entry of its parameter id or
        appending one. False, storing nothing, for a channel outside 0-3, for a record without an
        effect id and for an info of another effect. */
    bool storeParamInfo (int channel, const ParamInfo& info);

    /** Copies the entry of the parameter id in a channel's list; false (out untouched) when
        there is none or the channel lies outside 0-3. */
    bool getParamInfo (int parameterId, int channel, ParamInfo& out) const;

    /** The label fields of the entry of the parameter id in a channel's list; false (out
        untouched) when there is none. */
    bool getParamLabel (int parameterId, int channel, ParamLabel& out) const;

    /** Empties a channel's list; a channel outside 0-3 is ignored. */
    void clearChannel (int channel);

    /** Copies a channel's list in the order stored; false (out untouched) for a channel outside
        0-3. */
    bool getChannelList (int channel, juce::Array<ParamInfo>& out) const;

private:
    struct Channel
    {
        juce::Array<ParamInfo> entries;
        std::unordered_map<juce::uint16, int> index;
    };

    const ParamInfo* find (int parameterId, int channel) const;

    mutable juce::CriticalSection lock;
    juce::uint16 effectId;
    juce::uint8 state = initialState;
    juce::uint32 marker = initialMarker;
    std::array<Channel, numChannels> channels;

    JUCE_DECLARE_NON_COPYABLE (EffectInstanceRecord)
};

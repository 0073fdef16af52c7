#pragma once

#include "protocol/DeviceInfo.h"
#include "protocol/ParamMessage.h"

#include <memory>

/**
    Builds parameter requests and reads parameter replies for one requester.

    The codec keeps two scratch records: the request it built last and the reply it parsed last.
    A builder that does not set a field leaves the previous request's value in it. Each codec is
    used from one thread at a time; callers copy results out before using it again.
*/
class ParamMessageCodec
{
public:
    /** The status returned by the reply readers for a message that is not a parameter reply. */
    static constexpr int unreadableReply = -1;

    /** Length of the blank-padded name field of the name messages. */
    static constexpr int nameFieldLength = 32;

    /** Starts with model 16 and both records zeroed. */
    ParamMessageCodec();

    /** Sets the model byte written into frames (low 8 bits); kinds are sent only to models 16-18. */
    void setModel (int newModel) noexcept { model = newModel; }

    /** The model byte written into frames. */
    int getModel() const noexcept { return model; }

    /** The request record, as left by the last builder. */
    const ParamMessage& getRequest() const noexcept { return scratch[requestIndex]; }

    /** The reply record, as left by the last successful parse. */
    const ParamMessage& getReply() const noexcept { return scratch[replyIndex]; }

    /** Replaces out by the function 0x01 frame of request for the codec's model. */
    void buildMessage (juce::MidiMessage& out, const ParamMessage& request) const;

    /** Fills the request record and builds it: the kind (for models 16-18 only, unless
        kindForAnyModel is set), the ids, the value when one is given (else the previous request's
        stays) and length data bytes (at most 1024). */
    void buildRequest (juce::MidiMessage& out, int kind, int a, int b, const juce::uint32* value,
                       const juce::uint8* data = nullptr, int length = 0, bool kindForAnyModel = false);

    /** Bypasses (state 1) or engages (state 0) a block. */
    void buildKind18Message (juce::MidiMessage& out, int id, juce::uint32 state);

    /** Switches a block to a channel. */
    void buildSetBlockChannelMessage (juce::MidiMessage& out, int id, juce::uint32 channel);

    /** Sets the grid position. */
    void buildKind48Message (juce::MidiMessage& out, juce::uint32 value);

    /** Deletes the selected block. */
    void buildKind51Message (juce::MidiMessage& out);

    /** Resets a block. */
    void buildKind52Message (juce::MidiMessage& out, int id);

    /** Saves the edited preset to a preset number. */
    void buildSavePresetMessage (juce::MidiMessage& out, juce::uint32 presetNumber);

    /** Changes to a preset number. */
    void buildChangePresetMessage (juce::MidiMessage& out, juce::uint32 presetNumber);

    /** Changes to a scene. */
    void buildChangeSceneMessage (juce::MidiMessage& out, juce::uint32 scene);

    /** Renames the edited preset (a 32-byte blank-padded name). */
    void buildPresetNameMessage (juce::MidiMessage& out, const juce::String& name);

    /** Renames an indexed item such as a scene (a 32-byte blank-padded name). */
    void buildIndexedNameMessage (juce::MidiMessage& out, int index, const juce::String& name);

    /** Reads a name reply and returns its status (unreadableReply for a message that is not one).
        Only on status 0 are the outputs written: a name of at most 31 characters and the value; a
        reply whose first data byte has bit 7 set gives an empty name and leaves value as it was. */
    int parseNameReply (const juce::MidiMessage& in, juce::String& name, juce::int32& value);

    /** Reads a named-item reply and returns its status (unreadableReply for a message that is not
        one). Only on status 0 are the outputs written: the reply's a and b and a name of at most 32
        characters, empty when the reply's length exceeds 32. */
    int parseNamedItemReply (const juce::MidiMessage& in, juce::int32& a, juce::int32& b, juce::String& name);

private:
    static constexpr int requestIndex = 0, replyIndex = 1;

    /** Fills the request record's kind, ids, value (when given) and length and builds it. */
    void buildFixed (juce::MidiMessage& out, int kind, int a, int b, const juce::uint32* value);

    void buildNamed (juce::MidiMessage& out, int kind, int b, const juce::String& name);

    /** The reply's name bytes (at most maxCharacters) as text, bit-7 bytes turned into blanks. */
    juce::String readReplyName (int maxCharacters) const;

    int kindForModel (int kind) const noexcept;

    int model = DeviceModel::zibFx3;
    std::unique_ptr<ParamMessage[]> scratch;

    JUCE_DECLARE_NON_COPYABLE (ParamMessageCodec)
};

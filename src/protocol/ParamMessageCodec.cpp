/*
 * Builds parameter request frames for the current device model and decodes replies that carry
 * names. The small builders only choose a kind and its ids; they pass through buildRequest or
 * buildNamed, which fill the request record in scratch and hand it to buildMessage for encoding.
 * Replies are parsed into the second record, so decoding one leaves the request record alone. Both
 * records are reused by every call, so calls on one codec must not overlap between threads.
 */
#include "protocol/ParamMessageCodec.h"

#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"

#include <cstring>

ParamMessageCodec::ParamMessageCodec() : scratch (std::make_unique<ParamMessage[]> (2))
{
}

void ParamMessageCodec::buildMessage (juce::MidiMessage& out, const ParamMessage& request) const
{
    const auto length = juce::jlimit (0, ParamMessage::maxDataLength, (int) request.length);
    // The payload starts at frame byte 6, which is why its 15 header bytes end where the parser
    // expects data, at byte 21. A 32-byte name packs to 37 bytes and makes a payload of 52.
    juce::MemoryBlock payload ((size_t) (ParamMessageFrame::headerPayloadSize + getPackedSize (length)), true);

    writeSeptets (payload, 0, (juce::uint32) request.kind, 2);
    writeSeptets (payload, 2, (juce::uint32) request.a, 2);
    writeSeptets (payload, 4, (juce::uint32) request.b, 2);
    writeSeptets (payload, 6, request.value, 5);
    writeSeptets (payload, 11, (juce::uint32) request.status, 2);
    // The length announced is that of the unpacked data; the receiver derives the packed size from
    // it. The limit of 1024 fits the 14 bits of two septets.
    writeSeptets (payload, 13, (juce::uint32) length, 2);

    if (length > 0)
        packEightToSeven (request.data, length,
                          static_cast<juce::uint8*> (payload.getData()) + ParamMessageFrame::headerPayloadSize);

    buildSysEx (out, SysExFunction::parameter, payload, (juce::uint8) (model & 0xFF));
}

int ParamMessageCodec::kindForModel (int kind) const noexcept
{
    // Models outside these three get kind 0 whatever the caller asked for, unless buildRequest is
    // told to keep the kind.
    return model == DeviceModel::zibFx3 || model == DeviceModel::kr2 || model == DeviceModel::kr5 ? kind : 0;
}

void ParamMessageCodec::buildFixed (juce::MidiMessage& out, int kind, int a, int b, const juce::uint32* value)
{
    buildRequest (out, kind, a, b, value);
}

void ParamMessageCodec::buildRequest (juce::MidiMessage& out, int kind, int a, int b, const juce::uint32* value,
                                      const juce::uint8* data, int length, bool kindForAnyModel)
{
    auto& request = scratch[requestIndex];
    request.kind = kindForAnyModel ? kind : kindForModel (kind);
    request.a = a;
    request.b = b;
    // Null data forces length 0 whatever length was passed, so the copy below never reads from a
    // null pointer. Longer data is cut to 1024 bytes.
    request.length = data != nullptr ? juce::jlimit (0, ParamMessage::maxDataLength, length) : 0;

    if (request.length > 0)
        std::memcpy (request.data, data, (size_t) request.length);

    if (value != nullptr)
        request.value = *value;

    buildMessage (out, request);
}

void ParamMessageCodec::buildNamed (juce::MidiMessage& out, int kind, int b, const juce::String& name)
{
    auto& request = scratch[requestIndex];
    request.kind = kindForModel (kind);
    request.a = 0;
    request.b = b;
    request.length = nameFieldLength;

    // The device's name fields are 32 blank-padded 7-bit characters without a terminator.
    std::fill (request.data, request.data + nameFieldLength, (juce::uint8) ' ');
    auto characters = name.getCharPointer();

    // Names beyond 32 characters are cut, and shorter ones keep the blanks filled in above. The
    // mask keeps only the low 7 bits of a character, so U+00E9 goes out as 0x69, the letter i.
    for (int i = 0; i < nameFieldLength && ! characters.isEmpty(); ++i)
        request.data[i] = (juce::uint8) (characters.getAndAdvance() & 0x7F);

    buildMessage (out, request);
}

void ParamMessageCodec::buildKind18Message (juce::MidiMessage& out, int id, juce::uint32 state)
{
    buildFixed (out, paramKindBypass, id, 0, &state);
}

void ParamMessageCodec::buildSetBlockChannelMessage (juce::MidiMessage& out, int id, juce::uint32 channel)
{
    buildFixed (out, paramKindSetBlockChannel, id, 0, &channel);
}

void ParamMessageCodec::buildKind48Message (juce::MidiMessage& out, juce::uint32 value)
{
    buildFixed (out, paramKindGridPosition, 0, 0, &value);
}

void ParamMessageCodec::buildKind51Message (juce::MidiMessage& out)
{
    buildFixed (out, paramKindDeleteBlock, 0, 0, nullptr);
}

void ParamMessageCodec::buildKind52Message (juce::MidiMessage& out, int id)
{
    buildFixed (out, paramKindResetBlock, id, 0, nullptr);
}

void ParamMessageCodec::buildSavePresetMessage (juce::MidiMessage& out, juce::uint32 presetNumber)
{
    buildFixed (out, paramKindSavePreset, 0, 0, &presetNumber);
}

void ParamMessageCodec::buildChangePresetMessage (juce::MidiMessage& out, juce::uint32 presetNumber)
{
    buildFixed (out, paramKindChangePreset, 0, 0, &presetNumber);
}

void ParamMessageCodec::buildChangeSceneMessage (juce::MidiMessage& out, juce::uint32 scene)
{
    // The scene travels in the value field; the second id is fixed at 1, unlike in the preset
    // builders, which send 0.
    buildFixed (out, paramKindChangeScene, 0, 1, &scene);
}

void ParamMessageCodec::buildPresetNameMessage (juce::MidiMessage& out, const juce::String& name)
{
    buildNamed (out, paramKindPresetName, 0, name);
}

void ParamMessageCodec::buildIndexedNameMessage (juce::MidiMessage& out, int index, const juce::String& name)
{
    buildNamed (out, paramKindIndexedName, index, name);
}

juce::String ParamMessageCodec::readReplyName (int maxCharacters) const
{
    const auto& reply = scratch[replyIndex];
    // The extra zeroed byte terminates the text, so maxCharacters must not exceed nameFieldLength.
    // Text also ends at the first zero byte in the reply.
    char buffer[nameFieldLength + 1] {};
    const auto count = juce::jmin ((int) reply.length, maxCharacters);

    // Bytes with the top bit set turn into blanks, which leaves the string plain ASCII.
    for (int i = 0; i < count; ++i)
        buffer[i] = (char) ((reply.data[i] & 0x80) != 0 ? ' ' : reply.data[i]);

    return juce::String (buffer);
}

int ParamMessageCodec::parseNameReply (const juce::MidiMessage& in, juce::String& name, juce::int32& value)
{
    // A nonzero return, whether unreadableReply or the device's own status, leaves name and value
    // as the caller had them.
    if (! parseParamMessage (in, scratch[replyIndex]))
        return unreadableReply;

    const auto& reply = scratch[replyIndex];

    if (reply.status != 0)
        return reply.status;

    // A first byte with the top bit set counts as success with an empty name, and value stays
    // unchanged. The length test comes first because an empty reply leaves an earlier reply's
    // bytes in data.
    if (reply.length > 0 && (reply.data[0] & 0x80) != 0)
    {
        name = {};
        return 0;
    }

    name = readReplyName (nameFieldLength - 1);
    value = (juce::int32) reply.value;
    return 0;
}

int ParamMessageCodec::parseNamedItemReply (const juce::MidiMessage& in, juce::int32& a, juce::int32& b,
                                            juce::String& name)
{
    if (! parseParamMessage (in, scratch[replyIndex]))
        return unreadableReply;

    const auto& reply = scratch[replyIndex];

    if (reply.status != 0)
        return reply.status;

    a = reply.a;
    b = reply.b;
    // Data longer than a name field gives an empty name, yet the ids are still delivered and the
    // call succeeds. Here all 32 characters are read, whereas parseNameReply stops at 31.
    name = reply.length > nameFieldLength ? juce::String() : readReplyName (nameFieldLength);
    return 0;
}

/*
 * Checks the parameter message codec by building frames and parsing them back, and by feeding the
 * parser replies assembled by hand. The packing tests come first, since the data part of a frame
 * goes through the same eight-to-seven-bit packing. Later tests compare raw frame bytes, the
 * fields set by the builders, and the handling of short, oversized or refused replies. Output
 * variables are often filled beforehand or reused between calls, so that a value left alone can be
 * told from one written.
 */
#include "ProtocolTestHelpers.h"
#include "protocol/ParamMessageCodec.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
Bytes pack (const Bytes& data)
{
    // Septets stay below 0x80, so a position the packer fails to write still holds 0xEE and breaks
    // the comparison.
    Bytes packed ((size_t) getPackedSize ((int) data.size()), 0xEE);
    packEightToSeven (data.data(), (int) data.size(), packed.data());
    return packed;
}

/** A parameter reply as the device sends it. */
juce::MidiMessage makeReply (int kind, int a, int b, juce::uint32 value, int status, const Bytes& data,
                             int announcedLength = -1, juce::uint8 function = Fn::parameter)
{
    // The fixed fields take 15 septets, low septet first: kind, a and b two each, value five,
    // status two and length two. The packed data follows from offset 15.
    juce::MemoryBlock payload;
    writeSeptets (payload, 0, (juce::uint32) kind, 2);
    writeSeptets (payload, 2, (juce::uint32) a, 2);
    writeSeptets (payload, 4, (juce::uint32) b, 2);
    writeSeptets (payload, 6, value, 5);
    writeSeptets (payload, 11, (juce::uint32) status, 2);
    // A negative announcedLength means the true size. Other values let the length field disagree
    // with the data that follows.
    writeSeptets (payload, 13, (juce::uint32) (announcedLength < 0 ? (int) data.size() : announcedLength), 2);
    auto bytes = toBytes (payload);
    append (bytes, pack (data));
    return toMidi (makeFrame (Model::kr5, function, bytes));
}

// Adds neither terminator nor padding, so "Lead" gives a reply length of 4.
Bytes nameBytes (const std::string& text)
{
    return Bytes (text.begin(), text.end());
}
} // namespace

TEST (ParamMessage, PackingIsMostSignificantBitFirst)
{
    struct Case
    {
        Bytes data, packed;
    };

    // For { 0x80, 0x01 } the 16 bits split as 1000000, 0000000 and 01. The last group is filled
    // with zeros on the right, giving 0x40, 0x00, 0x20.
    const Case cases[] = {
        { { 0xFF }, { 0x7F, 0x40 } },
        { Bytes (7, 0xFF), Bytes (8, 0x7F) },
        { { 0x80, 0x01 }, { 0x40, 0x00, 0x20 } },
        { { 0x12, 0x34, 0x56 }, { 0x09, 0x0D, 0x0A, 0x60 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (pack (c.data), c.packed);

        // The padding bits must not produce an extra byte: two septets hold 14 bits, which is one
        // byte and six bits to drop.
        Bytes unpacked (c.data.size());
        EXPECT_EQ (unpackSevenToEight (c.packed.data(), (int) c.packed.size(), unpacked.data(), (int) unpacked.size()),
                   (int) c.data.size());
        EXPECT_EQ (unpacked, c.data);
    }

    // The size rounds up: 32 bytes are 256 bits, and 36 septets hold just 252, so 37 are needed.
    EXPECT_EQ (getPackedSize (32), 37);
    EXPECT_EQ (getPackedSize (1024), 1171);
}

TEST (ParamMessage, RandomDataOfEveryLengthRoundTripsThroughAFrame)
{
    // The fixed seed gives the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 random (1234);
    ParamMessageCodec codec;

    for (int length = 1; length <= ParamMessage::maxDataLength; ++length)
    {
        ParamMessage request;
        request.length = length;

        for (int i = 0; i < length; ++i)
            request.data[i] = (juce::uint8) random();

        juce::MidiMessage frame;
        codec.buildMessage (frame, request);
        // The 23 bytes are six of header, 15 of fixed fields, the checksum and the closing 0xF7.
        ASSERT_EQ (frame.getRawDataSize(), 23 + getPackedSize (length));

        ParamMessage parsed;
        ASSERT_TRUE (parseParamMessage (frame, parsed));
        ASSERT_EQ (parsed.length, length);
        ASSERT_EQ (std::memcmp (parsed.data, request.data, (size_t) length), 0) << "length " << length;
    }
}

TEST (ParamMessage, FrameLayoutAndFourteenBitFields)
{
    ParamMessageCodec codec;
    codec.setModel (Model::kr5);

    ParamMessage request;
    request.kind = 0x1234;
    // One more than 14 bits can hold: both septets become zero, and the field reads back as 0.
    request.a = 0x4000;
    request.b = 5;
    // Five septets offer 35 bits, so all 32 survive: four septets of 0x7F and a last one of 0x0F
    // for the top four bits.
    request.value = 0xFFFFFFFF;
    request.status = 0;

    juce::MidiMessage frame;
    codec.buildMessage (frame, request);
    const auto bytes = toBytes (frame);
    ASSERT_EQ (bytes.size(), 23u);
    EXPECT_EQ (bytes[4], Model::kr5);
    EXPECT_EQ (bytes[5], Fn::parameter);
    // Kind 0x1234 is 36 * 128 + 52, so it is sent as 0x34, then 0x24.
    EXPECT_EQ (Bytes (bytes.begin() + 6, bytes.begin() + 21),
               (Bytes { 0x34, 0x24, 0, 0, 5, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F, 0, 0, 0, 0 }));

    ParamMessage parsed;
    ASSERT_TRUE (parseParamMessage (frame, parsed));
    EXPECT_EQ (parsed.kind, 0x1234);
    EXPECT_EQ (parsed.a, 0);
    EXPECT_EQ (parsed.value, 0xFFFFFFFFu);
}

TEST (ParamMessage, FixedKindBuilders)
{
    struct Case
    {
        const char* what;
        std::function<void (ParamMessageCodec&, juce::MidiMessage&)> build;
        int kind, a, b;
        juce::uint32 value;
        int length;
    };

    // An expected value of 99 marks a builder that does not set the value itself but sends what
    // the previous request left there.
    const Case cases[] = {
        { "bypass", [] (auto& c, auto& m) { c.buildKind18Message (m, 205, 1); }, 18, 205, 0, 1, 0 },
        { "channel", [] (auto& c, auto& m) { c.buildSetBlockChannelMessage (m, 100, 3); }, 22, 100, 0, 3, 0 },
        { "grid", [] (auto& c, auto& m) { c.buildKind48Message (m, 77); }, 48, 0, 0, 77, 0 },
        { "delete", [] (auto& c, auto& m) { c.buildKind51Message (m); }, 51, 0, 0, 99, 0 },
        { "reset", [] (auto& c, auto& m) { c.buildKind52Message (m, 106); }, 52, 106, 0, 99, 0 },
        { "save", [] (auto& c, auto& m) { c.buildSavePresetMessage (m, 511); }, 38, 0, 0, 511, 0 },
        { "change", [] (auto& c, auto& m) { c.buildChangePresetMessage (m, 300); }, 39, 0, 0, 300, 0 },
        { "scene", [] (auto& c, auto& m) { c.buildChangeSceneMessage (m, 7); }, 36, 0, 1, 7, 0 },
        { "preset name", [] (auto& c, auto& m) { c.buildPresetNameMessage (m, "Lead"); }, 40, 0, 0, 99, 32 },
        { "scene name", [] (auto& c, auto& m) { c.buildIndexedNameMessage (m, 4, "Solo"); }, 43, 0, 4, 99, 32 },
    };

    for (const auto& c : cases)
    {
        // A new codec for each case keeps a, b and data of one builder from showing up in the
        // next.
        ParamMessageCodec codec;
        codec.setModel (Model::kr5);
        juce::MidiMessage message;
        codec.buildKind48Message (message, 99); // leaves value 99 for the builders that keep it
        c.build (codec, message);

        ParamMessage parsed;
        ASSERT_TRUE (parseParamMessage (message, parsed)) << c.what;
        EXPECT_EQ (parsed.kind, c.kind) << c.what;
        EXPECT_EQ (parsed.a, c.a) << c.what;
        EXPECT_EQ (parsed.b, c.b) << c.what;
        EXPECT_EQ (parsed.value, c.value) << c.what;
        EXPECT_EQ (parsed.length, c.length) << c.what;
        // A name occupies 32 data bytes whatever its text, which pack into 37 septets and make a
        // 60-byte frame.
        EXPECT_EQ (message.getRawDataSize(), c.length == 0 ? 23 : 23 + 37) << c.what;
    }
}

TEST (ParamMessage, KindIsSentOnlyToModels16To18AndNamesArePadded)
{
    for (int model : { Model::zibFx3, Model::kr2, Model::kr5, Model::jd7, Model::zibFx2 })
    {
        ParamMessageCodec codec;
        codec.setModel (model);
        juce::MidiMessage message;
        codec.buildSavePresetMessage (message, 1);
        ParamMessage parsed;
        parseParamMessage (message, parsed);
        // For the other two models the kind reads back as 0, while the model byte is still
        // written.
        const auto takesKinds = model == Model::zibFx3 || model == Model::kr2 || model == Model::kr5;
        EXPECT_EQ (parsed.kind, takesKinds ? paramKindSavePreset : 0) << model;
        EXPECT_EQ (message.getRawData()[4], model);
    }

    ParamMessageCodec codec;
    juce::MidiMessage message;
    // The name has 41 characters and is cut to 32. The first is U+00E9, which becomes one byte
    // without its top bit, 0x69, and not its two UTF-8 bytes.
    codec.buildPresetNameMessage (message, juce::String::fromUTF8 ("\xc3\xa9") + juce::String::repeatedString ("x", 40));
    const auto& request = codec.getRequest();
    EXPECT_EQ (request.length, 32);
    EXPECT_EQ (request.data[0], 0x69);
    EXPECT_EQ (request.data[31], 'x');

    // An empty name must overwrite the long one before it with spaces, or old characters would be
    // sent again.
    codec.buildIndexedNameMessage (message, 1, {});
    EXPECT_EQ (Bytes (codec.getRequest().data, codec.getRequest().data + 32), Bytes (32, ' '));
}

TEST (ParamMessage, ShortOrForeignRepliesLeaveTheRecordUnchanged)
{
    ParamMessage record;
    record.kind = 77;

    // Two bytes shorter than a frame without data, but with the right function byte, so the length
    // alone has to cause the refusal.
    Bytes twentyOne (21, 0);
    twentyOne[0] = 0xF0;
    twentyOne[5] = Fn::parameter;
    EXPECT_FALSE (parseParamMessage (toMidi (twentyOne), record));
    // This frame is complete and differs in its function byte.
    EXPECT_FALSE (parseParamMessage (makeReply (paramKindBlockRecord, 2, 3, 4, 0, {}, -1, Fn::function02), record));
    EXPECT_EQ (record.kind, 77);

    ParamMessageCodec codec;
    juce::String name ("kept");
    juce::int32 value = 5;
    // The special result keeps an unreadable reply apart from a status sent by the device, and the
    // name stays as it was.
    EXPECT_EQ (codec.parseNameReply (toMidi (twentyOne), name, value), ParamMessageCodec::unreadableReply);
    EXPECT_EQ (name, "kept");
}

TEST (ParamMessage, OversizedOrTruncatedDataNeverOverflows)
{
    // The length field claims 4000 bytes; only 1024 can be held.
    const auto huge = makeReply (paramKindBlockRecord, 0, 0, 0, 0, Bytes (1100, 0xAB), 4000);
    ParamMessage parsed;
    ASSERT_TRUE (parseParamMessage (huge, parsed));
    EXPECT_EQ (parsed.length, 1024);
    EXPECT_EQ (parsed.data[1023], 0xAB);

    // The length field claims 100 bytes but only 10 are packed before the checksum.
    const auto truncated = makeReply (paramKindBlockRecord, 0, 0, 0, 0, Bytes (10, 0x5A), 100);
    ASSERT_TRUE (parseParamMessage (truncated, parsed));
    // Ten bytes pack into 12 septets. Counting the checksum as a 13th would give 91 bits and so 11
    // bytes, which the upper bound rules out.
    EXPECT_LE (parsed.length, 10);
    EXPECT_GE (parsed.length, 9);
    EXPECT_EQ (parsed.data[0], 0x5A);
    // The record still held 0xAB from the huge reply, so a zero here shows that old data does not
    // remain behind the new.
    EXPECT_EQ (parsed.data[parsed.length], 0);
}

TEST (ParamMessage, NameReplies)
{
    ParamMessageCodec codec;
    juce::String name ("before");
    juce::int32 value = -1;

    // A nonzero status is returned as it is, and neither name nor value is touched.
    EXPECT_EQ (codec.parseNameReply (makeReply (paramKindPresetName, 0, 0, 9, 5, nameBytes ("Lead")), name, value), 5);
    EXPECT_EQ (name, "before");
    EXPECT_EQ (value, -1);

    // A first byte with its top bit set yields an empty name. The result is still 0, but value
    // keeps its -1.
    EXPECT_EQ (codec.parseNameReply (makeReply (paramKindPresetName, 0, 0, 9, 0, { 0x80, 'A' }), name, value), 0);
    EXPECT_EQ (name, "");
    EXPECT_EQ (value, -1);

    // Further in, such a byte turns into a space. It is not masked as in sending, where 0xC1 would
    // become 'A'.
    EXPECT_EQ (codec.parseNameReply (makeReply (paramKindPresetName, 0, 0, 9, 0, { 'A', 0xC1, 'B' }), name, value), 0);
    EXPECT_EQ (name, "A B");
    EXPECT_EQ (value, 9);

    const std::string full (32, 'N');
    // This parser keeps at most 31 characters, while parseNamedItemReply below accepts the full
    // 32.
    EXPECT_EQ (codec.parseNameReply (makeReply (paramKindPresetName, 0, 0, 9, 0, nameBytes (full)), name, value), 0);
    EXPECT_EQ (name.length(), 31);

    juce::int32 a = 0, b = 0;
    const auto fullName = makeReply (paramKindIndexedName, 3, 4, 0, 0, nameBytes (full));
    EXPECT_EQ (codec.parseNamedItemReply (fullName, a, b, name), 0);
    EXPECT_EQ (name.length(), 32);
    EXPECT_EQ (a, 3);
    EXPECT_EQ (b, 4);

    // With 33 bytes the name is cleared rather than cut, yet a and b are still taken from the
    // reply, and the stored reply keeps its length of 33.
    const auto tooLong = makeReply (paramKindIndexedName, 6, 7, 0, 0, nameBytes (full + "X"));
    EXPECT_EQ (codec.parseNamedItemReply (tooLong, a, b, name), 0);
    EXPECT_EQ (name, "");
    EXPECT_EQ (a, 6);
    EXPECT_EQ (b, 7);
    EXPECT_EQ (codec.getReply().length, 33);
}

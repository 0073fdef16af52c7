#include "ProtocolTestHelpers.h"
#include "protocol/PresetTransfer.h"
#include "protocol/ReplyMatching.h"
#include "protocol/SysExTransaction.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::uint8 kr5 = 18;

Bytes withBadChecksum (Bytes frame)
{
    frame[frame.size() - 2] ^= 0x01;
    return frame;
}

Bytes withHeader (Bytes frame, juce::uint8 secondIdByte)
{
    frame[2] = secondIdByte;
    juce::uint8 check = 0;

    for (size_t i = 0; i + 2 < frame.size(); ++i)
        check ^= frame[i];

    frame[frame.size() - 2] = (juce::uint8) (check & 0x7F);
    return frame;
}

Bytes presetHeader (juce::uint16 wordCount)
{
    ScopedSysExModel model (kr5);
    juce::MidiMessage message;
    buildPresetHeader (message, { 0, 1, wordCount });
    return toBytes (message);
}

struct MatchCase
{
    const char* what;
    Bytes request;
    Bytes reply;
    bool matches;
    int expectedAfter; // the transaction's expected reply count after the offer
};

const Bytes oneSeptetRequest = makeFrame (kr5, Fn::version);

std::vector<MatchCase> matchCases()
{
    return {
        { "version reply", oneSeptetRequest, makeFrame (kr5, Fn::version, { 1, 2 }), true, 1 },
        { "bad checksum", oneSeptetRequest, withBadChecksum (makeFrame (kr5, Fn::version, { 1, 2 })), false, 1 },
        { "other function", oneSeptetRequest, makeFrame (kr5, Fn::systemInfo, { 1 }), false, 1 },
        { "parameter of the same kind", makeFrame (kr5, Fn::parameter, { 9, 0, 5 }), makeFrame (kr5, Fn::parameter, { 9, 0, 7 }), true, 1 },
        { "parameter of another kind", makeFrame (kr5, Fn::parameter, { 9, 0, 5 }), makeFrame (kr5, Fn::parameter, { 1, 0, 5 }), false, 1 },
        { "result of the request's function", makeFrame (kr5, Fn::presetRequest), makeFrame (kr5, Fn::result, { Fn::presetRequest, 0 }), true, 1 },
        { "result of another function", makeFrame (kr5, Fn::presetRequest), makeFrame (kr5, Fn::result, { Fn::version, 0 }), false, 1 },
        { "result of 7 bytes", Bytes { 0xF0, 0x00, 0x7E, 0x4B, kr5, Fn::result, 0x00 }, Bytes { 0xF0, 0x00, 0x7E, 0x4B, kr5, Fn::result, 0x27 }, false, 1 },
        { "preset header of 2048 words", makeFrame (kr5, Fn::presetRequest), presetHeader (2048), true, 4 },
        { "preset header of 2049 words", makeFrame (kr5, Fn::presetRequest), presetHeader (2049), true, 5 },
        { "preset header to another request", makeFrame (kr5, Fn::version), presetHeader (2048), false, 4 },
        { "short 0x5A header", makeFrame (kr5, Fn::highResCabRequest), makeFrame (kr5, Fn::highResCabHeader, { 0, 0, 0 }), true, 2 },
        { "another maker's version reply", withHeader (oneSeptetRequest, 0x20), withHeader (makeFrame (kr5, Fn::version, { 1 }), 0x20), true, 1 },
        { "another maker's unknown reply", oneSeptetRequest, withHeader (makeFrame (kr5, 0x05, { 1 }), 0x20), false, 1 },
        { "earlier model result", makeFrame (3, Fn::blockDataRequest), makeFrame (3, Fn::result, { Fn::blockDataRequest, 0 }), true, 1 },
    };
}
} // namespace

TEST (ReplyMatching, DecidesEachReplyAsTheTablesSay)
{
    for (const auto& c : matchCases())
    {
        SysExTransaction transaction (toMidi (c.request));
        EXPECT_EQ (matchReply (&transaction, toMidi (c.reply)), c.matches) << c.what;
        EXPECT_EQ (transaction.getExpectedResponses(), c.expectedAfter) << c.what;
    }
}

TEST (ReplyMatching, ForeignHeaderGoesToTheLegacyMatcher)
{
    EXPECT_TRUE (isDed3Reply (toMidi (makeFrame (kr5, Fn::version))));
    EXPECT_FALSE (isDed3Reply (toMidi (makeFrame (3, Fn::version))));
    EXPECT_FALSE (isDed3Reply (toMidi (withHeader (makeFrame (kr5, Fn::version), 0x20))));
}

TEST (ReplyMatching, NothingMatchesWithoutATransaction)
{
    for (const auto& c : matchCases())
        EXPECT_FALSE (matchReply (nullptr, toMidi (c.reply))) << c.what;
}

TEST (ReplyMatching, NonSysExMessagesNeverMatch)
{
    SysExTransaction transaction (toMidi (oneSeptetRequest));
    EXPECT_FALSE (matchReply (&transaction, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
}

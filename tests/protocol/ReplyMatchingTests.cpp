/*
 * Offers pairs of request and reply to matchReply and checks both the verdict and the expected
 * reply count it leaves in the transaction. One table of cases feeds two tests: once with a fresh
 * transaction for each case, once with no transaction, where even the good pairs must be refused.
 * The remaining tests pin which frames isDed3Reply accepts and that a note message is no reply.
 */
#include "ProtocolTestHelpers.h"
#include "protocol/PresetTransfer.h"
#include "protocol/ReplyMatching.h"
#include "protocol/SysExTransaction.h"

#include <gtest/gtest.h>

namespace
{
Bytes withBadChecksum (Bytes frame)
{
    // The checksum sits just before the end byte. Flipping bit 0 makes it wrong but leaves bit 7
    // clear, so the frame stays well formed in all other respects.
    frame[frame.size() - 2] ^= 0x01;
    return frame;
}

Bytes withHeader (Bytes frame, juce::uint8 secondIdByte)
{
    frame[2] = secondIdByte;
    juce::uint8 check = 0;

    // The sum leaves out the old checksum and the end byte. Without recomputing it, a foreign
    // frame could be refused for its checksum and not for its header.
    for (size_t i = 0; i + 2 < frame.size(); ++i)
        check ^= frame[i];

    frame[frame.size() - 2] = (juce::uint8) (check & 0x7F);
    return frame;
}

Bytes presetHeader (juce::uint16 wordCount)
{
    // The process-wide model is set to the KR5 only while the header is built, and goes back when
    // this function returns.
    ScopedSysExModel model (Model::kr5);
    juce::MidiMessage message;
    buildPresetHeader (message, Model::kr5, { 0, 1, wordCount });
    return toBytes (message);
}

/** One of our frames from the KR5. */
Bytes kr5Frame (juce::uint8 function, const Bytes& payload = {})
{
    return makeFrame (Model::kr5, function, payload);
}

struct MatchCase
{
    const char* what;
    Bytes request;
    Bytes reply;
    bool matches;
    int expectedAfter; // the transaction's expected reply count after the offer
};

const Bytes oneSeptetRequest = kr5Frame (Fn::version);

std::vector<MatchCase> matchCases()
{
    // A header reply alters the expected count: 2048 words leave 4 and 2049 leave 5. The count
    // moves even when the match fails, as the header sent to a version request shows: no match,
    // yet 4.
    return {
        { "version reply", oneSeptetRequest, kr5Frame (Fn::version, { 1, 2 }), true, 1 },
        { "bad checksum", oneSeptetRequest, withBadChecksum (kr5Frame (Fn::version, { 1, 2 })), false, 1 },
        { "other function", oneSeptetRequest, kr5Frame (Fn::systemInfo, { 1 }), false, 1 },
        { "parameter of the same kind", kr5Frame (Fn::parameter, { 9, 0, 5 }),
          kr5Frame (Fn::parameter, { 9, 0, 7 }), true, 1 },
        { "parameter of another kind", kr5Frame (Fn::parameter, { 9, 0, 5 }),
          kr5Frame (Fn::parameter, { 1, 0, 5 }), false, 1 },
        { "result of the request's function", kr5Frame (Fn::presetRequest),
          kr5Frame (Fn::result, { Fn::presetRequest, 0 }), true, 1 },
        { "result of another function", kr5Frame (Fn::presetRequest),
          kr5Frame (Fn::result, { Fn::version, 0 }), false, 1 },
        { "result of 7 bytes", Bytes { 0xF0, 0x00, 0x7E, 0x4B, Model::kr5, Fn::result, 0x00 },
          Bytes { 0xF0, 0x00, 0x7E, 0x4B, Model::kr5, Fn::result, 0x27 }, false, 1 },
        { "preset header of 2048 words", kr5Frame (Fn::presetRequest), presetHeader (2048), true, 4 },
        { "preset header of 2049 words", kr5Frame (Fn::presetRequest), presetHeader (2049), true, 5 },
        { "preset header to another request", kr5Frame (Fn::version), presetHeader (2048), false, 4 },
        { "short 0x5A header", kr5Frame (Fn::highResCabRequest),
          kr5Frame (Fn::highResCabHeader, { 0, 0, 0 }), true, 2 },
        { "another maker's version reply", withHeader (oneSeptetRequest, 0x20),
          withHeader (kr5Frame (Fn::version, { 1 }), 0x20), true, 1 },
        { "another maker's unknown reply", oneSeptetRequest, withHeader (kr5Frame (0x05, { 1 }), 0x20), false, 1 },
        { "earlier model result", makeFrame (Model::zibFx2, Fn::blockDataRequest),
          makeFrame (Model::zibFx2, Fn::result, { Fn::blockDataRequest, 0 }), true, 1 },
    };
}
} // namespace

TEST (ReplyMatching, DecidesEachReplyAsTheTablesSay)
{
    for (const auto& c : matchCases())
    {
        // matchReply can change the transaction's expected count, so a shared one would carry the
        // count of one case into the next.
        SysExTransaction transaction (toMidi (c.request));
        EXPECT_EQ (matchReply (&transaction, toMidi (c.reply)), c.matches) << c.what;
        EXPECT_EQ (transaction.getExpectedResponses(), c.expectedAfter) << c.what;
    }
}

TEST (ReplyMatching, ForeignHeaderGoesToTheLegacyMatcher)
{
    // It takes both our maker bytes and the KR5 model byte; changing either one alone gives false.
    EXPECT_TRUE (isDed3Reply (toMidi (kr5Frame (Fn::version))));
    EXPECT_FALSE (isDed3Reply (toMidi (makeFrame (Model::zibFx2, Fn::version))));
    EXPECT_FALSE (isDed3Reply (toMidi (withHeader (kr5Frame (Fn::version), 0x20))));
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

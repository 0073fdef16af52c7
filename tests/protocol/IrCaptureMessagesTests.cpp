/*
 * Checks the IR capture requests byte by byte and the parser of the replies to them.
 * readIrCaptureReplies builds a request with the given code, hands the replies to a transaction
 * and lets parseFunction64Reply judge them as one set. It returns the output even when the parse
 * fails, so the tests can see that it holds zeros.
 */
#include "ProtocolTestHelpers.h"
#include "protocol/IrCaptureMessages.h"
#include "protocol/SysExTransaction.h"

#include <gtest/gtest.h>

namespace
{
Function64Reply readIrCaptureReplies (const std::vector<Bytes>& replies, int code, bool& read)
{
    juce::MidiMessage request;
    buildFunction40Message (request, (juce::uint8) 18, code);
    SysExTransaction transaction (request);
    transaction.setExpectedResponses ((int) replies.size());

    for (const auto& reply : replies)
        transaction.addResponse (toMidi (reply));

    Function64Reply out;
    read = parseFunction64Reply (transaction, code, out);
    return out;
}
} // namespace

TEST (IrCaptureMessages, RequestsCarryTheirCodeLocationAndPaddedName)
{
    juce::MidiMessage message;
    buildFunction40Message (message, 18, 6, 0);
    EXPECT_EQ (toBytes (message), makeFrame (18, 0x40, { 6, 0 }));

    // The location goes out as two septets: 2053 gives 5 and 16. With the name padded to 31
    // characters that makes 33 bytes.
    buildFunction3FMessage (message, 18, 2 * 1024 + 5, "Cab A");
    const auto payload = payloadOf (toBytes (message));
    ASSERT_EQ (payload.size(), 33u);
    EXPECT_EQ (payload[0], (2 * 1024 + 5) & 0x7F);
    EXPECT_EQ (payload[1], (2 * 1024 + 5) >> 7);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) payload.data() + 2, 31), "Cab A" + juce::String::repeatedString (" ", 26));
}

TEST (IrCaptureMessages, ResultRepliesReadOnlyWhenWholeAndOfAKnownCode)
{
    struct Case
    {
        const char* what;
        Bytes payload;
        bool reads;
        int code, value;
    };

    // A payload is the function answered, the code and the value. The code comes from the reply,
    // not the request: all rows ask with 6, yet the save reads 3.
    const Case cases[] {
        { "a status", { 0x40, 6, 1 }, true, 6, 1 },
        { "a stored save", { 0x3F, 3, 0 }, true, 3, 0 },
        { "too short", { 0x40, 6 }, false, 0, 0 },
        { "an unknown code", { 0x40, 9, 0 }, false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        bool read = false;
        const auto reply = readIrCaptureReplies ({ makeFrame (18, 0x64, c.payload) }, 6, read);
        EXPECT_EQ (read, c.reads) << c.what;
        EXPECT_EQ (reply.code, c.code) << c.what;
        EXPECT_EQ (reply.value, c.value) << c.what;
    }
}

TEST (IrCaptureMessages, ARawIrNeedsItsCountAndItsCheck)
{
    // A 0x67 header announcing two words, one 0x68 with them, and the 0x69 end with their XOR.
    const juce::uint32 words[] { 0x12345678, 0x0BADF00D };
    Bytes data (8 + 1280, 0);
    data[0] = 2;

    for (int w = 0; w < 2; ++w)
        for (int s = 0; s < 5; ++s)
            data[(size_t) (2 + 5 * w + s)] = (juce::uint8) ((words[w] >> (7 * s)) & 0x7F);

    // Two count bytes and 1280 of data, room for 256 words of five septets. Word 0 takes bytes 2
    // to 6 and word 1 bytes 7 to 11; the rest stays 0.
    data.resize (2 + 1280);
    // 0x12345678 ^ 0x0BADF00D = 0x1999A675, so the end frame starts with septet 0x75.
    const auto check = words[0] ^ words[1];
    Bytes end;

    for (int s = 0; s < 5; ++s)
        end.push_back ((juce::uint8) ((check >> (7 * s)) & 0x7F));

    const auto header = makeFrame (18, 0x67, { 0, 2, 0 });
    const auto body = makeFrame (18, 0x68, data);

    bool read = false;
    auto reply = readIrCaptureReplies ({ header, body, makeFrame (18, 0x69, end) }, 5, read);
    ASSERT_TRUE (read);
    EXPECT_EQ (reply.code, 5);
    // Two words of four bytes, packed again from ten septets.
    ASSERT_EQ (reply.data.getSize(), 8u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (reply.data.getData()), words[0]);

    auto badEnd = end;
    badEnd[0] ^= 1;
    readIrCaptureReplies ({ header, body, makeFrame (18, 0x69, badEnd) }, 5, read);
    EXPECT_FALSE (read) << "a wrong check";

    readIrCaptureReplies ({ makeFrame (18, 0x67, { 0, 3, 0 }), body, makeFrame (18, 0x69, end) }, 5, read);
    EXPECT_FALSE (read) << "fewer words than announced";

    readIrCaptureReplies ({ header, body }, 5, read);
    EXPECT_FALSE (read) << "no end";
}

/*
 * Checks how a byte stream is cut into messages and how their model byte is rewritten.
 * findBytePattern is tested first, together with its prefix table. splitSysExMessages keeps bytes
 * before the first header as a piece of their own, whereas SysExStreamSplitter skips them and
 * hands out messages one call at a time from a read position that can be rewound.
 * rewriteSysExModel then has to keep the message boundaries intact while it changes model bytes
 * and checksums.
 */
#include "ProtocolTestHelpers.h"
#include "protocol/SysExSplitting.h"

#include <gtest/gtest.h>

namespace
{
std::vector<Bytes> split (const Bytes& stream, juce::uint8 function, juce::uint8 model)
{
    // The array owns the pieces and frees them on return, so their bytes are copied into vectors,
    // which also compare by value.
    juce::OwnedArray<juce::MemoryBlock> pieces;
    splitSysExMessages (toBlock (stream), function, model, pieces);

    std::vector<Bytes> result;

    for (auto* piece : pieces)
        result.push_back (toBytes (*piece));

    return result;
}

std::vector<Bytes> drain (SysExStreamSplitter& splitter)
{
    std::vector<Bytes> messages;
    juce::MemoryBlock message;

    while (splitter.getNextMessage (message))
    {
        messages.push_back (toBytes (message));
        // getNextMessage appends to the block. Without this reset each message would also hold
        // those before it.
        message.reset();
    }

    return messages;
}
} // namespace

TEST (SysExSplitting, FindBytePatternIsKnuthMorrisPratt)
{
    struct Case
    {
        Bytes data, pattern;
        int expected;
    };

    const Case cases[] = {
        { { 1, 2, 3, 4 }, { 3, 4 }, 2 },
        { { 1, 1, 1, 2 }, { 1, 1, 2 }, 1 }, // a partial match that must fall back
        { { 0xF0, 0xF0, 0x00, 0xF0, 0x00, 0x7E }, { 0xF0, 0x00, 0x7E }, 3 },
        { { 1, 2, 3 }, { 4 }, -1 },
        { { 1, 2 }, { 1, 2, 3 }, -1 },
    };

    // In the second case 1, 1 matches and the third 1 does not fit the 2. The search falls back to
    // one matched byte instead of starting over, and so finds the match at 1.
    for (const auto& c : cases)
        EXPECT_EQ (findBytePattern (c.data.data(), (int) c.data.size(), c.pattern.data(), (int) c.pattern.size()),
                   c.expected);

    const juce::uint8 one = 1;
    EXPECT_EQ (findBytePattern (nullptr, 4, &one, 1), -1);
    EXPECT_EQ (findBytePattern (&one, 1, nullptr, 1), -1);

    const juce::uint8 pattern[] = { 1, 2, 1, 2, 3 };
    int table[5] {};
    buildPrefixTable (pattern, table, 5);
    // Each entry is the length of the longest proper prefix that also ends there: after 1, 2, 1, 2
    // it is 2, and the 3 sets it back to 0.
    EXPECT_EQ (std::vector<int> (table, table + 5), (std::vector<int> { 0, 0, 1, 2, 0 }));
}

TEST (SysExSplitting, SplitCutsAtEveryHeaderAndKeepsStrayBytesAsAPiece)
{
    const auto a = makeFrame (Model::kr5, Fn::presetHeader, { 1, 2 });
    const auto b = makeFrame (Model::kr5, Fn::presetEnd, { 3 });
    // The end byte in here shows that cuts are made at headers, not at F7.
    const Bytes stray { 0x01, 0x02, 0xF7 };

    Bytes stream = stray;
    append (stream, a);
    append (stream, b);

    EXPECT_EQ (split (stream, anySysExFunction, Model::kr5), (std::vector<Bytes> { stray, a, b }));
    EXPECT_EQ (split (stray, anySysExFunction, Model::kr5), (std::vector<Bytes> { stray }));
    EXPECT_TRUE (split ({}, anySysExFunction, Model::kr5).empty());

    // With a function byte, messages of other functions stay with the piece before them.
    Bytes aAndB = a;
    append (aAndB, b);
    EXPECT_EQ (split (stream, Fn::presetHeader, Model::kr5), (std::vector<Bytes> { stray, aAndB }));

    // Another model's messages are not headers.
    EXPECT_EQ (split (stream, anySysExFunction, Model::kr2), (std::vector<Bytes> { stream }));
}

TEST (SysExSplitting, StreamSplitterSkipsLeadingBytesAndReturnsEachMessageOnce)
{
    const auto a = makeFrame (Model::kr5, Fn::presetHeader, { 1, 2 });
    const auto b = makeFrame (Model::kr5, Fn::presetData, { 3 });
    auto unterminated = makeFrame (Model::kr5, Fn::presetEnd, { 4, 5 });
    // With its end byte gone, the last message runs to the end of the data and is still counted
    // and returned.
    unterminated.pop_back();

    Bytes stream { 0x10, 0x20, 0xF7 };
    append (stream, a);
    append (stream, b);
    append (stream, unterminated);

    SysExStreamSplitter splitter;
    ASSERT_TRUE (splitter.setData (stream.data(), stream.size(), Model::kr5));
    EXPECT_EQ (splitter.getMessageCount(), 3);
    EXPECT_EQ (splitter.countMessages(), 3);
    // The size includes the three leading bytes that the splitter skips.
    EXPECT_EQ (splitter.getDataSize(), stream.size());
    EXPECT_EQ (drain (splitter), (std::vector<Bytes> { a, b, unterminated }));
    EXPECT_EQ (splitter.getReadPosition(), (int) stream.size());

    splitter.rewind();
    EXPECT_EQ (drain (splitter).size(), 3u);
    EXPECT_FALSE (splitter.setData (nullptr, 4, Model::kr5));
    // The refused null data leaves the earlier stream and its count in place.
    EXPECT_EQ (splitter.getMessageCount(), 3);
}

TEST (SysExSplitting, StreamSplitterPatternsFollowTheModelByte)
{
    const auto ours = makeFrame (Model::kr5, Fn::presetHeader, { 1 });
    const auto otherModel = makeFrame (Model::kr2, Fn::presetHeader, { 1 });
    const Bytes foreign { 0xF0, 0x43, 0x10, 0x01, 0xF7 };

    Bytes stream = ours;
    append (stream, otherModel);
    append (stream, foreign);

    struct Case
    {
        juce::uint8 model;
        std::vector<Bytes> expected;
    };

    Bytes ourWithOther = ours;
    append (ourWithOther, otherModel);
    append (ourWithOther, foreign);
    Bytes otherWithForeign = otherModel;
    append (otherWithForeign, foreign);

    // Model 255 cuts at the foreign F0 43 as well, 254 at our maker's header with either model,
    // and 0x12 only at the KR5's. Bytes that start no message for the chosen model stay with the
    // message before them.
    const Case cases[] = {
        { 255, { ours, otherModel, foreign } },
        { 254, { ours, otherWithForeign } },
        { 0x12, { ourWithOther } },
    };

    for (const auto& c : cases)
    {
        SysExStreamSplitter splitter;
        splitter.setData (stream.data(), stream.size(), c.model);
        EXPECT_EQ (drain (splitter), c.expected) << "model " << (int) c.model;
        EXPECT_EQ (splitter.getMessageCount(), (int) c.expected.size());
    }
}

TEST (SysExSplitting, AHeaderAtTheVeryEndIsNeitherCountedNorReturned)
{
    const auto a = makeFrame (Model::kr5, Fn::presetHeader, { 1 });
    Bytes stream = a;
    // A bare header without a function byte. It still ends the message before it, so its five
    // bytes are dropped and not added to that message.
    append (stream, { 0xF0, 0x00, 0x7E, 0x4B, 0x12 });

    SysExStreamSplitter splitter;
    splitter.setData (stream.data(), stream.size(), Model::kr5);
    EXPECT_EQ (splitter.getMessageCount(), 1);
    EXPECT_EQ (drain (splitter), (std::vector<Bytes> { a }));
}

TEST (SysExSplitting, GetNextMessageAppendsToTheOutputBlock)
{
    const auto a = makeFrame (Model::kr5, Fn::presetHeader, { 1 });
    SysExStreamSplitter splitter;
    splitter.setData (a.data(), a.size(), Model::kr5);

    // The block starts with one byte of its own, which must survive, hence the size of one more
    // than the message.
    juce::MemoryBlock out (Bytes { 9 }.data(), 1);
    ASSERT_TRUE (splitter.getNextMessage (out));
    EXPECT_EQ (out.getSize(), a.size() + 1);
}

TEST (SysExSplitting, RewriteModelChangesOnlyOtherModelsAndFixesTheirChecksums)
{
    const auto same = makeFrame (Model::kr5, Fn::presetHeader, { 1, 2, 3 });
    const auto other = makeFrame (Model::zibFx3, Fn::presetData, { 4, 5 });

    Bytes stream = same;
    append (stream, other);

    juce::MemoryBlock out;
    // The result is the differing model byte, 0x10, although the first message already has 0x12. A
    // stream that needs no change gives 0x12, and one without any header gives 0 and leaves the
    // output empty.
    EXPECT_EQ (rewriteSysExModel (toBlock (stream), Model::kr5, out), 0x10);

    Bytes expected = same;
    append (expected, makeFrame (Model::kr5, Fn::presetData, { 4, 5 }));
    EXPECT_EQ (toBytes (out), expected);

    juce::MemoryBlock unchanged;
    EXPECT_EQ (rewriteSysExModel (toBlock (same), Model::kr5, unchanged), 0x12);
    EXPECT_EQ (toBytes (unchanged), same);

    juce::MemoryBlock none;
    EXPECT_EQ (rewriteSysExModel (toBlock ({ 1, 2, 3 }), Model::kr5, none), 0);
    EXPECT_EQ (none.getSize(), 0u);
}

TEST (SysExSplitting, RewriteModelKeepsTheChecksumPlaceOfAMessageThatIsNoFrame)
{
    // Found by fuzzing: this message holds status bytes, so it is no frame. Its recomputed
    // "checksum" (0x4B) completed F7 F0 00 7E 4B, a header that cut the rewritten stream into
    // other messages than the original.
    const Bytes message { 0xF0, 0x00, 0x7E, 0x4B, 0x06, 0xF0, 0x25, 0x3B, 0xCE,
                          0x4B, 0x7E, 0xF0, 0xF7, 0xF0, 0x00, 0x7E, 0x26, 0xF7 };

    juce::MemoryBlock once, twice;
    EXPECT_EQ (rewriteSysExModel (toBlock (message), 0x12, once), 0x06);

    Bytes expected = message;
    // Only the model byte may change; the 0x26 in the checksum's place has to stay.
    expected[4] = 0x12;
    EXPECT_EQ (toBytes (once), expected);

    // A second rewrite finds the new model and changes nothing, which shows that the first one
    // left the boundaries where they were.
    EXPECT_EQ (rewriteSysExModel (once, 0x12, twice), 0x12);
    EXPECT_EQ (toBytes (twice), expected);
}

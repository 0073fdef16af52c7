/*
 * Builds cab SysEx streams from generated images, then checks their bytes and what the parsers
 * make of them. standardCab and plenexCab write the 0x7A and 0x5A families, and parsed reads a
 * stream back, so a round trip runs from image to stream to image. The failure cases take a good
 * stream apart with messagesOf, change it in one respect and put it together with joined before
 * parsing. Further tests cover cab numbers and readdressing for different devices, dumps answered
 * by a simulated device, and scrambled 0x67 sequences. Each test builds its own streams, so their
 * order does not matter.
 */
#include "CabTestHelpers.h"
#include "files/cabs/CabSysEx.h"
#include "protocol/IrScrambler.h"
#include "protocol/CabTransfer.h"
#include "protocol/PresetTransfer.h"
#include "simulator/SimulatedDumps.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The defaults name a location whose cab number is the slot itself: kind 3, slot 5 on kr5 gives
// number 5. The build is checked with EXPECT_TRUE because GoogleTest's ASSERT macros need a
// function returning void, so after a failed build the test goes on with whatever out holds.
juce::MemoryBlock standardCab (const CabImage& image, juce::uint8 model = Model::kr5, int kind = 3, int slot = 5)
{
    juce::MemoryBlock out;
    EXPECT_TRUE (buildCabMessages (image, kind, slot, deviceOf (model), nullptr, out));
    return out;
}

// Bank and slot go to the builder as separate values here, whereas buildCabSysExForLocation takes
// them combined as bank * 1024 + slot when its source is a 0x5A cab.
juce::MemoryBlock plenexCab (const CabImage& image, int bank = 2, int slot = 5)
{
    juce::MemoryBlock out;
    EXPECT_TRUE (buildLongCabMessages (image, Model::kr5, bank, slot, out));
    return out;
}

/** The message sizes of a stream. */
std::vector<size_t> sizesOf (const juce::MemoryBlock& stream)
{
    std::vector<size_t> sizes;

    for (const auto& message : messagesOf (stream))
        sizes.push_back (message.size());

    return sizes;
}

// A failed parse is recorded but does not stop the caller, which still gets the image and may
// report a second mismatch on its words.
CabImage parsed (const juce::MemoryBlock& stream)
{
    CabImage image;
    EXPECT_TRUE (parseCabSysEx (stream, image));
    return image;
}

/** An end message of either family with the given check. */
Bytes endMessage (juce::uint8 function, juce::uint32 check, juce::uint8 model = Model::kr5)
{
    // Five septets hold 35 bits, enough for the 32-bit check; four would hold 28 and lose its top
    // bits. The check sits inside a well-formed frame, so a wrong value tests the check over the
    // words and not the frame's own checksum.
    juce::MemoryBlock payload;
    writeSeptets (payload, 0, check, 5);
    return makeFrame (model, function, toBytes (payload));
}
} // namespace

//==============================================================================
TEST (CabSysEx, StandardImageForTheKr5BuildsAndReadsBack)
{
    const auto image = patternImage (CabImage::standardWords);
    const auto stream = standardCab (image);

    // A frame adds 8 bytes to its payload. The header's 4 bytes make 12 and the end's 5 septets
    // make 13. A data message has a 2-byte count and 256 words of 5 septets, so 2 + 1280 + 8 =
    // 1290, and 2048 words fill exactly 8 of them.
    EXPECT_EQ (stream.getSize(), 12u + 8 * 1290 + 13);
    std::vector<size_t> expected { 12 };
    expected.insert (expected.end(), 8, 1290);
    expected.push_back (13);
    EXPECT_EQ (sizesOf (stream), expected);

    const auto messages = messagesOf (stream);
    EXPECT_EQ (messages.front()[SysExFrame::functionPosition], Fn::cabHeader);
    // Both fields are two septets with the low one first: 5 + 0 * 128 = 5 and 0 + 16 * 128 = 2048.
    EXPECT_EQ (payloadOf (messages.front()), (Bytes { 5, 0, 0, 16 })); // number 5, 2048 words
    EXPECT_EQ (messages.back()[SysExFrame::functionPosition], Fn::cabEnd);

    EXPECT_EQ (parsed (stream).words, image.words);

    // Read and written again for the same location, a file keeps every byte.
    juce::MemoryBlock again;
    // Kind 3 and slot 5 repeat standardCab's defaults. A location with another number would change
    // the header's payload, and the byte comparison would fail.
    ASSERT_TRUE (buildCabSysExForLocation (stream, 3, 5, deviceOf (Model::kr5), nullptr, again));
    EXPECT_EQ (toBytes (again), toBytes (stream));
}

TEST (CabSysEx, PlenexImageBuildsAndReadsBack)
{
    const auto image = patternImage (CabImage::plenexWords, CabImage::plenexTag);
    const auto stream = plenexCab (image);

    // Bank, index and word count take 1, 2 and 3 bytes, which makes this header 2 bytes longer
    // than a standard one. 65536 words at 256 a message need 256 data messages, so the total is 14
    // + 256 * 1290 + 13 = 330267.
    EXPECT_EQ (stream.getSize(), 330267u);
    std::vector<size_t> expected { 14 };
    expected.insert (expected.end(), 256, 1290);
    expected.push_back (13);
    EXPECT_EQ (sizesOf (stream), expected);
    EXPECT_EQ (payloadOf (messagesOf (stream).front()), (Bytes { 2, 5, 0, 0, 0, 4 })); // bank 2, slot 5, 65536 words

    EXPECT_EQ (parsed (stream).words, image.words);

    juce::MemoryBlock again;
    // The slot 2 * 1024 + 5 carries both parts of the address: bank 2 is the multiple of 1024 and
    // index 5 the rest, the same values plenexCab used.
    ASSERT_TRUE (buildCabSysExForLocation (stream, 1, 2 * 1024 + 5, deviceOf (Model::kr5), nullptr, again));
    EXPECT_EQ (toBytes (again), toBytes (stream));
}

TEST (CabSysEx, EarlierModelsUseTheirShorterMessages)
{
    const auto image = patternImage (100);

    // Model 7 splits the number over two bytes; 32 words per data message, the last one padded.
    const auto split = standardCab (image, Model::zibFx2XlPlus, 1, 5);
    // 100 words split into 32 + 32 + 32 + 4. The fourth message is still 8 + 2 + 32 * 5 = 170
    // bytes long, and its padding must not come back as words, which the comparison with the
    // 100-word image below checks.
    EXPECT_EQ (sizesOf (split), (std::vector<size_t> { 12, 170, 170, 170, 170, 13 }));
    // The number goes high septet first here, 4 * 128 + 5 = 517, while the word count keeps its
    // low septet first. Swapping either order would still give a valid frame, but with a wrong
    // value.
    EXPECT_EQ (payloadOf (messagesOf (split).front()), (Bytes { 4, 5, 100, 0 })); // number 517
    EXPECT_EQ (parsed (split).words, image.words);

    // Model 3 has a one-byte number.
    const auto oneByte = standardCab (image, Model::zibFx2, 2, 300);
    // One byte holds 7 bits of the number, so slot 300 = 2 * 128 + 44 arrives as 44.
    EXPECT_EQ (payloadOf (messagesOf (oneByte).front()), (Bytes { 44, 100, 0 }));
    EXPECT_EQ (parsed (oneByte).words, image.words);
}

TEST (CabSysEx, BuildersRefuseWhatTheyCannotCarry)
{
    // Starts with 3 bytes in it, so the isEmpty check shows that a refused build clears the output
    // and leaves no stale bytes to send.
    juce::MemoryBlock out (3, true);
    EXPECT_FALSE (buildCabMessages (CabImage(), 1, 0, deviceOf (Model::kr5), nullptr, out));
    EXPECT_TRUE (out.isEmpty());
    EXPECT_FALSE (buildLongCabMessages (CabImage(), Model::kr5, 2, 0, out));

    // The 0x7A header counts words in 14 bits: a Plenex image does not fit.
    EXPECT_FALSE (buildCabMessages (patternImage (CabImage::plenexWords), 1, 0, deviceOf (Model::kr5), nullptr, out));
    EXPECT_TRUE (out.isEmpty());
    // 0x3FFF = 16383 is the largest count two septets can hold, so this is the longest image a
    // 0x7A header can announce.
    EXPECT_TRUE (buildCabMessages (patternImage (0x3FFF), 1, 0, deviceOf (Model::kr5), nullptr, out));
}

TEST (CabSysEx, EveryMessageCarriesTheModelItWasBuiltFor)
{
    // Two threads build for different models at once; nothing is shared between them.
    const auto image = patternImage (300);
    // The threads only count and the expectation runs after both have ended. The counter is atomic
    // because both of them write to it.
    std::atomic<int> wrongModel { 0 };

    const auto build = [&] (juce::uint8 model)
    {
        for (int i = 0; i < 1000; ++i)
        {
            juce::MemoryBlock out;
            buildCabMessages (image, 1, i, deviceOf (model), nullptr, out);

            for (const auto& message : messagesOf (out))
                if (message[SysExFrame::modelPosition] != model)
                    ++wrongModel;
        }
    };

    // Each thread gets a copy of the lambda, but its captures are references to image and
    // wrongModel, so both threads must be joined before those locals go out of scope.
    std::thread earlier (build, Model::zibFx2XlPlus);
    std::thread third (build, Model::kr5);
    earlier.join();
    third.join();
    EXPECT_EQ (wrongModel.load(), 0);
}

//==============================================================================
TEST (CabSysEx, SequencesThatFailToParse)
{
    // 600 words give data messages of 256, 256 and 88 words, and the header announces 600 as 0x58
    // + 4 * 128.
    const auto image = patternImage (600);
    const auto messages = messagesOf (standardCab (image)); // header, 3 data messages, end
    ASSERT_EQ (messages.size(), 5u);
    const auto& header = messages.front();

    // Flipping one bit of the true XOR leaves the frame valid, so only the comparison with the
    // words can reject it.
    auto badEnd = messages;
    badEnd.back() = endMessage (Fn::cabEnd, xorChecksum32 (image.words.data(), image.words.size()) ^ 1);

    auto wrongCount = messages;
    wrongCount.front() = makeFrame (Model::kr5, Fn::cabHeader, { 5, 0, 0x59, 4 }); // 601 words

    auto twoHeaders = messages;
    twoHeaders.insert (twoHeaders.begin() + 2, header);

    auto twoEnds = messages;
    twoEnds.push_back (messages.back());

    // This 0x5A header announces 600 words too (0x58 + 4 * 128), so the count agrees and the mix
    // of families is what must fail.
    auto highResHeaderToo = messages;
    highResHeaderToo.insert (highResHeaderToo.begin() + 1, makeFrame (Model::kr5, Fn::highResCabHeader, { 2, 5, 0, 0x58, 4, 0 }));

    auto presetMessage = messages;
    presetMessage.insert (presetMessage.begin() + 1, makeFrame (Model::kr5, Fn::presetHeader, { 0, 1, 0, 0x40, 0 }));

    auto truncated = messages;
    truncated.back().pop_back();

    auto endWithoutHeader = messages;
    endWithoutHeader.erase (endWithoutHeader.begin());

    // Every row but the empty one is derived from the good sequence above. In the row without
    // words the end's check of 0 is right, being the XOR of no words, so what remains wrong there
    // is the header's promise of 600.
    const struct
    {
        const char* what;
        std::vector<Bytes> sequence;
    } cases[] = {
        { "an end with a bad XOR", badEnd },
        { "a word total other than the header's count", wrongCount },
        { "two headers", twoHeaders },
        { "two ends", twoEnds },
        { "a 0x7A and a 0x5A header", highResHeaderToo },
        { "a preset header among the cab's messages", presetMessage },
        { "a last message without its F7", truncated },
        { "an end whose count no header announced", endWithoutHeader },
        { "nothing", {} },
        { "a header and end without words", { header, endMessage (Fn::cabEnd, 0) } },
    };

    for (const auto& c : cases)
    {
        CabImage read;
        EXPECT_FALSE (parseCabSysEx (joined (c.sequence), read)) << c.what;
    }

    // A bad checksum in any one message fails the whole sequence.
    for (size_t i = 0; i < messages.size(); ++i)
    {
        // The checksum is the last byte before F7, hence size() - 2. Flipping its lowest bit keeps
        // it a 7-bit value, so the message is still cut at the same place.
        auto garbled = messages;
        garbled[i][garbled[i].size() - 2] ^= 0x01;
        CabImage read;
        EXPECT_FALSE (parseCabSysEx (joined (garbled), read)) << "checksum of message " << i;
    }

    // A data byte changed under a correct-looking frame is caught by the frame's checksum too.
    auto changedWord = messages;
    // Bytes 6 and 7 of a data message are its word count, so byte 8 is the lowest septet of the
    // first word. The frame's checksum is left as it was and no longer matches.
    changedWord[1][8] ^= 0x01;
    CabImage read;
    EXPECT_FALSE (parseCabSysEx (joined (changedWord), read));
}

TEST (CabSysEx, DataMessagesAloneParse)
{
    // Without a header there is no count to meet, and without an end no XOR to compare, so the
    // words are simply collected in order. An end without its header is a different case and fails
    // in the test above.
    const auto image = patternImage (600);
    auto messages = messagesOf (standardCab (image));
    messages.erase (messages.begin());
    messages.pop_back();

    EXPECT_EQ (parsed (joined (messages)).words, image.words);
}

TEST (CabSysEx, AStreamOfAnotherModelIsReadByItsOwnModel)
{
    // The model comes from the data; messages of another model are not cut apart and fail.
    const auto image = patternImage (600);
    EXPECT_EQ (parsed (standardCab (image, Model::kr2)).words, image.words);

    // The foreign message is itself a valid data message, taken from a stream for zibFx2XlPlus and
    // placed between two kr5 data messages. Its model byte alone sets it apart.
    auto mixed = messagesOf (standardCab (image));
    const auto earlier = messagesOf (standardCab (patternImage (40), Model::zibFx2XlPlus));
    mixed.insert (mixed.begin() + 2, earlier[1]);
    CabImage read;
    EXPECT_FALSE (parseCabSysEx (joined (mixed), read));
}

TEST (CabSysEx, ACountBeyondTheMessageReadsZeros)
{
    // A data message that claims 16383 words but holds one: the rest read as 0, nothing past the
    // message is touched.
    const auto claimsMore = makeFrame (Model::kr5, Fn::cabData, { 0x7F, 0x7F, 1, 2, 3, 4, 5 });
    // The five septets go low first, and the last one supplies only bits 28 to 31. Because the
    // missing words read as 0 and do not change an XOR, firstWord is also the right check for the
    // end message.
    const juce::uint32 firstWord = 1 | (2 << 7) | (3 << 14) | (4 << 21) | (5u << 28);
    const auto header = makeFrame (Model::kr5, Fn::cabHeader, { 5, 0, 0x7F, 0x7F });

    CabImage read;
    ASSERT_TRUE (parseCabSysEx (joined ({ header, claimsMore, endMessage (Fn::cabEnd, firstWord) }), read));
    ASSERT_EQ (read.words.size(), 16383u);
    EXPECT_EQ (read.words[0], firstWord);
    EXPECT_EQ (std::count (read.words.begin() + 1, read.words.end(), 0u), 16382);
}

TEST (CabSysEx, WordsBeyondAnyCabFail)
{
    // Short data messages that each claim 16383 words add up to more than any header can announce.
    const auto claimsMore = makeFrame (Model::kr5, Fn::highResCabData, { 0x7F, 0x7F });
    // These messages hold a count and no words at all. 128 of them claim 128 * 16383 = 2097024
    // words, just under the 2097151 that the three septets of a 0x5A header can express; one more
    // makes 2113407.
    std::vector<Bytes> messages (128, claimsMore);
    CabImage read;
    EXPECT_TRUE (parseCabSysEx (joined (messages), read));
    EXPECT_EQ (read.words.size(), 128u * 16383);

    messages.push_back (claimsMore);
    EXPECT_FALSE (parseCabSysEx (joined (messages), read));
    // Even on failure the image must not have grown past the limit, so the total has to be tested
    // before words are added.
    EXPECT_LE (read.words.size(), largestCabWordCount);
}

//==============================================================================
TEST (CabSysEx, CabNumbersForLocations)
{
    // Unequal values show which count enters a result: 106 is 100 + 1 + 5 on kr5, while zibFx2
    // with firmware 20 gives 6, which is 1 + 5.
    const CabSlotCounts counts { 100, 1 };

    // Rows with null counts use fixed offsets: 4101 = 4096 + 5, 2053 = 2048 + 5, 517 = 512 + 5 and
    // 1212 = 512 + 700. 0x3FFF is the result on kr5 for kinds 0 and 4, and 127 its one-byte
    // counterpart on zibFx2. The beta flag must not make firmware 19 count as 20 or later, so that
    // row still gives 517. In the last row 4096 + 65535 = 69631 wraps to 4095.
    const struct
    {
        juce::uint8 model;
        int major;
        const CabSlotCounts* counts;
        int kind, slot;
        juce::uint16 number;
    } cases[] = {
        { Model::kr5, 3, &counts, 1, 5, 106 },
        { Model::kr5, 3, nullptr, 1, 5, 4101 },
        { Model::kr5, 3, nullptr, 0, 5, 0x3FFF },
        { Model::kr5, 3, nullptr, 2, 5, 2053 },
        { Model::kr5, 3, nullptr, 3, 5, 5 },
        { Model::kr5, 3, nullptr, 4, 5, 0x3FFF },
        { Model::zibFx3, 22, nullptr, 2, 5, 2053 },
        { Model::jd7, 1, nullptr, 2, 5, 5 },
        { Model::pl6, 1, &counts, 1, 5, 106 },
        { Model::zibFx2, 10, nullptr, 2, 300, 44 },
        { Model::zibFx2, 10, nullptr, 1, 5, 105 },
        { Model::zibFx2, 20, &counts, 1, 5, 6 },
        { Model::zibFx2, 10, nullptr, 3, 5, 127 },
        { Model::zibFx2XlPlus, 19, nullptr, 1, 5, 517 },
        { Model::zibFx2XlPlus, 20, &counts, 1, 5, 6 },
        { Model::zibFx2XlPlus, 20, nullptr, 1, 5, 5 },
        { Model::zibFx2Xl, 19 | firmwareBetaFlag, nullptr, 1, 5, 517 },
        { Model::tz6, 1, nullptr, 1, 5, 517 },
        { Model::tz6, 1, nullptr, 1, 700, 1212 },
        { Model::tz6, 1, &counts, 1, 5, 6 },
        { Model::tz6, 1, nullptr, 3, 5, 0x3FFF },
        { Model::wq3, 1, &counts, 0, 5, 0 },
        { Model::wq3, 1, &counts, 1, 5, 0 },
        { Model::wq3, 1, &counts, 2, 5, 0 },
        { Model::wq3, 1, &counts, 3, 5, 0 },
        { Model::kr5, 3, nullptr, 1, 65535, 4095 }, // modulo 65536
    };

    // The model is cast to int for the message because a uint8 would be streamed as a character.
    for (const auto& c : cases)
        EXPECT_EQ (cabNumberForLocation (deviceOf (c.model, c.major), c.counts, c.kind, c.slot), c.number)
            << "model " << (int) c.model << " firmware " << c.major << " kind " << c.kind << " slot " << c.slot;
}

// The target device decides the family for a standard cab, while a 0x5A source keeps its family.
// The words stay the same whichever header is written.
TEST (CabSysEx, ReaddressingChoosesTheFamilyByDevice)
{
    const auto standard = standardCab (patternImage (CabImage::standardWords));
    const auto model16 = deviceOf (Model::zibFx3, 22);

    const auto headerOf = [] (const juce::MemoryBlock& stream) { return messagesOf (stream).front(); };
    juce::MemoryBlock out;

    // Model 16 from firmware 22 on takes every cab as 0x5A, for model 16.
    ASSERT_TRUE (buildCabSysExForLocation (standard, 0, 77, model16, nullptr, out));
    auto header = headerOf (out);
    EXPECT_EQ (header[SysExFrame::modelPosition], Model::zibFx3);
    EXPECT_EQ (header[SysExFrame::functionPosition], Fn::highResCabHeader);
    // Kind 0 has no number of its own, so bank and index are filled with ones: 127 and 0x3FFF. The
    // slot 77 does not appear. The count follows as 0 + 16 * 128 + 0 * 16384 = 2048.
    EXPECT_EQ (payloadOf (header), (Bytes { 127, 0x7F, 0x7F, 0, 16, 0 }));
    EXPECT_EQ (parsed (out).words, parsed (standard).words);

    // For kind 3 the slot is split as 2053 = 2 * 1024 + 5, which gives bank 2 and index 5. In the
    // next two cases the kind sets the bank, 2 for kind 2 and 5 for kind 1, and the slot is the
    // index.
    ASSERT_TRUE (buildCabSysExForLocation (standard, 3, 2053, model16, nullptr, out));
    EXPECT_EQ (payloadOf (headerOf (out)), (Bytes { 2, 5, 0, 0, 16, 0 }));

    ASSERT_TRUE (buildCabSysExForLocation (standard, 2, 7, model16, nullptr, out));
    EXPECT_EQ (payloadOf (headerOf (out)), (Bytes { 2, 7, 0, 0, 16, 0 }));

    ASSERT_TRUE (buildCabSysExForLocation (standard, 1, 7, model16, nullptr, out));
    EXPECT_EQ (payloadOf (headerOf (out)), (Bytes { 5, 7, 0, 0, 16, 0 }));

    // Before firmware 22 model 16 takes standard cabs as 0x7A.
    ASSERT_TRUE (buildCabSysExForLocation (standard, 2, 7, deviceOf (Model::zibFx3, 21), nullptr, out));
    header = headerOf (out);
    EXPECT_EQ (header[SysExFrame::functionPosition], Fn::cabHeader);
    EXPECT_EQ (payloadOf (header), (Bytes { 0x07, 0x10, 0, 16 })); // number 2055

    // A 0x5A cab stays 0x5A, for the target's model, addressed by the location's bank and slot.
    const auto plenex = plenexCab (patternImage (CabImage::plenexWords, CabImage::plenexTag));
    // With a 0x5A source kind 1 does not select bank 5 as it did above: 4 * 1024 + 9 gives bank 4
    // and index 9.
    ASSERT_TRUE (buildCabSysExForLocation (plenex, 1, 4 * 1024 + 9, deviceOf (Model::kr2), nullptr, out));
    header = headerOf (out);
    EXPECT_EQ (header[SysExFrame::modelPosition], Model::kr2);
    EXPECT_EQ (header[SysExFrame::functionPosition], Fn::highResCabHeader);
    EXPECT_EQ (payloadOf (header), (Bytes { 4, 9, 0, 0, 0, 4 }));

    // What does not parse is not written.
    out.setSize (10);
    // 500 bytes hold the 12-byte header and end inside the first data message, so no F7 closes it.
    // The output held 10 bytes before the call and must come back empty.
    EXPECT_FALSE (buildCabSysExForLocation (juce::MemoryBlock (standard.getData(), 500), 2, 7, deviceOf (Model::kr5), nullptr, out));
    EXPECT_TRUE (out.isEmpty());
}

//==============================================================================
TEST (CabSysEx, DumpsOfTheSimulatedKr5Read)
{
    SimulatedMemory memory;
    SimulatedDumps dumps (memory, Model::kr5, [] (int) { return false; });

    // Joins all replies to one request in the order they were given, since the parser expects
    // header, data and end in one stream.
    const auto dumpOf = [&dumps] (const Bytes& request)
    {
        SimulatedDumps::Replies replies;
        EXPECT_TRUE (dumps.answerRequest (toMidi (request), replies));
        Bytes stream;

        for (const auto& reply : replies)
            append (stream, toBytes (reply));

        return toBlock (stream);
    };

    // A factory cab by the 0x19 request (bytes 6-7 the number).
    const auto factoryCab = SimulatedMemory::cabNumber (SimulatedMemory::factory2, 7);
    // The number is sent low septet first, matching the order in the 0x7A header.
    const auto standard = dumpOf (makeFrame (Model::kr5, Fn::cabRequest, { (juce::uint8) (factoryCab & 0x7F), (juce::uint8) (factoryCab >> 7) }));
    EXPECT_EQ (parsed (standard).words, memory.getCab (factoryCab));

    // A Plenex cab by the 0x1A request (byte 6 the bank, bytes 7-8 the index).
    const auto plenex = patternImage (CabImage::plenexWords, CabImage::plenexTag);
    // Stored after dumps was constructed, so the dump below shows that requests are answered from
    // the memory as it is at that moment.
    ASSERT_TRUE (memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 9), plenex.words));
    const auto highRes = dumpOf (makeFrame (Model::kr5, Fn::highResCabRequest, { SimulatedMemory::user, 9, 0 }));
    EXPECT_EQ (parsed (highRes).words, plenex.words);

    juce::String name;
    ASSERT_TRUE (unpackCabName (parsed (standard), name));
    // The name counts from 1 while the number counts from 0, so index 7 is called 8.
    EXPECT_EQ (name, "Factory 2 Cab 8");
}

//==============================================================================
TEST (LegacyCabSysEx, ScrambledWordsReadAsPlainSamples)
{
    std::vector<juce::uint32> plain (CabImage::legacyWords);

    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = singleBits (std::sin ((float) i * 0.01f) * std::exp (-(float) i / 900.0f));

    // Scrambling works in place, so a copy is scrambled and plain stays as the reference.
    // legacySequence takes its XOR over the scrambled words, which means the parser has to compare
    // the check with the words as received and not as unscrambled.
    auto scrambled = plain;
    IrScrambler::scrambleWords (scrambled.data(), scrambled.size());

    CabImage image;
    ASSERT_TRUE (parseLegacyCabSysEx (legacySequence (scrambled), image));
    EXPECT_EQ (image.words, plain);

    std::vector<double> samples;
    ASSERT_TRUE (floatsToDoubles (image.words.data(), (int) image.words.size(), samples));
    // At i = 100 the product 100 * 0.01f rounds to 1.0f, hence sin (1.0f). The expected value is
    // computed in single precision and then widened, as the sample was.
    EXPECT_DOUBLE_EQ (samples[100], (double) (std::sin (1.0f) * std::exp (-100.0f / 900.0f)));
}

TEST (LegacyCabSysEx, AShortSequenceIsPaddedWithZeroSamples)
{
    std::vector<juce::uint32> plain (100);

    // Runs from 1.0 down to 0.01 and never reaches 0, so a zero sample can only come from the
    // padding.
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = singleBits (1.0f - (float) i / 100.0f);

    auto scrambled = plain;
    IrScrambler::scrambleWords (scrambled.data(), scrambled.size());

    CabImage image;
    ASSERT_TRUE (parseLegacyCabSysEx (legacySequence (scrambled), image));
    ASSERT_EQ (image.words.size(), (size_t) CabImage::legacyWords);
    EXPECT_TRUE (std::equal (plain.begin(), plain.end(), image.words.begin()));

    std::vector<double> samples;
    ASSERT_TRUE (floatsToDoubles (image.words.data(), (int) image.words.size(), samples));
    EXPECT_EQ (samples[0], 1.0);
    // The 100 given words and 8092 zeros make up the 8192 of a legacy image.
    EXPECT_EQ (std::count (samples.begin() + 100, samples.end(), 0.0), 8092);
}

TEST (LegacyCabSysEx, ChecksAndFunctions)
{
    // Small unscrambled values are enough here, because the cases look at whether parsing succeeds
    // and not at the samples.
    const std::vector<juce::uint32> words { 1, 2, 3, 4, 5 };
    CabImage image;

    EXPECT_FALSE (parseLegacyCabSysEx (legacySequence (words, 6), image));
    EXPECT_FALSE (parseLegacyCabSysEx (juce::MemoryBlock(), image));

    auto badEnd = messagesOf (legacySequence (words));
    // The XOR of 1, 2, 3, 4 and 5 is 1, so a check of 0 is wrong.
    badEnd.back() = endMessage (Fn::secondCabEnd, 0);
    EXPECT_FALSE (parseLegacyCabSysEx (joined (badEnd), image));

    // Only the first header and end count; anything not of the family fails.
    auto repeated = messagesOf (legacySequence (words));
    repeated.push_back (repeated.front());
    // This second end carries the wrong check of 0 as well, so the sequence passes only if later
    // ends are ignored.
    repeated.push_back (endMessage (Fn::secondCabEnd, 0));
    EXPECT_TRUE (parseLegacyCabSysEx (joined (repeated), image));

    auto foreign = messagesOf (legacySequence (words));
    // The inserted message claims 0 words and could not upset the count or the XOR; its function
    // alone makes the sequence fail.
    foreign.insert (foreign.begin() + 1, makeFrame (Model::kr5, Fn::cabData, { 0, 0 }));
    EXPECT_FALSE (parseLegacyCabSysEx (joined (foreign), image));

    // A standard cab is not a legacy one.
    EXPECT_FALSE (parseLegacyCabSysEx (standardCab (patternImage (100)), image));
}

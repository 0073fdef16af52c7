/*
 * Checks how a translator turns the SysEx messages of a preset file into an input image, and an
 * output image back into messages. The usual path is readPresetSysEx, translate, buildPresetSysEx:
 * the read fills the input image, translate makes the output image from it, and the build writes
 * that output, so the order matters. Expected streams mostly come from PresetFileMessages, which
 * can also falsify the word count or the final check. Damaged or rearranged messages show which
 * status and stage a read leaves behind. The last test takes its stream from a simulated device
 * instead.
 */
#include "PresetFileHelpers.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "protocol/SysExSplitting.h"
#include "simulator/SimulatedDumps.h"

#include <gtest/gtest.h>

namespace
{
using Status = PresetTranslator::Status;
using Stage = PresetTranslator::Stage;

/** Reads a file, copies the image to the same model and writes it again. */
juce::MemoryBlock readAndWriteAgain (PresetTranslatorDed3& translator, const juce::MemoryBlock& file, juce::uint8 model)
{
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failed step the later ones still run, so the caller may
    // get an empty block.
    juce::MemoryBlock written;
    EXPECT_TRUE (translator.readPresetSysEx (file, model));
    EXPECT_TRUE (translator.translate (model));
    EXPECT_TRUE (translator.buildPresetSysEx (written));
    return written;
}

/** The lengths of the messages of a stream of our frames, in order. */
std::vector<int> messageLengths (const juce::MemoryBlock& stream)
{
    std::vector<int> lengths;
    SysExStreamSplitter splitter;
    splitter.setData (stream.getData(), stream.getSize(), SysExHeaderPattern::anyModelOfOurs);
    juce::MemoryBlock message;

    // The loop ends when the splitter has no further message. The block is emptied between rounds
    // so that nothing of one message is carried into the next call.
    for (; splitter.getNextMessage (message); message.reset())
        lengths.push_back ((int) message.getSize());

    return lengths;
}
} // namespace

//==============================================================================
TEST (PresetSysEx, AKr5ImageWritesEightFullDataMessagesAndReadsBackWithItsLocation)
{
    // 8192 words at 1024 to a data message fill exactly eight messages, with no partly filled one
    // at the end.
    const auto words = patternWords (8192);
    const PresetFileMessages canonical (Model::kr5, words, 2, 44);
    PresetTranslatorDed3 translator ({});

    const auto written = readAndWriteAgain (translator, canonical.file(), Model::kr5);

    EXPECT_EQ (translator.getStatus(), 0);
    EXPECT_EQ (translator.getStage(), 0);
    EXPECT_EQ (translator.getDataMessageCount(), 8);
    EXPECT_EQ (translator.getWordCount(), 8192u);
    // Index 0 of the location is the bank and index 1 the number, the order in which
    // PresetFileMessages takes them.
    EXPECT_EQ (translator.getLocation (0), 2);
    EXPECT_EQ (translator.getLocation (1), 44);
    EXPECT_EQ (translator.getInputImage(), imageOfWords (words));
    EXPECT_EQ (translator.getChecksum(), xorChecksum16 (words.data(), words.size()));

    // A full data message has 8 bytes before its words, 1024 * 3 bytes of words, then the checksum
    // and the end byte: 3082. The stream is 13 + 8 * 3082 + 11 = 24680 bytes.
    std::vector<int> expected { 13 };
    expected.insert (expected.end(), 8, 3082);
    expected.push_back (11);
    EXPECT_EQ (messageLengths (written), expected);
    EXPECT_EQ (written.getSize(), 24680u);

    // What the program writes is the canonical form: byte for byte the file it read.
    EXPECT_EQ (toBytes (written), toBytes (canonical.file()));
}

TEST (PresetSysEx, AModel3ImageWrites32DataMessagesAndAShortLastOneAtFullLength)
{
    // One translator serves both rounds, so the image of 1000 words must replace the one of 2048
    // and not add to it.
    PresetTranslator translator;

    for (size_t wordCount : { (size_t) 2048, (size_t) 1000 })
    {
        const auto words = patternWords (wordCount);
        ASSERT_TRUE (translator.readPresetSysEx (PresetFileMessages (Model::zibFx2, words, 5, 6).file(), Model::zibFx2));
        ASSERT_TRUE (translator.translate (Model::zibFx2));
        juce::MemoryBlock written;
        ASSERT_TRUE (translator.buildPresetSysEx (written));

        // Rounds up: 1000 words give 1063 / 64 = 16 messages and 2048 give 2111 / 64 = 32. Each is
        // 8 + 64 * 3 + 2 = 202 bytes long, however few words the last one carries.
        const auto messageCount = (wordCount + 63) / 64;
        std::vector<int> expected { 12 };
        expected.insert (expected.end(), messageCount, 202);
        expected.push_back (11);
        EXPECT_EQ (messageLengths (written), expected) << wordCount;

        if (wordCount == 2048)
        {
            // 12 + 32 * 202 + 11 = 6487.
            EXPECT_EQ (written.getSize(), 6487u);
        }

        // The last message carries the remaining 40 words of 1000, then zeros up to its full size.
        const auto bytes = toBytes (written);
        // The 11-byte end message closes the stream, so the last data message is the 202 bytes in
        // front of it.
        const Bytes last (bytes.end() - 11 - 202, bytes.end() - 11);
        // 1000 - 15 * 64 = 40, while 2048 - 31 * 64 = 64 fills the message. The count stands in
        // bytes 6 and 7, seven bits in each, low part first.
        const auto lastCount = (int) (wordCount - (messageCount - 1) * 64);
        EXPECT_EQ (last[6] | (last[7] << 7), lastCount);

        // With 40 words the padding runs from byte 8 + 3 * 40 = 128 to 199, before the checksum
        // and the end byte. With 64 words the start is already 200 and nothing is checked.
        for (size_t i = 8 + 3 * (size_t) lastCount; i < 200; ++i)
            ASSERT_EQ (last[i], 0) << "byte " << i << " of " << wordCount;

        // The padding must not come back as words: the count of 40 ends the image at 1000 words,
        // not at 1024.
        EXPECT_TRUE (translator.readPresetSysEx (written, Model::zibFx2));
        EXPECT_EQ (translator.getInputImage(), imageOfWords (words));
    }
}

TEST (PresetSysEx, WritingNeedsAnOutputImage)
{
    PresetTranslator translator;
    // The block starts with known content to show that a refused build leaves the caller's data as
    // it was.
    juce::MemoryBlock written ("kept", 4);

    EXPECT_FALSE (translator.buildPresetSysEx (written));
    EXPECT_EQ (written, juce::MemoryBlock ("kept", 4));
    EXPECT_EQ (translator.getStatus(), 0);

    // A read that found nothing leaves nothing to copy and nothing to write.
    EXPECT_FALSE (translator.readPresetSysEx ({}, Model::zibFx2));
    // Translating to the same model succeeds even for an empty image, but the output is then empty
    // too and the build still refuses.
    EXPECT_TRUE (translator.translate (Model::zibFx2));
    EXPECT_FALSE (translator.buildPresetSysEx (written));
    EXPECT_EQ (written, juce::MemoryBlock ("kept", 4));
}

//==============================================================================
namespace
{
// The model is the one the read is asked for, which need not be the one the messages carry.
struct ReadCase
{
    const char* input;
    juce::MemoryBlock block;
    juce::uint8 model;
    bool result;
    int status, stage;
};

/** The message with another function byte and a checksum that fits it. */
Bytes withFunction (const Bytes& message, juce::uint8 function)
{
    // Byte 4 of a frame is its model, which is kept together with the payload.
    return makeFrame (message[4], function, payloadOf (message));
}

Bytes withBadChecksum (Bytes message)
{
    // The checksum is the last byte but one. Flipping its lowest bit makes it wrong but keeps it
    // below 0x80, so the frame itself stays well formed.
    message[message.size() - 2] ^= 0x01;
    return message;
}
} // namespace

TEST (PresetSysEx, ReadingRecordsStatusAndStageOfTheFirstFailure)
{
    // 1500 words make two data messages, of 1024 and 476 words, which the cases below rearrange.
    const auto words = patternWords (1500);
    const PresetFileMessages file (Model::kr5, words);
    const auto data = file.dataMessages();
    const PresetFileMessages model6File (Model::zibFx2Xl, patternWords (4096));

    // A 0x77 header cut after its function byte: the splitter hands out no shorter message, and
    // its checksum byte is then the model byte.
    const Bytes cutHeader (file.header().begin(), file.header().begin() + 6);

    // Where the header count and the XOR are both wrong, status 6 and not 3 is expected, so the
    // count takes precedence. Data messages on their own read successfully: neither a header nor
    // an end message is required.
    const std::vector<ReadCase> cases {
        { "empty block", {}, Model::kr5, false, 1, 0 },
        { "message cut after its function byte", toBlock (cutHeader), Model::kr5, false, 3, 0 },
        { "function 0x7B", PresetFileMessages::join ({ file.header(), withFunction (data[0], Fn::cabData) }), Model::kr5, false, 2, 0 },
        { "second header", PresetFileMessages::join ({ file.header(), data[0], file.header(), data[1] }), Model::kr5, false, 2, 1 },
        { "second end", PresetFileMessages::join ({ file.header(), data[0], data[1], file.end(), file.end() }), Model::kr5, false, 2, 3 },
        { "bad frame checksum", PresetFileMessages::join ({ file.header(), withBadChecksum (data[1]), file.end() }), Model::kr5, false, 3, 0 },
        { "end XOR wrong", PresetFileMessages (Model::kr5, words, 0, 0, -1, 0x0100).file(), Model::kr5, false, 3, 4 },
        { "header count differs, XOR wrong too", PresetFileMessages (Model::kr5, words, 0, 0, 1499, 0x0001).file(), Model::kr5, false, 6, 4 },
        { "model-6 file read as 18", model6File.file(), Model::kr5, false, 4, 0 },
        { "data messages only", PresetFileMessages::join (data), Model::kr5, true, 0, 0 },
        { "a model-6 file as 6", model6File.file(), Model::zibFx2Xl, true, 0, 0 },
    };

    // The translator is shared on purpose: the two successful cases at the end expect status 0
    // after a row of failures, so a read may not inherit the status of the one before.
    PresetTranslator translator;

    for (const auto& c : cases)
    {
        EXPECT_EQ (translator.readPresetSysEx (c.block, c.model), c.result) << c.input;
        EXPECT_EQ (translator.getStatus(), c.status) << c.input;
        EXPECT_EQ (translator.getStage(), c.stage) << c.input;
        // The input model is the requested one even when the read fails.
        EXPECT_EQ (translator.getInputModel(), c.model) << c.input;
    }
}

TEST (PresetSysEx, AFailedReadKeepsTheWordsReadBeforeIt)
{
    const auto words = patternWords (2048);
    const PresetFileMessages file (Model::kr5, words);
    const auto data = file.dataMessages();
    PresetTranslator translator;

    EXPECT_FALSE (translator.readPresetSysEx (PresetFileMessages::join ({ file.header(), data[0], file.header(), data[1] }), Model::kr5));
    // The second header ends the reading, so data[0] stays with its 1024 words and data[1] is not
    // reached.
    EXPECT_EQ (translator.getInputImage(), imageOfWords ({ words.begin(), words.begin() + 1024 }));
    EXPECT_EQ (translator.getDataMessageCount(), 1);

    // A message of another function stops the reading there too.
    EXPECT_FALSE (translator.readPresetSysEx (PresetFileMessages::join ({ data[0], withFunction (data[1], Fn::cabData), data[1] }), Model::kr5));
    // 2048 bytes are the 1024 words of data[0]. The intact data[1] behind the foreign message is
    // not added.
    EXPECT_EQ (translator.getInputImage().getSize(), 2048u);
}

TEST (PresetSysEx, BytesBeforeThePresetAreSkippedButNotBytesInsideOrAfterIt)
{
    const auto words = patternWords (100);
    const PresetFileMessages kr5File (Model::kr5, words, 1, 2);
    // The salt of 7 gives this file other words than the KR5 file, so reading the wrong preset
    // would show in the image.
    const PresetFileMessages kr2File (Model::kr2, patternWords (100, 7));
    Bytes stream { 0x12, 0x34, SysExFrame::start };
    append (stream, toBytes (kr2File.file()));
    append (stream, toBytes (kr5File.file()));

    PresetTranslator translator;
    EXPECT_TRUE (translator.readPresetSysEx (toBlock (stream), Model::kr5));
    EXPECT_EQ (translator.getStatus(), 0);
    EXPECT_EQ (translator.getInputImage(), imageOfWords (words));
    EXPECT_EQ (translator.getLocation (1), 2);

    // A message runs up to the next message of its own model, or to the end of the block: another
    // model's message inside the preset or after it becomes part of the message before it, whose
    // checksum then fails.
    const auto data = kr5File.dataMessages();
    // Here the KR5 header message takes in the KR2 header that follows it, up to data[0].
    const auto inside = PresetFileMessages::join ({ kr5File.header(), kr2File.header(), data[0], kr5File.end() });
    // The stream that has just been read without error now fails, because its KR5 end message runs
    // on over this header.
    append (stream, kr2File.header());

    for (const auto& block : { inside, toBlock (stream) })
    {
        EXPECT_FALSE (translator.readPresetSysEx (block, Model::kr5));
        EXPECT_EQ (translator.getStatus(), 3);
        EXPECT_EQ (translator.getStage(), 0);
    }
}

// The payload starts with the count, low seven bits first. Each word follows as three bytes in the
// same order: 0x7F, 0x7F, 0x03 is 127 + (127 << 7) + (3 << 14) = 0xFFFF.
TEST (PresetSysEx, ADataMessageReadsAsManyWordsAsItsCountSaysAndZerosPastItsEnd)
{
    // Count 5, but only two words in the message.
    const Bytes message = makeFrame (Model::kr5, Fn::presetData, { 5, 0, 0x7F, 0x7F, 0x03, 0x01, 0x00, 0x00 });
    PresetTranslator translator;

    EXPECT_TRUE (translator.readPresetSysEx (toBlock (message), Model::kr5));
    EXPECT_EQ (wordsOfImage (translator.getInputImage()), (std::vector<juce::uint16> { 0xFFFF, 1, 0, 0, 0 }));
}

TEST (PresetSysEx, AnImageCannotGrowPastTheLargestWordCountAHeaderAnnounces)
{
    // Each message claims 16383 words but carries none: a few bytes must not become megabytes, and
    // what is read must fit a header when it is written again (14 bits earlier, 16 bits later).
    const std::pair<juce::uint8, int> cases[] { { Model::kr5, 4 }, { Model::zibFx2, 1 } };

    // Four claims make 4 * 16383 = 65532 words, which fits 16 bits, and a fifth would not. With 14
    // bits the limit is 16383 itself, so one claim already reaches it.
    for (const auto& [model, messagesThatFit] : cases)
    {
        const std::vector<Bytes> claims (5, makeFrame (model, Fn::presetData, { 0x7F, 0x7F }));
        PresetTranslatorDed3 translator ({});

        EXPECT_FALSE (translator.readPresetSysEx (PresetFileMessages::join (claims), model));
        EXPECT_EQ (translator.getStatus(), PresetTranslator::unreadableMessage);
        EXPECT_EQ (translator.getStage(), PresetTranslator::data);
        EXPECT_EQ (translator.getInputImage().getSize(), (size_t) messagesThatFit * 16383u * 2u);
        // The message that is refused for its size is still counted, though it adds no words.
        EXPECT_EQ (translator.getDataMessageCount(), messagesThatFit + 1);

        // The most that reads is written and reads back.
        const std::vector<Bytes> fitting (claims.begin(), claims.begin() + messagesThatFit);
        ASSERT_TRUE (translator.readPresetSysEx (PresetFileMessages::join (fitting), model));
        ASSERT_TRUE (translator.translate (model));
        juce::MemoryBlock written;
        ASSERT_TRUE (translator.buildPresetSysEx (written));
        EXPECT_TRUE (translator.readPresetSysEx (written, model));
        EXPECT_EQ (translator.getStatus(), 0);
        EXPECT_EQ (translator.getInputImage().getSize(), (size_t) messagesThatFit * 16383u * 2u);
    }
}

TEST (PresetSysEx, AReadStartsFromAClearState)
{
    PresetTranslatorDed3 translator ({});
    // Each step leaves something for the next read to clear: a failure status, which initImage
    // does not remove, then a blank input image, then an output image with its model.
    ASSERT_FALSE (translator.readPresetSysEx ({}, Model::kr5));
    ASSERT_TRUE (translator.initImage (Model::kr5));
    ASSERT_TRUE (translator.translate (Model::kr5));

    ASSERT_TRUE (translator.readPresetSysEx (PresetFileMessages (Model::kr2, patternWords (10), 3, 4).file(), Model::kr2));
    EXPECT_EQ (translator.getStatus(), 0);
    EXPECT_EQ (translator.getInputImage().getSize(), 20u);
    EXPECT_TRUE (translator.getOutputImage().isEmpty());
    EXPECT_EQ (translator.getOutputModel(), 0);
}

//==============================================================================
TEST (PresetSysEx, APresetDumpOfTheSimulatedKr5ReadsWithItsWordsAndName)
{
    SimulatedMemory memory;
    SimulatedDumps dumps (memory, Model::kr5, [] (int) { return false; });
    constexpr int presetNumber = 300;

    SysExTransaction request;
    {
        // The request is built inside its own block so that the model selection lasts no longer
        // than that.
        ScopedSysExModel model (Model::kr5);
        buildPresetRequest (request, PresetLocation::fromPresetNumber (presetNumber));
    }

    SimulatedDumps::Replies replies;
    ASSERT_TRUE (dumps.answerRequest (SysExReader (request.getRequest()), replies));
    Bytes stream;

    for (const auto& reply : replies)
        append (stream, toBytes (reply));

    PresetTranslatorDed3 translator ({});
    ASSERT_TRUE (translator.readPresetSysEx (toBlock (stream), Model::kr5));
    EXPECT_EQ (translator.getStatus(), 0);
    EXPECT_EQ (translator.getStage(), 0);
    // 300 / 128 = 2 and 300 % 128 = 44, the bank and the number.
    EXPECT_EQ (translator.getLocation (0), presetNumber / 128);
    EXPECT_EQ (translator.getLocation (1), presetNumber % 128);
    EXPECT_EQ (wordsOfImage (translator.getInputImage()), memory.getPreset (presetNumber).words);
    EXPECT_EQ (translator.getPresetName(), "Preset 300");

    // Written again, it is the dump the simulated KR5 sent.
    juce::MemoryBlock written;
    ASSERT_TRUE (translator.translate (Model::kr5));
    ASSERT_TRUE (translator.buildPresetSysEx (written));
    // Equality of the streams also proves that translate carries the location over, since the
    // header message holds it.
    EXPECT_EQ (toBytes (written), stream);
}

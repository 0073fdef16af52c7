/*
 * Checks the lookups of payload lengths and field positions by function and model, then feeds
 * hand-built SysEx frames to the reply parsers. Frames come from makeFrame, or byte by byte where
 * one must be cut short or carry raw bytes. A parser returns whether it accepted the reply and
 * writes into an object passed by reference, which several tests reuse to see what a later call
 * clears. The last test alone sets the current SysEx model.
 */
#include "ProtocolTestHelpers.h"
#include "protocol/DeviceReplies.h"
#include "protocol/PayloadLayout.h"

#include <gtest/gtest.h>

TEST (PayloadLayout, LookupsAndFixedPayloadLengths)
{
    struct Case
    {
        juce::uint8 function, model;
        int payloadLength;
    };

    // The same function can have different lengths by model, so each row names both: cabRequest
    // takes 2 bytes on kr5 and 1 on zibFx2, cabHeader 4 and 3.
    const Case cases[] = {
        { Fn::presetRequest, Model::kr5, 3 },          { Fn::presetRequest, Model::zibFx2XlPlus, 2 },
        { Fn::version, Model::zibFx2XlPlus, 6 },       { Fn::cabRequest, Model::zibFx2XlPlus, 2 },
        { Fn::cabRequest, Model::zibFx2, 1 },          { Fn::cabRequest, Model::kr5, 2 },
        { Fn::systemInfo, Model::kr5, 10 },            { Fn::presetData, Model::kr5, 3074 },
        { Fn::presetData, Model::tz6, 194 },           { Fn::cabData, Model::kr5, 1282 },
        { Fn::cabData, Model::wq3, 162 },              { Fn::blockDataValues, Model::kr5, 770 },
        { Fn::blockDataValues, Model::wq3, 194 },      { Fn::presetHeader, Model::kr5, 5 },
        { Fn::presetHeader, Model::wq3, 4 },           { Fn::cabHeader, Model::zibFx2XlPlus, 4 },
        { Fn::cabHeader, Model::zibFx2, 3 },           { Fn::cabHeader, Model::kr5, 4 },
        { Fn::presetEnd, Model::kr5, 3 },              { Fn::cabEnd, Model::wq3, 5 },
        { Fn::secondCabData, Model::kr5, 1282 },       { Fn::blockDataHeader, Model::wq3, 5 },
        { Fn::blockDataHeader, Model::kr5, 4 },        { Fn::parameter, Model::kr5, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (layoutPayloadLength (getPayloadLayout (c.function, c.model)), c.payloadLength)
            << std::hex << (int) c.function << " model " << std::dec << (int) c.model;

    // Fields count from 1 and positions count bytes from the start of the frame. F0, three ID
    // bytes, model and function fill 0 to 5, so field 1 lies at 6. Field 0 and a null layout both
    // give -1, so a position must be tested before it is used as an index.
    auto reply23 = getPayloadLayout (Fn::function23, 5);
    EXPECT_EQ (layoutFieldPosition (reply23, 0), -1);
    EXPECT_EQ (layoutFieldPosition (reply23, 1), 6);
    EXPECT_EQ (layoutFieldSeptets (reply23, 2), 1);
    EXPECT_EQ (layoutFieldPosition (nullptr, 0), -1);
    EXPECT_EQ (getPayloadLayout (Fn::function38, Model::kr5), nullptr);
}

TEST (DeviceReplies, ProbeIsTheBareFrameToModel7F)
{
    juce::MidiMessage probe;
    buildSysEx (probe, Fn::probe, nullptr, 0, Model::anyDevice);
    EXPECT_EQ (toBytes (probe), makeFrame (Model::anyDevice, Fn::probe));
}

TEST (DeviceReplies, ResultReplyNeedsEightBytesAndReadsRawBytes)
{
    ResultReply result;
    EXPECT_FALSE (parseResultReply (toMidi ({ 0xF0, 0x00, 0x7E, 0x4B, 0x12, 0x64, 0x01 }), result));

    // Both bytes have their top bit set. Masked to seven bits they would read 0x01 and 0x12, so
    // the checks show that this parser takes them unmasked, unlike the version reply of an earlier
    // model below.
    const Bytes reply { 0xF0, 0x00, 0x7E, 0x4B, 0x12, 0x64, 0x81, 0x92, 0x00, 0xF7 };
    ASSERT_TRUE (parseResultReply (toMidi (reply), result));
    EXPECT_EQ (result.function, 0x81);
    EXPECT_EQ (result.code, 0x92);
    EXPECT_FALSE (parseResultReply (toMidi (makeFrame (Model::kr5, Fn::systemInfo, { 1, 2 })), result));
}

TEST (DeviceReplies, VersionRepliesOfThirdGenerationModels)
{
    // makeFrame adds eight bytes around the payload, so 40 become 48. The major and minor number
    // come from payload bytes 0 and 1, extra1 from 2, extra5 from 6, the text from 7 on and the
    // flags from 38.
    Bytes payload (40, 0);
    payload[0] = 0x47;
    payload[1] = 0x05;
    payload[2] = 1;
    payload[6] = 5;
    payload[7] = 'K';
    payload[38] = 0x33;
    const auto kr5 = makeFrame (Model::kr5, Fn::version, payload);
    ASSERT_EQ (kr5.size(), 48u);

    DeviceVersionInfo info;
    ASSERT_TRUE (parseFirmwareVersionReply (toMidi (kr5), info));
    EXPECT_EQ (info.model, Model::kr5);
    EXPECT_EQ (info.major, 0x47);
    EXPECT_EQ (info.minor, 5);
    EXPECT_EQ (info.extra1, 1);
    EXPECT_EQ (info.extra5, 5);
    EXPECT_EQ (info.text[0], 'K');
    EXPECT_EQ (info.flags, 0x33);
    // 0x47 is 71 and the minor number counts hundredths: 71 + 5 / 100 = 71.05.
    EXPECT_NEAR (info.version, 71.05f, 0.001f);

    // A model-17 reply of 42 bytes is too short for text and flags.
    DeviceVersionInfo kr2;
    // Values set beforehand show whether the parser writes these fields: both must survive the
    // call. Here payload bytes 2 and 3 are extra4 and extra5, and extra1 must read 0.
    kr2.flags = 0x55;
    kr2.text[0] = 'x';
    const Bytes kr2Payload { 3, 2, 9, 8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                             1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    ASSERT_TRUE (parseFirmwareVersionReply (toMidi (makeFrame (Model::kr2, Fn::version, kr2Payload)), kr2));
    EXPECT_EQ (kr2.major, 3);
    EXPECT_EQ (kr2.minor, 2);
    EXPECT_EQ (kr2.extra4, 9);
    EXPECT_EQ (kr2.extra5, 8);
    EXPECT_EQ (kr2.extra1, 0);
    EXPECT_EQ (kr2.flags, 0x55);
    EXPECT_EQ (kr2.text[0], 'x');

    // A short third-generation reply reads its missing fields as 0.
    DeviceVersionInfo shortReply;
    ASSERT_TRUE (parseFirmwareVersionReply (toMidi ({ 0xF0, 0x00, 0x7E, 0x4B, Model::kr5, Fn::version, 0x07 }), shortReply));
    EXPECT_EQ (shortReply.major, 7);
    EXPECT_EQ (shortReply.minor, 0);
}

TEST (DeviceReplies, VersionReplyOfAnEarlierModelAndOtherFunctions)
{
    DeviceVersionInfo info;
    // Payload bytes 3, 4 and 5 go to extra2, extra4 and extra5 here, a third arrangement. The top
    // bit of the first byte is dropped: 0x96 & 0x7F = 0x16.
    const auto earlier = toMidi (makeFrame (Model::zibFx2XlPlus, Fn::version, { 0x96, 3, 4, 5, 6, 7 }));
    ASSERT_TRUE (parseFirmwareVersionReply (earlier, info));
    EXPECT_EQ (info.major, 0x16) << "earlier models send septets";
    EXPECT_EQ (info.minor, 3);
    EXPECT_EQ (info.extra2, 5);
    EXPECT_EQ (info.extra4, 6);
    EXPECT_EQ (info.extra5, 7);

    DeviceVersionInfo other;
    EXPECT_FALSE (parseFirmwareVersionReply (toMidi (makeFrame (Model::zibFx3, Fn::systemInfo)), other));
    EXPECT_EQ (other.model, Model::zibFx3) << "the model is stored before the function is tested";
}

TEST (DeviceReplies, SystemInfoPresetCountOnlyFromLongReplies)
{
    DeviceSystemInfo system;
    ResultReply result;
    // Four values of two septets each, low one first. These 8 bytes end before the preset count,
    // which then reads 0.
    ASSERT_TRUE (
        parseStatusReply (toMidi (makeFrame (Model::kr5, Fn::systemInfo, { 1, 0, 2, 0, 3, 0, 4, 0 })), system, result));
    EXPECT_EQ (system.first, 1);
    EXPECT_EQ (system.fourth, 4);
    EXPECT_EQ (system.presetCount, 0);

    // Payload bytes 8 and 9 are the count: 0x00 + (0x08 << 7) = 1024.
    ASSERT_TRUE (parseStatusReply (
        toMidi (makeFrame (Model::kr5, Fn::systemInfo, { 1, 0, 2, 0, 3, 0, 4, 0, 0x00, 0x08 })), system, result));
    EXPECT_EQ (system.presetCount, 1024);

    // A result frame that names systemInfo carries no system data: the call returns false, fills
    // result and sets the count of 1024 back to 0.
    EXPECT_FALSE (
        parseStatusReply (toMidi (makeFrame (Model::kr5, Fn::result, { Fn::systemInfo, 5 })), system, result));
    EXPECT_EQ (result.function, Fn::systemInfo);
    EXPECT_EQ (result.code, 5);
    EXPECT_EQ (system.presetCount, 0);
}

TEST (DeviceReplies, SmallEarlierGenerationReplies)
{
    std::array<juce::int32, 3> three {};
    EXPECT_TRUE (parseFunction0DMessage (toMidi (makeFrame (Model::wq3, Fn::function0D, { 1, 2, 3 })), three));
    EXPECT_EQ (three, (std::array<juce::int32, 3> { 1, 2, 3 }));

    std::array<juce::int32, 2> two {};
    EXPECT_TRUE (parseFunction32Message (toMidi (makeFrame (Model::wq3, Fn::function32, { 4, 0x7F, 0x01 })), two));
    EXPECT_EQ (two, (std::array<juce::int32, 2> { 4, 255 }));

    std::array<juce::uint8, 2> pair { 9, 9 };
    EXPECT_TRUE (parseFunction23Message (toMidi (makeFrame (Model::wq3, Fn::function23, { 6, 7 })), pair));
    EXPECT_EQ (pair, (std::array<juce::uint8, 2> { 6, 7 }));
    // A result with code 0 is read as a reply of zeros and overwrites the 6 and 7, while code 3 is
    // refused.
    EXPECT_TRUE (parseFunction23Message (toMidi (makeFrame (Model::wq3, Fn::result, { Fn::function23, 0 })), pair));
    EXPECT_EQ (pair, (std::array<juce::uint8, 2> { 0, 0 }));
    EXPECT_FALSE (parseFunction23Message (toMidi (makeFrame (Model::wq3, Fn::result, { Fn::function23, 3 })), pair));

    std::array<juce::uint8, 2> start {};
    EXPECT_TRUE (parseFunction46Message (toMidi (makeFrame (Model::kr5, Fn::presetCab, { 0x03, 0x11 })), start));
    EXPECT_EQ (start, (std::array<juce::uint8, 2> { 3, 0x11 }));

    juce::int32 size = 0;
    // Three septets, low one first: 0x01 << 14 = 16384. The function must also suit the model:
    // earlierSystemDataHeader is refused from kr5 and read from wq3.
    EXPECT_TRUE (
        parseSystemDataHeader (toMidi (makeFrame (Model::kr5, Fn::systemDataHeader, { 0x00, 0x00, 0x01 })), size));
    EXPECT_EQ (size, 16384);
    EXPECT_FALSE (
        parseSystemDataHeader (toMidi (makeFrame (Model::kr5, Fn::earlierSystemDataHeader, { 1, 0, 0 })), size));
    EXPECT_TRUE (
        parseSystemDataHeader (toMidi (makeFrame (Model::wq3, Fn::earlierSystemDataHeader, { 1, 0, 0 })), size));
    EXPECT_EQ (size, 1);
}

TEST (DeviceReplies, Function38EntriesMustBeWholeAndAreLimitedToSixteen)
{
    Function38List list;
    // An entry takes three bytes, two septets of the wide value and then the narrow one: 0x7F,
    // 0x01, 3 gives 255 and 3.
    ASSERT_TRUE (
        parseFunction38Message (toMidi (makeFrame (Model::wq3, Fn::function38, { 0x7F, 0x01, 3, 0x02, 0x00, 4 })),
                                list));
    EXPECT_EQ (list.count, 2);
    EXPECT_EQ (list.wideValues[0], 255);
    EXPECT_EQ (list.narrowValues[0], 3);
    EXPECT_EQ (list.wideValues[1], 2);
    EXPECT_EQ (list.narrowValues[1], 4);

    // Five bytes leave the second entry incomplete. The whole reply is refused, the complete first
    // entry included, and the count of 2 from before is cleared.
    EXPECT_FALSE (parseFunction38Message (toMidi (makeFrame (Model::wq3, Fn::function38, { 1, 0, 3, 2, 0 })), list));
    EXPECT_EQ (list.count, 0);

    // Twenty entries numbered 0 to 19 show that the first 16 are kept: the last slot holds 15, not
    // 19.
    Bytes many;
    for (int i = 0; i < 20; ++i)
        append (many, { (juce::uint8) i, 0, 1 });

    ASSERT_TRUE (parseFunction38Message (toMidi (makeFrame (Model::wq3, Fn::function38, many)), list));
    EXPECT_EQ (list.count, 16);
    EXPECT_EQ (list.wideValues[15], 15);

    EXPECT_TRUE (parseFunction38Message (toMidi (makeFrame (Model::wq3, Fn::result, { Fn::function38, 0 })), list));
    EXPECT_EQ (list.count, 0);
}

TEST (DeviceReplies, ReplyCountsFollowTheCurrentModel)
{
    struct Case
    {
        juce::uint8 model;
        int presetReplies, cabReplies;
    };

    // Model 9 gives -1 for presets but 66 for cabs, so code that counts preset replies must handle
    // a value that is no count.
    const Case cases[] = { { 3, 34, 66 }, { 10, 34, 66 }, { 7, 66, 66 }, { 16, 18, 10 },
                           { 17, 10, 10 }, { 18, 10, 10 }, { 21, 6, 66 }, { 9, -1, 66 } };

    for (const auto& c : cases)
    {
        ScopedSysExModel model (c.model);
        EXPECT_EQ (getPresetReplyCount(), c.presetReplies) << (int) c.model;
        EXPECT_EQ (getCabReplyCount(), c.cabReplies) << (int) c.model;
    }
}

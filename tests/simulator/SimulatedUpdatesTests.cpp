/*
 * Sends SysEx streams to a simulated KR5 and checks what it records, refuses with a code or leaves
 * unanswered. SimulatedImageStream::appendMessages builds a stream of header, data and end,
 * directly for system data or through updateStream for update images, and spoilEnd gives it a bad
 * check. The fixture's sendStream returns the final state; after deviceError the code is read from
 * the engine's multi-message sender. Programming time and the lead-in pause pass by advancing the
 * fixture's clock.
 */
#include "SimulatedKR5Fixture.h"

#include "protocol/SysExFunctions.h"
#include "protocol/DeviceReplies.h"

namespace Fn = SysExFunction;

namespace
{
/** The foot-controller parameter whose raw value carries a unit's firmware word; the KR5 is
    the first unit on the bus. */
constexpr int firmwareWordBlock = 199, firmwareWordParameter = 5594;

// Repeatable data: 131 is odd, so a full run of 256 bytes holds every byte value, and i >> 8
// shifts each run by one, so that swapped runs show up in a comparison. With seed 4, byte 0 is 68,
// byte 1 is 199 and byte 256 is 69.
juce::MemoryBlock patternBytes (int size, int seed)
{
    juce::MemoryBlock bytes ((size_t) size);

    for (int i = 0; i < size; ++i)
        bytes[i] = (char) ((i * 131 + seed * 17 + (i >> 8)) & 0xFF);

    return bytes;
}

/** The messages of an update image: header {target, major, minor, size}, data, end. */
std::vector<juce::MidiMessage> updateStream (juce::uint8 startFunction, const juce::MemoryBlock& image,
                                             juce::uint8 target = kr5, int major = 6, int minor = 2)
{
    juce::MemoryBlock header;
    const juce::uint8 fields[] { target, (juce::uint8) major, (juce::uint8) minor };
    header.append (fields, sizeof (fields));
    // The size follows the three field bytes, at offset 3, in 7-bit groups because a SysEx data
    // byte must stay below 0x80.
    writeSeptets (header, (int) header.getSize(), (juce::uint32) image.getSize(), 4);
    std::vector<juce::MidiMessage> messages;
    // The data and end functions are taken as the two numbers after the start function, so the
    // helper fits only updates whose three functions are consecutive.
    SimulatedImageStream::appendMessages (messages, kr5,
                                          { startFunction, (juce::uint8) (startFunction + 1), (juce::uint8) (startFunction + 2) },
                                          header, image);
    return messages;
}

/** The end message's check spoilt. */
void spoilEnd (std::vector<juce::MidiMessage>& messages)
{
    auto& end = messages.back();
    const auto function = getSysExFunction (end);
    // Flipping the lowest bit changes the byte yet keeps it below 0x80, so the message remains
    // valid MIDI and is refused for its check.
    juce::MemoryBlock payload (end.getRawData() + SysExFrame::payloadPosition, 2);
    payload[0] = (char) (payload[0] ^ 0x01);
    buildSysEx (end, function, payload, kr5);
}
} // namespace

TEST_F (SimulatedKR5Test, ASystemDumpSentBackReplacesTheSystemDataOnlyWithAGoodEnd)
{
    auto dump = request (Fn::systemDataRequest);
    dump->setExpectedResponses (5);
    ASSERT_EQ (run (*dump), SysExTransaction::complete);

    std::vector<juce::MidiMessage> messages;

    for (int i = 0; i < dump->getNumResponses(); ++i)
    {
        messages.emplace_back();
        dump->getResponse (i, messages.back());
    }

    // The dump as it arrived is accepted and leaves the data as it was; changed data replaces it.
    const auto before = device.getSystemData();
    ASSERT_EQ (sendStream (messages), SysExMultiMsgTimer::done);
    EXPECT_EQ (device.getSystemData(), before);

    const auto changed = patternBytes (3000, 4);
    juce::MemoryBlock header;
    writeSeptets (header, 0, (juce::uint32) changed.getSize(), 3);
    messages.clear();
    SimulatedImageStream::appendMessages (messages, kr5, { Fn::systemDataHeader, Fn::systemData, Fn::systemDataEnd },
                                          header, changed);
    // The spoilt copy goes first: after the good stream it would prove nothing, as the data would
    // already equal the changed bytes. The good stream then shows that a refusal does not block
    // the next transfer.
    auto spoilt = messages;
    spoilEnd (spoilt);

    EXPECT_EQ (sendStream (spoilt), SysExMultiMsgTimer::deviceError);
    EXPECT_EQ (engine.getMultiMessageSender().getErrorCode(), SimulatedKR5::badCheckCode);
    EXPECT_EQ (device.getSystemData(), before);

    ASSERT_EQ (sendStream (messages), SysExMultiMsgTimer::done);
    EXPECT_EQ (device.getSystemData(), changed);
}

TEST_F (SimulatedKR5Test, UpdateImagesAreRecordedOrRefusedWithTheirCodes)
{
    struct Case
    {
        const char* what;
        juce::uint8 startFunction;
        int firmwareMajor;
        int refusal;          // set with refuseNextUpdate, -1 for none
        juce::uint8 target;
        bool spoilt;
        int expectedState;
        int expectedCode;     // the stream's error code when it ends in an error
    };

    const Case cases[] {
        { "firmware", Fn::firmwareStart, 5, -1, kr5, false, SysExMultiMsgTimer::done, 0 },
        { "firmware-type data", Fn::firmwareTypeStart, 5, -1, kr5, false, SysExMultiMsgTimer::done, 0 },
        { "Pelvox data on 5.00", Fn::pelvoxStart, 5, -1, kr5, false, SysExMultiMsgTimer::done, 0 },
        { "Pelvox data on 4.00", Fn::pelvoxStart, 4, -1, kr5, false, SysExMultiMsgTimer::deviceError, 26 },
        { "another model's firmware", Fn::firmwareStart, 5, -1, DeviceModel::kr2, false, SysExMultiMsgTimer::deviceError, 30 },
        { "not ready", Fn::firmwareStart, 5, 20, kr5, false, SysExMultiMsgTimer::deviceError, 20 },
        { "already current", Fn::firmwareStart, 5, 25, kr5, false, SysExMultiMsgTimer::deviceError, 25 },
        { "not compatible", Fn::firmwareTypeStart, 5, 30, kr5, false, SysExMultiMsgTimer::deviceError, 30 },
        { "a bad check", Fn::firmwareStart, 5, -1, kr5, true, SysExMultiMsgTimer::deviceError, 19 },
    };

    int seed = 0;

    for (const auto& c : cases)
    {
        // Set for each row, since accepted firmware can change the version the unit reports and
        // the Pelvox rows depend on it.
        device.setFirmwareVersion (c.firmwareMajor, 0);
        // Rows with the same start function share a record, so a refused row is compared with what
        // an earlier row left there. The new seed for each row keeps such a leftover from passing
        // as the new image.
        const auto before = device.getReceivedUpdate (c.startFunction).bytes;
        const auto image = patternBytes (2500, ++seed);
        auto messages = updateStream (c.startFunction, image, c.target);

        if (c.spoilt)
            spoilEnd (messages);

        // Armed after the stream is built and just before it is sent, as it applies to the next
        // update.
        if (c.refusal >= 0)
            device.refuseNextUpdate ((juce::uint8) c.refusal);

        EXPECT_EQ (sendStream (messages), c.expectedState) << c.what;
        const auto received = device.getReceivedUpdate (c.startFunction);

        if (c.expectedState == SysExMultiMsgTimer::done)
        {
            EXPECT_EQ (received.bytes, image) << c.what;
            EXPECT_EQ (received.major, 6) << c.what;
            EXPECT_EQ (received.minor, 2) << c.what;
        }
        else
        {
            EXPECT_EQ (engine.getMultiMessageSender().getErrorCode(), c.expectedCode) << c.what;
            EXPECT_EQ (received.bytes, before) << c.what << ": nothing new recorded";
        }

        engine.getMultiMessageSender().resetState();
    }
}

TEST_F (SimulatedKR5Test, NewFirmwareIsReportedOnceItsProgrammingTimeHasPassed)
{
    device.setFirmwareVersion (5, 1);
    device.setProgrammingDelayMs (20000);
    ASSERT_EQ (sendStream (updateStream (Fn::firmwareStart, patternBytes (1500, 1), kr5, 6, 3)), SysExMultiMsgTimer::done);

    // The unit's firmware word on the foot-controller bus follows, read before the version.
    const auto firmwareWord = [this]
    { return exchange ({ paramKindRawValue, firmwareWordBlock, firmwareWordParameter })->value; };
    // The word holds the major version in the high byte and the minor in the low one, so 5.1 reads
    // 0x0501. Advancing by exactly the programming delay is enough for 0x0603 to appear.
    EXPECT_EQ (firmwareWord(), 0x0501u) << "still programming";
    clock.advance (20000);
    EXPECT_EQ (firmwareWord(), 0x0603u);

    const auto askVersion = [this]
    {
        auto version = request (Fn::version);
        EXPECT_EQ (run (*version), SysExTransaction::complete);
        juce::MidiMessage reply;
        version->getResponse (0, reply);
        DeviceVersionInfo info;
        EXPECT_TRUE (parseFirmwareVersionReply (SysExReader (reply), info));
        return std::make_pair ((int) info.major, (int) info.minor);
    };

    EXPECT_EQ (askVersion(), std::make_pair (6, 3));
}

TEST_F (SimulatedKR5Test, TheFootControllerUpdatesLeadInIsNotAnsweredAndItsMessagesAre)
{
    const juce::uint8 leadInPayload[] { 0x04, 0x04, 0x00, 0x00 };
    const juce::uint8 payloads[][3] { { 1, 2, 3 }, { 4, 5, 6 } };

    juce::MidiMessage leadIn;
    buildSysEx (leadIn, Fn::function04, leadInPayload, sizeof (leadInPayload), kr5);
    SysExTransaction unanswered (leadIn);
    // With no reply expected, the end of the transaction says nothing about the device. Waiting
    // until it is idle gives the zero counts below their meaning, since the lead-in has been
    // handled by then.
    unanswered.setExpectedResponses (0);
    run (unanswered);
    EXPECT_TRUE (device.waitUntilIdle());
    EXPECT_EQ (unanswered.getNumResponses(), 0);
    EXPECT_EQ (device.getNumPendingReplies(), 0);

    // The pause must lie between the lead-in and the first message, because the device's two time
    // stamps are compared below. Lead-in and messages share one function and differ in payload:
    // four bytes against three.
    clock.advance (3000);
    std::vector<juce::MidiMessage> messages;

    for (const auto& payload : payloads)
    {
        messages.emplace_back();
        buildSysEx (messages.back(), Fn::function04, payload, sizeof (payload), kr5);
    }

    ASSERT_EQ (sendStream (messages), SysExMultiMsgTimer::done);
    const auto update = device.getFootControllerUpdate();
    EXPECT_TRUE (update.leadInArrived);
    EXPECT_EQ (update.firstMessageAt - update.leadInAt, 3000u);
    ASSERT_EQ (update.payloads.size(), 2u);
    EXPECT_EQ (update.payloads[1], juce::MemoryBlock (payloads[1], 3));
}

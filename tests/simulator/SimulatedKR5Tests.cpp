/*
 * Exercises the engine's transactions, multi-message sender and port watchdog against the
 * simulated KR5, and checks both the replies and the state left inside the device. Requests travel
 * from the engine's thread to the device, which logs them and answers; the tests read the replies
 * back through the protocol parsers. Presets go out as a header, data messages and a closing
 * check, and are compared word for word. Time moves only when a test advances the manual clock, so
 * a test that expects a time-out must first let the request leave and then step the clock.
 */
#include "SimulatedKR5Fixture.h"
#include "protocol/DeviceReplies.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/** The foot-controller parameter whose raw value carries a unit's firmware word; the KR5 is
    the first unit on the bus. */
constexpr int firmwareWordBlock = 199, firmwareWordParameter = 5594;

/** The messages that send a preset's words to a location: header, data messages and the check. */
std::vector<juce::MidiMessage> presetStream (int presetNumber, const std::vector<juce::uint16>& words, juce::uint32 check)
{
    // The location is split into a bank of 128 and a number within it: preset 388 becomes bank 3,
    // number 4.
    std::vector<juce::MidiMessage> stream (1);
    buildPresetHeader (stream[0], SimulatedKR5::model, { (juce::uint16) (presetNumber / 128), (juce::uint16) (presetNumber % 128),
                                    (juce::uint16) words.size() });

    // Each data message takes 1024 words whatever is left, so the word count must be a multiple of
    // 1024. A whole preset makes eight of them, ten messages with the header and the check.
    for (size_t start = 0; start < words.size(); start += 1024)
    {
        stream.emplace_back();
        buildPresetDataMessage (stream.back(), SimulatedKR5::model, 1024, words.data() + start);
    }

    // The check comes from the caller instead of being worked out here, so that a test can send a
    // wrong one.
    stream.emplace_back();
    buildPresetEndMessage (stream.back(), SimulatedKR5::model, check);
    return stream;
}

juce::uint32 checkOf (const std::vector<juce::uint16>& words)
{
    return xorChecksum16 (words.data(), words.size());
}

std::vector<juce::uint16> wordsOf (const PresetDump& dump)
{
    // The block's size is in bytes, so it is divided by the word size to find the end. The words
    // are copied and outlive the dump.
    auto* words = static_cast<const juce::uint16*> (dump.words.getData());
    return { words, words + dump.words.getSize() / sizeof (juce::uint16) };
}
} // namespace

TEST_F (SimulatedKR5Test, ListsItsPortPairUnderTheDefaultFilter)
{
    juce::String in, out;
    ASSERT_TRUE (engine.getPortManager().getCurrentInputName (true, in));
    ASSERT_TRUE (engine.getPortManager().getCurrentOutputName (true, out));
    EXPECT_EQ (in, SimulatedKR5::inputName);
    EXPECT_EQ (out, SimulatedKR5::outputName);
}

TEST_F (SimulatedKR5Test, ProbeIsAnsweredByModel18)
{
    // Addressed to any device, so the model byte of the reply is what tells which one answered.
    auto probe = request (Fn::probe, DeviceModel::anyDevice);
    ASSERT_EQ (run (*probe), SysExTransaction::complete);

    juce::MidiMessage reply;
    ASSERT_TRUE (probe->getResponse (0, reply));
    EXPECT_EQ (reply.getRawData()[SysExFrame::modelPosition], kr5);
    EXPECT_EQ (resultOf (*probe).function, Fn::probe);
    EXPECT_EQ (resultOf (*probe).code, 0);
}

TEST_F (SimulatedKR5Test, ReportsItsFirmwareVersionAndPresetCount)
{
    auto version = request (Fn::version);
    ASSERT_EQ (run (*version), SysExTransaction::complete);
    juce::MidiMessage reply;
    version->getResponse (0, reply);
    DeviceVersionInfo info;
    ASSERT_TRUE (parseFirmwareVersionReply (SysExReader (reply), info));
    EXPECT_FLOAT_EQ (info.version, 12.0f);

    // The same version is the first foot-controller unit's firmware word; the others report none.
    const auto firmwareWord = [this] (int unit)
    { return exchange ({ paramKindRawValue, firmwareWordBlock, firmwareWordParameter + unit })->value; };
    // The high byte is the major version and the low byte the minor: 12.0 gives 0x0C and 0x00.
    EXPECT_EQ (firmwareWord (0), 0x0C00u);
    EXPECT_EQ (firmwareWord (1), 0u);

    device.setFirmwareVersion (12, 5, true);
    // The beta mark is bit 0x40 of the high byte, so 12.5 beta reads 0x0C | 0x40 = 0x4C, then
    // 0x05.
    EXPECT_EQ (firmwareWord (0), 0x4C05u);
    auto beta = request (Fn::version);
    ASSERT_EQ (run (*beta), SysExTransaction::complete);
    beta->getResponse (0, reply);
    ASSERT_TRUE (parseFirmwareVersionReply (SysExReader (reply), info));
    // The parser leaves the beta flag in the major number, so it has to be masked off before
    // versions are compared.
    EXPECT_EQ (info.major, 12 | firmwareBetaFlag);
    EXPECT_EQ (info.minor, 5);

    auto system = request (Fn::systemInfo);
    ASSERT_EQ (run (*system), SysExTransaction::complete);
    system->getResponse (0, reply);
    DeviceSystemInfo systemInfo;
    ResultReply result;
    ASSERT_TRUE (parseStatusReply (SysExReader (reply), systemInfo, result));
    EXPECT_EQ (systemInfo.presetCount, 512);
}

TEST_F (SimulatedKR5Test, PresetDumpArrivesInTenRepliesWithAGoodCheck)
{
    SysExTransaction transaction;
    buildPresetRequest (transaction, PresetLocation::fromPresetNumber (300));
    ASSERT_EQ (run (transaction), SysExTransaction::complete);
    // One header, eight data replies and the closing check.
    EXPECT_EQ (transaction.getNumResponses(), 10);

    PresetDump dump;
    ASSERT_TRUE (parsePresetReply (transaction, dump));
    // Preset 300 is bank 2, number 44: 2 * 128 + 44.
    EXPECT_EQ (dump.bank * 128 + dump.number, 300);
    EXPECT_EQ (wordsOf (dump), device.getPreset (300));
}

TEST_F (SimulatedKR5Test, BadPresetLocationIsAnsweredWithAnError)
{
    SysExTransaction transaction;
    // Bank 4 would start at preset 512, one past the last of the 512 presets.
    buildPresetRequest (transaction, { 4, 0, 0 });
    EXPECT_EQ (runRefusedDump (transaction), std::make_pair ((int) SimulatedKR5::unsupportedCode, (int) SysExTransaction::timedOut));
}

TEST_F (SimulatedKR5Test, PresetSentAsAStreamIsStoredAndReadsBackByteForByte)
{
    SysExTransaction dumpRequest;
    buildPresetRequest (dumpRequest, PresetLocation::fromPresetNumber (5));
    ASSERT_EQ (run (dumpRequest), SysExTransaction::complete);
    PresetDump dump;
    ASSERT_TRUE (parsePresetReply (dumpRequest, dump));
    auto words = wordsOf (dump);
    // Makes the words differ from the preset they were read from, so finding them in slot 9 proves
    // they were written. It has to happen before the check is computed.
    words[17] ^= 0x1234;

    // Each message runs as its own transaction and is answered by a result, so a refusal is caught
    // at the message that caused it.
    for (const auto& message : presetStream (9, words, checkOf (words)))
    {
        SysExTransaction transaction (message);
        ASSERT_EQ (run (transaction), SysExTransaction::complete);
        ASSERT_EQ (resultOf (transaction).code, 0);
    }

    // Looks straight into the device first; the dump below then shows that the same words also
    // survive the way back through the protocol.
    EXPECT_EQ (device.getPreset (9), words);

    SysExTransaction readBack;
    buildPresetRequest (readBack, PresetLocation::fromPresetNumber (9));
    ASSERT_EQ (run (readBack), SysExTransaction::complete);
    PresetDump again;
    ASSERT_TRUE (parsePresetReply (readBack, again));
    EXPECT_EQ (wordsOf (again), words);
}

TEST_F (SimulatedKR5Test, StreamWithABadCheckIsRefusedAndNotStored)
{
    const auto before = device.getPreset (2);
    std::vector<juce::uint16> words (SimulatedKR5::presetWordCount, 7);
    int lastCode = -1;

    // Flipping the lowest bit of the check is enough to make it wrong. The codes are overwritten
    // on each round, so what remains is the answer to the closing message, the one that carries
    // the check.
    for (const auto& message : presetStream (2, words, checkOf (words) ^ 1))
    {
        SysExTransaction transaction (message);
        ASSERT_EQ (run (transaction), SysExTransaction::complete);
        lastCode = resultOf (transaction).code;
    }

    EXPECT_EQ (lastCode, SimulatedKR5::badCheckCode);
    EXPECT_EQ (device.getPreset (2), before);
}

TEST_F (SimulatedKR5Test, LogsEveryRequestInOrder)
{
    auto a = request (Fn::version), b = request (Fn::systemInfo);
    run (*a);
    run (*b);
    const auto log = device.getRequestLog();
    // Exactly two entries also means that opening the ports in the fixture logged no request.
    ASSERT_EQ (log.size(), 2);
    EXPECT_EQ (toBytes (log[0]), toBytes (a->getRequest()));
    EXPECT_EQ (toBytes (log[1]), toBytes (b->getRequest()));
}

TEST_F (SimulatedKR5Test, UnknownFunctionIsAnsweredWithANonZeroCode)
{
    constexpr juce::uint8 unknownFunction = 0x2D;
    auto unknown = request (unknownFunction);
    // The refusal is itself a reply, so the transaction completes; success has to be read from the
    // result code, not from the state.
    ASSERT_EQ (run (*unknown), SysExTransaction::complete);
    EXPECT_NE (resultOf (*unknown).code, 0);
}

TEST_F (SimulatedKR5Test, FaultControlsEndInTheDocumentedStates)
{
    struct FaultCase
    {
        const char* what;
        std::function<void()> arm;
        int state;
    };

    const std::vector<FaultCase> cases {
        { "dropped reply", [this] { device.dropNextReplies (1); }, SysExTransaction::timedOut },
        { "dropped function", [this] { device.dropRepliesToFunction (Fn::version); }, SysExTransaction::timedOut },
        { "reply delayed past the time-out", [this] { device.setExtraDelayMs (10000); }, SysExTransaction::timedOut },
        { "corrupt checksum", [this] { device.corruptNextChecksum(); }, SysExTransaction::timedOut },
        { "slow packets past the time-out", [this] { device.splitRepliesIntoPackets (16, 2000); }, SysExTransaction::timedOut },
    };

    for (const auto& c : cases)
    {
        // Clears the fault of the case before, so that each case runs with its own fault alone.
        device.clearFaults();
        c.arm();
        auto version = request (Fn::version);
        // Queued by hand because run() would wait for an end that only the clock step below can
        // bring.
        engine.queueTransaction (version.get());
        waitUntilSentAndAnswered (*version);
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        EXPECT_EQ (waitForEnd (*version), c.state) << c.what;
        // waitUntilSentAndAnswered takes a non-empty log as a sign that the request arrived, so an
        // entry left from this case would satisfy that check too early in the next.
        device.clearRequestLog();
    }

    device.clearFaults();
    clock.advance (10000); // lets the delayed reply leave: replies keep their order
    // Replaces the 0 a probe normally gets, and for one result only: it is set again below for the
    // stream.
    device.setNextResultCode (5);
    auto unknown = request (Fn::probe, DeviceModel::anyDevice);
    ASSERT_EQ (run (*unknown), SysExTransaction::complete);
    EXPECT_EQ (resultOf (*unknown).code, 5);

    // A stream message answered with a non-zero code ends the sender's run with that code.
    const std::vector<juce::uint16> words (SimulatedKR5::presetWordCount, 3);
    // The next result is the one for the header, so the sender's run ends at the first message of
    // the stream.
    device.setNextResultCode (6);
    EXPECT_EQ (sendStream (presetStream (1, words, checkOf (words))), SysExMultiMsgTimer::deviceError);
    EXPECT_EQ (engine.getMultiMessageSender().getErrorCode(), 6);
}

TEST_F (SimulatedKR5Test, ClearingFaultsDropsTheRepliesStillQueuedAsPackets)
{
    // Small packets with long gaps keep most of the reply queued in the device when the
    // transaction times out.
    device.splitRepliesIntoPackets (4, 2000);
    auto slow = request (0x08);
    engine.queueTransaction (slow.get());
    waitUntilSentAndAnswered (*slow);
    ASSERT_GT (device.getNumPendingReplies(), 5) << "the version reply leaves over several packets";
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    EXPECT_EQ (waitForEnd (*slow), SysExTransaction::timedOut);

    device.clearFaults();
    // Replies leave in order, so a packet still queued here would hold back the answer to the next
    // request.
    EXPECT_EQ (device.getNumPendingReplies(), 0);
    auto version = request (0x08);
    ASSERT_EQ (run (*version), SysExTransaction::complete) << "no packet of the old reply holds it up";
    EXPECT_EQ (version->getNumResponses(), 1);
}

TEST_F (SimulatedKR5Test, WatchdogNoticesUnplugAndReopensAfterReplug)
{
    device.unplug();
    engine.scanPorts();
    // The watchdog goes by the manual clock, so it looks at the ports again only after this step.
    // Closing them happens on the engine's thread, hence the polling in real time.
    clock.advance (1001);

    for (int i = 0; i < 2000 && engine.isOutputOpen(); ++i)
        juce::Thread::sleep (1);

    EXPECT_FALSE (engine.isInputOpen());
    EXPECT_FALSE (engine.isOutputOpen());

    auto failing = request (Fn::version);
    // Ends as timed out although the clock is not advanced: with no port open the request fails
    // without waiting for its time-out.
    EXPECT_EQ (run (*failing), SysExTransaction::timedOut);
    EXPECT_TRUE (device.getRequestLog().isEmpty());

    device.replug();
    engine.scanPorts();

    for (int i = 0; i < 2000 && ! engine.isConnected(); ++i)
    {
        // Stepped on every round, since reopening may take the watchdog more than one pass.
        clock.advance (1001);
        juce::Thread::sleep (1);
    }

    EXPECT_TRUE (engine.isConnected());
    auto version = request (Fn::version);
    EXPECT_EQ (run (*version), SysExTransaction::complete);
}

TEST_F (SimulatedKR5Test, MultiMessageSenderStoresAPresetStream)
{
    std::vector<juce::uint16> words (SimulatedKR5::presetWordCount);

    // Counts 11, 14, 17 and so on, without wrapping inside a preset. Every word is therefore
    // different, and a data message lost, repeated or out of place would show in the comparison.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (juce::uint16) (i * 3 + 11);

    EXPECT_EQ (sendStream (presetStream (3 * 128 + 4, words, checkOf (words))), SysExMultiMsgTimer::done);
    const auto& sender = engine.getMultiMessageSender();
    // The header, eight data messages and the check.
    EXPECT_EQ (sender.getSentCount(), 10);
    EXPECT_EQ (device.getPreset (3 * 128 + 4), words);
}

TEST_F (SimulatedKR5Test, TheAmpsLevelBalanceAndDriveTextsCarryTheirUnits)
{
    const float halfValue = 0.5f;
    juce::uint32 half = 0;
    // The value field of a parameter message is an integer that carries the bits of a float, so
    // 0.5 travels as 0x3F000000.
    std::memcpy (&half, &halfValue, sizeof (half));

    struct Case
    {
        int parameter;
        const char* text;
    };

    for (auto c : { Case { 1, "0.50 dB" }, Case { 2, "0.50 %" }, Case { 11, "0.50 dB" }, Case { 60, "0.50" } })
    {
        // The text is made from the stored value, so the value has to be set before it is asked
        // for.
        ASSERT_EQ (exchange ({ paramKindSetValue, 58, c.parameter, half })->status, 0);
        auto text = exchange ({ paramKindValueWithText, 58, c.parameter });
        // The text ends at the length given in the message, not at a terminating zero.
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) text->data, text->length), c.text) << c.parameter;
    }
}

TEST_F (SimulatedKR5Test, ParameterMessagesReadAndWriteTheEditState)
{
    const float halfValue = 0.5f;
    juce::uint32 half = 0;
    std::memcpy (&half, &halfValue, sizeof (half));
    auto set = exchange ({ paramKindSetValue, 3, 7, half });
    ASSERT_EQ (set->status, 0);
    // A set is answered with the value in the same form it was sent, unlike the read below, which
    // gives a place in the range.
    EXPECT_EQ (set->value, half);

    // Read back: its place in the parameter's range 0 to 10, with the device's text of it.
    auto text = exchange ({ paramKindValueWithText, 3, 7 });
    float place = 0.0f;
    std::memcpy (&place, &text->value, sizeof (place));
    // The 0.5 written above lies at 0.5 / 10 of the range; the value itself appears only in the
    // text.
    EXPECT_FLOAT_EQ (place, 0.05f);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) text->data, text->length), "0.50");

    // Asking for the first parameter of the name gives the whole name as text, not just one
    // character.
    auto name = exchange ({ paramKindValueWithText, 1, 1348 });
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) name->data, name->length), "KR5");

    EXPECT_EQ (exchange ({ paramKindRawValue, 3, 11 })->value, 0u);

    auto record = exchange ({ paramKindBlockRecord, 3, 0 });
    // The length is asserted before the bytes are looked at, so a short or missing record stops
    // the test here.
    ASSERT_EQ (record->length, SimulatedParameters::blockRecordSize);
    EXPECT_EQ (record->data[0], 3);
    EXPECT_NE (exchange ({ paramKindBlockRecord, 77, 0 })->status, 0);

    // Has to be read after the write above, which sets the edited mark, and before the preset
    // change below.
    auto status = exchange ({ paramKindPresetStatus, 0, 0 });
    ASSERT_EQ (status->length, SimulatedParameters::presetStatusSize);
    EXPECT_EQ (status->data[4], 1); // edited by the write above
    EXPECT_EQ (status->data[304], 3); // the first grid cell holds block 3

    // The preset number travels as a plain integer in the value field, not as float bits.
    EXPECT_EQ (exchange ({ paramKindChangePreset, 0, 0, 7 })->status, 0);
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }), 7);
    EXPECT_NE (exchange ({ 99, 0, 0 })->status, 0);
}

TEST_F (SimulatedKR5Test, RefusingPortsStayListedButDoNotOpenUntilCleared)
{
    // Exists only because openInput needs a callback; it drops whatever it is given.
    struct Silent final : public juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
    } silent;

    const auto inputId = device.getIdentity().inputIdentifier;
    const auto outputId = device.getIdentity().outputIdentifier;

    device.refusePortOpening (true);
    EXPECT_EQ (device.getAvailableInputs().size(), 1);
    EXPECT_EQ (device.getAvailableOutputs().size(), 1);
    // Asks the device directly, past the engine, whose own ports were opened before the refusal
    // began and are not affected by it.
    EXPECT_EQ (device.openInput (inputId, silent), nullptr);
    EXPECT_EQ (device.openOutput (outputId), nullptr);
    EXPECT_TRUE (engine.isConnected()) << "ports already open stay open";

    device.clearFaults();
    EXPECT_NE (device.openInput (inputId, silent), nullptr);
    EXPECT_NE (device.openOutput (outputId), nullptr);
}

TEST_F (SimulatedKR5Test, TheNameWrittenToTheGlobalBlockBecomesTheDeviceNameOnCode27)
{
    const juce::String name ("Gig Rig");

    // The name takes 32 parameters, 1348 to 1379, one character each as a float: 'G' is sent as
    // 71.0. Places past the end are set to zero, so no tail of a longer earlier name remains.
    for (int i = 0; i < 32; ++i)
    {
        const auto code = i < name.length() ? (float) name[i] : 0.0f;
        juce::uint32 bits = 0;
        std::memcpy (&bits, &code, sizeof (bits));
        EXPECT_EQ (exchange ({ paramKindSetValue, 1, 1348 + i, bits })->status, 0);
    }

    const auto nameOf = [] (const ParamMessage& reply) { return juce::String::fromUTF8 ((const char*) reply.data, reply.length); };
    // The characters written and the name the device goes by are kept apart until the tuner
    // message with the take-name code arrives.
    EXPECT_EQ (nameOf (*exchange ({ paramKindValueWithText, 1, 1348 })), "KR5") << "written, not yet taken";

    // These messages carry the default value 0, so if kind 0 wrote anything it would wipe the
    // name; the check for 'G' below would notice.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (exchange ({ 0, 1, 1348 + i })->status, 0) << "kind 0 is acknowledged";

    // 1348 + 32 = 1380 is the first parameter after the name.
    EXPECT_EQ (exchange ({ 0, 1, 1380 })->status, SimulatedParameters::unsupportedStatus) << "past the name";
    EXPECT_FLOAT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getValue (1, 0, 1348); }), (float) 'G')
        << "kind 0 changes nothing";

    // Switched on beforehand so that a name message wrongly taken as leaving the tuner would be
    // seen.
    device.changeParameters ([] (SimulatedParameters& p) { p.setTunerActive (true); });
    auto rename = request (SysExFunction::tuner, kr5, { TunerMode::takeDeviceName });
    // No reply is expected to this message, so the test waits for the device to be idle instead of
    // for a response; by then the name has been taken.
    rename->setExpectedResponses (0);
    engine.queueTransaction (rename.get());
    waitUntilSentAndAnswered (*rename);
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getDeviceName(); }), "Gig Rig");
    EXPECT_TRUE (device.readParameters ([] (const SimulatedParameters& p) { return p.isTunerActive(); })) << "the tuner is left alone";
    EXPECT_EQ (nameOf (*exchange ({ paramKindValueWithText, 1, 1348 })), "Gig Rig");

    // The tuner is still active here, so leaving first and entering second makes both messages
    // change the state.
    for (juce::uint8 code : { TunerMode::leave, TunerMode::enter })
    {
        auto tuner = request (SysExFunction::tuner, kr5, { code });
        EXPECT_EQ (run (*tuner), SysExTransaction::complete);
        EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.isTunerActive(); }), code == TunerMode::enter);
    }
}

/*
 * Checks which callbacks a parameter reply leads to and what values, texts and ids they carry. A
 * typical test prepares the simulated device, sends requests through the recording object,
 * services the engine until it is idle and then reads the recorded callbacks, which arrive in the
 * order of the requests. Replies the simulated device would not send are built by hand and passed
 * straight to handleReply(). The record keeps growing, so tests with several phases clear it in
 * between.
 */
#include "RequestMixInFixture.h"

#include "effects/EffectCatalogue.h"
#include "support/Bytes.h"

namespace
{
using MixInReplyTest = RequestMixInTest;

using TestBytes::bytesOf;
} // namespace

TEST_F (MixInReplyTest, AValueWithTextGivesAtMost31CharactersWithHighBytesAsBlanks)
{
    juce::MemoryBlock forty;

    for (int i = 0; i < 40; ++i)
    {
        // Byte 2 is a high byte and the rest are letters, so the text starts with "ab", a blank
        // and "d". Forty bytes are more than the 31 characters that are kept.
        const auto byte = (juce::uint8) (i == 2 ? 0x85 : 'a' + i % 26);
        forty.append (&byte, 1);
    }

    device.changeParameters ([&] (SimulatedParameters& p) { p.setDisplayText (46, 5, forty); });
    comm.requestParamValueText (46, 5);
    ASSERT_TRUE (serviceUntilIdle());

    const auto replies = comm.named ("valueText");
    ASSERT_EQ (replies.size(), 1u);
    EXPECT_EQ (replies[0].info.text.length(), 31);
    EXPECT_EQ (replies[0].info.text.substring (0, 4), "ab d");
    EXPECT_EQ (replies[0].a, 46);
    EXPECT_EQ (replies[0].b, 5);
}

// An echo treats a high byte differently from a value with text: at the first place it empties the
// whole text instead of turning into a blank. The value of the echo still arrives.
TEST_F (MixInReplyTest, TheTextOfAnEchoThatStartsWithAHighByteIsEmpty)
{
    device.changeParameters ([&] (SimulatedParameters& p)
    {
        p.setDisplayText (46, 6, bytesOf ({ 0x80, 'd', 'B' }));
        p.setDisplayText (46, 7, bytesOf ({ '-', '3', 0, 'x' }));
    });
    comm.setParameter (edit (46, 6, 9, 0.5f), false, nullptr);
    comm.setParameter (edit (46, 7, 12, 0.5f), false, nullptr);
    ASSERT_TRUE (serviceUntilIdle());

    const auto replies = comm.named ("valueText");
    ASSERT_EQ (replies.size(), 2u);
    EXPECT_EQ (replies[0].info.text, "");
    EXPECT_EQ (replies[0].info.value, 0.5f);
    EXPECT_EQ (replies[1].info.text, "-3") << "up to the first 0";
}

TEST_F (MixInReplyTest, TheGlobalValuesInHundredthsTakeTheirValueFromTheText)
{
    // Both parameters get the text "250", but only 1340 lies in the range read as hundredths,
    // where it becomes 2.5. Parameter 1358 lies above the range and keeps its own value of 0.
    device.changeParameters ([&] (SimulatedParameters& p)
    {
        p.setDisplayText (1, 1340, bytesOf ("250"));
        p.setDisplayText (1, 1348 + 10, bytesOf ("250"));
    });

    // The value sent is 0.75, so the 2.5 expected from the echo can only come from the text.
    comm.setParameter (edit (1, 1340, 9, 0.75f), false, nullptr);
    comm.requestParamValueText (1, 1340);
    comm.requestParamValueText (1, 1358);
    ASSERT_TRUE (serviceUntilIdle());

    const auto replies = comm.named ("valueText");
    ASSERT_EQ (replies.size(), 3u);
    EXPECT_FLOAT_EQ (replies[0].info.value, 2.5f) << "the echo";
    EXPECT_FLOAT_EQ (replies[1].info.value, 2.5f) << "the value with text";
    EXPECT_FLOAT_EQ (replies[2].info.value, 0.0f) << "a parameter outside 1332-1347 keeps its value";
}

TEST_F (MixInReplyTest, AStatusStopsEveryCallbackButTheResultAndTheNamedItem)
{
    // All three kinds are answered with status 3. Only the result request leads to a callback,
    // which carries the status as its value; the other two stay without any.
    device.answerKindWithStatus (paramKindNormalizedValue, 3);
    device.answerKindWithStatus (paramKindResult, 3);
    device.answerKindWithStatus (paramKindModifierId, 3);

    comm.requestParamNormalizedValue (46, 3);
    comm.requestParamState (46, 3);
    juce::MidiMessage result;
    const juce::uint32 zero = 0;
    comm.getCodec().buildRequest (result, 81, 170, 0, &zero);
    comm.sendRequest (result);
    ASSERT_TRUE (serviceUntilIdle());

    ASSERT_EQ (comm.received.size(), 1u);
    EXPECT_EQ (comm.received[0].callback, "result");
    EXPECT_EQ (comm.received[0].value, 3u);

    // The same requests without the faults show that the silence came from the status: the result
    // now reports 0 and the normalised value gets its callback.
    device.clearFaults();
    comm.received.clear();
    comm.sendRequest (result);
    comm.requestParamNormalizedValue (46, 3);
    ASSERT_TRUE (serviceUntilIdle());
    ASSERT_EQ (comm.received.size(), 2u);
    EXPECT_EQ (comm.received[0].value, 0u) << "a result of 0";
    EXPECT_EQ (comm.received[1].callback, "normalized");
}

TEST_F (MixInReplyTest, ANamedItemWithAStatusIsEmpty)
{
    // Asks for the name of one value of a parameter; the value travels in the request as its
    // index.
    const auto askName = [this] (int block, int parameter, juce::uint32 value)
    {
        juce::MidiMessage message;
        comm.getCodec().buildRequest (message, 31, block, parameter, &value);
        comm.sendRequest (message);
    };

    askName (46, 12, 1);
    askName (46, 12, 99); // outside the names: the device answers with a status
    ASSERT_TRUE (serviceUntilIdle());

    const auto items = comm.named ("namedItem");
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ ((std::array<int, 2> { items[0].a, items[0].b }), (std::array<int, 2> { 46, 12 }));
    EXPECT_EQ (items[0].text, "Optical Compressor");
    // With a status the callback still comes, but block and parameter are 0 as well as the text
    // being empty, so a receiver cannot tell from it which request failed.
    EXPECT_EQ ((std::array<int, 2> { items[1].a, items[1].b }), (std::array<int, 2> { 0, 0 }));
    EXPECT_EQ (items[1].text, "");
}

TEST_F (MixInReplyTest, ANamedItemOfMoreThan32BytesHasAnEmptyName)
{
    // No firmware of the simulated KR5 sends such a name; the reply is built as a faulty one would.
    auto reply = std::make_unique<ParamMessage>();
    reply->kind = paramKindValueName;
    reply->a = 46;
    reply->b = 12;
    reply->length = 40;
    std::memset (reply->data, 'n', 40);

    juce::MidiMessage message;
    comm.getCodec().buildMessage (message, *reply);
    // The transaction has an empty request and gets its response by hand, so handleReply() is
    // tested without the engine or the device.
    SysExTransaction transaction { juce::MidiMessage() };
    transaction.addResponse (message);
    comm.handleReply (&transaction);

    // The longest name that is accepted has 32 bytes. Only the length changes; the data still
    // holds 40 letters, so the expected 32 also show that the length is what limits the name.
    reply->length = 32;
    comm.getCodec().buildMessage (message, *reply);
    SysExTransaction longest { juce::MidiMessage() };
    longest.addResponse (message);
    comm.handleReply (&longest);

    const auto items = comm.named ("namedItem");
    ASSERT_EQ (items.size(), 2u);
    // Unlike a reply with a status, a name that is too long keeps its block and parameter.
    EXPECT_EQ ((std::array<int, 2> { items[0].a, items[0].b }), (std::array<int, 2> { 46, 12 }));
    EXPECT_EQ (items[0].text, "");
    EXPECT_EQ (items[1].text, juce::String::repeatedString ("n", 32));
}

TEST_F (MixInReplyTest, TheDefinitionIsStoredBeforeItsCallback)
{
    comm.requestParamDefinition (58, 20);
    // This request brings no definition callback, so just one is expected although two were asked
    // for.
    comm.requestParamDefinition (250, 1); // an id the device does not describe
    ASSERT_TRUE (serviceUntilIdle());

    const auto definitions = comm.named ("definition");
    ASSERT_EQ (definitions.size(), 1u);
    EXPECT_EQ ((std::array<int, 2> { definitions[0].a, definitions[0].b }), (std::array<int, 2> { 58, 20 }));

    // The definition is read back from the shared catalogue rather than from the callback, because
    // later replies take their value type and range from there.
    auto definition = effects.getParamDefinition (58, 20);
    ASSERT_NE (definition, nullptr);
    EXPECT_EQ (definition->getProperties().getValueKind(), 11);
    EXPECT_EQ (definition->getProperties().minimum, 1.0f);
    EXPECT_EQ (definition->getProperties().maximum, 8.0f);
}

TEST_F (MixInReplyTest, GraphsModifiersScenesAndGlobalLinksReachTheirCallbacks)
{
    // The value edit and the channel request together bring the change counter to 2, the number
    // that the graph value reply has to report below.
    device.changeParameters ([] (SimulatedParameters& p)
    {
        p.editValue (42, 0, 0, 0.5f); // one change: the counter and the graphs move on
        ParamMessage request, reply;
        request.kind = paramKindSetBlockChannel; // the channel of block 42
        request.a = 42;
        request.value = 2;
        p.answer (request, reply);
    });

    // The trace is read before the requests go out and is compared with the floats of the graph
    // data reply.
    const auto trace = device.readParameters ([] (const SimulatedParameters& p) { return p.getGraphTrace (42, 1); });
    const auto changes = device.readParameters ([] (const SimulatedParameters& p) { return p.getChangeCounter (42); });
    ASSERT_EQ (changes, 2);

    comm.requestGraphValue (42, 1);
    comm.requestGraphData (42, 1);
    comm.requestParamState (42, 9);

    juce::MidiMessage message;
    const juce::uint32 zero = 0;

    // The order matters: 58 attaches a modifier and 57 then asks for it, so both answer with the
    // same id, while the state request sent before them still gives 0. The other three lead to the
    // scene channel, scene bypass and global link callbacks.
    for (const auto kind : { 58, 57, 88, 90, 122 })
    {
        comm.getCodec().buildRequest (message, kind, 42, 9, &zero);
        comm.sendRequest (message);
    }

    ASSERT_TRUE (serviceUntilIdle());

    // The id can be read only now, because the device assigns it while it handles the attach
    // request.
    const auto modifier = device.readParameters ([] (const SimulatedParameters& p) { return p.getModifier (42, 9); });
    ASSERT_GE (modifier, SimulatedParameters::firstModifierId);
    ASSERT_LE (modifier, SimulatedParameters::lastModifierId);

    ASSERT_EQ (comm.received.size(), 8u);
    EXPECT_EQ (comm.received[0].callback, "graphValue");
    EXPECT_EQ (comm.received[0].value, (juce::uint32) changes);
    EXPECT_EQ (comm.received[1].callback, "graphData");
    EXPECT_EQ (comm.received[1].floats, trace);
    EXPECT_EQ (comm.getLastGraphIndex(), 1);
    EXPECT_EQ (comm.received[2].callback, "paramState");
    EXPECT_EQ (comm.received[2].value, 0u) << "no modifier before the attach";
    EXPECT_EQ (comm.received[3].callback, "paramState");
    EXPECT_EQ (comm.received[3].value, (juce::uint32) modifier) << "the attach answers the modifier";
    EXPECT_EQ (comm.received[4].value, (juce::uint32) modifier) << "and the query finds it";
    EXPECT_EQ (comm.received[5].callback, "sceneChannel");
    EXPECT_EQ (comm.received[5].value, 2u);
    EXPECT_EQ (comm.received[6].callback, "sceneBypass");
    EXPECT_EQ (comm.received[7].callback, "globalLink");
}

TEST_F (MixInReplyTest, ObjectValuesUpdateTheWatchedBlocksAndArePolledAgainAfterTheTimeOut)
{
    // A separate object is needed here: it is given the KR5 device manager, while the fixture's
    // generic one keeps no counters and would ask for nothing.
    RecordingComm watcher { Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
    watcher.setModel (SimulatedKR5::model);
    auto& watched = watcher.getWatchedObjects();
    watched.addObject (42);
    watched.addObject (10);

    watcher.pollObjectValues();
    EXPECT_EQ (watcher.getOutstandingRequests().size(), 2);
    watcher.pollObjectValues();
    EXPECT_EQ (watcher.getOutstandingRequests().size(), 2) << "pending entries are not asked again";
    ASSERT_TRUE (serviceUntilIdle (watcher));

    EXPECT_EQ (watched.getObject (0)->counter, 0);
    EXPECT_EQ (watched.getObject (0)->seenCounter, -1) << "a counter of 0 counts as never seen";
    EXPECT_FALSE (watched.getObject (0)->request.pending);

    // An edit on the front panel raises the counter of block 42 alone; block 10 stays at 0. Two
    // polls of two objects make four callbacks so far.
    ASSERT_TRUE (device.frontPanelEditValue (42, 3, 0, 0.25f));
    watcher.pollObjectValues();
    ASSERT_TRUE (serviceUntilIdle (watcher));
    EXPECT_EQ (watched.getObject (0)->counter, 1);
    EXPECT_EQ (watched.getObject (1)->counter, 0);
    EXPECT_EQ (watcher.named ("objectValue").size(), 4u);

    device.clearRequestLog();
    // Both replies of the next poll are lost, so its entries stay pending until they time out.
    device.dropNextReplies (2);
    watcher.pollObjectValues();
    ASSERT_TRUE (waitUntilAnswered (1));
    // The limit itself does not count as late: at exactly 3000 ms the entries are still pending,
    // and one millisecond more makes the next poll ask again.
    clock.advance (Z3ComponentComm::requestTimeoutMs);
    watcher.pollObjectValues();
    EXPECT_EQ (watcher.getOutstandingRequests().size(), 2) << "3000 ms is not yet past the time-out";

    clock.advance (1);
    // The second request reaches the device only after the first has timed out, so the poll has to
    // wait for it here. The two late requests are still outstanding when the two new ones join
    // them, which makes four.
    ASSERT_TRUE (waitUntilAnswered (2));
    watcher.pollObjectValues();
    EXPECT_EQ (watcher.getOutstandingRequests().size(), 4) << "asked again after 3000 ms";
    clock.advance (Z3ComponentComm::requestTimeoutMs + 1); // the second dropped reply times out too
    ASSERT_TRUE (serviceUntilIdle (watcher));
    EXPECT_EQ (receivedKinds(), (std::vector<int> { 123, 123, 123, 123 }));
}

TEST_F (MixInReplyTest, WithoutCountersNoObjectValueIsAsked)
{
    // A watched block is needed so that the empty request list is not merely due to having nothing
    // to watch.
    comm.getWatchedObjects().addObject (42);
    comm.pollObjectValues(); // the fixture's generic device manager keeps no counters
    EXPECT_TRUE (comm.getOutstandingRequests().isEmpty());
}

//==============================================================================
TEST_F (MixInReplyTest, IntegerValuesFollowTheRulesOfTheirReplyKind)
{
    struct Case
    {
        const char* what;
        int requestKind; // 9: an echo (rule A), 25: normalised (rule B), 26: with text (rule C)
        int type;
        float minimum, maximum, value;
        int expected;
    };

    // A scaled value is minimum + value * (maximum - minimum), with halves rounded away from zero:
    // 0.25 on 0 to 10 gives 2.5 and so 3, and 0.75 on -10 to 0 gives -2.5 and so -3. Type 14 shows
    // the difference between the rules: 0.25 on -12 to 12 is -6 with text but 0 as an echo, where
    // it is not scaled.
    const Case cases[] {
        { "echo, 0 to 10", 9, 1, 0.0f, 10.0f, 0.25f, 3 },
        { "echo, -10 to 0", 9, 2, -10.0f, 0.0f, 0.75f, -3 },
        { "echo, on/off at 0.5", 9, 13, 0.0f, 1.0f, 0.5f, 1 },
        { "echo, on/off below 0.5", 9, 13, 0.0f, 1.0f, 0.49f, 0 },
        { "echo, type 14 is not scaled", 82, 14, -12.0f, 12.0f, 0.25f, 0 },
        { "echo, type 12", 16, 12, 0.0f, 4.0f, 0.5f, 2 },
        { "normalised, type 10", 25, 10, 0.0f, 10.0f, 0.25f, 3 },
        { "normalised, on/off is not scaled", 25, 13, 0.0f, 1.0f, 0.9f, 0 },
        { "with text, type 14", 26, 14, -12.0f, 12.0f, 0.25f, -6 },
        { "with text, type 11", 26, 11, 1.0f, 8.0f, 0.5f, 5 },
        { "with text, type 0", 26, 0, 0.0f, 10.0f, 0.5f, 0 },
        { "with text, on/off at 0.5", 26, 13, 0.0f, 1.0f, 0.5f, 1 },
        { "with text, on/off below 0.5", 26, 13, 0.0f, 1.0f, 0.49f, 0 },
    };

    int parameter = 30; // past the parameters the simulated KR5 defines for this block

    for (const auto& c : cases)
    {
        comm.received.clear();
        // Each case gets a parameter of its own, 31 to 43, so that no definition or stored value
        // of an earlier case can affect it. The request for parameter 60 after the loop therefore
        // meets no definition and gives 0.
        ++parameter;
        defineParameter (42, parameter, c.type, c.minimum, c.maximum);
        // The device keeps device units: on its range 0 to 10 the normalised value is a tenth.
        const auto deviceUnits = c.requestKind == 25 || c.requestKind == 26 ? 10.0f * c.value : c.value;
        // For a normalised case with 0.25 the device stores 2.5, which comes back as 0.25 of its
        // range.
        ASSERT_TRUE (device.frontPanelEditValue (42, parameter, 0, deviceUnits));

        if (c.requestKind == 25)
            comm.requestParamNormalizedValue (42, parameter);
        else if (c.requestKind == 26)
            comm.requestParamValueText (42, parameter);
        else
            comm.setParameter (edit (42, parameter, c.requestKind, c.value), false, nullptr);

        ASSERT_TRUE (serviceUntilIdle());
        ASSERT_EQ (comm.received.size(), 1u) << c.what;
        EXPECT_EQ (comm.received[0].info.intValue, c.expected) << c.what;
        EXPECT_FLOAT_EQ (comm.received[0].info.value, c.value) << c.what;
    }

    comm.received.clear();
    comm.requestParamValueText (42, 60); // no definition
    ASSERT_TRUE (serviceUntilIdle());
    ASSERT_EQ (comm.received.size(), 1u);
    EXPECT_EQ (comm.received[0].info.intValue, 0);
}

// Models 16 and 17 cut the unscaled value towards zero, so 3.7 gives 3 and -2.7 gives -2. Model 18
// follows the usual rule on the range 0 to 10 and gives 37 and -27.
TEST_F (MixInReplyTest, ModelsSixteenAndSeventeenTruncateOneParameterOfEffectTypeTen)
{
    const auto block = getFirstEffectIdOfType (10);
    ASSERT_GT (block, 0);
    constexpr juce::uint16 parameter = 134;
    defineParameter (block, parameter, 1, 0.0f, 10.0f);

    for (const auto model : { 16, 17, 18 })
    {
        // Both values lie outside 0 to 1 on purpose: inside it, cutting would nearly always give 0
        // and the sign would not be tested.
        for (const auto value : { 3.7f, -2.7f })
        {
            comm.received.clear();
            // The block has to be in the grid before it can be edited. From the second round on it
            // is already there, so its presence is accepted as well as a successful insert.
            ASSERT_TRUE (device.frontPanelInsertBlock (60, block) || device.readParameters ([=] (const SimulatedParameters& p) { return p.hasBlock (block); }));
            // A value with text is the stored one's place in its range, here the four names 0 to 3.
            ASSERT_TRUE (device.frontPanelEditValue (block, parameter, 0, 3.0f * value));

            // The request goes out for the simulated KR5; the reply is read as the model's.
            comm.setModel (SimulatedKR5::model);
            auto* request = comm.requestParamValueText (block, parameter);
            // The reply has to have arrived but not yet been handled when the model changes.
            // serviceUntilIdle() would handle it at once under the model of the request, so it is
            // called only after the switch.
            ASSERT_TRUE (waitUntilEnded (request));
            comm.setModel (model);
            ASSERT_TRUE (serviceUntilIdle());

            ASSERT_EQ (comm.received.size(), 1u);
            const auto expected = model == 18 ? (int) std::round (10.0 * value) : (int) value;
            EXPECT_EQ (comm.received[0].info.intValue, expected) << "model " << model << ", value " << value;
        }
    }
}

TEST_F (MixInReplyTest, RepliesThatAreShortOfAnotherFunctionOrForeignReachNoParameterCallback)
{
    // A request answered by a result message, as a device does for a function it does not know,
    // reaches only the callback of other replies; a reply that is not a full parameter message
    // reaches none.
    juce::MidiMessage unknownFunction;
    const juce::uint8 payload[] { 1, 2 };
    // The device does not know function 0x55 and answers with a result message, which is not a
    // parameter reply and so ends up in the callback for other replies.
    buildSysEx (unknownFunction, 0x55, payload, sizeof (payload), SimulatedKR5::model);
    comm.sendRequest (unknownFunction);
    ASSERT_TRUE (serviceUntilIdle());
    ASSERT_EQ (comm.received.size(), 1u);
    EXPECT_EQ (comm.received[0].callback, "other");

    comm.received.clear();
    // The first reply has the right function but only two bytes of payload. The second is long but
    // carries another function. The third is written out in full because makeFrame() is used for
    // the device's own frames.
    const Bytes replies[] { makeFrame (SimulatedKR5::model, SysExFunction::parameter, { 26, 0 }),
                            makeFrame (SimulatedKR5::model, SysExFunction::version, Bytes (20, 0)),
                            { 0xF0, 0x00, 0x7E, 0x4B, 0x12, 0x01, 26, 0, 0, 0xF7 } };

    for (const auto& reply : replies)
    {
        SysExTransaction transaction { juce::MidiMessage() };
        transaction.addResponse (toMidi (reply));
        comm.handleReply (&transaction);
    }

    // A transaction that never got a response and a null pointer are both valid arguments, and
    // neither may lead to a callback.
    SysExTransaction unanswered { juce::MidiMessage() };
    comm.handleReply (&unanswered);
    comm.handleReply (nullptr);
    EXPECT_TRUE (comm.received.empty());
}

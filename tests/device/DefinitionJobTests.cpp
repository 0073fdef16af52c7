/*
 * Runs jobs of the KR5's worker thread against the simulated device and checks both what was asked
 * and what was stored. Most tests identify the device, prepare its faults or contents, start a new
 * worker with a job code, and then compare the device's request log and the effect manager with
 * what they expect. The worker is a real thread, but its request timeouts follow the fixture's
 * clock. A test with an unanswered request therefore has to wait until the device has received it
 * and then advance the clock, or the job would not go on.
 */
#include "DeviceTestFixture.h"
#include "effects/EffectCatalogue.h"
#include "simulator/SimulatedAmpTypes.h"

#include <limits>

namespace
{
/** Jobs of the KR5's worker run against the simulated KR5, and what they stored. */
class DefinitionJobTest : public SimulatedDeviceTest
{
protected:
    // The identity is handed to the worker directly, so a test can also try a model that the
    // simulated device does not have, such as 99.
    std::unique_ptr<KR5DeviceManagerThread> makeWorker (juce::uint8 model = SimulatedKR5::model)
    {
        DeviceVersionInfo identity;
        identity.model = model;
        identity.major = 12;
        return std::make_unique<KR5DeviceManagerThread> (&engine, &devices, identity, "Job");
    }

    /** Starts a job and waits (in real time) for its end; returns the job result. */
    bool runJob (DeviceManagerThread& worker, int code, int argument)
    {
        EXPECT_TRUE (worker.startJob (code, argument));
        return finishJob (worker);
    }

    // Separate from runJob so that a test can move the clock or request an exit between the start
    // and the end of a job. The result is read after the wait, when the thread has ended.
    bool finishJob (DeviceManagerThread& worker)
    {
        EXPECT_TRUE (worker.waitForThreadToExit (60000));
        return worker.getJobResult();
    }

    /** Lets the request that the device left unanswered time out once it has been sent as the
        count-th request. */
    void timeOutRequest (int count)
    {
        // The order matters: if the clock jumped before the request was sent, the request's
        // timeout would start after the jump and not run out. Waiting for the device to be idle
        // makes sure that no reply is still on its way.
        ASSERT_TRUE (waitForRequests (count));
        ASSERT_TRUE (device.waitUntilIdle());
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    }

    // Keeps the order of arrival and the repeats, so a request that was tried three times shows up
    // as three equal values.
    std::vector<juce::uint32> valuesOfKind (int kind) const
    {
        std::vector<juce::uint32> values;

        for (const auto& message : receivedParamMessages())
            if (message.kind == kind)
                values.push_back (message.value);

        return values;
    }

    ParamDefinition::Ptr list (int effectId, int parameterId) const { return effects.getParamDefinition (effectId, parameterId); }

    /** The value names of a definition; none when it is absent. */
    juce::StringArray namesOf (int effectId, int parameterId) const
    {
        const auto definition = list (effectId, parameterId);
        return definition != nullptr ? definition->getValueNames() : juce::StringArray();
    }
};

// Both ends are included: 3072 to 3260 gives 189 values. The last value has to be below the
// largest juce::uint32, as the counter would otherwise wrap to 0 and the loop would not end.
std::vector<juce::uint32> range (juce::uint32 first, juce::uint32 last)
{
    std::vector<juce::uint32> values;

    for (auto value = first; value <= last; ++value)
        values.push_back (value);

    return values;
}
} // namespace

TEST_F (DefinitionJobTest, TheParameterFilterReadsOnlyTheListedIdsOfThreeTypes)
{
    const auto worker = makeWorker();
    EXPECT_FALSE (worker->shouldReadParam (1, 0));
    EXPECT_FALSE (worker->shouldReadParam (1, 48));
    EXPECT_TRUE (worker->shouldReadParam (1, 3612));
    // Type 2 has no list of its own, so even a parameter as high as 12345 is read.
    EXPECT_TRUE (worker->shouldReadParam (2, 12345));
    EXPECT_TRUE (worker->shouldReadParam (56, 972));
    EXPECT_FALSE (worker->shouldReadParam (57, 1333));

    // The remote assignments of the MIDI/remote panel: 148-915 and 1300-1347.
    for (const auto parameter : { 148, 915, 1300, 1347 })
        EXPECT_TRUE (worker->shouldReadParam (1, parameter)) << parameter;

    for (const auto parameter : { 147, 916, 1299, 1348 })
        EXPECT_FALSE (worker->shouldReadParam (1, parameter)) << parameter;

    // Counting over 20000 ids finds a wrongly admitted one that the samples above miss. For type 1
    // the ranges 148-915 and 1300-1347 give 768 and 48 ids, and 224 more lie outside them.
    for (const auto& [type, count] : { std::pair (1, 224 + 768 + 48), std::pair (56, 8), std::pair (57, 50) })
    {
        int admitted = 0;

        for (int parameter = 0; parameter < 20000; ++parameter)
            admitted += worker->shouldReadParam (type, parameter) ? 1 : 0;

        EXPECT_EQ (admitted, count) << "type " << type;
    }
}

TEST_F (DefinitionJobTest, ACabBankIsReadSlotBySlot)
{
    identify();
    auto worker = makeWorker();
    // A cabinet request carries the bank's start plus the slot. The legacy bank starts at 3 * 1024
    // = 3072, and its 189 slots end at 3260.
    EXPECT_TRUE (runJob (*worker, jobReadCabNames, DeviceManagerThread::legacyBank));
    EXPECT_EQ (valuesOfKind (paramKindCabName), range (3072, 3260));
    EXPECT_EQ (worker->getCabNames().size(), 189);
    EXPECT_EQ (worker->getCabNames()[0].first, "EMPTY");

    device.clearRequestLog();
    // A new worker starts with no cabinet names, so the empty list below belongs to the refused
    // bank and not to the job before.
    worker = makeWorker();
    EXPECT_FALSE (runJob (*worker, jobReadCabNames, 5)) << "no such bank";
    EXPECT_EQ (numReceived(), 0);
    EXPECT_TRUE (worker->getCabNames().isEmpty());
}

TEST_F (DefinitionJobTest, AUserSlotThatNeverAnswersIsLeftOutAndAHighNameIsEmpty)
{
    identify();
    // The user bank starts at 2048 and its slots count from 0 here. Slot 4 will have no entry, so
    // the slots after it move down by one in the list: slot 6 is found at index 5 and slot 7 at
    // index 6.
    device.changeParameters ([] (SimulatedParameters& parameters) { parameters.setNameStartingHigh (paramKindCabName, 2048 + 7); });
    device.dropRepliesToParameter (paramKindCabName, 2048 + 4);
    device.changeMemory ([] (SimulatedMemory& memory)
                         {
                             auto cab = memory.getCab (SimulatedMemory::cabNumber (SimulatedMemory::factory1, 0));
                             cab[7] |= 0xB0000000u; // a high-resolution tag in byte 31
                             memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 6), cab);
                         });

    auto worker = makeWorker();
    ASSERT_TRUE (worker->startJob (jobReadCabNames, DeviceManagerThread::userAndScratchCabs));

    // Slots 0 to 3 take four requests, so the three attempts at slot 4 are requests 5, 6 and 7.
    // Each has to time out by itself before the next is sent. The status text counts slots from
    // one and stays at slot 5 meanwhile.
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        ASSERT_TRUE (waitForRequests (4 + attempt));
        ASSERT_TRUE (device.waitUntilIdle());
        juce::String status;
        worker->getStatusText (status);
        EXPECT_EQ (status, "Reading cabinet names (User, slot 5)...");
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    }

    EXPECT_FALSE (finishJob (*worker)) << "a slot went unanswered";

    const auto users = list (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::userCabNamesList);
    ASSERT_NE (users, nullptr);
    // The bank's 1024 slots without the one that did not answer.
    EXPECT_EQ (users->getNumValueNames(), 1023);
    juce::String name;
    int code = -1;
    ASSERT_TRUE (users->getValueName (5, name)); // slot 6
    EXPECT_EQ (name, "Factory 1 Cab 1");
    users->getValue (5, code);
    EXPECT_EQ (code, 1) << "a high-resolution cab";
    ASSERT_TRUE (users->getValueName (6, name)); // slot 7, whose name starts at 0x80
    EXPECT_TRUE (name.isEmpty());
    users->getValue (6, code);
    EXPECT_EQ (code, 1) << "the code of the slot read before";
    // The job reads two banks, but the worker's own list holds the last one read: the 16
    // scratchpad slots, not the 1023 user names.
    EXPECT_EQ (worker->getCabNames().size(), 16) << "the scratchpad was read after the user bank";
}

// Unlike a cabinet slot, a preset that does not answer keeps an empty entry. The index in the list
// is the preset's index, so "Six" has to stay at 6 although 5 is lacking.
TEST_F (DefinitionJobTest, PresetNamesKeepTheirIndexesWhenOneIsNotReceived)
{
    identify();
    device.changeMemory ([] (SimulatedMemory& memory)
                         {
                             memory.getPreset (5).setName ("Five");
                             memory.getPreset (6).setName ("Six");
                         });
    device.dropRepliesToParameter (paramKindPresetNameByIndex, 5);

    auto worker = makeWorker();
    EXPECT_EQ (worker->getDefinitionJobs().getPresetNameCount(), 512);
    ASSERT_TRUE (worker->startJob (jobReadPresetNames, 0));
    // Presets 0 to 4 take five requests, so the unanswered preset 5 is the sixth. One timeout is
    // enough, as a preset name is not asked again.
    timeOutRequest (6);
    EXPECT_FALSE (finishJob (*worker));
    EXPECT_EQ (valuesOfKind (paramKindPresetNameByIndex), range (0, 511));

    const auto names = list (1, 0xFFFF);
    ASSERT_NE (names, nullptr);
    ASSERT_EQ (names->getNumValueNames(), 512);
    juce::String name;
    names->getValueName (5, name);
    EXPECT_TRUE (name.isEmpty());
    names->getValueName (6, name);
    EXPECT_EQ (name, "Six");

    device.clearFaults();
    device.changeParameters ([] (SimulatedParameters& parameters) { parameters.setNameStartingHigh (paramKindPresetNameByIndex, 6); });
    worker = makeWorker();
    EXPECT_TRUE (runJob (*worker, jobReadPresetNames, 0));
    // The pointer still comes from the first job, so these checks also need the second job to
    // refill the same definition and not to replace it.
    names->getValueName (6, name);
    EXPECT_TRUE (name.isEmpty()) << "a name that starts at 0x80";
    names->getValueName (5, name);
    EXPECT_EQ (name, "Five");
}

TEST_F (DefinitionJobTest, AModelOutsideTheTableWithoutAPresetCountReadsNoName)
{
    effects.addParamValueName (1, 0xFFFF, "Old");
    auto worker = makeWorker (99);
    EXPECT_EQ (worker->getDefinitionJobs().getPresetNameCount(), 0) << "the device reported no preset count";
    // With a count of 0 there is nothing to ask and nothing that could fail, so the job succeeds;
    // the list is emptied before that.
    EXPECT_TRUE (runJob (*worker, jobReadPresetNames, 0));
    EXPECT_EQ (numReceived(), 0);
    EXPECT_EQ (namesOf (1, 0xFFFF).size(), 0) << "the stored names are emptied";
}

TEST_F (DefinitionJobTest, OneParameterIsReadAgainWithItsNamesOnlyForItsKinds)
{
    identify();
    // The stale name shows that reading a definition again empties its name list, even when no new
    // names are asked.
    effects.addParamValueName (58, 22, "Stale");
    auto worker = makeWorker();
    // The job's argument holds the parameter in the upper 16 bits and the effect in the lower
    // ones: parameter 22 of effect 58 is 22 * 65536 + 58 = 1441850.
    EXPECT_TRUE (runJob (*worker, jobReadParamDefinition, (22 << 16) | 58));
    EXPECT_EQ (valuesOfKind (paramKindDefinition).size(), 1u);
    EXPECT_TRUE (valuesOfKind (paramKindValueName).empty()) << "a type-2 parameter";
    EXPECT_EQ (list (58, 22)->getNumValueNames(), 0);
    EXPECT_EQ (list (58, 22)->getProperties().getValueKind(), 2);

    device.clearRequestLog();
    worker = makeWorker();
    EXPECT_TRUE (runJob (*worker, jobReadParamDefinition, (3 << 16) | 58));
    // Parameter 3 runs from 0 to 2, and each integer of that range is one name request.
    EXPECT_EQ (valuesOfKind (paramKindValueName), range (0, 2));
    EXPECT_EQ (list (58, 3)->getValueNames(), juce::StringArray ({ "Thru", "Mute FX Out", "Mute Out" }));
}

TEST_F (DefinitionJobTest, AllDefinitionsFillTheEffectManagerTypeByType)
{
    identify();
    constexpr int reverb = 66;
    device.changeParameters ([] (SimulatedParameters& parameters) { parameters.failBlockRecord (reverb); });
    // This list is not among those the job fills, so its absence afterwards can be put down to the
    // clearing at the start.
    effects.addParamValueName (62, 0xFFF4, "Forgotten");

    // Events that are still pending from identifying are delivered before the recorder listens, so
    // that it records those of this query.
    devices.getEvents().dispatchPendingEvent();
    DeviceEventRecorder events (devices);
    ASSERT_TRUE (devices.getNames().startQueryAllParamDefinitions());
    EXPECT_FALSE (devices.getNames().startQueryAllParamDefinitions()) << "refused while it runs";

    // The worker runs in real time while tick drives the manager, so the loop gives the thread a
    // millisecond each round. The bound of 60000 rounds ends the test if the operation hangs.
    for (int i = 0; i < 60000 && ! devices.getRunningOperations().isEmpty(); ++i)
    {
        tick();
        juce::Thread::sleep (1);
    }

    devices.getEvents().dispatchPendingEvent();
    EXPECT_EQ (ops.queryAllParamDefinitions.getState(), QelStateMachine::complete);
    EXPECT_EQ (events.codes.back(), DeviceEvent::queryAllParamDefinitionsEnded);

    // Block records in type order, the Foot Controller's count from the catalogue.
    std::vector<juce::uint32> recordIds, expectedIds;

    for (const auto& message : receivedParamMessages())
        if (message.kind == paramKindBlockRecord)
            recordIds.push_back ((juce::uint32) message.a);

    // Types without an effect give a negative id and are passed over. Effect 199 is left out
    // because no block record is asked for the Foot Controller.
    for (int type = 1; type <= 58; ++type)
        if (const auto id = getFirstEffectIdOfType (type); id >= 0 && id != 199)
            expectedIds.push_back ((juce::uint32) id);

    // A record answered with a status (the Reverb's, the shunt's) is asked twice.
    for (const auto twice : { (juce::uint32) reverb, 1024u })
        expectedIds.insert (std::find (expectedIds.begin(), expectedIds.end(), twice) + 1, twice);

    EXPECT_EQ (recordIds, expectedIds);

    // Definitions are counted on the device's side, which also shows requests whose replies stored
    // nothing.
    int reverbDefinitions = 0, globalDefinitions = 0, footDefinitions = 0;

    for (const auto& message : receivedParamMessages())
    {
        if (message.kind != paramKindDefinition)
            continue;

        reverbDefinitions += message.a == reverb ? 1 : 0;
        globalDefinitions += message.a == 1 ? 1 : 0;
        footDefinitions += message.a == 199 ? 1 : 0;
    }

    EXPECT_EQ (reverbDefinitions, 0) << "a type whose record read failed asks no definitions";
    EXPECT_EQ (globalDefinitions, 224 + 768 + 48) << "the remote assignments included";
    EXPECT_EQ (footDefinitions, 8);

    EXPECT_EQ (namesOf (46, 12).size(), 4) << "named values of a kind-10 parameter";
    // The job for a single parameter asks no names for this same parameter, so the two jobs differ
    // in the kinds they name.
    EXPECT_EQ (namesOf (58, 22).size(), 3) << "job 2 names type-2 parameters too";
    EXPECT_EQ (namesOf (1, 5)[2], "Follow the preset, else stay off");
    EXPECT_EQ (namesOf (46, 9).size(), 0) << "not named";
    EXPECT_EQ (list (62, 0xFFF4), nullptr) << "every definition was cleared first";

    // Each cabinet bank fills a list of its own: 1024 names for a full bank and 189 for the legacy
    // bank.
    EXPECT_EQ (namesOf (62, 0xFFF0).size(), 1024);
    EXPECT_EQ (namesOf (62, 0xFFF1).size(), 1024);
    EXPECT_EQ (namesOf (62, 0xFFF2).size(), 189);
    EXPECT_EQ (namesOf (62, 0xFFF3).size(), 1024);
    EXPECT_EQ (namesOf (1, 0xFFFF).size(), 512);

    juce::StringArray presetNames;
    devices.getNames().getPresetNames (presetNames, false);
    EXPECT_EQ (presetNames.size(), 512);
}

TEST_F (DefinitionJobTest, AnExitRequestStopsAJobBeforeItsNextRequest)
{
    identify();
    device.dropRepliesToParameter (paramKindPresetNameByIndex, 3);
    auto worker = makeWorker();
    ASSERT_TRUE (worker->startJob (jobReadPresetNames, 0));
    ASSERT_TRUE (waitForRequests (4));
    ASSERT_TRUE (device.waitUntilIdle());
    // The exit flag has to be set before the clock ends the request in flight. The other way
    // round, the worker could already have asked for preset 4, and the count of four requests
    // would not hold.
    worker->signalThreadShouldExit();
    worker->notify();
    clock.advance (SysExTransaction::defaultTimeoutMs + 1); // the request in flight ends
    ASSERT_TRUE (worker->waitForThreadToExit (5000));

    EXPECT_FALSE (worker->getJobResult());
    EXPECT_EQ (numReceived(), 4);
}

//==============================================================================
namespace
{
using Definition = SimulatedDefinitions::Definition;

// Everything else keeps its default; callers set the reply length or status afterwards when they
// need a faulty reply.
Definition namedDefinition (int kind, float minimum, float maximum, juce::StringArray names)
{
    Definition definition;
    definition.kind = kind;
    definition.minimum = minimum;
    definition.maximum = maximum;
    definition.valueNames = std::move (names);
    return definition;
}

// A request carries its value unsigned, so a negative one appears in the log as its two's
// complement: -1 as 0xFFFFFFFF.
std::vector<juce::uint32> signedValues (std::initializer_list<int> values)
{
    std::vector<juce::uint32> result;

    for (auto value : values)
        result.push_back ((juce::uint32) value);

    return result;
}
} // namespace

// A reply can store a usable definition whose range cannot be counted. The worker then asks for no
// names and the job still succeeds, because success depends on the requests being answered.
TEST_F (DefinitionJobTest, AFaultyDefinitionAsksNoNamesItCannotCount)
{
    constexpr int amp = 58, parameter = 30;
    // Converting a NaN, an infinity or a float outside the int range to int is undefined in C++,
    // so the ends have to be checked before the names are counted.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    const juce::StringArray fourNames { "A", "B", "C", "D" };

    struct Case
    {
        const char* what;
        Definition definition;
        bool stored;
        std::vector<juce::uint32> namesAsked;
        juce::StringArray names;
    };

    auto refused = namedDefinition (1, 0.0f, 3.0f, fourNames);
    refused.replyLength = 40;
    auto withStatus = namedDefinition (1, 0.0f, 3.0f, fourNames);
    withStatus.replyStatus = 3;
    withStatus.longForm = true;

    // Both ends are truncated toward zero: -1.9 to 1.9 asks -1, 0 and 1, so the device's first
    // name, "m2", is not asked for, and 2.2 to 2.9 asks 2 alone. In the last case each byte from
    // 0x80 becomes a space, so the two bytes of the first letter give two spaces. Its literal is
    // split because the b and e that follow would otherwise be read as digits of the hex escape.
    const Case cases[] = {
        { "a minimum that is no number", namedDefinition (1, nan, 3.0f, fourNames), true, {}, {} },
        { "a maximum past the int range", namedDefinition (10, 0.0f, 3.0e9f, fourNames), true, {}, {} },
        { "a minimum below the int range", namedDefinition (11, -3.0e9f, 2.0f, fourNames), true, {}, {} },
        { "an infinite maximum", namedDefinition (12, 0.0f, infinity, fourNames), true, {}, {} },
        { "a minimum above the maximum", namedDefinition (1, 5.0f, 2.0f, fourNames), true, {}, {} },
        { "a range truncated toward zero", namedDefinition (1, -1.9f, 1.9f, { "m2", "m1", "zero", "p1" }), true,
          signedValues ({ -1, 0, 1 }), { "m1", "zero", "p1" } },
        { "ends that truncate to one value", namedDefinition (10, 2.2f, 2.9f, { "two" }), true, signedValues ({ 2 }), { "two" } },
        { "a reply of 40 bytes: a definition of zeros, naming nothing", refused, true, {}, {} },
        { "a reply with a status", withStatus, false, {}, {} },
        { "names with bytes from 0x80", namedDefinition (12, 0.0f, 1.0f, { juce::String (juce::CharPointer_UTF8 ("\xc3\x9c" "ber")), "Plain" }), true,
          signedValues ({ 0, 1 }), { "  ber", "Plain" } },
    };

    identify();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both the stored definitions and the request log are emptied, so that a case cannot pass
        // on what the one before it left.
        effects.clearDefinitions();
        device.clearRequestLog();
        device.changeParameters ([&] (SimulatedParameters& parameters) { parameters.replaceDefinition (amp, parameter, c.definition); });

        auto worker = makeWorker();
        EXPECT_TRUE (runJob (*worker, jobReadParamDefinition, (parameter << 16) | amp)) << "every request was answered";
        EXPECT_EQ (valuesOfKind (paramKindDefinition).size(), 1u);
        EXPECT_EQ (valuesOfKind (paramKindValueName), c.namesAsked);
        EXPECT_EQ (list (amp, parameter) != nullptr, c.stored);
        EXPECT_EQ (namesOf (amp, parameter).joinIntoString ("|"), c.names.joinIntoString ("|"));
    }
}

// The job treats silence and faulty replies differently: it goes on after both, but only the
// unanswered request makes its result false.
TEST_F (DefinitionJobTest, AllDefinitionsGoOnPastAnUnansweredRequestAndFaultyRepliesButFail)
{
    identify();
    constexpr int global = 1, compressor = 46, amp = 58;
    device.dropRepliesToParameter (paramKindDefinition, global, 1, 0);

    auto refused = namedDefinition (2, 0.0f, 2.0f, { "Low", "Mid", "High" });
    refused.replyLength = 33;
    auto withStatus = namedDefinition (10, 0.0f, 3.0f, { "A", "B", "C", "D" });
    withStatus.replyStatus = 2;

    // The four replacements are four ways to end up without names: a reply of 33 bytes, a reply
    // with a status, a minimum that is no number, and a minimum above the maximum. Each has names
    // on the device, so the worker's restraint is what keeps them from being asked.
    device.changeParameters ([&] (SimulatedParameters& parameters)
                             {
                                 parameters.replaceDefinition (amp, 22, refused);
                                 parameters.replaceDefinition (compressor, 12, withStatus);
                                 parameters.replaceDefinition (global, 5, namedDefinition (1, std::numeric_limits<float>::quiet_NaN(),
                                                                                           2.0f, { "Off", "On", "Follow" }));
                                 parameters.replaceDefinition (amp, 3, namedDefinition (12, 2.0f, 0.0f, { "Thru" }));
                             });

    auto worker = makeWorker();
    ASSERT_TRUE (worker->startJob (jobReadBlockDefinitions, 0));
    // A definition is asked once. After this single timeout the job moves on, whereas an
    // unanswered cabinet slot needs three.
    timeOutRequest (2); // the block record of the Global block, then its parameter 1
    EXPECT_FALSE (finishJob (*worker)) << "a request went unanswered";

    EXPECT_EQ (list (global, 1), nullptr) << "the unanswered definition";
    EXPECT_NE (list (global, 2), nullptr) << "the job went on with the next parameter";
    ASSERT_NE (list (amp, 22), nullptr) << "a reply of another length stores a definition of zeros";
    EXPECT_EQ (list (amp, 22)->getProperties(), ParamDefinition::Properties {});
    EXPECT_EQ (list (compressor, 12), nullptr) << "a reply with a status stores nothing";
    ASSERT_NE (list (global, 5), nullptr);
    ASSERT_NE (list (amp, 3), nullptr);

    // The request log is checked as well as the stored names, since a name that was asked and then
    // refused would leave no trace in the effect manager.
    for (const auto& message : receivedParamMessages())
    {
        if (message.kind != paramKindValueName)
            continue;

        const auto address = std::pair (message.a, message.b);
        EXPECT_NE (address, std::pair (amp, 22));
        EXPECT_NE (address, std::pair (compressor, 12));
        EXPECT_NE (address, std::pair (global, 5)) << "a minimum that is no number";
        EXPECT_NE (address, std::pair (amp, 3)) << "a minimum above the maximum";
    }

    EXPECT_EQ (namesOf (amp, SimulatedAmpTypes::typeParameterId).size(), SimulatedAmpTypes::count) << "the other names were read";
    EXPECT_EQ (namesOf (Ded3DeviceManager::cabinetBlockId, 0xFFF2).size(), 189) << "so were the cabinet names";
}

// The job clears everything at its start and stores each definition as it arrives. One that is
// stopped midway therefore leaves the first parameters and nothing of what was known before.
TEST_F (DefinitionJobTest, AnExitRequestKeepsTheDefinitionsReadSoFar)
{
    identify();
    effects.addParamValueName (62, 0xFFF4, "Forgotten");
    device.dropRepliesToParameter (paramKindDefinition, 1, 3, 0);
    auto worker = makeWorker();
    ASSERT_TRUE (worker->startJob (jobReadBlockDefinitions, 0));
    ASSERT_TRUE (waitForRequests (4)); // the Global block's record, then its parameters 1, 2 and 3
    ASSERT_TRUE (device.waitUntilIdle());
    // The flag is set while the request for parameter 3 is still waiting, so the worker finds it
    // as soon as the clock lets that request time out.
    worker->signalThreadShouldExit();
    worker->notify();
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);

    EXPECT_FALSE (finishJob (*worker));
    EXPECT_EQ (numReceived(), 4) << "nothing was asked after the exit request";
    EXPECT_EQ (list (62, 0xFFF4), nullptr) << "the job had cleared every definition";
    EXPECT_NE (list (1, 1), nullptr);
    EXPECT_NE (list (1, 2), nullptr);
    EXPECT_EQ (list (1, 3), nullptr);
}

TEST_F (DefinitionJobTest, ThePresetNameStatusCountsFromOneToTheLastPreset)
{
    identify();
    // The two dropped replies hold the job still at its first and last preset, so the status text
    // can be read without a race. Indexes 0 and 511 are shown as 1 and 512.
    device.dropRepliesToParameter (paramKindPresetNameByIndex, 0);
    device.dropRepliesToParameter (paramKindPresetNameByIndex, 511);
    auto worker = makeWorker();
    ASSERT_TRUE (worker->startJob (jobReadPresetNames, 0));

    for (const auto& [requests, expected] : { std::pair (1, "Reading preset name 1 of 512..."),
                                              std::pair (512, "Reading preset name 512 of 512...") })
    {
        ASSERT_TRUE (waitForRequests (requests));
        ASSERT_TRUE (device.waitUntilIdle());
        juce::String status;
        worker->getStatusText (status);
        EXPECT_EQ (status, expected);
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    }

    EXPECT_FALSE (finishJob (*worker));
    EXPECT_EQ (numReceived(), 512);
    EXPECT_EQ (namesOf (1, 0xFFFF).size(), 512);
}

TEST_F (DefinitionJobTest, ARequestAnsweredWithAStatusLeavesItsEntryOutWithoutFailingTheJob)
{
    identify();
    // The scratchpad bank starts at 4 * 1024 = 4096, so this is slot 3, request value 4099.
    constexpr juce::uint32 refusedSlot = 4 * 1024 + 3;
    device.changeParameters ([] (SimulatedParameters& parameters)
                             {
                                 parameters.refuseRequest (paramKindCabName, refusedSlot);
                                 parameters.refuseRequest (paramKindPresetNameByIndex, 7);
                             });
    // The preset does have a name on the device, so the empty entry below comes from the refusal.
    device.changeMemory ([] (SimulatedMemory& memory) { memory.getPreset (7).setName ("Seven"); });

    auto worker = makeWorker();
    EXPECT_TRUE (runJob (*worker, jobReadCabNames, DeviceManagerThread::scratchpadBank));
    auto expected = range (4096, 4096 + 15);
    // The range holds 4099 once, at index 3; two more copies there make the three attempts.
    expected.insert (expected.begin() + 3, { refusedSlot, refusedSlot }); // asked three times in all
    EXPECT_EQ (valuesOfKind (paramKindCabName), expected);
    EXPECT_EQ (worker->getCabNames().size(), 15) << "the refused slot has no entry";

    device.clearRequestLog();
    worker = makeWorker();
    EXPECT_TRUE (runJob (*worker, jobReadPresetNames, 0));
    EXPECT_EQ (valuesOfKind (paramKindPresetNameByIndex).size(), 512u) << "a preset name is asked once";
    // The preset text shows that the entry exists and is empty: the call succeeds and overwrites
    // it.
    juce::String name = "untouched";
    ASSERT_TRUE (list (1, 0xFFFF)->getValueName (7, name));
    EXPECT_TRUE (name.isEmpty());
}

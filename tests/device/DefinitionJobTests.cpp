#include "DeviceTestFixture.h"
#include "effects/EffectCatalogue.h"

namespace
{
/** Records the code of every event the listeners saw. */
struct EventRecorderForTest final : public juce::ChangeListener
{
    explicit EventRecorderForTest (Ded3DeviceManager& d) : devices (d) { devices.addChangeListener (this); }
    ~EventRecorderForTest() override { devices.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (devices.getEventCode()); }

    Ded3DeviceManager& devices;
    std::vector<int> codes;
};

/** Jobs of the KR5's worker run against the simulated KR5, and what they stored. */
class DefinitionJobTest : public SimulatedDeviceTest
{
protected:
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

    bool finishJob (DeviceManagerThread& worker)
    {
        EXPECT_TRUE (worker.waitForThreadToExit (60000));
        return worker.getJobResult();
    }

    /** Lets the request that the device left unanswered time out once it has been sent as the
        count-th request. */
    void timeOutRequest (int count)
    {
        ASSERT_TRUE (waitForRequests (count));
        ASSERT_TRUE (device.waitUntilIdle());
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    }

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
    EXPECT_TRUE (worker->shouldReadParam (2, 12345));
    EXPECT_TRUE (worker->shouldReadParam (56, 972));
    EXPECT_FALSE (worker->shouldReadParam (57, 1333));

    for (const auto& [type, count] : { std::pair (1, 224), std::pair (56, 8), std::pair (57, 50) })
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
    EXPECT_TRUE (runJob (*worker, jobReadCabNames, DeviceManagerThread::legacyBank));
    EXPECT_EQ (valuesOfKind (paramKindCabName), range (3072, 3260));
    EXPECT_EQ (worker->getCabNames().size(), 189);
    EXPECT_EQ (worker->getCabNames()[0].first, "EMPTY");

    device.clearRequestLog();
    worker = makeWorker();
    EXPECT_FALSE (runJob (*worker, jobReadCabNames, 5)) << "no such bank";
    EXPECT_EQ (numReceived(), 0);
    EXPECT_TRUE (worker->getCabNames().isEmpty());
}

TEST_F (DefinitionJobTest, AUserSlotThatNeverAnswersIsLeftOutAndAHighNameIsEmpty)
{
    identify();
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
    EXPECT_EQ (worker->getCabNames().size(), 16) << "the scratchpad was read after the user bank";
}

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
    EXPECT_EQ (worker->getPresetNameCount(), 512);
    ASSERT_TRUE (worker->startJob (jobReadPresetNames, 0));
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
    names->getValueName (6, name);
    EXPECT_TRUE (name.isEmpty()) << "a name that starts at 0x80";
    names->getValueName (5, name);
    EXPECT_EQ (name, "Five");
}

TEST_F (DefinitionJobTest, AModelOutsideTheTableWithoutAPresetCountReadsNoName)
{
    effects.addParamValueName (1, 0xFFFF, "Old");
    auto worker = makeWorker (99);
    EXPECT_EQ (worker->getPresetNameCount(), 0) << "the device reported no preset count";
    EXPECT_TRUE (runJob (*worker, jobReadPresetNames, 0));
    EXPECT_EQ (numReceived(), 0);
    EXPECT_EQ (namesOf (1, 0xFFFF).size(), 0) << "the stored names are emptied";
}

TEST_F (DefinitionJobTest, OneParameterIsReadAgainWithItsNamesOnlyForItsKinds)
{
    identify();
    effects.addParamValueName (58, 22, "Stale");
    auto worker = makeWorker();
    EXPECT_TRUE (runJob (*worker, jobReadParamDefinition, (22 << 16) | 58));
    EXPECT_EQ (valuesOfKind (paramKindDefinition).size(), 1u);
    EXPECT_TRUE (valuesOfKind (paramKindValueName).empty()) << "a type-2 parameter";
    EXPECT_EQ (list (58, 22)->getNumValueNames(), 0);
    EXPECT_EQ (list (58, 22)->getProperties().getValueKind(), 2);

    device.clearRequestLog();
    worker = makeWorker();
    EXPECT_TRUE (runJob (*worker, jobReadParamDefinition, (3 << 16) | 58));
    EXPECT_EQ (valuesOfKind (paramKindValueName), range (0, 2));
    EXPECT_EQ (list (58, 3)->getValueNames(), juce::StringArray ({ "Thru", "Mute FX Out", "Mute Out" }));
}

TEST_F (DefinitionJobTest, AllDefinitionsFillTheEffectManagerTypeByType)
{
    identify();
    constexpr int reverb = 66;
    device.changeParameters ([] (SimulatedParameters& parameters) { parameters.failBlockRecord (reverb); });
    effects.addParamValueName (62, 0xFFF4, "Forgotten");

    devices.dispatchPendingEvent();
    EventRecorderForTest events (devices);
    devices.startOperation (&ops.queryAllParamDefinitions);
    ops.queryAllParamDefinitions.packedArg = DeviceManagerThread::userAndScratchCabs;

    for (int i = 0; i < 60000 && ! devices.getRunningOperations().isEmpty(); ++i)
    {
        tick();
        juce::Thread::sleep (1);
    }

    devices.dispatchPendingEvent();
    EXPECT_EQ (ops.queryAllParamDefinitions.getState(), QelStateMachine::complete);
    EXPECT_EQ (events.codes.back(), DeviceEvent::queryAllParamDefinitionsEnded);

    // Block records in type order, the Foot Controller's count from the catalogue.
    std::vector<juce::uint32> recordIds, expectedIds;

    for (const auto& message : receivedParamMessages())
        if (message.kind == paramKindBlockRecord)
            recordIds.push_back ((juce::uint32) message.a);

    for (int type = 1; type <= 58; ++type)
        if (const auto id = getFirstEffectIdOfType (type); id >= 0 && id != 199)
            expectedIds.push_back ((juce::uint32) id);

    // A record answered with a status (the Reverb's, the shunt's) is asked twice.
    for (const auto twice : { (juce::uint32) reverb, 1024u })
        expectedIds.insert (std::find (expectedIds.begin(), expectedIds.end(), twice) + 1, twice);

    EXPECT_EQ (recordIds, expectedIds);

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
    EXPECT_EQ (globalDefinitions, 224);
    EXPECT_EQ (footDefinitions, 8);

    EXPECT_EQ (namesOf (46, 12).size(), 4) << "named values of a kind-10 parameter";
    EXPECT_EQ (namesOf (58, 22).size(), 3) << "job 2 names type-2 parameters too";
    EXPECT_EQ (namesOf (1, 5)[2], "Follow the preset, else stay off");
    EXPECT_EQ (namesOf (46, 9).size(), 0) << "not named";
    EXPECT_EQ (list (62, 0xFFF4), nullptr) << "every definition was cleared first";

    EXPECT_EQ (namesOf (62, 0xFFF0).size(), 1024);
    EXPECT_EQ (namesOf (62, 0xFFF1).size(), 1024);
    EXPECT_EQ (namesOf (62, 0xFFF2).size(), 189);
    EXPECT_EQ (namesOf (62, 0xFFF3).size(), 1024);
    EXPECT_EQ (namesOf (1, 0xFFFF).size(), 512);

    juce::StringArray presetNames;
    devices.getPresetNames (presetNames, false);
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
    worker->signalThreadShouldExit();
    worker->notify();
    clock.advance (SysExTransaction::defaultTimeoutMs + 1); // the request in flight ends
    ASSERT_TRUE (worker->waitForThreadToExit (5000));

    EXPECT_FALSE (worker->getJobResult());
    EXPECT_EQ (numReceived(), 4);
}

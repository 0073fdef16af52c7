/*
 * Fetches definitions and value names from the simulated KR5 through the request queue, hands the
 * replies to the worker's handlers, and compares the result with the simulator's own definitions.
 * The learnt definitions are then saved to a cache file in a temporary folder and read back, which
 * shows when a cache is written and when it is skipped. The last tests use a second device manager
 * that adopts the device's version and firmware build, and check whether a cache from an earlier
 * session is kept or discarded. The same effects object serves both managers, so what one test
 * step learns stays until it is cleared or discarded.
 */
#include "DeviceTestFixture.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectDefinitionsCache.h"
#include "effects/EffectTestSupport.h"
#include "protocol/SysExTransaction.h"
#include "simulator/SimulatedDefinitions.h"
#include "support/TestFolder.h"

namespace
{
constexpr int globalId = 1, modifierId = 3, compressorId = 46, ampId = 58;

/** Definition and value-name replies of the simulated KR5, handed to the worker's reply handlers
    as the definitions job hands them. */
struct DefinitionsFromDeviceTest : public SimulatedDeviceTest
{
    DefinitionsFromDeviceTest() { settings.set (Setting::effectDefinitionsFolder, folder.getFile()); }

    // The device manager saves the cache when it goes, after this folder is gone.
    ~DefinitionsFromDeviceTest() override { settings.set (Setting::effectDefinitionsFolder, juce::File()); }

    /** Sends a parameter request and returns the device's reply once the reply processor has let go
        of the transaction; an empty message when none came. */
    juce::MidiMessage ask (int kind, int a, int b, juce::uint32 value = 0)
    {
        ParamMessageCodec codec;
        codec.setModel (SimulatedKR5::model);
        juce::MidiMessage request;
        // The value matters for name requests, where it is the integer whose name is wanted;
        // definition requests leave it at 0.
        codec.buildRequest (request, kind, a, b, &value);
        const auto transaction = devices.queueKeptRequest (request, 3000);
        juce::MidiMessage reply;

        if (transaction != nullptr
            && tickUntil ([&] { return (transaction->getOwnerFlags() & Ded3DeviceManager::requestProcessed) != 0; }))
            transaction->getResponse (0, reply);

        return reply;
    }

    /** Asks the definition of every parameter of the effect, then the name of every integer of
        each definition the device names, as the definitions job does; each refusal is an answer. */
    void learn (int effectId)
    {
        // A definition that is refused ends this function, since an ASSERT returns from the
        // function it stands in; the calling test goes on with the next effect.
        for (int parameterId = 0; parameterId < SimulatedDefinitions::parametersPerBlock; ++parameterId)
        {
            ASSERT_TRUE (worker.getDefinitionJobs().handleParamDefinitionReply (ask (paramKindDefinition, effectId, parameterId)));
            // The properties are read after the reply has been stored, as they decide how many
            // names to ask. A named range from 0 to 3 leads to four requests, both ends included.
            const auto properties = effects.getParamDefinition (effectId, parameterId)->getProperties();

            if (! properties.hasNamedValues())
                continue;

            // A name the device refuses (the modifier channel reaches 4 only in the editor) is left out.
            for (auto i = (int) properties.minimum; i <= (int) properties.maximum; ++i)
                worker.getDefinitionJobs().handleValueNameReply (ask (paramKindValueName, effectId, parameterId, (juce::uint32) i));
        }
    }

    juce::String folderText() const { return folder.getFile().getFullPathName(); }

    // Members are destroyed before the base class, so the folder goes while the fixture's device
    // manager still exists. This is why the destructor clears the setting first.
    TestFolder folder;
    KR5DeviceManagerThread worker { &engine, &devices, DeviceVersionInfo(), "Definitions" };
};
} // namespace

TEST_F (DefinitionsFromDeviceTest, TheDevicesRepliesBecomeItsDefinitionsAndSurviveTheCache)
{
    identify();
    effects.setFirmwareVersion (12, 0);

    for (const auto effectId : { globalId, modifierId, compressorId, ampId })
    {
        SCOPED_TRACE (effectId);
        learn (effectId);
    }

    for (const auto effectId : { globalId, modifierId, compressorId, ampId })
    {
        for (int parameterId = 0; parameterId < SimulatedDefinitions::parametersPerBlock; ++parameterId)
        {
            SCOPED_TRACE (juce::String (effectId) + ", " + juce::String (parameterId));
            SimulatedDefinitions::Definition expected;
            ASSERT_TRUE (SimulatedDefinitions::find (effectId, parameterId, expected));
            const auto named = ! expected.valueNames.isEmpty();
            // Parameter 17 of the modifier is expected with a maximum of 4 in place of the
            // simulator's. The extra value has no name on the device, so the name list still
            // equals the simulator's.
            const auto maximum = effectId == modifierId && parameterId == 17 ? 4.0f : expected.maximum;

            const auto definition = effects.getParamDefinition (effectId, parameterId);
            ASSERT_NE (definition.get(), nullptr);
            // The kind is kept shifted left by four bits, so kind 10 is stored as 160. The flag
            // for named values is not part of the simulator's flags and is added when a definition
            // lists names.
            EXPECT_EQ (definition->getProperties(),
                       (ParamDefinition::Properties { expected.kind << 4, expected.minimum, maximum, expected.displayScale,
                                                      expected.further,
                                                      (juce::uint16) (expected.flags | (named ? ParamDefinition::namedValuesFlag : 0)) }));
            EXPECT_EQ (definition->getValueNames(), expected.valueNames);
        }
    }

    juce::String name;
    ASSERT_TRUE (effects.getValueName (globalId, 5, 2, name));
    EXPECT_EQ (name, "Follow the preset, else stay off") << "a name of 32 bytes arrives whole";
    // Effect 61 was not among the four that were asked, so its name has to come from what was
    // learnt for another effect.
    ASSERT_TRUE (effects.getValueName (61, 10, 11, name));
    EXPECT_EQ (name, "USA Rhythm");

    const auto learnt = EffectTest::DefinitionSnapshot::of (effects);
    devices.getNames().saveEffectDefinitionsCache();
    // The end of the file name is the firmware version: 12.0 gives 12p0, and 9.02 further below
    // gives 9p2.
    ASSERT_TRUE (folder["effectDefinitions_12_12p0.cache"].existsAsFile());

    // With the definitions cleared, the snapshot can match again only if the file brings
    // everything back.
    effects.clearDefinitions();
    ASSERT_TRUE (effects.getDefinitionsCache().read (folderText(), SimulatedKR5::model, 12, 0));
    EXPECT_TRUE (EffectTest::DefinitionSnapshot::of (effects) == learnt);
    EXPECT_EQ (learnt.parameters.size(), 4u * SimulatedDefinitions::parametersPerBlock);
}

TEST_F (DefinitionsFromDeviceTest, RefusedRequestsStoreNothing)
{
    identify();

    struct Case
    {
        const char* what;
        int kind, a, b;
        juce::uint32 value;
    };

    // Parameter 12 of the compressor has names for the values 0 to 3, so 4 is the first one past
    // its range, and 0xFFFFFFFF is -1, the one before it.
    for (const auto& c : { Case { "no effect", paramKindDefinition, 0, 0, 0 },
                           Case { "a shunt", paramKindDefinition, 1030, 0, 0 },
                           Case { "past the block's parameters", paramKindDefinition, compressorId, 64, 0 },
                           Case { "an unnamed parameter's name", paramKindValueName, compressorId, 5, 0 },
                           Case { "a name past the range", paramKindValueName, compressorId, 12, 4 },
                           Case { "a name before the range", paramKindValueName, compressorId, 12, 0xFFFFFFFF } })
    {
        SCOPED_TRACE (c.what);
        const auto reply = ask (c.kind, c.a, c.b, c.value);
        ParamMessage parsed;
        // The device does answer a refused request. The reply has to parse and carry a status, so
        // the handlers are tested on a refusal and not on an empty message.
        ASSERT_TRUE (parseParamMessage (reply, parsed));
        EXPECT_NE (parsed.status, 0);
        EXPECT_FALSE (c.kind == paramKindDefinition ? worker.getDefinitionJobs().handleParamDefinitionReply (reply) : worker.getDefinitionJobs().handleValueNameReply (reply));
    }

    // A refused reply leaves no empty entry behind either, as one would count as a definition.
    EXPECT_FALSE (effects.hasDefinitions());
}

TEST_F (DefinitionsFromDeviceTest, TheCacheIsSavedWhenADefinitionChangedAndWhenTheManagerGoes)
{
    identify();
    effects.setFirmwareVersion (12, 0);
    const auto file = folder["effectDefinitions_12_12p0.cache"];

    devices.getNames().saveEffectDefinitionsCache();
    EXPECT_FALSE (file.exists()) << "nothing learnt, nothing saved";

    ASSERT_TRUE (effects.addParamValueName (compressorId, 12, "Studio"));
    devices.getNames().saveEffectDefinitionsCache();
    ASSERT_TRUE (file.existsAsFile());

    // Reading the file back makes its contents the current definitions, with nothing changed
    // since. The file is then deleted so that a needless save would be seen.
    ASSERT_TRUE (effects.getDefinitionsCache().read (folderText(), SimulatedKR5::model, 12, 0));
    ASSERT_TRUE (file.deleteFile());
    devices.getNames().saveEffectDefinitionsCache();
    EXPECT_FALSE (file.exists()) << "what came from the cache is not saved again";

    {
        // This manager identifies no device and is destroyed at the end of the block. The name
        // added inside gives its destructor a change to save, and the file is named 00 without a
        // version.
        KR5DeviceManager leaving { &settings, &engine, &effects };
        ASSERT_TRUE (effects.addParamValueName (compressorId, 12, "Optical"));
    }

    EXPECT_TRUE (folder["effectDefinitions_00.cache"].existsAsFile()) << "saved for the device it never identified";
    EXPECT_TRUE (notices.takeAll().empty());
}

TEST_F (DefinitionsFromDeviceTest, NoFolderSettingSavesNothing)
{
    // A changed definition is waiting to be saved below, so it is the empty folder setting that
    // prevents the file, and it does so without a notice.
    settings.set (Setting::effectDefinitionsFolder, juce::File());
    identify();
    ASSERT_TRUE (effects.addParamValueName (compressorId, 12, "Studio"));
    devices.getNames().saveEffectDefinitionsCache();
    EXPECT_TRUE (notices.takeAll().empty());
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

namespace
{
/** The KR5's own device manager beside the fixture's, for its firmware identity gate. */
struct DeviceVersionTest : public DefinitionsFromDeviceTest
{
    // The worker threads are stopped while the manager is still whole; it is destroyed right after
    // this body, before the fixture it refers to.
    ~DeviceVersionTest() override { kr5.getWorkers().stopWorkerThreads(); }

    /** What the block editor does once the device has been identified: read the cache of its
        model and firmware, then take its version and, while the identity gate is 0, its identity. */
    void adoptDevice()
    {
        auto& identify = kr5.getOperations().queryDeviceVersion;
        kr5.startOperation (&identify);
        // The second manager is driven from inside the condition. It has finished when no
        // operation is running and no reply is pending, as a reply could still change the version.
        ASSERT_TRUE (tickUntil ([&]
                                {
                                    kr5.getEvents().dispatchPendingEvent();
                                    kr5.runOperations (false);
                                    return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0;
                                }));

        DeviceVersionInfo version;
        ASSERT_TRUE (kr5.getIdentity().getVersionInfo (version, false));
        effects.getDefinitionsCache().read (folderText(), version.model, version.major, version.minor);
        effects.setFirmwareVersion (version.major, version.minor);

        // The build is not among the arguments of the cache's read, so a cache of another build
        // can be discarded only when the identity is set afterwards. With a gate other than 0 the
        // identity is not handed over and the build plays no part.
        if (kr5.getFirmwareIdentityGate() == 0)
        {
            const auto identity = version.getFirmwareIdentity();
            effects.setFirmwareIdentity (&identity);
        }
    }

    /** Learns a definition on the device's firmware and saves the cache, as the program does
        before it quits; then starts again knowing nothing. */
    void learnAndRestart (int major, int minor)
    {
        device.setFirmwareVersion (major, minor);
        device.setFirmwareBuild ("KR5 build A");
        adoptDevice();
        ASSERT_TRUE (effects.addParamValueName (compressorId, 12, "Studio"));
        kr5.getNames().saveEffectDefinitionsCache();

        // The version and identity are taken back after the save, so the next adoption has to find
        // the definitions in the file.
        effects.setFirmwareVersion (0, 0);
        effects.setFirmwareIdentity (nullptr);
    }

    bool keptTheCache() const
    {
        juce::String name;
        // A list with another first name does not count as kept, so a leftover entry cannot pass
        // for the cached one.
        return effects.getValueName (compressorId, 12, 0, name) && name == "Studio";
    }

    KR5DeviceManager kr5 { &settings, &engine, &effects };
};
} // namespace

TEST_F (DeviceVersionTest, ACacheOfTheSameFirmwareBuildIsKeptAndOneOfAnotherDiscarded)
{
    learnAndRestart (9, 2);
    ASSERT_TRUE (folder["effectDefinitions_12_9p2.cache"].existsAsFile());
    adoptDevice();
    EXPECT_TRUE (keptTheCache()) << "the same build of 9.02";

    learnAndRestart (9, 2);
    // The build changes after the cache was saved. The file name holds no build, so the same file
    // is found again and has to be judged by its contents.
    device.setFirmwareBuild ("KR5 build B");
    adoptDevice();
    EXPECT_FALSE (effects.hasDefinitions()) << "another build of 9.02";

    learnAndRestart (9, 2);
    // The copy makes a file exist under the name that 9.03 looks for, so it is the version stored
    // inside that rules it out.
    ASSERT_TRUE (folder["effectDefinitions_12_9p2.cache"].copyFileTo (folder["effectDefinitions_12_9p3.cache"]));
    device.setFirmwareVersion (9, 3);
    adoptDevice();
    EXPECT_FALSE (effects.hasDefinitions()) << "a file of 9.02 under the name of 9.03 holds another version";
}

TEST_F (DeviceVersionTest, FromFirmware903OnTheBuildIsNotCompared)
{
    learnAndRestart (9, 3);
    // This is the same change of build that discards a cache of 9.02; with 9.03 the definitions
    // stay.
    device.setFirmwareBuild ("KR5 build B");
    adoptDevice();
    EXPECT_TRUE (keptTheCache());
}

/*
 * Checks the KR5 manager against a simulated device: which features it offers at which firmware
 * version, how it lists, names, imports and exports cabs, and when it sends a soft reset. Tests
 * that depend on the firmware first identify the device with a chosen version, because the gates
 * stay shut until it is known. Requests are queued and answered later, so a test ticks the manager
 * until no reply is outstanding, then reads what the device received. The generic manager serves
 * as a contrast, refusing with a message what the KR5 manager grants.
 */
#include "DeviceTestFixture.h"
#include "files/cabs/CabImage.h"

namespace
{
class KR5GateTest : public KR5DeviceTest
{
protected:
    // Makes the simulated device report the given version and identifies it again. A failed ASSERT
    // leaves only this helper, so the calling test would carry on after it.
    void identifyAs (int major, int minor, bool beta = false)
    {
        device.setFirmwareVersion (major, minor, beta);
        ASSERT_TRUE (identifyKr5());
        // Clears the log after identification, so the messages a test reads later are those it
        // caused itself.
        device.clearRequestLog();
    }

    /** Ticks the KR5 manager until the requests it queued have been answered and processed. */
    void settle()
    {
        // The condition does work as well as checking: each try runs the manager once, then looks
        // for outstanding replies.
        tickUntil ([&]
                   {
                       kr5.runOperations (false);
                       return kr5.getNumPendingReplies() == 0;
                   });
    }

    // Builds a cab image with the name in bytes 0 to 30, padded with spaces, the tag in byte 31
    // and zeros after it. The name must fit into 31 bytes and the size must be at least 32, as
    // nothing here checks either.
    static juce::MemoryBlock makeCab (juce::uint8 tag, const juce::String& name, size_t size = 8192)
    {
        juce::MemoryBlock cab (size, true);
        std::memset (cab.getData(), ' ', 31);
        std::memcpy (cab.getData(), name.toRawUTF8(), (size_t) name.getNumBytesAsUTF8());
        cab[31] = (char) tag;
        return cab;
    }
};
} // namespace

TEST_F (KR5GateTest, EveryGateFollowsTheFirmwareAndStaysShutUntilItIsKnown)
{
    // While the version is unknown a refusal leaves the text alone. Once it is known, the refusal
    // replaces it with advice to install newer firmware.
    juce::String text = "untouched";
    int block = -1, parameter = -1;
    EXPECT_FALSE (kr5.getCapabilities().supportsSetlists (text));
    EXPECT_EQ (text, "untouched");
    EXPECT_FALSE (kr5.getCapabilities().getFeatureParam5 (block, parameter));
    EXPECT_FALSE (kr5.getCapabilities().getEditorRefreshParam (block, parameter));
    EXPECT_FALSE (kr5.getCapabilities().hasFirmware902());
    EXPECT_FALSE (kr5.getCapabilities().hasFirmware1100());
    EXPECT_EQ (kr5.getCabinets().getCabFormatClass (0x10), CabinetBanks::unknownCabFormat);
    EXPECT_EQ (kr5.getCapabilities().getSwitchFunctionTable (0), nullptr);

    // A version without the system information opens no gate either.
    DeviceVersionInfo version;
    // Writes the version straight into the identity, without identifying the device.
    // isFirmwareValid() is then true, but the gates still lack the system information and have to
    // stay shut.
    version.model = SimulatedKR5::model;
    version.major = 12;
    kr5.getIdentity().setDeviceVersion (version);
    ASSERT_TRUE (kr5.getIdentity().isFirmwareValid());
    text = "untouched";
    EXPECT_FALSE (kr5.getCapabilities().supportsSetlists (text));
    EXPECT_EQ (text, "untouched");
    EXPECT_FALSE (kr5.getCapabilities().getFeatureParam5 (block, parameter));
    EXPECT_FALSE (kr5.getCapabilities().getEditorRefreshParam (block, parameter));
    EXPECT_FALSE (kr5.getCapabilities().hasFirmware902() || kr5.getCapabilities().hasFirmware1100() || kr5.getCapabilities().hasFirmware1100B());
    EXPECT_EQ (kr5.getCapabilities().getSwitchFunctionTable (0), nullptr);
    EXPECT_EQ (kr5.getCabinets().getCabFormatClass (0x10), CabinetBanks::unknownCabFormat);

    kr5.getCapabilities().sendBlockQuery (58);
    kr5.getCapabilities().sendBlockQueryGated (58);
    EXPECT_EQ (kr5.getNumPendingReplies(), 0) << "no block query is sent";

    // One row for each firmware version with the answer expected from each gate. elevenHundred
    // stands for both hasFirmware1100() and hasFirmware1100B(), and queryParameter is the
    // parameter an ungated block query should carry.
    struct Case
    {
        int major, minor;
        bool beta;
        bool setlists, feature5, refresh, gated, elevenHundred;
        int queryParameter;
    };

    // The rows lie on both sides of each change: 1.0 and 2.1 for feature5, 2.2 and 2.3 for
    // setlists, 8.1 and 9.2 for gated, 9.2 and 9.3 for refresh, 9.3 and 11.0 for elevenHundred.
    // The query parameter changes together with setlists, from 10001 to 16301.
    const Case cases[] = {
        { 1, 0, false, false, false, false, false, false, 10001 },  { 2, 1, false, false, true, false, false, false, 10001 },
        { 2, 2, false, false, true, false, false, false, 10001 },   { 2, 3, false, true, true, false, false, false, 16301 },
        { 5, 0, false, true, true, false, false, false, 16301 },    { 8, 1, false, true, true, false, false, false, 16301 },
        { 9, 2, false, true, true, false, true, false, 16301 },     { 9, 3, false, true, true, true, true, false, 16301 },
        { 9, 3, true, true, true, true, true, false, 16301 },       { 11, 0, false, true, true, true, true, true, 16301 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.major) + "." + juce::String (c.minor) + (c.beta ? " beta" : ""));
        identifyAs (c.major, c.minor, c.beta);

        text = "untouched";
        EXPECT_EQ (kr5.getCapabilities().supportsSetlists (text), c.setlists);
        EXPECT_EQ (text, c.setlists ? "untouched" : "Please install KR5 firmware 3.00 or greater for Setlists/Songs support.");
        EXPECT_EQ (kr5.getCapabilities().getFeatureParam5 (block, parameter), c.feature5);
        // Both variables start at -1, so the zeros expected for 1.0 show that a refusal writes its
        // outputs too.
        EXPECT_EQ (block, c.feature5 ? 1 : 0);
        EXPECT_EQ (parameter, c.feature5 ? 8660 : 0);
        EXPECT_EQ (kr5.getCapabilities().getEditorRefreshParam (block, parameter), c.refresh);

        if (c.refresh)
        {
            EXPECT_EQ (parameter, 14906);
        }

        EXPECT_EQ (kr5.getCapabilities().hasFirmware902(), c.gated);
        EXPECT_EQ (kr5.getCapabilities().hasFirmware1100(), c.elevenHundred);
        EXPECT_EQ (kr5.getCapabilities().hasFirmware1100B(), c.elevenHundred);
        EXPECT_EQ (kr5.getIdentity().getDeviceName(), "KR5") << "the product reads the device's name";

        // Block 1 gets no query at any version, which is why the expected list starts with block
        // 58.
        kr5.getCapabilities().sendBlockQuery (1);
        kr5.getCapabilities().sendBlockQuery (58);
        kr5.getCapabilities().sendBlockQueryGated (58);
        settle();

        std::vector<std::array<int, 3>> expected { { paramKindBlockQuery, 58, c.queryParameter } };

        // The gated query is sent from 9.2 on. At 8.1 only the plain query for block 58 arrives;
        // at 9.2 both do, in the order of the calls.
        if (c.gated)
            expected.push_back ({ paramKindBlockQueryGated, 58, 16301 });

        std::vector<std::array<int, 3>> sent;

        for (const auto& message : receivedParamMessages())
            sent.push_back ({ message.kind, message.a, message.b });

        EXPECT_EQ (sent, expected);
    }

    kr5.getIdentity().forgetDeviceVersion();
    EXPECT_FALSE (kr5.getCapabilities().getFeatureParam5 (block, parameter)) << "a gate shuts when the version is forgotten";
    EXPECT_FALSE (kr5.getCapabilities().hasFirmware1100());
}

// No device is identified here, so these answers have to hold without a known firmware version.
TEST_F (KR5GateTest, FixedAnswersOfTheProduct)
{
    juce::String text;
    int a = 0, b = 0, c = 0, d = 0;
    EXPECT_TRUE (kr5.getCapabilities().hasObjectCounters());
    EXPECT_TRUE (kr5.getCapabilities().supportsDeviceNameQuery());
    EXPECT_TRUE (kr5.getCapabilities().supportsLayoutViewLinks (text)) << "the layout jobs carry the views";
    EXPECT_TRUE (kr5.getCapabilities().supportsSceneSwap (text)) << "Swap Scenes is built";
    EXPECT_TRUE (kr5.getCapabilities().getFeatureParams6 (a, b, c, d));
    EXPECT_EQ ((std::array<int, 4> { a, b, c, d }), (std::array<int, 4> { 1, 7439, 199, 2235 }));
    EXPECT_TRUE (kr5.getCapabilities().getProductParamId (a));
    EXPECT_EQ (a, 5640);
    // The text was passed to two queries that were granted. It is still empty, because only a
    // refusal fills it in.
    EXPECT_TRUE (text.isEmpty());

    EXPECT_FALSE (devices.getCapabilities().supportsSetlists (text)) << "the generic manager offers none of it";
    EXPECT_EQ (text, "Setlists/Songs is not supported by this firmware.");
}

// Like the fixed answers above, the offer does not wait for identification. The granted call
// leaves the text empty, so the same string can then take the generic manager's refusal.
TEST_F (KR5GateTest, PresetCabBundlesAreOfferedWhereTheGenericManagerRefusesThem)
{
    juce::String text;
    EXPECT_TRUE (kr5.getCapabilities().supportsPresetCabBundle (text));
    EXPECT_TRUE (text.isEmpty());
    EXPECT_FALSE (devices.getCapabilities().supportsPresetCabBundle (text));
    EXPECT_EQ (text, "Preset+Cab Bundle is not supported by this firmware.");
}

TEST_F (KR5GateTest, TheSceneManagerIsOfferedWhereTheGenericManagerRefusesIt)
{
    juce::String text;
    EXPECT_TRUE (kr5.getCapabilities().supportsSceneManager (text));
    EXPECT_TRUE (text.isEmpty());

    // The generic manager gives its reason in the same call, so a caller can show the text as it
    // stands.
    EXPECT_FALSE (devices.getCapabilities().supportsSceneManager (text));
    EXPECT_EQ (text, "Scene Manager is not supported.");
}

TEST_F (KR5GateTest, ThePerformViewIsOfferedWhereTheGenericManagerRefusesIt)
{
    juce::String text;
    EXPECT_TRUE (kr5.getCapabilities().supportsPerformanceView (text));
    EXPECT_TRUE (text.isEmpty());

    EXPECT_FALSE (devices.getCapabilities().supportsPerformanceView (text));
    EXPECT_EQ (text, "Performance View is not supported by this firmware.");
}

//==============================================================================
TEST_F (KR5GateTest, CabBanksListNameAndFindTheirEntries)
{
    identifyAs (12, 0);
    // The entries cover the forms a free slot can take, a name with spaces around it and plain
    // names. The position in this list is the slot number used by the checks below.
    const juce::StringArray userNames { "", "  ", "<EMPTY>", "EMPTY", "", " Mine ", "EMPTY", "Other" };

    for (int i = 0; i < userNames.size(); ++i)
    {
        // Names and format values are two parallel lists under one parameter number, so each pass
        // adds to both. 0xFFF3 is read back as the user bank and 0xFFF1 as the second factory
        // bank.
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, userNames[i]);
        effects.addCabinetParamValue (0, 0xFFF3, i == 5 ? 1 : 0);
    }

    effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF1, "Second factory");
    effects.addCabinetParamValue (0, 0xFFF1, 0);

    juce::StringArray names;
    juce::Array<int> values, ids;
    EXPECT_EQ (kr5.getCabinets().getCabList (KR5CabinetBanks::factory2CabBank, names, values, ids), 1);
    EXPECT_EQ (ids, juce::Array<int> { 1024 });

    names.clear(), values.clear(), ids.clear();
    EXPECT_EQ (kr5.getCabinets().getCabList (KR5CabinetBanks::userCabBank, names, values, ids), 8);
    // Names are trimmed, so " Mine " becomes "Mine", and a name that is blank after trimming is
    // listed as "<EMPTY>". The word "EMPTY" stays as it is.
    EXPECT_EQ (names, juce::StringArray ({ "<EMPTY>", "<EMPTY>", "<EMPTY>", "EMPTY", "<EMPTY>", "Mine", "EMPTY", "Other" }));
    // Ids in the user bank count from 2048, so entry 5 has 2048 + 5 = 2053. The second factory
    // bank starts at 1024.
    EXPECT_EQ (ids[5], 2053);
    EXPECT_EQ (values[5], 1);
    EXPECT_EQ (kr5.getCabinets().getCabList (7, names, values, ids), 0);

    juce::String name;
    int value = 0;
    EXPECT_TRUE (kr5.getCabinets().getCabName (KR5CabinetBanks::userCabBank, 5, name, value));
    EXPECT_EQ (name, "Mine");
    EXPECT_EQ (value, 1);
    EXPECT_FALSE (kr5.getCabinets().getCabName (5, 0, name, value));
    EXPECT_EQ (value, CabinetBanks::unknownCabFormat) << "the value starts as 255";
    EXPECT_TRUE (kr5.getCabinets().hasUserCabNames());

    // The search runs forward from the given entry and does not wrap. From 5 it passes "Mine" and
    // stops at 6; from 7 it finds only "Other" and returns -1, although entries 0 to 4 are free.
    EXPECT_EQ (kr5.getCabinets().findEmptyCabSlot (KR5CabinetBanks::userCabBank, 5), 6) << "entries 0-4 are skipped, empty or not";
    EXPECT_EQ (kr5.getCabinets().findEmptyCabSlot (KR5CabinetBanks::userCabBank, 0), 0);
    EXPECT_EQ (kr5.getCabinets().findEmptyCabSlot (KR5CabinetBanks::userCabBank, 7), -1);
    EXPECT_EQ (kr5.getCabinets().findEmptyCabSlot (KR5CabinetBanks::factory2CabBank, 0), -1);

    kr5.getCabinets().setCabName (KR5CabinetBanks::userCabBank, 7, "Renamed", 2);
    EXPECT_TRUE (kr5.getCabinets().getCabName (KR5CabinetBanks::userCabBank, 7, name, value));
    // Joining name and value checks in one comparison that setCabName() stored both.
    EXPECT_EQ (name + juce::String (value), "Renamed2");

    juce::String bank;
    EXPECT_TRUE (kr5.getCabinets().getBankName (KR5CabinetBanks::legacyCabBank, false, bank));
    EXPECT_EQ (bank, "Legacy");
    EXPECT_TRUE (kr5.getCabinets().getBankName (KR5CabinetBanks::scratchCabBank, true, bank));
    // With the flag set the bank's short name is returned, without it the long one.
    EXPECT_EQ (bank, "S");
    EXPECT_FALSE (kr5.getCabinets().getBankName (5, true, bank));

    juce::Array<int> writable;
    kr5.getCabinets().listWritableBanks (true, false, true, writable);
    EXPECT_EQ (writable, (juce::Array<int> { 2, 4 }));
}

TEST_F (KR5GateTest, TheScratchpadBankIsTheManagersOwnList)
{
    identifyAs (12, 0);
    // The scratchpad names are not taken from the lists that the test above fills. The
    // initialization operation fetches them, so it has to finish before the bank has its 16
    // entries.
    auto& initialization = kr5.getOperations().initialization;
    kr5.startOperation (&initialization);
    ASSERT_TRUE (tickUntil ([&]
                            {
                                // The event is delivered first, since a step would otherwise wait
                                // behind it and the operation would not move on.
                                kr5.getEvents().dispatchPendingEvent();
                                kr5.runOperations (false);
                                return kr5.getRunningOperations().isEmpty();
                            }));
    ASSERT_EQ (kr5.getCabinets().getScratchCabinets().size(), 16);

    kr5.getCabinets().setCabName (KR5CabinetBanks::scratchCabBank, 0, "Mine", 1);
    kr5.getCabinets().setCabName (KR5CabinetBanks::scratchCabBank, 2, "  ", 0);
    // Slots run from 0 to 15, so 16 is one past the end. The name has to be dropped without making
    // the list longer.
    kr5.getCabinets().setCabName (KR5CabinetBanks::scratchCabBank, 16, "Outside", 0);

    juce::StringArray names;
    juce::Array<int> values, ids;
    EXPECT_EQ (kr5.getCabinets().getCabList (KR5CabinetBanks::scratchCabBank, names, values, ids), 16);
    // Ids in this list count from 4096, so the last of the 16 slots has 4096 + 15 = 4111.
    EXPECT_EQ (ids.getFirst(), 4096);
    EXPECT_EQ (ids.getLast(), 4111);
    EXPECT_EQ (names[0], "Mine");
    EXPECT_EQ (values[0], 1);
    EXPECT_EQ (names[1], "EMPTY") << "as the device names an empty slot";
    EXPECT_EQ (names[2], "<EMPTY>");

    juce::String name;
    int value = -1;
    EXPECT_TRUE (kr5.getCabinets().getCabName (KR5CabinetBanks::scratchCabBank, 15, name, value));
    EXPECT_EQ (name, "EMPTY");
    EXPECT_FALSE (kr5.getCabinets().getCabName (KR5CabinetBanks::scratchCabBank, 16, name, value));

    // Slot 0 now holds "Mine", so the search goes on to slot 1, which still has the device's
    // "EMPTY".
    EXPECT_EQ (kr5.getCabinets().findEmptyCabSlot (KR5CabinetBanks::scratchCabBank, 0), 1);
    EXPECT_EQ (kr5.getCabinets().findEmptyCabSlot (KR5CabinetBanks::scratchCabBank, 2), 2) << "a blank name counts as empty";
}

TEST_F (KR5GateTest, FormatClassesAndCabImportsFollowTheFormatByte)
{
    identifyAs (12, 0);
    // 0x10 and 0x20 share class 1 and 0 has its own. A byte that fits neither gives the unknown
    // value, as does a known byte while the firmware is not identified.
    EXPECT_EQ (kr5.getCabinets().getCabFormatClass (0x10), 1);
    EXPECT_EQ (kr5.getCabinets().getCabFormatClass (0x20), 1);
    EXPECT_EQ (kr5.getCabinets().getCabFormatClass (0), 0);
    EXPECT_EQ (kr5.getCabinets().getCabFormatClass (0x01), CabinetBanks::unknownCabFormat);

    // Creates the four user slots that the cases below write to, one for each index from 0 to 3.
    for (int i = 0; i < 4; ++i)
    {
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, "EMPTY");
        effects.addCabinetParamValue (0, 0xFFF3, 0);
    }

    juce::MemoryBlock messages;
    // An image of 2047 bytes is refused, while the full 8192 bytes used below are accepted.
    EXPECT_FALSE (kr5.getCabinets().buildCabImport (2, 0, makeCab (0x80, "Short", 2047), true, messages));

    // tag is byte 31 of the image, code the format value the bank should hold afterwards, and
    // function the byte expected at the function position of the first message.
    struct Case
    {
        juce::uint8 tag;
        int index, code, function;
    };

    // 0xB0 is the one tag here that leads to another function byte, 0x5A. 0x90 has no known
    // format: it is stored as 255, yet the import is still built.
    for (const auto& c : { Case { 0x80, 0, 0, 0x7A }, Case { 0xA0, 1, 1, 0x7A }, Case { 0xB0, 2, 2, 0x5A }, Case { 0x90, 3, 255, 0x7A } })
    {
        SCOPED_TRACE (c.tag);
        // The buffer is reused, so it is emptied first; the function byte is read at a fixed
        // position from its start and must belong to this case.
        messages.reset();
        ASSERT_TRUE (kr5.getCabinets().buildCabImport (KR5CabinetBanks::userCabBank, c.index, makeCab (c.tag, "Cab " + juce::String (c.index)),
                                         true, messages));
        EXPECT_EQ ((int) (juce::uint8) messages[SysExFrame::functionPosition], c.function);

        juce::String name;
        int value = 0;
        // Building the messages already enters the name and format value into the bank list,
        // before anything has been sent.
        ASSERT_TRUE (kr5.getCabinets().getCabName (KR5CabinetBanks::userCabBank, c.index, name, value));
        EXPECT_EQ (name, "Cab " + juce::String (c.index));
        EXPECT_EQ (value, c.code);
    }

    EXPECT_FALSE (kr5.getCabinets().buildCabImport (KR5CabinetBanks::factory1CabBank, 0, makeCab (0x80, "Nowhere"), false, messages));
}

TEST_F (KR5GateTest, ExportingAUserCabStartsTheOperationWithItsCabNumber)
{
    auto& exportCab = kr5.getOperations().exportUserCab;
    // The legacy bank cannot be exported, and a refusal must not leave the operation running.
    EXPECT_FALSE (kr5.getCabinets().exportUserCab (KR5CabinetBanks::legacyCabBank, 0));
    EXPECT_FALSE (exportCab.isRunning());

    EXPECT_TRUE (kr5.getCabinets().exportUserCab (KR5CabinetBanks::userCabBank, 5));
    EXPECT_EQ (exportCab.numberArg, 2053);
    EXPECT_FALSE (kr5.getCabinets().exportUserCab (KR5CabinetBanks::scratchCabBank, 5)) << "refused while it runs";
    EXPECT_EQ (exportCab.numberArg, 2053);

    // Ends the operation by hand, as this test never ticks the manager; the next export would
    // otherwise be refused.
    exportCab.finish (QelStateMachine::aborted);
    EXPECT_TRUE (kr5.getCabinets().exportUserCab (KR5CabinetBanks::scratchCabBank, 5));
    // For an export the scratchpad counts from 3072, so slot 5 is 3072 + 5 = 3077. This is not the
    // base of 4096 that getCabList() uses for the same bank.
    EXPECT_EQ (exportCab.numberArg, 3077);
    exportCab.finish (QelStateMachine::aborted);
}

TEST_F (KR5GateTest, ImportingAUserCabWritesItIntoTheDevicesSlotAndNamesTheSlot)
{
    identifyAs (12, 0);
    auto& importCab = kr5.getOperations().importUserCab;

    for (int i = 0; i < 8; ++i)
    {
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, "EMPTY");
        effects.addCabinetParamValue (0, 0xFFF3, 0);
    }

    auto cab = makeCab (0x80, "Imported");

    // Fills everything after the name and tag with a pattern in which neighbouring bytes differ,
    // such as 224 at byte 32 and 231 at byte 33. Swapped bytes would show up in the comparison
    // with the device's copy.
    for (size_t i = 32; i < cab.getSize(); ++i)
        cab[i] = (char) (i * 7);

    EXPECT_FALSE (kr5.getCabinets().importUserCab (KR5CabinetBanks::userCabBank, 5, makeCab (0x80, "Short", 2047)));
    EXPECT_FALSE (importCab.isRunning()) << "nothing to send";

    ASSERT_TRUE (kr5.getCabinets().importUserCab (KR5CabinetBanks::userCabBank, 5, cab));
    EXPECT_FALSE (kr5.getCabinets().importUserCab (KR5CabinetBanks::userCabBank, 6, cab)) << "refused while it runs";

    // The stream's sender ticks on the message thread; the clock moves so that a lost reply would
    // time out.
    ASSERT_TRUE (tickUntil ([&]
                            {
                                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                clock.advance (20);
                                kr5.getEvents().dispatchPendingEvent();
                                kr5.runOperations (false);
                                // Waits for both: the operation must have ended and the manager
                                // must have taken it off its running list.
                                return ! importCab.isRunning() && kr5.getRunningOperations().isEmpty();
                            }));
    EXPECT_EQ (importCab.getState(), QelStateMachine::complete);

    const auto stored = device.readMemory ([] (const SimulatedMemory& memory)
                                           { return memory.getCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 5)); });
    // The device keeps the cab as four-byte words, so 8192 bytes make 2048 of them. The size has
    // to match first, because the comparison below reads cab.getSize() bytes from the stored copy.
    ASSERT_EQ (stored.size() * 4, cab.getSize());
    EXPECT_EQ (std::memcmp (stored.data(), cab.getData(), cab.getSize()), 0) << "the device holds the cab";

    juce::String name;
    int value = -1;
    ASSERT_TRUE (kr5.getCabinets().getCabName (KR5CabinetBanks::userCabBank, 5, name, value));
    EXPECT_EQ (name, "Imported");
    // The tag 0x80 is stored as format value 0, as in the import cases above.
    EXPECT_EQ (value, 0);
}

TEST_F (KR5GateTest, ASoftResetSendsKind176ForAnAmpWhereTheFirmwareHasIt)
{
    constexpr int amp1 = 58;

    // 9.1 is just below the version that opens hasFirmware902(), so even a valid amp is refused
    // and nothing is queued.
    identifyAs (9, 1);
    EXPECT_FALSE (kr5.getBlocks().softResetAmpChannel (amp1)) << "firmware before 9.02";
    EXPECT_EQ (kr5.getNumPendingReplies(), 0);

    identifyAs (12, 0);

    // The firmware would now allow the reset, so these refusals come from the block numbers alone.
    for (auto refused : { 0, 1024, 1087 })
        EXPECT_FALSE (kr5.getBlocks().softResetAmpChannel (refused)) << refused;

    EXPECT_EQ (kr5.getNumPendingReplies(), 0);

    ASSERT_TRUE (kr5.getBlocks().softResetAmpChannel (amp1));
    settle();
    const auto sent = receivedParamMessages();
    // Stops the test unless exactly one message arrived, as the lines below read sent[0].
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].kind, paramKindBlockQueryGated);
    EXPECT_EQ (sent[0].a, amp1);
    // Kind and parameter are those of the gated block query, here with a value of 0.
    EXPECT_EQ (sent[0].b, 16301);
    EXPECT_EQ (sent[0].value, 0u);
}

#include "DeviceTestFixture.h"

#include <cstring>

namespace
{
/** A block on the grid of every simulated preset (the simulated dumps carry no grid, so a cab
    block placed on the grid would be gone once the import changes presets). Not being a cab
    block, its slots use parameters 0 and 0. */
constexpr int cabBlock = 42;

float floatOf (juce::uint32 bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

class BundleStepTest : public SimulatedDeviceTest
{
protected:
    void SetUp() override { identify(); }

    void exportEditedPreset()
    {
        ASSERT_TRUE (run (ops.exportPresetBundle));
        ASSERT_EQ (ops.exportPresetBundle.getState(), QelStateMachine::complete);
    }

    static BundleCabEntry* makeCabEntry (int channel, int slot, int bank, int number, bool selected)
    {
        auto* entry = new BundleCabEntry();
        entry->cabId = cabBlock;
        entry->channel = channel;
        entry->slotIndex = slot;
        entry->bank = bank;
        entry->number = number;
        entry->selected = selected;
        return entry;
    }
};
} // namespace

TEST_F (BundleStepTest, ExportLeavesTheEditedPresetWithTheDeviceFieldsInTheBundleMap)
{
    ASSERT_TRUE (device.frontPanelChangePreset (7));
    exportEditedPreset();

    const auto& map = devices.getClipboards().getBundleMap();
    EXPECT_EQ (map.deviceId, SimulatedKR5::model);
    EXPECT_EQ (map.deviceMajor, 12);
    EXPECT_EQ (map.deviceMinor, 0);
    EXPECT_EQ (map.preset.location, 7);
    EXPECT_TRUE (map.preset.name.isNotEmpty());
    EXPECT_EQ (map.preset.name, map.preset.name.trim());
    EXPECT_EQ (map.preset.file, juce::File::createLegalFileName (map.preset.name) + ".syx");
    ASSERT_GT (map.preset.data.getSize(), (size_t) SysExFrame::functionPosition);
    EXPECT_EQ (static_cast<const juce::uint8*> (map.preset.data.getData())[SysExFrame::functionPosition],
               Fn::presetHeader);
    EXPECT_TRUE (map.cabs.isEmpty());

    const auto functions = receivedFunctions();
    EXPECT_NE (std::find (functions.begin(), functions.end(), Fn::presetRequest), functions.end());
    EXPECT_FALSE (devices.getEvents().isBusyOverlayVisible());
}

TEST_F (BundleStepTest, ExportThatCannotReadThePresetLeavesOnlyTheDeviceFields)
{
    device.dropRepliesToFunction (Fn::presetRequest);
    devices.startOperation (&ops.exportPresetBundle);
    ASSERT_TRUE (waitForRequests (2));
    clock.advance (10001);
    ASSERT_TRUE (tickUntil ([&] { return devices.getRunningOperations().isEmpty(); }));

    const auto& map = devices.getClipboards().getBundleMap();
    EXPECT_EQ (map.deviceId, SimulatedKR5::model);
    EXPECT_EQ (map.preset.data.getSize(), 0u);
    EXPECT_TRUE (map.preset.name.isEmpty());
}

TEST_F (BundleStepTest, ImportWritesThePresetPointsSelectedCabSlotsAndSaves)
{
    ASSERT_TRUE (device.frontPanelChangePreset (7));
    exportEditedPreset();
    const auto storedBefore = device.getPreset (5);

    auto& map = devices.getClipboards().getBundleMap();
    map.importPreset = true;
    map.preset.location = 5;
    map.cabs.add (makeCabEntry (0, 0, 0, 3, false));
    map.cabs.add (makeCabEntry (1, 1, 2, 7, true));
    device.clearRequestLog();

    // The multi-message sender ticks on the message thread's timer, which a test drives by hand.
    auto& sender = engine.getMultiMessageSender();
    devices.startOperation (&ops.importPresetBundle);
    ASSERT_TRUE (tickUntil ([&]
                            {
                                sender.tick();
                                return devices.getRunningOperations().isEmpty();
                            }));
    EXPECT_EQ (ops.importPresetBundle.getState(), QelStateMachine::complete);

    std::vector<std::tuple<int, int, int, float>> sent; // kind, a, b, value
    for (const auto& m : receivedParamMessages())
        sent.emplace_back (m.kind, m.a, m.b, m.kind == paramKindSetValue ? floatOf (m.value) : (float) m.value);

    const std::vector<std::tuple<int, int, int, float>> expected {
        { paramKindChangePreset, 0, 0, 5.0f },           { paramKindGetBlockChannel, cabBlock, 0, 0.0f },
        { paramKindSetBlockChannel, cabBlock, 0, 1.0f }, { paramKindSetValue, cabBlock, 0, 2.0f },
        { paramKindSetValue, cabBlock, 0, 7.0f },        { paramKindSetBlockChannel, cabBlock, 0, 0.0f },
        { paramKindSavePreset, 0, 0, 5.0f },
    };
    ASSERT_EQ (sent.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (std::get<0> (sent[i]), std::get<0> (expected[i]));
        EXPECT_EQ (std::get<1> (sent[i]), std::get<1> (expected[i]));
        EXPECT_EQ (std::get<2> (sent[i]), std::get<2> (expected[i]));

        if (std::get<0> (expected[i]) != paramKindGetBlockChannel)
        {
            EXPECT_FLOAT_EQ (std::get<3> (sent[i]), std::get<3> (expected[i]));
        }
    }

    const auto functions = receivedFunctions();
    EXPECT_NE (std::find (functions.begin(), functions.end(), Fn::presetHeader), functions.end());
    EXPECT_NE (device.getPreset (5), storedBefore);
}

TEST_F (BundleStepTest, ImportWithoutThePresetFlagSendsNothing)
{
    devices.getClipboards().getBundleMap().importPreset = false;
    device.clearRequestLog();
    ASSERT_TRUE (run (ops.importPresetBundle));
    EXPECT_EQ (ops.importPresetBundle.getState(), QelStateMachine::complete);
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (BundleStepTest, DeletingTheDeviceManagerStopsABundleThreadThatWaitsForAReply)
{
    auto kr5 = std::make_unique<KR5DeviceManager> (&settings, &engine, &effects);
    device.dropRepliesToFunction (Fn::parameter);
    kr5->startOperation (&kr5->getOperations().exportPresetBundle);
    ASSERT_TRUE (tickUntil ([&]
                            {
                                kr5->getEvents().dispatchPendingEvent();
                                kr5->runOperations (false);
                                return numReceived() > 0;
                            }));

    // The program's shutdown order: the workers are told to exit, the MIDI engine's final stop lets
    // the request in flight go, then the device manager is deleted.
    kr5->getWorkers().signalWorkerThreadsToExit();
    engine.stopForShutdown();
    const auto start = juce::Time::getMillisecondCounter();
    kr5.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, (juce::uint32) DeviceWorkers::threadStopTimeoutMs);
}

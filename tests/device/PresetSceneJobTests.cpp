/*
 * Runs the preset and scene jobs of a worker thread against the simulated KR5 and checks the
 * requests they send as well as the state they leave in the device. A typical test prepares the
 * device, makes a worker, clears the request log and runs the job to its end; the log is cleared
 * last so that it holds the job's own requests. The expected lists are built in sending order, so
 * a reordered, added or dropped request fails a test even when the final state is right. Jobs take
 * a packed integer argument or read larger inputs from the worker's job data, which has to be
 * filled before the job starts.
 */
#include "PresetJobFixture.h"

namespace
{
// Each base starts a run of eight parameters, one per scene, so the bases are 8 apart: scene 5 has
// parameters 77, 85, 93 and 101.
constexpr int sceneValueBases[] { 72, 80, 88, 96 };
constexpr int copySceneKind = 79, swapScenesKind = 149, linkQueryKind = 122, linkCommandKind = 121;

/** The argument of the scene jobs: a scene in the low half, a mask or a second scene in the high. */
int scenes (int low, int high)
{
    // Copying scene 5 to scenes 1 and 3 is scenes (5, 0b1010), which gives 0x000A0005. The high
    // half must stay at or below 0x7FFF to keep clear of the sign bit.
    return low | (high << 16);
}
} // namespace

// Adds whole scenes to the fixture: prepareScene writes a scene's values and sceneValues reads
// them back, both in the order of sceneValueBases, so two scenes can be compared as vectors.
class PresetSceneJobTest : public PresetJobTest
{
protected:
    /** Gives scene s a name and its four per-scene values (block 2, parameters p + s). */
    void prepareScene (int scene, const juce::String& name, float firstValue)
    {
        // The name goes straight into the edit buffer. The values below go through setValue, which
        // writes the current channel of block 2, while sceneValues reads channel 0, so block 2 has
        // to be on channel 0 here.
        device.changeMemory ([&] (SimulatedMemory& m) { m.getEditBuffer().setSceneName (scene, name); });

        // The four values differ, so a value copied from the wrong base shows up: scene 5 with a
        // first value of 10 gets 10, 11, 12 and 13 in parameters 77, 85, 93 and 101.
        for (int i = 0; i < 4; ++i)
            setValue (2, sceneValueBases[i] + scene, firstValue + (float) i);
    }

    std::vector<float> sceneValues (int scene) const
    {
        std::vector<float> found;

        for (auto base : sceneValueBases)
            found.push_back (valueOf (2, base + scene));

        return found;
    }
};

//==============================================================================
TEST_F (PresetSceneJobTest, CopyingASceneWithAnEmptyMaskOnlyReadsTheStatus)
{
    auto worker = makeWorker();
    device.clearRequestLog();

    // Scene 2 is a valid source, but a mask of 0 names no target, so nothing follows the status
    // request and the job still succeeds.
    EXPECT_TRUE (runJob (*worker, jobCopyScene, scenes (2, 0)));
    EXPECT_EQ (receivedKinds(), std::vector<int> { paramKindPresetStatus });
}

TEST_F (PresetSceneJobTest, CopyingASceneGivesEachSceneOfTheMaskItsNameStatesAndValues)
{
    constexpr int amp = 58;
    place (20, amp);
    prepareScene (5, "Lead", 10.0f);
    // The amp is put on channel 2 while scene 5 is current, then scene 0 is selected again. The
    // job therefore starts from a scene that is neither its source nor one of its targets.
    ask (paramKindChangeScene, 0, 1, 5);
    ask (paramKindSetBlockChannel, amp, 0, 2);
    ask (paramKindChangeScene, 0, 1, 0);

    auto worker = makeWorker();
    device.clearRequestLog();
    EXPECT_TRUE (runJob (*worker, jobCopyScene, scenes (5, 0b1010)));

    // The work is grouped by step: first the state copies for both targets, then both names, and
    // the values last, target by target.
    std::vector<Address> expected { { paramKindPresetStatus, 0, 0 }, { copySceneKind, 0, 0 }, { copySceneKind, 0, 0 },
                                    { paramKindIndexedName, 0, 1 }, { paramKindIndexedName, 0, 3 } };

    for (int target : { 1, 3 })
    {
        for (auto base : sceneValueBases)
        {
            // A value is read from the source and written to the target before the next one is
            // read: for base 72 and target 1, parameter 77 is read and 73 written. The source is
            // read again for the second target, which makes eight reads in all.
            expected.push_back ({ paramKindValueWithText, 2, 5 + base });
            expected.push_back ({ paramKindSetValue, 2, target + base });
        }
    }

    EXPECT_EQ (sentAddresses(), expected);

    const auto copies = requestsOfKind (copySceneKind);
    ASSERT_EQ (copies.size(), 2u);
    // The payload names the target first and the source second. The addresses above are 0, 0 for
    // both copies, so this is where a swapped direction would show.
    EXPECT_EQ (std::vector<int> ({ copies[0].data[0], copies[0].data[1], copies[1].data[0], copies[1].data[1] }),
               std::vector<int> ({ 1, 5, 3, 5 }));

    for (int target : { 1, 3 })
    {
        EXPECT_EQ (sceneName (target), "Lead") << target;
        EXPECT_EQ (sceneValues (target), sceneValues (5)) << target;
        // No channel request is in the expected list, so the amp's channel 2 can reach the targets
        // only through the scene copy request.
        EXPECT_EQ (device.readParameters ([=] (const SimulatedParameters& p) { return p.getBlockChannel (amp, target); }), 2);
    }

    // Scene 2 lies between the two targets, but its bit in the mask is clear.
    EXPECT_NE (sceneName (2), "Lead");
}

TEST_F (PresetSceneJobTest, CopyingASceneThatDoesNotExistEmptiesTheNamesAndFails)
{
    auto worker = makeWorker();
    device.clearRequestLog();

    // Scenes run from 0 to 7, so 9 is no valid source; the mask 0b100 makes scene 2 the target.
    // The failed copy does not end the job: the later steps run and the failure is reported in the
    // result.
    EXPECT_FALSE (runJob (*worker, jobCopyScene, scenes (9, 0b100)));
    EXPECT_EQ (requestsOfKind (copySceneKind).size(), 1u);
    EXPECT_EQ (requestsOfKind (paramKindValueWithText).size(), 4u) << "the values still go out";
    EXPECT_EQ (sceneName (2), "");
}

TEST_F (PresetSceneJobTest, SwappingScenesTradesTheirNamesValuesAndStatesAndVisitsBoth)
{
    prepareScene (1, "Verse", 1.0f);
    prepareScene (4, "Solo", 20.0f);
    // Both sets are read before the job runs, since it overwrites them in the device.
    const auto verse = sceneValues (1), solo = sceneValues (4);

    auto worker = makeWorker();
    device.clearRequestLog();
    EXPECT_TRUE (runJob (*worker, jobSwapScenes, scenes (1, 4)));

    std::vector<Address> expected { { paramKindPresetStatus, 0, 0 }, { swapScenesKind, 0, 0 } };

    // Both values are read before either is written, as the first write would otherwise destroy
    // the value the other scene needs. For base 72 the reads are of 73 and 76, followed by the
    // writes to 73 and 76.
    for (auto base : sceneValueBases)
    {
        expected.push_back ({ paramKindValueWithText, 2, 1 + base });
        expected.push_back ({ paramKindValueWithText, 2, 4 + base });
        expected.push_back ({ paramKindSetValue, 2, 1 + base });
        expected.push_back ({ paramKindSetValue, 2, 4 + base });
    }

    // The scene number travels in the request's value, so the two visits have the same address and
    // are told apart below: scene 4 comes first, then scene 1.
    expected.push_back ({ paramKindChangeScene, 0, 1 });
    expected.push_back ({ paramKindChangeScene, 0, 1 });
    EXPECT_EQ (sentAddresses(), expected);

    const auto changes = requestsOfKind (paramKindChangeScene);
    EXPECT_EQ (changes.front().value, 4u);
    EXPECT_EQ (changes.back().value, 1u);
    EXPECT_EQ (requestsOfKind (swapScenesKind).front().data[0], 4);

    EXPECT_EQ (sceneName (1), "Solo");
    EXPECT_EQ (sceneName (4), "Verse");
    EXPECT_EQ (sceneValues (1), solo);
    EXPECT_EQ (sceneValues (4), verse);
    // The visit order decides this: the first scene of the argument is visited last and stays
    // current.
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }), 1);
}

TEST_F (PresetSceneJobTest, ASceneOfEightOrMoreSwapsNothing)
{
    // The limit applies to both halves of the argument, so 8 is tried in either place, along with
    // the largest second scene that scenes() can pack without touching the sign bit.
    for (auto argument : { scenes (1, 8), scenes (8, 1), scenes (0, 0x7FFF) })
    {
        auto worker = makeWorker();
        device.clearRequestLog();
        EXPECT_FALSE (runJob (*worker, jobSwapScenes, argument));
        EXPECT_EQ (receivedKinds(), std::vector<int> { paramKindPresetStatus }) << std::hex << argument;
    }
}

TEST_F (PresetSceneJobTest, ConnectingSendsEveryEntryAndFailsWhenTheDeviceRefusedOne)
{
    // Cells run down columns of six: 12 is column 2, 18 and 19 column 3.
    const auto connect = (juce::int32) SimulatedParameters::connect;
    // The entry to be refused stands in the middle, so the third request proves that the job
    // carries on after a refusal: 12 to 30 would lead from column 2 to column 5.
    juce::Array<CellConnection> connections;
    connections.add ({ 12, 18, connect });
    connections.add ({ 12, 30, connect }); // not the next column
    connections.add ({ 13, 19, connect });
    auto worker = makeWorker();
    // The job takes its entries from the worker's job data; the argument it is run with is just 0.
    worker->getJobData().setConnections (connections);
    device.clearRequestLog();

    EXPECT_FALSE (runJob (*worker, jobConnectCells, 0));

    const auto sent = requestsOfKind (paramKindConnectCells);
    ASSERT_EQ (sent.size(), 3u);

    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ (sent[i].length, 2);
        EXPECT_EQ (sent[i].data[0], connections[(int) i].fromCell);
        EXPECT_EQ (sent[i].data[1], connections[(int) i].toCell);
        EXPECT_EQ (sent[i].value, (juce::uint32) connections[(int) i].value);
    }

    const auto routing = device.readMemory ([] (const SimulatedMemory& m)
                                            { return std::pair { m.getEditBuffer().grid[18].routing, m.getEditBuffer().grid[19].routing }; });
    // The routing of a cell is a mask of the rows that feed it from the column before. Cell 12 is
    // row 0 of its column and sets bit 0 in cell 18; cell 13 is row 1 and sets bit 1 in cell 19.
    EXPECT_EQ (routing.first & 1, 1);
    EXPECT_EQ (routing.second & 2, 2);
}

//==============================================================================
TEST_F (PresetSceneJobTest, RevertingReloadsTheStoredPresetWithTheGlobalSettingClearedAroundIt)
{
    // With 0 there is nothing to clear, so the job sends just the read and the preset change. With
    // 5 it writes 0 before the change and 5 after it.
    for (auto carried : { 0.0f, 5.0f })
    {
        SCOPED_TRACE (carried);
        // The preset has to be loaded before the edits below, because loading it later would
        // discard them and leave the job nothing to revert.
        ASSERT_TRUE (device.frontPanelChangePreset (7));
        setValue (1, 81, carried);
        setValue (2, 72, 0.3f);
        device.changeMemory ([] (SimulatedMemory& m) { m.getEditBuffer().setSceneName (0, "Edited"); });

        auto worker = makeWorker();
        device.clearRequestLog();
        EXPECT_TRUE (runJob (*worker, jobRevertPreset, 7));

        if (carried == 0.0f)
        {
            EXPECT_EQ (sentAddresses(), (std::vector<Address> { { paramKindRawValue, 1, 81 }, { paramKindChangePreset, 0, 0 } }));
        }
        else
        {
            EXPECT_EQ (sentAddresses(), (std::vector<Address> { { paramKindRawValue, 1, 81 }, { paramKindSetValue, 1, 81 },
                                                                { paramKindChangePreset, 0, 0 }, { paramKindSetValue, 1, 81 } }));
            EXPECT_EQ (floatsOfKind (paramKindSetValue), (std::vector<float> { 0.0f, 5.0f }));
        }

        EXPECT_EQ (valueOf (1, 81), carried);
        // The edit buffer matches the stored preset in both rounds, also with 5 in the global
        // setting, so that setting is not among the preset's own values.
        EXPECT_TRUE (device.readMemory ([] (const SimulatedMemory& m)
                                        {
                                            const auto& edit = m.getEditBuffer();
                                            const auto& stored = m.getPreset (7);
                                            return edit.values == stored.values && edit.sceneNames == stored.sceneNames
                                                   && edit.grid == stored.grid && edit.words == stored.words;
                                        }));
    }
}

TEST_F (PresetSceneJobTest, AFailedRevertStillRestoresTheGlobalSetting)
{
    setValue (1, 81, 5.0f);
    // The refused request comes between the two writes of the global setting. A job that returned
    // at the first failure would leave the setting at 0.
    device.changeParameters ([] (SimulatedParameters& p) { p.refuseRequest (paramKindChangePreset, 7); });

    auto worker = makeWorker();
    device.clearRequestLog();
    EXPECT_FALSE (runJob (*worker, jobRevertPreset, 7));

    EXPECT_EQ (floatsOfKind (paramKindSetValue), (std::vector<float> { 0.0f, 5.0f }));
    EXPECT_EQ (valueOf (1, 81), 5.0f);
}

TEST_F (PresetSceneJobTest, ClearingAPresetEmptiesTheGridResetsTheFixedBlocksAndTheNames)
{
    // Blocks 2 and 201 are reset without being deleted, so each gets a value that the reset has to
    // bring back to 0.
    setValue (2, 10, 0.7f);
    setValue (201, 3, 0.4f);
    // Two channels here against the four of block 2 show that the number of resets follows the
    // block and is not fixed.
    device.changeParameters ([] (SimulatedParameters& p) { p.setChannelCount (201, 2); });

    auto worker = makeWorker();
    device.clearRequestLog();
    EXPECT_TRUE (runJob (*worker, jobClearPreset, 0));

    std::vector<Address> expected;

    // The grid has 14 columns of six cells. The cell number is in the value of the position
    // request, so all 84 pairs look alike here, and one more position request follows the last
    // delete.
    for (int cell = 0; cell < 84; ++cell)
    {
        expected.push_back ({ paramKindGridPosition, 0, 0 });
        expected.push_back ({ paramKindDeleteBlock, 0, 0 });
    }

    expected.push_back ({ paramKindGridPosition, 0, 0 });

    // A reset is preceded by the selection of its channel, and a final selection ends each block.
    // That makes 1 + 4 * 2 + 1 = 10 requests for block 2 and 1 + 2 * 2 + 1 = 6 for block 201.
    for (auto [block, channels] : { std::pair { 2, 4 }, std::pair { 201, 2 } })
    {
        expected.push_back ({ paramKindBlockRecord, block, 0 });

        for (int k = 0; k < channels; ++k)
        {
            expected.push_back ({ paramKindSetBlockChannel, block, 0 });
            expected.push_back ({ paramKindResetBlock, block, 0 });
        }

        expected.push_back ({ paramKindSetBlockChannel, block, 0 });
    }

    expected.push_back ({ paramKindPresetName, 0, 0 });

    for (int scene = 0; scene < 8; ++scene)
        expected.push_back ({ paramKindIndexedName, 0, scene });

    EXPECT_EQ (sentAddresses(), expected);
    // The addresses cannot show which cell is meant, so the last pair of the loop is checked by
    // its value.
    EXPECT_EQ (requestsOfKind (paramKindGridPosition)[83].value, 83u);

    device.readMemory ([] (const SimulatedMemory& m)
                       {
                           const auto& edit = m.getEditBuffer();

                           for (const auto& cell : edit.grid)
                               EXPECT_EQ (cell.blockId, 0);

                           EXPECT_EQ (edit.getName().trim(), "<EMPTY>");

                           for (int scene = 0; scene < 8; ++scene)
                               EXPECT_EQ (edit.getSceneName (scene).trim(), "");

                           return true;
                       });
    EXPECT_EQ (valueOf (2, 10), 0.0f);
    EXPECT_EQ (valueOf (201, 3), 0.0f);
}

TEST_F (PresetSceneJobTest, UnlinkingQueriesEveryPlacedBlockAndUnlinksTheLinkedOnes)
{
    // The grid holds modifiers 3 and 10 and Output 1 (42).
    ask (linkCommandKind, 10, 0, 3);
    // The last argument is the global number the block is linked to; 0 stands for no link. Block 3
    // is left unlinked, so it should get a query and no command.
    ask (linkCommandKind, 42, 0, 8);

    auto worker = makeWorker();
    device.clearRequestLog();
    EXPECT_TRUE (runJob (*worker, jobUnlinkGlobalBlocks, 0));

    EXPECT_EQ (sentAddresses(), (std::vector<Address> { { paramKindPresetStatus, 0, 0 },
                                                        { linkQueryKind, 3, 0 },
                                                        { linkQueryKind, 10, 0 },
                                                        { linkCommandKind, 10, 0 },
                                                        { linkQueryKind, 42, 0 },
                                                        { linkCommandKind, 42, 0 } }));

    for (int block : { 3, 10, 42 })
        EXPECT_EQ (device.readParameters ([=] (const SimulatedParameters& p) { return p.getGlobalNumber (block); }), 0);
}

TEST_F (PresetSceneJobTest, TheFirstFailedUnlinkRequestStopsTheRest)
{
    ask (linkCommandKind, 10, 0, 3);
    ask (linkCommandKind, 42, 0, 8);
    device.changeParameters ([] (SimulatedParameters& p) { p.refuseRequestAt (linkCommandKind, 10, 0); });

    auto worker = makeWorker();
    device.clearRequestLog();
    EXPECT_FALSE (runJob (*worker, jobUnlinkGlobalBlocks, 0));

    // The four are the status, the queries of blocks 3 and 10, and the refused command for 10.
    // Block 42 is not even queried and keeps its number.
    EXPECT_EQ (sentAddresses().size(), 4u);
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getGlobalNumber (42); }), 8);
}

//==============================================================================
TEST_F (PresetSceneJobTest, UpdatingPresetsSetsEveryChannelInEachStoredPresetAndReturns)
{
    // Preset 3, scene 2 and channel 1 of block 2 are what the job has to come back to; none of
    // them is a default that could pass by chance.
    ASSERT_TRUE (device.frontPanelChangePreset (3));
    ASSERT_TRUE (device.frontPanelChangeScene (2));
    ask (paramKindSetBlockChannel, 2, 0, 1);

    const juce::Array<juce::int32> presets { 5, 9, 11 };
    // The job data carries the value as an integer, so the float goes in as its bit pattern: 0.75
    // is 0x3F400000. The stored values are compared as bits too, without rounding.
    const auto value = floatBitsOf (0.75f);
    auto worker = makeWorker();
    // A channel of -1 stands for all channels of the block; the tests below pass 2 or 0 and get a
    // single one.
    worker->getJobData().setBatchArguments (presets, -1, { 2, 10, paramKindSetValue }, (juce::int32) value);
    device.clearRequestLog();

    EXPECT_TRUE (runJob (*worker, jobBatchSetParameter, 0));

    // The status and the block record are read once, ahead of the loop. Each preset then takes 12
    // requests, and with the two that return at the end the job sends 2 + 3 * 12 + 2 = 40.
    std::vector<int> expected { paramKindPresetStatus, paramKindBlockRecord };

    for (int i = 0; i < presets.size(); ++i)
    {
        expected.insert (expected.end(), { paramKindChangePreset, paramKindGetBlockChannel });

        for (int k = 0; k < 4; ++k)
            expected.insert (expected.end(), { paramKindSetBlockChannel, paramKindSetValue });

        // The channel goes back before the save, so the preset is not saved with the last written
        // channel still selected.
        expected.insert (expected.end(), { paramKindSetBlockChannel, paramKindSavePreset });
    }

    // The preset comes before the scene, because the scene is selected within whichever preset is
    // current.
    expected.insert (expected.end(), { paramKindChangePreset, paramKindChangeScene });
    EXPECT_EQ (receivedKinds(), expected);

    // The stored presets are read here, not the edit buffer, so a forgotten save would fail.
    for (auto preset : presets)
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ (device.readMemory ([=] (const SimulatedMemory& m) { return m.getPreset (preset).values.at ({ 2, channel, 10 }); }), value)
                << preset << " " << channel;

    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return std::pair { p.getCurrentPreset(), p.getCurrentScene() }; }),
               (std::pair { 3, 2 }));
    EXPECT_EQ (requestsOfKind (paramKindSetBlockChannel)[4].value, 1u) << "the channel read before is selected again";
}

TEST_F (PresetSceneJobTest, AFailedUpdateStopsEveryLaterRequestAndDoesNotReturn)
{
    ASSERT_TRUE (device.frontPanelChangePreset (3));
    device.changeParameters ([] (SimulatedParameters& p) { p.refuseRequest (paramKindChangePreset, 9); });

    auto worker = makeWorker();
    worker->getJobData().setBatchArguments ({ 5, 9, 11 }, 2, { 2, 10, paramKindSetValue }, (juce::int32) floatBitsOf (0.5f));
    device.clearRequestLog();

    EXPECT_FALSE (runJob (*worker, jobBatchSetParameter, 0));

    // Status, record, preset 5 (change, channel read, select, set, restore, save), then the refused change.
    EXPECT_EQ (numReceived(), 2 + 6 + 1);
    // Values are kept in a map, so a count of 0 means that nothing was written to preset 11,
    // whatever a default would read as.
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (11).values.count ({ 2, 2, 10 }); }), 0u);
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (5).values.count ({ 2, 2, 10 }); }), 1u);
    // The failure also skips the way back to preset 3, which leaves the device on the last preset
    // it accepted.
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }), 5);
}

TEST_F (PresetSceneJobTest, AnUpdateShowsWhichPresetItIsAtAndAReplyThatNeverComesFailsIt)
{
    ASSERT_TRUE (device.frontPanelChangePreset (3));
    // The device still receives this request and just stays silent, which tests the time-out and
    // not a refusal.
    device.dropRepliesToParameter (paramKindChangePreset, 9);

    auto worker = makeWorker();
    worker->getJobData().setBatchArguments ({ 5, 9, 11 }, 0, { 2, 10, paramKindSetValue }, (juce::int32) floatBitsOf (0.5f));
    device.clearRequestLog();
    // The job is started without waiting for its end, since it will hang on the unanswered request
    // until the clock is moved below.
    ASSERT_TRUE (worker->startJob (jobBatchSetParameter, 0));

    // Status, record, preset 5 in six requests, then the change to 9 that is never answered.
    ASSERT_TRUE (waitForRequests (9));
    ASSERT_TRUE (device.waitUntilIdle());
    juce::String status;
    worker->getStatusText (status);
    // Preset 9 is shown with three digits and without an offset, while its place in the list
    // counts from one.
    EXPECT_EQ (status, "Updating preset 009 (2 of 3)...");

    // Time-outs follow the test's clock, so one millisecond past the limit ends the wait for the
    // reply. The 60000 below merely bounds how long the thread may take to finish.
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_TRUE (worker->waitForThreadToExit (60000));
    EXPECT_FALSE (worker->getJobResult());
    EXPECT_EQ (numReceived(), 9);
}

//==============================================================================
TEST_F (PresetSceneJobTest, ListingNamesSkipsEmptyPresetsAndScenesAndReturns)
{
    device.changeMemory ([] (SimulatedMemory& m)
                         {
                             for (int i = 0; i < SimulatedMemory::presetCount; ++i)
                             {
                                 auto& preset = m.getPreset (i);
                                 preset.setName (i == 1 ? juce::String ("Crunch") : juce::String ("<EMPTY>"));

                                 for (int scene = 0; scene < 8; ++scene)
                                     preset.setSceneName (scene, {});
                             }

                             m.getPreset (1).setSceneName (0, "Intro ");
                             m.getPreset (1).setSceneName (5, "Solo");
                             // A scene name inside an empty preset must not bring that preset into
                             // the list.
                             m.getPreset (2).setSceneName (0, "Hidden");
                         });

    PresetStatus known;
    juce::uint8 bytes[PresetStatus::size] {};
    // This makes 7 the preset the records hold as current, and the listing goes back to it without
    // asking the device.
    bytes[0] = 7;
    known.setFromData (bytes, sizeof (bytes));
    devices.getRecords().setPresetStatus (known);

    device.clearRequestLog();
    EXPECT_TRUE (runOperation (ops.listPresetSceneNames));

    EXPECT_EQ (devices.getIdentity().getPresetSceneNamesText(), "001: Crunch\n\t1: Intro\n\t6: Solo\n");
    // Empty presets cost two requests as well, because their names have to be read to be skipped;
    // the last request is the return to preset 7.
    EXPECT_EQ (numReceived(), 2 * SimulatedMemory::presetCount + 1);
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }), 7);
}

TEST_F (PresetSceneJobTest, ListingNumbersFromTheOffsetAndLeavesOutBlankPresets)
{
    device.changeMemory ([] (SimulatedMemory& m)
                         {
                             for (int i = 0; i < SimulatedMemory::presetCount; ++i)
                             {
                                 auto& preset = m.getPreset (i);
                                 preset.setName (i == 0 ? juce::String ("Clean") : juce::String ("<EMPTY>"));

                                 for (int scene = 0; scene < 8; ++scene)
                                     preset.setSceneName (scene, {});
                             }

                             // A blank name counts as empty just like the "<EMPTY>" text, and its
                             // scene is left out with it.
                             m.getPreset (3).setName ({});
                             m.getPreset (3).setSceneName (0, "Blank's scene");
                             m.getPreset (511).setName (juce::String::fromUTF8 ("Hi\xc3\xa9 "));
                         });

    PresetStatus known;
    juce::uint8 bytes[PresetStatus::size] {};
    known.setFromData (bytes, sizeof (bytes));
    devices.getRecords().setPresetStatus (known);

    // The offset is added to the index: 0 is listed as 001 and 511 as 512. The test above, without
    // an offset, lists index 1 as 001.
    ASSERT_TRUE (devices.getPresets().startListPresetSceneNames (1));
    ASSERT_TRUE (finishOperation (ops.listPresetSceneNames));

    // The 0xE9 byte becomes a blank before trimming.
    EXPECT_EQ (devices.getIdentity().getPresetSceneNamesText(), "001: Clean\n512: Hi\n");
}

TEST_F (PresetSceneJobTest, ListingWithoutTheSystemInformationSendsNothingAndFails)
{
    // A worker without a device manager has no system information to go by.
    DeviceVersionInfo identity;
    identity.model = SimulatedKR5::model;
    KR5DeviceManagerThread worker (&engine, nullptr, identity, "Job");
    device.clearRequestLog();

    EXPECT_FALSE (runJob (worker, jobListPresetSceneNames, 0));
    EXPECT_EQ (numReceived(), 0);
    EXPECT_EQ (worker.getJobData().getResultText(), "");
}

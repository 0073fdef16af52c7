/*
 * Exercises the export of a preset with its cabs into the bundle map, and the import of that map
 * into a simulated KR5. Both operations work on the one map held by the clipboards: an export
 * fills in the device fields, the preset and the cab entries, a test then edits selection, slot
 * number or destination, and an import acts on the result. An export must therefore have finished
 * before the map is edited. Nothing advances by itself, so the waiting loops dispatch events, run
 * operations and, for imports, tick the message sender. The later fixtures build on one another,
 * from a named cab to a ready bundle.
 */
#include "DeviceTestFixture.h"
#include "files/BundleFile.h"
#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrConversion.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"
#include "support/TestFolder.h"

#include <cstring>
#include <optional>

namespace
{
/** The Cabinet block on the grid of every stored preset of the simulated KR5 (the simulated dumps
    carry no grid: the import finds the destination preset's own grid). Its slot 1 keeps its bank
    in parameter 1 and its number in parameter 5. */
constexpr int cabBlock = 62;

float floatOf (juce::uint32 bits)
{
    // Parameter messages carry a float as its raw 32 bits, so they are copied and not converted:
    // 0x40000000 becomes 2.0, where a cast would give 1073741824.
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

class BundleStepTest : public SimulatedDeviceTest
{
protected:
    // The export tests expect the model and firmware in the map, so the device is identified
    // before anything else.
    void SetUp() override { identify(); }

    void exportEditedPreset()
    {
        ASSERT_TRUE (run (ops.exportPresetBundle));
        ASSERT_EQ (ops.exportPresetBundle.getState(), QelStateMachine::complete);
    }

    // The entry is allocated here and has to be handed to map.cabs by the caller. Bank and number
    // say where the preset's slot should point after the import.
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
    // Fatal, because the next check reads the byte at functionPosition and must not run past the
    // end of a shorter block.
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
    // The clock may move only once the request is out. Moved earlier, it would not count towards
    // that request's time-out, and the wait below would not end.
    ASSERT_TRUE (waitForRequests (2));
    clock.advance (10001);
    ASSERT_TRUE (tickUntil ([&] { return devices.getRunningOperations().isEmpty(); }));

    const auto& map = devices.getClipboards().getBundleMap();
    // The device fields are filled in even though the preset read failed, so a map with a device
    // id does not prove that it holds a preset. The empty data does.
    EXPECT_EQ (map.deviceId, SimulatedKR5::model);
    EXPECT_EQ (map.preset.data.getSize(), 0u);
    EXPECT_TRUE (map.preset.name.isEmpty());
}

TEST_F (BundleStepTest, ImportWritesThePresetPointsSelectedCabSlotsAndSaves)
{
    // The exported preset has a cab block on its grid, which its image carries to preset 5.
    device.changeMemory ([] (SimulatedMemory& m) { m.getPreset (7).grid[3] = { (juce::uint16) cabBlock, 1 }; });
    ASSERT_TRUE (device.frontPanelChangePreset (7));
    exportEditedPreset();
    // Kept from before the import, so that the last check can tell that preset 5 was really
    // overwritten.
    const auto storedBefore = device.getPreset (5);

    auto& map = devices.getClipboards().getBundleMap();
    map.importPreset = true;
    map.preset.location = 5;
    // The unselected entry is there to show what must not happen: no message for slot 0 of channel
    // 0 may appear in the expected list.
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
    // The value field is a float's bits only in a set-value message. In the other kinds it is a
    // plain integer, such as preset 5 or channel 1, so it is converted by value.
    for (const auto& m : receivedParamMessages())
        sent.emplace_back (m.kind, m.a, m.b, m.kind == paramKindSetValue ? floatOf (m.value) : (float) m.value);

    // The order matters. The destination is loaded first, the current channel is read so that it
    // can be restored, and channel 1 is shown before its slot is written. Slot 1 gets bank 2 in
    // parameter 1 and number 7 in parameter 5. The save comes last, or the stored preset would
    // miss the edits.
    const std::vector<std::tuple<int, int, int, float>> expected {
        { paramKindChangePreset, 0, 0, 5.0f },           { paramKindGetBlockChannel, cabBlock, 0, 0.0f },
        { paramKindSetBlockChannel, cabBlock, 0, 1.0f }, { paramKindSetValue, cabBlock, 1, 2.0f },
        { paramKindSetValue, cabBlock, 5, 7.0f },        { paramKindSetBlockChannel, cabBlock, 0, 0.0f },
        { paramKindSavePreset, 0, 0, 5.0f },
    };
    // Fatal, because the loop below uses the same index for both lists.
    ASSERT_EQ (sent.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (std::get<0> (sent[i]), std::get<0> (expected[i]));
        EXPECT_EQ (std::get<1> (sent[i]), std::get<1> (expected[i]));
        EXPECT_EQ (std::get<2> (sent[i]), std::get<2> (expected[i]));

        // A get request only asks for a channel, so its value field says nothing and the 0.0 in
        // the list is a filler.
        if (std::get<0> (expected[i]) != paramKindGetBlockChannel)
        {
            EXPECT_FLOAT_EQ (std::get<3> (sent[i]), std::get<3> (expected[i]));
        }
    }

    const auto functions = receivedFunctions();
    // The preset itself travels as a dump, which is not among the parameter messages compared
    // above, so it is looked for separately.
    EXPECT_NE (std::find (functions.begin(), functions.end(), Fn::presetHeader), functions.end());
    EXPECT_NE (device.getPreset (5), storedBefore);
}

TEST_F (BundleStepTest, ImportWithoutThePresetFlagSendsNothing)
{
    devices.getClipboards().getBundleMap().importPreset = false;
    device.clearRequestLog();
    ASSERT_TRUE (run (ops.importPresetBundle));
    // Having nothing to import still counts as success: the operation ends complete and does not
    // report a failure.
    EXPECT_EQ (ops.importPresetBundle.getState(), QelStateMachine::complete);
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (BundleStepTest, DeletingTheDeviceManagerStopsABundleThreadThatWaitsForAReply)
{
    // A device manager of its own, held by pointer, so that the test can delete it while its
    // export is still running.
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
    // Measured in real time, not on the test's clock. Staying below the stop timeout shows that
    // the thread ended by itself and that the destructor did not have to wait the full time for
    // it.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, (juce::uint32) DeviceWorkers::threadStopTimeoutMs);
}

//==============================================================================
namespace
{
constexpr int cabinet1 = 62;
// The bank and type indices are those of slot 0, and a slot's number is added to them: slot 1 has
// its bank in 0 + 1 = 1 and its type in 4 + 1 = 5.
constexpr int cabinetBank = 0, cabinetType = 4, cabinetMute = 24, cabinetMode = 31;
constexpr int factory1Names = 0xFFF0;

/** The KR5 device manager against the simulated KR5, identified, with User cab 7 named "Room"
    and every cab name read. */
class BundleExportTest : public KR5DeviceTest
{
protected:
    void SetUp() override
    {
        // Filling comes first, since assign replaces all the words and would wipe out a name or
        // tag set before it.
        roomImage.words.assign ((size_t) CabImage::standardWords, 0x3F000000u);
        packCabName (roomImage, "Room");
        roomImage.setByte (CabImage::tagByte, CabImage::standardTag);
        // The cab has to be in the device before the names are refreshed below, or the export
        // could not find "Room" for it.
        device.changeMemory ([this] (SimulatedMemory& memory)
                             { memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 7), roomImage.words); });

        // The factory bank's names, as the definitions read leaves them.
        for (int i = 0; i < 4; ++i)
            effects.addParamValueName (cabinet1, factory1Names, "Factory " + juce::String (i + 1));

        ASSERT_TRUE (identifyKr5());
        ASSERT_TRUE (kr5.getCabinets().startRefreshCabNames (false));
        // The refresh is only started by the call above, and the tests need its names, so SetUp
        // waits until the work is done.
        ASSERT_TRUE (settle());
    }

    bool settle()
    {
        return tickUntil ([&]
                          {
                              kr5.getEvents().dispatchPendingEvent();
                              kr5.runOperations (false);
                              // All three must be idle in the same pass. Stopping when the
                              // operations alone are done could leave a reply or an event behind
                              // to be handled in the middle of the next step.
                              return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0
                                     && ! kr5.getEvents().isEventPending();
                          });
    }

    /** Places the block on the edit buffer's grid unless it is there already. */
    void placeBlock (int blockId, int cell)
    {
        device.frontPanelInsertBlock (cell, blockId);
        // Looks through all 84 cells and not just the one given, so a block that already sits
        // elsewhere on the grid passes too.
        const auto onGrid = device.readParameters ([blockId] (const SimulatedParameters& p)
                                                   {
                                                       for (int c = 0; c < 84; ++c)
                                                           if (p.getBlockAt (c) == blockId)
                                                               return true;
                                                       return false;
                                                   });
        ASSERT_TRUE (onGrid);
    }

    void setValue (int block, int parameter, int channel, float value)
    {
        ASSERT_TRUE (device.frontPanelEditValue (block, parameter, channel, value)) << block << " " << parameter;
    }

    // Returns the clipboard's own map and not a copy, so a later export changes what an earlier
    // result refers to. Entries have to be looked up again after each export.
    const BundleMap& exportBundle()
    {
        kr5.startOperation (&kr5.getOperations().exportPresetBundle);
        EXPECT_TRUE (settle());
        return kr5.getClipboards().getBundleMap();
    }

    // Kept as a member because the tests compare it word for word with the cab that an export
    // carries or an import writes.
    CabImage roomImage;
};
} // namespace

TEST_F (BundleExportTest, ACabUsedOnTwoChannelsIsCarriedOnceAndFactoryCabsWithoutData)
{
    placeBlock (cabinet1, 20);

    // Both channels point slot 0 at bank 2, number 7, which is the User cab stored by SetUp. This
    // makes the second use a repeat of the first.
    for (int channel : { 0, 1 })
    {
        setValue (cabinet1, cabinetBank, channel, 2.0f);
        setValue (cabinet1, cabinetType, channel, 7.0f);
    }

    setValue (cabinet1, cabinetMute, 1, 1.0f);
    // Adding 1 to each index selects slot 1, which is given cab 3 of bank 0, a factory cab.
    setValue (cabinet1, cabinetBank + 1, 0, 0.0f);
    setValue (cabinet1, cabinetType + 1, 0, 3.0f);

    const auto& map = exportBundle();
    ASSERT_FALSE (map.preset.data.isEmpty());

    const auto* first = map.findCabEntry (cabinet1, 0, 0);
    const auto* repeat = map.findCabEntry (cabinet1, 1, 0);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (repeat, nullptr);
    EXPECT_EQ (std::tie (first->bank, first->number, first->name, first->file), std::tie (repeat->bank, repeat->number, repeat->name, repeat->file));
    EXPECT_EQ (first->bank, 2);
    EXPECT_EQ (first->number, 7);
    EXPECT_EQ (first->name, "Room");
    EXPECT_EQ (first->file, "cabs/Room.syx");
    EXPECT_FALSE (first->isRepeat);
    EXPECT_TRUE (repeat->isRepeat);
    // Mute belongs to the use and not to the cab, so the two entries differ here although they
    // share bank, number, name and file.
    EXPECT_EQ (first->muteValue, 0);
    EXPECT_EQ (repeat->muteValue, 1);

    CabImage carried;
    ASSERT_TRUE (parseCabSysEx (first->data, carried));
    EXPECT_EQ (carried.words, roomImage.words) << "the simulated slot's cab";
    // The repeat has the data as well. It is the isRepeat flag that tells the two entries apart,
    // not missing data.
    EXPECT_EQ (repeat->data, first->data);

    const auto* factory = map.findCabEntry (cabinet1, 0, 1);
    ASSERT_NE (factory, nullptr);
    EXPECT_EQ (factory->bank, 0);
    EXPECT_EQ (factory->number, 3);
    EXPECT_TRUE (factory->name.isNotEmpty());
    // A factory cab is carried by bank, number and name alone, so it has no data and no file in
    // the archive.
    EXPECT_TRUE (factory->data.isEmpty());
    EXPECT_TRUE (factory->file.isEmpty());

    for (auto* entry : map.cabs)
        EXPECT_LT (entry->slotIndex, 2) << "the KR5 uses two slots of a Cabinet block";

    // One archive file for the two uses.
    TestFolder folder;
    juce::String error;
    ASSERT_TRUE (writeBundleFile (map, folder["b.qelBundle"], error)) << error;
    juce::ZipFile archive (folder["b.qelBundle"]);
    // The repeat must not add an entry of its own: written once per use, the cab would bring the
    // count to four.
    EXPECT_EQ (archive.getNumEntries(), 3);
}

TEST_F (BundleExportTest, DynamicCabsNeedTheirFirmware)
{
    placeBlock (cabinet1, 20);
    setValue (cabinet1, cabinetMode, 0, 1.0f);
    // Bank 2 and number 7 are set from the start, although dynamic mode ignores them, so that the
    // second export has something to fall back on.
    setValue (cabinet1, cabinetBank, 0, 2.0f);
    setValue (cabinet1, cabinetType, 0, 7.0f);
    setValue (cabinet1, 85, 0, 2.0f);

    // Firmware 12 offers dynamic cabs: the slot is a dynamic cab of type 2, no bank.
    const auto& dynamic = exportBundle();
    const auto* entry = dynamic.findCabEntry (cabinet1, 0, 0);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->bank, -1);
    EXPECT_EQ (entry->number, 2);
    EXPECT_TRUE (entry->data.isEmpty());

    // Firmware 4 does not: the channel is in bank mode.
    device.setFirmwareVersion (4, 10);
    // The manager has to identify the device again, or it would go on working with the firmware
    // version it read in SetUp.
    ASSERT_TRUE (identifyKr5());
    const auto& banked = exportBundle();
    // Looked up again and not reused, because the second export filled the same map.
    entry = banked.findCabEntry (cabinet1, 0, 0);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->bank, 2);
    EXPECT_EQ (entry->number, 7);
}

TEST_F (BundleExportTest, ACabThatCannotBeReadStaysWithoutDataAndTheOthersAreStillRead)
{
    placeBlock (cabinet1, 20);
    setValue (cabinet1, cabinetBank, 0, 2.0f);
    setValue (cabinet1, cabinetType, 0, 7.0f);
    device.dropRepliesToFunction (SysExFunction::cabRequest);

    // The clock moves only while a cab request, which goes unanswered, is the one in flight.
    kr5.startOperation (&kr5.getOperations().exportPresetBundle);
    // The settle helper would not do here, since it never moves the clock and the unanswered cab
    // request could not time out.
    ASSERT_TRUE (tickUntil ([&]
                            {
                                stepPastUnansweredRequest (SysExTransaction::defaultTimeoutMs,
                                                           [] (const juce::Array<juce::MidiMessage>& requests)
                                                           { return requests.getLast().getRawData()[SysExFrame::functionPosition]
                                                                    == SysExFunction::cabRequest; });
                                kr5.getEvents().dispatchPendingEvent();
                                kr5.runOperations (false);
                                return kr5.getRunningOperations().isEmpty();
                            }));

    const auto& map = kr5.getClipboards().getBundleMap();
    const auto* entry = map.findCabEntry (cabinet1, 0, 0);
    ASSERT_NE (entry, nullptr);
    // The name comes from the list read in SetUp and not from the cab request, so it is there even
    // though the data is missing.
    EXPECT_EQ (entry->name, "Room");
    EXPECT_TRUE (entry->data.isEmpty());
    EXPECT_GT (map.cabs.size(), 1) << "the other slots are still read";
}

//==============================================================================
namespace
{
/** A bundle exported from the current preset, whose Cabinet uses User cab 7 in slot 0 of
    channel B, moved on import to User 12 and to a preset location. */
class BundleImportTest : public BundleExportTest
{
protected:
    void SetUp() override
    {
        BundleExportTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a device that is not ready.
        ASSERT_FALSE (HasFatalFailure());

        // Cabs taken as they are, and a destination preset whose grid holds the Cabinet.
        settings.set (Setting::irOutputFormat, (int) CabResolution::standard);
        settings.set (Setting::irProcessingMode, (int) IrProcessingMode::none);
        device.changeMemory ([] (SimulatedMemory& m) { m.getPreset (destination).grid[3] = { (juce::uint16) cabinet1, 1 }; });

        placeBlock (cabinet1, 20);
        setValue (cabinet1, cabinetBank, 1, 2.0f);
        setValue (cabinet1, cabinetType, 1, 7.0f);
        exportBundle();

        auto& map = kr5.getClipboards().getBundleMap();
        ASSERT_NE (map.findCabEntry (cabinet1, 1, 0), nullptr);

        for (auto* entry : map.cabs)
        {
            // The selection is decided before the number changes, since it looks for the old
            // number 7. Only the number moves to 12, and the bank stays 2, so the cab remains a
            // User cab.
            entry->selected = entry->bank == 2 && entry->number == 7;

            if (entry->selected)
                entry->number = movedTo;
        }

        map.preset.location = destination;
        // Removes the requests of the export, so that the counts in the tests cover the import
        // alone.
        device.clearRequestLog();
    }

    void importBundle (bool withPreset)
    {
        kr5.getClipboards().getBundleMap().importPreset = withPreset;
        kr5.startOperation (&kr5.getOperations().importPresetBundle);
        ASSERT_TRUE (tickUntil ([&]
                                {
                                    // An import with cabs or a preset sends through the
                                    // multi-message sender, which moves only when ticked, so each
                                    // pass has to tick it or the operation would never finish.
                                    engine.getMultiMessageSender().tick();
                                    kr5.getEvents().dispatchPendingEvent();
                                    kr5.runOperations (false);
                                    return kr5.getRunningOperations().isEmpty() && ! kr5.getEvents().isEventPending();
                                }));
        EXPECT_EQ (kr5.getOperations().importPresetBundle.getState(), QelStateMachine::complete);
    }

    std::vector<juce::uint32> cabAt (int index) const
    {
        return device.readMemory ([index] (const SimulatedMemory& m) { return m.getCab (SimulatedMemory::cabNumber (SimulatedMemory::user, index)); });
    }

    // Gives nullopt when the preset holds no value for the parameter, so a missing value cannot
    // pass for 0. The channel comes before the parameter here, the other way round from setValue.
    std::optional<float> storedValue (int preset, int block, int channel, int parameter) const
    {
        const auto bits = device.readMemory ([=] (const SimulatedMemory& m) -> std::optional<juce::uint32>
                                             {
                                                 const auto& values = m.getPreset (preset).values;
                                                 const auto found = values.find ({ block, channel, parameter });
                                                 return found != values.end() ? std::optional<juce::uint32> (found->second) : std::nullopt;
                                             });
        return bits.has_value() ? std::optional<float> (floatOf (*bits)) : std::nullopt;
    }

    int countRequests (int kind) const
    {
        int count = 0;

        for (const auto& m : receivedParamMessages())
            count += m.kind == kind ? 1 : 0;

        return count;
    }

    static constexpr int movedTo = 12, destination = 9;
};
} // namespace

TEST_F (BundleImportTest, TheCabGoesToItsNewSlotAndThePresetPointsAtIt)
{
    const auto presetBefore = device.getPreset (destination);
    importBundle (true);

    EXPECT_EQ (cabAt (movedTo), roomImage.words) << "the cab in its new User slot";
    EXPECT_NE (device.getPreset (destination), presetBefore) << "the bundle's preset stored there";
    EXPECT_EQ (storedValue (destination, cabinet1, 1, cabinetBank), std::optional<float> (2.0f));
    // The preset was exported with number 7. Finding 12 in the stored copy shows that the slot was
    // pointed at the new place before the preset was saved.
    EXPECT_EQ (storedValue (destination, cabinet1, 1, cabinetType), std::optional<float> ((float) movedTo));
    EXPECT_EQ (countRequests (paramKindSavePreset), 1);

    // The channel shown before is shown again.
    const auto channels = receivedParamMessages();
    std::vector<int> setChannels;

    for (const auto& m : channels)
        if (m.kind == paramKindSetBlockChannel)
            setChannels.push_back ((int) m.value);

    // Two channel changes are expected: to channel 1 for the edit, then back. The test does not
    // fix which channel was shown before, only that it is not 1.
    ASSERT_EQ (setChannels.size(), 2u);
    EXPECT_EQ (setChannels[0], 1);
    EXPECT_NE (setChannels[1], 1);
}

TEST_F (BundleImportTest, WithoutThePresetOnlyTheCabIsWritten)
{
    const auto presetBefore = device.getPreset (destination);
    importBundle (false);

    // The preset flag does not hold back the cabs: a selected cab is written even when the preset
    // is left out.
    EXPECT_EQ (cabAt (movedTo), roomImage.words);
    EXPECT_EQ (device.getPreset (destination), presetBefore);
    // The three counts cannot be negative, so a sum of 0 means that none of these requests was
    // sent.
    EXPECT_EQ (countRequests (paramKindChangePreset) + countRequests (paramKindSavePreset) + countRequests (paramKindSetValue), 0);
}

TEST_F (BundleImportTest, NothingSelectedSendsNothingAndThePlaceholderIsSkipped)
{
    auto& map = kr5.getClipboards().getBundleMap();

    for (auto* entry : map.cabs)
        entry->selected = false;

    // The placeholder a bundle reads for an empty cab is no cab: selected, it is skipped.
    auto* empty = map.cabs.add (new BundleCabEntry());
    // Bank 2 and number 20 name a User slot like the one a real cab would go to, and the entry is
    // selected below, so neither its place nor its selection is a reason to skip it.
    empty->cabId = 99;
    empty->bank = 2;
    empty->number = 20;
    empty->name = "<EMPTY>";
    empty->data = juce::MemoryBlock ((size_t) emptyCabPlaceholderBytes, false);
    // The block was created without clearing its memory, so its bytes are undefined until they are
    // filled here.
    empty->data.fillWith (0xFF);
    empty->selected = true;

    importBundle (false);
    // The whole log has to be empty, so the import may not even send a read request when there is
    // nothing to write.
    EXPECT_EQ (numReceived(), 0);
}

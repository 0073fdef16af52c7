/*
 * Checks the jobs that write presets and cabs to the simulated KR5. An item carries a key, a
 * target location, the dump bytes and, for a preset, a flag with a new name; the worker sends
 * these through the engine and then reads the name back from the device. The tests compare the
 * device memory, the names the program holds afterwards and the log of requests. Failed items are
 * not marked done, but they still move the progress on, so a job that runs to its end finishes at
 * 1.0.
 */
#include "ManageThreadFixture.h"
#include "effects/CatalogueText.h"

#include <functional>

namespace
{
/** The fractions k / count for k = 1 .. count, each of which a write job must pass. */
bool passesEveryStep (const std::vector<double>& fractions, int count)
{
    // The index is not reset between steps, so the fractions must come in rising order, with other
    // values allowed in between. With a count of 3, { 0, 1/3, 0.5, 2/3, 1 } passes, while { 1/3, 1
    // } fails because the hunt for 2/3 runs past the 1 to the end.
    size_t at = 0;

    for (int k = 1; k <= count; ++k)
    {
        // The tolerance absorbs rounding in the division and is far smaller than the distance
        // between two steps, such as 1/18, so one value cannot stand for two steps.
        while (at < fractions.size() && std::abs (fractions[at] - (double) k / count) > 1e-9)
            ++at;

        if (at == fractions.size())
            return false;
    }

    return true;
}
} // namespace

TEST_F (ManageThreadTest, WritesPresetsStoresThemAndReadsTheirNamesBack)
{
    // The offset changes the shown number alone: locations 1 to 3 are reported as presets 2 to 4,
    // while the data and names stay at 1 to 3.
    settings.setPresetNumberOffset (1);
    const std::vector<std::vector<juce::uint16>> images { presetImage (1, "First"), presetImage (2, "Second"),
                                                          presetImage (3, "Third") };
    auto thread = makeThread();

    // The dumps are built with the numbers 40 to 42 but must land in presets 1 to 3, so the item's
    // location decides the target. The middle item alone has its flag set and brings a new name.
    for (int i = 0; i < 3; ++i)
        thread->addJob (10 + i, i + 1, presetSysEx (images[(size_t) i], 40 + i), i == 1 ? 1 : 0, i == 1 ? "Renamed" : "");

    ASSERT_TRUE (runJob (*thread, zibJobWritePresets));

    EXPECT_EQ (storedPreset (1), images[0]);
    // The new name is stored padded with spaces to 31 characters, which is why the name read back
    // is trimmed before it is compared.
    EXPECT_EQ (storedPreset (2), renamed (images[1], juce::String ("Renamed").paddedRight (' ', 31)));
    EXPECT_EQ (storedPreset (3), images[2]);
    EXPECT_EQ (presetNameAt (1), "First");
    EXPECT_EQ (presetNameAt (2).trim(), "Renamed");
    EXPECT_EQ (presetNameAt (3), "Third");
    EXPECT_EQ (presetNameAt (4), "Old 4");

    for (int key : { 10, 11, 12 })
        EXPECT_TRUE (thread->isJobDone (key)) << key;

    // Three presets of six steps each make 18. The two presets that send no new name pass six
    // steps as well, so renaming does not change the scale.
    EXPECT_TRUE (passesEveryStep (thread->getFractions(), 18));
    EXPECT_DOUBLE_EQ (thread->getFractions().back(), 1.0);
    EXPECT_TRUE (thread->getTexts().contains ("Writing preset 2"));
    EXPECT_TRUE (thread->getTexts().contains ("Writing preset 4"));

    // Only the renamed preset sends its name; each is changed to, saved and read back.
    const std::vector<int> kinds { 39, 38, 42, 39, 40, 38, 42, 39, 38, 42 };
    // Each preset gives 39, 38, 42, and kind 40 comes in once for the renamed one, before the
    // save: 3 * 3 + 1 = 10 requests.
    EXPECT_EQ (receivedKinds(), kinds);

    juce::String text ("kept");
    EXPECT_EQ (thread->getProgress (text), 0.0);
    EXPECT_EQ (text, "kept") << "the progress of a thread that has ended leaves the text alone";
}

TEST_F (ManageThreadTest, AFailedStepOfOnePresetSkipsItsRestAndTheNextPresetIsWritten)
{
    // A case either arms a fault in the device or sets checkChange, which alters the dump of the
    // middle preset. The stream case arms nothing because its error comes from the data.
    struct Case
    {
        const char* fault;
        std::function<void (SimulatedKR5&)> arm;
        juce::uint32 checkChange;
    };

    // A preset needs one change request and one save request, so refusing the second of a kind
    // hits the middle item and spares its neighbours.
    const Case cases[] {
        { "change preset refused", [] (SimulatedKR5& d) { d.changeParameters ([] (auto& p) { p.refuseRequest (paramKindChangePreset, 2); }); }, 0 },
        { "stream answered with an error code", [] (SimulatedKR5&) {}, 1 },
        { "save refused", [] (SimulatedKR5& d) { d.changeParameters ([] (auto& p) { p.refuseRequest (paramKindSavePreset, 2); }); }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        // The cases share one device, so a fault left over from the case before would spoil this
        // one.
        device.clearFaults();
        c.arm (device);
        const auto before = storedPreset (2);
        auto thread = makeThread();

        for (int i = 0; i < 3; ++i)
            thread->addJob (i, i + 1, presetSysEx (presetImage (7 + i, "Fault " + juce::String (i)), 0, i == 1 ? c.checkChange : 0), 0, {});

        ASSERT_TRUE (runJob (*thread, zibJobWritePresets));

        EXPECT_TRUE (thread->isJobDone (0));
        EXPECT_FALSE (thread->isJobDone (1));
        EXPECT_TRUE (thread->isJobDone (2));
        // The preset must keep its old contents even when its dump was accepted and just the save
        // was refused.
        EXPECT_EQ (storedPreset (2), before);
        EXPECT_EQ (presetNameAt (3), "Fault 2");
        // The steps a failed preset skips are still reported, so the progress passes the full 18.
        EXPECT_TRUE (passesEveryStep (thread->getFractions(), 18));
        EXPECT_DOUBLE_EQ (thread->getFractions().back(), 1.0);
    }
}

TEST_F (ManageThreadTest, AStopAfterTheDumpWasSentLeavesThePresetUnsavedAndEndsTheJob)
{
    // The device takes item 2's name but its answer is lost: the job waits there when it stops.
    device.dropRepliesToParameter (paramKindPresetName, 0);
    const auto before = storedPreset (2);
    auto thread = makeThread();

    // The name "Stopped" goes with each item, but the flag is set for the middle one alone, so the
    // first name request to arrive shows that the job has reached item 1.
    for (int i = 0; i < 3; ++i)
        thread->addJob (i, i + 1, presetSysEx (presetImage (20 + i, "Stop " + juce::String (i)), 0), i == 1 ? 1 : 0, "Stopped");

    ASSERT_TRUE (thread->startJob (zibJobWritePresets));
    ASSERT_TRUE (pumpUntil ([&] { return received (paramKindPresetName).size() == 1; }));
    thread->requestStop();

    // The name request already sent ends by its time-out.
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                clock.advance (1000);
                                return ! thread->isThreadRunning();
                            }));

    EXPECT_TRUE (thread->isJobDone (0));
    EXPECT_FALSE (thread->isJobDone (1));
    EXPECT_FALSE (thread->isJobDone (2));
    EXPECT_EQ (storedPreset (2), before);
    // The counts trace the job: item 0 was changed to, saved and read back, item 1 got as far as
    // the change and its name, and item 2 sent nothing. That makes two changes, one save and one
    // name read.
    EXPECT_EQ (received (paramKindSavePreset).size(), 1u) << "no save after the stop";
    EXPECT_EQ (received (paramKindPresetNameByIndex).size(), 1u);
    EXPECT_EQ (received (paramKindChangePreset).size(), 2u);
    EXPECT_EQ (engine.getNumQueuedTransactions(), 0);
}

TEST_F (ManageThreadTest, APresetThatCannotBeWrittenFailsWithoutARequest)
{
    auto otherModel = presetSysEx (presetImage (3, "Other"), 0);
    // The dump is a complete one in which the model byte alone is overwritten, so the refusal does
    // not come from missing data.
    static_cast<juce::uint8*> (otherModel.getData())[SysExFrame::modelPosition] = 0x05;

    const std::pair<const char*, juce::MemoryBlock> cases[] { { "no data", {} }, { "a model the KR5 cannot take", otherModel } };

    for (const auto& [what, data] : cases)
    {
        SCOPED_TRACE (what);
        device.clearRequestLog();
        auto thread = makeThread();
        // The flag and the name are set to show that a rename is not sent on its own when the data
        // cannot be written.
        thread->addJob (1, 4, data, 1, "Never");
        ASSERT_TRUE (runJob (*thread, zibJobWritePresets));

        EXPECT_FALSE (thread->isJobDone (1));
        EXPECT_EQ (numReceived(), 0);
        EXPECT_DOUBLE_EQ (thread->getFractions().back(), 1.0);
    }
}

TEST_F (ManageThreadTest, ANameReplyStartingWithAHighByteStoresAnEmptyName)
{
    device.changeParameters ([] (auto& p) { p.setNameStartingHigh (paramKindPresetNameByIndex, 1); });
    auto thread = makeThread();
    thread->addJob (1, 1, presetSysEx (presetImage (5, "High"), 0), 0, {});
    ASSERT_TRUE (runJob (*thread, zibJobWritePresets));

    // Such a reply does not count as a failure: the preset is written, and its name becomes empty.
    EXPECT_TRUE (thread->isJobDone (1));
    EXPECT_EQ (presetNameAt (1), "");
}

TEST_F (ManageThreadTest, WritesCabsAndReadsTheirNamesAndTypesBack)
{
    for (int i = 0; i < 8; ++i)
    {
        // These entries hold nothing but EMPTY, so the cab names found at the end cannot stem from
        // this preparation.
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, "EMPTY");
        effects.addCabinetParamValue (0, 0xFFF3, 255);
    }

    struct Case
    {
        int slot;
        const char* name;
        juce::uint8 tag;
        int type;
    };

    for (const auto& c : { Case { 5, "My Cab", SimulatedMemory::standardTag, 0 }, Case { 6, "Fine Cab", SimulatedMemory::finedexTag, 1 } })
    {
        SCOPED_TRACE (c.name);
        // Slot 5 of bank 2 gives 2 * 1024 + 5 = 2053. The same value is expected further down in
        // the request that reads the cab's name.
        const auto location = 2 * 1024 + c.slot;
        const auto image = cabImage (c.name, c.tag, (juce::uint32) c.slot);
        auto thread = makeThread();
        thread->addJob (c.slot, location, bytesOf (image), 0, {});
        ASSERT_TRUE (runJob (*thread, zibJobWriteCabs));

        juce::String where;
        formatCabLocation (2, c.slot, where);
        EXPECT_TRUE (thread->getTexts().contains ("Writing cab " + where));
        EXPECT_EQ (device.readMemory ([&] (const SimulatedMemory& m) { return m.getCab (location); }), image);
        EXPECT_TRUE (thread->isJobDone (c.slot));
        // A cab passes three steps, against six for a preset.
        EXPECT_TRUE (passesEveryStep (thread->getFractions(), 3));

        juce::String name;
        // The start value -1 is neither of the expected types 0 and 1, so a type that was not
        // filled in would be noticed.
        int type = -1;
        ASSERT_TRUE (kr5.getCabinets().getCabName (2, c.slot, name, type));
        EXPECT_EQ (name, c.name);
        EXPECT_EQ (type, c.type);
        EXPECT_EQ (received (paramKindCabName).back().value, (juce::uint32) location);
    }
}

TEST_F (ManageThreadTest, ACabWithoutDataOrBankFailsWithoutARequest)
{
    auto thread = makeThread();
    // This item has a valid bank but no data. The next one has data, but its location 0 * 1024 + 3
    // = 3 lies in bank 0, which has no dump number.
    thread->addJob (1, 2 * 1024 + 3);
    thread->addJob (2, 0 * 1024 + 3, bytesOf (cabImage ("Factory", SimulatedMemory::standardTag, 1)), 0, {});
    ASSERT_TRUE (runJob (*thread, zibJobWriteCabs));

    EXPECT_FALSE (thread->isJobDone (1));
    EXPECT_FALSE (thread->isJobDone (2));
    EXPECT_EQ (numReceived(), 0);
    EXPECT_DOUBLE_EQ (thread->getFractions().back(), 1.0);
}

/*
 * Checks how slots edited in the manager window are written to the device, and how a pending
 * operation reads the slot data it lacks before it completes. Edits go straight into the pane's
 * items, which flag the slots; ManageJobs then builds a job list, hands it to a worker thread and
 * follows it from timerCallback. No timer is relied on here: the tests call timerCallback
 * themselves until the worker is gone, and only then look at flags, colours and device memory.
 * Where the job list itself is under test, a window with idle workers is used, so nothing reaches
 * the device.
 */
#include "ManageDialogFixture.h"
#include "protocol/DeviceModels.h"
#include "widgets/QELProgressBar.h"

namespace
{
/** The manager window over the simulated KR5 whose device manager lists eight preset names. */
class ManageSaveTest : public ManageThreadTest
{
protected:
    // The base fixture is set up first, as the window is given its engine, effects, settings and
    // device manager.
    void SetUp() override
    {
        ManageThreadTest::SetUp();
        auto archive = BuiltInResources::openArchive();
        // Loads the built-in skin, so the cells and the progress bar the tests look at are the
        // real ones. Both loaders return an error text, so an empty one means success.
        ASSERT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        ASSERT_EQ (skin.loadResources (*archive), "");
        // Switched off before the window exists, so that opening a tab adds no box of its own and
        // the tests can count prompts.shown from zero.
        settings.set (Setting::promptManagerLoad, false);
        listener.startsReload = false;

        dialog = std::make_unique<KR5ZibManageDialog> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                       ZibManageDialog::WindowServices { &skin });
        dialog->setTab (&listener, ZibManageDialog::presetsTab);
    }

    // The window holds pointers to the base fixture's objects, so it must be gone before the base
    // takes them down.
    void TearDown() override
    {
        dialog = nullptr;
        ManageThreadTest::TearDown();
    }

    ManagePane& pane() { return dialog->getPane (dialog->getTab()); }

    // Takes the colour from the visible cell, not from the item flags, so a test can check that
    // the two agree.
    juce::Colour numberColour (int slot) { return dialog->getSlotList()->getCell (slot)->getPainter().getNumberColour(); }

    /** Ticks the job timer while pumping the message loop until the worker is gone. */
    bool runTimerToEnd()
    {
        // The worker is let go from within timerCallback, so a loop that only pumped messages
        // would not end. The result is false if the worker is still there when the limit is
        // reached, which is why callers assert it.
        return TestTicks::tickUntil ([this] { return dialog->getJobs().getWorker() == nullptr; },
                                     [this]
                                     {
                                         juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                         dialog->getJobs().timerCallback();
                                     },
                                     5000);
    }

    ScriptedPromptService prompts;
    KR5SkinManager skin;
    RecordingListener listener;
    // Declared last and therefore destroyed first, so the prompts, skin and listener outlive the
    // window even if TearDown did not run.
    std::unique_ptr<KR5ZibManageDialog> dialog;
};

/** A window whose workers have no MIDI engine: their jobs end at once and do nothing, so that the
    job list can be read as the window built it. */
class IdleWorkerDialog final : public ZibManageDialog
{
public:
    using ZibManageDialog::ZibManageDialog;

    // Only the services are left out. The device's version info is passed on, and the worker still
    // takes the job list, so getJobs can be read from it.
    std::unique_ptr<ZibManageThread> createWorkerThread (const DeviceVersionInfo& info) override
    {
        return std::make_unique<ZibManageThread> (info, ZibManageThread::Services {});
    }
};
} // namespace

// Covers the two ways in which save ends without a worker: nothing is flagged, or the user cancels
// the question.
TEST_F (ManageSaveTest, NothingToSaveSaysSoAndStartsNothing)
{
    dialog->getJobs().save();
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Nothing to save.");
    EXPECT_EQ (prompts.shown[0].prompt.title, "Manage Presets");
    EXPECT_EQ (dialog->getJobs().getWorker(), nullptr);

    pane().items.setName (2, "Changed", true);
    // Answer 1 is Cancel in this box. It is queued beforehand because save asks while it runs.
    prompts.queueAnswer (1);
    dialog->getJobs().save();
    // Compares just the first 40 characters, up to "change", so the rest of the sentence does not
    // matter.
    EXPECT_EQ (prompts.shown.back().prompt.text.substring (0, 40), "Are you sure you want to save the change");
    EXPECT_EQ (dialog->getJobs().getWorker(), nullptr) << "Cancel starts nothing";
    // Cancelling keeps the edit flagged, so a later save can still write it.
    EXPECT_EQ (pane().items.getFlags (2), ManageListItem::nameChanged);
}

// Each case edits one slot, commits, and compares the resulting job. A preset's new name travels
// beside its data in the job, while a cab's new name is packed into the image and the job's name
// fields stay empty.
TEST_F (ManageSaveTest, TheJobListHoldsEachFlaggedSlotAsItIsWritten)
{
    auto idle = std::make_unique<IdleWorkerDialog> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                    ZibManageDialog::WindowServices { &skin });

    // Gives the cab tab its names before it is opened. Slot 8 is called "Old" for the case that
    // renames it.
    for (int i = 0; i < 16; ++i)
    {
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, i == 8 ? "Old" : "");
        effects.addCabinetParamValue (0, 0xFFF3, 0);
    }

    const auto data = presetSysEx (presetImage (5, "Five"), 5);

    // A key of -1 means that no job is expected. With expectsTemplate set, the data is compared
    // with the window's blank for that tab, and the data in expected is ignored.
    struct Case
    {
        int tab;
        std::function<void (ManageList&)> edit;
        ZibManageJobItem expected;
        bool expectsTemplate;
    };

    // For presets the location equals the slot. For cabs it counts through the banks of 1024: slot
    // 7 of bank 2 is 2 * 1024 + 7 = 2055, and slot 8 is 2056.
    const std::vector<Case> cases {
        { ZibManageDialog::presetsTab, [&] (ManageList& l) { l.setData (5, data, false); l.setName (5, "New", true); },
          { 5, 5, data, 1, "New", 0 }, false },
        { ZibManageDialog::presetsTab, [] (ManageList& l) { l.clearSlot (6); }, { 6, 6, {}, 0, "", 0 }, true },
        { ZibManageDialog::presetsTab, [] (ManageList& l) { l.queue (4); }, { -1, 0, {}, 0, "", 0 }, false },
        { ZibManageDialog::cabsTab, [] (ManageList& l) { l.clearSlot (7); }, { 7, 2 * 1024 + 7, {}, 0, "", 0 }, true },
        { ZibManageDialog::cabsTab,
          [] (ManageList& l) { l.setData (8, bytesOf (cabImage ("Old", CabImage::standardTag, 3)), false); l.setName (8, "Fresh", true); },
          { 8, 2 * 1024 + 8, {}, 0, "", 0 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected.key);
        idle->setTab (&listener, c.tab);
        c.edit (idle->getPane (c.tab).items);
        // Called directly and not through save, whose question is tested above.
        idle->getJobs().commitChanges();
        // A worker is expected even in the case where the job list turns out empty.
        ASSERT_NE (idle->getJobs().getWorker(), nullptr);
        // Plain auto makes a copy, so the list stays valid whatever becomes of the worker.
        const auto jobs = idle->getJobs().getWorker()->getJobs();

        if (c.expected.key < 0)
        {
            EXPECT_TRUE (jobs.empty()) << "a slot only queued has nothing to write";
        }
        else
        {
            ASSERT_EQ (jobs.size(), 1u);
            const auto& job = jobs[0];
            EXPECT_EQ (job.key, c.expected.key);
            EXPECT_EQ (job.location, c.expected.location);
            EXPECT_EQ (job.nameChanged, c.expected.nameChanged);
            EXPECT_EQ (job.name, c.expected.name);

            if (c.expectsTemplate)
            {
                // The blank depends on the window's current tab, so it is fetched per case and not
                // once before the loop.
                juce::MemoryBlock blank;
                idle->getEmptyTemplate (blank);
                EXPECT_EQ (job.data, blank);
            }
            else if (c.tab == ZibManageDialog::presetsTab)
            {
                EXPECT_EQ (job.data, c.expected.data);
            }
            else
            {
                CabImage image;
                juce::String name;
                // The image was built with the name "Old". Unpacking the job's data shows what the
                // device would receive.
                ASSERT_TRUE (readCabImage (job.data, image));
                EXPECT_TRUE (unpackCabName (image, name));
                EXPECT_EQ (name, "Fresh") << "the new name is packed into the cab";
            }
        }

        // The idle worker has no engine to wait for, so ticking without pumping messages is enough
        // to have it released before the next case.
        while (idle->getJobs().getWorker() != nullptr)
            idle->getJobs().timerCallback();

        // Clears this case's edit. Left flagged, slot 5 would give the next preset case a second
        // job and break its count of one.
        idle->getPane (c.tab).items.init (c.tab, idle->getPane (c.tab).items.getNumSlots());
    }

    // The last case left the cab tab open, so this is the cab blank.
    juce::MemoryBlock cabBlank;
    idle->getEmptyTemplate (cabBlank);
    EXPECT_EQ (cabBlank.getSize(), 8192u) << "the cab tab's blank is a standard cab";
}

// Saves three kinds of edit in one job: new data, new data with a new name, and a cleared slot.
TEST_F (ManageSaveTest, SavedPresetsTurnGreenAndReachTheDevice)
{
    settings.setPresetNumberOffset (0);
    const auto one = presetImage (1, "One"), two = presetImage (2, "Two");
    auto& items = pane().items;
    items.setData (1, presetSysEx (one, 1), true);
    items.setData (2, presetSysEx (two, 2), false);
    items.setName (2, "Renamed", true);
    items.clearSlot (3);

    dialog->getJobs().save();
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr);
    EXPECT_EQ (dialog->getJobs().getWorker()->getJobCode(), zibJobWritePresets);

    // Must become true in at least one tick; the job may be too quick to ask for it in each of
    // them.
    bool progressShown = false;
    // Four entries so that slots 1 to 3 index it directly; entry 0 stays unused.
    std::vector<bool> greenBeforeDone (4, false);

    ASSERT_TRUE (TestTicks::tickUntil ([this] { return dialog->getJobs().getWorker() == nullptr; },
                                       [&]
                                       {
                                           juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

                                           // Looks for a slot that is green while its job is still
                                           // open. This has to come before timerCallback, which
                                           // may finish jobs and colour slots, and the job state
                                           // is read before the colour so that a job ending in
                                           // between is not counted as an error.
                                           for (int slot = 1; slot <= 3; ++slot)
                                               if (dialog->getJobs().getWorker() != nullptr && ! dialog->getJobs().getWorker()->isJobDone (slot)
                                                   && numberColour (slot) == juce::Colour (ZibManageDialog::committedNumberColour))
                                                   greenBeforeDone[(size_t) slot] = true;

                                           // Taken before the tick. The progress bar and the
                                           // locked controls are expected only if the worker was
                                           // running before the tick and still exists after it,
                                           // since the tick that finds it ended shows them in
                                           // their final state.
                                           const auto running = dialog->getJobs().getWorker() != nullptr && dialog->getJobs().getWorker()->isThreadRunning();
                                           dialog->getJobs().timerCallback();

                                           if (running && dialog->getJobs().getWorker() != nullptr)
                                           {
                                               progressShown |= dialog->getProgressBar()->isVisible();
                                               EXPECT_FALSE (dialog->areControlsEnabled());
                                           }
                                       },
                                       5000));

    EXPECT_TRUE (progressShown);
    EXPECT_FALSE (dialog->getProgressBar()->isVisible()) << "hidden in the tick that finds the worker ended";
    EXPECT_TRUE (dialog->areControlsEnabled());

    for (int slot = 1; slot <= 3; ++slot)
    {
        EXPECT_FALSE (greenBeforeDone[(size_t) slot]);
        EXPECT_EQ (numberColour (slot), juce::Colour (ZibManageDialog::committedNumberColour)) << slot;
        EXPECT_EQ (items.getFlags (slot), 0) << slot;
    }

    // Compared with the simulated device's own memory, so green numbers alone do not pass the
    // test.
    EXPECT_EQ (storedPreset (1), one);
    // The stored name is padded with spaces to 31 characters: "Renamed" has 7, so 24 are added.
    // The rest of the image must be unchanged.
    EXPECT_EQ (storedPreset (2), renamed (two, juce::String ("Renamed").paddedRight (' ', 31)));
    EXPECT_EQ (presetNameAt (2).trim(), "Renamed");
    EXPECT_TRUE (pane().committed);
}

// One refused write must not stop the others, nor make the failed slot look saved.
TEST_F (ManageSaveTest, ARefusedSaveLeavesTheSlotFlaggedAndRed)
{
    auto& items = pane().items;
    items.setData (4, presetSysEx (presetImage (4, "Four"), 4), true);
    items.setData (5, presetSysEx (presetImage (5, "Five"), 5), true);
    // The items were changed directly, so the cell has not been coloured by an edit. Setting it by
    // hand gives the final check a colour that must be left alone.
    dialog->getSlotList()->getCell (4)->getPainter().setNumberColour (juce::Colour (ZibManageDialog::modifiedNumberColour));
    settings.setPresetNumberOffset (0);
    // The device is told to refuse the save of preset 4 only; slot 5 goes through the same job as
    // a control.
    device.changeParameters ([] (auto& p) { p.refuseRequest (paramKindSavePreset, 4); });

    dialog->getJobs().commitChanges();
    ASSERT_TRUE (runTimerToEnd());

    // The flag stays, so the slot still counts as unsaved.
    EXPECT_EQ (items.getFlags (4), ManageListItem::modified);
    EXPECT_EQ (numberColour (4), juce::Colour (ZibManageDialog::modifiedNumberColour));
    EXPECT_EQ (items.getFlags (5), 0) << "the other slot was written";
    EXPECT_EQ (numberColour (5), juce::Colour (ZibManageDialog::committedNumberColour));
}

// Runs preparePendingOperation with different targets on a tab of eight slots. The cases depend on
// their order: the last one needs the data that the first one read.
TEST_F (ManageSaveTest, PendingOperationsCheckTheirTargetsAndReadWhatIsMissing)
{
    settings.set (Setting::promptManagerWaitTime, true);
    auto& p = pane();

    // Fills in the pending operation by hand and clears what the previous case left in fetchSlots
    // and in the prompts.
    const auto start = [&] (int code, juce::Array<int> sources, int target)
    {
        p.opPending = true;
        p.opCode = code;
        p.opSlots = sources;
        p.opTarget = target;
        p.fetchSlots.clearQuick();
        prompts.shown.clear();
        dialog->getJobs().preparePendingOperation();
    };

    // Two sources from target 6 need slots 6 and 7, and 7 is the last of the eight.
    start (4, { 0, 1 }, 6);
    EXPECT_TRUE (prompts.shown.empty()) << "a run ending on the last slot is accepted";
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr);
    EXPECT_EQ (dialog->getJobs().getWorker()->getJobCode(), zibJobExportPresets);
    ASSERT_TRUE (runTimerToEnd());
    EXPECT_FALSE (p.opPending);
    // The slots to read are the sources followed by the targets they will land on, as none of them
    // had data yet.
    EXPECT_EQ (p.fetchSlots, juce::Array<int> ({ 0, 1, 6, 7 }));

    for (int slot : { 0, 1, 6, 7 })
        EXPECT_TRUE (p.items.getItem (slot)->data.getSize() > 0) << "read from the device: " << slot;

    // The same two sources one slot later would need 7 and 8, one past the end.
    start (4, { 0, 1 }, 7);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.contains ("greater than the available target items"));
    EXPECT_FALSE (p.opPending);

    // Sources 2 and 3 would land on 3 and 4, so slot 3 is on both sides. Neither source has data,
    // so the missing worker shows that the check comes before the reading.
    start (6, { 2, 3 }, 3);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.contains ("overlaps")) << "before anything is read";
    EXPECT_EQ (dialog->getJobs().getWorker(), nullptr);

    // Slots 0, 1 and 6 were read by the first case, so nothing is missing and the operation ends
    // within the call, without a worker. The target of -1 means there is none to check.
    start (1, { 0, 1, 6 }, -1);
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_EQ (dialog->getJobs().getWorker(), nullptr) << "all data present: completed at once";
    EXPECT_FALSE (p.opPending);
}

// The question about long waits starts with the eleventh source and depends on its setting.
TEST_F (ManageSaveTest, ElevenSourcesAskAboutTheWaitOnlyWhileThatPromptIsOn)
{
    // Idle workers keep the cases that go ahead from reading eleven presets from the device.
    auto idle = std::make_unique<IdleWorkerDialog> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                    ZibManageDialog::WindowServices { &skin });
    effects.addParamValueName (1, 0xFFFF, "More");

    // Adds enough names for sources 0 to 10 to be existing slots.
    for (int i = 0; i < 16; ++i)
        effects.addParamValueName (1, 0xFFFF, "More " + juce::String (i));

    idle->setTab (&listener, ZibManageDialog::presetsTab);
    auto& p = idle->getPane (0);

    // Each entry holds the number of sources, the state of the setting and the number of questions
    // expected. Ten sources are still accepted without one.
    for (const auto& c : { std::tuple { 10, true, 0 }, std::tuple { 11, true, 1 }, std::tuple { 11, false, 0 } })
    {
        const auto [count, asks, questions] = c;
        settings.set (Setting::promptManagerWaitTime, asks);
        prompts.shown.clear();

        // Queued only where a question is expected, so that no unused answer is left for a later
        // case.
        if (questions > 0)
            prompts.queueAnswer (1);

        p.opPending = true;
        p.opCode = 1;
        p.opSlots.clearQuick();

        for (int i = 0; i < count; ++i)
            p.opSlots.add (i);

        idle->getJobs().preparePendingOperation();
        EXPECT_EQ ((int) prompts.shown.size(), questions) << count << " " << asks;

        if (questions > 0)
        {
            EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("Large Manage operations"));
            EXPECT_EQ (idle->getJobs().getWorker(), nullptr) << "Cancel ends the operation";
        }

        // Where no question was asked a worker was started, and it has to be gone before the next
        // case prepares its own.
        while (idle->getJobs().getWorker() != nullptr)
            idle->getJobs().timerCallback();
    }
}

// Checks the version rule by itself first, then that a real job on the KR5 keeps to it.
TEST_F (ManageSaveTest, TheJobRunningParameterGoesOnlyToLaterZibFx3Firmware)
{
    struct Case
    {
        juce::uint8 model;
        int major, minor;
        bool sends;
    };

    // While the major number is 1 the minor one decides: 1.13 is too old and 1.14 is enough,
    // whereas 2.0 passes with a minor of 0. The KR5 is left out even at 9.0, so the model counts
    // before the version.
    for (const auto& c : { Case { DeviceModel::zibFx3, 2, 0, true }, Case { DeviceModel::zibFx3, 1, 14, true },
                           Case { DeviceModel::zibFx3, 1, 13, false }, Case { DeviceModel::zibFx3, 0x41, 14, true },
                           Case { DeviceModel::kr5, 9, 0, false } })
    {
        DeviceVersionInfo info;
        info.model = c.model;
        info.major = c.major;
        info.minor = c.minor;
        EXPECT_EQ (ManageJobs::sendsJobRunningParameter (info), c.sends) << (int) c.model << " " << c.major << "." << c.minor;
    }

    // The KR5 of the fixture is sent nothing around a job.
    pane().items.setData (1, presetSysEx (presetImage (1, "One"), 1), true);
    dialog->getJobs().commitChanges();
    ASSERT_TRUE (runTimerToEnd());
    // Collected after the worker is gone, so a message sent at the end of the job would be counted
    // too.
    const auto kinds = receivedKinds();
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 9), 0);
}

// Reads two cabs, the first of which arrives damaged. That slot ends without data, but the job
// goes on to the second and the operation still completes.
TEST_F (ManageSaveTest, ACabReadStoresImagesAndACorruptedReplyLeavesItsSlotWithoutData)
{
    constexpr int userBank = 2;

    // Names the whole bank, with text only for slots 1 and 2, before the cab tab is opened.
    for (int i = 0; i < 1024; ++i)
    {
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, i == 1 || i == 2 ? "Stored " + juce::String (i) : "");
        effects.addCabinetParamValue (0, 0xFFF3, 0);
    }

    const auto first = cabImage ("Stored 1", SimulatedMemory::standardTag, 1), second = cabImage ("Stored 2", SimulatedMemory::finedexTag, 2);
    // The cabs go to 2 * 1024 + 1 = 2049 and 2050, the places that slots 1 and 2 of the user bank
    // stand for.
    device.changeMemory ([&] (SimulatedMemory& m)
                         {
                             m.storeCab (userBank * 1024 + 1, first);
                             m.storeCab (userBank * 1024 + 2, second);
                         });
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    auto& p = pane();
    // Confirms that slot 1 points to 2049. If it did not, the read would fetch some other cab and
    // the checks below would mislead.
    ASSERT_EQ (p.entries[1].value, userBank * 1024 + 1);

    // A read for a renamed slot: the first reply arrives damaged and is not taken.
    device.corruptNextChecksum();
    // The damage was armed just before and hits the next reply, which belongs to slot 1 as the
    // first in opSlots.
    p.opPending = true;
    p.opCode = 0;
    p.opSlots = { 1, 2 };
    p.opTarget = -1;
    dialog->getJobs().preparePendingOperation();
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr);
    EXPECT_EQ (dialog->getJobs().getWorker()->getJobCode(), zibJobExportCabs);

    // Not runTimerToEnd, because this loop must also move the test clock: a wait for a good reply
    // that is measured on that clock would otherwise not run out.
    ASSERT_TRUE (TestTicks::tickUntil ([this] { return dialog->getJobs().getWorker() == nullptr; },
                                       [this]
                                       {
                                           juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                           clock.advance (200);
                                           dialog->getJobs().timerCallback();
                                       },
                                       5000));

    EXPECT_FALSE (p.opPending) << "the operation completes with the slots that have data";
    EXPECT_TRUE (p.items.getItem (1)->data.isEmpty());
    EXPECT_EQ (p.items.getItem (2)->data, bytesOf (second)) << "kept as the decoded image";
    // The second cab was stored with the Finedex tag, so the mark must come from the image that
    // was read.
    EXPECT_TRUE (p.items.isFinedexCab (2));
    EXPECT_TRUE (dialog->areControlsEnabled());
}

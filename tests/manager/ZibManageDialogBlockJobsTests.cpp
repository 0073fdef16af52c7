/*
 * Runs the manager's two block jobs, resetting Amp blocks and saving preset blocks to the library,
 * against a simulated device and checks what the dialog, the device and the block folder show
 * afterwards. The fixture ties the library to the settings and the device before it builds the
 * dialog, so a job started through getJobs() finds them in place. The dialog notices a worker's
 * progress and end only in its timer callback, which the tests call by hand until the worker is
 * gone. Where a test runs several passes on one dialog, each pass has to put flags and selection
 * back for the next.
 */
#include "ManageDialogFixture.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "support/TestFolder.h"
#include "widgets/QELProgressBar.h"

#include <functional>

namespace
{
// Both refusals are compared with the whole prompt text, so a changed word or line break in the
// dialog has to be changed here too.
constexpr const char* ampResetRefusal = "The \"Resets Amp Blocks\" operation can not be run.\n\nThere are presets marked for "
                                        "modifications. Please update the modified presets or revert their changes and try again.";
constexpr const char* exportRefusal = "The operation can not be run.\n\nThere are presets marked for modifications. Please update "
                                      "the modified presets or revert their changes and try again.";

/** The manager window on its presets tab over the simulated KR5, with a block library of its own. */
class ManageBlockJobsTest : public ManageThreadTest
{
protected:
    void SetUp() override
    {
        ManageThreadTest::SetUp();
        auto archive = BuiltInResources::openArchive();
        // A failed assertion ends SetUp here. GoogleTest then skips the test body but still runs
        // TearDown, which copes with a dialog that was never made.
        ASSERT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        ASSERT_EQ (skin.loadResources (*archive), "");
        settings.set (Setting::promptManagerLoad, false);
        listener.startsReload = false;

        // With an offset of 0 slot and preset numbers agree, which the export test relies on: slot
        // 1 has to give a folder that starts with 0001_.
        settings.setPresetNumberOffset (0);
        settings.set (Setting::blocksFolder, folder["blocks"]);
        library.setConfiguration (&settings);
        library.setConnectedDevice (SimulatedKR5::model, 12, 0);
        kr5.setBlockLibraryManager (&library);

        dialog = std::make_unique<KR5ZibManageDialog> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                       ZibManageDialog::WindowServices { &skin });
        dialog->setTab (&listener, ZibManageDialog::presetsTab);
        // Drops whatever opening the tab recorded, so that a test sees only the reloads its own
        // job asked for.
        listener.reloads.clear();
    }

    void TearDown() override
    {
        // The dialog holds pointers to the engine, the settings and the device of the base
        // fixture, so it has to go before the base class takes those down.
        dialog = nullptr;
        ManageThreadTest::TearDown();
    }

    ManagePane& pane() { return dialog->getPane (dialog->getTab()); }

    // Adds to the selection: each call keeps the slots chosen before, so { 2, 5 } ends with both
    // selected. A test that selects again has to clear the selection first.
    void select (std::initializer_list<int> slots)
    {
        for (auto slot : slots)
            dialog->getSlotList()->getSelection().setCellSelected (slot, true, false, false);
    }

    juce::Colour numberColour (int slot) { return dialog->getSlotList()->getCell (slot)->getPainter().getNumberColour(); }

    /** Ticks the job timer while pumping the message loop until the worker is gone; whether the
        progress bar showed while the worker ran. With held replies (replies that wait for the
        clock) the clock moves 1 ms on each pass once the device has answered what it received. */
    bool runJobToEnd (bool& progressShown, bool heldReplies = false)
    {
        progressShown = false;
        return TestTicks::tickUntil ([this] { return dialog->getJobs().getWorker() == nullptr; },
                                     [&]
                                     {
                                         // The clock moves only after the device has answered what
                                         // it got. With a latency of 1 ms each pass then releases
                                         // the replies that are due, and the worker cannot run
                                         // ahead of the timer callback below.
                                         if (heldReplies && device.waitUntilIdle())
                                             clock.advance (1);

                                         juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                         // Sampled before the callback, because the callback may
                                         // delete the worker.
                                         const auto running = dialog->getJobs().getWorker() != nullptr && dialog->getJobs().getWorker()->isThreadRunning();
                                         dialog->getJobs().timerCallback();

                                         // The bar counts only if the worker ran before the
                                         // callback and still exists after it. In the pass that
                                         // removes the worker the bar may already be hidden, and
                                         // that must not decide the result.
                                         if (running && dialog->getJobs().getWorker() != nullptr)
                                             progressShown |= dialog->getProgressBar()->isVisible();
                                     },
                                     5000);
    }

    TestFolder folder;
    KR5BlockLibraryManager library;
    ScriptedPromptService prompts;
    KR5SkinManager skin;
    RecordingListener listener;
    std::unique_ptr<KR5ZibManageDialog> dialog;
};

using Starter = void (ManageJobs::*)();
} // namespace

// Both jobs share one set of rules, so a table of member pointers runs the same steps for each
// with its own refusal text.
TEST_F (ManageBlockJobsTest, BothJobsAreRefusedWhilePresetsCarryChangesAndNeedASelection)
{
    const std::pair<Starter, const char*> jobs[] { { &ManageJobs::resetAmpBlocks, ampResetRefusal },
                                                   { &ManageJobs::exportPresetBlocks, exportRefusal } };

    for (const auto& [start, refusal] : jobs)
    {
        SCOPED_TRACE (refusal);
        // Emptied for each pass, so that shown[0] below is the prompt of this job and not of the
        // one before.
        prompts.shown.clear();

        // Nothing selected: nothing happens.
        (dialog->getJobs().*start)();
        EXPECT_TRUE (prompts.shown.empty());
        EXPECT_EQ (dialog->getJobs().getWorker(), nullptr);

        // A changed preset that is not selected refuses the job all the same.
        pane().items.setName (6, "Changed", true);
        select ({ 2 });
        (dialog->getJobs().*start)();
        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[0].prompt.text, refusal);
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);
        EXPECT_EQ (dialog->getJobs().getWorker(), nullptr);
        // Slot 2 was selected but carries no queued flag: the refusal comes before any slot is
        // marked. The edit in slot 6 stays as it was.
        EXPECT_EQ (pane().items.getFlags (2), 0);
        EXPECT_EQ (pane().items.getFlags (6), ManageListItem::nameChanged);

        // The next pass starts with nothing flagged and nothing selected, which its first step
        // needs. Slot -1 without the add option clears the selection.
        pane().items.setFlagsToZero (6);
        dialog->getSlotList()->getSelection().setCellSelected (-1, false, false, false);
    }
}

TEST_F (ManageBlockJobsTest, ResetAmpBlocksRunsTheSoftResetFromFirmware902AndTheUpdateBefore)
{
    // Both presets hold Amp 1; a preset without it is skipped, since the device refuses its channels.
    device.changeMemory ([] (SimulatedMemory& m)
                         {
                             // Gives each preset block 58 if its grid has none, in the first empty
                             // cell from index 6 on. The search result is used directly, so the
                             // presets need a free cell there.
                             for (auto number : { 2, 5 })
                             {
                                 auto& grid = m.getPreset (number).grid;

                                 if (std::none_of (grid.begin(), grid.end(), [] (const auto& cell) { return cell.blockId == 58; }))
                                     std::find_if (grid.begin() + 6, grid.end(), [] (const auto& cell) { return cell.blockId == 0; })->blockId = 58;
                             }
                         });

    // Each row pairs a firmware minor version with the job code and the message kind it must lead
    // to: 9.02 takes the soft reset, 9.01 the channel update.
    for (auto [minor, expectedJob, expectedKind] : { std::tuple { 2, (int) zibJobProduct, (int) paramKindBlockQueryGated },
                                                     std::tuple { 1, (int) zibJobUpdateAmpChannels, (int) paramKindResetBlock } })
    {
        SCOPED_TRACE (minor);
        device.setFirmwareVersion (9, minor);
        // The device has to be identified again after the version change, since the choice of job
        // rests on the capabilities read from it.
        ASSERT_TRUE (identifyKr5());
        EXPECT_EQ (kr5.getCapabilities().supportsAmpSoftReset(), minor == 2);
        // Without this the second pass would also find the first one's messages, and the saved
        // presets would read 2, 5, 2, 5.
        device.clearRequestLog();

        // Replies wait for the clock, so that the job still runs when the dialog's timer first
        // looks, however quickly it would run through in real time.
        device.setReplyLatencyMs (1);
        select ({ 2, 5 });
        dialog->getJobs().resetAmpBlocks();
        ASSERT_NE (dialog->getJobs().getWorker(), nullptr);
        EXPECT_EQ (dialog->getJobs().getWorker()->getJobCode(), expectedJob);
        // Slots are queued as soon as the job starts, before any timer callback has run.
        EXPECT_EQ (pane().items.getFlags (2), ManageListItem::queued);

        bool progressShown = false;
        ASSERT_TRUE (runJobToEnd (progressShown, true));
        // Replies come at once again, since the next pass identifies the device outside
        // runJobToEnd, where nothing in this test moves the clock.
        device.setReplyLatencyMs (0);
        EXPECT_TRUE (progressShown);
        EXPECT_FALSE (dialog->getProgressBar()->isVisible());

        // Both presets were refreshed on the device and stored; their slots turn green.
        EXPECT_FALSE (received (expectedKind).empty());

        std::vector<juce::uint32> saved;

        for (const auto& message : received (paramKindSavePreset))
            saved.push_back (message.value);

        // Each preset is stored exactly once, in slot order.
        EXPECT_EQ (saved, (std::vector<juce::uint32> { 2, 5 }));

        for (int slot : { 2, 5 })
        {
            EXPECT_EQ (numberColour (slot), juce::Colour (ZibManageDialog::committedNumberColour)) << slot;
            EXPECT_EQ (pane().items.getFlags (slot), 0) << slot;
        }

        // Resetting Amp blocks leaves the library alone, so the owner is not asked to reload
        // anything, unlike after an export.
        EXPECT_TRUE (listener.reloads.empty());
        dialog->getSlotList()->getSelection().setCellSelected (-1, false, false, false);
    }
}

TEST_F (ManageBlockJobsTest, SaveAllBlocksToLibraryFillsTheLibraryAndHasItReloaded)
{
    select ({ 1, 3 });
    dialog->getJobs().exportPresetBlocks();
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr);
    EXPECT_EQ (dialog->getJobs().getWorker()->getJobCode(), zibJobExportBlocks);

    bool progressShown = false;
    ASSERT_TRUE (runJobToEnd (progressShown));
    EXPECT_TRUE (progressShown);

    for (int slot : { 1, 3 })
        EXPECT_EQ (numberColour (slot), juce::Colour (ZibManageDialog::committedNumberColour)) << slot;

    EXPECT_EQ (listener.reloads, (std::vector<int> { 3 })) << "the owner reloads the library";

    // Every entry was saved in the run's folder, one sub-folder per preset.
    ASSERT_GT (library.getNumEntries(), 4);
    juce::StringArray presetFolders;

    // Library indexes start at 1, so the last valid one equals the number of entries.
    for (juce::uint16 index = 1; index <= (juce::uint16) library.getNumEntries(); ++index)
    {
        const juce::File file (library.findEntryByIndex (index)->getFile());
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        presetFolders.addIfNotAlreadyThere (file.getParentDirectory().getFileName());
        // Three steps up from a file: the preset's folder, the folder of the run, then the blocks
        // folder itself.
        EXPECT_EQ (file.getParentDirectory().getParentDirectory().getParentDirectory(), folder["blocks"]);
    }

    // Folder names are collected once each in index order, so the entries of preset 1 have to come
    // before those of preset 3.
    EXPECT_EQ (presetFolders.size(), 2);
    EXPECT_TRUE (presetFolders[0].startsWith ("0001_")) << presetFolders[0];
    EXPECT_TRUE (presetFolders[1].startsWith ("0003_")) << presetFolders[1];
}

// The export shares its closing question with the Amp reset, so the text names that operation
// although blocks are being saved.
TEST_F (ManageBlockJobsTest, ClosingDuringSaveAllBlocksAsksTheAmpResetQuestionAndStopsOnlyOnOK)
{
    select ({ 1, 3 });
    dialog->getJobs().exportPresetBlocks();
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr);

    // Cancel: the job goes on.
    prompts.queueAnswer (1);
    EXPECT_FALSE (dialog->tryClose());
    ASSERT_FALSE (prompts.shown.empty());
    EXPECT_EQ (prompts.shown.back().prompt.text, "Amp Reset operation in progress.\nDo you want to stop operations and close now?");
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr);
    // After Cancel the worker must not be left paused, or the job would never reach its end.
    EXPECT_FALSE (dialog->getJobs().getWorker()->isPaused());

    // OK: the job stops; what it read is still saved to the library.
    prompts.queueAnswer (0);
    // tryClose() agrees while the worker may still be winding down, so the timer has to be driven
    // on until it is gone.
    EXPECT_TRUE (dialog->tryClose());

    bool progressShown = false;
    ASSERT_TRUE (runJobToEnd (progressShown));

    // How many entries there are depends on how far the worker got, so no count is expected, only
    // that each entry has its file.
    for (juce::uint16 index = 1; index <= (juce::uint16) library.getNumEntries(); ++index)
        EXPECT_TRUE (juce::File (library.findEntryByIndex (index)->getFile()).existsAsFile());
}

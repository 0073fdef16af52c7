/*
 * Exercises slot editing in the manager window: paste, cut, copy, drops, renaming, sorting,
 * reverting, loading, the context menu and the keys. A test selects cells and then calls the slot
 * editor, presses a key or simulates a drop; the editor works on the current pane's items and
 * clipboard, and the test compares both the stored items and the look of the cells. An operation
 * on a slot without data first starts a job that reads it from the simulated device, so such a
 * test must call runJobs before it looks at the result. Slots prepared with giveData skip that
 * read.
 */
#include "ManageDialogFixture.h"
#include "device/PresetStarters.h"
#include "protocol/SysExFunctions.h"
#include "support/WidgetTesting.h"

namespace
{
/**
    The manager window's slot editing on the presets tab, over the simulated KR5 whose device
    manager lists eight preset names ("Old 0" to "Old 7"), with the built-in skin.
*/
class ManageEditTest : public ManageThreadTest
{
protected:
    void SetUp() override
    {
        ManageThreadTest::SetUp();
        auto archive = BuiltInResources::openArchive();
        // A fatal failure here ends SetUp before the dialog exists, and gtest then skips the test
        // body, so the helpers below do not dereference a null dialog.
        ASSERT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        ASSERT_EQ (skin.loadResources (*archive), "");
        settings.set (Setting::promptManagerLoad, false);
        settings.setPresetNumberOffset (0);
        // Set before setTab hands the listener to the dialog, so that a reload request is answered
        // with false from the start.
        listener.startsReload = false;

        dialog = std::make_unique<KR5ZibManageDialog> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                       ZibManageDialog::WindowServices { &skin });
        dialog->setTab (&listener, ZibManageDialog::presetsTab);
    }

    void TearDown() override
    {
        // The dialog holds pointers to the engine, effects, settings and device manager, so it has
        // to go before the base class tears down.
        dialog = nullptr;
        ManageThreadTest::TearDown();
    }

    // The pane belongs to the current tab. Fetch it again after setTab instead of keeping a
    // reference from before.
    ManagePane& pane() { return *dialog->getCurrentPane(); }
    ManageSlotEditor& editor() { return dialog->getSlotEditor(); }
    QelScrollableListCtrl& list() { return *dialog->getSlotList(); }

    /** Gives slots data as if read already, so that operations on them need no read. */
    void giveData (std::initializer_list<int> slots)
    {
        // Passing false raises no flag, so the slots still count as unchanged although they now
        // hold data.
        for (auto slot : slots)
            pane().items.setData (slot, presetSysEx (presetImage (slot, "Old " + juce::String (slot)), slot), false);
    }

    // Replaces the selection instead of extending it: cells are deselected one by one before the
    // given slots are selected. An empty list leaves nothing selected.
    void select (std::initializer_list<int> slots)
    {
        for (int i = 0; i < list().getNumCells(); ++i)
            list().getSelection().setCellSelected (i, false, false, false);

        for (auto slot : slots)
            list().getSelection().setCellSelected (slot, true, false, false);
    }

    /** Ticks the job timer while pumping the message loop and moving the clock, until no job runs. */
    bool runJobs()
    {
        // The job timer is called by hand, so a test decides when a job may progress. The result
        // is false if a worker is still there when the ticking gives up, which is why callers
        // assert it when they depend on the job's outcome.
        return TestTicks::tickUntil ([this] { return dialog->getJobs().getWorker() == nullptr; },
                                     [this]
                                     {
                                         juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                         clock.advance (100);
                                         dialog->getJobs().timerCallback();
                                     },
                                     5000);
    }

    juce::String name (int slot) { return nameOf (list(), slot); }
    // Asks the cell's painter and not the stored item, so it shows whether an edit has reached the
    // display.
    juce::Colour numberColour (int slot) { return list().getCell (slot)->getPainter().getNumberColour(); }
    bool isModifiedLook (int slot) { return numberColour (slot) == juce::Colour (ZibManageDialog::modifiedNumberColour); }

    ScriptedPromptService prompts;
    KR5SkinManager skin;
    RecordingListener listener;
    std::unique_ptr<KR5ZibManageDialog> dialog;
};
} // namespace

// Pasting depends on both counts. A single clipboard item may go to several selected slots, but a
// question comes first. Several items need exactly one selected slot, from which they fill
// onwards, and they must fit before the end of the list.
TEST_F (ManageEditTest, PasteFillsTheTargetsItsSelectionAllows)
{
    struct Case
    {
        const char* what;
        int clipboardItems;
        std::initializer_list<int> selected;
        const char* text;              // the warning or question, null for none
        std::initializer_list<int> filled;
    };

    // With eight slots, two items from slot 7 would need slots 7 and 8, and 8 does not exist, so
    // nothing is pasted. From slot 4 they fill 4 and 5. An empty clipboard gets the same warning
    // as a wrong number of selected slots.
    const Case cases[] = {
        { "one item to three", 1, { 2, 3, 5 }, "Are you sure you want to paste the single clipboard item", { 2, 3, 5 } },
        { "two items to three", 2, { 2, 3, 5 }, "Please select only one item", {} },
        { "two items from the last slot", 2, { 7 }, "greater than the available target items", {} },
        { "empty clipboard", 0, { 2 }, "Please select only one item", {} },
        { "two items from one slot", 2, { 4 }, nullptr, { 4, 5 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Setting the tab again drops the changes of the case before. Without that, slots 2, 3 and
        // 5 from the first case would still be flagged and would be counted as filled in the
        // second.
        dialog->setTab (&listener, ZibManageDialog::presetsTab);
        auto& p = pane();
        p.clipboard.clear();

        for (int i = 0; i < c.clipboardItems; ++i)
        {
            ManageListItem item;
            item.name = "Clip " + juce::String (i);
            item.data = presetSysEx (presetImage (40 + i, item.name), 0);
            p.clipboard.push_back (item);
        }

        select (c.selected);
        prompts.shown.clear();
        editor().paste(); // a question is answered OK

        ASSERT_EQ (prompts.shown.size(), c.text != nullptr ? 1u : 0u);

        if (c.text != nullptr)
            EXPECT_TRUE (prompts.shown[0].prompt.text.contains (c.text)) << prompts.shown[0].prompt.text;

        // Gathers the flagged slots of the whole list, so a paste that also touched a slot outside
        // the expected ones fails too.
        juce::Array<int> filled;

        for (int slot = 0; slot < p.items.getNumSlots(); ++slot)
            if (p.items.getFlags (slot) != 0)
                filled.add (slot);

        EXPECT_EQ (filled, juce::Array<int> (c.filled));

        for (auto slot : c.filled)
        {
            // The flag is modified alone: a paste replaces the whole item, so it does not count as
            // a name change even though the name differs.
            EXPECT_EQ (p.items.getFlags (slot), ManageListItem::modified);
            EXPECT_TRUE (name (slot).startsWith ("Clip "));
            EXPECT_TRUE (isModifiedLook (slot));
            EXPECT_TRUE (list().getCell (slot)->getSlot().getItem().hasIcon) << "the changed marker";
        }
    }
}

TEST_F (ManageEditTest, CutThenPasteMovesTheSlotWithItsData)
{
    giveData ({ 2 });
    // Copied before the cut, because cutting empties the slot and the comparison after the paste
    // needs the old bytes.
    const auto data = pane().items.getItem (2)->data;

    select ({ 2 });
    editor().copySelected (true);
    EXPECT_EQ (dialog->getJobs().getWorker(), nullptr) << "the data was there: no read";
    ASSERT_EQ (pane().clipboard.size(), 1u);

    EXPECT_EQ (name (2), "<EMPTY>");
    EXPECT_EQ (pane().items.getFlags (2), ManageListItem::cleared);
    // The colour is ARGB: black with alpha 0x99, which is 153 of 255 or 60 per cent, so the name
    // of a cleared slot is drawn faded.
    EXPECT_EQ (list().getCell (2)->getPainter().getTextColour(), juce::Colour (0x99000000));
    EXPECT_TRUE (isModifiedLook (2));

    // One item onto one slot replaces it without a question, unlike one item onto several slots.
    select ({ 6 });
    editor().paste();
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_EQ (name (6), "Old 2");
    EXPECT_EQ (pane().items.getItem (6)->data, data);
    EXPECT_EQ (pane().items.getFlags (6), ManageListItem::modified);
    EXPECT_TRUE (isModifiedLook (6));
}

TEST_F (ManageEditTest, ACopyReadsItsSourcesAndARefusedReadChangesNothing)
{
    select ({ 1, 2 });
    editor().copySelected (false);
    // Neither slot holds data yet, so the copy cannot finish at once. The clipboard is checked
    // after the job has ended.
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr);
    ASSERT_TRUE (runJobs());
    ASSERT_EQ (pane().clipboard.size(), 2u);
    EXPECT_EQ (pane().clipboard[0].data, pane().items.getItem (1)->data);
    EXPECT_GT (pane().clipboard[1].data.getSize(), 0u);

    // The read of slot 4 gets no answer: the cut is not carried out.
    device.dropRepliesToFunction (SysExFunction::presetRequest);
    // A cut reads before it clears. When the read fails, slot 4 keeps its name and stays
    // unflagged, and the two items of the earlier copy remain on the clipboard.
    select ({ 4 });
    editor().copySelected (true);
    ASSERT_TRUE (runJobs());

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.endsWith ("one or more items that can not be queried."));
    EXPECT_EQ (name (4), "Old 4");
    EXPECT_EQ (pane().items.getFlags (4), 0);
    EXPECT_EQ (pane().clipboard.size(), 2u) << "the clipboard is kept";
}

TEST_F (ManageEditTest, DropsMoveCopyAndSwapSlots)
{
    // Simulates a drag that starts at the first of the given slots and ends on the target.
    // Messages are pumped and jobs run to their end before the caller looks at the slots. The
    // result of runJobs is not checked here, so a drop that never finishes shows up in the checks
    // that follow.
    const auto drop = [&] (std::initializer_list<int> dragged, int target, ScrollableListCell::DropMode mode)
    {
        select (dragged);
        list().getDragAndDrop().startDrag();
        list().getDragAndDrop().cellDropped (list().getCell (target), list().getCell (*dragged.begin()), mode, ScrollableListCell::insertOnto);
        WidgetTesting::pumpMessages();
        runJobs();
    };

    giveData ({ 0, 1, 2, 3, 4, 5, 6, 7 });

    // The targets 4 and 5 overlap the dragged slots 3 and 4. "Old 4" has to be taken from slot 4
    // before "Old 3" is written there, otherwise slot 5 would receive "Old 3" as well. Slot 3 has
    // no newcomer and ends up cleared.
    drop ({ 3, 4 }, 4, ScrollableListCell::moveDrop);
    EXPECT_EQ (name (3), "<EMPTY>");
    EXPECT_EQ (pane().items.getFlags (3), ManageListItem::cleared);
    EXPECT_EQ (name (4), "Old 3");
    EXPECT_EQ (name (5), "Old 4");
    EXPECT_EQ (list().getSelection().getNumSelected(), 0) << "every cell deselected";

    // Starts again from the unchanged names, since the move above overwrote slots 4 and 5.
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    giveData ({ 0, 1, 2, 3, 4, 5, 6, 7 });
    // Slots 1 and 2 dropped at 1 land on themselves. That must not flag them, or the window would
    // show changes where there are none.
    drop ({ 1, 2 }, 1, ScrollableListCell::copyDrop);
    EXPECT_EQ (pane().items.getFirstFlaggedIndex(), -1) << "cells dropped onto their own places";

    drop ({ 1 }, 6, ScrollableListCell::copyDrop);
    EXPECT_EQ (name (1), "Old 1");
    EXPECT_EQ (name (6), "Old 1");
    EXPECT_EQ (pane().items.getFlags (1), 0);

    // Slot 2 alone is marked, so after the swap the mark must be found on slot 5 and be gone from
    // slot 2. The cast is needed because the literal does not fit a signed 32-bit int.
    pane().items.setColour (2, true, (int) 0xff00ff00);
    drop ({ 2 }, 5, ScrollableListCell::swapDrop);
    EXPECT_EQ (name (2), "Old 5");
    EXPECT_EQ (name (5), "Old 2");
    EXPECT_TRUE (list().getCell (5)->getSlot().getItem().colourMarkSet) << "the colour tag goes with the name";
    EXPECT_FALSE (list().getCell (2)->getSlot().getItem().colourMarkSet);
    EXPECT_EQ (numberOf (list(), 2).trim(), "2") << "each keeps its number";
    EXPECT_TRUE (isModifiedLook (2) && isModifiedLook (5));

    prompts.shown.clear();
    device.clearRequestLog();
    // The same overlap is accepted for a move but refused for a swap: slot 4 would be both a
    // dragged slot and a target, so there is no clear exchange of pairs.
    drop ({ 3, 4 }, 4, ScrollableListCell::swapDrop);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.endsWith ("The target overlaps with one or more dragged items."));
    EXPECT_TRUE (receivedFunctions().empty()) << "refused before anything is read";
}

TEST_F (ManageEditTest, RenameReadsTheSlotAndAlphabetizeSortsTheRun)
{
    // Replies wait for the clock, so that the read is still running when the test looks,
    // however long the message loop runs in real time.
    device.setReplyLatencyMs (1);
    select ({ 3 });
    ASSERT_TRUE (editor().beginRename());
    auto* cell = list().getCell (3);
    ASSERT_TRUE (cell->isEditing());
    // The synchronous notification stands for the user finishing the edit. The messages are pumped
    // afterwards so that the rename can start its read.
    cell->getNameEditor().getLabel().setText ("Zeta", juce::sendNotificationSync);
    WidgetTesting::pumpMessages();
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr) << "the renamed slot has no data yet";
    ASSERT_TRUE (runJobs());
    device.setReplyLatencyMs (0);
    EXPECT_EQ (pane().items.getItem (3)->name, "Zeta");
    // Reading the data during a rename adds no flag of its own: nameChanged stands alone.
    EXPECT_EQ (pane().items.getFlags (3), ManageListItem::nameChanged);
    EXPECT_GT (pane().items.getItem (3)->data.getSize(), 0u);
    EXPECT_TRUE (isModifiedLook (3));

    select ({ 2, 3, 4 });
    auto menu = editor().buildSlotMenu();
    bool sortEnabled = false;

    // Looks the row up by its command number, so the check does not depend on the row's text or
    // place in the menu. If the row were missing, sortEnabled would stay false and the test would
    // fail.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == ManageSlotEditor::alphabetizeCommand)
            sortEnabled = it.getItem().isEnabled;

    EXPECT_TRUE (sortEnabled);
    editor().performCommand (ManageSlotEditor::alphabetizeCommand);
    ASSERT_TRUE (runJobs());

    // The run holds "Old 2", "Zeta" and "Old 4" before sorting. The last two trade places, so slot
    // 3 carries the flags of a moved item, while slot 2 keeps its place and stays unflagged.
    EXPECT_EQ (name (2), "Old 2");
    EXPECT_EQ (name (3), "Old 4");
    EXPECT_EQ (name (4), "Zeta");
    EXPECT_EQ (pane().items.getFlags (3), ManageListItem::modified | ManageListItem::nameChanged);
    EXPECT_EQ (pane().items.getFlags (2), 0);
}

// Clears two slots, then undoes them in two ways. Command with z restores the selected slot 1 and
// leaves slot 2 cleared; with Shift added it restores the remaining changes as well, after a
// question. With nothing left to undo, the second press shows no further question.
TEST_F (ManageEditTest, RevertGivesBackTheSavedLook)
{
    giveData ({ 1, 2 });
    select ({ 1, 2 });
    editor().clearSelected();
    EXPECT_EQ (name (1), "<EMPTY>");

    select ({ 1 });
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (name (1), "Old 1");
    EXPECT_EQ (pane().items.getFlags (1), 0);
    EXPECT_FALSE (isModifiedLook (1));
    EXPECT_EQ (name (2), "<EMPTY>");

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Are you sure you want to undo all unsaved changes?");
    EXPECT_EQ (name (2), "Old 2");
    EXPECT_EQ (pane().items.getFirstFlaggedIndex(), -1);

    dialog->keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (prompts.shown.size(), 1u) << "nothing flagged: no question";
}

TEST_F (ManageEditTest, LoadChangesPresetOnlyForAnUnchangedSlot)
{
    // The true argument flags the slot as modified, which makes it differ from what the device has
    // stored. Loading is therefore not started for it.
    pane().items.setData (5, presetSysEx (presetImage (5, "Edited"), 5), true);
    select ({ 5 });
    editor().loadSelectedPreset();
    EXPECT_FALSE (kr5.getOperations().changePreset.isRunning()) << "a modified slot";

    select ({ 6 });
    editor().loadSelectedPreset();
    EXPECT_TRUE (kr5.getOperations().changePreset.isRunning());
    // The cell is marked as current as soon as the change starts, before the device has replied.
    EXPECT_TRUE (list().getCell (6)->getSlot().isCurrent());
    EXPECT_TRUE (list().getCell (6)->getSlot().isSelected());
    // Drives the device manager by hand until no operation runs and no reply is outstanding.
    // Reading the device's preset earlier could still give the old number.
    ASSERT_TRUE (tickUntil ([this]
                            {
                                kr5.getEvents().dispatchPendingEvent();
                                kr5.runOperations (false);
                                return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0;
                            }));
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }), 6);
}

TEST_F (ManageEditTest, TheContextMenuOffersEachTabItsRows)
{
    // Writes the menu as one line: a bar for a separator, a minus after a disabled row and a star
    // after a row with a shortcut. "Paste-*" is thus a disabled Paste that has a key.
    const auto describe = [&]
    {
        juce::StringArray rows;
        auto menu = editor().buildSlotMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            rows.add (item.isSeparator ? juce::String ("|")
                                       : item.text + (item.isEnabled ? "" : "-") + (item.shortcutKeyDescription.isNotEmpty() ? "*" : ""));
        }

        return rows.joinIntoString (",");
    };

    // With nothing selected, Select All is the one row left enabled.
    select ({});
    EXPECT_EQ (describe(), "Cut-*,Copy-*,Paste-*,|,Clear-*,Rename-*,Alphabetize selected-,|,Import...-*,Export...-*,|,Load-*,|,"
                           "Save All Blocks to Library-,|,Select All*,|,Revert Selected to Saved-*,|,Reset Amp Blocks-");
    // One slot enables the rows that act on a selection. Paste stays off because the clipboard is
    // empty, and sorting needs more than one slot.
    select ({ 2 });
    EXPECT_EQ (describe(), "Cut*,Copy*,Paste-*,|,Clear*,Rename*,Alphabetize selected-,|,Import...*,Export...*,|,Load*,|,"
                           "Save All Blocks to Library,|,Select All*,|,Revert Selected to Saved*,|,Reset Amp Blocks");
    // Slots 2 and 4 leave a gap at 3, so they cannot be sorted; 2 and 3 are neighbours and can.
    select ({ 2, 4 });
    EXPECT_TRUE (describe().contains ("Rename-*,Alphabetize selected-,")) << "two cells, and a broken run";
    EXPECT_TRUE (describe().contains ("Import...-*,Export...*")) << "Import takes one slot";
    select ({ 2, 3 });
    EXPECT_TRUE (describe().contains ("Alphabetize selected,"));
    EXPECT_TRUE (describe().contains ("Load-*")) << "two cells";

    // The cab tab: its own rows; an empty cab slot cannot be cleared or renamed.
    for (int i = 0; i < 1024; ++i)
    {
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, i == 1 ? "Named" : "");
        effects.addCabinetParamValue (0, 0xFFF3, 0);
    }

    // The cab names are added before the switch to this tab, so that the tab has slots to show.
    // Slot 0 is empty and slot 1 is named, one of each kind for the checks below.
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    select ({ 0 });
    EXPECT_EQ (describe(), "Cut*,Copy*,Paste-*,|,Clear-*,Rename-*,Alphabetize selected-,|,Import...*,Export...*,"
                           "Audition to Scratchpad-,|,Select All*,|,Revert Selected to Saved*")
        << "an empty cab slot cannot be auditioned";
    select ({ 1 });
    EXPECT_TRUE (describe().contains ("Clear*,Rename*"));
    EXPECT_TRUE (describe().contains ("Audition to Scratchpad,"));

    // Calling the rename directly meets the same rule that disables the menu row. It reports
    // failure and explains why, so a caller that bypasses the menu is refused too.
    select ({ 0 });
    prompts.shown.clear();
    EXPECT_FALSE (editor().beginRename());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to rename User Cab.\nThe cabinet data is either EMPTY or has been marked for deletion.");
}

TEST_F (ManageEditTest, KeysActOnlyWhenTheirConditionHoldsAndNotWhileAJobRuns)
{
    // Gives back whether the window handled the key; false means that the key had no effect here.
    const auto press = [&] (int code, juce::ModifierKeys mods = {}) { return dialog->keyPressed (juce::KeyPress (code, mods, 0)); };
    const auto ctrl = juce::ModifierKeys::commandModifier;

    select ({});
    EXPECT_FALSE (press (juce::KeyPress::deleteKey));
    EXPECT_FALSE (press ('c', ctrl));
    EXPECT_FALSE (press ('v', ctrl)) << "empty clipboard";
    EXPECT_FALSE (press (juce::KeyPress::F2Key));
    EXPECT_FALSE (press ('q', ctrl)) << "not a key of the window";

    // The slot has its data, so the copy finishes at once and the next key is not held up by a
    // job. The capital C acts like the small one, and Backspace clears the slot.
    giveData ({ 1 });
    select ({ 1 });
    EXPECT_TRUE (press ('C', ctrl));
    EXPECT_EQ (pane().clipboard.size(), 1u);
    EXPECT_TRUE (press (juce::KeyPress::backspaceKey));
    EXPECT_EQ (name (1), "<EMPTY>");

    // While a job runs only Escape acts.
    select ({ 2 });
    // Slot 2 has no data, so this copy starts a read and leaves a job running. The clipboard still
    // holds the item copied above, so the refused paste below is due to the job and not to an
    // empty clipboard.
    editor().copySelected (false);
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr);
    EXPECT_FALSE (press (juce::KeyPress::deleteKey));
    EXPECT_FALSE (press ('v', ctrl));
    EXPECT_EQ (name (2), "Old 2");

    // The answer is queued first because the question appears while the key press is being
    // handled.
    prompts.queueAnswer (1);
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_TRUE (dialog->isVisible()) << "Cancel in the stop question keeps the window";
    // Lets the read finish, so that no worker is left when the fixture destroys the dialog.
    ASSERT_TRUE (runJobs());
}

TEST_F (ManageEditTest, APlacedFinedexCabIsDrawnInItalicsUntilItsSlotIsCleared)
{
    for (int i = 0; i < 1024; ++i)
    {
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, i < 3 ? "Cab " + juce::String (i) : "");
        effects.addCabinetParamValue (0, 0xFFF3, 0);
    }

    dialog->setTab (&listener, ZibManageDialog::cabsTab);

    struct Case
    {
        juce::uint8 tag;
        bool italic;
    };

    // Both cabs go into the same slot, the Finedex one first. The second round therefore also
    // shows that placing a standard cab takes the italics away again.
    for (const auto& c : { Case { SimulatedMemory::finedexTag, true }, Case { SimulatedMemory::standardTag, false } })
    {
        ManageListItem item;
        item.name = "Placed";
        item.data = bytesOf (cabImage ("Placed", c.tag, 5));
        pane().clipboard = { item };
        select ({ 1 });
        editor().paste();
        EXPECT_EQ (name (1), "Placed");
        EXPECT_EQ (list().getCell (1)->getSlot().getItem().italic, c.italic) << (int) c.tag;
    }

    // The loop ended with a standard cab, which is drawn upright. A Finedex cab is placed once
    // more in slot 1, still selected, so that the italics are there to be removed; otherwise the
    // last check would pass without the clearing having done anything.
    pane().clipboard = { pane().clipboard.front() };
    pane().clipboard.front().data = bytesOf (cabImage ("Placed", SimulatedMemory::finedexTag, 5));
    editor().paste();
    ASSERT_TRUE (list().getCell (1)->getSlot().getItem().italic);
    editor().clearSelected();
    EXPECT_EQ (name (1), "<EMPTY>");
    EXPECT_FALSE (list().getCell (1)->getSlot().getItem().italic);
}

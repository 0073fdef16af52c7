/*
 * Drives the manage dialog through its public calls and reads back its cells, labels, buttons and
 * selection. The names go in first, then makeDialog builds the dialog and setTab picks the list
 * that the checks look at. Search, browser pane and slot view act on that one list, so a selection
 * or colour left by one step is still there for the next step of the same test. Reload requests
 * and the closing come back through the listener, and prompts are read from a recorded list.
 */
#include "ManageDialogFixture.h"

// The polling flags are checked twice, off while the dialog is open and on after tryClose, so
// opening and closing have to stay a matched pair.
TEST_F (ManageDialogTest, ThePresetsTabListsTheDevicesNamesAndPausesPolling)
{
    addNames (512);
    startPollingJob();
    auto dialog = makeDialog (&skin);
    dialog->setTab (&listener, ZibManageDialog::presetsTab);

    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getWindowTitle(), "Manage Presets");
    // ASSERT ends the test here when the list is short, because the checks below index cells up to
    // 511.
    ASSERT_EQ (slots (*dialog).getNumNonEmptyCells(), 512);
    EXPECT_EQ (numberOf (slots (*dialog), 0), "000 ");
    EXPECT_EQ (numberOf (slots (*dialog), 511), "511 ");
    EXPECT_EQ (nameOf (slots (*dialog), 5), "Preset 5");
    // Slot 7 counts among the 512 non-empty cells although it reads <EMPTY>: the count is about
    // cells, not about names.
    EXPECT_EQ (nameOf (slots (*dialog), 7), "<EMPTY>");
    EXPECT_EQ (dialog->getPane (0).items.getNumSlots(), 512);
    EXPECT_EQ (dialog->getPane (0).items.getItem (5)->name, "Preset 5");
    // With 512 names the list is complete and no reload is asked for, in contrast to the 100 names
    // of the next test.
    EXPECT_TRUE (listener.reloads.empty());
    EXPECT_EQ (dialog->getMenuBarModel().getMode(), 0);
    EXPECT_FALSE (kr5.getWorkers().isStatusPollingEnabled());
    EXPECT_FALSE (kr5.getWorkers().isGridPollingEnabled());
    EXPECT_NE (dialog->findWidget ("btnKwBank"), nullptr);
    EXPECT_TRUE (dialog->findWidget ("btnKwBank")->isVisible());
    EXPECT_FALSE (dialog->findWidget ("cab_scratchpad")->isVisible());

    EXPECT_TRUE (dialog->tryClose());
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (listener.closed, 1);
    EXPECT_TRUE (kr5.getWorkers().isStatusPollingEnabled());
    EXPECT_TRUE (kr5.getWorkers().isGridPollingEnabled());
}

TEST_F (ManageDialogTest, AShortNameListIsShownAndAsksForAReloadOncePerBuild)
{
    addNames (100);
    auto dialog = makeDialog (&skin);
    dialog->setTab (&listener, ZibManageDialog::presetsTab);

    EXPECT_EQ (slots (*dialog).getNumNonEmptyCells(), 100);
    // Comparing the whole vector checks the count as well as the value: a second request during
    // the same build would give { 0, 0 } and fail.
    EXPECT_EQ (listener.reloads, std::vector<int> { 0 });
    EXPECT_FALSE (dialog->areControlsEnabled());
}

TEST_F (ManageDialogTest, TheCabTabShowsTheUserCabsWithEmptyNamesGreyAndMarksNamedOnes)
{
    addNames (512);
    auto dialog = makeDialog (&skin);
    dialog->setTab (&listener, ZibManageDialog::cabsTab);

    EXPECT_EQ (dialog->getWindowTitle(), "Manage Cabs");
    ASSERT_EQ (slots (*dialog).getNumNonEmptyCells(), 1024);
    // The shown cab number is one above the cell index, so cell 0 reads 0001 and cell 1023 reads
    // 1024, while preset numbers start at 000.
    EXPECT_EQ (numberOf (slots (*dialog), 0), "U1.0001  ");
    EXPECT_EQ (numberOf (slots (*dialog), 1023), "U1.1024  ");
    EXPECT_EQ (nameOf (slots (*dialog), 0), "<EMPTY>");
    // The colours are ARGB: alpha 0x99 is 153 of 255, so the empty name is black at 60 percent,
    // against opaque black for the named slot 3.
    EXPECT_EQ (slots (*dialog).getCell (0)->getPainter().getTextColour(), juce::Colour (0x99000000));
    EXPECT_EQ (slots (*dialog).getCell (3)->getPainter().getTextColour(), juce::Colour (0xff000000));
    EXPECT_TRUE (dialog->getPane (1).entries[3].hasIcon);
    EXPECT_FALSE (dialog->getPane (1).entries[0].hasIcon);
    EXPECT_TRUE (dialog->findWidget ("cab_scratchpad")->isVisible());
    EXPECT_FALSE (dialog->findWidget ("btnKwBank")->isVisible());

    EXPECT_TRUE (dialog->getSlotView().isEmptyCabSlot (0));
    EXPECT_FALSE (dialog->getSlotView().isEmptyCabSlot (3));
    // The slot is cleared in the pane's items without another setTab, so the answer has to follow
    // the present state of the items and not that of the last build.
    dialog->getPane (1).items.clearSlot (3);
    EXPECT_TRUE (dialog->getSlotView().isEmptyCabSlot (3)) << "a cleared slot";
    // Indexes just outside 0 to 1023 also answer false, so a false result does not prove that the
    // slot exists.
    EXPECT_FALSE (dialog->getSlotView().isEmptyCabSlot (-1));
    EXPECT_FALSE (dialog->getSlotView().isEmptyCabSlot (1024));

    juce::MemoryBlock empty;
    dialog->getEmptyTemplate (empty);
    EXPECT_EQ (empty.getSize(), 8192u);
}

TEST_F (ManageDialogTest, ASearchColoursAndCountsTheMatches)
{
    addNames (512);
    auto dialog = makeDialog (&skin);
    dialog->setTab (&listener, ZibManageDialog::presetsTab);

    // 000-009 and 100, 200, 300, 400, 500 hold two zeros in a row.
    dialog->getSearch().setSearchText ("00");
    EXPECT_EQ (dialog->getSearch().getSearchMatches().size(), 15);
    EXPECT_EQ (labelText (*dialog, "labelSearchStatus"), "15 matching items");
    EXPECT_EQ (slots (*dialog).getCell (100)->getPainter().getTextColour(), juce::Colour (0xffe416ff));
    EXPECT_TRUE (dialog->findWidget ("btnSearchNext")->isVisible());

    // The new value takes effect with the next setSearchText. Slot 105 is absent from the run 100
    // to 109 because its name does not match, which leaves ten matches and not eleven.
    settings.set (Setting::searchNumberAndName, false);
    dialog->getSearch().setSearchText ("Preset 10");
    EXPECT_EQ (dialog->getSearch().getSearchMatches(), juce::Array<int> ({ 10, 100, 101, 102, 103, 104, 106, 107, 108, 109 }));

    // Names go up to slot 511, so this text fits slot 510 alone and brings out the singular
    // wording.
    dialog->getSearch().setSearchText ("Preset 510");
    EXPECT_EQ (labelText (*dialog, "labelSearchStatus"), "1 matching item");

    // The position is taken after a search that had a match, since a search without one must leave
    // the list where the user last saw it.
    const auto view = slots (*dialog).getViewPosition();
    dialog->getSearch().setSearchText ("nothing like it");
    EXPECT_EQ (labelText (*dialog, "labelSearchStatus"), "0 matching items");
    EXPECT_EQ (slots (*dialog).getViewPosition(), view);

    dialog->getSearch().clearSearch();
    EXPECT_EQ (labelText (*dialog, "labelSearchStatus"), "");
    EXPECT_FALSE (dialog->findWidget ("btnSearchNext")->isVisible());
}

TEST_F (ManageDialogTest, NextAndPreviousWalkTheMatchesWithoutWrapping)
{
    addNames (512);
    auto dialog = makeDialog (&skin);
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    dialog->getSearch().setSearchText ("Preset 20");
    auto& list = slots (*dialog);
    // The index -1 leaves no cell selected. Stepping starts from the selection, so the walk needs
    // this reset to begin in a known state.
    list.getSelection().setCellSelected (-1, false, false, false);

    const auto selected = [&] { return list.getCellIndex (list.getSelection().getFirstSelectedCell()); };

    // The matches are 20 and 200 to 209. With nothing selected, a forward step takes the first
    // one, 20, and the step after it jumps over the cells between to 200.
    dialog->getSearch().gotoSearchMatch (true);
    EXPECT_EQ (selected(), 20);
    dialog->getSearch().gotoSearchMatch (true);
    EXPECT_EQ (selected(), 200);
    EXPECT_EQ (labelText (*dialog, "labelStatusBar"), "1 item selected");
    dialog->getSearch().gotoSearchMatch (false);
    EXPECT_EQ (selected(), 20);
    dialog->getSearch().gotoSearchMatch (false);
    EXPECT_EQ (selected(), 20) << "no wrap-around";

    // With nothing selected, a backward step begins at the other end, at the last match, 209. A
    // forward step from there has nowhere to go and keeps the selection.
    list.getSelection().setCellSelected (-1, false, false, false);
    dialog->getSearch().gotoSearchMatch (false);
    EXPECT_EQ (selected(), 209);
    dialog->getSearch().gotoSearchMatch (true);
    EXPECT_EQ (selected(), 209) << "no wrap-around";
}

TEST_F (ManageDialogTest, ScratchpadJumpAndIntroduction)
{
    addNames (512);
    settings.set (Setting::promptManagerLoad, true);
    auto dialog = makeDialog (&skin);
    // Two tabs are opened in a row to show that the second one does not repeat the introduction.
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    EXPECT_EQ (prompts.texts().size(), 1) << "the introduction is offered once per run";
    EXPECT_TRUE (prompts.texts()[0].startsWith ("This tool allows you"));

    // Scratchpads count from 0 inside and from 1 on the button: -3 is raised to 0 and reads 1,
    // while 4 reads 5.
    dialog->getBrowserPane().setScratchpad (-3);
    EXPECT_EQ (dialog->getBrowserPane().getScratchpad(), 0);
    EXPECT_EQ (dynamic_cast<QELPaintedButton*> (dialog->findWidget ("cab_scratchpad"))->getButtonText(), " Scratchpad 1");
    dialog->getBrowserPane().setScratchpad (4);
    EXPECT_EQ (dynamic_cast<QELPaintedButton*> (dialog->findWidget ("cab_scratchpad"))->getButtonText(), " Scratchpad 5");

    slots (*dialog).getSelection().clearCurrentCell();
    // A negative slot leads to a message and not to a selection. It is the second prompt after the
    // introduction, hence the size of 2.
    dialog->getSlotView().selectSlot (-1);
    ASSERT_EQ (prompts.shown.size(), 2u);
    EXPECT_EQ (prompts.shown.back().prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown.back().prompt.text,
               "The chosen value is not in the current view.\nPlease change the bank and/or search criteria.");

    dialog->getSlotView().selectSlot (9999);
    EXPECT_EQ (slots (*dialog).getCellIndex (slots (*dialog).getSelection().getFirstSelectedCell()), 511) << "limited to the last cell";
}

// An unknown tab code gives the plain program title and an empty list, and the same dialog can
// still take a valid tab afterwards. Without a skin there is no slot list, so searching and
// closing must work while getSlotList returns null.
TEST_F (ManageDialogTest, OtherTabCodesAndAMissingSkin)
{
    addNames (512);
    auto dialog = makeDialog (&skin);
    dialog->setTab (&listener, 7);
    EXPECT_EQ (dialog->getWindowTitle(), "KR5-Edit");
    EXPECT_EQ (slots (*dialog).getNumNonEmptyCells(), 0);

    dialog->setTab (&listener, ZibManageDialog::profilesTab);
    EXPECT_EQ (dialog->getWindowTitle(), "Manage Profiles");

    auto bare = makeDialog (nullptr);
    bare->setTab (&listener, ZibManageDialog::presetsTab);
    EXPECT_TRUE (bare->isVisible());
    EXPECT_EQ (bare->getSlotList(), nullptr);
    bare->getSearch().setSearchText ("1");
    EXPECT_TRUE (bare->tryClose());
}

TEST_F (ManageDialogTest, AFinedexCabsNameIsDrawnInTheSkinsItalicFace)
{
    addNames (512);
    auto dialog = makeDialog (&skin);
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    auto& cell = *slots (*dialog).getCell (3);

    // Both pictures come from the same cell with the same bounds, and the italic flag is all that
    // is changed between them, so the differing pixels can be put down to that flag.
    const auto draw = [&] (bool italic)
    {
        cell.getSlot().setItalic (italic);
        return cell.createComponentSnapshot (cell.getLocalBounds(), true, 1.0f);
    };

    // The initialisers run from left to right: the upright picture is taken first, and the cell
    // stays italic afterwards, which is the state in which its name is checked at the end.
    const auto upright = draw (false), slanted = draw (true);
    int differing = 0;

    for (int y = 0; y < upright.getHeight(); ++y)
        for (int x = 0; x < upright.getWidth(); ++x)
            differing += upright.getPixelAt (x, y) != slanted.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 20) << "the name changes its face, not only its colour";
    EXPECT_EQ (nameOf (slots (*dialog), 3), "My Cab");
}

/*
 * Tests the manager window's browser pane: its layout per tab, selection, favorites, sorting,
 * scratchpad choice, file scans and auditions. Selecting a tab gives the browser its mode and
 * current list, so each test calls setTab before it adds entries or sends commands. A scan passes
 * from the chooser panel to the dialog as a change message, and an audition waits in the pane
 * until a main timer update hands it to the device manager. Tests therefore pump messages or ticks
 * before they look at the result. One fixture covers the window itself, and a second one built on
 * it follows auditions into the simulated KR5's memory.
 */
#include "ManageThreadFixture.h"
#include "browser/BrowserScanFiles.h"
#include "manager/ZibManageDialog.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/Z3BrowserList.h"
#include "simulator/SimulatedMemory.h"
#include "skin/KR5SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "support/TickUntil.h"
#include "support/WidgetTesting.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELWindowSplitter.h"
#include "widgets/QelScrollableListCtrl.h"

namespace
{
// Fulfils the listener interface setTab asks for without reacting to anything; reloadDeviceData
// reports that nothing was reloaded.
struct QuietListener final : public ManagerListener
{
    void managerClosed() override {}
    bool reloadDeviceData (int) override { return false; }
};
} // namespace

/**
    The manager window's browser pane, over the KR5 device manager identified by the simulated
    KR5, with the built-in skin. The window sits in a parent beside the scan panel, as in the
    main window.
*/
class ManageBrowserTest : public KR5DeviceTest
{
protected:
    ManageBrowserTest()
    {
        // The skin is loaded and the device identified before the dialog is built, because the
        // dialog's constructor receives both. An empty string from the load calls means there was
        // no error.
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        EXPECT_TRUE (identifyKr5());
        settings.set (Setting::promptManagerLoad, false);
        dialog = std::make_unique<KR5ZibManageDialog> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                       ZibManageDialog::WindowServices { &skin });
        chooser = std::make_unique<BrowserChooserDlg> (nullptr, &settings, &skin);
        parent.setBounds (0, 0, 1280, 932);
        // addChildComponent does not make a component visible and does not take ownership; the
        // unique_ptr members keep both windows.
        parent.addChildComponent (*dialog);
        parent.addChildComponent (*chooser);
        // The chooser reports the end of a scan as a change message, so without this link its
        // results would not reach the dialog's browser.
        chooser->addChangeListener (dialog.get());
    }

    // The body of a destructor runs before the members are destroyed, so the dialog is taken off
    // the chooser while both still exist.
    ~ManageBrowserTest() override { chooser->removeChangeListener (dialog.get()); }

    Z3BrowserList& browser() { return *dialog->getBrowserPane().getBrowser(); }
    QelScrollableListCtrl& rows() { return browser().getListControl(); }

    /** Entries made directly, each with an existing file. */
    void addEntries (const juce::StringArray& names)
    {
        for (auto& name : names)
        {
            auto item = std::make_unique<BrowserItem>();
            // Ids count up from the list's size: 0, 1, 2 on an empty list, equal to the row
            // positions until the rows are sorted or removed.
            item->id = browser().getCurrentList().size();
            item->name = name;
            const auto file = folder.getFile().getChildFile (name + ".syx");
            // The file has to exist, because an audition request for an entry whose file is gone
            // is dropped.
            file.replaceWithText (name);
            item->path = file.getFullPathName();
            // The list takes over ownership of the released item.
            browser().getCurrentList().add (item.release());
        }

        // The items went straight into the list, past the browser, so applying an empty filter is
        // what makes the rows show them.
        browser().applyFilter ({});
    }

    juce::String selectedRows()
    {
        juce::StringArray selected;

        // Collects row positions as shown, not item ids, so after a sort the same entry can appear
        // under another number.
        for (int i = 0; i < rows().getNumCells(); ++i)
            if (rows().getCell (i)->getSlot().isSelected())
                selected.add (juce::String (i));

        return selected.joinIntoString (",");
    }

    ScriptedPromptService prompts;
    // Declared before the dialog and the chooser, which hold its address, so it is destroyed after
    // them. The same goes for the parent component they sit in.
    KR5SkinManager skin;
    QuietListener listener;
    TestFolder folder;
    juce::Component parent;
    std::unique_ptr<KR5ZibManageDialog> dialog;
    std::unique_ptr<BrowserChooserDlg> chooser;
};

TEST_F (ManageBrowserTest, EachTabSetsTheBrowsersModeAndEmptyTextBesideTheSplitter)
{
    ASSERT_NE (dialog->getBrowserPane().getBrowser(), nullptr);
    EXPECT_EQ (rows().getName(), "BrowserListCtrl");

    struct Case
    {
        int tab;
        const char* emptyTextStart;
    };

    for (const auto& c : { Case { 0, "Drop files here to add them to the Browser." },
                           Case { 1, "Drag and drop files or folders here, or use the Browser menu (above)" },
                           Case { 2, "Drag and drop files or folders here" },
                           Case { 3, "Drop files here to add them to the Browser." },
                           Case { 7, "" } })
    {
        dialog->setTab (&listener, c.tab);
        EXPECT_EQ (browser().getMode(), c.tab);
        EXPECT_TRUE (browser().getEmptyListText().startsWith (c.emptyTextStart)) << c.tab;
        // Every string starts with an empty one, so the check above proves nothing for tab 7; this
        // line makes sure its text is really empty and the others are not.
        EXPECT_EQ (browser().getEmptyListText().isEmpty(), c.tab == 7);
        EXPECT_FALSE (browser().getAutoAudition());
        EXPECT_FALSE (browser().getShowFavoritesOnly());
    }

    // Set before setTab, which places the splitter from the stored proportion of the tab it opens.
    settings.set (Setting::browserSplitterCab, 0.3);
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    EXPECT_TRUE (browser().getEmptyListText().contains ("\n\nPress SAVE to commit your changes or CLOSE to cancel."));

    auto* splitter = dynamic_cast<QELWindowSplitter*> (dialog->findWidget ("windowSplitter"));
    ASSERT_NE (splitter, nullptr);
    // The browser starts at x 27 and is 29 narrower than the splitter's x, so it ends 2 pixels to
    // the left of the splitter. With the splitter at 400 the width is 371 and the right edge 398.
    EXPECT_EQ (browser().getBounds(), juce::Rectangle<int> (27, 148, splitter->getX() - 4 - 25, 690));
    EXPECT_EQ (rows().getWidth(), browser().getWidth());
}

TEST_F (ManageBrowserTest, ToggleHidesTheBrowserAndRestoresItsProportion)
{
    settings.set (Setting::browserSplitterPreset, 0.4);
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    auto* splitter = dynamic_cast<QELWindowSplitter*> (dialog->findWidget ("windowSplitter"));
    // Remembered so that the second toggle can be held to the exact width the first one took away.
    const auto shownWidth = browser().getWidth();
    ASSERT_GT (shownWidth, 0);

    dialog->getBrowserPane().toggleBrowser();
    EXPECT_EQ (browser().getWidth(), 0);
    EXPECT_EQ (splitter->getPositionProportion(), 0.0);

    dialog->getBrowserPane().toggleBrowser();
    EXPECT_NEAR (splitter->getPositionProportion(), 0.4, 0.002);
    EXPECT_EQ (browser().getWidth(), shownWidth);

    // A stored proportion of 0 opens the tab with the browser hidden. There is no shown width to
    // return to, so the toggle uses the splitter's default position.
    settings.set (Setting::browserSplitterPreset, 0.0);
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    EXPECT_EQ (browser().getWidth(), 0);
    dialog->getBrowserPane().toggleBrowser();
    EXPECT_NEAR (splitter->getPositionProportion(), 0.28, 0.002) << "the splitter's default";

    // With the default set to 0, the first toggle hides the browser and the second shows it again,
    // so 0.28 can now come only from the proportion remembered on hiding.
    splitter->setDefaultPosition (0.0);
    dialog->getBrowserPane().toggleBrowser();
    dialog->getBrowserPane().toggleBrowser();
    EXPECT_NEAR (splitter->getPositionProportion(), 0.28, 0.002) << "the remembered proportion";
    // Selecting the tab again with a stored 0 forgets the remembered proportion, and the default
    // is still 0. With neither to use, the browser opens at one third.
    settings.set (Setting::browserSplitterPreset, 0.0);
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    dialog->getBrowserPane().toggleBrowser();
    EXPECT_NEAR (splitter->getPositionProportion(), 1.0 / 3.0, 0.002);
}

TEST_F (ManageBrowserTest, ScratchpadAndSelectionCommands)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    // A number below the range is raised to 0. The index counts from 0 but the button text from 1,
    // so index 0 reads "Scratchpad 1".
    dialog->getBrowserPane().setScratchpad (-3);
    EXPECT_EQ (browser().getScratchpad(), 0);
    EXPECT_EQ (dynamic_cast<QELPaintedButton*> (dialog->findWidget ("cab_scratchpad"))->getButtonText(), " Scratchpad 1");
    dialog->getBrowserPane().setScratchpad (15);
    EXPECT_EQ (browser().getScratchpad(), 15);

    addEntries ({ "a", "b", "c", "d" });
    rows().getSelection().setCellSelected (1, true, true, false);
    // Adds row 2 to the selected row 1. From there -1 inverts the selection to 0 and 3, 1 selects
    // all four rows, and 0 clears them.
    rows().getSelection().setCellSelected (2, true, false, false);

    dialog->getBrowserPane().setBrowserSelection (-1);
    EXPECT_EQ (selectedRows(), "0,3");
    dialog->getBrowserPane().setBrowserSelection (1);
    EXPECT_EQ (selectedRows(), "0,1,2,3");
    dialog->getBrowserPane().setBrowserSelection (0);
    EXPECT_EQ (selectedRows(), "");

    dialog->setVisible (false);
    dialog->getBrowserPane().setBrowserSelection (1);
    EXPECT_EQ (selectedRows(), "") << "only while the window is visible";
}

TEST_F (ManageBrowserTest, AnAuditionRequestIsKeptForTheNextTickAndDroppedOnClosing)
{
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    addEntries ({ "a", "b", "c" });
    // Deletes the file behind row 0 but leaves its entry in the list, so the request below fails
    // because of the file and not the selection.
    ASSERT_TRUE (juce::File (browser().getCurrentList()[0]->path).deleteFile());

    rows().getSelection().setCellSelected (0, true, true, false);
    browser().auditionSelected();
    EXPECT_FALSE (dialog->getBrowserPane().isAuditionPending()) << "the entry's file is gone";

    // No timer update runs in this test, so a request stays pending until something drops it. The
    // expected id 2 equals the row because addEntries numbers from 0.
    rows().getSelection().setCellSelected (2, true, true, false);
    browser().auditionSelected();
    EXPECT_TRUE (dialog->getBrowserPane().isAuditionPending());
    EXPECT_EQ (dialog->getBrowserPane().getAuditionItemId(), 2);

    // Row -1 with these flags clears the selection. The handler is then called directly, and
    // finding no selected row it also drops the request still pending for entry 2.
    rows().getSelection().setCellSelected (-1, false, false, false);
    dialog->getBrowserPane().browserAuditionRequested();
    EXPECT_FALSE (dialog->getBrowserPane().isAuditionPending()) << "no selected row";

    rows().getSelection().setCellSelected (1, true, true, false);
    browser().auditionSelected();
    EXPECT_TRUE (dialog->getBrowserPane().isAuditionPending());
    dialog->tryClose();
    EXPECT_FALSE (dialog->getBrowserPane().isAuditionPending());
}

TEST_F (ManageBrowserTest, AScanFromTheBrowserFillsTheCurrentTabsList)
{
    for (auto* name : { "Cab One", "Cab Two" })
    {
        const auto bytes = BrowserScanFiles::cabFile (name, false);
        // File::create also makes the missing "scan" folder, which has to be there before the data
        // is written.
        folder.getFile().getChildFile ("scan").getChildFile (juce::String (name) + ".syx").create();
        folder.getFile().getChildFile ("scan").getChildFile (juce::String (name) + ".syx").replaceWithData (bytes.getData(), bytes.getSize());
    }

    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    // An entry on another tab, to show at the end that a scan on the cabs tab leaves that tab's
    // list alone.
    addEntries ({ "kept in the presets list" });

    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    browser().scanFiles ({ folder.getFile().getChildFile ("scan").getFullPathName() }, false);
    // The test calls pollScan itself and sleeps in between to let the scan move on. It waits until
    // neither scanning nor polling is under way, so that the panel is finished with the complete
    // result.
    ASSERT_TRUE (TestTicks::tickUntil ([this] { return ! chooser->isScanning() && ! chooser->isPolling(); },
                                       [this]
                                       {
                                           chooser->pollScan();
                                           juce::Thread::sleep (1);
                                       },
                                       20000));
    chooser->finish (false);
    // Change messages are delivered by the message loop, so the dialog's list stays as it was
    // until the messages are pumped.
    WidgetTesting::pumpMessages();

    ASSERT_EQ (browser().getCurrentList().size(), 2);
    EXPECT_EQ (rows().getNumNonEmptyCells(), 2);
    // The order in which a scan meets the files is not fixed, so the list is sorted before entries
    // are checked by position.
    browser().sortItems (BrowserListComponent::byName);
    EXPECT_EQ (browser().getCurrentList()[0]->name.trim(), "Cab One");
    EXPECT_EQ (browser().getCurrentList()[1]->name.trim(), "Cab Two");

    // Brings back the presets tab's own list, where the one entry must have survived the scan.
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    browser().applyFilter ({});
    EXPECT_EQ (browser().getCurrentList().size(), 1);
    EXPECT_EQ (browser().getCurrentList()[0]->name, "kept in the presets list");
}

/** Auditions reach the simulated KR5 through the KR5 device manager on the main timer's ticks. */
class ManageAuditionTest : public ManageBrowserTest
{
protected:
    /** Ticks the KR5 device manager and the window until the condition holds. The cab sender
        runs on the message thread; the clock moves so that a lost reply times out. */
    template <typename Condition>
    bool runUntil (Condition&& condition)
    {
        // Each pass delivers messages, moves the clock by 20, handles one device event, advances
        // the operations and then lets the window send a waiting audition. The condition comes
        // last, so it sees the state after a whole pass.
        return tickUntil ([&]
                          {
                              juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                              clock.advance (20);
                              kr5.getEvents().dispatchPendingEvent();
                              kr5.runOperations (false);
                              dialog->updateFromMainTimer();
                              return condition();
                          });
    }

    // Tests wait for this as well as for the pending flag. The flag clears once the device manager
    // accepts an audition, which is before the data has arrived in the device's memory.
    bool kr5Idle() { return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0; }

    juce::String describe()
    {
        // Text for a wait that gave up: it shows which of the three things waited for was still
        // open.
        juce::String text;
        text << "pending " << (int) dialog->getBrowserPane().isAuditionPending() << " running " << kr5.getRunningOperations().size()
             << " replies " << kr5.getNumPendingReplies();
        return text;
    }

    /** One entry from a file written into the test folder. */
    void addFileEntry (const juce::String& fileName, const juce::String& name, int kind, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getFile().getChildFile (fileName);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        auto item = std::make_unique<BrowserItem>();
        // Ids start at 100, so the first entry is row 0 with id 100, and code that confuses an id
        // with a row position does not pass by chance.
        item->id = 100 + browser().getCurrentList().size();
        item->name = name;
        item->kind = kind;
        item->path = file.getFullPathName();
        // The entry carries the same bytes that were written to its file, so the two agree
        // whichever one an audition reads.
        item->data = bytes;
        browser().getCurrentList().add (item.release());
        browser().applyFilter ({});
    }

    juce::String scratchCabName (int index)
    {
        // Turns the index within the scratchpad bank into the device's cab number, then reads the
        // name from the simulator's memory rather than from anything the manager keeps.
        return device.readMemory ([index] (const SimulatedMemory& memory)
                                  { return SimulatedMemory::getCabName (memory.getCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, index))); });
    }
};

TEST_F (ManageAuditionTest, ACabEntryGoesToTheBrowsersScratchpad)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    dialog->getBrowserPane().setScratchpad (5);
    addFileEntry ("cab.syx", "Audition Cab", BrowserItem::cab, BrowserScanFiles::cabFile ("Audition Cab", false));
    // The list calls this entry "Room" while the file's own name is "Room IR". The name found on
    // the device at the end shows that the one from the file was sent.
    addFileEntry ("room.ir", "Room", BrowserItem::irFile, BrowserScanFiles::irFile ("Room IR"));

    rows().getSelection().setCellSelected (0, true, true, false);
    browser().auditionSelected();
    ASSERT_TRUE (dialog->getBrowserPane().isAuditionPending());
    ASSERT_TRUE (runUntil ([this] { return ! dialog->getBrowserPane().isAuditionPending() && kr5Idle(); })) << describe();
    EXPECT_EQ (scratchCabName (5), "Audition Cab");
    // The neighbouring place must still be empty, which would catch an index that is off by one.
    EXPECT_EQ (scratchCabName (4), "<EMPTY>");

    dialog->getBrowserPane().setScratchpad (0);
    rows().getSelection().setCellSelected (1, true, true, false);
    browser().auditionSelected();
    ASSERT_TRUE (runUntil ([this] { return ! dialog->getBrowserPane().isAuditionPending() && kr5Idle(); }));
    EXPECT_EQ (scratchCabName (0), "Room IR");
}

TEST_F (ManageAuditionTest, AnAuditionWhileTheDeviceIsBusyGoesOutOnceItAccepts)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    dialog->getBrowserPane().setScratchpad (2);
    addFileEntry ("cab.syx", "Second", BrowserItem::cab, BrowserScanFiles::cabFile ("Second", false));

    juce::MemoryBlock first;
    CabImage image;
    ASSERT_TRUE (buildCabImage (std::vector<double> (64, 0.25), CabImage::standardTag, "First", CabImage::standardWords, image));
    // MemoryBlock counts in bytes and the image in 32-bit words, hence the factor of 4.
    first.replaceAll (image.words.data(), image.words.size() * 4);
    // This import goes to index 2, like the audition, so the name found there at the end tells
    // which of the two was written last.
    ASSERT_TRUE (kr5.getCabinets().importUserCab (4, 2, first));

    rows().getSelection().setCellSelected (0, true, true, false);
    browser().auditionSelected();
    // A single window update without runOperations: the first import cannot move on, so the
    // audition is refused and has to stay pending for a later tick.
    dialog->updateFromMainTimer();
    EXPECT_TRUE (dialog->getBrowserPane().isAuditionPending()) << "refused while the first import runs";

    ASSERT_TRUE (runUntil ([this] { return ! dialog->getBrowserPane().isAuditionPending() && kr5Idle(); }));
    EXPECT_EQ (scratchCabName (2), "Second") << "sent after the first";
}

TEST_F (ManageAuditionTest, APresetEntryIsPastedIntoTheEditBuffer)
{
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    addFileEntry ("preset.syx", "Auditioned", BrowserItem::preset, BrowserScanFiles::presetFile (DeviceModel::kr5, "Auditioned"));

    rows().getSelection().setCellSelected (0, true, true, false);
    browser().auditionSelected();
    ASSERT_TRUE (runUntil ([this] { return ! dialog->getBrowserPane().isAuditionPending() && kr5Idle(); }));
    // The preset must show up in the edit buffer, the device's working copy, so the name is read
    // there and not from a stored preset.
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& memory) { return memory.getEditBuffer().getName(); }), "Auditioned");
    EXPECT_EQ (rows().getSelection().getNumSelected(), 1);
}

TEST_F (ManageAuditionTest, AnEntryThatDoesNotConvertIsDropped)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    // 21 is the length of the text without its terminating zero.
    addFileEntry ("broken.ir", "Broken", BrowserItem::irFile, juce::MemoryBlock ("not an ir file at all", 21));
    rows().getSelection().setCellSelected (0, true, true, false);
    browser().auditionSelected();
    // One update is enough: data that cannot be converted is given up at once, unlike a refusal by
    // a busy device, which keeps the request. Nothing may have been sent, so the device manager is
    // idle without further ticks.
    dialog->updateFromMainTimer();
    EXPECT_FALSE (dialog->getBrowserPane().isAuditionPending());
    EXPECT_TRUE (kr5Idle());
}

TEST_F (ManageBrowserTest, BrowserCommandsChangeTheBrowsersState)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);

    // Reads the visible rows rather than the list, so filtering and sorting show in the result. A
    // star after the name marks an entry with the favorite icon.
    const auto names = [this]
    {
        juce::StringArray shown;

        for (int i = 0; i < rows().getNumCells(); ++i)
        {
            juce::String number, name;
            rows().getCell (i)->getSlot().getTexts (number, name);
            shown.add (name + (rows().getCell (i)->getSlot().getItem().hasIcon ? "*" : ""));
        }

        return shown.joinIntoString (",");
    };

    struct Row
    {
        int id;
        std::initializer_list<int> selectedBefore;
        const char* rowsAfter;
        const char* selectedAfter;
    };

    // The rows build on each other, as favorites, filter and order carry over. 2207 marks c and a;
    // 2208 takes the mark off c; 2209 flips rows 1 and 2, so a loses its mark and b gains one.
    // 2211 then shows b alone, and a second 2211 shows the full list again. 2221 sorts by name and
    // 2222 returns to the order of adding. After 2231, rows 0 and 3 are a and d, so 2215 leaves b
    // and c, and 2216 empties the list.
    const Row table[] = {
        { 2204, {}, "c,a,b,d", "0,1,2,3" },
        { 2205, { 1, 2 }, "c,a,b,d", "" },
        { 2206, { 1, 2 }, "c,a,b,d", "0,3" },
        { 2207, { 0, 1 }, "c*,a*,b,d", "0,1" },
        { 2208, { 0 }, "c,a*,b,d", "0" },
        { 2209, { 1, 2 }, "c,a,b*,d", "1,2" },
        { 2211, {}, "b*", "" },
        { 2211, {}, "c,a,b*,d", "" },
        { 2221, {}, "a,b*,c,d", "" },
        { 2222, {}, "c,a,b*,d", "" },
        { 2231, {}, "a,b*,c,d", "" },
        { 2215, { 0, 3 }, "b*,c", "" },
        { 2216, {}, "", "" },
    };

    // Not in alphabetical order, so that sorting by name and returning to the order of adding give
    // different rows.
    addEntries ({ "c", "a", "b", "d" });

    for (const auto& row : table)
    {
        // The selection is the one state reset between the rows, so that each command starts from
        // exactly the rows its case names.
        rows().getSelection().setCellSelected (-1, false, false, false);

        for (auto index : row.selectedBefore)
            rows().getSelection().setCellSelected (index, true, false, false);

        EXPECT_TRUE (dialog->getBrowserPane().performBrowserCommand (row.id)) << row.id;
        EXPECT_EQ (names(), row.rowsAfter) << row.id;
        EXPECT_EQ (selectedRows(), row.selectedAfter) << row.id;
    }

    // 2217 chooses scratchpad 0. The other ids tried in these tests lie 2493 above their index:
    // 2508 gives 15, and 2498 gives 5.
    EXPECT_TRUE (dialog->getBrowserPane().performBrowserCommand (2217));
    EXPECT_EQ (dialog->getBrowserPane().getBrowserState().scratchpad, 0);
    EXPECT_TRUE (dialog->getBrowserPane().performBrowserCommand (2508));
    EXPECT_EQ (dialog->getBrowserPane().getBrowserState().scratchpad, 15);

    EXPECT_FALSE (dialog->getBrowserPane().getBrowserState().autoAudition);
    EXPECT_TRUE (dialog->getBrowserPane().performBrowserCommand (2212));
    EXPECT_TRUE (dialog->getBrowserPane().getBrowserState().autoAudition);
    // Removing and clearing entries above must not have asked the user for confirmation.
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (ManageBrowserTest, ClearFavoritesTurnsTheFilterOffAndHiddenCommandsChangeNothing)
{
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    addEntries ({ "a", "b", "c" });
    // Marks b as the one favorite and turns the filter on, which leaves a single visible row.
    rows().getSelection().setCellSelected (1, true, true, false);
    dialog->getBrowserPane().performBrowserCommand (2207);
    dialog->getBrowserPane().performBrowserCommand (2211);
    EXPECT_EQ (rows().getNumNonEmptyCells(), 1);
    EXPECT_TRUE (dialog->getBrowserPane().getBrowserState().favoritesOnly);

    // With the marks gone, a filter left on would show an empty list, so clearing the favorites
    // must also turn it off and bring back all three rows.
    dialog->getBrowserPane().performBrowserCommand (2210);
    EXPECT_FALSE (dialog->getBrowserPane().getBrowserState().favoritesOnly);
    EXPECT_EQ (rows().getNumNonEmptyCells(), 3);

    dialog->setVisible (false);
    // Gives the hidden commands a selected row to act on, so the unchanged rows and selection
    // below show that they were refused and not merely without a target.
    rows().getSelection().setCellSelected (0, true, true, false);

    for (auto id : { 2200, 2204, 2205, 2206, 2207, 2208, 2209, 2210, 2211, 2212, 2213, 2215, 2216, 2230, 2231 })
        EXPECT_FALSE (dialog->getBrowserPane().performBrowserCommand (id)) << id;

    EXPECT_EQ (rows().getNumNonEmptyCells(), 3);
    EXPECT_EQ (selectedRows(), "0");
    EXPECT_FALSE (dialog->getBrowserPane().getBrowserState().autoAudition);

    EXPECT_TRUE (dialog->getBrowserPane().performBrowserCommand (2221)) << "sorting acts while the window is hidden";
    EXPECT_TRUE (dialog->getBrowserPane().performBrowserCommand (2498));
    EXPECT_EQ (dialog->getBrowserPane().getBrowserState().scratchpad, 5);
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (ManageBrowserTest, AFinishedScanReplacesOrAppendsAndKeepsTheSubFolderChoice)
{
    for (auto* name : { "Cab One", "Cab Two" })
    {
        const auto bytes = BrowserScanFiles::cabFile (name, false);
        const auto file = folder.getFile().getChildFile ("scan").getChildFile (juce::String (name) + ".syx");
        file.create();
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    DeviceVersionInfo info;
    // The scan is given the identified device's version, so the info is filled before the first
    // run.
    kr5.getIdentity().getVersionInfo (info, false);
    dialog->setTab (&listener, ZibManageDialog::cabsTab);

    // Runs a scan of the folder to its end and ends the panel with the given result.
    const auto scan = [&] (bool recursive, bool append, bool cancel)
    {
        // Puts the window in its disabled state, so the check after the scan proves that the
        // panel's end enables it again, also after a cancel. A failed ASSERT in here leaves the
        // lambda alone, and the test goes on after the call.
        dialog->setControlsEnabled (false);
        ASSERT_TRUE (chooser->runScan (info, ZibManageDialog::cabsTab, { folder.getFile().getChildFile ("scan").getFullPathName() },
                                       recursive, append));
        ASSERT_TRUE (TestTicks::tickUntil ([this] { return ! chooser->isScanning() && ! chooser->isPolling(); },
                                           [this]
                                           {
                                               chooser->pollScan();
                                               juce::Thread::sleep (1);
                                           },
                                           20000));
        chooser->finish (cancel);
        WidgetTesting::pumpMessages();
    };

    struct Case
    {
        bool recursive, append, cancel;
        int entries;
    };

    // Must be gone after the first case, which replaces the list instead of appending to it.
    addEntries ({ "Earlier" });

    // The folder holds two cabs: replacing leaves 2 entries, appending the same two makes 2 + 2 =
    // 4, and the cancelled scan leaves the 4 as they are, although it asked to append.
    for (const auto& c : { Case { false, false, false, 2 }, Case { true, true, false, 4 }, Case { false, true, true, 4 } })
    {
        SCOPED_TRACE (juce::String (c.recursive ? "recursive " : "") + (c.append ? "append " : "") + (c.cancel ? "cancel" : ""));
        // Set to the opposite of the scan's choice, so a finished scan has to change the setting
        // and a cancelled one has to leave it. Equal values would prove neither.
        settings.set (Setting::browserRecurseDirectories, ! c.recursive);
        scan (c.recursive, c.append, c.cancel);

        EXPECT_TRUE (dialog->areControlsEnabled());
        EXPECT_TRUE (browser().isEnabled());
        EXPECT_EQ (browser().getCurrentList().size(), c.entries);
        EXPECT_EQ (rows().getNumNonEmptyCells(), c.entries) << "the rows are rebuilt";
        EXPECT_EQ (settings.get (Setting::browserRecurseDirectories), c.cancel ? ! c.recursive : c.recursive)
            << "a finished scan keeps the panel's sub-folder choice";
    }

    // A scan that ends while the window is hidden adds nothing to its browser.
    dialog->setVisible (false);
    scan (true, true, false);
    // This scan would have appended two more entries, so 4 rather than 6 shows that its result was
    // not taken over.
    EXPECT_EQ (browser().getCurrentList().size(), 4);
}

/*
 * Works the cab manager's file browser as a user would, with key presses, drops, drags and menu
 * commands, and checks the outcome in the rows, the settings and the simulated device's memory.
 * SetUp connects and opens the manager; most tests then call scanFourCabs for a known list and
 * compare it through shownRows and selectedRows, which put the state into short strings. Commands
 * take two routes: invokeFromMenu goes through the command manager, which refuses inactive
 * commands, while invokeCommand on the command target skips that check. Prompts and launched
 * programs are recorded instead of shown or started.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "menus/CommandTables.h"
#include "files/cabs/IrConverter.h"
#include "manager/ZibManageDialog.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/BrowserItemCab.h"
#include "manager/browser/BrowserScanFiles.h"
#include "manager/browser/Z3BrowserList.h"
#include "platform/ExternalLauncher.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "support/TestFolder.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"

namespace
{
using Ids = CommandTables::CommandId;

/** The running program on the simulated KR5 with its cab manager open and its file browser shown.
    Files reach the browser as from the desktop: dropped on it through the window's peer and read
    by the scan panel. */
struct ManagerBrowserWindowTest : public SimulatedWindowTest
{
    TestFolder folder;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // A failed assertion in the base SetUp only returns from that function, so it has to be
        // asked about here before going on.
        ASSERT_FALSE (HasFatalFailure());
        // Both settings are put in place before the shortcut below opens the manager.
        app->getConfiguration()->set (Setting::promptManagerLoad, false);
        app->getConfiguration()->set (Setting::browserSplitterCab, 0.3);
        // The manager is opened only after the connection has settled and the program is idle, so
        // that work left from connecting does not mix with the tests.
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitUntilIdle());

        // commandModifier is Cmd on macOS and Ctrl elsewhere, so the shortcut works on each
        // platform.
        pressKey (juce::KeyPress ('M', juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier), 0));
        ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 200));
        // The tests count on this tab: the slots they drop on are cab slots, and the commands act
        // on the cab browser.
        ASSERT_EQ (manager().getTab(), ZibManageDialog::cabsTab);
        ASSERT_TRUE (manager().getBrowserPane().isBrowserShown());
    }

    // These accessors look the component up on each call and dereference it unchecked, so they
    // need the window that SetUp made.
    ZibManageDialog& manager() const { return *content->getPanels().getManageDialog(); }
    QelScrollableListCtrl& slots() const { return *manager().getSlotList(); }
    Z3BrowserList& browser() const { return *manager().getBrowserPane().getBrowser(); }
    QelScrollableListCtrl& rows() const { return browser().getListControl(); }
    BrowserChooserDlg& scanPanel() const { return *content->getPanels().getBrowserChooser(); }

    /** Files dragged from the desktop and dropped on a component of the window, through its peer. */
    void dropFilesOn (juce::Component& target, const juce::StringArray& paths)
    {
        auto& peer = *window->getPeer();
        juce::ComponentPeer::DragInfo info;
        info.files = paths;
        // The peer expects its own coordinates: the centre of the target goes to screen
        // coordinates first and from there into the peer's.
        info.position = peer.globalToLocal (target.localPointToGlobal (target.getLocalBounds().getCentre()).toFloat()).roundToInt();
        // The move comes first, as in a real drag, so that the component under the pointer is
        // known as the target before the drop.
        peer.handleDragMove (info);
        peer.handleDragDrop (info);
        // JUCE hands the dropped files over in a posted message, so the loop has to run before the
        // target sees them.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Drops the files on the browser, waits until the scan panel is done and closes it. */
    ::testing::AssertionResult scanIntoBrowser (const juce::StringArray& paths)
    {
        dropFilesOn (rows(), paths);

        if (! scanPanel().isShowing())
            return ::testing::AssertionFailure() << "the drop opened no scan panel";

        // Among siblings a higher child index lies further in front, so the panel must have the
        // greater one.
        if (content->getIndexOfChildComponent (&scanPanel()) < content->getIndexOfChildComponent (&manager()))
            return ::testing::AssertionFailure() << "the scan panel opened behind the manager";

        if (! tickUntil ([this] { return scanPanel().getWidgets().progressBar->getStatusText() == "Scan Complete."; }))
            return ::testing::AssertionFailure() << "the scan says " << scanPanel().getWidgets().progressBar->getStatusText();

        // The panel lies over the manager and has to go before the tests can work on the rows and
        // slots beneath.
        pressOn (*scanPanel().getWidgets().btnClose);

        if (scanPanel().isVisible())
            return ::testing::AssertionFailure() << "the scan panel stays open";

        return ::testing::AssertionSuccess();
    }

    // Reads one cab of the User bank, with the index counted inside that bank. The words come back
    // by value, so a reading taken before a change can be compared with one taken after it.
    std::vector<juce::uint32> userCab (int index) const
    {
        return device->readMemory ([index] (const SimulatedMemory& memory)
                                   { return memory.getCab (SimulatedMemory::cabNumber (SimulatedMemory::user, index)); });
    }

    /** The command as the program's menus invoke it: only when its active rule allows. */
    bool invokeFromMenu (int id)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (id);
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
        // The false asks for a direct call instead of a posted one, so the command has run when
        // this returns. A disabled command is not performed and gives false.
        const auto invoked = app->getCommandManager().invoke (info, false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return invoked;
    }

    /** Whether the command's menu item shows ticked, as the menus ask when they open. */
    bool isTicked (int id)
    {
        juce::ApplicationCommandInfo info (id);
        app->getCommandTarget()->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
    }

    /** The names the browser's rows show in order, a favourite marked with "*". */
    juce::String shownRows() const
    {
        juce::StringArray shown;

        // The list can hold cells without an entry; they are skipped, so an empty browser gives an
        // empty string.
        for (int i = 0; i < rows().getNumCells(); ++i)
            if (auto* cell = rows().getCell (i); cell != nullptr && cell->getSlot().isNonEmpty())
            {
                juce::String number, name;
                cell->getSlot().getTexts (number, name);
                shown.add (name.trim() + (cell->getSlot().getItem().hasIcon ? "*" : ""));
            }

        return shown.joinIntoString (",");
    }

    // The selected rows as indexes counted from 0, such as "0,3", or an empty string when none is
    // selected.
    juce::String selectedRows() const
    {
        juce::StringArray selected;

        for (int i = 0; i < rows().getNumCells(); ++i)
            if (rows().getCell (i)->getSlot().isSelected())
                selected.add (juce::String (i));

        return selected.joinIntoString (",");
    }

    /** Selects exactly the rows given. */
    void selectRows (std::initializer_list<int> indexes)
    {
        // Index -1 addresses all cells, so this clears the old selection. With an empty list of
        // indexes nothing is selected afterwards.
        rows().getSelection().setCellSelected (-1, false, false, false);

        for (auto index : indexes)
            rows().getSelection().setCellSelected (index, true, false, false);
    }

    /** Four cab files "1.syx" to "4.syx" holding the cabs c, a, b and d, the newest first, scanned
        into the browser in that order. */
    ::testing::AssertionResult scanFourCabs()
    {
        juce::StringArray paths;
        const auto now = juce::Time::getCurrentTime();
        int number = 1;

        // The names are out of order on purpose, so that the sort orders can be told apart: by
        // name gives a,b,c,d, by file name c,a,b,d and by date, oldest first, d,b,a,c.
        for (auto* name : { "c", "a", "b", "d" })
        {
            const auto file = folder[(juce::String (number) + ".syx").toRawUTF8()];
            const auto bytes = BrowserScanFiles::cabFile (name, false);

            // The time is set after writing, because writing would renew it. "1.syx" ends up one
            // hour old and "4.syx" four hours.
            if (! file.replaceWithData (bytes.getData(), bytes.getSize())
                || ! file.setLastModificationTime (now - juce::RelativeTime::hours (number)))
                return ::testing::AssertionFailure() << "cannot write " << file.getFullPathName();

            paths.add (file.getFullPathName());
            ++number;
        }

        const auto scanned = scanIntoBrowser (paths);
        // A failed scan passes on its own message; the rows are compared only after a good one.
        return scanned ? (shownRows() == "c,a,b,d" ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "rows " << shownRows())
                       : scanned;
    }
};
} // namespace

TEST_F (ManagerBrowserWindowTest, AWavDroppedOnTheBrowserAndDraggedOntoAUserSlotIsSavedThereConverted)
{
    constexpr int slot = 7;
    const auto wav = folder["Warm Room.wav"];
    const auto bytes = BrowserScanFiles::wavFile (1);
    ASSERT_TRUE (wav.replaceWithData (bytes.getData(), bytes.getSize()));

    ASSERT_TRUE (scanIntoBrowser ({ wav.getFullPathName() }));
    ASSERT_EQ (browser().getCurrentList().size(), 1);
    // A copy, so that the conversion at the end can work from the entry as scanned, whatever
    // happens to the list meanwhile.
    const auto entry = *browser().getCurrentList()[0];
    EXPECT_EQ (entry.kind, BrowserItem::monoWav);

    // The entry's row dragged onto a User slot: placed, marked, and not yet written.
    const auto before = userCab (slot), neighbour = userCab (slot + 1);
    // Row 0 is the only entry. The drop changes just the slot's name and number colour; the
    // device's memory is compared to show that it waits for Save.
    dragThroughPeer (*rows().getCell (0), *slots().getCell (slot));
    juce::String number, name;
    slots().getCell (slot)->getSlot().getTexts (number, name);
    EXPECT_EQ (name, "Warm Room");
    EXPECT_EQ (slots().getCell (slot)->getPainter().getNumberColour(), juce::Colour (ZibManageDialog::modifiedNumberColour));
    EXPECT_EQ (userCab (slot), before) << "nothing is written before Save";

    // Save, confirmed, writes the converted image into the simulated KR5's User bank.
    pressOn (*manager().findWidget ("btnSave"));
    ASSERT_FALSE (prompts.shown.empty());
    EXPECT_TRUE (prompts.shown.back().prompt.text.startsWith ("Are you sure you want to save the changes?"));
    // The job's timer callback is called by hand in each round to move the save along; it is
    // finished when no worker is left.
    ASSERT_TRUE (tickUntil ([this] { manager().getJobs().timerCallback(); return manager().getJobs().getWorker() == nullptr; }, 3000));
    EXPECT_EQ (slots().getCell (slot)->getPainter().getNumberColour(), juce::Colour (ZibManageDialog::committedNumberColour));

    IrConverter converter;
    CabImage expected;
    const auto* settings = app->getConfiguration();
    // The expected image comes from the same converter with the current settings, so the test
    // holds for any default mode. It checks that the right image reaches the right slot, not the
    // arithmetic of the conversion.
    ASSERT_TRUE (convertBrowserItemToCab (converter, entry,
                                          (IrProcessingMode) settings->get (Setting::irProcessingMode),
                                          (CabResolution) settings->get (Setting::irOutputFormat), expected));
    const auto stored = userCab (slot);
    EXPECT_EQ (stored, expected.words);
    EXPECT_EQ (SimulatedMemory::getCabName (stored), "Warm Room");
    EXPECT_EQ (userCab (slot + 1), neighbour) << "the next slot stays as it was";
}

TEST_F (ManagerBrowserWindowTest, BrowserCommandsFromTheMenusChangeTheBrowser)
{
    ASSERT_TRUE (scanFourCabs());

    struct Row
    {
        // The selection in selectedBefore replaces the one left by the row above, and an empty one
        // clears it. The two strings are in the formats of shownRows and selectedRows.
        int id;
        std::initializer_list<int> selectedBefore;
        const char* rowsAfter;
        const char* selectedAfter;
    };

    // The rows build on each other, so their order matters. Marking 0 and 1 gives c* and a*,
    // unmarking 0 leaves a*, and toggling 1 and 2 turns a off and b on. That leaves b as the one
    // entry for the favourites filter, which the second call switches off again. Clearing 0 and 3
    // then removes c and d.
    const Row table[] = {
        { Ids::browserSelectAll, {}, "c,a,b,d", "0,1,2,3" },
        { Ids::browserSelectNone, { 1, 2 }, "c,a,b,d", "" },
        { Ids::browserSelectInverse, { 1, 2 }, "c,a,b,d", "0,3" },
        { Ids::browserMarkFavorites, { 0, 1 }, "c*,a*,b,d", "0,1" },
        { Ids::browserUnmarkFavorites, { 0 }, "c,a*,b,d", "0" },
        { Ids::browserToggleFavorites, { 1, 2 }, "c,a,b*,d", "1,2" },
        { Ids::browserShowOnlyFavorites, {}, "b*", "" },
        { Ids::browserShowOnlyFavorites, {}, "c,a,b*,d", "" },
        { Ids::browserSortAlphabetically, {}, "a,b*,c,d", "" },
        { Ids::browserSortByFileName, {}, "c,a,b*,d", "" },
        { Ids::browserSortByDate, {}, "d,b*,a,c", "" },
        { Ids::browserSortInOrderAdded, {}, "c,a,b*,d", "" },
        { Ids::browserClearSelected, { 0, 3 }, "a,b*", "" },
        { Ids::browserClearAll, {}, "", "" },
    };

    for (const auto& row : table)
    {
        selectRows (row.selectedBefore);
        EXPECT_TRUE (invokeFromMenu (row.id)) << row.id;
        EXPECT_EQ (shownRows(), row.rowsAfter) << row.id;
        EXPECT_EQ (selectedRows(), row.selectedAfter) << row.id;
    }

    // Checks the list itself, since empty rows alone could also come from the favourites filter.
    EXPECT_EQ (browser().getCurrentList().size(), 0);

    // The scratchpad commands lie in two separate id ranges, so the first id of one and the last
    // of the other are tried. Pads count from 0 but are labelled from 1: pad 15 reads "Scratchpad
    // 16".
    for (auto [id, pad] : { std::pair { (int) Ids::firstScratchpad, 0 }, { (int) Ids::lastHighScratchpad, 15 } })
    {
        EXPECT_TRUE (invokeFromMenu (id)) << id;
        EXPECT_EQ (browser().getScratchpad(), pad);
        EXPECT_TRUE (isTicked (id)) << id;
        EXPECT_EQ (dynamic_cast<QELPaintedButton*> (manager().findWidget ("cab_scratchpad"))->getButtonText(),
                   " Scratchpad " + juce::String (pad + 1));
    }

    // None of these commands may ask anything, not even the ones that clear entries.
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");
}

TEST_F (ManagerBrowserWindowTest, ClearFavoritesTurnsShowOnlyFavoritesOffAndShowsEveryEntry)
{
    ASSERT_TRUE (scanFourCabs());
    selectRows ({ 2 });
    ASSERT_TRUE (invokeFromMenu (Ids::browserMarkFavorites));
    ASSERT_TRUE (invokeFromMenu (Ids::browserShowOnlyFavorites));
    ASSERT_EQ (shownRows(), "b*");
    EXPECT_TRUE (isTicked (Ids::browserShowOnlyFavorites));

    // With no favourites left, a filter still switched on would hide all the rows, so the command
    // has to switch it off as well.
    EXPECT_TRUE (invokeFromMenu (Ids::browserClearFavorites));
    EXPECT_EQ (shownRows(), "c,a,b,d");
    EXPECT_FALSE (browser().getShowFavoritesOnly());
    EXPECT_FALSE (isTicked (Ids::browserShowOnlyFavorites));

    // Looks at the entries' own flags, because the rows could merely have stopped showing the
    // mark.
    for (auto* item : browser().getCurrentList())
        EXPECT_FALSE (item->favourite) << item->name;
}

TEST_F (ManagerBrowserWindowTest, AutoAuditionFlipsTheButtonAndItsTick)
{
    auto* button = dynamic_cast<juce::Button*> (manager().findWidget ("btnAutoAudition"));
    ASSERT_NE (button, nullptr);

    // Auto audition starts switched off: the first call turns it on, the second off. Browser,
    // button and menu tick must agree after each.
    for (bool expected : { true, false })
    {
        EXPECT_TRUE (invokeFromMenu (Ids::browserAutoAudition));
        EXPECT_EQ (browser().getAutoAudition(), expected);
        EXPECT_EQ (button->getToggleState(), expected);
        EXPECT_EQ (isTicked (Ids::browserAutoAudition), expected);
    }
}

TEST_F (ManagerBrowserWindowTest, ShowInFolderOpensTheSelectedEntrysFolderThroughTheLauncher)
{
    ASSERT_TRUE (scanFourCabs());
    juce::Array<juce::StringArray> launched;
    // The function takes the place of starting a program and keeps the arguments. The array, the
    // launcher and the override are declared in this order so that each outlives what uses it.
    ExternalLauncher recording ([&launched] (const juce::StringArray& arguments) { launched.add (arguments); return true; });
    ExternalLauncher::ScopedOverride useRecording (recording);

    selectRows ({ 1 });
    EXPECT_TRUE (invokeFromMenu (Ids::browserShowInFolder));
    ASSERT_EQ (launched.size(), 1);
    // Only the last argument is compared, so the test does not depend on what comes before the
    // folder.
    EXPECT_EQ (launched[0][launched[0].size() - 1], folder.getFile().getFullPathName());
}

TEST_F (ManagerBrowserWindowTest, CabImportSettingsTickExactlyOneItemEachAndLeaveTheFileAlone)
{
    auto* settings = app->getConfiguration();
    // Changes still waiting are written out first, so the file text and the stored values taken
    // below are a settled starting point.
    settings->saveSettings();
    auto* file = settings->getUserSettings();
    ASSERT_NE (file, nullptr);
    file->saveIfNeeded();
    const auto fileBefore = file->getFile().loadFileAsString();
    const auto storedBefore = file->getAllProperties().getAllValues().joinIntoString ("|");

    struct Row
    {
        int id;
        std::initializer_list<int> group;
        // Called after the command has run, so it reads the new value and not the one from when
        // the table was built.
        std::function<int()> value;
        int expected;
    };

    const std::initializer_list<int> processing { Ids::irProcessingNone, Ids::irProcessingAutoTrim, Ids::irProcessingMinPhase },
        output { Ids::irOutputNormal, Ids::irOutputFinedex }, wav { Ids::wavImportLeft, Ids::wavImportRight, Ids::wavImportBoth };
    // The expected values follow the order of the lists above, counted from 1:
    // irProcessingAutoTrim is second and gives 2, irProcessingMinPhase third and gives 3.
    const Row table[] = {
        { Ids::irProcessingNone, processing, [=] { return settings->get (Setting::irProcessingMode); }, 1 },
        { Ids::irProcessingMinPhase, processing, [=] { return settings->get (Setting::irProcessingMode); }, 3 },
        { Ids::irProcessingAutoTrim, processing, [=] { return settings->get (Setting::irProcessingMode); }, 2 },
        { Ids::irOutputFinedex, output, [=] { return settings->get (Setting::irOutputFormat); }, 2 },
        { Ids::irOutputNormal, output, [=] { return settings->get (Setting::irOutputFormat); }, 1 },
        { Ids::wavImportBoth, wav, [=] { return settings->get (Setting::wavImportFormat); }, 3 },
        { Ids::wavImportLeft, wav, [=] { return settings->get (Setting::wavImportFormat); }, 1 },
        { Ids::wavImportRight, wav, [=] { return settings->get (Setting::wavImportFormat); }, 2 },
    };

    for (const auto& row : table)
    {
        EXPECT_TRUE (invokeFromMenu (row.id)) << row.id;
        EXPECT_EQ (row.value(), row.expected) << row.id;

        // Walks the whole group, so an old tick that stays on is noticed as well as a new one that
        // does not appear.
        for (auto other : row.group)
            EXPECT_EQ (isTicked (other), other == row.id) << row.id << " ticks " << other;
    }

    // The commands change the current settings only; neither the stored properties nor the file on
    // disk may follow until the settings are saved.
    EXPECT_EQ (file->getAllProperties().getAllValues().joinIntoString ("|"), storedBefore);
    EXPECT_EQ (file->getFile().loadFileAsString(), fileBefore);
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (ManagerBrowserWindowTest, WithTheManagerHiddenTheVisibleOnlyCommandsChangeNothing)
{
    ASSERT_TRUE (scanFourCabs());
    selectRows ({ 1 });
    // Escape hides the manager but leaves its entries and selection in place, so the comparisons
    // below can still read them.
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_FALSE (manager().isVisible());

    const auto shownBefore = shownRows();
    const auto splitterShown = manager().getBrowserPane().isBrowserShown();

    for (int id : { Ids::browserShowHide, Ids::browserSelectAll, Ids::browserSelectNone, Ids::browserSelectInverse,
                    Ids::browserMarkFavorites, Ids::browserUnmarkFavorites, Ids::browserToggleFavorites, Ids::browserClearFavorites,
                    Ids::browserShowOnlyFavorites, Ids::browserAutoAudition, Ids::browserAudition, Ids::browserClearSelected,
                    Ids::browserClearAll, Ids::browserSortByDate, Ids::browserSortByFileName })
    {
        EXPECT_FALSE (invokeFromMenu (id)) << id << " is inactive while the manager is hidden";
        // This route skips the active check that refused the command just above, so here the
        // command's own handling has to leave everything alone.
        app->getCommandTarget()->invokeCommand (id);
        EXPECT_EQ (shownRows(), shownBefore) << id;
        EXPECT_EQ (selectedRows(), "1") << id;
        EXPECT_EQ (manager().getBrowserPane().isBrowserShown(), splitterShown) << id;
        EXPECT_FALSE (browser().getAutoAudition()) << id;
        EXPECT_FALSE (browser().getShowFavoritesOnly()) << id;
        EXPECT_FALSE (manager().getBrowserPane().isAuditionPending()) << id;
    }

    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");
    EXPECT_TRUE (prompts.fileRequests.empty());
}

TEST_F (ManagerBrowserWindowTest, EveryBrowserCommandReachesTheManagerWithoutComingSoon)
{
    ASSERT_TRUE (scanFourCabs());
    // The walk includes the command that opens a folder, so launching is replaced for the whole
    // test.
    ExternalLauncher recording ([] (const juce::StringArray&) { return true; });
    ExternalLauncher::ScopedOverride useRecording (recording);
    juce::Array<juce::CommandID> ids;
    app->getCommandTarget()->getAllCommands (ids);
    // Added by hand so that this command is walked even if the target does not list it.
    ids.addIfNotAlreadyThere (Ids::browserTabHelp);
    juce::Array<int> walked;

    for (auto id : ids)
    {
        // Two id ranges belong to the browser; ids between wavImportBoth and firstHighScratchpad
        // are passed over.
        const auto isBrowserRow = (id >= Ids::browserShowHide && id <= Ids::wavImportBoth)
                                  || (id >= Ids::firstHighScratchpad && id <= Ids::lastHighScratchpad);

        if (! isBrowserRow)
            continue;

        // Earlier commands of the walk can empty the list, so a row is selected only where one
        // exists.
        if (rows().getCell (0) != nullptr)
            selectRows ({ 0 });

        // Emptied for each command, so that a prompt found afterwards belongs to this id.
        prompts.shown.clear();
        EXPECT_TRUE (app->getCommandTarget()->invokeCommand (id)) << id;
        walked.add (id);

        // The scan panel a scan command opens is closed again.
        if (scanPanel().isVisible())
            pressOn (*scanPanel().getWidgets().btnClose);

        for (const auto& shown : prompts.shown)
            EXPECT_NE (shown.prompt.text, "Coming soon.") << id;
    }

    // Every browser row is registered: 2223 is no command, 2213 (Audition) a row of the browser's
    // own context menu, and 2214 is reached through invokeCommand only.
    juce::StringArray missing;

    // Counts through the numbers instead of the target's list, because the walk above could not
    // notice an id that the target leaves out.
    for (int id = Ids::browserShowHide; id <= Ids::lastHighScratchpad; ++id)
        if ((id <= Ids::wavImportBoth || id >= Ids::firstHighScratchpad) && id != 2223 && id != Ids::browserAudition
            && ! walked.contains (id))
            missing.add (juce::String (id));

    EXPECT_TRUE (missing.isEmpty()) << missing.joinIntoString (", ");
}

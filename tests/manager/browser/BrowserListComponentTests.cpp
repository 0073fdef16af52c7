/*
 * Tests the browser list on its own, fed by a real scan panel, and inside a desktop window, with
 * one fixture building on the other. The basic fixture puts entries straight into the current list
 * and calls applyFilter() to rebuild the rows, and tests then compare the rows or the list order
 * as one string. The scan fixture listens for the panel's change message and has the browser take
 * over the results when the panel ended as done. The window fixture adds real visibility, focus
 * and message delivery for mouse and keyboard. Row numbers count from 1 while ids, row indexes and
 * list indexes count from 0.
 */
#include "BrowserScanFiles.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/BrowserListComponent.h"
#include "platform/ExternalLauncher.h"
#include "settings/GlobalConfiguration.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "support/TickUntil.h"
#include "support/WidgetTesting.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ZibFxReadout.h"

namespace
{
using WidgetTesting::click;

/** Counts the audition requests. */
struct AuditionCounter final : public BrowserListComponent::Listener
{
    int requests = 0;
    void browserAuditionRequested() override { ++requests; }
};

/** The browser list over the built-in skin, with scripted prompts and entries made directly
    (no scan): entry n (1-based) has id n - 1 and a file n.syx in the test folder. */
struct BrowserListTest : public WidgetTesting::BuiltInSkinTest
{
    TestFolder folder;
    ScriptedPromptService prompts;
    GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    std::unique_ptr<BrowserListComponent> browser;
    AuditionCounter owner;
    // Runs on for a whole test, also across clearItems() and mode changes, so no two entries made
    // by add() share an id or a file.
    int nextId = 0;

    void SetUp() override
    {
        browser = std::make_unique<BrowserListComponent> (nullptr, &settings, &skin());
        // A fixed height of 694 lets a list of 100 or 200 rows scroll, which the scroll position
        // tests depend on.
        browser->setBounds (0, 0, 340, 694);
        browser->setListener (&owner);
    }

    QelScrollableListCtrl& list() const { return browser->getListControl(); }

    /** Adds entries with the names, each with its own file holding its name as data. */
    void add (const juce::StringArray& names)
    {
        for (auto& name : names)
        {
            // Held by a unique_ptr until it is complete. The release() below passes ownership to
            // the current list.
            auto item = std::make_unique<BrowserItem>();
            item->id = nextId++;
            item->name = name;
            item->kind = BrowserItem::preset;
            // Named after the 1-based number, so id 0 gets 1.syx. Tests that sort by file name
            // rely on this.
            const auto file = folder.getFile().getChildFile (juce::String (item->id + 1) + ".syx");
            file.replaceWithText (name);
            item->path = file.getFullPathName();
            // The bytes go in without a terminating zero, so a saved bank is the plain joining of
            // the names.
            item->data.append (name.toRawUTF8(), name.getNumBytesAsUTF8());
            browser->getCurrentList().add (item.release());
        }

        // The entries went into the list directly, so the rows have to be rebuilt. The current
        // search text is kept as the filter.
        browser->applyFilter (browser->getSearchText());
    }

    void addNumbered (int count)
    {
        juce::StringArray names;

        for (int i = 1; i <= count; ++i)
            names.add ("Entry " + juce::String (i));

        add (names);
    }

    /** The rows as "number|name|*" (a star for a favourite mark), joined by ", ". */
    juce::String rows() const
    {
        juce::StringArray shown;

        for (int i = 0; i < list().getNumCells(); ++i)
        {
            const auto* cell = list().getCell (i);
            juce::String number, name;
            cell->getSlot().getTexts (number, name);

            // Cells without an entry are left out, so an empty list gives an empty string.
            if (cell->getSlot().isNonEmpty())
                shown.add (number + "|" + name + (cell->getSlot().getItem().hasIcon ? "*" : ""));
        }

        return shown.joinIntoString (", ");
    }

    /** The names of the current list in list order, joined by ",". */
    juce::String order()
    {
        juce::StringArray names;

        for (auto* item : browser->getCurrentList())
            names.add (item->name);

        return names.joinIntoString (",");
    }

    /** Selects the rows (0-based), the first one alone. */
    void select (std::initializer_list<int> rowsToSelect)
    {
        // Clears the selection first, so select ({}) leaves nothing selected and earlier calls
        // leave no trace.
        list().getSelection().setCellSelected (-1, false, false, false);

        for (auto row : rowsToSelect)
            list().getSelection().setCellSelected (row, true, false, false);
    }
};

TEST_F (BrowserListTest, NumbersRowsWithTheDigitsOfTheLargestShownNumberAndFiltersWithoutRegardToCase)
{
    addNumbered (12);
    browser->getCurrentList()[2]->name = "Crunch Lead";
    browser->getCurrentList()[10]->name = "Big CRUNCH";
    // Renaming entries directly does not touch the rows; an empty filter rebuilds them all.
    browser->applyFilter ({});

    EXPECT_TRUE (rows().startsWith ("01  |Entry 1, 02  |Entry 2, 03  |Crunch Lead"));
    EXPECT_TRUE (rows().endsWith ("11  |Big CRUNCH, 12  |Entry 12"));

    browser->applyFilter ("crunch");
    // The numbers are positions in the whole list, not among the rows shown, and 11 is what makes
    // them two digits wide.
    EXPECT_EQ (rows(), "03  |Crunch Lead, 11  |Big CRUNCH");

    browser->applyFilter ("Entry 1");
    // The filter matches anywhere in the name, so "Entry 1" also finds 10 and 12. Number 11 is
    // absent because it was renamed above.
    EXPECT_EQ (rows(), "01  |Entry 1, 10  |Entry 10, 12  |Entry 12");

    browser->applyFilter ("Entry 5");
    EXPECT_EQ (rows(), "5  |Entry 5") << "one digit for the largest number shown";
}

TEST_F (BrowserListTest, FavouritesOnlyShowsMarkedEntriesAndClearingFavouritesTurnsItOff)
{
    addNumbered (4);
    browser->setShowFavoritesOnly (true);
    EXPECT_EQ (rows(), "");

    browser->setShowFavoritesOnly (false);
    // Row indexes 1 and 3 are the entries numbered 2 and 4.
    select ({ 1, 3 });
    browser->toggleFavorites (BrowserListComponent::markFavorite);
    EXPECT_EQ (rows(), "1  |Entry 1, 2  |Entry 2*, 3  |Entry 3, 4  |Entry 4*");

    browser->setShowFavoritesOnly (true);
    EXPECT_EQ (rows(), "2  |Entry 2*, 4  |Entry 4*");

    browser->clearFavorites();
    // With no favourites left the filter would show an empty list, so clearing them switches it
    // off and all rows return.
    EXPECT_FALSE (browser->getShowFavoritesOnly());
    EXPECT_EQ (rows(), "1  |Entry 1, 2  |Entry 2, 3  |Entry 3, 4  |Entry 4");

    // Checks the entries themselves as well, since the rows show just the marks drawn from them.
    for (auto* item : browser->getCurrentList())
        EXPECT_FALSE (item->favourite);
}

TEST_F (BrowserListTest, FavouriteActionsOnTheSelectionAndSpaceToggles)
{
    addNumbered (3);
    select ({ 0, 1 });

    struct Case
    {
        int action;
        const char* expected;
    };

    // The cases run on from one another. Action 1 marks, 0 unmarks and 2 toggles, while the
    // unknown 7 changes nothing. The last 2 therefore finds both entries marked and unmarks them.
    for (const auto& c : { Case { 1, "1  |Entry 1*, 2  |Entry 2*, 3  |Entry 3" },
                           Case { 0, "1  |Entry 1, 2  |Entry 2, 3  |Entry 3" },
                           Case { 2, "1  |Entry 1*, 2  |Entry 2*, 3  |Entry 3" },
                           Case { 7, "1  |Entry 1*, 2  |Entry 2*, 3  |Entry 3" },
                           Case { 2, "1  |Entry 1, 2  |Entry 2, 3  |Entry 3" } })
    {
        browser->toggleFavorites (c.action);
        EXPECT_EQ (rows(), c.expected) << "action " << c.action;
    }

    select ({ 2 });
    EXPECT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    // Messages are pumped before the check, so the toggle may reach the browser by way of a posted
    // event.
    WidgetTesting::pumpMessages();
    EXPECT_EQ (rows(), "1  |Entry 1, 2  |Entry 2, 3  |Entry 3*");
    EXPECT_TRUE (browser->getCurrentList()[2]->favourite);
}

TEST_F (BrowserListTest, TogglingAFavouriteKeepsTheScrollPosition)
{
    addNumbered (200);
    browser->setShowFavoritesOnly (false);
    list().setViewPosition ({ 0, 1200 });
    // Read back instead of assumed, because the list may adjust the position it is given.
    const auto position = list().getViewPosition();
    // At position 0 a list that jumped to the top would pass unnoticed.
    ASSERT_GT (position.y, 0);

    select ({ 60 });
    browser->toggleFavorites (BrowserListComponent::toggleFavorite);
    EXPECT_EQ (list().getViewPosition(), position);

    // Marks all entries directly, including the one toggled above, so favourites-only starts with
    // 200 rows.
    for (int i = 0; i < 200; ++i)
        browser->getCurrentList()[i]->favourite = true;

    browser->setShowFavoritesOnly (true);
    list().setViewPosition (position);
    select ({ 61 });
    browser->toggleFavorites (BrowserListComponent::toggleFavorite);
    EXPECT_EQ (list().getViewPosition(), position) << "rows rebuilt under favourites-only";
    // The entry lost its mark and so its row, which forces the rows to be rebuilt. The position
    // has to survive that too.
    EXPECT_EQ (list().getNumNonEmptyCells(), 199);
}

TEST_F (BrowserListTest, SortOrdersAndEntriesWithMissingFilesLast)
{
    add ({ "clean 10", "Amp", "Clean 9", "zeta" });
    // Takes an index into the list as it stands, so the ages are set before any sort moves the
    // entries.
    const auto setTime = [this] (int entry, int minutesAgo)
    {
        juce::File (browser->getCurrentList()[entry]->path).setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (minutesAgo));
    };

    setTime (0, 10);
    setTime (1, 30);
    setTime (2, 20);
    setTime (3, 40);
    // Renaming the first entry's file to z.syx makes file name order differ from id order. The
    // path has to follow, or the entry would count as missing.
    juce::File (browser->getCurrentList()[0]->path).moveFileTo (folder["z.syx"]);
    browser->getCurrentList()[0]->path = folder["z.syx"].getFullPathName();

    browser->sortItems (BrowserListComponent::byName);
    // Case is ignored and numbers compare by value, so "Clean 9" stands before "clean 10".
    EXPECT_EQ (order(), "Amp,Clean 9,clean 10,zeta");
    EXPECT_TRUE (rows().startsWith ("1  |Amp, 2  |Clean 9"));

    browser->sortItems (BrowserListComponent::byId);
    EXPECT_EQ (order(), "clean 10,Amp,Clean 9,zeta");

    browser->sortItems (BrowserListComponent::byDate);
    // Oldest first: 40, 30, 20 and 10 minutes ago.
    EXPECT_EQ (order(), "zeta,Amp,Clean 9,clean 10");

    browser->sortItems (BrowserListComponent::byFileName);
    EXPECT_EQ (order(), "Amp,Clean 9,zeta,clean 10") << "2.syx, 3.syx, 4.syx, z.syx";

    ASSERT_TRUE (juce::File (browser->getCurrentList()[1]->path).deleteFile()); // Clean 9's file

    // Each order is applied twice to show that a second sort does not reverse or reshuffle the
    // first.
    for (auto sort : { BrowserListComponent::byDate, BrowserListComponent::byFileName })
    {
        browser->sortItems (sort);
        const auto first = order();
        browser->sortItems (sort);
        EXPECT_EQ (order(), first);
        // By its date the entry would stand third and by its file name second. The missing file
        // moves it to the end in both.
        EXPECT_TRUE (first.endsWith (",Clean 9")) << first;
    }

    // Order by id takes no account of files, so the entry with the missing file returns to its old
    // place.
    browser->sortItems (BrowserListComponent::byId);
    EXPECT_EQ (order(), "clean 10,Amp,Clean 9,zeta");
}

TEST_F (BrowserListTest, MoveDropsReorderOnlyBeforeOrAfterTheTarget)
{
    struct Case
    {
        const char* filter;
        // Row indexes under the filter of the case, which need not be list indexes.
        std::initializer_list<int> dragged; // row indexes
        int target;
        int event;
        int position;
        const char* expected;
    };

    constexpr auto move = QelScrollableListCtrl::moveDropEvent;
    // In the first case entries 2 and 3 are taken out, leaving 1,4,5,6, and go back in before
    // entry 6: 1,4,5,2,3,6. Dropping onto a row, copying, swapping, or dropping on a row that is
    // itself dragged leaves the order alone. In the filtered case row 1 is entry 3 and row 2 is
    // entry 5, so entry 3 lands right behind 5 in the full list, past the hidden 4.
    const Case cases[] = {
        { "", { 1, 2 }, 5, move, ScrollableListCell::insertBefore, "1,4,5,2,3,6" },
        { "", { 1, 2 }, 0, move, ScrollableListCell::insertAfter, "1,2,3,4,5,6" },
        { "", { 1, 2 }, 5, move, ScrollableListCell::insertAfter, "1,4,5,6,2,3" },
        { "", { 4 }, 0, move, ScrollableListCell::insertBefore, "5,1,2,3,4,6" },
        { "", { 1, 2 }, 5, move, ScrollableListCell::insertOnto, "1,2,3,4,5,6" },
        { "", { 1, 2 }, 5, QelScrollableListCtrl::copyDropEvent, ScrollableListCell::insertBefore, "1,2,3,4,5,6" },
        { "", { 1, 2 }, 5, QelScrollableListCtrl::swapDropEvent, ScrollableListCell::insertBefore, "1,2,3,4,5,6" },
        { "", { 1, 2 }, 2, move, ScrollableListCell::insertBefore, "1,2,3,4,5,6" },
        // With the filter "e" the rows are one, three and five.
        { "e", { 1 }, 2, move, ScrollableListCell::insertAfter, "1,2,4,5,3,6" },
    };

    for (const auto& c : cases)
    {
        browser->clearItems();
        add ({ "one", "two", "three", "four", "five", "six" });
        browser->applyFilter (c.filter);
        select (c.dragged);
        // The selection has to be made before this, as it supplies the rows being dragged. The
        // drop then names a target cell and the first dragged cell as its source.
        list().getDragAndDrop().startDrag();
        list().getDragAndDrop().cellDropped (list().getCell (c.target), list().getCell (*c.dragged.begin()),
                            c.event == move ? ScrollableListCell::moveDrop
                            : c.event == QelScrollableListCtrl::copyDropEvent ? ScrollableListCell::copyDrop
                                                                                : ScrollableListCell::swapDrop,
                            c.position);
        // The drop is recorded as the list's last event, which is handed to the browser directly
        // instead of through the message loop.
        browser->moveDroppedRows (list().getLastEvent());

        juce::StringArray ids;

        // Ids run on from case to case: the second case has 6 to 11, and the remainder by 6 plus 1
        // turns them back into 1 to 6.
        for (auto* item : browser->getCurrentList())
            ids.add (juce::String (item->id % 6 + 1));

        EXPECT_EQ (ids.joinIntoString (","), c.expected) << "target " << c.target << " position " << c.position;
        // Drops that do nothing are ignored silently; the refusal prompt is for drops from another
        // list.
        EXPECT_TRUE (prompts.shown.empty());
    }
}

TEST_F (BrowserListTest, SlotsDroppedOnTheListOrTheComponentAreRefused)
{
    add ({ "one", "two" });
    // A second list control plays the source of the drag. A cell that comes from there is what
    // sets this drop apart from a move within the browser.
    QelScrollableListCtrl slots (0, 0, 200, 200);
    PickerItem slot;
    slot.numberText = "000 ";
    slot.nameText = "Slot";
    slots.resetCells ({ &slot });

    list().getDragAndDrop().cellDropped (list().getCell (1), slots.getCell (0), ScrollableListCell::moveDrop, ScrollableListCell::insertBefore);
    browser->moveDroppedRows (list().getLastEvent());
    ASSERT_EQ (prompts.texts(), juce::StringArray (BrowserListComponent::slotDropRefusal));
    EXPECT_EQ (order(), "one,two");

    browser->addAcceptedDragDescription ("Zib-Manage Cell");
    // Registering the same description a second time makes no difference to the checks below.
    browser->addAcceptedDragDescription ("Zib-Manage Cell");
    const juce::DragAndDropTarget::SourceDetails fromSlots (juce::var ("Zib-Manage Cell"), &slots, {});
    const juce::DragAndDropTarget::SourceDetails other (juce::var ("Something"), &slots, {});
    // The right description with no source component, as when the component has gone during the
    // drag. The browser must not take an interest in it.
    const juce::DragAndDropTarget::SourceDetails gone (juce::var ("Zib-Manage Cell"), nullptr, {});
    EXPECT_TRUE (browser->isInterestedInDragSource (fromSlots));
    EXPECT_FALSE (browser->isInterestedInDragSource (other));
    EXPECT_FALSE (browser->isInterestedInDragSource (gone));

    // Dropping on the component around the list is refused with a prompt as well, which makes two
    // in all.
    browser->itemDropped (fromSlots);
    EXPECT_EQ (prompts.texts().size(), 2);
    EXPECT_EQ (prompts.shown.back().prompt.title, "KR5-Edit");
    EXPECT_EQ (order(), "one,two");
}

TEST_F (BrowserListTest, RemovingSelectedEntriesKeepsTheRestAndTheScrollPosition)
{
    addNumbered (100);
    list().setViewPosition ({ 0, 600 });
    const auto position = list().getViewPosition();
    // Row indexes equal ids here, so these are the entries named 31, 32 and 41.
    select ({ 30, 31, 40 });

    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (browser->getCurrentList().size(), 97);
    EXPECT_EQ (browser->findItemIndexById (30), -1);
    EXPECT_EQ (browser->findItemIndexById (40), -1);
    EXPECT_EQ (list().getViewPosition(), position);
    // Entries 31 and 32 are gone, so Entry 33 moves up to number 31. Numbers follow the position,
    // while the names keep the old count.
    EXPECT_TRUE (rows().contains ("30  |Entry 30, 31  |Entry 33")) << "renumbered";

    // Removing the entries also emptied the selection, so the key has nothing to act on and is
    // left to others.
    EXPECT_FALSE (browser->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey))) << "no selection";
    EXPECT_EQ (browser->getCurrentList().size(), 97);
}

TEST_F (BrowserListTest, BankSaveJoinsEveryEntryAppendsTheExtensionAndRemembersTheFolder)
{
    add ({ "first", "wave", "third" });
    auto& wave = *browser->getCurrentList()[1];
    wave.kind = BrowserItem::monoWav;
    // An entry without data adds nothing to the bank and raises no prompt, so the file holds
    // "first" directly followed by "third".
    wave.data.reset();

    // Given without an extension; the file is expected as mine.syx.
    const auto target = folder["banks/mine"];
    target.getParentDirectory().createDirectory();
    prompts.queueFiles ({ target });
    browser->saveListAs (false);

    const auto written = folder["banks/mine.syx"];
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (written.loadFileAsString(), "firstthird");
    EXPECT_EQ (settings.get (Setting::mruFolder), target.getParentDirectory());
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Save As Bank");
    EXPECT_EQ (prompts.fileRequests[0].patterns, "*.syx");
    EXPECT_TRUE (prompts.shown.empty());

    // Already counts as having the extension, so the name is not lengthened to upper.SYX.syx.
    prompts.queueFiles ({ folder["banks/upper.SYX"] });
    browser->saveListAs (false);
    EXPECT_TRUE (folder["banks/upper.SYX"].existsAsFile()) << "the extension compares without regard to case";

    browser->saveListAs (false); // the chooser dismissed
    // The dismissed chooser counts as the third request, but it writes nothing and shows no
    // message.
    EXPECT_EQ (prompts.fileRequests.size(), 3u);
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (BrowserListTest, BankSaveRefusesMoreThan128EntriesUnlessShiftIsHeld)
{
    // One more than a bank may hold, the smallest count that is refused.
    addNumbered (129);
    browser->saveListAs (false);
    ASSERT_EQ (prompts.texts(), juce::StringArray ("Banks can contain up to 128 entries. Please delete from the browser all entries except those to be included in your bank."));
    // The count is checked before a file name is asked for, so no chooser appears.
    EXPECT_TRUE (prompts.fileRequests.empty());

    prompts.queueFiles ({ folder["all.syx"] });
    browser->saveListAs (true);
    // The expected size is the sum of the data sizes of all 129 entries, which shows that none was
    // cut off at 128.
    EXPECT_EQ (folder["all.syx"].getSize(), [this] { juce::int64 n = 0; for (auto* i : browser->getCurrentList()) n += (juce::int64) i->data.getSize(); return n; }());
}

TEST_F (BrowserListTest, BankSaveReportsAWriteErrorAndKeepsTheRememberedFolder)
{
    add ({ "first" });
    // A plain file standing where the bank's folder should be makes the write fail whatever
    // permissions the test runs with.
    const auto notAFolder = folder["plain.txt"];
    notAFolder.replaceWithText ("keep me");
    settings.set (Setting::mruFolder, folder.getFile());

    prompts.queueFiles ({ notAFolder.getChildFile ("bank.syx") });
    browser->saveListAs (false);

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_TRUE (prompts.shown[0].prompt.text.isNotEmpty());
    EXPECT_EQ (notAFolder.loadFileAsString(), "keep me");
    // Only a successful save may move the remembered folder, so it still has the value set above.
    EXPECT_EQ (settings.get (Setting::mruFolder), folder.getFile());
}

TEST_F (BrowserListTest, AuditionNeedsAnExistingFileAndMakesItsRowTheOnlyCurrentOne)
{
    add ({ "one", "two", "three" });
    browser->auditionSelected();
    EXPECT_EQ (owner.requests, 0) << "no selection";

    select ({ 1, 2 });
    ASSERT_TRUE (juce::File (browser->getCurrentList()[1]->path).deleteFile());
    browser->auditionSelected();
    // The first selected entry decides. The browser does not move on to the second one, although
    // its file exists.
    EXPECT_EQ (owner.requests, 0) << "the first selected entry's file is gone";

    // Selected in the order 2, 0, yet row 0 is the one auditioned: first means first in the list,
    // not first selected.
    select ({ 2, 0 });
    browser->auditionSelected();
    EXPECT_EQ (owner.requests, 1);
    EXPECT_EQ (list().getSelection().getNumSelected(), 1);
    EXPECT_EQ (list().getSelection().getCurrentCellIndex(), 0);

    select ({ 2 });
    browser->auditionIfAuto();
    // Automatic audition is off to begin with, so the count stays at 1 until it is switched on.
    EXPECT_EQ (owner.requests, 1);
    browser->setAutoAudition (true);
    browser->auditionIfAuto();
    EXPECT_EQ (owner.requests, 2);
    EXPECT_EQ (list().getSelection().getCurrentCellIndex(), 2);
}

TEST_F (BrowserListTest, ShowInFolderOpensTheFolderOfEachExistingSelectedFile)
{
    add ({ "one", "two" });
    juce::StringArray started;
    // Records the argument after the program, which is the folder to open, and reports success
    // without starting anything.
    const ExternalLauncher recorder ([&started] (const juce::StringArray& arguments) { started.add (arguments[1]); return true; });
    // Puts the recorder in place of the real launcher until the end of the test.
    const ExternalLauncher::ScopedOverride launcher (recorder);

    ASSERT_TRUE (juce::File (browser->getCurrentList()[1]->path).deleteFile());
    select ({ 0, 1 });
    browser->showSelectedInFolder();
    // One folder and not two: the second entry's file is gone, so it is passed over.
    EXPECT_EQ (started, juce::StringArray (folder.getFile().getFullPathName()));
}

TEST_F (BrowserListTest, ContextMenuItemsFollowTheSelection)
{
    ScriptedMenuRunner menus;
    add ({ "one", "two" });

    const auto enabledStates = [&menus]
    {
        juce::String states;

        // Builds one character per menu entry: "|" for a separator, "+" for enabled, "-" for
        // disabled. Nine entries with nothing selected give "---|-|-|-".
        for (auto& entry : menus.lastMenu())
            states << (entry.separator ? "|" : entry.enabled ? "+" : "-");

        return states;
    };

    select ({});
    browser->showContextMenu();
    ASSERT_EQ (menus.calls(), 1);
    const auto& items = menus.lastMenu();
    ASSERT_EQ (items.size(), 9u);
    EXPECT_EQ (items[0].text, "Mark selected as Favorite(s)");
    EXPECT_EQ (items[4].text, "Audition");
    EXPECT_EQ (items[8].text, "Show in folder");
    EXPECT_EQ (enabledStates(), "---|-|-|-");

    select ({ 0 });
    browser->showContextMenu();
    EXPECT_EQ (enabledStates(), "+++|+|+|+");

    // From here on the scripted runner picks an item by this id. The rows checked below show both
    // selected entries marked by it.
    menus.answer = 2207;
    select ({ 0, 1 });
    browser->showContextMenu();
    // With two rows selected, Audition at index 4 and Show in folder at index 8 are off, as each
    // is offered for a single entry.
    EXPECT_EQ (enabledStates(), "+++|-|+|-");
    EXPECT_EQ (rows(), "1  |one*, 2  |two*");

    browser->setMode (3);
    browser->showContextMenu();
    // Still three calls in all, so the fourth attempt opened nothing.
    EXPECT_EQ (menus.calls(), 3) << "no menu in the fourth mode";
}

TEST_F (BrowserListTest, ModesKeepTheirOwnLists)
{
    add ({ "preset" });
    browser->setMode (1);
    // Changing the mode switches the list behind the rows, and filtering afterwards rebuilds the
    // rows from it.
    browser->applyFilter ({});
    EXPECT_EQ (rows(), "");
    add ({ "cab" });
    browser->setMode (0);
    browser->applyFilter ({});
    EXPECT_EQ (rows(), "1  |preset");

    browser->setScratchpad (-3);
    // A negative number is brought up to 0.
    EXPECT_EQ (browser->getScratchpad(), 0);
}

TEST_F (BrowserListTest, ClearButtonEmptiesTheSearchAndBringsEveryRowBack)
{
    add ({ "one", "two", "three" });
    browser->getSearchField().setEnteredText ("t");
    browser->getSearchField().setValueText ("t");
    // The test runs the filter itself, so it does not depend on how an edit of the field is
    // reported.
    browser->applyFilter (browser->getSearchText());
    EXPECT_EQ (rows(), "2  |two, 3  |three");

    // Calls the button handler directly, without a mouse event. It has to empty the field and
    // filter again, not just one of the two.
    browser->buttonClicked (&browser->getSearchClearButton());
    EXPECT_EQ (browser->getSearchText(), "");
    EXPECT_EQ (rows(), "1  |one, 2  |two, 3  |three");
}

TEST_F (BrowserListTest, PaintsTheBackgroundAndTheSearchBand)
{
    // Built without settings or a skin, so the colours and the height below are the component's
    // own defaults.
    BrowserListComponent plain (nullptr, nullptr, nullptr);
    plain.setBounds (0, 0, 100, 200);
    // The children are hidden so that the image shows what the component itself paints.
    plain.getListControl().setVisible (false);
    plain.getSearchField().setVisible (false);
    plain.getSearchClearButton().setVisible (false);
    const auto image = WidgetTesting::paintToImage (plain);
    EXPECT_EQ (plain.getSearchBarHeight(), 30);
    // The search band is 30 pixels high, so row 29 is its last and row 30 the first of the list
    // background.
    EXPECT_EQ (WidgetTesting::pixelAt (image, 50, 29), juce::Colour (0xFFD3D3D3));
    EXPECT_EQ (WidgetTesting::pixelAt (image, 50, 30), juce::Colour (0xFF555555));
}

//==============================================================================
/** The browser fed by a real scan panel: the owner hands the scan's entries over as the manager
    window does. */
struct BrowserScanTest : public BrowserListTest, private juce::ChangeListener
{
    // Owned by the fixture; the browser is handed a plain pointer to it in SetUp().
    std::unique_ptr<BrowserChooserDlg> panel;

    void SetUp() override
    {
        // Runs first because it creates the browser that the panel is attached to below.
        BrowserListTest::SetUp();
        panel = std::make_unique<BrowserChooserDlg> (nullptr, &settings, const_cast<SkinManager*> (&skin()));
        panel->addChangeListener (this);
        browser->setChooserDialog (panel.get());
        DeviceVersionInfo kr5;
        kr5.model = DeviceModel::kr5;
        browser->setDeviceInfo (kr5);

        // These files hold complete presets that the scan can recognise, unlike those of add(),
        // which contain just a name.
        for (auto* name : { "a", "b", "c" })
            folder[(juce::String (name) + ".syx").toRawUTF8()].replaceWithData (BrowserScanFiles::presetFile (DeviceModel::kr5, name).getData(),
                                                                               BrowserScanFiles::presetFile (DeviceModel::kr5, name).getSize());
    }

    void TearDown() override { panel->removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // A cancelled panel sends its change message too, so the result is checked before anything
        // is appended.
        if (panel->getResult() == BrowserChooserDlg::done)
            browser->appendScanResults();
    }

    /** Waits for the scan, then closes the panel as its Close button does. */
    void finishScan()
    {
        ASSERT_TRUE (TestTicks::tickUntil ([this] { return ! panel->isScanning() && ! panel->isPolling(); },
                                           [this]
                                           {
                                               panel->pollScan();
                                               juce::Thread::sleep (1);
                                           },
                                           20000));
        panel->finish (false);
        // Lets the panel's change message arrive, so the browser has its new entries by the time
        // this returns.
        WidgetTesting::pumpMessages();
    }

    juce::String path (const char* name) { return folder[name].getFullPathName(); }
};

TEST_F (BrowserScanTest, DroppedFilesReplaceTheListOrWithShiftAddToIt)
{
    // This entry and the search text below are leftovers that a drop without shift has to clear
    // away.
    add ({ "old" });
    browser->getSearchField().setEnteredText ("x");
    settings.set (Setting::browserRecurseDirectories, false);

    browser->scanDroppedFiles ({ path ("b.syx"), path ("a.syx") }, false);
    EXPECT_FALSE (panel->getRecursiveFlag()) << "the scan takes the setting";
    finishScan();
    // The files were dropped as b, a but come out as a, b.
    EXPECT_EQ (rows(), "1  |a, 2  |b");
    EXPECT_EQ (browser->getSearchText(), "");

    settings.set (Setting::browserRecurseDirectories, true);
    // With shift the two earlier entries stay and the new one is added behind them.
    browser->scanDroppedFiles ({ path ("c.syx") }, true);
    finishScan();
    EXPECT_EQ (rows(), "1  |a, 2  |b, 3  |c");
    EXPECT_TRUE (settings.get (Setting::browserRecurseDirectories));
}

TEST_F (BrowserScanTest, OpenScansTheChosenFileFromTheImportFolder)
{
    settings.set (Setting::importFolder, folder.getFile());
    prompts.queueFiles ({ folder["c.syx"] });
    browser->openFiles();
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Import Preset");
    // The chooser opens in the remembered import folder.
    EXPECT_EQ (prompts.fileRequests[0].initialLocation, folder.getFile());
    EXPECT_EQ (prompts.fileRequests[0].patterns, "*.syx");
    finishScan();
    EXPECT_EQ (rows(), "1  |c");
    EXPECT_EQ (settings.get (Setting::importFolder), folder.getFile());

    // A dismissed chooser starts no scan and leaves the current list as it was.
    browser->openFiles(); // dismissed
    EXPECT_FALSE (panel->isScanning());
    EXPECT_EQ (rows(), "1  |c");
}
} // namespace

namespace
{
/** The browser and the scan panel in a window on the desktop, driven with mouse and keys. */
struct BrowserWindowTest : public BrowserScanTest
{
    // A plain parent component. It does not own its children: the browser and the panel still
    // belong to the fixtures this one is built on.
    juce::Component window;

    void SetUp() override
    {
        BrowserScanTest::SetUp();
        window.setSize (1280, 932);
        window.addAndMakeVisible (*browser);
        // Added without being shown, since starting a scan is what makes the panel visible.
        window.addChildComponent (*panel);
        // Without a native window the list would not count as showing and the search editor could
        // not take the keyboard.
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override
    {
        // Taken off the desktop before the base fixture lets go of the panel.
        window.removeFromDesktop();
        BrowserScanTest::TearDown();
    }
};

TEST_F (BrowserWindowTest, DropFilesTypeASearchAndClearIt)
{
    ASSERT_TRUE (list().isShowing());
    // Enters at the list, where the system delivers a drop, so the path from the list to the
    // browser is covered too.
    list().filesDropped ({ path ("b.syx"), path ("a.syx") }, 20, 300);
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (panel->isVisible()) << "the drop starts a scan";
    finishScan();
    EXPECT_EQ (rows(), "1  |a, 2  |b");

    browser->scanDroppedFiles ({ path ("c.syx") }, true);
    finishScan();
    EXPECT_EQ (rows(), "1  |a, 2  |b, 3  |c");

    auto& field = browser->getSearchField();
    // Pressing the mouse in the field opens its text editor, which does not exist until then.
    field.mouseDown (WidgetTesting::mouseEventIn (field, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    WidgetTesting::pumpMessages();
    EXPECT_FALSE (browser->getSearchClearButton().isVisible()) << "hidden while the search is edited";
    auto* editor = field.getEditorLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->insertTextAtCaret ("B");
    EXPECT_EQ (rows(), "1  |a, 2  |b, 3  |c") << "nothing filters before the text is committed";
    // Return commits the text. The filter runs on that, and "B" finds "b" because case is ignored.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    WidgetTesting::pumpMessages();
    EXPECT_EQ (rows(), "2  |b");
    EXPECT_TRUE (browser->getSearchClearButton().isVisible());

    // A real click this time, where the earlier test called the handler directly.
    click (browser->getSearchClearButton());
    WidgetTesting::pumpMessages();
    EXPECT_EQ (rows(), "1  |a, 2  |b, 3  |c");
    EXPECT_EQ (browser->getSearchText(), "");
}
} // namespace

/*
 * Drives a picker window the way a user and its owning window would, and checks what the owner
 * hears back. A typical test builds items, shows the picker, sends a click, key press or button
 * press, pumps the message queue and then reads the result codes and chosen values recorded by the
 * owner. Many results arrive as posted messages, so an expectation placed before the pump would
 * look too early. Menus, prompts and the clock are stood in for by fixture objects: a test sets
 * the menu answer or queues a file before the action that needs it. Where a test shows the picker
 * several times, it hides it between rounds so that state from one round does not leak into the
 * next.
 */
#include "PickerTesting.h"

using namespace PickerTesting;

namespace
{
// Compared as a whole with the text of the prompt, so wording, punctuation and the line break
// between the two sentences all count.
const juce::String notInView = "The selected value is not in the current view.\n"
                               "Please change the bank and/or search criteria.";
const juce::String mustSelect = "You must select an item from the list.";
} // namespace

//==============================================================================
// The protocol between the picker and its owner.

TEST_F (PickerTest, CtrlHeldAtShowingPinsThePickerAndEveryArrowMoveIsAChoiceThatKeepsItOpen)
{
    makeItems (20);
    owner.hidesAsOwnersDo = true;
    {
        // Ctrl is held just for the duration of this block. It is released before the arrow key is
        // sent, so what keeps the picker open later is the pin and not the key.
        const ListTesting::HeldModifiers held (ctrl);
        show (3);
    }

    ASSERT_TRUE (picker.isPinned());
    EXPECT_TRUE (dynamic_cast<juce::Button*> (picker.findWidget ("btnPushpin"))->getToggleState());

    // Value 3 is selected at showing, so one step down lands on 4. The owner hears of it after the
    // pump, as an ordinary choice.
    list().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    WidgetTesting::pumpMessages();

    ASSERT_EQ (owner.codes, std::vector<int> { pickerChosen });
    EXPECT_EQ (owner.chosen.back(), juce::Array<int> { 4 });
    EXPECT_TRUE (picker.isVisible()) << "the owner honours the pin";
    EXPECT_EQ (picker.getSelectedValue(), 4);

    // The same owner, still set to hide after a choice, now does so. This shows that the pin alone
    // made the difference above.
    picker.setPinned (false);
    click (6);
    EXPECT_FALSE (picker.isVisible()) << "unpinned, a choice lets the owner hide it";
}

TEST_F (PickerTest, HidingAHiddenPickerChangesNothing)
{
    // The picker has not been shown, so the owner is registered by hand. The two calls after it
    // move controls away from their defaults; a hide that did its usual reset would bring the
    // Manage button and the jump bar back and remove the title.
    picker.addChangeListener (&owner);
    picker.setManageVisible (false);
    picker.setTitle (true, "Kept");

    picker.hidePicker();

    EXPECT_FALSE (isShown ("btnManage"));
    EXPECT_TRUE (isShown ("labelTitle"));
    EXPECT_FALSE (picker.isJumpBarVisible());
    // A close request is used as a probe: its code can reach the owner only if hiding did not
    // remove the listener.
    picker.requestClose();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (owner.codes, std::vector<int> { pickerClosed }) << "the listener stayed";
}

TEST_F (PickerTest, TheOwnerMayDeleteItsItemsRightAfterShowing)
{
    makeItems (3, { "Clean", "Crunch", "Lead" });
    // The null goes in at index 1, between \"Clean\" and \"Crunch\". It must leave no gap: three
    // copies and three names remain, and the third cell is still the one for value 2.
    const PickerItem* null = nullptr;
    auto offered = pointers();
    offered.insert (1, const_cast<PickerItem*> (null));

    picker.showPicker (&owner, offered, nullptr, 2, false, {});
    // From here on the picker has to live on the copies it made while showing. A pointer kept to
    // one of the owner's items would dangle, and the lookups below would read freed memory.
    items.clear();

    EXPECT_EQ (shownNames(), (juce::StringArray { "Clean", "Crunch", "Lead" })) << "null items are skipped";
    ASSERT_EQ (picker.getItemCopies().size(), 3);
    EXPECT_TRUE (picker.getItemCopies()[0]->getCellFlag (PickerItem::shownByPicker));
    EXPECT_EQ (picker.findItemByValue (2)->nameText, "Lead");
    EXPECT_EQ (picker.findItemByValue (7), nullptr);
    EXPECT_TRUE (cell (2).getSlot().isSelected()) << "the selected value is selected";
}

TEST_F (PickerTest, TheTitleAndTheJumpBarTakeTurns)
{
    makeItems (4);
    show();
    EXPECT_TRUE (picker.isJumpBarVisible());

    // Title and jump bar exclude each other, so showing one has to hide the other with its label
    // and buttons. Button 0 is checked on the way out and button 5 on the way back, which covers
    // both ends of the row.
    picker.setTitle (true, "Presets in the file");
    EXPECT_TRUE (isShown ("labelTitle"));
    EXPECT_FALSE (picker.isJumpBarVisible());
    EXPECT_FALSE (picker.getJumpButton (0)->isVisible());
    EXPECT_FALSE (isShown ("labelJump"));

    picker.setTitle (false, {});
    EXPECT_FALSE (isShown ("labelTitle"));
    EXPECT_TRUE (picker.isJumpBarVisible());
    EXPECT_TRUE (picker.getJumpButton (5)->isVisible());
}

TEST_F (PickerTest, AResultWithoutValuesReportsValueZero)
{
    makeItems (4);
    show (2);
    // Starting from -1 proves that the call writes its out parameter even when there is nothing to
    // report. The value 2 selected at showing is not a result, since nobody has chosen it.
    int first = -1;
    EXPECT_EQ (picker.getSelection (first), pickerNoResult);
    EXPECT_EQ (first, 0);

    // The result is readable straight after the request, without pumping messages; only the
    // notification to the owner needs the queue.
    picker.requestClose();
    first = -1;
    EXPECT_EQ (picker.getSelection (first), pickerClosed);
    EXPECT_EQ (first, 0);
}

TEST_F (PickerTest, HidingPutsEveryOptionalControlBackToItsDefault)
{
    makeItems (40);
    show();
    // Each call moves one control away from the state expected after hiding. A new optional
    // control needs a line here and one in the checks below, or its leftover state would go
    // unnoticed at the next showing.
    picker.setManageVisible (false);
    picker.setRefreshVisible (false);
    picker.setPushpinVisible (false);
    picker.setSaveCancelVisible (true);
    picker.setSortButtonVisible (true, true);
    picker.setTitle (true, "Title");
    picker.setPinned (true);

    picker.hidePicker();

    EXPECT_FALSE (picker.isVisible());
    // Hiding also drops the item copies and the cells built from them, so values or cell pointers
    // fetched earlier must not be used afterwards.
    EXPECT_TRUE (picker.getItemCopies().isEmpty());
    EXPECT_EQ (list().getNumCells(), 0);
    EXPECT_FALSE (picker.isPinned());

    for (const auto* shown : { "btnManage", "btnRefresh", "btnPushpin", "labelJump" })
        EXPECT_TRUE (isShown (shown)) << shown;

    for (const auto* hidden : { "btnSave", "btnCancel", "btnSortAlpha", "labelTitle" })
        EXPECT_FALSE (isShown (hidden)) << hidden;

    EXPECT_TRUE (picker.isJumpBarVisible());
    EXPECT_FALSE (picker.isSortAlphabetical());
    // Being hidden is not enough for the sort button: it is also disabled. The pushpin, which was
    // hidden above, comes back both visible and enabled.
    EXPECT_FALSE (picker.findWidget ("btnSortAlpha")->isEnabled());
    EXPECT_TRUE (picker.findWidget ("btnPushpin")->isEnabled());

    // Return is event 1 again: with one cell selected it chooses at once.
    makeItems (4);
    show (1);
    list().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    WidgetTesting::pumpMessages();
    EXPECT_EQ (owner.codes, std::vector<int> { pickerChosen });
}

//==============================================================================
// Choosing.

TEST_F (PickerTest, AClickWithinTwoHundredMillisecondsOfOpeningIsIgnored)
{
    makeItems (8);
    // The clock is moved by hand, so the boundary can be hit exactly. With a guard of N
    // milliseconds, a click at N is still dropped and one at N + 1 counts.
    picker.showPicker (&owner, pointers(), nullptr, 0, false, {});
    clock.advance (PickerWindow::choiceGuardMs);
    click (3);
    EXPECT_TRUE (owner.codes.empty());

    clock.advance (1);
    // Another cell than before is clicked, so the single result 4 also proves that the earlier
    // click on 3 was dropped and not merely delayed.
    click (4);
    EXPECT_EQ (owner.codes, std::vector<int> { pickerChosen });
    EXPECT_EQ (owner.chosen.back(), juce::Array<int> { 4 });
}

TEST_F (PickerTest, APressChoosesThePressedCellEvenWhenTheSelectionMovedBeforeItWasHandled)
{
    // The picker hears of a press one message after the list; a reply of the device handled in
    // between selects the value it reports, another item's or one the list does not show.
    for (const auto replied : { 2, 99 })
    {
        // The items have values 0 to 7, so a reply of 2 moves the selection to another cell, while
        // 99 matches no cell at all.
        makeItems (8);
        owner.codes.clear();
        show();

        // The press goes straight to the selection object and the queue is not pumped yet. That
        // leaves the notification pending while selectValue runs, which is the order under test;
        // the choice must remember the pressed cell and not read the selection later.
        list().getSelection().cellClicked (&cell (5), false, {});
        picker.selectValue (replied);
        WidgetTesting::pumpMessages();

        EXPECT_EQ (owner.codes, std::vector<int> { pickerChosen }) << "reply " << replied;

        // The expectation above does not stop the test when it fails, and calling back() on an
        // empty vector is undefined, hence the guard.
        if (! owner.chosen.empty())
        {
            EXPECT_EQ (owner.chosen.back(), juce::Array<int> { 5 }) << "reply " << replied;
        }

        picker.hidePicker();
    }
}

TEST_F (PickerTest, WithSaveShownADoubleClickChoosesWithSaveHiddenASingleClickDoes)
{
    struct Case
    {
        bool saveShown;
        int clicks;
        bool chooses;
    };

    // With Save shown, one click selects and the second chooses. With Save hidden, the first click
    // has already chosen, so the second press of a double click must not report the same choice
    // again; that is why the last case expects no code.
    for (const auto& c : { Case { true, 1, false }, Case { true, 2, true }, Case { false, 1, true }, Case { false, 2, false } })
    {
        makeItems (8);
        owner.codes.clear();
        show();
        picker.setSaveCancelVisible (c.saveShown);

        if (c.clicks == 2)
            click (5); // the first press of a double click (which chooses by itself while Save is hidden)

        // Drops whatever the first press of a double click reported, so the check below judges the
        // last press alone.
        owner.codes.clear();
        click (5, c.clicks);

        EXPECT_TRUE (cell (5).getSlot().isSelected());
        EXPECT_EQ (! owner.codes.empty(), c.chooses) << "save " << (int) c.saveShown << ", clicks " << c.clicks;

        if (c.chooses)
        {
            EXPECT_EQ (owner.chosen.back(), juce::Array<int> { 5 });
        }

        picker.hidePicker();
    }
}

TEST_F (PickerTest, SaveWithNothingSelectedAsksForASelectionAndStoresNothing)
{
    makeItems (8);
    // No item has the value 99, so the list opens without a selection.
    show (99);
    picker.setSaveCancelVisible (true);
    ASSERT_EQ (list().getSelection().getNumSelected(), 0);

    // The handler is called directly, so its own check for an empty selection is reached whether
    // or not the button is enabled.
    picker.buttonClicked (dynamic_cast<juce::Button*> (picker.findWidget ("btnSave")));
    WidgetTesting::pumpMessages();

    EXPECT_EQ (prompts.texts(), juce::StringArray { mustSelect });
    EXPECT_EQ (prompts.shown.back().prompt.title, "KR5-Edit");
    EXPECT_TRUE (owner.codes.empty());
    // A refused Save must leave the picker as if nothing had happened: the owner gets no code and
    // there is no result to fetch.
    int first = 0;
    EXPECT_EQ (picker.getSelection (first), pickerNoResult);
}

TEST_F (PickerTest, SaveReportsEverySelectedValue)
{
    makeItems (8);
    show();
    picker.setSaveCancelVisible (true);
    picker.enableListMultiSelection();
    EXPECT_FALSE (picker.findWidget ("btnSave")->isEnabled()) << "Save waits for a selection";

    // A plain click starts the selection and the two Ctrl clicks add to it, giving 2, 5 and 6.
    // Click order and list order agree here, so the test does not settle which of them the result
    // follows.
    click (2);
    click (5, 1, ctrl);
    click (6, 1, ctrl);
    EXPECT_TRUE (picker.findWidget ("btnSave")->isEnabled());
    EXPECT_TRUE (owner.codes.empty()) << "clicks only select while Save shows";

    press ("btnSave");

    ASSERT_EQ (owner.codes, std::vector<int> { pickerChosen });
    EXPECT_EQ (owner.chosen.back(), (juce::Array<int> { 2, 5, 6 }));
}

TEST_F (PickerTest, ClosingRefreshingAndManagingGiveTheirResults)
{
    struct Case
    {
        const char* action;
        int code;
    };

    // Four different ways out share one code, so the owner cannot tell Cancel from Escape or from
    // a press on the overlay. Refresh and Manage have codes of their own because the owner has to
    // act on them.
    for (const auto& c : { Case { "Escape", pickerClosed }, Case { "btnClose", pickerClosed }, Case { "btnCancel", pickerClosed },
                           Case { "outside", pickerClosed }, Case { "btnRefresh", pickerRefresh },
                           Case { "btnManage", pickerManage } })
    {
        makeItems (8);
        owner.codes.clear();
        show();
        picker.setSaveCancelVisible (true);
        const juce::String action (c.action);

        // Escape has to be reported as used, or the key would travel on to other components. The
        // press at (20, 20) is meant to fall on the overlay, outside the dialog.
        if (action == "Escape")
            EXPECT_TRUE (picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else if (action == "outside")
            picker.mouseDown (ListTesting::mouseAt (picker, { 20, 20 }, ListTesting::left));
        else
            press (action);

        WidgetTesting::pumpMessages();
        // Comparing the whole vector also catches an action that reports twice.
        EXPECT_EQ (owner.codes, std::vector<int> { c.code }) << action;
        picker.hidePicker();
    }
}

TEST_F (PickerTest, NothingIsHandledWhileHidden)
{
    // The owner is registered by hand so that any code let through would be recorded; without a
    // listener the test would pass for the wrong reason.
    picker.addChangeListener (&owner);
    EXPECT_FALSE (picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    picker.mouseDown (ListTesting::mouseAt (picker, { 20, 20 }, ListTesting::left));
    picker.buttonClicked (dynamic_cast<juce::Button*> (picker.findWidget ("btnRefresh")));
    // While the picker is visible, this event brings up the drop hint. Hidden, it must not open a
    // prompt, which the last expectation checks.
    list().postEvent (QelScrollableListCtrl::filesOnCellEvent);
    WidgetTesting::pumpMessages();

    EXPECT_TRUE (owner.codes.empty());
    EXPECT_TRUE (prompts.shown.empty());
}

//==============================================================================
// Filtering, sorting and the search field.

TEST_F (PickerTest, TheSearchTheColourFilterAndTheDisplayModeDecideWhatShows)
{
    // Items 0-5; 1 and 4 are marked red, 2 green.
    const juce::StringArray names { "Clean", "Crunch Red", "Lead", "Clean 2", "Ambient", "Solo" };
    // Marks are stored under the item's name and not its value, so they have to match the names
    // above exactly.
    settings.getColourAssignments().assign (0, "Crunch Red", red);
    settings.getColourAssignments().assign (0, "Ambient", red);
    settings.getColourAssignments().assign (0, "Lead", green);

    struct Case
    {
        const char* search;
        juce::uint32 colourFilter;
        bool highlight;
        juce::StringArray shown;
        juce::StringArray highlighted;
    };

    // When filtering, both conditions must hold: \"c\" finds \"Clean\", \"Crunch Red\" and \"Clean
    // 2\", and the red filter leaves just \"Crunch Red\". When highlighting, either is enough:
    // \"solo\" with red marks \"Solo\" as well as the two red items, and the whole list stays in
    // view. \"003\" occurs in no name; it finds \"Clean 2\" through the number text of item 3.
    const Case cases[] = {
        { "", 0, false, names, {} },
        { "", red, false, { "Crunch Red", "Ambient" }, {} },
        { "clean", 0, false, { "Clean", "Clean 2" }, {} },
        { "c", red, false, { "Crunch Red" }, {} },
        { "003", 0, false, { "Clean 2" }, {} },
        { "zzz", 0, false, {}, {} },
        { "clean", 0, true, names, { "Clean", "Clean 2" } },
        { "solo", red, true, names, { "Crunch Red", "Ambient", "Solo" } },
    };

    for (const auto& c : cases)
    {
        // A new window for each case keeps the display mode, search and colour filter of the
        // previous case from carrying over.
        PickerWindow fresh { 1280, 932, "PickerWindow", { skinManager(), &settings, imageDepot() } };
        makeItems (6, names);
        fresh.showPicker (&owner, pointers(), nullptr, 0, false, c.search);
        // Mark mode 1 brings the stored colours into the item copies. It has to come before the
        // filter, because in mode 0 the copies do not take them and the red filter would have
        // nothing to match.
        fresh.setMarkMode (1, 0);

        if (c.highlight)
            fresh.setHighlightMode();

        fresh.filterItems (c.search, c.colourFilter);

        auto& shownList = *fresh.getList();
        juce::StringArray shown, highlighted;

        for (int i = 0; i < shownList.getNumCells(); ++i)
        {
            const auto& item = shownList.getCell (i)->getSlot().getItem();

            // Slots that hold nothing are passed over, so the comparison sees just the names on
            // display.
            if (! shownList.getCell (i)->getSlot().isNonEmpty())
                continue;

            shown.add (item.nameText);

            if (item.highlightSet)
            {
                highlighted.add (item.nameText);
                // The highlight is pure red whatever caused it. \"Clean\" has no colour mark at
                // all and still gets it, so it is not taken from the mark.
                EXPECT_EQ (item.highlightColour, juce::Colour (0xffff0000));
            }
        }

        const auto label = juce::String ("search \"") + c.search + "\", filter " + juce::String::toHexString ((int) c.colourFilter)
                           + (c.highlight ? ", highlight" : "");
        EXPECT_EQ (shown, c.shown) << label;
        EXPECT_EQ (highlighted, c.highlighted) << label;
    }
}

TEST_F (PickerTest, TheNumberTextIsSearchedOnlyWhenTheSettingSaysSo)
{
    makeItems (20);

    for (const auto both : { true, false })
    {
        // The text \"012\" is part of the number of item 12 but not of its name, \"Preset 12\".
        // Switching the setting off therefore has to empty the view. It is set before showing,
        // since the search is already applied then.
        settings.set (Setting::searchNumberAndName, both);
        show (0, nullptr, false, "012");
        EXPECT_EQ (shownNames(), both ? juce::StringArray { "Preset 12" } : juce::StringArray()) << (int) both;
        picker.hidePicker();
    }
}

TEST_F (PickerTest, TextTypedIntoTheSearchFieldFilters)
{
    makeItems (30);
    show();

    // Without a focused window the editor closes at each change, committing the text typed so far.
    const auto type = [this] (const juce::String& text)
    {
        // Inside this lambda a failed ASSERT leaves the lambda and not the test, so the steps
        // after the call still run. F3 is needed on each call because the editor has closed again
        // after the previous change.
        ASSERT_TRUE (picker.keyPressed (juce::KeyPress (juce::KeyPress::F3Key)));
        ASSERT_TRUE (picker.getSearchField()->isEditing());
        EXPECT_FALSE (isShown ("btnSearchClear")) << "F3 hides the clear button";
        auto* editor = picker.getSearchField()->getEditorLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Selecting the old text first makes the insertion replace it. Otherwise typing \"25\"
        // after \"2\" would give a search text of three characters.
        editor->setHighlightedRegion ({ 0, editor->getTotalNumChars() });
        editor->insertTextAtCaret (text);
        WidgetTesting::pumpMessages();
    };

    type ("2");
    EXPECT_EQ (shownNames().size(), 12) << "2, 12, 20-29";
    EXPECT_TRUE (isShown ("btnSearchClear"));

    type ("25");
    EXPECT_EQ (shownNames(), juce::StringArray { "Preset 25" });
    EXPECT_EQ (picker.getSearchText(), "25");

    type (juce::String::repeatedString ("x", 40) + juce::String::charToString (0xe9));
    EXPECT_EQ (picker.getSearchText(), juce::String::repeatedString ("x", 31)) << "at most 31 printable ASCII characters";
    EXPECT_TRUE (shownNames().isEmpty());

    // Clearing must run the filter again as well as empty the field, since the view was empty just
    // before.
    press ("btnSearchClear");
    EXPECT_EQ (picker.getSearchText(), "");
    EXPECT_EQ (shownNames().size(), 30);
}

TEST_F (PickerTest, SortAToZOrdersNamesNaturallyWithEmptyNamesLast)
{
    // These names cover the comparison rules together: \" Alpha\" leads despite its space, \"beta
    // 1\" sorts without regard to case, and numbers go by value, so 2 comes before 10. \"preset
    // 2\" precedes \"Preset 02b\" because the numbers are equal and the second name goes on.
    makeItems (7, { "Preset 10", "<EMPTY>", "preset 2", " Alpha", "", "Preset 02b", "beta 1" });
    show();
    // The second argument is the sorting state: the button appears but the list keeps its own
    // order until it is pressed.
    picker.setSortButtonVisible (true, false);
    EXPECT_FALSE (picker.isSortAlphabetical());

    press ("btnSortAlpha");

    ASSERT_TRUE (picker.isSortAlphabetical());
    const auto shown = shownNames();
    ASSERT_EQ (shown.size(), 7) << "the nameless items have numbers and so cells";
    const juce::StringArray named { " Alpha", "beta 1", "preset 2", "Preset 02b", "Preset 10" };

    for (int i = 0; i < named.size(); ++i)
        EXPECT_EQ (shown[i], named[i]) << i;

    // An empty name and \"<EMPTY>\" compare as equal, so either may come first.
    EXPECT_TRUE (shown[5] == "<EMPTY>" || shown[5].isEmpty());
    EXPECT_TRUE (shown[6] == "<EMPTY>" || shown[6].isEmpty());
}

TEST_F (PickerTest, NamesCompareTrimmedNaturallyAndWithoutCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };

    // Spaces inside a name are ignored as well as those around it, and leading zeros do not count:
    // \"x007\" equals \"x7\". Both kinds of empty name rank after a real one, so \"<EMPTY>\"
    // against \"Zed\" is positive although '<' comes before 'Z' in ASCII.
    for (const auto& c : { Case { "Preset 2", "Preset 10", -1 }, Case { "preset 10", "Preset 2", 1 },
                           Case { "  Clean ", "clean", 0 }, Case { "A B", "AB", 0 }, Case { "x007", "x7", 0 },
                           Case { "<EMPTY>", "Zed", 1 }, Case { "", "<EMPTY>", 0 }, Case { "Zed", "", -1 },
                           Case { "Amp 9", "Amp 10a", -1 }, Case { "b", "A", 1 } })
    {
        PickerItem a, b;
        a.nameText = c.a;
        b.nameText = c.b;
        const auto result = PickerWindow::comparePickerItemNames (a, b);
        // Reduces the result to -1, 0 or 1, so the comparison may return any number with the right
        // sign; 12, for example, becomes 1 - 0 = 1.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    }
}

//==============================================================================
// Banks.

TEST_F (PickerTest, TheBankDropDownListsTheBanksThenAllBanks)
{
    makeItems (10);
    // Banks carry a length and no start, so each begins where the one before it ends: \"User\"
    // covers 0 to 3, \"Factory\" 4 to 7, and \"Extra\" would cover 8 to 17, of which only 8 and 9
    // exist.
    const juce::Array<PickerBank> banks { PickerBank { "User", 4 }, PickerBank { "Factory", 4 }, PickerBank { "Extra", 10 } };
    show (5, &banks);

    auto& dropDown = *picker.getBankDropDown();
    ASSERT_TRUE (dropDown.isVisible());
    ASSERT_EQ (dropDown.getItemCount(), 4);
    int id = -1;

    // The id of a bank entry is its index in the array. The entry for all banks comes last, which
    // makes four entries for three banks, and has an id of its own.
    for (const auto& [index, expectedId] : { std::pair { 0, 0 }, std::pair { 2, 2 }, std::pair { 3, PickerWindow::allBanksId } })
    {
        ASSERT_TRUE (dropDown.getItemId (index, id));
        EXPECT_EQ (id, expectedId);
    }

    EXPECT_EQ (dropDown.getCurrentItemId(), PickerWindow::allBanksId) << "DEFAULT_ALL_BANKS is on by default";
    EXPECT_EQ (shownNames().size(), 10);

    dropDown.setSelectedIndex (2);
    picker.applyFilter();
    EXPECT_EQ (shownNames(), (juce::StringArray { "Preset 8", "Preset 9" })) << "a bank that runs past the list";

    // Only three banks exist, so id 7 points past the array. The filter must answer with an empty
    // view and not index the array with it.
    dropDown.addItem ({}, "Ghost", 7);
    dropDown.selectItemById (7);
    picker.applyFilter();
    EXPECT_TRUE (shownNames().isEmpty()) << "a bank id past the last";
}

TEST_F (PickerTest, ShowingChoosesTheBankOfTheSelectedValueUnlessAllBanksIsTheDefault)
{
    const juce::Array<PickerBank> banks { PickerBank { "A", 4 }, PickerBank { "B", 4 }, PickerBank { "C", 4 } };

    // With four items per bank, value 5 falls in the second bank (4 to 7) and 11 in the third (8
    // to 11). No item has the value 99, so the first bank is taken.
    for (const auto& [value, bank] : { std::pair { 5, 1 }, std::pair { 11, 2 }, std::pair { 0, 0 }, std::pair { 99, 0 } })
    {
        makeItems (12);
        // The setting is on by default and would win over the bank of the selected value, so it
        // has to be off before showing.
        settings.set (Setting::defaultAllBanks, false);
        show (value, &banks);
        EXPECT_EQ (picker.getBankDropDown()->getCurrentItemId(), bank) << value;
        EXPECT_EQ (shownNames().size(), 4);
        picker.hidePicker();
    }

    // The drop-down was in use in the rounds before, so showing without banks has to hide it
    // again.
    picker.showPicker (&owner, pointers(), nullptr, 0, false, {});
    EXPECT_FALSE (picker.getBankDropDown()->isVisible()) << "no banks";
}

TEST_F (PickerTest, ChoosingABankInTheDropDownFiltersAgain)
{
    makeItems (8);
    const juce::Array<PickerBank> banks { PickerBank { "A", 4 }, PickerBank { "B", 4 } };
    show (0, &banks);

    // The menu answer counts entries from 1 while bank ids count from 0, so 2 leads to bank 1,
    // items 4 to 7. Unlike the tests that call applyFilter themselves, this one relies on the
    // drop-down's own notification.
    menus.answer = 2; // the second entry
    picker.getBankDropDown()->showPopup();
    WidgetTesting::pumpMessages();

    EXPECT_EQ (picker.getBankDropDown()->getCurrentItemId(), 1);
    EXPECT_EQ (shownNames(), (juce::StringArray { "Preset 4", "Preset 5", "Preset 6", "Preset 7" }));
}

//==============================================================================
// Jump buttons.

TEST_F (PickerTest, JumpButtonLabelsAndTargetsFollowTheListLengthAndNumbering)
{
    struct Case
    {
        int items;
        bool numbering;
        int offset;
        juce::StringArray labels;
        juce::StringArray targets;
    };

    // The two shorter lists jump in steps of 128 and the two longer ones in steps of 256. With
    // numbering on, a label is the target plus the offset, so 128 with offset 1 reads \"129\";
    // with numbering off it is the target plus one, so 255 reads \"256\". Targets do not shrink to
    // the list: 300 items still get a button for 511, and 1500 items stop at 1023.
    const Case cases[] = {
        { 512, true, 0, { "000", "128", "256", "384", "511" }, { "0", "128", "256", "384", "511" } },
        { 512, true, 1, { "001", "129", "257", "385", "512" }, { "0", "128", "256", "384", "511" } },
        { 300, false, 0, { "001", "129", "257", "385", "512" }, { "0", "128", "256", "384", "511" } },
        { 1024, false, 0, { "001", "256", "512", "768", "1024" }, { "0", "255", "511", "767", "1023" } },
        { 1500, true, 0, { "000", "255", "511", "767", "1023" }, { "0", "255", "511", "767", "1023" } },
    };

    for (const auto& c : cases)
    {
        makeItems (c.items);
        settings.setPresetNumberOffset ((juce::uint16) c.offset);
        show (0, nullptr, c.numbering);

        for (int i = 0; i < 5; ++i)
        {
            // The button carries its label in the parameter name and its target, as text, in the
            // component name. Renaming a button would therefore change where it jumps.
            auto* button = dynamic_cast<QELPaintedButton*> (picker.getJumpButton (i));
            EXPECT_EQ (button->getParamName(), c.labels[i]) << c.items << " items, button " << i;
            EXPECT_EQ (button->getName(), c.targets[i]) << c.items << " items, button " << i;
        }

        // The sixth button has no fixed target; -1 marks it as the one that jumps to the current
        // cell.
        EXPECT_EQ (picker.getJumpButton (5)->getName(), "-1");
        picker.hidePicker();
    }
}

TEST_F (PickerTest, AJumpSelectsItsTargetAndScrollsItsColumnToTheLeftEdge)
{
    makeItems (512);
    show();
    // Button 2 targets value 256 in a list of this length. The jump must replace the selection,
    // not add to it, and put the left edge of the view at the cell's own x position.
    picker.buttonClicked (picker.getJumpButton (2));

    auto* target = list().getSelection().getFirstSelectedCell();
    ASSERT_NE (target, nullptr);
    EXPECT_EQ (target->getSlot().getValue(), 256);
    EXPECT_EQ (list().getSelection().getNumSelected(), 1);
    EXPECT_EQ (list().getViewPosition().x, target->getX());
}

TEST_F (PickerTest, JumpingWithoutATargetCellDoesNothingOrSaysWhy)
{
    makeItems (10);
    // With no item for 99 there is no current cell, so the button that jumps to it has nowhere to
    // go and tells the user why.
    show (99);
    ASSERT_EQ (list().getSelection().getCurrentCellIndex(), -1);
    picker.buttonClicked (picker.getJumpButton (5));
    EXPECT_EQ (prompts.texts(), juce::StringArray { notInView });

    picker.hidePicker();
    makeItems (0);
    show();
    picker.buttonClicked (picker.getJumpButton (2));
    EXPECT_EQ (list().getSelection().getNumSelected(), 0);
    // The count is still 1 from the prompt above, so the numbered button added none.
    EXPECT_EQ (prompts.shown.size(), 1u) << "a numbered jump on an empty list does nothing";

    makeItems (10);
    show (7);
    // The view is moved away and the selection call is made with no cell index, yet the jump has
    // to end on value 7, the cell made current at showing.
    list().setViewPosition ({ 0, 0 });
    list().getSelection().setCellSelected (-1, false, false, false);
    picker.buttonClicked (picker.getJumpButton (5));
    EXPECT_EQ (list().getSelection().getFirstSelectedCell()->getSlot().getValue(), 7) << "the current cell";
}

//==============================================================================
// Colours.

TEST_F (PickerTest, AssigningASwatchMarksTheSelectionAndStoresTheColourByName)
{
    makeItems (6);
    show();
    picker.setMarkMode (1, 0);
    picker.enableListMultiSelection();
    click (2);
    click (3, 1, ctrl);

    // The colour entries are numbered from this base, and the base itself stands for None. The
    // answer is set before the right click because the menu takes it while that click is being
    // handled.
    menus.answer = PickerWindow::firstAssignColourId + redSwatch;
    // The right click lands on a cell that is already selected, so the whole selection is coloured
    // and not just the cell under the mouse.
    rightClick (3);

    ASSERT_EQ (menus.calls(), 1);
    const auto& menu = menus.lastMenu();
    EXPECT_EQ (menu[0].text, "Assign Color");
    EXPECT_EQ (menu[1].id, PickerWindow::firstAssignColourId);
    EXPECT_EQ (menu[2].text, "Red");

    // The colour has to arrive in three places: the cell's number box, the picker's item copy and
    // the stored assignments. If one lagged behind, the display, the colour filter or the next
    // showing would disagree.
    for (const auto index : { 2, 3 })
    {
        bool on = false;
        juce::Colour colour;
        cell (index).getSlot().getNumberBox (on, colour);
        EXPECT_TRUE (on);
        EXPECT_EQ (colour.getARGB(), red);
        EXPECT_FALSE (cell (index).getSlot().isSelected());
        EXPECT_EQ (picker.findItemByValue (index)->colourMark.getARGB(), red);
        EXPECT_TRUE (picker.findItemByValue (index)->numberColourSet);
        EXPECT_EQ (settings.getColourAssignments().find (0, "Preset " + juce::String (index)), red);
    }

    // Assigning has deselected both cells, so 3 is selected again. The plain click takes 3 alone,
    // which is why \"Preset 2\" keeps its red below.
    click (3);
    menus.answer = PickerWindow::firstAssignColourId; // None
    rightClick (3);
    EXPECT_FALSE (picker.findItemByValue (3)->colourMarkSet);
    EXPECT_EQ (settings.getColourAssignments().find (0, "Preset 3"), 0u);
    EXPECT_EQ (settings.getColourAssignments().find (0, "Preset 2"), red);
}

TEST_F (PickerTest, RemarkedItemsLeaveTheViewOfAnotherColourFilter)
{
    settings.getColourAssignments().assign (0, "Preset 1", red);
    settings.getColourAssignments().assign (0, "Preset 4", red);
    makeItems (6);
    show();
    picker.setMarkMode (1, 0);

    // The filter menu numbers its entries from 1, with 1 itself meaning None, unlike the assign
    // menu with its own base id.
    menus.answer = 1 + redSwatch;
    picker.mouseDown (ListTesting::mouseAt (*picker.findWidget ("labelFilterColor"), { 5, 5 }, ListTesting::left));
    EXPECT_EQ (picker.getColourFilter(), red);
    EXPECT_EQ (shownNames(), (juce::StringArray { "Preset 1", "Preset 4" }));

    // Here 0 is a position in the filtered view, not a value: the first cell shown is now \"Preset
    // 1\". Once orange, it no longer matches the red filter and leaves the view, while its copy
    // can still be found by value.
    click (0);
    menus.answer = PickerWindow::firstAssignColourId + orangeSwatch;
    rightClick (0);
    EXPECT_EQ (shownNames(), juce::StringArray { "Preset 4" });
    EXPECT_EQ (picker.findItemByValue (1)->colourMark.getARGB(), orange);

    menus.answer = 1; // None
    picker.mouseDown (ListTesting::mouseAt (*picker.findWidget ("labelFilterColor"), { 5, 5 }, ListTesting::left));
    EXPECT_EQ (picker.getColourFilter(), 0u);
    EXPECT_EQ (shownNames().size(), 6);
}

TEST_F (PickerTest, HidingThePickerWhileAColourMenuIsOpenLeavesItsItemsAlone)
{
    makeItems (6);
    show();
    picker.setMarkMode (1, 0);
    click (2);
    menus.answer = PickerWindow::firstAssignColourId + redSwatch;
    // Hides the picker while the menu is open, so the item copies are gone when the answer
    // arrives. The answer must be dropped; applying it would touch deleted items.
    menus.whileOpen = [this] { picker.hidePicker(); };

    rightClick (2);

    EXPECT_FALSE (picker.isVisible());
    EXPECT_EQ (settings.getColourAssignments().find (0, "Preset 2"), 0u);

    // The hook is still set, so opening the filter menu hides the picker again. The green answer
    // must be dropped there too, leaving the filter at none.
    show();
    picker.setMarkMode (1, 0);
    menus.answer = 1 + greenSwatch;
    picker.mouseDown (ListTesting::mouseAt (*picker.findWidget ("labelFilterColor"), { 5, 5 }, ListTesting::left));
    EXPECT_EQ (picker.getColourFilter(), 0u);
}

TEST_F (PickerTest, MarkModeOnePinsWithTheMButtonAndModeZeroKeepsTheOwnersMarks)
{
    settings.getColourAssignments().assign (0, "Preset 1", green);
    makeItems (4);
    // Two sources of marks are set against each other: the owner's red on item 2 and a stored
    // green for \"Preset 1\". Mode 0 shows the first and ignores the second; mode 1 reads the
    // stored one.
    items[2]->colourMarkSet = true;
    items[2]->colourMark = juce::Colour (red);
    show();

    EXPECT_FALSE (isShown ("btnMultiSelection"));
    EXPECT_TRUE (picker.findItemByValue (2)->colourMarkSet) << "mode 0 keeps the owner's mark";
    EXPECT_FALSE (picker.findItemByValue (1)->colourMarkSet);

    picker.setMarkMode (1, 0);
    EXPECT_TRUE (isShown ("btnMultiSelection"));
    EXPECT_TRUE (isShown ("labelFilterColor"));
    EXPECT_EQ (picker.findItemByValue (1)->colourMark.getARGB(), green);
    EXPECT_EQ (picker.findItemByValue (1)->numberColour.getARGB(), PickerWindow::markedNumberColour);

    // One press switches pinning and multiple selection together, and the pushpin button follows
    // so that it shows the true state. The second press takes both back.
    press ("btnMultiSelection");
    EXPECT_TRUE (picker.isPinned());
    EXPECT_TRUE (list().getSelection().isMultiSelect());
    EXPECT_TRUE (dynamic_cast<juce::Button*> (picker.findWidget ("btnPushpin"))->getToggleState());

    press ("btnMultiSelection");
    EXPECT_FALSE (picker.isPinned());
    EXPECT_FALSE (list().getSelection().isMultiSelect());
}

//==============================================================================
// Export, drop hint.

TEST_F (PickerTest, ShiftCtrlAltPressInTheTitleBarExportsEveryItemCopy)
{
    // The literal is split after the two UTF-8 bytes because a hex escape takes as many hex digits
    // as follow it, and the \"be\" of the name would be read as part of it.
    makeItems (3, { " Clean ", "Crunch", juce::String (juce::CharPointer_UTF8 ("\xc3\x9c" "ber")) });
    items[0]->numberText = " 000 ";
    // The search leaves one item in view, so three lines in the file prove that the export works
    // from the item copies and not from the view.
    show (0, nullptr, false, "crunch");
    ASSERT_EQ (shownNames(), juce::StringArray { "Crunch" });

    const auto target = documents.getChildFile ("list.txt");
    // Longer old contents would leave a tail behind if the export wrote over the file without
    // replacing it.
    target.replaceWithText ("old contents that are longer than the new ones\n");
    prompts.queueFiles ({ target });
    const auto inTitleBar = picker.getDialogBounds().getPosition() + juce::Point<int> (300, 30);
    const int all = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier;

    picker.mouseDown (ListTesting::mouseAt (picker, inTitleBar, ListTesting::left | ctrl | shift));
    EXPECT_TRUE (prompts.fileRequests.empty()) << "all three keys are needed";

    picker.mouseDown (ListTesting::mouseAt (picker, inTitleBar, ListTesting::left | all));

    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    const auto& request = prompts.fileRequests[0];
    EXPECT_EQ (request.title, "Export List Items");
    EXPECT_EQ (request.patterns, "*.txt");
    EXPECT_EQ (request.mode, PromptService::FileRequest::Mode::saveFile);
    EXPECT_EQ (request.initialLocation, documents);

    juce::MemoryBlock written;
    // The file is read as raw bytes so that a byte-order mark or a different line ending cannot be
    // hidden by text conversion. Number and name are written trimmed: \" 000 \" and \" Clean \"
    // become \"000,Clean\".
    ASSERT_TRUE (target.loadFileAsData (written));
    const juce::String expected = juce::CharPointer_UTF8 ("000,Clean\n001,Crunch\n002,\xc3\x9c" "ber\n");
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) written.getData(), (int) written.getSize()), expected);
    EXPECT_NE ((juce::uint8) written[0], 0xef) << "no byte-order mark";
    EXPECT_EQ (settings.get (Setting::mruFolder), documents) << "the chosen folder is not stored";
}

TEST_F (PickerTest, TheExportStartsInDocumentsWhenTheRecentFolderIsGoneAndReportsAFailedWrite)
{
    // This folder is not created. The export has to fall back to the documents folder and also
    // write that back to the setting.
    settings.set (Setting::mruFolder, documents.getChildFile ("gone"));
    makeItems (2);
    show();

    // A plain file is put where the target's folder should be, so the write is bound to fail. The
    // last expectation checks that the failed export left that file as it was.
    const auto blocker = documents.getChildFile ("not a folder");
    blocker.replaceWithText ("x");
    prompts.queueFiles ({ blocker.getChildFile ("list.txt") });
    picker.exportListItems();

    EXPECT_EQ (prompts.fileRequests.back().initialLocation, documents);
    EXPECT_EQ (settings.get (Setting::mruFolder), documents);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("The list could not be exported to "));
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}

TEST_F (PickerTest, FilesDroppedOnACellShowTheDropHint)
{
    makeItems (4);
    show();
    // The event is posted as if the list had reported a drop, so no real drag is needed. The
    // picker just answers with a hint, and the owner hears nothing.
    list().postEvent (QelScrollableListCtrl::filesOnCellEvent);
    WidgetTesting::pumpMessages();

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.text,
               "Drag and Drop is supported through Manage Presets or Manage Cabs, found in the Tools menu of this program.\n"
               "You can also switch to Manage Presets using the \"Manage\" button (below).");
    EXPECT_TRUE (owner.codes.empty());
}

//==============================================================================
// Building and painting.

TEST_F (PickerTest, ItIsBuiltFromItsSkinSectionAndPaintsTheOverlayAndTheDialog)
{
    for (const auto* name : { "labelTitle", "labelJump", "dropdownBank", "btnMultiSelection", "labelFilterColor",
                              "editSearch", "btnSearchClear", "btnRefresh", "btnPushpin", "btnClose", "btnSortAlpha",
                              "btnSave", "btnCancel", "btnManage", "list" })
        EXPECT_NE (picker.findWidget (name), nullptr) << name;

    EXPECT_EQ (picker.getList()->getViewport().getScrollBarThickness(), 18);
    EXPECT_EQ (picker.findWidget ("labelTitle")->getHeight(), PickerWindow::titleBarHeight);
    EXPECT_TRUE (dynamic_cast<juce::Label*> (picker.findWidget ("labelFilterColor"))->getText().endsWithChar (214));

    makeItems (40);
    show();
    const auto image = WidgetTesting::paintToImage (picker);
    const auto dialog = picker.getDialogBounds();
    // The first pixel lies outside the dialog and shows the overlay, black at about half opacity
    // (0x7f of 0xff). The second lies 8 pixels in from the dialog's lower left corner, on its
    // background. A tolerance of 2 allows for rounding in blending.
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, 5, 5), juce::Colour (0x7f000000), 2));
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, dialog.getX() + 8, dialog.getBottom() - 8),
                                        juce::Colour (0xff2e3034), 2));

    // The skin has no such section, so the window has neither list nor buttons. Showing, closing
    // and fetching the result must still work, which means the code behind them has to test each
    // widget for null before using it.
    PickerWindow bare { 640, 480, "NoSuchSection", { skinManager(), &settings, imageDepot() } };
    EXPECT_EQ (bare.getList(), nullptr) << "a widget the skin lacks is absent";
    bare.showPicker (&owner, pointers(), nullptr, 0, false, {});
    bare.requestClose();
    int first = 1;
    EXPECT_EQ (bare.getSelection (first), pickerClosed);
}

TEST_F (PickerTest, ClearListsDeletesTheItemsAndEmptiesTheBanks)
{
    PickerList lists;
    lists.items.add (new PickerItem());
    lists.items.add (new PickerItem());
    lists.banks.add ({ "A", 2 });

    PickerWindow::clearLists (lists.items, lists.banks);

    // The expectations see that both arrays end up empty; whether the two items made with new were
    // freed is not visible to them.
    EXPECT_TRUE (lists.items.isEmpty());
    EXPECT_TRUE (lists.banks.isEmpty());
}

/*
 * Exercises QelScrollableListCtrl as a whole: grid layout, selection by mouse and keyboard, event
 * codes, scrolling, scaling and the reuse of cells. The fixture fills a list with items, a test
 * drives it by direct calls or by simulated mouse and key events, and the outcome is read from the
 * selection, the cells and the codes gathered by recordEvents. Codes other than nameEditedEvent
 * wait for the message loop, and a newer one replaces the one still waiting. The loop therefore
 * has to run between two codes that are both expected, and before a test concludes that none was
 * posted.
 */
#include "ListTesting.h"
#include "platform/MillisecondClock.h"

using namespace ListTesting;
using namespace WidgetTesting;

namespace
{
// Adds nothing to ListTest; a type of its own gives the tests below their own suite name.
class QelScrollableListCtrlTest : public ListTest
{
};

//==============================================================================
struct GridCase
{
    const char* name;
    // Mode 1 takes count as the number of columns and mode 2 as the number of rows, while mode 0
    // derives the rows from the list's height. The dimension that is left over follows from the
    // number of items, rounded up.
    int mode, count, listHeight, cellHeight, items;
    bool thickScrollBars;
    // expectedCount is what the layout keeps after setLayoutMode, which raises a count of 0 to 1.
    int expectedCount, expectedRows, expectedColumns;
};

TEST_F (QelScrollableListCtrlTest, LaysTheCellsOutByMode)
{
    // Ten items in four columns need 3 rows, and seven items in three rows need 3 columns. In mode
    // 0 the thick scroll bar takes 18 pixels first: (100 - 18) / 26 gives 3 rows, while (20 - 18)
    // / 26 gives 0, which is raised to 1.
    const GridCase cases[] = {
        { "mode 1 with count 0 keeps one column", 1, 0, 100, 20, 10, false, 1, 10, 1 },
        { "mode 1 with four columns", 1, 4, 100, 20, 10, false, 4, 3, 4 },
        { "mode 2 with three rows", 2, 3, 100, 20, 7, false, 3, 3, 3 },
        { "mode 0 fits rows above the scroll bar", 0, 0, 100, 26, 7, true, 1, 3, 3 },
        { "mode 0 shorter than a cell keeps a row", 0, 0, 20, 26, 5, true, 1, 1, 5 },
        { "mode 0 with no items", 0, 0, 100, 26, 0, true, 1, 3, 0 },
        { "mode 1 with no items", 1, 4, 100, 20, 0, false, 4, 0, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new list for each case keeps the mode and scroll bar thickness of one case from
        // leaking into the next.
        makeList (300, c.listHeight);
        list->getLayout().setCellSize (100, c.cellHeight);

        if (c.thickScrollBars)
            list->setScrollBarThickness();

        EXPECT_TRUE (list->getLayout().setLayoutMode (c.mode, c.count));
        EXPECT_EQ (list->getLayout().getLayoutCount(), c.expectedCount);
        fill (c.items);

        EXPECT_EQ (list->getLayout().getRowCount(), c.expectedRows);
        EXPECT_EQ (list->getLayout().getColumnCount(), c.expectedColumns);
        EXPECT_EQ (list->getNumCells(), c.expectedRows * c.expectedColumns);
        EXPECT_EQ (list->getNumNonEmptyCells(), c.items);
        EXPECT_EQ (list->getContent().getBounds(),
                   juce::Rectangle<int> (0, 0, list->getLayout().getCellWidth() * c.expectedColumns,
                                         list->getLayout().getCellHeight() * c.expectedRows));

        // The empty mode 1 case expects 0 rows, yet the divisions by expectedRows below are not
        // reached, because the list then has no cells. With 3 rows, cell 7 belongs in column 7 / 3
        // = 2 and row 7 % 3 = 1.
        for (int i = 0; i < list->getNumCells(); ++i)
        {
            const auto cellWidth = list->getLayout().getCellWidth(), cellHeight = list->getLayout().getCellHeight();
            EXPECT_EQ (cell (i).getPosition(), juce::Point<int> ((i / c.expectedRows) * cellWidth, (i % c.expectedRows) * cellHeight + 1))
                << "cells run down each column";
            EXPECT_EQ (cell (i).getSlot().isNonEmpty(), i < c.items) << "cells past the last item stay empty";
        }
    }
}

TEST_F (QelScrollableListCtrlTest, FourColumnsOfTenItemsLeaveTheLastTwoCellsEmpty)
{
    list->getLayout().setLayoutMode (1, 4);
    fill (10);
    ASSERT_EQ (list->getNumCells(), 12);
    EXPECT_FALSE (cell (10).getSlot().isNonEmpty());
    EXPECT_FALSE (cell (11).getSlot().isNonEmpty());

    int index = -1;
    // The arguments are row, then column, and the index is written to the last one: column 3 times
    // 3 rows plus row 2 gives 11. The return value tells whether the position lies inside the grid
    // of 3 rows and 4 columns.
    EXPECT_TRUE (list->getLayout().getIndexAt (2, 3, index));
    EXPECT_EQ (index, 11);
    EXPECT_FALSE (list->getLayout().getIndexAt (3, 0, index));
    EXPECT_FALSE (list->getLayout().getIndexAt (0, 4, index));
    EXPECT_FALSE (list->getLayout().getIndexAt (-1, 0, index));
}

TEST_F (QelScrollableListCtrlTest, CellsAreAsHighAsTheFontsAndStartBelowTheirRowLine)
{
    const auto regular = font (regularFont, 16.0f);
    // Both fonts are 16 pixels high while the cell size asks for 12, so the height has to come
    // from the fonts.
    list->getStyle().setNumberFont (&regular, 16.0f, numberColour);
    list->getStyle().setNameFonts (&regular, nullptr, nullptr, nullptr, 16.0f, nameColour);
    list->getLayout().setCellSize (120, 12);
    list->getLayout().setLayoutMode (2, 3);
    fill (6);

    EXPECT_EQ (list->getLayout().getCellHeight(), 16) << "16-pixel fonts do not fit a 12-pixel cell";

    for (int row = 0; row < 3; ++row)
    {
        // Cells are shifted down by one pixel for the row line but keep their full height, so row
        // 0 spans 1 to 17 and row 2 spans 33 to 49. Neighbouring cells therefore meet without a
        // gap or an overlap.
        EXPECT_EQ (cell (row).getY(), row * 16 + 1);
        EXPECT_EQ (cell (row).getBottom(), (row + 1) * 16 + 1);
    }

    EXPECT_EQ (cell (3).getX(), list->getLayout().getCellWidth()) << "the second column starts one cell to the right";
}

TEST_F (QelScrollableListCtrlTest, CellsAreAsWideAsTheRequestOrTheWidestTextsPlusTheIconColumn)
{
    const auto regular = font (regularFont, 13.0f);
    list->getLayout().setLayoutMode (1, 1);
    list->getLayout().setIconColumnWidth (14);

    makeItems (3);
    items[1]->numberText = "1234";
    items[2]->nameText = "A rather long preset name";
    const auto numberWidth = textWidthRoundedUp (regular, "1234");
    // Names are measured with an extra "W" appended, which leaves some room after the text;
    // numbers are measured as they are.
    const auto nameWidth = textWidthRoundedUp (regular, "A rather long preset nameW");

    list->getLayout().setCellSize (500, 20);
    list->resetCells (itemPointers());
    // The icon column is added after the larger of request and text width is chosen, so a request
    // of 500 gives 514.
    EXPECT_EQ (list->getLayout().getCellWidth(), 500 + 14) << "the request is wider than the texts";

    list->getLayout().setCellSize (40, 20);
    list->resetCells (itemPointers());
    // Now the texts win over the request of 40. The widest number and the widest name are added
    // although they belong to different items, since all cells share one width.
    EXPECT_EQ (list->getLayout().getCellWidth(), numberWidth + nameWidth + 14);
    EXPECT_EQ (cell (0).getWidth(), list->getLayout().getCellWidth());

    // An item with an empty name still measures "W".
    items[2]->nameText.clear();
    list->resetCells (itemPointers());
    // Item 1 still has the number "1234", so numberWidth is unchanged. The widest name now comes
    // from items 0 and 1, because the cleared one measures no more than a single "W".
    EXPECT_EQ (list->getLayout().getCellWidth(), numberWidth + juce::jmax (textWidthRoundedUp (regular, "Preset 0W"),
                                                               textWidthRoundedUp (regular, "Preset 1W")) + 14);
}

TEST_F (QelScrollableListCtrlTest, NullItemsLeaveTheirCellsEmpty)
{
    list->getLayout().setLayoutMode (1, 1);
    makeItems (3);
    auto pointers = itemPointers();
    // A null entry holds its place in the grid: the items after it are not moved up, so cell 2
    // still shows the third item.
    pointers.set (1, nullptr);
    list->resetCells (pointers);

    ASSERT_EQ (list->getNumCells(), 3);
    EXPECT_TRUE (cell (0).getSlot().isNonEmpty());
    EXPECT_FALSE (cell (1).getSlot().isNonEmpty());
    EXPECT_TRUE (cell (2).getSlot().isNonEmpty());
}

TEST_F (QelScrollableListCtrlTest, ZeroAndNegativeCellSizesStillGiveAGrid)
{
    // A size of zero and a negative size must behave alike: neither reaches the grid arithmetic as
    // a divisor, since the height is raised to that of the fonts and the width to that of the
    // texts.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (-20, -5) })
    {
        list->getLayout().setCellSize (size.x, size.y);
        fill (5);
        EXPECT_EQ (list->getLayout().getCellHeight(), 13) << "the fonts' height";
        EXPECT_GT (list->getLayout().getCellWidth(), 0) << "the texts' width";
        EXPECT_GE (list->getLayout().getRowCount(), 1);
        EXPECT_EQ (list->getNumNonEmptyCells(), 5);
    }

    // Taking the fonts away as well removes the 13 pixels that stood in for the requested height
    // above, so nothing is left to derive a cell height from.
    list->getStyle().setNumberFont (nullptr, 0.0f, numberColour);
    list->getStyle().setNameFonts (nullptr, nullptr, nullptr, nullptr, 0.0f, nameColour);
    list->getLayout().setCellSize (0, 0);
    fill (4);
    EXPECT_EQ (list->getLayout().getRowCount(), 1) << "no height at all: one row, not a division by zero";
    EXPECT_EQ (list->getLayout().getColumnCount(), 4);
}

TEST_F (QelScrollableListCtrlTest, RelayoutFollowsANewHeight)
{
    list->setScrollBarThickness();
    fill (8);
    ASSERT_EQ (list->getLayout().getRowCount(), 4); // (100 - 18) / 20

    list->setSize (400, 60);
    // The test asks for the new layout explicitly after resizing. The items stay in their cells:
    // (60 - 18) / 20 gives 2 rows, and eight items then need 4 columns.
    list->relayoutCells();
    EXPECT_EQ (list->getLayout().getRowCount(), 2);
    EXPECT_EQ (list->getLayout().getColumnCount(), 4);

    // With 2 rows, cell 7 is in column 3 and row 1, so its y is 20 + 1.
    EXPECT_EQ (cell (7).getPosition(), juce::Point<int> (3 * list->getLayout().getCellWidth(), 21));
    EXPECT_EQ (list->getCellIndex (&cell (7)), 7);
}

TEST_F (QelScrollableListCtrlTest, AnEmptyListShowsItsEmptyText)
{
    const juce::Colour textColour (0xffff2020);
    list->getStyle().setEmptyText ("No presets", font (boldFont, 20.0f), textColour, juce::Justification::centred, { 0, 0, 400, 100 });

    fill (0);
    EXPECT_EQ (list->getNumCells(), 0);
    // Text edges are antialiased, so the test counts pixels near the text colour instead of equal
    // to it. The same count after filling the list has to be zero, which shows that the text goes
    // away with the first item.
    EXPECT_GT (countPixelsNear (paintToImage (*list, juce::Colours::white), { 0, 0, 400, 100 }, textColour, 40), 20);

    fill (3);
    EXPECT_EQ (countPixelsNear (paintToImage (*list, juce::Colours::white), { 0, 0, 400, 100 }, textColour, 40), 0);
}

TEST_F (QelScrollableListCtrlTest, CellsOutsideTheGridAndIndicesOutsideTheArrayAreIgnored)
{
    fill (4);
    // A cell that was never added to the list stands for a stale or foreign pointer. The calls
    // below pass it, a null pointer or an index past the end, and each has to return without
    // touching the list.
    ScrollableListCell outside;

    EXPECT_EQ (list->getCellIndex (nullptr), -1);
    EXPECT_EQ (list->getCellIndex (&outside), -1);
    EXPECT_EQ (list->getCell (-1), nullptr);
    EXPECT_EQ (list->getCell (list->getNumCells()), nullptr);

    const auto events = recordEvents (*list);
    list->getSelection().cellClicked (&outside, false, {});
    list->getSelection().cellRightPressed (&outside);
    list->getSelection().setCellSelected (99, true, true, false);
    list->getDragAndDrop().setDropHighlight (99, true);
    list->getDragAndDrop().highlightDropRange (&outside, 3, true);
    list->scrollToCell (nullptr);
    list->postCellEvent (nullptr, QelScrollableListCtrl::activateEvent);
    // A code posted by mistake would still be waiting here, so the loop has to run before the
    // record is checked for emptiness.
    pumpMessages();

    EXPECT_TRUE (events->codes.empty());
    EXPECT_EQ (list->getSelection().getNumSelected(), 0);
    EXPECT_FALSE (cell (0).getSlot().isDropHighlighted());
}

//==============================================================================
TEST_F (QelScrollableListCtrlTest, CodeNineIsDeliveredBeforePostEventReturns)
{
    fill (2);
    const auto events = recordEvents (*list);

    list->postEvent (QelScrollableListCtrl::nameEditedEvent);
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::nameEditedEvent });

    // The list holds one waiting code, not a queue, so the second call replaces the first. Code
    // that needs both to arrive has to let the message loop run between them.
    list->postEvent (QelScrollableListCtrl::cellPressedEvent);
    list->postEvent (QelScrollableListCtrl::selectionChangedEvent);
    EXPECT_EQ (events->codes.size(), 1u) << "other codes wait for the message loop";

    pumpMessages();
    EXPECT_EQ (events->codes, (std::vector<int> { QelScrollableListCtrl::nameEditedEvent,
                                                  QelScrollableListCtrl::selectionChangedEvent }))
        << "two codes posted before the loop ran arrive once, as the later one";
}

TEST_F (QelScrollableListCtrlTest, ChangeMessagesFromOtherBroadcastersAreIgnored)
{
    fill (2);
    juce::ChangeBroadcaster stranger;
    const auto events = recordEvents (*list);
    // The callback is public and takes any broadcaster, so a source that is not one of the list's
    // cells, or a null one, must not be turned into an event.
    list->changeListenerCallback (&stranger);
    list->changeListenerCallback (nullptr);
    pumpMessages();
    EXPECT_TRUE (events->codes.empty());
}

//==============================================================================
TEST_F (QelScrollableListCtrlTest, SingleSelectionSelectsOnPressAndReportsIt)
{
    fill (6);
    const auto events = recordEvents (*list);

    press (2);
    EXPECT_EQ (selection(), std::vector<int> { 2 });
    // With single selection a press on a new cell reports cellPressedEvent. With multiple
    // selection the first click on a cell reports selectionChangedEvent instead, as the rename
    // test below shows.
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::cellPressedEvent });

    click (4, ctrl);
    EXPECT_EQ (selection(), std::vector<int> { 4 }) << "Ctrl does not add without multiple selection";
}

TEST_F (QelScrollableListCtrlTest, PressingOneOfSeveralSelectedCellsWaitsForTheRelease)
{
    list->getSelection().setMultiSelect (true);
    fill (8);
    click (1);
    click (3, shift);
    ASSERT_EQ (selection(), (std::vector<int> { 1, 2, 3 }));

    // Recording starts after the set-up clicks, so their codes are not in the record.
    const auto events = recordEvents (*list);
    press (2);
    EXPECT_EQ (selection(), (std::vector<int> { 1, 2, 3 })) << "the press may start a drag of the selection";
    EXPECT_TRUE (events->codes.empty());

    // The release comes without a drag in between, so it finishes the click: the selection shrinks
    // to the pressed cell, and the change is reported now instead of on the press.
    release (2);
    EXPECT_EQ (selection(), std::vector<int> { 2 });
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::selectionChangedEvent });
}

TEST_F (QelScrollableListCtrlTest, ShiftSelectsFromTheAnchorWithoutMovingIt)
{
    list->getSelection().setMultiSelect (true);
    fill (8);
    click (2);
    click (5, shift);
    EXPECT_EQ (selection(), (std::vector<int> { 2, 3, 4, 5 }));

    // A plain Shift click replaces the former range instead of adding to it, so 3 to 5 are dropped
    // and the new range runs from the anchor down to 0.
    click (0, shift);
    EXPECT_EQ (selection(), (std::vector<int> { 0, 1, 2 })) << "the anchor stayed at 2";

    // The Ctrl click adds cell 6 and also makes it the anchor. Ctrl+Shift on 4 then adds 4 to 6
    // and keeps 0 to 2, which Shift alone would have dropped.
    click (6, ctrl);
    click (4, ctrl | shift);
    EXPECT_EQ (selection(), (std::vector<int> { 0, 1, 2, 4, 5, 6 })) << "Ctrl+Shift adds the range from the new anchor";
}

TEST_F (QelScrollableListCtrlTest, CtrlAddsOnPressAndRemovesOnReleaseOnlyWhenThePressChangedNothing)
{
    list->getSelection().setMultiSelect (true);
    fill (6);
    click (1);

    press (3, ctrl);
    EXPECT_EQ (selection(), (std::vector<int> { 1, 3 })) << "added on the press";
    // The release has to know that its own press added the cell; a plain toggle on release would
    // take cell 3 straight out again.
    release (3, ctrl);
    EXPECT_EQ (selection(), (std::vector<int> { 1, 3 })) << "the press changed the selection: the release keeps it";

    press (1, ctrl);
    EXPECT_EQ (selection(), (std::vector<int> { 1, 3 })) << "a selected cell waits for the release";
    release (1, ctrl);
    EXPECT_EQ (selection(), std::vector<int> { 3 });
}

TEST_F (QelScrollableListCtrlTest, AQuickClickIsHandledWholeWithTheKeysOfItsOwnEvents)
{
    // Press and release both come before the list hears of either, and the keys are held only in
    // the events, as when the message thread was busy through the click.
    list->getSelection().setMultiSelect (true);
    fill (6);
    click (1);

    const auto quickClick = [this] (int index, int modifiers)
    {
        auto& target = cell (index);
        // The loop does not run between the two calls, so the list learns of the press when the
        // release has already happened. It has to rely on the modifiers stored with the events, as
        // no key is really held down.
        target.mouseDown (mouseAt (target, { 30, 10 }, left | modifiers));
        target.mouseUp (mouseAt (target, { 30, 10 }, left | modifiers));
        WidgetTesting::pumpMessages();
    };

    quickClick (3, ctrl);
    EXPECT_EQ (selection(), (std::vector<int> { 1, 3 })) << "the press added the cell; its release kept it";

    // The Ctrl click before this one moved the anchor to 3, so Shift selects 3 to 5 and drops cell
    // 1.
    quickClick (5, shift);
    EXPECT_EQ (selection(), (std::vector<int> { 3, 4, 5 })) << "Shift ran from the anchor";

    quickClick (0, 0);
    EXPECT_EQ (selection(), std::vector<int> { 0 });
}

TEST_F (QelScrollableListCtrlTest, ASecondClickOnTheOnlySelectedEditableCellAsksForARename)
{
    list->getSelection().setMultiSelect (true);
    list->getStyle().setCellsEditable (true);
    makeItems (4);
    items[2]->setNameEditFlag (PickerItem::editable, true);
    list->resetCells (itemPointers());
    const auto events = recordEvents (*list);

    // The first click changes the selection, so it reports that and does not ask for a rename.
    click (2);
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::selectionChangedEvent });

    events->codes.clear();
    // Now the press changes nothing and reports cellPressedEvent, and the release asks for the
    // rename. The cell has to be the sole selected one and editable.
    click (2);
    EXPECT_EQ (events->codes, (std::vector<int> { QelScrollableListCtrl::cellPressedEvent,
                                                  QelScrollableListCtrl::renameRequestEvent }));

    // Items say whether they are editable: item 1 is not.
    click (1);
    events->codes.clear();
    click (1);
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::cellPressedEvent });
}

TEST_F (QelScrollableListCtrlTest, CellsWithoutAnItemTakeTheListsEditableFlag)
{
    list->getStyle().setCellsEditable (true);
    // Two items in four columns give one row of four cells, so cells 2 and 3 have no item to ask
    // and use the list's flag.
    list->getLayout().setLayoutMode (1, 4);
    fill (2);
    EXPECT_FALSE (cell (0).getSlot().isEditable()) << "the item's own flag wins";
    EXPECT_TRUE (cell (3).getSlot().isEditable());
}

TEST_F (QelScrollableListCtrlTest, ARightPressSelectsAnUnselectedCellAndTheReleaseIsReported)
{
    list->getSelection().setMultiSelect (true);
    fill (6);
    click (1);
    click (2, ctrl);
    const auto events = recordEvents (*list);

    const auto rightClick = [this] (int index)
    {
        cell (index).mouseDown (mouseAt (cell (index), { 30, 10 }, right));
        // Pumping between press and release lets the code of the press arrive; otherwise
        // rightReleaseEvent would replace a waiting selectionChangedEvent.
        pumpMessages();
        cell (index).mouseUp (mouseAt (cell (index), { 30, 10 }, right));
        pumpMessages();
    };

    rightClick (2);
    EXPECT_EQ (selection(), (std::vector<int> { 1, 2 })) << "a selected cell keeps the selection";
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::rightReleaseEvent });

    events->codes.clear();
    rightClick (4);
    EXPECT_EQ (selection(), std::vector<int> { 4 });
    EXPECT_EQ (events->codes, (std::vector<int> { QelScrollableListCtrl::selectionChangedEvent,
                                                  QelScrollableListCtrl::rightReleaseEvent }));
}

TEST_F (QelScrollableListCtrlTest, AClickOnTheIconReportsTheIconWhenAsked)
{
    list->getLayout().setIconColumnWidth (16);
    list->getSelection().setIconClickEvent (true);
    makeItems (3);
    juce::DrawableRectangle square;
    square.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
    // The item gets a copy of its own, so it does not depend on the local drawable, which ends
    // with the test.
    items[1]->icon = square.createCopy();
    items[1]->hasIcon = true;
    list->resetCells (itemPointers());
    const auto events = recordEvents (*list);

    // The point lies within the 16-pixel icon column, and the press alone brings the event,
    // without a release. The same point on cell 0 below is an ordinary press, since what counts is
    // whether the cell has an icon.
    cell (1).mouseDown (mouseAt (cell (1), { 5, 5 }, left));
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::iconOrSpaceEvent });

    events->codes.clear();
    cell (0).mouseDown (mouseAt (cell (0), { 5, 5 }, left));
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::cellPressedEvent }) << "cell 0 has no icon";
}

TEST_F (QelScrollableListCtrlTest, SelectingByValuePassesEmptyCellsOverAndMarksTheCurrentCell)
{
    list->getLayout().setLayoutMode (1, 1);
    makeItems (5);
    // Item 3 takes the value that an empty cell also answers with, and cell 0 is emptied below. A
    // search that stopped at the first match would end at cell 0 instead of 3.
    items[3]->value = 0;
    auto pointers = itemPointers();
    pointers.set (0, nullptr);
    list->resetCells (pointers);
    const auto events = recordEvents (*list);

    EXPECT_TRUE (list->getSelection().selectItemById (0, true)) << "the empty cell 0 also has value 0";
    EXPECT_EQ (selection(), std::vector<int> { 3 });
    EXPECT_EQ (list->getSelection().getCurrentCellIndex(), 3);

    EXPECT_TRUE (list->getSelection().selectItemById (2, false));
    EXPECT_EQ (selection(), std::vector<int> { 2 });
    EXPECT_EQ (list->getSelection().getCurrentCellIndex(), 2);

    // A value that is not found still clears the old selection and the current cell, so a caller
    // cannot count on the former state after false is returned.
    EXPECT_FALSE (list->getSelection().selectItemById (77, false));
    EXPECT_TRUE (selection().empty());
    EXPECT_EQ (list->getSelection().getCurrentCellIndex(), -1);

    pumpMessages();
    EXPECT_TRUE (events->codes.empty()) << "selecting by value posts nothing";
}

TEST_F (QelScrollableListCtrlTest, SelectAllAndInvertPassEmptyCellsOver)
{
    list->getSelection().setMultiSelect (true);
    list->getLayout().setLayoutMode (1, 4);
    fill (6);
    // Six items in four columns make 2 rows and 8 cells, so cells 6 and 7 are empty. Marking one
    // by hand shows that selectAll also clears empty cells instead of merely skipping them.
    cell (7).getSlot().setSelected (true);
    const auto events = recordEvents (*list);

    list->getSelection().selectAll();
    EXPECT_EQ (selection(), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::selectionChangedEvent });
    EXPECT_TRUE (list->getSelection().isSelectionContiguous());

    // The first flag is the new state. The second drops the other cells when true, and the third
    // is false here so that no event is posted.
    list->getSelection().setCellSelected (2, false, false, false);
    EXPECT_FALSE (list->getSelection().isSelectionContiguous());
    // Again an empty cell is marked beforehand: the inversion has to turn cell 2 on, the other
    // five items off, and leave the empty cells unselected.
    cell (6).getSlot().setSelected (true);
    list->getSelection().invertSelection();
    EXPECT_EQ (selection(), std::vector<int> { 2 });
    pumpMessages();
    EXPECT_EQ (events->codes.size(), 1u) << "inverting posts nothing";
}

//==============================================================================
TEST_F (QelScrollableListCtrlTest, ArrowsMoveDownEachColumnAndOnToTheNext)
{
    list->getLayout().setLayoutMode (2, 4);
    fill (11); // columns of 4, 4 and 3 items; the last cell is empty
    const auto selectedAfter = [this] (int start, int keyCode)
    {
        // Each move starts from a selection of exactly one cell, so one case does not influence
        // the next.
        list->getSelection().setCellSelected (start, true, true, false);
        EXPECT_TRUE (key (keyCode));
        return selection();
    };

    // Cell 0 has no cell before it, so Up goes to the bottom of its own column, cell 3.
    EXPECT_EQ (selectedAfter (0, juce::KeyPress::upKey), std::vector<int> { 3 }) << "up from the first cell";
    EXPECT_EQ (selectedAfter (3, juce::KeyPress::downKey), std::vector<int> { 4 }) << "down from the bottom of column 0";
    EXPECT_EQ (selectedAfter (4, juce::KeyPress::upKey), std::vector<int> { 3 }) << "up from the top of column 1";
    EXPECT_EQ (selectedAfter (5, juce::KeyPress::downKey), std::vector<int> { 6 });
    EXPECT_EQ (selectedAfter (10, juce::KeyPress::downKey), std::vector<int> { 10 }) << "the empty cell is passed over";
    EXPECT_EQ (selectedAfter (8, juce::KeyPress::upKey), std::vector<int> { 7 });
    // Left and Right step by a whole column, which is four indices here: 9 - 4 = 5 and 6 + 4 = 10.
    // Where the target falls outside the grid, as 1 - 4 does, or on the empty cell 11, the
    // selection stays where it was.
    EXPECT_EQ (selectedAfter (9, juce::KeyPress::leftKey), std::vector<int> { 5 });
    EXPECT_EQ (selectedAfter (1, juce::KeyPress::leftKey), std::vector<int> { 1 }) << "no wrap to another row";
    EXPECT_EQ (selectedAfter (6, juce::KeyPress::rightKey), std::vector<int> { 10 });
    EXPECT_EQ (selectedAfter (7, juce::KeyPress::rightKey), std::vector<int> { 7 }) << "row 3 of the last column is empty";

    list->getSelection().setCellSelected (5, true, true, false);
    EXPECT_FALSE (key (juce::KeyPress::rightKey, ctrl)) << "Ctrl+Right is left to the parents";
    EXPECT_EQ (selection(), std::vector<int> { 5 });
}

TEST_F (QelScrollableListCtrlTest, ArrowsWithoutASelectionStartFromTheLastSelectedValueOrTheCurrentCell)
{
    list->getLayout().setLayoutMode (2, 4);
    fill (8);

    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (selection(), std::vector<int> { 0 }) << "the cell of the last selected value (0 so far), not moved";

    list->getSelection().selectItemById (6, false);
    // Index -1 clears the selection but not the remembered value. That value is used as a cell
    // index, which leads to cell 6 because the fixture's items have values equal to their
    // positions.
    list->getSelection().setCellSelected (-1, false, false, false);
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (selection(), std::vector<int> { 6 }) << "the cell of the last selected value, not moved";

    list->getSelection().setCellSelected (-1, false, false, false);
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_EQ (selection(), std::vector<int> { 6 }) << "the current cell, not moved";

    // A value that is no cell index starts from the first cell.
    list->getSelection().selectItemById (1000, false);
    // The failed search left neither a selection nor a current cell, and 1000 lies outside the
    // grid, so the first cell is what remains to start from.
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_EQ (selection(), std::vector<int> { 0 });
}

TEST_F (QelScrollableListCtrlTest, ArrowMovesReportTheirEventWhenAsked)
{
    fill (6);
    list->setArrowKeyNotify (true);
    list->getSelection().setCellSelected (1, true, true, false);
    const auto events = recordEvents (*list);

    EXPECT_TRUE (key (juce::KeyPress::downKey));
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::cellPressedEvent });

    events->codes.clear();
    list->getLayout().setLayoutMode (1, 1);
    // With one item there is one cell, so Down has nowhere to go. The key still counts as handled,
    // which keeps it from reaching the parents.
    fill (1);
    list->getSelection().setCellSelected (0, true, true, false);
    EXPECT_TRUE (key (juce::KeyPress::downKey)) << "a move that stays on the cell is consumed";
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::selectionChangedEvent })
        << "and reports no arrow event";
}

TEST_F (QelScrollableListCtrlTest, CtrlASelectsAllOnlyWithMultipleSelection)
{
    fill (5);
    // False means that the key was not used, so the parents may still handle it.
    EXPECT_FALSE (key ('A', ctrl));
    EXPECT_TRUE (selection().empty());

    list->getSelection().setMultiSelect (true);
    EXPECT_FALSE (key ('A')) << "A alone";
    EXPECT_TRUE (key ('A', ctrl));
    EXPECT_EQ (list->getSelection().getNumSelected(), 5);
}

TEST_F (QelScrollableListCtrlTest, ReturnAndSpaceReportTheirEvents)
{
    list->getSelection().setMultiSelect (true);
    fill (5);
    const auto events = recordEvents (*list);

    EXPECT_FALSE (key (juce::KeyPress::returnKey)) << "nothing selected";
    EXPECT_FALSE (key (juce::KeyPress::spaceKey)) << "nothing selected";

    list->getSelection().setCellSelected (2, true, true, false);
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::activateEvent });

    events->codes.clear();
    list->setReturnKeyEvent (QelScrollableListCtrl::cellPressedEvent);
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    EXPECT_TRUE (key (juce::KeyPress::spaceKey));
    // Both keys were handled before the loop ran, so the code posted for Return was replaced by
    // the one for Space. For Return, this step checks just that the key is consumed.
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::iconOrSpaceEvent });

    events->codes.clear();
    // Cell 3 joins cell 2 because the second flag is false. Return needs exactly one selected cell
    // and refuses here.
    list->getSelection().setCellSelected (3, true, false, false);
    EXPECT_FALSE (key (juce::KeyPress::returnKey)) << "two cells selected";
    list->setReturnKeyEvent (0);
    // Cell 2 is alone again, so the next refusal comes from the event code 0, which switches
    // Return off, and not from the number of selected cells.
    list->getSelection().setCellSelected (3, false, false, false);
    EXPECT_FALSE (key (juce::KeyPress::returnKey)) << "Return switched off";
    list->setSpaceKeyEvent (false);
    EXPECT_FALSE (key (juce::KeyPress::spaceKey)) << "Space switched off";
    EXPECT_FALSE (key ('x'));
    pumpMessages();
    EXPECT_TRUE (events->codes.empty());
}

TEST_F (QelScrollableListCtrlTest, ADisabledListHandlesNoKeys)
{
    list->getSelection().setMultiSelect (true);
    fill (5);
    list->getSelection().setCellSelected (1, true, true, false);
    list->setEnabled (false);
    EXPECT_FALSE (key (juce::KeyPress::downKey));
    EXPECT_FALSE (key ('A', ctrl));
    // The selection made before disabling stays: a disabled list ignores keys but does not forget
    // its state.
    EXPECT_EQ (selection(), std::vector<int> { 1 });
    EXPECT_FALSE (cell (0).isEnabled()) << "the cells follow the list";
}

TEST_F (QelScrollableListCtrlTest, ScrollingToACellMovesTheLeastDistance)
{
    makeList (250, 100);
    fill (40);
    const auto rows = list->getLayout().getRowCount();
    const auto width = list->getLayout().getCellWidth();
    const auto visibleWidth = list->getViewport().getMaximumVisibleWidth();
    // The last step moves to column 8, so at least nine columns have to exist.
    ASSERT_GE (list->getLayout().getColumnCount(), 9);

    list->scrollToCell (&cell (4 * rows));
    // Index 4 * rows is the top cell of column 4, whose right edge lies at 5 * width. Aligning
    // that edge with the right side of the view is the shortest move that shows the whole cell.
    EXPECT_EQ (list->getViewPosition().x, 5 * width - visibleWidth) << "the right edge brought to the right edge";

    list->scrollToCell (&cell (4 * rows + 1));
    EXPECT_EQ (list->getViewPosition().x, 5 * width - visibleWidth) << "already shown";

    list->scrollToCell (&cell (rows));
    EXPECT_EQ (list->getViewPosition().x, width) << "the left edge brought to the left edge";

    // Without a selection the key selects cell 0 instead of moving on from it, and the view
    // follows back to the start.
    EXPECT_TRUE (key (juce::KeyPress::rightKey)) << "nothing selected: from the first cell";
    EXPECT_EQ (list->getViewPosition().x, 0);
    list->getSelection().setCellSelected (7 * rows, true, true, false);
    // Right goes from column 7 to column 8, whose right edge is at 9 * width.
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_EQ (list->getViewPosition().x, 9 * width - visibleWidth) << "a keyboard move shows its cell";
}

//==============================================================================
TEST_F (QelScrollableListCtrlTest, AutoScrollArmsThenScrollsAFifthOfACellPerStep)
{
    ManualClock clock;
    // The override is declared after the clock it refers to, so it ends first and the real clock
    // is back before the manual one is destroyed.
    const MillisecondClock::ScopedOverride useClock (clock);
    makeList (250, 100);
    fill (40);
    const auto width = list->getLayout().getCellWidth();
    // The last pixel column that is visible, and so the deepest point inside the right border that
    // a drag can reach without leaving the view.
    const auto edge = list->getViewport().getMaximumVisibleWidth() - 1;
    auto& first = cell (0);

    list->getDragAndDrop().autoScrollForDrag (&first, { 10, 5 }, false);
    EXPECT_EQ (list->getDragAndDrop().getAutoScrollState(), 1) << "the first call arms";

    // Steps of 100 ms stay well below the one-second gap after which the state is armed again.
    clock.advance (100);
    // The move is measured from the point where the first call armed. Exactly a third of a cell is
    // not yet enough to start scrolling.
    list->getDragAndDrop().autoScrollForDrag (&first, { 10 + width / 3, 5 }, false);
    EXPECT_EQ (list->getDragAndDrop().getAutoScrollState(), 1) << "not beyond a third of a cell";

    clock.advance (100);
    list->getDragAndDrop().autoScrollForDrag (&first, { edge, 5 }, false);
    EXPECT_EQ (list->getDragAndDrop().getAutoScrollState(), 2);
    EXPECT_EQ (list->getViewPosition().x, 0) << "switching to scrolling does not scroll yet";

    clock.advance (100);
    list->getDragAndDrop().autoScrollForDrag (&first, { edge, 5 }, false);
    EXPECT_EQ (list->getViewPosition().x, width / 5);

    clock.advance (100);
    // The point is relative to cell 0, which has moved left by width / 5, so adding that much
    // keeps the mouse at the same place in the view. The border is a third of a cell wide, so its
    // last pixel is width / 3 - 1 deep. For a width of 120 that is 39 pixels: below the Ctrl limit
    // of 120, but above the 24 allowed without Ctrl.
    list->getDragAndDrop().autoScrollForDrag (&first, { edge + width / 5, 5 }, true);
    EXPECT_EQ (list->getViewPosition().x, width / 5 + width / 3 - 1)
        << "with Ctrl a whole cell at most, here the mouse's distance into the border";

    clock.advance (1001);
    list->getDragAndDrop().autoScrollForDrag (&first, { edge, 5 }, false);
    EXPECT_EQ (list->getDragAndDrop().getAutoScrollState(), 1) << "more than a second without a call arms again";
    EXPECT_EQ (list->getViewPosition().x, width / 5 + width / 3 - 1);
}

//==============================================================================
TEST_F (QelScrollableListCtrlTest, ScalingReachesTheCells)
{
    list->setTopLeftPosition (10, 20);
    // Empty unscaled bounds make setScale take the list's present bounds as the unscaled ones,
    // here 10, 20, 400, 100.
    list->setUnscaledBounds (0, 0, 0, 0);
    fill (3);
    list->setScale (1.5, true);
    EXPECT_EQ (list->getUnscaledBounds(), juce::Rectangle<int> (10, 20, 400, 100));
    EXPECT_EQ (cell (1).getScale(), 1.5);
    // The cell keeps its bounds in unscaled pixels: cell 1 is in row 1, so y is 20 + 1, and its
    // height stays 20 at a scale of 1.5.
    EXPECT_EQ (cell (1).getUnscaledBounds(), juce::Rectangle<int> (0, 21, list->getLayout().getCellWidth(), 20));
    EXPECT_FALSE (list->getTransform().isIdentity());
}

TEST_F (QelScrollableListCtrlTest, TheAppearanceReachesPresentCells)
{
    fill (2);
    const juce::Colour newName (0xff00ff00);
    // The cells exist already and resetCells is not called again, so the style has to pass its
    // changes on to them itself.
    list->getStyle().setNameFonts (nullptr, nullptr, nullptr, nullptr, 13.0f, newName);
    list->getStyle().setCellColours (juce::Colours::yellow, juce::Colours::orange, juce::Colours::red);
    cell (0).getSlot().setSelected (true);

    const auto image = paintToImage (cell (0), juce::Colours::black);
    // Orange is the second of the three colours, the one for a selected cell. The pixel lies near
    // the cell's corner, away from the text.
    EXPECT_TRUE (isNear (pixelAt (image, 2, 1), juce::Colours::orange));
    EXPECT_GT (countPixelsNear (image, image.getBounds(), newName, 60), 5) << "the selected name is in the new colour";
}
} // namespace

namespace
{
TEST_F (QelScrollableListCtrlTest, QueriesAnswerFromTheCells)
{
    list->getLayout().setLayoutMode (1, 4);
    fill (6);
    // This count comes from the list's height alone and ignores the grid, which has just 2 rows
    // for six items in four columns.
    EXPECT_EQ (list->getVisibleRowCount(), 5) << "100 / 20";
    EXPECT_EQ (list->getSelection().getFirstSelectedCell(), nullptr);

    cell (7).getSlot().setSelected (true);
    EXPECT_EQ (list->getSelection().getFirstSelectedCell(), &cell (7));
    EXPECT_EQ (list->getSelection().getFirstSelectedNonEmptyCell(), nullptr) << "cell 7 is empty";
    cell (2).getSlot().setSelected (true);
    EXPECT_EQ (list->getSelection().getFirstSelectedNonEmptyCell(), &cell (2));

    juce::Array<ScrollableListCell*> selected;
    list->getSelection().getSelectedCells (selected);
    // The cells come in grid order although cell 7 was selected first, and the empty one is
    // included.
    EXPECT_EQ (selected, juce::Array<ScrollableListCell*> ({ &cell (2), &cell (7) }));

    // A cell height of 0 has to answer 0 rows here instead of dividing by it.
    list->getLayout().setCellSize (120, 0);
    EXPECT_EQ (list->getVisibleRowCount(), 0);
}

TEST_F (QelScrollableListCtrlTest, HoverFollowsTheMouseOverEnabledCells)
{
    fill (3);
    cell (1).mouseEnter (mouseAt (cell (1), { 5, 5 }));
    EXPECT_TRUE (cell (1).isHovered());
    cell (1).mouseExit (mouseAt (cell (1), { 5, 5 }));
    EXPECT_FALSE (cell (1).isHovered());

    // Disabling the list reaches its cells, so entering one no longer makes it hovered.
    list->setEnabled (false);
    cell (1).mouseEnter (mouseAt (cell (1), { 5, 5 }));
    EXPECT_FALSE (cell (1).isHovered());
}
} // namespace

TEST_F (QelScrollableListCtrlTest, ARebuildReusesCellsAsIfTheyWereNew)
{
    // A list that held marked, selected, highlighted and edited cells, rebuilt with fewer and
    // then more items, looks and behaves as a list built from those items alone.
    list->getLayout().setLayoutMode (1, 1);
    list->getLayout().setIconColumnWidth (16);
    makeItems (5);
    juce::DrawableRectangle square;
    square.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
    square.setFill (juce::Colours::red);
    items[0]->icon = square.createCopy();
    items[0]->hasIcon = true;
    items[1]->highlightSet = true;
    items[1]->highlightColour = juce::Colours::green;
    items[2]->colourMarkSet = true;
    items[2]->colourMark = juce::Colours::orange;
    items[3]->setNameEditFlag (PickerItem::editable, true);
    list->resetCells (itemPointers());

    // From here on, the cells are given state that a rebuild must wipe: selected and current,
    // hover, drop highlight, a reserved name with an open editor, refusal of files and an event
    // code not yet delivered.
    ASSERT_TRUE (list->getSelection().selectItemById (0, false));
    cell (1).setHover (true);
    cell (2).getSlot().setDropHighlight (true);
    cell (3).getNameEditor().addReservedName ("Taken");
    ASSERT_TRUE (cell (3).showEditor());
    cell (4).setAcceptsFiles (false);
    cell (4).postEvent (ScrollableListCell::pressEvent, true);

    const auto rebuildWith = [this] (int count)
    {
        makeItems (count);
        // The last item gets a name of its own, so texts left over from the earlier contents would
        // show up in the images.
        items[count - 1]->nameText = "Rebuilt " + juce::String (count);
        list->resetCells (itemPointers());
    };

    // Three items first shrink the list from five cells, then five bring it back to its former
    // size, so cells are tested both when kept and when needed again.
    for (const auto count : { 3, 5 })
    {
        SCOPED_TRACE (count);
        rebuildWith (count);
        ASSERT_EQ (list->getNumCells(), count);
        EXPECT_EQ (list->getContent().getNumChildComponents(), count);

        for (int i = 0; i < count; ++i)
        {
            auto& c = cell (i);
            // The order of the child components has to match the cell order, since it decides
            // which cell is painted on top. The child count above shows that surplus cells were
            // removed from the content.
            EXPECT_EQ (list->getContent().getChildComponent (i), &c);
            EXPECT_EQ (list->getCellIndex (&c), i);
            EXPECT_FALSE (c.getSlot().isSelected() || c.getSlot().isCurrent() || c.isHovered() || c.getSlot().isDropHighlighted() || c.isEditing());
            EXPECT_FALSE (c.getPainter().hasIconDrawable());
            EXPECT_FALSE (c.getSlot().isEditable());
            EXPECT_EQ (c.getEvent(), 0);
            EXPECT_FALSE (c.getNameEditor().getLabel().isVisible());
        }

        const auto reused = paintToImage (*list, juce::Colours::white);
        // makeList puts its result into the list member, so the reused list is moved out first to
        // keep it alive. The new list gets the same size, layout and items, which leaves the
        // history of the cells as the one difference.
        auto reusedList = std::move (list);
        makeList (reusedList->getWidth(), reusedList->getHeight());
        list->getLayout().setLayoutMode (1, 1);
        list->getLayout().setIconColumnWidth (16);
        list->resetCells (itemPointers());
        const auto built = paintToImage (*list, juce::Colours::white);
        // The reused list goes back into the member for the next pass, and the freshly built one
        // is destroyed.
        list = std::move (reusedList);

        // Comparing images also catches leftover state that none of the getters above reports.
        for (int y = 0; y < built.getHeight(); ++y)
            for (int x = 0; x < built.getWidth(); ++x)
                ASSERT_EQ (reused.getPixelAt (x, y), built.getPixelAt (x, y)) << "at " << x << ", " << y;
    }

    // An empty array has to take away the cells as well as their child components, not just leave
    // them blank.
    list->resetCells ({});
    EXPECT_EQ (list->getNumCells(), 0);
    EXPECT_EQ (list->getContent().getNumChildComponents(), 0);
}

/*
 * Drives a list's drag and drop without a real drag: the tests call the framework's callbacks
 * (interest, enter, move, exit, drop) on the cells or the list with hand-made details. A drop is
 * reported as an event code that arrives only after pumpMessages(), and the list's drag-and-drop
 * object is then asked for the dragged cells, the target and the insert position. The cases cover
 * drops within the list, from another list and of files, then the conditions under which a drag
 * starts or is refused. Highlights are read from the model.
 */
#include "ListTesting.h"
#include "platform/MillisecondClock.h"

using namespace ListTesting;
using namespace WidgetTesting;

namespace
{
/** Drag details as the framework hands them to a target: the description, the source and the
    position in the target's coordinates. */
juce::DragAndDropTarget::SourceDetails dragFrom (juce::Component* source, const juce::String& description,
                                                 juce::Point<int> position = { 30, 10 })
{
    return { juce::var (description), source, position };
}

// Gives each test a multi-select list with the drag id "slots". The id is what turns drag and drop
// on: a list without one neither starts nor takes drags, as NothingIsTakenWhileDragAndDropIsOff
// checks. The base set-up runs first because the other lines use the list.
class ListDragAndDropTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        list->getSelection().setMultiSelect (true);
        list->getDragAndDrop().setDragId ("slots");
    }

    /** Items that allow swap, move and copy as given, with or without insert positions. */
    void fillWithPermissions (int n, bool swap, bool move, bool copy, bool insert = false)
    {
        makeItems (n);

        // The flags are set before resetCells() hands the items to the list, so its cells start
        // out with the permissions under test.
        for (auto* item : items)
        {
            item->setCellFlag (PickerItem::swapAllowed, swap);
            item->setCellFlag (PickerItem::moveAllowed, move);
            item->setCellFlag (PickerItem::copyAllowed, copy);
            item->setCellFlag (PickerItem::insertPositions, insert);
        }

        list->resetCells (itemPointers());
    }

    /** The highlighted cells' indices. */
    std::vector<int> highlighted() const
    {
        // Goes through the model's flags by index and not through cell components, so a cell needs
        // no component on screen to be counted.
        std::vector<int> indices;

        for (int i = 0; i < list->getNumCells(); ++i)
            if (list->getModel().getSlotFlag (i, ListItemModel::dropHighlightFlag))
                indices.push_back (i);

        return indices;
    }
};

//==============================================================================
TEST_F (ListDragAndDropTest, TheDropModeFollowsThePermissionsAndTheModifierKeys)
{
    // The modes are 0 for no drop, 1 for move, 2 for copy and 3 for swap. Without keys the first
    // permitted of swap, move and copy wins. Shift asks for a copy and ctrl for a move, and either
    // falls back to the plain mode if its wish is forbidden: with swap and move but no copy, shift
    // gives 3 and ctrl gives 1. Both keys together count as none.
    struct Row
    {
        bool swap, move, copy;
        int plain, withShift, withCtrl, withBoth;
    };

    const Row table[] = {
        { true, true, true, 3, 2, 1, 3 },  { true, true, false, 3, 3, 1, 3 },
        { true, false, true, 3, 2, 3, 3 }, { true, false, false, 3, 3, 3, 3 },
        { false, true, true, 1, 2, 1, 1 }, { false, true, false, 1, 1, 1, 1 },
        { false, false, true, 2, 2, 2, 2 }, { false, false, false, 0, 0, 0, 0 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (juce::String ("swap ") + (row.swap ? "yes" : "no") + ", move " + (row.move ? "yes" : "no")
                      + ", copy " + (row.copy ? "yes" : "no"));
        fillWithPermissions (1, row.swap, row.move, row.copy);
        const std::pair<int, int> states[] = {
            { 0, row.plain }, { shift, row.withShift }, { ctrl, row.withCtrl }, { ctrl | shift, row.withBoth }
        };

        for (auto [modifiers, expected] : states)
        {
            const HeldModifiers held (modifiers);
            EXPECT_EQ (cell (0).getDropMode(), expected) << "modifiers " << modifiers;
        }
    }
}

TEST_F (ListDragAndDropTest, ADropWithinTheListReportsItsModeAndTheDraggedCells)
{
    fillWithPermissions (6, true, true, true);
    list->getSelection().setCellSelected (1, true, true, false);
    // The false in third place adds cell 2 to the selection; the true above starts a new one. Both
    // cells are in the drag, as the { 1, 2 } below shows.
    list->getSelection().setCellSelected (2, true, false, false);
    // One start serves all four drops below, so a drop must not forget which cells are dragged.
    EXPECT_TRUE (list->getDragAndDrop().startDrag());
    const auto events = recordEvents (*list);

    const std::pair<int, int> drops[] = { { 0, QelScrollableListCtrl::swapDropEvent },
                                          { shift, QelScrollableListCtrl::copyDropEvent },
                                          { ctrl, QelScrollableListCtrl::moveDropEvent },
                                          { ctrl | shift, QelScrollableListCtrl::swapDropEvent } };

    for (auto [modifiers, expected] : drops)
    {
        const HeldModifiers held (modifiers);
        // Emptied for each pair, so that the comparison sees the codes of one drop only.
        events->codes.clear();
        const auto details = dragFrom (&cell (1), "slots");
        ASSERT_TRUE (cell (4).isInterestedInDragSource (details));
        cell (4).itemDragEnter (details);
        cell (4).itemDropped (details);
        pumpMessages();
        EXPECT_EQ (events->codes, std::vector<int> { expected }) << "modifiers " << modifiers;
    }

    juce::Array<int> dragged;
    int target = -1;
    EXPECT_TRUE (list->getDragAndDrop().isInternalDrop());
    ASSERT_TRUE (list->getDragAndDrop().getInternalDrop (dragged, target));
    EXPECT_EQ (dragged, juce::Array<int> ({ 1, 2 }));
    EXPECT_EQ (target, 4);
    EXPECT_EQ (list->getDragAndDrop().getForeignDropSource(), nullptr);
    EXPECT_TRUE (highlighted().empty()) << "a drop clears every highlight";
}

TEST_F (ListDragAndDropTest, CellsDraggedFarFromTheStartDropAfterTheViewScrolledBack)
{
    fillWithPermissions (10000, true, true, true);
    const auto rows = list->getLayout().getRowCount();
    // Cells run down each column before the next begins, so the index divided by the row count is
    // the column, and the column times the cell width is the scroll position. With 4 rows, for
    // example, cell 9000 would be in column 2250.
    list->setViewPosition ({ (9000 / rows) * list->getLayout().getCellWidth(), 0 });
    click (9000);
    click (9001, shift);
    ASSERT_EQ (selection(), std::vector<int> ({ 9000, 9001 }));
    ASSERT_TRUE (list->getDragAndDrop().startDrag());

    // Kept from before the scroll because the drag details must name the very component the drag
    // started from. If the list reused it for another index once it left the view, the drop would
    // come from the wrong cell.
    auto* dragged = &cell (9000);
    list->setViewPosition ({ 0, 0 });
    EXPECT_EQ (dragged->getParentComponent(), &list->getContent()) << "the cell a drag started from stays";
    EXPECT_EQ (list->getCellIndex (dragged), 9000);

    const auto events = recordEvents (*list);
    const auto details = dragFrom (dragged, "slots");
    ASSERT_TRUE (cell (3).isInterestedInDragSource (details));
    cell (3).itemDragEnter (details);
    cell (3).itemDropped (details);
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::swapDropEvent });

    juce::Array<int> indices;
    int target = -1;
    ASSERT_TRUE (list->getDragAndDrop().getInternalDrop (indices, target));
    EXPECT_EQ (indices, juce::Array<int> ({ 9000, 9001 }));
    EXPECT_EQ (target, 3);
}

TEST_F (ListDragAndDropTest, AMoveDropGoesBeforeOrAfterTheCellByTheThirdItIsOver)
{
    // With swap forbidden, a drop without keys is a move, the mode that can go between cells.
    fillWithPermissions (4, false, true, false, true);
    list->getSelection().setCellSelected (0, true, true, false);
    list->getDragAndDrop().startDrag();
    auto& target = cell (2);
    const auto h = target.getHeight();
    // The hover heights below assume 20 pixels, whose thirds end at about 6.7 and 13.3: y 2 is in
    // the upper, 10 in the middle and 18 in the lower third.
    ASSERT_EQ (h, 20);

    struct Hover
    {
        // Position 1 inserts before the cell, 2 after it, and 0 drops onto it.
        int y, position;
        bool lineAtTop, lineAtBottom;
    };

    const Hover hovers[] = { { 2, 1, true, false }, { 10, 0, false, false }, { 18, 2, false, true } };

    for (const auto& hover : hovers)
    {
        SCOPED_TRACE (hover.y);
        const auto details = dragFrom (&cell (0), "slots", { 60, hover.y });
        target.itemDragEnter (details);
        target.itemDragMove (details);
        EXPECT_EQ (target.getInsertPosition(), hover.position);

        // The insert line is looked for in the pixel rows 1 and 19, near the right edge. The
        // middle row must show the hover colour for all three positions.
        const auto image = paintToImage (target, juce::Colours::white);
        EXPECT_EQ (isNear (pixelAt (image, target.getWidth() - 4, 1), juce::Colours::black), hover.lineAtTop);
        EXPECT_EQ (isNear (pixelAt (image, target.getWidth() - 4, h - 1), juce::Colours::black), hover.lineAtBottom);
        EXPECT_TRUE (isNear (pixelAt (image, target.getWidth() - 4, h / 2), hoverColour)) << "the hover background";

        target.itemDropped (details);
        // The list keeps the position for whoever handles the drop event, while the cell resets
        // its own at once.
        EXPECT_EQ (list->getDragAndDrop().getDropInsertPosition(), hover.position);
        EXPECT_EQ (target.getInsertPosition(), 0) << "back to onto after the drop";
    }

    // A copy drop has no insert position.
    fillWithPermissions (4, false, true, true, true);
    list->getSelection().setCellSelected (0, true, true, false);
    // Shift makes the drop a copy. The same y of 2 gave position 1 for a move.
    const HeldModifiers held (shift);
    cell (2).itemDragMove (dragFrom (&cell (0), "slots", { 60, 2 }));
    EXPECT_EQ (cell (2).getInsertPosition(), 0);
}

TEST_F (ListDragAndDropTest, DraggingTwoCellsHighlightsTheRangeTheyWouldCover)
{
    list->getLayout().setLayoutMode (1, 1);
    fill (6);
    list->getSelection().setCellSelected (0, true, true, false);
    list->getSelection().setCellSelected (1, true, false, false);
    // No drag is started here, and the details name cell 0 alone, so the range of two comes from
    // the selection.
    const auto details = dragFrom (&cell (0), "slots");

    cell (4).itemDragEnter (details);
    cell (4).itemDragMove (details);
    EXPECT_EQ (highlighted(), (std::vector<int> { 4, 5 })) << "onto the second-to-last cell";

    // Leaving the cell clears the whole range, including cell 5, which the pointer was never over.
    cell (4).itemDragExit (details);
    EXPECT_TRUE (highlighted().empty());

    // Two cells from index 5 would need an index 6, but the last is 5. The range is then dropped
    // altogether, not cut short, and the cell lights only itself.
    cell (5).itemDragEnter (details);
    cell (5).itemDragMove (details);
    EXPECT_EQ (highlighted(), std::vector<int> { 5 }) << "onto the last cell: only its own highlight";

    // Cell 5 is still lit because its drag has not left. Cell 2 is lit by hand as a witness: a
    // call that cleared or rebuilt the highlights would lose it.
    list->getDragAndDrop().setDropHighlight (2, true);
    list->getDragAndDrop().highlightDropRange (&cell (5), 2, true);
    EXPECT_EQ (highlighted(), (std::vector<int> { 2, 5 })) << "a range past the end changes no highlight";
    list->getDragAndDrop().highlightDropRange (&cell (1), 1, true);
    EXPECT_EQ (highlighted(), (std::vector<int> { 2, 5 })) << "one cell is left to the cells themselves";
    // No cell and a count of 0 clear every highlight, whoever set it.
    list->getDragAndDrop().highlightDropRange (nullptr, 0, false);
    EXPECT_TRUE (highlighted().empty());
}

TEST_F (ListDragAndDropTest, ADropFromAnotherListIsForeign)
{
    fillWithPermissions (4, true, true, true);
    QelScrollableListCtrl other (0, 0, 400, 100);
    other.getDragAndDrop().setDragId ("browser");
    juce::Array<PickerItem*> pointers;
    // Both lists show the same item, so only the source cell and the description can tell this
    // list's drags from the other's.
    pointers.add (items[0]);
    other.resetCells (pointers);
    auto* source = other.getCell (0);

    list->getSelection().setCellSelected (1, true, true, false);
    // Starts a drag of this list's own cell 1 first, so the checks at the end prove that a foreign
    // drop does not report those cells as an internal one.
    list->getDragAndDrop().startDrag();

    EXPECT_FALSE (cell (2).isInterestedInDragSource (dragFrom (source, "browser"))) << "not accepted yet";
    EXPECT_TRUE (list->getDragAndDrop().addAcceptedDragId ("browser"));
    // Adding an id a second time returns false, and the id stays accepted.
    EXPECT_FALSE (list->getDragAndDrop().addAcceptedDragId ("browser"));
    EXPECT_TRUE (cell (2).isInterestedInDragSource (dragFrom (source, "browser")));
    EXPECT_FALSE (cell (2).isInterestedInDragSource (dragFrom (source, "Browser"))) << "descriptions match exactly";
    EXPECT_FALSE (cell (2).isInterestedInDragSource (dragFrom (&cell (2), "slots"))) << "a cell onto itself";
    EXPECT_FALSE (cell (2).isInterestedInDragSource (dragFrom (list.get(), "slots"))) << "this list's id from no cell";

    const auto events = recordEvents (*list);
    const HeldModifiers held (shift);
    cell (2).itemDropped (dragFrom (source, "browser"));
    pumpMessages();

    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::copyDropEvent });
    juce::Array<int> dragged;
    int target = -1;
    EXPECT_FALSE (list->getDragAndDrop().isInternalDrop());
    EXPECT_FALSE (list->getDragAndDrop().getInternalDrop (dragged, target));
    // The source is a cell of the other list, while the target index below counts in this one.
    EXPECT_EQ (list->getDragAndDrop().getForeignDropSource(), source);
    EXPECT_EQ (list->getDragAndDrop().getDropTargetIndex(), 2);
}

TEST_F (ListDragAndDropTest, ADropWhoseSourceHasGoneIsIgnored)
{
    fill (3);
    // A cell that belongs to no list is still accepted, since its description matches this list's
    // id.
    auto source = std::make_unique<ScrollableListCell>();
    const auto details = dragFrom (source.get(), "slots");
    ASSERT_TRUE (cell (1).isInterestedInDragSource (details));
    cell (1).itemDragEnter (details);
    // The framework's drag details hold the source by a weak reference, so it reads as null from
    // here on and the drop has no cell to take from.
    source.reset();

    const auto events = recordEvents (*list);
    cell (1).itemDropped (details);
    pumpMessages();
    EXPECT_TRUE (events->codes.empty());
    // The ignored drop still has to remove the highlight that the enter put on.
    EXPECT_FALSE (cell (1).getSlot().isDropHighlighted());
}

TEST_F (ListDragAndDropTest, FilesDroppedOnACellOrTheBackgroundAreReported)
{
    // Room for four cells with three items, so that cell 3 exists but is empty.
    list->getLayout().setLayoutMode (1, 4);
    fill (3);
    const auto events = recordEvents (*list);
    // The order and the two spellings of b test the sorting: upper case comes before lower case,
    // so B, a, b is expected. Sorting without regard to case would put a first.
    const juce::StringArray files { "/tmp/b.syx", "/tmp/B.syx", "/tmp/a.syx" };

    EXPECT_TRUE (cell (1).isInterestedInFileDrag (files));
    EXPECT_FALSE (cell (3).isInterestedInFileDrag (files)) << "an empty cell";
    EXPECT_FALSE (cell (1).isInterestedInFileDrag ({})) << "no files";

    cell (1).fileDragEnter (files, 5, 5);
    EXPECT_TRUE (cell (1).getSlot().isDropHighlighted());
    cell (1).filesDropped (files, 5, 5);
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::filesOnCellEvent });
    EXPECT_EQ (list->getDragAndDrop().getDropTargetIndex(), 1);
    EXPECT_FALSE (cell (1).getSlot().isDropHighlighted());
    juce::StringArray onCell;
    cell (1).getDroppedFiles (onCell);
    EXPECT_EQ (onCell, (juce::StringArray { "/tmp/B.syx", "/tmp/a.syx", "/tmp/b.syx" }));

    events->codes.clear();
    EXPECT_TRUE (list->isInterestedInFileDrag (files));
    list->filesDropped (files, 300, 50);
    // A drop of no files reports nothing, which is why a single code is expected for the two
    // calls.
    list->filesDropped ({}, 300, 50);
    pumpMessages();
    EXPECT_EQ (events->codes, std::vector<int> { QelScrollableListCtrl::filesOnListEvent });
    // Files dropped on the background have no target cell, which replaces the 1 left by the drop
    // on the cell.
    EXPECT_EQ (list->getDragAndDrop().getDropTargetIndex(), -1);
    juce::StringArray onList;
    list->getDragAndDrop().getDroppedFiles (onList);
    EXPECT_EQ (onList, (juce::StringArray { "/tmp/B.syx", "/tmp/a.syx", "/tmp/b.syx" })) << "sorted case-sensitively";
}

TEST_F (ListDragAndDropTest, NothingIsTakenWhileDragAndDropIsOff)
{
    // Replaces the fixture's list with one that has no drag id, so the multi-select setting has to
    // be made again.
    makeList (400, 100);
    list->getSelection().setMultiSelect (true);
    fill (4);
    list->getSelection().setCellSelected (0, true, true, false);
    const auto events = recordEvents (*list);
    const juce::StringArray files { "/tmp/a.syx" };
    const auto details = dragFrom (&cell (0), {});

    EXPECT_FALSE (list->getDragAndDrop().startDrag());
    EXPECT_FALSE (cell (2).isInterestedInDragSource (details));
    EXPECT_FALSE (cell (2).isInterestedInFileDrag (files));
    EXPECT_FALSE (list->isInterestedInFileDrag (files));
    // The framework would not make these calls after the refusals above. They are made anyway, on
    // the cells, the list and the drag-and-drop object, because each entry point has to refuse by
    // itself.
    cell (2).itemDragMove (details);
    cell (2).itemDropped (details);
    cell (2).filesDropped (files, 5, 5);
    list->filesDropped (files, 5, 5);
    list->getDragAndDrop().cellDropped (&cell (2), &cell (0), ScrollableListCell::moveDrop, 0);
    list->getDragAndDrop().filesDroppedOnCell (&cell (2));
    pumpMessages();

    EXPECT_TRUE (events->codes.empty());
    juce::Array<int> dragged;
    int target = -1;
    EXPECT_FALSE (list->getDragAndDrop().getInternalDrop (dragged, target));
    EXPECT_EQ (list->getDragAndDrop().getDropTargetIndex(), -1);
}

TEST_F (ListDragAndDropTest, ItemsThatForbidDragAndDropNeitherStartNorTakeDrags)
{
    makeItems (3);
    // Cleared before resetCells(), as in fillWithPermissions(). Items 0 and 2 keep the flag, so
    // the refusal below is due to the target, not to the source.
    items[1]->setCellFlag (PickerItem::dragAndDrop, false);
    list->resetCells (itemPointers());
    list->getSelection().setCellSelected (1, true, true, false);

    EXPECT_FALSE (cell (1).getSlot().isDropTarget());
    EXPECT_FALSE (cell (1).isInterestedInDragSource (dragFrom (&cell (0), "slots")));

    auto& source = cell (1);
    source.mouseDrag (mouseAt (source, { 30, 4 }, left, 1, true, { 30, 10 }));
    EXPECT_EQ (list->getDragAndDrop().getAutoScrollState(), 0) << "no drag started";
}

TEST_F (ListDragAndDropTest, ADragStartsWhereverTheMouseIsInsideTheList)
{
    ManualClock clock;
    // Puts the test's own clock in place until the end of the scope. Nothing advances it here, so
    // real time has no part in the result.
    const MillisecondClock::ScopedOverride useClock (clock);
    const juce::MouseCursor copyCursor (juce::MouseCursor::CrosshairCursor);
    // The third cursor is the one for a copy; the others are left null.
    list->getDragAndDrop().setDragCursors (nullptr, nullptr, &copyCursor, nullptr);
    list->getLayout().setLayoutMode (2, 4);
    fill (8);
    auto& source = cell (3); // the bottom row, 61 pixels down
    list->getSelection().setCellSelected (3, true, true, false);

    // The cell begins 61 pixels down, so y -50 in the cell is y 11 in the list: outside the cell,
    // inside the list.
    source.mouseDrag (mouseAt (source, { 30, -50 }, left, 1, true, { 30, 10 }));
    EXPECT_EQ (list->getDragAndDrop().getAutoScrollState(), 1) << "50 pixels above the cell is still inside the list";

    const HeldModifiers held (shift);
    // The drag is already running, and a further move with shift held is enough to change the
    // cursor.
    source.mouseDrag (mouseAt (source, { 30, -40 }, left | shift, 1, true, { 30, 10 }));
    EXPECT_TRUE (source.getMouseCursor() == copyCursor) << "the cursor of a copy";

    juce::Array<int> dragged;
    int target = -1;
    // Calls the drop directly with the dragging cell as source. The drag took the selection, cell
    // 3, and that is what comes back.
    list->getDragAndDrop().cellDropped (&cell (5), &source, ScrollableListCell::moveDrop, 0);
    ASSERT_TRUE (list->getDragAndDrop().getInternalDrop (dragged, target));
    EXPECT_EQ (dragged, juce::Array<int> { 3 });

    // Listens to the cell, not the list, because a click would be reported there.
    const auto events = recordEvents (source);
    source.mouseUp (mouseAt (source, { 30, -40 }, left, 1, true, { 30, 10 }));
    pumpMessages();
    EXPECT_TRUE (events->codes.empty()) << "the release ends the drag, not a click";
    EXPECT_TRUE (source.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (ListDragAndDropTest, ADragOutsideTheListDoesNotStart)
{
    list->getLayout().setLayoutMode (2, 4);
    fill (8);
    auto& source = cell (3);
    list->getSelection().setCellSelected (3, true, true, false);

    // Each of the three moves breaks one condition: y -100 is 39 pixels above the list (61 - 100),
    // the second event is not marked as dragged, and the third uses the right button. One check at
    // the end covers them, since a started drag would leave the auto-scroll state at 1, as in the
    // test above.
    source.mouseDrag (mouseAt (source, { 30, -100 }, left, 1, true, { 30, 10 }));
    source.mouseDrag (mouseAt (source, { 30, 10 }, left, 1, false));
    source.mouseDrag (mouseAt (source, { 30, 4 }, right, 1, true, { 30, 10 }));
    EXPECT_EQ (list->getDragAndDrop().getAutoScrollState(), 0);
}

TEST_F (ListDragAndDropTest, FileDragsHighlightTheRangeOfTheirCount)
{
    list->getLayout().setLayoutMode (1, 1);
    fill (5);
    // Nothing is selected, so the range comes from the number of files: three from cell 1 cover 1
    // to 3, which fits in the five cells.
    const juce::StringArray files { "/tmp/a.syx", "/tmp/b.syx", "/tmp/c.syx" };

    cell (1).fileDragEnter (files, 5, 5);
    cell (1).fileDragMove (files, 5, 5);
    EXPECT_EQ (highlighted(), (std::vector<int> { 1, 2, 3 }));

    cell (1).fileDragExit (files);
    EXPECT_TRUE (highlighted().empty());

    // Files can be refused cell by cell, even when the list takes them and the cell has an item.
    cell (3).setAcceptsFiles (false);
    EXPECT_FALSE (cell (3).isInterestedInFileDrag (files));
}
} // namespace

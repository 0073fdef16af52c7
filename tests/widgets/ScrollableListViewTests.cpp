/*
 * Checks a list view that keeps child cells only for the slots its viewport shows. Two fixture
 * helpers give the two sides of the main comparison: cellsInContent reads which cells are really
 * children of the content, and cellsInView works out from the grid bounds which slots meet the
 * view. The tests fill the list, then scroll, scale, select, rename or filter it and compare both
 * sides again. Others follow an item's value, name or selection through the model while its cell
 * leaves the view and returns.
 */
#include "ListTesting.h"

using namespace ListTesting;
using namespace WidgetTesting;

namespace
{
/** A list of many items, of which the viewport shows a few columns. */
class ScrollableListViewTest : public ListTest
{
protected:
    void SetUp() override
    {
        // The 400 comes back in the column bounds and the picture area of the tests below, so they
        // must change together.
        makeList (400, 100);
        list->setScrollBarThickness();
    }

    /** The indices of the cells that are children of the content, in index order. */
    std::vector<int> cellsInContent() const
    {
        std::vector<int> indices;

        // The cast passes over children that are not cells, so a stray child is not seen here; a
        // test that cares compares the child count as well.
        for (auto* child : list->getContent().getChildren())
            if (auto* shown = dynamic_cast<ScrollableListCell*> (child))
                indices.push_back (list->getCellIndex (shown));

        // Children are kept in z-order, while cellsInView counts upwards, and comparing vectors is
        // sensitive to order.
        std::sort (indices.begin(), indices.end());
        return indices;
    }

    /** The indices of the slots whose grid bounds meet the viewport's view. */
    std::vector<int> cellsInView() const
    {
        std::vector<int> indices;
        const auto view = list->getViewport().getViewArea();
        const auto rows = list->getLayout().getRowCount();

        // Slots run down a column before the next one starts. With 4 rows, slot 9 is row 1 (9 % 4)
        // of column 2 (9 / 4).
        for (int i = 0; i < list->getNumCells(); ++i)
            if (list->getLayout().getCellBounds (i % rows, i / rows).intersects (view))
                indices.push_back (i);

        return indices;
    }

    /** Whether a cell in the content shows the slot. */
    bool slotInContent (int index) const
    {
        const auto shown = cellsInContent();
        return std::find (shown.begin(), shown.end(), index) != shown.end();
    }
};

TEST_F (ScrollableListViewTest, OnlyTheCellsInViewAreInTheContentWhereverItScrolls)
{
    fill (1000);
    ASSERT_EQ (list->getNumNonEmptyCells(), 1000);
    // One of the scroll positions below lies in column 37, so the content has to be much wider
    // than the view.
    ASSERT_GT (list->getLayout().getColumnCount(), 100);

    const auto rows = list->getLayout().getRowCount();
    const auto cellWidth = list->getLayout().getCellWidth();

    // The start, a half-hidden column, 5 pixels into column 37, and the content's full width. The
    // last lies past the end, and cells can be shown there only if the list limits the position.
    for (const auto x : { 0, cellWidth / 2, 37 * cellWidth + 5, list->getContent().getWidth() })
    {
        SCOPED_TRACE (x);
        list->setViewPosition ({ x, 0 });
        const auto shown = cellsInContent();

        // Two empty lists would be equal, so the comparison after this needs it.
        EXPECT_FALSE (shown.empty());
        EXPECT_EQ (shown, cellsInView());
        EXPECT_EQ (list->getContent().getNumChildComponents(), (int) shown.size());
        // The 2 allows for a column cut at either edge. With cells 150 wide, 400 / 150 gives 2,
        // and a view from x = 149 to 549 does touch 4 columns.
        EXPECT_LE ((int) shown.size(), rows * (400 / cellWidth + 2));
    }
}

TEST_F (ScrollableListViewTest, ScalingTheListKeepsTheContentToTheCellsInView)
{
    fill (1000);

    for (const auto scale : { 2.0, 0.5, 1.0 })
    {
        SCOPED_TRACE (scale);
        list->setScale (scale, true);
        // Guards the next check, which an empty content and an empty view would pass together.
        EXPECT_FALSE (cellsInContent().empty());
        EXPECT_EQ (cellsInContent(), cellsInView());
    }
}

TEST_F (ScrollableListViewTest, AScrolledListPaintsTheCellsOfItsViewAsASmallListDoes)
{
    // Names of one width, so that both lists have the same cell size.
    const auto fillWith = [this] (int count, int first)
    {
        items.clear();

        for (int i = 0; i < count; ++i)
        {
            auto* item = items.add (new PickerItem());
            item->value = first + i;
            // Three digits hold values up to 999: 7 becomes "007".
            item->numberText = juce::String (first + i).paddedLeft ('0', 3);
            item->nameText = "Preset " + juce::String (first + i).paddedLeft ('0', 3);
        }

        // Hands over the pointers of the new items in place of the former ones, with no painting
        // between the clear and this call.
        list->resetCells (itemPointers());
    };

    const auto expectSamePictures = [this] (const juce::Image& large, const juce::Image& small)
    {
        // Ends below the last row of cells, because the scroll bars of a long and a short list may
        // differ.
        const juce::Rectangle<int> cellsArea (0, 0, 400, list->getLayout().getRowCount() * list->getLayout().getCellHeight());
        ASSERT_GT (countPixelsNotNear (small, cellsArea, juce::Colours::white), 100) << "the small list shows texts";

        // The assertion leaves only this lambda, at the first differing pixel, so a failure gives
        // one position and not thousands.
        for (int y = cellsArea.getY(); y < cellsArea.getBottom(); ++y)
            for (int x = cellsArea.getX(); x < cellsArea.getRight(); ++x)
                ASSERT_EQ (large.getPixelAt (x, y), small.getPixelAt (x, y)) << "at " << x << ", " << y;
    };

    fillWith (900, 0);
    const auto rows = list->getLayout().getRowCount();
    // Column 200 exists only while the 900 items take at most 4 rows: 4 rows make 225 columns, and
    // 5 would make 180.
    const auto firstShownColumn = 200;
    list->setViewPosition ({ firstShownColumn * list->getLayout().getCellWidth(), 0 });
    const auto scrolled = paintToImage (*list, juce::Colours::white);

    // Built again, the cells at the start of the view stay in the content and are dressed anew.
    fillWith (900, 0);
    fillWith (900, 0);
    // This picture is compared below with a short list that starts at item 0, so it relies on the
    // rebuild having taken the view back to the first column.
    const auto rebuilt = paintToImage (*list, juce::Colours::white);

    // With 4 rows these are the items 800 to 815, which fill columns 200 to 203 of the long list
    // and columns 0 to 3 of this one.
    fillWith (rows * 4, firstShownColumn * rows);
    // With another row count the same item would stand in another place and the pictures could not
    // be compared.
    ASSERT_EQ (list->getLayout().getRowCount(), rows);
    expectSamePictures (scrolled, paintToImage (*list, juce::Colours::white));

    fillWith (rows * 4, 0);
    expectSamePictures (rebuilt, paintToImage (*list, juce::Colours::white));
}

TEST_F (ScrollableListViewTest, SelectingAndMovingFarFromTheViewBringsTheCellIntoTheContent)
{
    fill (1000);
    ASSERT_TRUE (list->getSelection().selectItemById (900, true));
    EXPECT_EQ (selection(), std::vector<int> { 900 });
    EXPECT_EQ (list->getSelection().getCurrentCellIndex(), 900);

    auto shown = cellsInContent();
    EXPECT_NE (std::find (shown.begin(), shown.end(), 900), shown.end());
    // Bringing slot 900 in must also have dropped the cells of the former view.
    EXPECT_EQ (shown, cellsInView());

    // Down runs on into the next column; the selection and the view follow.
    const auto rows = list->getLayout().getRowCount();

    // As many steps as there are rows end in the same row one column on: with 4 rows, from 900 to
    // 904.
    for (int step = 0; step < rows; ++step)
        EXPECT_TRUE (key (juce::KeyPress::downKey));

    EXPECT_EQ (selection(), std::vector<int> { 900 + rows });
    shown = cellsInContent();
    EXPECT_NE (std::find (shown.begin(), shown.end(), 900 + rows), shown.end());
    EXPECT_EQ (shown, cellsInView());

    // A cell handed out far from the view has its fonts and columns, as a shown one has.
    auto& far = cell (10);
    // Asking for a cell does not make it a child of the content, which would otherwise hold more
    // than the view.
    EXPECT_EQ (far.getParentComponent(), nullptr);
    auto& near = cell (900 + rows);
    EXPECT_EQ (far.getWidth(), near.getWidth());
    juce::String number, name;
    far.getSlot().getTexts (number, name);
    EXPECT_EQ (name, "Preset 10");
}

TEST_F (ScrollableListViewTest, SelectAllAndTheSelectionReadEveryCellInOrOutOfView)
{
    list->getSelection().setMultiSelect (true);
    fill (1000);
    EXPECT_TRUE (key ('A', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (list->getSelection().getNumSelected(), 1000);

    juce::Array<int> selected;
    list->getSelection().getSelectedIndices (selected);
    ASSERT_EQ (selected.size(), 1000);
    // The item comes from the model, so it can be read though slot 999 has no cell in view.
    EXPECT_EQ (list->getModel().getSlotItem (selected.getLast())->value, 999);
    EXPECT_LE (list->getContent().getNumChildComponents(), (int) cellsInView().size());
    // Counts the list's cell objects and not the content's children, so cells kept without a
    // parent would show up here.
    EXPECT_LE (list->getNumCellObjects(), (int) cellsInView().size());
}

TEST_F (ScrollableListViewTest, ACellBeingRenamedStaysInTheContentWhenTheViewMovesAway)
{
    makeItems (1000);

    // The rename needs editable names, so the flags are set before resetCells hands the items
    // over.
    for (auto* item : items)
        item->setNameEditFlag (PickerItem::editable, true);

    list->resetCells (itemPointers());
    list->setViewPosition ({ list->getContent().getWidth(), 0 });
    // The counterpart of the final check: with no editor open, slot 0 does leave the content.
    EXPECT_FALSE (slotInContent (0));

    list->setViewPosition ({ 0, 0 });
    ASSERT_TRUE (slotInContent (0));
    auto& first = cell (0);
    ASSERT_TRUE (first.showEditor());
    list->setViewPosition ({ list->getContent().getWidth(), 0 });
    // The reference taken before the scroll is still used here, which relies on the cell not being
    // released or given to another slot while its editor is open.
    EXPECT_EQ (first.getParentComponent(), &list->getContent()) << "a cell being renamed keeps its editor";
    EXPECT_EQ (list->getCellIndex (&first), 0);
}

TEST_F (ScrollableListViewTest, TenThousandItemsKeepNoMoreCellsThanTheViewShows)
{
    list->getSelection().setMultiSelect (true);
    fill (10000);
    const auto rows = list->getLayout().getRowCount();
    const auto mostInView = rows * (400 / list->getLayout().getCellWidth() + 2);
    const auto expectBounded = [&] (const char* after)
    {
        EXPECT_LE (list->getNumCellObjects(), mostInView) << after;
        EXPECT_EQ (cellsInContent(), cellsInView()) << after;
    };

    expectBounded ("the build");

    // At x = 1 the first column is still partly in view and its cells must stay.
    for (const auto x : { 1, 40 * list->getLayout().getCellWidth() + 7, list->getContent().getWidth() / 2,
                          list->getContent().getWidth() })
    {
        list->setViewPosition ({ x, 0 });
        expectBounded ("a scroll");
    }

    EXPECT_TRUE (key ('A', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (list->getSelection().getNumSelected(), 10000);
    expectBounded ("selecting everything");

    ASSERT_TRUE (list->getSelection().selectItemById (9990, true));
    expectBounded ("selecting a far item");

    std::vector<int> everyThird;

    for (int i = 0; i < 10000; i += 3)
        everyThird.push_back (i);

    list->showItems (everyThird);
    // The multiples of 3 from 0 to 9999 are 9999 / 3 + 1 = 3334.
    EXPECT_EQ (list->getNumNonEmptyCells(), 3334);
    expectBounded ("a filter");
}

TEST_F (ScrollableListViewTest, FarFromTheStartAClickSelectsAndRenamesTheItemItShows)
{
    makeItems (10000);

    for (auto* item : items)
        item->setNameEditFlag (PickerItem::editable, true);

    list->resetCells (itemPointers());
    const auto rows = list->getLayout().getRowCount();
    const auto target = 9500;
    // The integer division gives the slot's column: with 4 rows, 9500 stands in column 2375.
    list->setViewPosition ({ (target / rows) * list->getLayout().getCellWidth(), 0 });
    ASSERT_TRUE (slotInContent (target));

    const auto events = recordEvents (*list);
    click (target);
    EXPECT_EQ (selection(), std::vector<int> { target });
    EXPECT_EQ (list->getPressedValue(), std::optional<int> (target));

    auto& shown = cell (target);
    ASSERT_TRUE (shown.showEditor());
    auto& editor = shown.getNameEditor().getLabel();
    ASSERT_NE (editor.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (editor.getCurrentTextEditor()->getText(), "Preset 9500");
    editor.getCurrentTextEditor()->setText ("Renamed", false);
    // False keeps the typed text; true would discard it. The setText before it sends no
    // notification, so the edit is reported by closing the editor.
    editor.hideEditor (false);
    pumpMessages();
    EXPECT_NE (std::find (events->codes.begin(), events->codes.end(), (int) QelScrollableListCtrl::nameEditedEvent),
               events->codes.end());

    // The new name lives in the list's item, whichever cell shows it after a scroll away and back.
    list->setViewPosition ({ 0, 0 });
    // The cell has to be gone first, or the name read after scrolling back could be one left in
    // the same cell.
    ASSERT_FALSE (slotInContent (target));
    EXPECT_EQ (list->getModel().getSlotItem (target)->nameText, "Renamed");
    list->scrollToSlot (target);
    ASSERT_TRUE (slotInContent (target));
    juce::String number, name;
    cell (target).getSlot().getTexts (number, name);
    EXPECT_EQ (name, "Renamed");
    EXPECT_TRUE (cell (target).getSlot().isSelected());
}

TEST_F (ScrollableListViewTest, AfterAFilterAClickReportsTheItemTheCellShows)
{
    makeItems (1000);
    list->setItems (itemPointers());
    EXPECT_EQ (list->getNumCells(), 0) << "nothing is shown before the order is given";

    // The order given is the order of the slots: slot 0 shows 999, slot 1 shows 5, slot 2 shows
    // 500 and slot 3 shows 42. No slot index equals its value, so mixing up the two fails.
    list->showItems ({ 999, 5, 500, 42 });
    ASSERT_EQ (list->getNumNonEmptyCells(), 4);
    const auto events = recordEvents (*list);

    const std::pair<int, int> presses[] = { { 1, 5 }, { 3, 42 }, { 0, 999 } };

    for (const auto [index, value] : presses)
    {
        click (index);
        EXPECT_EQ (list->getPressedValue(), std::optional<int> (value)) << "cell " << index;
        EXPECT_EQ (list->getSelection().getFirstSelectedIndex(), index);
        EXPECT_EQ (list->getSelection().getFirstSelectedCell()->getSlot().getValue(), value);
    }

    ASSERT_TRUE (list->getSelection().selectItemById (500, false));
    // Selecting goes by id and the result by slot: id 500 stands in slot 2.
    EXPECT_EQ (selection(), std::vector<int> { 2 });
}
} // namespace

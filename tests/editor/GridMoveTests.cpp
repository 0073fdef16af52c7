/*
 * Drives the dragging of whole grid rows and columns, the keys that act on the selection, and
 * keyboard navigation. The fixture gives the 84 cells distinct ids, so a shifted line is
 * recognised by what its cells show. A drag goes from sliderDragStarted, which takes a snapshot
 * and drops the selection, through sliderDragMoved, which previews the shift, to sliderDragEnded,
 * which asks the command target for a device move. The preview then stays until a new routing is
 * rebuilt or the operation ends or fails. Tests read the arguments of started operations from the
 * shared device model.
 */
#include "commands/Ded3CommandTarget.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitKeys.h"
#include "editor/GridUnitMoves.h"
#include "support/GridOnlyWindow.h"
#include "support/PanelServices.h"
#include "support/ScriptedPromptService.h"
#include "support/WidgetTesting.h"

namespace
{
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

// The device counts cells down a column first, six to a column: (1, 1) is 1 + 1 * 6 = 7, (0, 10)
// is 60 and (5, 13) is 83, the highest. The cell lists built in the fixture count along rows
// instead, 14 to a row, so the two numberings must not be mixed.
int deviceCell (int row, int column)
{
    return row + column * 6;
}

/** The id the test status places at a cell: every cell holds a block of its own. */
juce::uint16 idAt (int row, int column)
{
    // The ids run from 100 for (0, 0) to 183 for (5, 13) without repeats, so an id tells which
    // cell a block came from; (2, 5), for example, gives 100 + 28 + 5 = 133.
    return (juce::uint16) (100 + row * 14 + column);
}

/** A grid panel with the program's command target (attached to a window holding only the grid)
    over the device model, whose operations the tests read instead of running. */
struct GridMoveTest : public ::testing::Test
{
    // The member order matters. The grid needs the editor when it is built, and the window needs
    // the commands and the grid, so those come earlier. Destruction runs backwards, which takes
    // the window down before the things it was built from, and the empty device model last.
    PanelServices::EmptyDeviceModel emptyModel;
    ScriptedPromptService prompts;

    KR5DeviceManager& devices = PanelServices::getDevices();
    KR5EffectEditorContent editor;
    GridUnitContent grid { &editor };
    Ded3CommandTarget commands;
    AttachedWindow attached { commands, grid };

    GridMoveTest() { grid.setServices (&devices, &commands); }
    // The device manager comes from PanelServices and not from the fixture, so an operation left
    // running could reach into the next test. This body runs before the members are destroyed,
    // while the grid and the commands still exist.
    ~GridMoveTest() override { devices.runOperations (true); }

    /** Every cell holds a block; every cell after column 0 is fed by the same row. */
    static PresetStatus fullStatus()
    {
        PresetStatus status;

        // An entry holds the block id and a mask with one bit per source row in the column to the
        // left. 1 << row feeds a cell from its own row: row 2 gets 4. Column 0 gets 0, so a
        // rebuild draws 13 * 6 = 78 cables.
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 14; ++column)
                status.setRoutingEntry (deviceCell (row, column), { idAt (row, column), (juce::uint16) (column > 0 ? 1 << row : 0) });

        return status;
    }

    // The device model and the grid's own copy get the same status, because rebuildGrid reads the
    // copy while refreshes read the device. The rebuild also uses up a pending reselection.
    void rebuildFrom (const PresetStatus& status)
    {
        devices.getRecords().setPresetStatus (status);
        grid.setStatusCopy (status);
        grid.rebuildGrid();
    }

    void postDeviceEvent (int code)
    {
        devices.addChangeListener (&grid);
        devices.getEvents().postEvent (code, 1, code % 2);
        devices.getEvents().dispatchPendingEvent();
        devices.removeChangeListener (&grid);
    }

    GridSliderButton& rowButton (int index) { return *grid.getRowSelector()->getHandle (index); }
    GridSliderButton& columnButton (int index) { return *grid.getColumnSelector()->getHandle (index); }

    /** Drags the button onto a slot: the selector has moved it by the offset and found the slot. */
    void dragTo (GridSliderButton& button, int slot, juce::Point<int> offset)
    {
        // The offset is added to the present position, so successive calls accumulate: { 3, 40 }
        // followed by { -3, -40 } puts the button back where it was. Position and slot are set
        // before sliderDragMoved, because the snapshot follows the button and the preview depends
        // on the slot.
        button.setTopLeftPosition (button.getPosition() + offset);
        button.setCurrentIndex (slot);
        grid.getMoves().sliderDragMoved (button);
    }

    /** The ids shown in a row or a column. */
    std::vector<int> idsOfRow (int row) const
    {
        std::vector<int> ids;

        for (int column = 0; column < 14; ++column)
            ids.push_back (grid.getBlockIdAt (row, column));

        return ids;
    }

    std::vector<int> idsOfColumn (int column) const
    {
        std::vector<int> ids;

        for (int row = 0; row < 6; ++row)
            ids.push_back (grid.getBlockIdAt (row, column));

        return ids;
    }

    static std::vector<int> originalRow (int row)
    {
        std::vector<int> ids;

        for (int column = 0; column < 14; ++column)
            ids.push_back (idAt (row, column));

        return ids;
    }

    static std::vector<int> originalColumn (int column)
    {
        std::vector<int> ids;

        for (int row = 0; row < 6; ++row)
            ids.push_back (idAt (row, column));

        return ids;
    }

    /** The cells for which the test holds, as row * 14 + column. */
    template <typename Test>
    std::vector<int> blocksWhere (Test&& test) const
    {
        std::vector<int> found;

        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 14; ++column)
                if (test (*grid.getBlock (row, column)))
                    found.push_back (row * 14 + column);

        return found;
    }

    // Pass -1 for the direction that is not wanted: (1, -1) gives cells 14 to 27, and (-1, 10)
    // gives 10, 24, 38, 52, 66 and 80. The order is ascending, as in blocksWhere, so the two lists
    // can be compared directly.
    std::vector<int> lineCells (int row, int column) const
    {
        std::vector<int> cells;

        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 14; ++c)
                if (r == row || c == column)
                    cells.push_back (r * 14 + c);

        return cells;
    }

    auto& moveOperation() { return devices.getOperations().moveBlock; }
};

const std::vector<int> emptyLine6 (6, 0), emptyLine14 (14, 0);
} // namespace

TEST_F (GridMoveTest, TheMoveCommandPacksCellDistanceAndCodeAboveItsId)
{
    // The id 2001 lies in the low 16 bits, the cell in the eight bits from 16, the distance in the
    // four from 24 and the code in the four from 28. So (1, 7, 3) packs to 0x730107d1 and (60, 4,
    // 3) to 0x433c07d1. The code is the second argument but sits above the distance.
    EXPECT_EQ ((juce::uint32) Ded3CommandTarget::packMoveBlock (1, 7, 3), 2001u | 1u << 16 | 3u << 24 | 7u << 28);
    EXPECT_EQ ((juce::uint32) Ded3CommandTarget::packMoveBlock (60, 4, 3), 2001u | 60u << 16 | 3u << 24 | 4u << 28);

    // The target unpacks it into "Move Block"; an impossible move starts nothing and is not handled.
    EXPECT_TRUE (commands.moveBlock (60, 4, 3));
    ASSERT_TRUE (moveOperation().isRunning());
    EXPECT_EQ (moveOperation().cellArg, 60);
    EXPECT_EQ (moveOperation().numberArg, 4);
    EXPECT_EQ (moveOperation().loopLimit, 3u);

    EXPECT_FALSE (commands.moveBlock (6, 7, 1)) << "Move Block runs already";
    // The running move has to end first, or the calls below would be refused for that reason and
    // not for their own arguments.
    devices.runOperations (true);

    // One argument is out of range in each case: cells end at 83, so 255 and 84 are refused, as
    // are code 8 and a distance of 0.
    for (auto [cell, code, distance] : { std::tuple { 255, 7, 1 }, { 84, 4, 1 }, { 3, 8, 1 }, { 3, 7, 0 } })
    {
        EXPECT_FALSE (commands.moveBlock (cell, code, distance)) << cell << " " << code << " " << distance;
        EXPECT_FALSE (moveOperation().isRunning());
    }
}

TEST_F (GridMoveTest, DraggingRowOneToSlotFourPreviewsTheShiftAndTheReleaseMovesTheRow)
{
    rebuildFrom (fullStatus());
    grid.selectCell (2, 5);
    auto& button = rowButton (1);
    const auto rowArea = grid.getBlock (1, 0)->getBounds().getUnion (grid.getBlock (1, 13)->getBounds());

    grid.getMoves().sliderDragStarted (button);
    ASSERT_NE (grid.getMoves().getDragImage(), nullptr);
    EXPECT_EQ (grid.getMoves().getDragImage()->getBounds(), rowArea);
    EXPECT_EQ (grid.getConnections().getNumCables(), 0) << "no cables while dragging";
    EXPECT_EQ (idsOfRow (1), originalRow (1));
    EXPECT_EQ (blocksWhere ([] (auto& b) { return b.isDownHighlighted(); }), lineCells (1, -1));
    EXPECT_EQ (blocksWhere ([] (auto& b) { return b.isDimmed(); }).size(), 84u);
    EXPECT_EQ (grid.getSelectedBlockId(), 0);

    // Moving row 1 to slot 4 lets rows 2, 3 and 4 step up by one and leaves slot 4 empty. Rows 0
    // and 5 lie outside that span and keep their blocks. The distance sent on release is 4 - 1 =
    // 3.
    dragTo (button, 4, { 3, 40 });
    EXPECT_EQ (idsOfRow (0), originalRow (0));
    EXPECT_EQ (idsOfRow (1), originalRow (2));
    EXPECT_EQ (idsOfRow (2), originalRow (3));
    EXPECT_EQ (idsOfRow (3), originalRow (4));
    EXPECT_EQ (idsOfRow (4), emptyLine14) << "the slot the dragged row will take";
    EXPECT_EQ (idsOfRow (5), originalRow (5));
    EXPECT_EQ (blocksWhere ([] (auto& b) { return b.isOverHighlighted(); }), lineCells (4, -1));
    EXPECT_EQ (grid.getMoves().getDragImage()->getBounds(), rowArea.translated (3, 40)) << "the snapshot follows the button";
    EXPECT_EQ (grid.getConnections().getNumCables(), 0);

    // The device's changes wait until the drag ends.
    auto changed = fullStatus();
    changed.setRoutingEntry (deviceCell (1, 1), { 7, 0 });
    devices.getRecords().setPresetStatus (changed);
    grid.refreshFromDevice();
    EXPECT_EQ (idsOfRow (1), originalRow (2));
    // The device gets its former status back, so that the extra block 7 cannot reach the grid
    // later in the test.
    devices.getRecords().setPresetStatus (fullStatus());

    dragTo (button, 1, { -3, -40 });
    EXPECT_EQ (idsOfRow (1), originalRow (1)) << "back on its own slot: unshifted";
    EXPECT_TRUE (blocksWhere ([] (auto& b) { return b.isOverHighlighted(); }).empty());
    dragTo (button, 4, { 3, 40 });

    // The release takes away the snapshot and the highlights but keeps the shifted blocks, so the
    // old order does not flash up while the device works. The operation gets cell 1, the first of
    // the row, with code 7 for downwards.
    grid.getMoves().sliderDragEnded (button);
    ASSERT_TRUE (moveOperation().isRunning());
    EXPECT_EQ (moveOperation().cellArg, 1);
    EXPECT_EQ (moveOperation().numberArg, 7);
    EXPECT_EQ (moveOperation().loopLimit, 3u);
    EXPECT_EQ (grid.getMoves().getDragImage(), nullptr);
    EXPECT_TRUE (blocksWhere ([] (auto& b) { return b.isDimmed() || b.isDownHighlighted() || b.isOverHighlighted(); }).empty());
    EXPECT_TRUE (grid.isReselectIdPending());
    EXPECT_TRUE (grid.getMoves().isPreviewShown()) << "the grid waits for the new routing";

    // The moved routing arrives: the block selected before the drag is selected again by id.
    auto moved = fullStatus();

    // Rows 1 to 4 now hold the old rows 2, 3, 4 and 1, as previewed, with the dragged row filled
    // in. Block 133 thereby goes from (2, 5) to (1, 5), which tells a reselection by id from one
    // by cell. The masks are 0, since cables play no part in the checks that follow.
    for (int column = 0; column < 14; ++column)
    {
        moved.setRoutingEntry (deviceCell (1, column), { idAt (2, column), 0 });
        moved.setRoutingEntry (deviceCell (2, column), { idAt (3, column), 0 });
        moved.setRoutingEntry (deviceCell (3, column), { idAt (4, column), 0 });
        moved.setRoutingEntry (deviceCell (4, column), { idAt (1, column), 0 });
    }

    rebuildFrom (moved);
    int row = -1, column = -1;
    ASSERT_TRUE (grid.getSelectedCell (row, column));
    EXPECT_EQ (std::pair (row, column), std::pair (1, 5));
    EXPECT_EQ (grid.getSelectedBlockId(), idAt (2, 5));
}

TEST_F (GridMoveTest, DraggingColumnTenToSlotSevenShiftsColumnsRightAndMovesColumnSixty)
{
    rebuildFrom (fullStatus());
    auto& button = columnButton (10);

    grid.getMoves().sliderDragStarted (button);
    EXPECT_EQ (blocksWhere ([] (auto& b) { return b.isDownHighlighted(); }), lineCells (-1, 10));
    EXPECT_EQ (grid.getMoves().getDragImage()->getBounds(), grid.getBlock (0, 10)->getBounds().getUnion (grid.getBlock (5, 10)->getBounds()));

    // Towards the left the span shifts the other way: columns 7, 8 and 9 step right and slot 7 is
    // left empty. The release names the column by its top cell, 10 * 6 = 60, with code 4 for
    // leftwards and the distance 10 - 7 = 3.
    dragTo (button, 7, { -200, 0 });
    EXPECT_EQ (idsOfColumn (10), originalColumn (9));
    EXPECT_EQ (idsOfColumn (9), originalColumn (8));
    EXPECT_EQ (idsOfColumn (8), originalColumn (7));
    EXPECT_EQ (idsOfColumn (7), emptyLine6);
    EXPECT_EQ (idsOfColumn (6), originalColumn (6));
    EXPECT_EQ (idsOfColumn (11), originalColumn (11));
    EXPECT_EQ (blocksWhere ([] (auto& b) { return b.isOverHighlighted(); }), lineCells (-1, 7));

    grid.getMoves().sliderDragEnded (button);
    ASSERT_TRUE (moveOperation().isRunning());
    EXPECT_EQ (moveOperation().cellArg, 60);
    EXPECT_EQ (moveOperation().numberArg, 4);
    EXPECT_EQ (moveOperation().loopLimit, 3u);
    EXPECT_FALSE (grid.isReselectIdPending()) << "nothing was selected";
}

TEST_F (GridMoveTest, APreviewOutsideTheGridShowsTheRoutingUnshifted)
{
    rebuildFrom (fullStatus());

    // These moves would end outside the grid: row 4 down to 6, row 1 up to -1, column 12 right to
    // 14 and column 0 left to -1. The first argument is the index of the row or column, not a
    // device cell. The blocks stay in place, yet the cables are gone as in a shifted preview.
    for (auto [first, code, distance] : { std::tuple { 4, 7, 2 }, { 1, 6, 2 }, { 12, 5, 2 }, { 0, 4, 1 } })
    {
        grid.getMoves().previewMove (first, code, distance);
        EXPECT_EQ (idsOfRow (0), originalRow (0));
        EXPECT_EQ (idsOfRow (5), originalRow (5));
        EXPECT_EQ (grid.getConnections().getNumCables(), 0);
    }
}

TEST_F (GridMoveTest, APreviewedBlockKeepsTheBypassChannelAndBadgeOfItsOwnRecord)
{
    devices.getWorkers().setModelSyncEnabled (true);
    rebuildFrom (fullStatus());
    GridBlockRecord record;
    record.setBlockId (idAt (2, 2));
    record.setBypassed (true);
    record.setChannelCount (4);
    record.setChannel (3);
    record.setGlobalNumber (5);
    ASSERT_TRUE (devices.getRecords().placeBlockRecord (record));
    grid.refreshBlockStates();
    ASSERT_TRUE (grid.getBlock (2, 2)->getGlobalBlockLabel()->isVisible());

    // The record belongs to block 130 and not to the cell, so bypass, channel and badge travel
    // with it to (1, 2). Cell (2, 2) now shows block 144 from row 3, which has no record and
    // therefore appears engaged and without a badge.
    grid.getMoves().previewMove (1, 7, 3); // row 2 shows in row 1
    const auto* moved = grid.getBlock (1, 2);
    EXPECT_EQ (moved->getBlockId(), idAt (2, 2));
    EXPECT_FALSE (moved->isEngaged());
    EXPECT_EQ (moved->getChannel(), 3);
    EXPECT_TRUE (moved->getGlobalBlockLabel()->isVisible());
    EXPECT_EQ (moved->getGlobalBlockLabel()->getText(), "5");
    EXPECT_FALSE (grid.getBlock (2, 2)->getGlobalBlockLabel()->isVisible()) << "no badge left behind";
    EXPECT_TRUE (grid.getBlock (2, 2)->isEngaged());

    grid.refreshBlockStates();
    EXPECT_EQ (grid.getBlock (2, 2)->getBlockId(), idAt (3, 2)) << "the refresh leaves the preview alone";

    grid.rebuildGrid();
    EXPECT_TRUE (grid.getBlock (2, 2)->getGlobalBlockLabel()->isVisible());
    EXPECT_FALSE (grid.getBlock (2, 2)->isEngaged());
}

TEST_F (GridMoveTest, WithoutAMoveToWaitForTheGridShowsTheAppliedRoutingAtOnce)
{
    struct Case
    {
        const char* what;
        int slot;
        bool withTarget, moveRunning;
    };

    // The cases give the release three different reasons to start no move: the distance is 0,
    // there is no target for the command, or the move operation is in use. With no new routing to
    // wait for, the preview has to end at once, or it would stay on screen.
    for (const auto& c : { Case { "released on its own slot", 2, true, false },
                           Case { "no command target", 4, false, false },
                           Case { "Move Block runs already", 4, true, true } })
    {
        SCOPED_TRACE (c.what);
        devices.runOperations (true);
        grid.setServices (&devices, c.withTarget ? &commands : nullptr);
        rebuildFrom (fullStatus());
        grid.selectCell (3, 6);

        if (c.moveRunning)
        {
            ASSERT_TRUE (devices.getBlocks().startMoveBlock (0, 7, 1));
        }

        auto& button = rowButton (2);
        grid.getMoves().sliderDragStarted (button);
        dragTo (button, c.slot, { 0, (c.slot - 2) * 20 });
        grid.getMoves().sliderDragEnded (button);
        // The test calls the move code directly, so it puts the button back itself; otherwise the
        // next round would begin its drag from the shifted position and slot.
        button.setTopLeftPosition (grid.getRowSelector()->getHomePosition (2));
        button.setCurrentIndex (2);

        EXPECT_EQ (moveOperation().isRunning(), c.moveRunning) << "no move started";
        EXPECT_FALSE (grid.getMoves().isPreviewShown());
        EXPECT_EQ (idsOfRow (2), originalRow (2));
        EXPECT_EQ (grid.getConnections().getNumCables(), 13 * 6);
        EXPECT_EQ (grid.getSelectedBlockId(), idAt (3, 6)) << "selected again at once";
    }
}

TEST_F (GridMoveTest, AMoveThatChangesNothingEndsWithTheAppliedRoutingAndKeepsTheReselection)
{
    rebuildFrom (fullStatus());
    grid.selectCell (0, 0);
    auto& button = rowButton (0);
    grid.getMoves().sliderDragStarted (button);
    dragTo (button, 5, { 0, 100 });
    grid.getMoves().sliderDragEnded (button);
    ASSERT_TRUE (moveOperation().isRunning());
    EXPECT_EQ (idsOfRow (0), originalRow (1));

    // No new status is set between the two events, so the move ends with the old routing. The grid
    // must drop its preview here, since no rebuild is due to replace it. The id 100 stays pending
    // for a routing that arrives later.
    postDeviceEvent (DeviceEvent::moveBlockStarted);
    devices.runOperations (true);
    postDeviceEvent (DeviceEvent::moveBlockEnded);
    EXPECT_FALSE (grid.getMoves().isPreviewShown());
    EXPECT_EQ (idsOfRow (0), originalRow (0));
    EXPECT_EQ (idsOfRow (5), originalRow (5));
    EXPECT_EQ (grid.getConnections().getNumCables(), 13 * 6);
    EXPECT_TRUE (grid.isReselectIdPending()) << "left for the rebuild a new routing brings";

    // A failed operation shows the applied routing too.
    grid.getMoves().previewMove (2, 7, 1);
    postDeviceEvent (DeviceEvent::operationFailed);
    EXPECT_EQ (idsOfRow (2), originalRow (2));
    EXPECT_EQ (grid.getConnections().getNumCables(), 13 * 6);
}

//==============================================================================
TEST_F (GridMoveTest, DeleteAndResetActOnTheSelectedBlock)
{
    auto status = fullStatus();
    status.setRoutingEntry (deviceCell (1, 1), { 1030, 0 });
    status.setRoutingEntry (deviceCell (2, 2), { 0, 0 });
    rebuildFrom (status);
    auto& deleting = devices.getOperations().deleteBlock;
    auto& resetting = devices.getOperations().resetBlock;

    EXPECT_FALSE (grid.getKeys().deleteSelectedBlock());
    EXPECT_FALSE (grid.getKeys().resetSelectedBlock());

    grid.selectCell (2, 2);
    EXPECT_FALSE (grid.getKeys().deleteSelectedBlock()) << "an empty cell";
    EXPECT_FALSE (grid.getKeys().resetSelectedBlock());

    grid.selectCell (1, 1);
    EXPECT_FALSE (grid.getKeys().resetSelectedBlock()) << "a shunt has nothing to reset";
    EXPECT_TRUE (grid.getKeys().deleteSelectedBlock()) << "but can be deleted";
    ASSERT_TRUE (deleting.isRunning());
    // Delete sends the device cell, here 7, whereas the reset further down sends the block id, 100
    // + 42 + 4 = 146.
    EXPECT_EQ (deleting.idList, juce::Array<juce::int32> { deviceCell (1, 1) });
    EXPECT_TRUE (grid.isReselectCellPending());

    grid.selectCell (3, 4);
    EXPECT_TRUE (grid.getKeys().deleteSelectedBlock()) << "a running delete drops the request but reselects";
    EXPECT_EQ (deleting.idList, juce::Array<juce::int32> { deviceCell (1, 1) });

    EXPECT_TRUE (grid.getKeys().resetSelectedBlock());
    ASSERT_TRUE (resetting.isRunning());
    EXPECT_EQ (resetting.blockId, idAt (3, 4));
}

TEST_F (GridMoveTest, KeysActOnTheSelectionAsATableOfCases)
{
    using K = juce::KeyPress;

    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        K key;
        bool handled;
        std::function<void()> check;
    };

    auto status = fullStatus();
    status.setRoutingEntry (deviceCell (1, 1), { 1030, 0 });
    status.setRoutingEntry (deviceCell (2, 2), { 0, 0 });
    auto& deleting = devices.getOperations().deleteBlock;
    auto& connecting = devices.getOperations().blockConnect;

    const auto selected = [this]
    {
        int row = -1, column = -1;
        return grid.getSelectedCell (row, column) ? std::pair (row, column) : std::pair (-1, -1);
    };

    // The prepare steps often set state without notification, so that what the check finds comes
    // from the key. In the row 0 case the editor is first made to show nothing; block 103 appears
    // there because the arrow clicks the block again. A selected cell comes before a cable, even
    // when that cell is empty.
    const Case cases[] {
        { "Delete on a shunt deletes it", [this] { grid.selectCell (1, 1); }, K (K::deleteKey), true,
          [&] { EXPECT_EQ (deleting.idList, juce::Array<juce::int32> { deviceCell (1, 1) }); } },
        { "Delete on an empty cell: no cable fallback",
          [this] { grid.getConnections().getCable (0)->setToggleState (true, juce::dontSendNotification); grid.selectCell (2, 2); },
          K (K::deleteKey), false, [&] { EXPECT_FALSE (deleting.isRunning() || connecting.isRunning()); } },
        { "Backspace with a cable on removes it",
          [this] { grid.deselectBlocks(); grid.getConnections().findCable ({ 4, 6 }, { 4, 7 })->setToggleState (true, juce::dontSendNotification); },
          K (K::backspaceKey), true,
          [&] {
              // Removing a cable goes through the same operation as connecting one: a single entry
              // from cell 4 + 6 * 6 = 40 to cell 4 + 7 * 6 = 46. The ASSERT stops the check before
              // element 0 of an empty list is read.
              ASSERT_EQ (connecting.connectList.size(), 1);
              EXPECT_EQ (connecting.connectList[0].fromCell, deviceCell (4, 6));
              EXPECT_EQ (connecting.connectList[0].toCell, deviceCell (4, 7));
              EXPECT_EQ (connecting.connectList[0].value, 2);
          } },
        { "Delete with nothing selected", [this] { grid.deselectAll(); }, K (K::deleteKey), false, [] {} },
        { "Up on row 0 clamps and clicks again",
          [this] { grid.getBlock (0, 3)->setToggleState (true, juce::dontSendNotification); editor.showBlock (0, true); },
          K (K::upKey), true, [&] { EXPECT_EQ (selected(), std::pair (0, 3)); EXPECT_EQ (editor.getCurrentBlock(), idAt (0, 3)); } },
        { "Down", [this] { grid.selectCell (4, 3); }, K (K::downKey), true, [&] { EXPECT_EQ (selected(), std::pair (5, 3)); } },
        { "Down on row 5", [this] { grid.selectCell (5, 3); }, K (K::downKey), true, [&] { EXPECT_EQ (selected(), std::pair (5, 3)); } },
        { "Left", [this] { grid.selectCell (4, 3); }, K (K::leftKey), true, [&] { EXPECT_EQ (selected(), std::pair (4, 2)); } },
        { "Right on column 13", [this] { grid.selectCell (4, 13); }, K (K::rightKey), true, [&] { EXPECT_EQ (selected(), std::pair (4, 13)); } },
        { "an arrow with nothing selected", [this] { grid.deselectAll(); }, K (K::rightKey), true,
          [&] { EXPECT_EQ (selected(), std::pair (0, 0)); } },
        { "Escape clears everything",
          [this] { grid.selectCell (3, 3); grid.getConnections().getCable (2)->setToggleState (true, juce::dontSendNotification); },
          K (K::escapeKey), true,
          [&] { EXPECT_EQ (selected(), std::pair (-1, -1)); EXPECT_EQ (grid.getConnections().getSelectedCable(), nullptr); EXPECT_EQ (editor.getCurrentBlock(), 0); } },
        { "Return outside navigation is consumed", [this] { grid.selectCell (3, 3); }, K (K::returnKey), true,
          [&] { EXPECT_EQ (selected(), std::pair (3, 3)); } },
        { "Shift+Delete", [this] { grid.selectCell (3, 3); }, K (K::deleteKey, juce::ModifierKeys::shiftModifier, 0), false,
          [&] { EXPECT_FALSE (deleting.isRunning()); } },
        { "Ctrl+Up", [this] { grid.selectCell (3, 3); }, K (K::upKey, juce::ModifierKeys::ctrlModifier, 0), false,
          [&] { EXPECT_EQ (selected(), std::pair (3, 3)); } },
        { "Alt+Escape", [this] { grid.selectCell (3, 3); }, K (K::escapeKey, juce::ModifierKeys::altModifier, 0), false,
          [&] { EXPECT_EQ (selected(), std::pair (3, 3)); } },
        { "a key the grid does not use", [this] { grid.selectCell (3, 3); }, K ('a'), false, [] {} },
        { "any key while a tool panel is in front", [this] { grid.selectCell (3, 3); attached.window.toolPanelVisible = true; },
          K (K::escapeKey), false, [&] { EXPECT_EQ (selected(), std::pair (3, 3)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The order of these steps matters. A delete in the case before leaves a reselection
        // pending, which the rebuild uses up by selecting a cell, so deselectAll has to follow the
        // rebuild. The key's clicks arrive through the message loop, so the check waits until the
        // messages are pumped.
        devices.runOperations (true);
        attached.window.toolPanelVisible = false;
        rebuildFrom (status);
        grid.deselectAll();
        c.prepare();
        EXPECT_EQ (grid.keyPressed (c.key), c.handled);
        WidgetTesting::pumpMessages();
        c.check();
    }
}

TEST_F (GridMoveTest, NavigationMovesTheSelectionQuietlyUntilReturnOrEscape)
{
    rebuildFrom (fullStatus());
    grid.selectCell (2, 3);
    EXPECT_EQ (editor.getCurrentBlock(), idAt (2, 3));

    // Entering the mode empties the editor at once, but the selected block is clicked again by a
    // message, so the selection is checked after the pump and not before.
    grid.getKeys().setKeyboardNavigation (true);
    EXPECT_TRUE (grid.getKeys().isKeyboardNavigation());
    EXPECT_EQ (editor.getCurrentBlock(), 0);
    WidgetTesting::pumpMessages();
    EXPECT_EQ (grid.getSelectedBlockId(), idAt (2, 3)) << "the block is clicked again";
    EXPECT_EQ (editor.getCurrentBlock(), 0) << "without telling the editor";

    // Each click arrives before the next key, as the message loop delivers them.
    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    WidgetTesting::pumpMessages();
    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    WidgetTesting::pumpMessages();
    EXPECT_EQ (grid.getSelectedBlockId(), idAt (3, 4));
    EXPECT_EQ (editor.getCurrentBlock(), 0);

    // Escape goes back to the block selected when navigation began, and shows it.
    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (grid.getKeys().isKeyboardNavigation());
    EXPECT_EQ (grid.getSelectedBlockId(), idAt (2, 3));
    EXPECT_EQ (editor.getCurrentBlock(), idAt (2, 3));

    // Return leaves navigation and shows the block it reached.
    grid.getKeys().setKeyboardNavigation (true);
    WidgetTesting::pumpMessages();
    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    WidgetTesting::pumpMessages();
    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (grid.getKeys().isKeyboardNavigation());
    WidgetTesting::pumpMessages();
    EXPECT_EQ (grid.getSelectedBlockId(), idAt (2, 2));
    EXPECT_EQ (editor.getCurrentBlock(), idAt (2, 2));

    // Clearing the selection in navigation only leaves it.
    grid.getKeys().setKeyboardNavigation (true);
    WidgetTesting::pumpMessages();
    grid.clearSelection();
    EXPECT_FALSE (grid.getKeys().isKeyboardNavigation());
    EXPECT_EQ (grid.getSelectedBlockId(), idAt (2, 2));
}

TEST_F (GridMoveTest, InNavigationThePanelTakesTheFocusBackAfterClicksAndOperationEnds)
{
    // A JUCE component can hold the keyboard focus only while it is showing on the desktop, so the
    // grid gets a real window as its parent here. The text field gives the focus somewhere else to
    // go.
    juce::Component window;
    juce::TextEditor elsewhere;
    window.setSize (1300, 600);
    window.addAndMakeVisible (grid);
    elsewhere.setBounds (0, 560, 100, 20);
    window.addAndMakeVisible (elsewhere);
    window.addToDesktop (0);
    window.setVisible (true);
    rebuildFrom (fullStatus());

    grid.getKeys().setKeyboardNavigation (true);
    EXPECT_TRUE (grid.hasKeyboardFocus (false));

    struct Case
    {
        const char* what;
        std::function<void()> action;
    };

    const Case cases[] {
        { "a block click", [this] { grid.selectCell (1, 1); } },
        { "a jack click", [this] { grid.getJack (1, 4, true)->setToggleState (true, juce::sendNotification); } },
        { "a cable click", [this] { grid.getConnections().getCable (3)->setToggleState (true, juce::sendNotification); } },
        { "the end of an operation", [this] { postDeviceEvent (DeviceEvent::resetBlockEnded); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The mode is set again and the focus moved off the grid in each round, and the ASSERT
        // confirms that it left. A grid that has the focus afterwards therefore got it back
        // through this action.
        grid.getKeys().setKeyboardNavigation (true);
        elsewhere.grabKeyboardFocus();
        ASSERT_FALSE (grid.hasKeyboardFocus (false));
        c.action();
        EXPECT_TRUE (grid.hasKeyboardFocus (false));
    }

    window.removeAllChildren();
}

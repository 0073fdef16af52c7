/*
 * Checks how jack clicks, cable clicks, drops and direct cell pairs on a grid of 6 rows by 14
 * columns become insert and connect operations. A test builds a PresetStatus, gives it to the
 * device records and the grid through rebuildFrom, acts on the grid or its connections object,
 * then reads the entries of the operations that were started. The device manager is shared by the
 * tests, so started operations must be ended with runOperations (true) between cases and after
 * each test. Expected cells are device cell numbers, which count down the rows of a column before
 * going to the next column.
 */
#include "editor/KR5EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitConnections.h"
#include "support/PanelServices.h"
#include "support/ScriptedPromptService.h"
#include "support/WidgetTesting.h"

#include <set>

namespace
{
// Registered during static initialization, so the environment exists before main runs the tests.
// Googletest takes ownership of the pointer, so it must not be deleted here.
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

// Numbers cells column by column with six rows each: (2, 3) is 2 + 3 * 6 = 20, and its right
// neighbour (2, 4) is 26. A step along a row is therefore always 6, and the numbers run from 0 to
// 83.
int deviceCell (int row, int column)
{
    return row + column * 6;
}

using Cell = GridUnitContent::Cell;
using CellSet = std::set<std::pair<int, int>>;

/** A grid panel over the device model, whose operations the tests read instead of running. */
struct GridConnectionTest : public ::testing::Test
{
    // Declared ahead of the editor and the grid, so it is constructed before them and destroyed
    // after them.
    PanelServices::EmptyDeviceModel emptyModel;
    ScriptedPromptService prompts;

    // A reference to the manager that the tests share, not a copy, so what one test starts would
    // still be there for the next.
    KR5DeviceManager& devices = PanelServices::getDevices();
    KR5EffectEditorContent editor;
    // Takes the address of editor, which therefore has to stay declared above it.
    GridUnitContent grid { &editor };

    // Ends whatever the test started. The body runs before the members are destroyed, so grid and
    // editor still exist while the operations finish.
    ~GridConnectionTest() override { devices.runOperations (true); }

    // Gives the same status to the device records and to the grid's own copy before rebuilding, so
    // that both agree on blocks and cables when a connection is worked out.
    void rebuildFrom (const PresetStatus& status)
    {
        devices.getRecords().setPresetStatus (status);
        grid.setStatusCopy (status);
        grid.rebuildGrid();
    }

    /** Blocks at the cells given, joined by the cables given (source cell, destination cell). */
    static PresetStatus makeStatus (std::initializer_list<std::tuple<int, int, int>> blocks,
                                    std::initializer_list<std::pair<Cell, Cell>> links = {})
    {
        PresetStatus status;

        // The blocks come first because each is written with an input mask of 0; written after the
        // links, they would wipe the cables.
        for (auto [row, column, id] : blocks)
            status.setRoutingEntry (deviceCell (row, column), { (juce::uint16) id, 0 });

        for (auto& [from, to] : links)
        {
            // A cable is stored only at its destination, as the bit of the source row in the input
            // mask. The source column is not stored, so a link must come from the column just
            // before. Sources in rows 0 and 3 give 1 | 8 = 9; the entry is read back first so that
            // earlier bits and the block id survive.
            auto entry = status.getRoutingEntry (deviceCell (to.row, to.column));
            entry.inputMask = (juce::uint16) (entry.inputMask | (1 << from.row));
            status.setRoutingEntry (deviceCell (to.row, to.column), entry);
        }

        return status;
    }

    /** Clicks a jack as the mouse does: it switches on (its radio group switches the others off)
        and reports the click. */
    void click (int row, int column, bool inputSide)
    {
        auto* jack = grid.getJack (row, column, inputSide);
        // The assertion leaves only this helper, not the calling test, which goes on after a
        // missing jack.
        ASSERT_NE (jack, nullptr);
        jack->setToggleState (true, juce::sendNotification);
    }

    /** The cells whose jack of the side is visible, and those targeted. */
    CellSet jacksWhere (bool inputSide, bool (*test) (const JackComponent&)) const
    {
        CellSet cells;

        // A cell without a jack on the side yields null and is skipped, as with the inputs of
        // column 0. A complete side therefore counts 6 * 13 = 78 cells, not 84.
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 14; ++column)
                if (auto* jack = grid.getJack (row, column, inputSide); jack != nullptr && test (*jack))
                    cells.insert ({ row, column });

        return cells;
    }

    // Needs no null test, unlike the jacks: empty cells have a block component too, so the
    // highlight can cover all 84 cells.
    CellSet overHighlighted() const
    {
        CellSet cells;

        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 14; ++column)
                if (grid.getBlock (row, column)->isOverHighlighted())
                    cells.insert ({ row, column });

        return cells;
    }

    // Returns the manager's own operation object by reference, so its list and running state are
    // read live and change once operations are run.
    auto& insertOperation() { return devices.getOperations().insertBlock; }
    auto& connectOperation() { return devices.getOperations().blockConnect; }

    /** The connection entries of the started "Block Connect" as (source, destination, action). */
    std::vector<std::tuple<int, int, int>> connectEntries()
    {
        // Reads the list whether or not the operation runs, so an empty result does not tell "not
        // started" from "started with nothing to do". Tests that care check isRunning as well.
        std::vector<std::tuple<int, int, int>> entries;

        for (auto& entry : connectOperation().connectList)
            entries.emplace_back (entry.fromCell, entry.toCell, entry.value);

        return entries;
    }

    /** The started shunt placements as (cell, id). */
    std::vector<std::pair<int, int>> placements()
    {
        // Each list entry packs the cell into the low byte and the block id into the upper 16
        // bits: 0x0401001A is id 1025 at cell 26. An operation that is not running gives an empty
        // result, whatever its list holds.
        std::vector<std::pair<int, int>> result;

        if (insertOperation().isRunning())
            for (auto entry : insertOperation().insertList)
                result.emplace_back (entry & 0xFF, (entry >> 16) & 0xFFFF);

        return result;
    }
};

// Free functions, because jacksWhere takes a plain function pointer and not a pointer to a member
// function.
bool isVisible (const JackComponent& jack) { return jack.isVisible(); }
bool isTargeted (const JackComponent& jack) { return jack.isTargeted(); }
bool isJoined (const JackComponent& jack) { return jack.isConnectedToSelection(); }
} // namespace

// Works out the legal other ends independently of the grid and compares them with what is shown,
// targeted and highlighted. Input (0, 1) and output (5, 12) are the narrow cases, where a single
// column is left on the far side and just its six cells qualify.
TEST_F (GridConnectionTest, AJackShowsOnlyTheJacksThatCanBeTheOtherEndAndLightsTheirBlocks)
{
    struct Case
    {
        int row, column;
        bool inputSide;
    };

    for (const auto& c : { Case { 2, 5, true }, Case { 0, 1, true }, Case { 3, 4, false }, Case { 5, 12, false } })
    {
        SCOPED_TRACE (testing::Message() << "jack " << c.row << ", " << c.column << (c.inputSide ? " input" : " output"));
        grid.deselectAll();
        click (c.row, c.column, c.inputSide);

        CellSet candidates;

        // An input can be fed from any earlier column of its row, or from any row of the column
        // before. For (2, 5) that is 5 + 6 cells less the shared (2, 4), so 10; the set absorbs
        // the duplicate.
        if (c.inputSide)
        {
            for (int column = 0; column < c.column; ++column)
                candidates.insert ({ c.row, column });

            for (int row = 0; row < 6; ++row)
                candidates.insert ({ row, c.column - 1 });
        }
        else
        {
            // The mirror image for an output: later columns of its row, or any row of the next
            // column. For (3, 4) that is 9 + 6 - 1 = 14 cells.
            for (int column = c.column + 1; column < 14; ++column)
                candidates.insert ({ c.row, column });

            for (int row = 0; row < 6; ++row)
                candidates.insert ({ row, c.column + 1 });
        }

        EXPECT_EQ (grid.getConnections().getSelectedJack(), grid.getJack (c.row, c.column, c.inputSide));
        EXPECT_EQ (jacksWhere (! c.inputSide, isVisible), candidates);
        EXPECT_EQ (jacksWhere (! c.inputSide, isTargeted), candidates);
        EXPECT_EQ (jacksWhere (c.inputSide, isVisible), (CellSet { { c.row, c.column } })) << "only the clicked jack of its side";
        EXPECT_TRUE (jacksWhere (c.inputSide, isTargeted).empty());
        EXPECT_EQ (overHighlighted(), candidates);
        EXPECT_TRUE (grid.getBlock (c.row, c.column)->getToggleState()) << "its block is selected";
        EXPECT_EQ (editor.getCurrentBlock(), 0) << "silently";
    }
}

TEST_F (GridConnectionTest, JoinedJacksAreMarkedAndTheSelectedJackClickedAgainStaysSelected)
{
    // One output feeds two inputs: cells 19 and 22 both get the mask 1 << 1 = 2, for source row 1.
    rebuildFrom (makeStatus ({ { 1, 2, 58 }, { 1, 3, 62 }, { 4, 3, 70 } }, { { { 1, 2 }, { 1, 3 } }, { { 1, 2 }, { 4, 3 } } }));
    click (1, 2, false);

    EXPECT_EQ (jacksWhere (true, isJoined), (CellSet { { 1, 3 }, { 4, 3 } }));

    // The repeated click must neither toggle the jack off nor pair it with itself.
    click (1, 2, false);
    EXPECT_EQ (grid.getConnections().getSelectedJack(), grid.getJack (1, 2, false));
    EXPECT_TRUE (grid.getJack (1, 2, false)->getToggleState());
    EXPECT_EQ (jacksWhere (true, isJoined), (CellSet { { 1, 3 }, { 4, 3 } }));
    EXPECT_TRUE (connectEntries().empty()) << "no connection was made";

    grid.clearSelection();
    EXPECT_EQ (grid.getConnections().getSelectedJack(), nullptr);
    EXPECT_EQ (jacksWhere (false, isVisible).size(), 6u * 13u) << "every jack shows again";
}

TEST_F (GridConnectionTest, ThePairRuleGivesSourceAndDestinationAndAnIllegalPairStartsANewSelection)
{
    // Output parameters: the first two calls pass the jacks in opposite orders, and the source has
    // to be the output's cell both times.
    Cell source, destination;
    ASSERT_TRUE (grid.getConnections().getConnectionEnds (*grid.getJack (1, 6, true), *grid.getJack (1, 2, false), source, destination));
    EXPECT_EQ (std::pair (source.row, source.column), std::pair (1, 2));
    EXPECT_EQ (std::pair (destination.row, destination.column), std::pair (1, 6));

    ASSERT_TRUE (grid.getConnections().getConnectionEnds (*grid.getJack (0, 3, false), *grid.getJack (5, 4, true), source, destination));
    EXPECT_EQ (std::pair (source.row, source.column), std::pair (0, 3));
    EXPECT_EQ (std::pair (destination.row, destination.column), std::pair (5, 4));

    // The two refusals differ: rows 2 and 1 are four columns apart, where a change of row is
    // allowed only to the next column, and the other pair would run backwards from column 6 to 4.
    EXPECT_FALSE (grid.getConnections().getConnectionEnds (*grid.getJack (1, 6, true), *grid.getJack (2, 2, false), source, destination));
    EXPECT_FALSE (grid.getConnections().getConnectionEnds (*grid.getJack (1, 6, false), *grid.getJack (1, 4, true), source, destination));

    click (1, 6, true);
    click (2, 2, false);
    EXPECT_EQ (grid.getConnections().getSelectedJack(), grid.getJack (2, 2, false)) << "the second jack starts a new connection";
    EXPECT_TRUE (grid.getBlock (2, 2)->getToggleState());
    EXPECT_FALSE (connectOperation().isRunning());
}

TEST_F (GridConnectionTest, AConnectionAlongARowPlacesShuntsInTheEmptyCellsBeforeConnecting)
{
    // 1024 is used elsewhere, so the shunts are the next free ids, in column order.
    rebuildFrom (makeStatus ({ { 2, 3, 58 }, { 2, 5, 62 }, { 2, 7, 70 }, { 0, 0, 1024 } }));
    // A selection that the jack click replaces: the cell remembered further down is (2, 3), not
    // (1, 1).
    grid.selectCell (1, 1);
    click (2, 3, false);
    click (2, 7, true);

    // Cells 26 and 38 are (2, 4) and (2, 6), the gaps on the way. (2, 5) is occupied and is passed
    // through without a shunt.
    EXPECT_EQ (placements(), (std::vector<std::pair<int, int>> { { 26, 1025 }, { 38, 1026 } }));
    // A long connection is a chain of cables between neighbouring columns, so four columns need
    // four entries. The last number is the action, 1 for connecting and 2 for disconnecting.
    EXPECT_EQ (connectEntries(), (std::vector<std::tuple<int, int, int>> { { 20, 26, 1 }, { 26, 32, 1 }, { 32, 38, 1 }, { 38, 44, 1 } }));

    const auto& running = devices.getRunningOperations();
    // The order matters because the connect entries name cells 26 and 38, which hold nothing until
    // the shunts are in.
    ASSERT_EQ (running.size(), 2);
    EXPECT_EQ (running[0], &insertOperation()) << "the shunts are placed first";
    EXPECT_EQ (running[1], &connectOperation());

    EXPECT_TRUE (grid.isReselectCellPending()) << "the selected cell comes back after the rebuild";
    // This rebuild stands in for the one that follows a device change; it uses up the pending
    // reselection.
    rebuildFrom (makeStatus ({ { 2, 3, 58 } }));
    int row = -1, column = -1;
    ASSERT_TRUE (grid.getSelectedCell (row, column));
    EXPECT_EQ (std::pair (row, column), std::pair (2, 3));
}

TEST_F (GridConnectionTest, ConnectionsToTheNextColumnNeedOneEntryAndShuntsOnlyInEmptyEnds)
{
    struct Case
    {
        PresetStatus status;
        std::vector<std::pair<int, int>> shunts;
    };

    // The cable always goes from cell 18 to cell 29, while the occupied ends vary. When both are
    // empty the source gets the lower id, 1024, and the destination 1025.
    for (const auto& c : { Case { makeStatus ({ { 0, 3, 58 }, { 5, 4, 62 } }), {} },
                           Case { makeStatus ({ { 0, 3, 58 } }), { { 29, 1024 } } },
                           Case { makeStatus ({}), { { 18, 1024 }, { 29, 1025 } } } })
    {
        // Ends the operations of the previous case; otherwise its insert or connect would still
        // run and this connection would not start.
        devices.runOperations (true);
        rebuildFrom (c.status);
        grid.getConnections().connectCells ({ 0, 3 }, { 5, 4 });
        EXPECT_EQ (placements(), c.shunts);
        EXPECT_EQ (connectEntries(), (std::vector<std::tuple<int, int, int>> { { 18, 29, 1 } }));
    }
}

TEST_F (GridConnectionTest, CellsOutsideTheGridOrAnIllegalPairConnectNothing)
{
    rebuildFrom (makeStatus ({ { 0, 0, 58 } }));

    // Three pairs leave the grid by row or column, one runs backwards and one changes row across
    // two columns. Bounds have to be checked on row and column, not on the cell number: (6, 2)
    // would be 6 + 12 = 18, which is the valid cell (0, 3).
    for (auto [source, destination] : { std::pair<Cell, Cell> { { -1, 0 }, { 0, 1 } }, { { 0, 13 }, { 0, 14 } },
                                        { { 6, 2 }, { 6, 3 } }, { { 2, 5 }, { 2, 3 } }, { { 2, 5 }, { 4, 7 } } })
    {
        grid.getConnections().connectCells (source, destination);
        EXPECT_TRUE (devices.getRunningOperations().isEmpty()) << source.row << ", " << source.column;
    }
}

TEST_F (GridConnectionTest, JoinedJacksOrADoubleClickedCableSendOneDisconnectEntry)
{
    const auto status = makeStatus ({ { 1, 2, 58 }, { 1, 3, 62 } }, { { { 1, 2 }, { 1, 3 } } });
    rebuildFrom (status);
    // The input is clicked first, yet the entry still runs from source 13 to destination 19. As
    // the pair is already joined, the second click takes the cable away instead of adding one.
    click (1, 3, true);
    click (1, 2, false);
    EXPECT_EQ (connectEntries(), (std::vector<std::tuple<int, int, int>> { { 13, 19, 2 } }));
    EXPECT_FALSE (insertOperation().isRunning());

    // Ends the first disconnect. The grid is not rebuilt, so the cable is still there to be found
    // and clicked.
    devices.runOperations (true);
    click (1, 3, true);
    ASSERT_NE (grid.getConnections().getSelectedJack(), nullptr);
    auto* cable = grid.getConnections().findCable ({ 1, 2 }, { 1, 3 });
    ASSERT_NE (cable, nullptr);
    // The last argument is the click count: 1 selects the cable, while the 2 further down
    // disconnects it.
    cable->mouseDown (WidgetTesting::mouseEventAt (*cable, cable->getStartPoint().toFloat(), {}, 1));
    EXPECT_TRUE (cable->getToggleState());
    EXPECT_EQ (grid.getConnections().getSelectedCable(), cable);
    EXPECT_FALSE (connectOperation().isRunning()) << "a single click only selects";
    EXPECT_EQ (grid.getConnections().getSelectedJack(), nullptr) << "the cable click drops the jack";
    EXPECT_EQ (grid.getSelectedBlockId(), 0);
    EXPECT_EQ (jacksWhere (true, isVisible).size(), 6u * 13u);
    EXPECT_TRUE (overHighlighted().empty());

    cable->mouseDown (WidgetTesting::mouseEventAt (*cable, cable->getStartPoint().toFloat(), {}, 2));
    // Messages are pumped before the entries are read, so the check does not depend on the
    // disconnect being started inside the mouse handler.
    WidgetTesting::pumpMessages();
    EXPECT_EQ (connectEntries(), (std::vector<std::tuple<int, int, int>> { { 13, 19, 2 } }));

    EXPECT_FALSE (grid.getConnections().disconnectSelectedCable()) << "Block Connect runs already";
    EXPECT_FALSE (grid.getConnections().disconnectCable (nullptr));
}

TEST_F (GridConnectionTest, WithEveryShuntInUseAConnectionNeedingOneWarnsAndStartsNothing)
{
    PresetStatus status;

    // Ids 1024 to 1087 fill cells 6 to 69, that is from (0, 1) to (3, 11). In row 0 this leaves
    // columns 12 and 13 empty, so the long connection below needs shunts there and none is free.
    for (int i = 0; i < 64; ++i)
        status.setRoutingEntry (i + 6, { (juce::uint16) (1024 + i), 0 });

    status.setRoutingEntry (deviceCell (0, 0), { 58, 0 });
    rebuildFrom (status);

    grid.getConnections().connectCells ({ 0, 0 }, { 0, 13 });
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Warning: Exceeded the number of shunts available.\n"
                                              "Please choose a different connection or insert one or more effect blocks.");
    EXPECT_EQ (prompts.shown[0].prompt.text, "");
    EXPECT_EQ (prompts.shown[0].prompt.buttons, juce::StringArray ("OK"));
    EXPECT_FALSE (prompts.shown[0].modal);
    // The shortage is found before anything starts, so no partial chain of cables is left behind.
    EXPECT_TRUE (devices.getRunningOperations().isEmpty());

    // Between occupied cells no shunt is needed.
    grid.getConnections().connectCells ({ 0, 1 }, { 3, 2 });
    // The count is still 1, so the second connection raised no further warning.
    EXPECT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (connectEntries(), (std::vector<std::tuple<int, int, int>> { { 6, 15, 1 } }));
    EXPECT_FALSE (insertOperation().isRunning());
}

// A connection that needs a shunt uses two operations, and either of them may be busy. Both halves
// check that the other one is not started alone; the empty cell (2, 4) is what makes the shunt
// necessary.
TEST_F (GridConnectionTest, ARunningInsertOrConnectLeavesNoHalfMadeConnection)
{
    rebuildFrom (makeStatus ({ { 2, 3, 58 }, { 2, 5, 62 } }));

    // "Insert Block" runs: without the shunts the entries would join empty cells.
    ASSERT_TRUE (devices.getBlocks().insertBlock (0, 70));
    grid.getConnections().connectCells ({ 2, 3 }, { 2, 5 });
    EXPECT_FALSE (connectOperation().isRunning());
    EXPECT_EQ (insertOperation().insertList.size(), 1) << "the running insert is left alone";

    // "Block Connect" runs: no shunt is placed for a connection that would be dropped.
    devices.runOperations (true);
    ASSERT_TRUE (devices.getBlocks().startBlockConnect ({}));
    grid.getConnections().connectCells ({ 2, 3 }, { 2, 5 });
    EXPECT_FALSE (insertOperation().isRunning());
    EXPECT_TRUE (connectOperation().connectList.isEmpty());
}

TEST_F (GridConnectionTest, DisconnectAllRemovesEveryInputThenEveryOutputOfTheSelectedBlock)
{
    // Block 70 at (1, 3), cell 19, has inputs from rows 0 and 3, so its mask is 9, and outputs to
    // cells 24 and 29. Block 80 has no cables.
    rebuildFrom (makeStatus ({ { 0, 2, 58 }, { 3, 2, 62 }, { 1, 3, 70 }, { 0, 4, 74 }, { 5, 4, 78 }, { 4, 9, 80 } },
                             { { { 0, 2 }, { 1, 3 } }, { { 3, 2 }, { 1, 3 } }, { { 1, 3 }, { 0, 4 } }, { { 1, 3 }, { 5, 4 } } }));

    EXPECT_FALSE (grid.getConnections().disconnectSelectedBlock()) << "no block selected";
    EXPECT_TRUE (grid.getConnections().hasConnections (1, 3));
    EXPECT_FALSE (grid.getConnections().hasConnections (4, 9));
    // A cell outside the grid counts as having no connections.
    EXPECT_FALSE (grid.getConnections().hasConnections (-1, 3));

    grid.selectCell (1, 3);
    EXPECT_TRUE (grid.getConnections().disconnectSelectedBlock());
    // Inputs come first, with 19 as the destination, then outputs, with 19 as the source; each
    // group goes by ascending row.
    EXPECT_EQ (connectEntries(), (std::vector<std::tuple<int, int, int>> { { 12, 19, 2 }, { 15, 19, 2 }, { 19, 24, 2 }, { 19, 29, 2 } }));

    devices.runOperations (true);
    grid.selectCell (4, 9);
    // True means that the operation was started, not that a cable was removed.
    EXPECT_TRUE (grid.getConnections().disconnectSelectedBlock());
    EXPECT_TRUE (connectOperation().isRunning()) << "started with an empty list";
    EXPECT_TRUE (connectEntries().empty());
}

TEST_F (GridConnectionTest, JackAndHighlightSettersTakeACellARowAColumnOrEverything)
{
    // The arguments are row, column, side and state. A single -1 is no wildcard here, while the
    // highlight setters below take it as a whole row or column.
    grid.getConnections().setJackTargeted (-1, -1, true, true);
    EXPECT_EQ (jacksWhere (true, isTargeted).size(), 6u * 13u);
    grid.getConnections().setJackTargeted (2, 0, true, false); // column 0 has no input jack
    grid.getConnections().setJackTargeted (7, 2, true, false); // outside: ignored
    grid.getConnections().setJackTargeted (-1, 2, true, false); // only both -1 mean every cell
    EXPECT_EQ (jacksWhere (true, isTargeted).size(), 6u * 13u);
    grid.getConnections().setJackTargeted (2, 5, true, false);
    EXPECT_EQ (jacksWhere (true, isTargeted).size(), 6u * 13u - 1);

    // Row 3 adds 14 cells and column 6 adds 6, of which (3, 6) is already lit, hence 14 + 5.
    grid.setOverHighlight (3, -1, true, false);
    grid.setOverHighlight (-1, 6, true, false);
    EXPECT_EQ (overHighlighted().size(), 14u + 5u);
    // The last argument clears the earlier highlights first; with false, as above, they add up.
    grid.setOverHighlight (4, 7, true, true);
    EXPECT_EQ (overHighlighted(), (CellSet { { 4, 7 } }));
    grid.setOverHighlight (-1, -1, true, false);
    EXPECT_EQ (overHighlighted().size(), 84u);

    // Selects a cell so that there is something for setDownHighlight to deselect.
    grid.selectCell (0, 0);
    grid.setDownHighlight (-1, 2, true, true);
    EXPECT_EQ (grid.getSelectedBlockId(), 0);
    int row = -1, column = -1;
    EXPECT_FALSE (grid.getSelectedCell (row, column)) << "the blocks are deselected first";

    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 14; ++c)
            EXPECT_EQ (grid.getBlock (r, c)->isDownHighlighted(), c == 2);
}

TEST_F (GridConnectionTest, ADropOnABlockOrItsJackConnectsAndAnyOtherDropEndsTheConnectMode)
{
    struct Case
    {
        const char* what;
        int row, column;
        bool onJack;
        std::vector<std::tuple<int, int, int>> entries; // empty: the mode ends, nothing starts
    };

    const auto status = makeStatus ({ { 1, 2, 58 }, { 1, 3, 62 }, { 4, 3, 70 }, { 3, 2, 74 } });
    // JUCE finds no component at a point of an invisible parent, so without this the drops would
    // hit nothing.
    grid.setVisible (true); // what the mouse finds
    const auto connect = GridUnitContent::connectAction;

    for (const auto& c : { Case { "the block beside", 1, 3, false, { { deviceCell (1, 2), deviceCell (1, 3), connect } } },
                           Case { "a block of the next column's other row", 4, 3, false, { { deviceCell (1, 2), deviceCell (4, 3), connect } } },
                           Case { "the input jack of the block beside", 1, 3, true, { { deviceCell (1, 2), deviceCell (1, 3), connect } } },
                           Case { "a block of the same column", 3, 2, false, {} },
                           Case { "the background outside the cells", -1, -1, false, {} } })
    {
        SCOPED_TRACE (c.what);
        devices.runOperations (true);
        rebuildFrom (status);
        // Each case starts with no jack selected, so the click begins a new connection instead of
        // completing one.
        grid.clearSelection();
        click (1, 2, false);
        ASSERT_TRUE (grid.getConnections().isConnecting());

        // Used as it is for the case with row -1: a point in the grid's corner, outside the cells.
        juce::Point<int> point (2, 2);

        // The jack's art bounds are in its own coordinates, while dropAt takes a point of the
        // grid, so the centre is converted.
        if (c.onJack)
            point = grid.getLocalPoint (grid.getJack (c.row, c.column, true), grid.getJack (c.row, c.column, true)->getArtBounds().getCentre());
        else if (c.row >= 0)
            point = grid.getBlock (c.row, c.column)->getBounds().getCentre();

        // The return value tells whether the drop started a connection. (3, 2) fails because it
        // shares the source's column.
        EXPECT_EQ (grid.getConnections().dropAt (point), ! c.entries.empty());
        EXPECT_EQ (connectOperation().isRunning(), ! c.entries.empty());

        if (connectOperation().isRunning())
        {
            EXPECT_EQ (connectEntries(), c.entries);
        }

        if (c.entries.empty())
        {
            EXPECT_FALSE (grid.getConnections().isConnecting()) << "a failed drop ends the mode";
            EXPECT_TRUE (jacksWhere (true, isTargeted).empty());
            EXPECT_TRUE (overHighlighted().empty());
            EXPECT_TRUE (grid.getBlock (1, 2)->getToggleState()) << "the block stays selected";
        }
    }
}

TEST_F (GridConnectionTest, ADropWhereThePressWasKeepsTheModeAndEscapeEndsIt)
{
    rebuildFrom (makeStatus ({ { 1, 2, 58 }, { 1, 3, 62 } }));
    grid.setVisible (true);
    click (1, 2, false);
    auto* jack = grid.getJack (1, 2, false);

    // A false return alone does not mean that the mode has ended: a drop on the pressed jack
    // itself also returns false but leaves the connection waiting for a second click.
    EXPECT_FALSE (grid.getConnections().dropAt (grid.getLocalPoint (jack, jack->getArtBounds().getCentre())));
    EXPECT_TRUE (grid.getConnections().isConnecting()) << "a press released in place is a click";

    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (grid.getConnections().isConnecting());
    EXPECT_TRUE (jacksWhere (true, isTargeted).empty());
    EXPECT_TRUE (grid.getBlock (1, 2)->getToggleState()) << "Escape ends only the connect mode";
    EXPECT_TRUE (jack->isShown() && grid.getJack (1, 2, true)->isShown()) << "the block shows its own jacks again";
    EXPECT_FALSE (connectOperation().isRunning());
}

TEST_F (GridConnectionTest, AJacksHitAreaCoversTheCellsEdgeOnlyWhileTheJackShows)
{
    rebuildFrom (makeStatus ({ { 1, 2, 58 }, { 1, 3, 62 } }));
    grid.setVisible (true);
    auto* output = grid.getJack (1, 2, false);
    auto* block = grid.getBlock (1, 2);
    // One pixel inside the jack's left edge and off its drawn part, a point that the jack
    // component and the block's cell share. Which of them receives the press depends on the jack's
    // state.
    const auto overEdge = grid.getLocalPoint (output, juce::Point<int> (1, output->getHeight() / 2));
    ASSERT_TRUE (block->getBounds().contains (overEdge));

    EXPECT_EQ (grid.getComponentAt (overEdge), block) << "an unselected block keeps its edge";
    EXPECT_EQ (grid.getComponentAt (grid.getLocalPoint (output, output->getArtBounds().getCentre())), output)
        << "the drawn jack always takes presses";

    grid.selectCell (1, 2);
    ASSERT_TRUE (output->isShown());
    EXPECT_EQ (grid.getComponentAt (overEdge), output);
    EXPECT_EQ (grid.getComponentAt (block->getBounds().getCentre()), block);

    click (1, 2, false);
    auto* target = grid.getJack (1, 3, true);
    ASSERT_TRUE (target->isTargeted());
    // An input jack overlaps its cell on the other side, so the shared point is taken near its
    // right edge.
    const auto targetEdge = grid.getLocalPoint (target, juce::Point<int> (target->getWidth() - 2, target->getHeight() / 2));
    EXPECT_TRUE (grid.getBlock (1, 3)->getBounds().contains (targetEdge));
    EXPECT_EQ (grid.getComponentAt (targetEdge), target) << "a target takes presses over its cell's edge";
}

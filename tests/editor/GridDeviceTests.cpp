/*
 * Runs grid edits end to end against a simulated KR5 and checks both the requests it receives and
 * what the grid shows afterwards. An edit on the grid starts operations, ticks of the window send
 * them, and the changed status returns through the polling thread to the grid. A test must
 * therefore start polling first, then load a grid, then edit, and tick until its condition holds,
 * since nothing progresses between ticks.
 */
#include "commands/Ded3CommandTarget.h"
#include "device/DeviceTestFixture.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitMoves.h"
#include "support/GridOnlyWindow.h"

namespace
{
// Counts down each column of six rows, so (2, 4) is cell 26 and the cells of row 2 are 2, 8, 14,
// 20 and so on.
int deviceCell (int row, int column)
{
    return row + column * 6;
}

/** The grid panel on the KR5 device manager of the fixture, which talks to the simulated KR5
    through the program's MIDI engine and polls its status on the manual clock. */
class GridDeviceTest : public KR5DeviceTest
{
protected:
    GridDeviceTest()
    {
        // An EXPECT, because googletest's ASSERT macros cannot be used in a constructor. A failed
        // identification is recorded and the setup goes on.
        EXPECT_TRUE (identifyKr5());
        commands.setDeviceManager (&kr5);
        grid.setServices (&kr5, &commands);
        kr5.addChangeListener (&grid);
        kr5.getWorkers().setModelSyncEnabled (true);
        grid.setConnected (true);
    }

    ~GridDeviceTest() override
    {
        // The grid is a member of this class and is destroyed before the base fixture's part, so
        // it must stop listening while both still exist.
        kr5.removeChangeListener (&grid);
        kr5.getWorkers().signalWorkerThreadsToExit();
    }

    /** Starts the status polling, which the clock drives. */
    void startPolling()
    {
        DeviceVersionInfo identity;
        kr5.getIdentity().getVersionInfo (identity, false);
        auto thread = std::make_unique<KR5DeviceManagerThread> (&engine, &kr5, identity, "PollingThread");
        // Moving the unique_ptr passes on ownership but does not move the thread object, so this
        // reference stays valid for starting the job.
        auto& poller = *thread;
        kr5.getWorkers().setPollingThread (std::move (thread));
        EXPECT_TRUE (poller.startJob (jobPolling, 0));
    }

    /** One tick of the main window: events, operations, the polled status and the grid. */
    void tickWindow()
    {
        // The order carries a change through in one tick: the polled status is taken over before
        // the grid refreshes from it.
        kr5.getEvents().dispatchPendingEvent();
        kr5.runOperations (false);
        kr5.getWorkers().syncFromPollingThread();
        grid.refreshFromDevice();
    }

    /** Ticks, moving the clock on, until the condition holds. */
    template <typename Condition>
    bool tickWindowUntil (Condition&& condition)
    {
        return tickUntil ([&]
                          {
                              // The clock moves and a tick runs before the condition is tested, so
                              // a state that already held before the call is not accepted until a
                              // tick has confirmed it.
                              clock.advance (50);
                              tickWindow();
                              return condition();
                          });
    }

    // Both parts are needed: the list of operations may be empty while replies are still awaited.
    bool operationsEnded() const { return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0; }

    /** Gives the simulated KR5 a grid of these blocks (row, column, id) and waits until the grid
        shows it. */
    void loadGrid (std::initializer_list<std::tuple<int, int, int>> blocks)
    {
        device.changeMemory ([&blocks] (SimulatedMemory& memory)
        {
            // Clears the old cells first, so the grid holds just the given blocks, with a routing
            // of 0 and so no cables.
            auto& cells = memory.getEditBuffer().grid;
            cells.fill ({});

            for (auto [row, column, id] : blocks)
                cells[(size_t) deviceCell (row, column)] = { (juce::uint16) id, 0 };
        });

        // The first block stands for the whole list while waiting, so the list must not be empty.
        const auto [row, column, id] = *blocks.begin();
        ASSERT_TRUE (tickWindowUntil ([&, row = row, column = column, id = id] { return grid.getBlockIdAt (row, column) == id; }));
        ASSERT_TRUE (tickWindowUntil ([this] { return operationsEnded(); }));
        // Drops the requests made while loading, so that gridRequests returns only those of the
        // edit under test.
        device.clearRequestLog();
    }

    /** The grid-editing requests the simulated KR5 received: (48, cell), (50, block id),
        (53, source cell + 100 * action, destination cell), (54, code). */
    std::vector<std::tuple<int, int, int>> gridRequests() const
    {
        std::vector<std::tuple<int, int, int>> requests;

        // Keeps the order of arrival and skips other kinds of message. Cells stay below 84, so
        // adding 100 times the action is unambiguous: 120 is action 1 from cell 20.
        for (auto& message : receivedParamMessages())
        {
            if (message.kind == paramKindGridPosition || message.kind == paramKindMoveBlock)
                requests.emplace_back (message.kind, (int) message.value, 0);
            else if (message.kind == paramKindInsertBlock)
                requests.emplace_back (message.kind, message.a, 0);
            else if (message.kind == paramKindConnectCells)
                requests.emplace_back (message.kind, message.data[0] + 100 * (int) message.value, message.data[1]);
        }

        return requests;
    }

    KR5EffectEditorContent editor;
    GridUnitContent grid { &editor };
    Ded3CommandTarget commands;
    // Declared last because it refers to commands and grid; it is destroyed before them.
    AttachedWindow attached { commands, grid };
};
} // namespace

TEST_F (GridDeviceTest, TwoJackClicksPlaceTwoShuntsThenConnectAndTheCablesComeBackThroughThePoll)
{
    startPolling();
    loadGrid ({ { 2, 3, 58 }, { 2, 5, 62 }, { 2, 7, 70 } });

    grid.selectCell (2, 3);
    grid.getJack (2, 3, false)->setToggleState (true, juce::sendNotification);
    grid.getJack (2, 7, true)->setToggleState (true, juce::sendNotification);
    ASSERT_TRUE (tickWindowUntil ([this] { return operationsEnded(); }));

    using R = std::tuple<int, int, int>;
    // Each shunt takes two requests, the cursor and then the id, and both shunts precede the four
    // cables. The gaps are cells 26 and 38, between the blocks at 20, 32 and 44.
    EXPECT_EQ (gridRequests(), (std::vector<R> { { 48, 26, 0 }, { 50, 1024, 0 }, { 48, 38, 0 }, { 50, 1025, 0 },
                                                 { 53, 120, 26 }, { 53, 126, 32 }, { 53, 132, 38 }, { 53, 138, 44 } }));

    // The cables appear only once the polled status brings them back, so this wait is separate
    // from the end of the operations.
    ASSERT_TRUE (tickWindowUntil ([this] { return grid.getConnections().getNumCables() == 4; }));

    for (int column = 4; column <= 7; ++column)
        EXPECT_NE (grid.getConnections().findCable ({ 2, column - 1 }, { 2, column }), nullptr) << column;

    EXPECT_EQ (grid.getBlockIdAt (2, 4), 1024);
    EXPECT_EQ (grid.getBlockIdAt (2, 6), 1025);
    int row = -1, column = -1;
    ASSERT_TRUE (grid.getSelectedCell (row, column));
    EXPECT_EQ (std::pair (row, column), std::pair (2, 3)) << "the remembered cell";
    // Cell 38 is the second shunt, at (2, 6); its only input comes from row 2, hence bit 2.
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& memory) { return memory.getEditBuffer().grid[38].routing; }), 1 << 2);
}

TEST_F (GridDeviceTest, ARowMoveSendsTheCursorAndOneMovePerStepAndTheSavedBlockIsSelectedAgain)
{
    startPolling();
    loadGrid ({ { 1, 5, 58 }, { 2, 5, 62 }, { 3, 0, 70 } });
    grid.selectCell (1, 5);

    auto& button = *grid.getRowSelector()->getHandle (1);
    grid.getMoves().sliderDragStarted (button);
    // Going from row 1 to row 3 is two steps, which gives two move requests after a single cursor
    // request for cell 1, that is (1, 0).
    button.setCurrentIndex (3);
    grid.getMoves().sliderDragMoved (button);
    grid.getMoves().sliderDragEnded (button);
    button.setCurrentIndex (1);

    ASSERT_TRUE (tickWindowUntil ([this] { return operationsEnded(); }));
    using R = std::tuple<int, int, int>;
    EXPECT_EQ (gridRequests(), (std::vector<R> { { 48, 1, 0 }, { 54, 7, 0 }, { 54, 7, 0 } }));

    ASSERT_TRUE (tickWindowUntil ([this] { return grid.getBlockIdAt (3, 5) == 58; }));
    // The rows that were passed each move up by one: 62 goes from row 2 to row 1, and 70 from row
    // 3 to row 2.
    EXPECT_EQ (grid.getBlockIdAt (1, 5), 62);
    EXPECT_EQ (grid.getBlockIdAt (2, 0), 70);
    EXPECT_FALSE (grid.getMoves().isPreviewShown());
    // Reselecting by cell would have picked 62, which now sits at (1, 5).
    EXPECT_EQ (grid.getSelectedBlockId(), 58) << "selected again by id";
}

/*
 * Gives the command tests a connected editor with a known block on the grid, and helpers to change
 * and query it. SetUp returns only when the device, the records and the command target are ready
 * and the Amp has arrived in the grid. The helpers change the simulated device or the grid panel
 * and then check or wait for the editor's view, so a test can ask for command states straight
 * afterwards.
 */
#pragma once

#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "device/KR5DeviceManager.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitMenus.h"
#include "editor/GridUnitContent.h"

/** The test layout's Amp 1 in the chain row, and a Compressor that is not on the grid. */
constexpr int amp1 = 58, compressor1 = 46;
constexpr int chainRow = 2, ampColumn = 1;

/** A command's state as its menu item shows it. */
struct CommandState
{
    bool active = false, ticked = false;
    juce::String name;
};

/** The editor against the simulated KR5 on a clock the test moves, connected and initialised. */
struct CommandTargetTest : public SimulatedWindowTest
{
    Ded3CommandTarget* target = nullptr;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        /* An ASSERT that fails in the base SetUp leaves only that function, so the failure has to
           be looked for here before app is used. */
        ASSERT_FALSE (HasFatalFailure());
        target = app->getCommandTarget();
        ASSERT_NE (target, nullptr);
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (tickUntil ([this] { return devices->isDeviceReady() && devices->getRecords().isStatusValid() && target->isReady(); }, 3000));
        ASSERT_TRUE (tickUntil ([this] { return gridHolds (ampCell(), amp1); }));
    }

    /* Cells run down each column of six rows: row 2, column 1 is 2 + 1 * 6 = 8. */
    static int cellOf (int row, int column) { return row + column * 6; }
    static int ampCell() { return cellOf (chainRow, ampColumn); }

    bool gridHolds (int cell, int blockId) const
    {
        GridBlockRecord record;
        return devices->getRecords().getGridCell (cell, record) && record.getBlockId() == blockId;
    }

    /** Places a block on the simulated KR5 and waits until the editor's grid has its record. */
    void place (int row, int column, int blockId)
    {
        ASSERT_TRUE (device->frontPanelInsertBlock (cellOf (row, column), blockId));
        /* Waits for the block's component as well as its record, because select() uses the
           component without a null check. */
        ASSERT_TRUE (tickUntil ([&] { return gridHolds (cellOf (row, column), blockId)
                                             && content->getGridPanel()->getBlock (row, column) != nullptr; }));
    }

    void select (int row, int column)
    {
        /* Needs a block at the cell. The notification makes the grid treat this like a click, and
           the checks below confirm that the selection arrived. */
        content->getGridPanel()->getBlock (row, column)->setToggleState (true, juce::sendNotification);
        int r = -1, c = -1;
        ASSERT_TRUE (content->getGridPanel()->getSelectedCell (r, c));
        ASSERT_EQ (r, row);
        ASSERT_EQ (c, column);
    }

    CommandState stateOf (int id) const
    {
        juce::ApplicationCommandInfo info (id);
        /* Asks the target directly, so the state is worked out at the moment of the call. */
        target->getCommandInfo (id, info);
        return { (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0,
                 (info.flags & juce::ApplicationCommandInfo::isTicked) != 0, info.shortName };
    }

    juce::Array<int> activeCommands() const
    {
        juce::Array<juce::CommandID> ids;
        target->getAllCommands (ids);
        juce::Array<int> active;

        for (auto id : ids)
            if (stateOf (id).active)
                active.add (id);

        return active;
    }

    KR5MenuBarModel& menuBar() const
    {
        /* The cast is to a reference, so a model of another type throws instead of giving null. */
        return dynamic_cast<KR5MenuBarModel&> (*content->getControlBar()->getMenus().getMenuBarModel());
    }

    bool dispatchEvent (int code)
    {
        /* Posts and dispatches in one go, so the returned ready flag already reflects this event. */
        devices->getEvents().postEvent (code, 0, 0);
        devices->getEvents().dispatchPendingEvent();
        return target->isReady();
    }
};

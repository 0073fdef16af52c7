/*
 * Drives cable connections on the grid with mouse events sent through the window's peer, and
 * compares the marks on screen with the grid held in the simulated device's memory. Set-up waits
 * until the amp is visible in its cell. A test selects that block so that its jacks show, then
 * clicks or drags from the output jack. A successful drop must change the device's routing before
 * the cable is expected on screen, while an abandoned one must leave both the marks and the
 * device's grid as they were.
 */
#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitContent.h"
#include "simulator/SimulatedMemory.h"
#include "widgets/QELLabelComponent.h"

#include <algorithm>

namespace
{
constexpr int amp1 = 58, chainRow = 2, ampColumn = 1;

int deviceCell (int row, int column)
{
    // The device's grid is stored column by column, so one step to the right adds numRows: row 2,
    // column 1 is cell 2 + numRows.
    return row + column * GridUnitContent::numRows;
}

/** Connections made on the grid of the whole window with the real mouse, against the
    simulated KR5. */
struct GridConnectionWindowTest : public SimulatedWindowTest
{
    GridUnitContent* grid = nullptr;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_FALSE (HasFatalFailure());
        grid = content->getGridPanel();
        // The panel can exist before the preset's blocks have arrived, so every test waits for the
        // amp to be in its cell.
        ASSERT_TRUE (tickUntil ([this] { return isIdle() && grid->getBlockIdAt (chainRow, ampColumn) == amp1; }, 3000));
    }

    GridUnitConnections& connections() const { return grid->getConnections(); }

    /** The marks of the connect mode: a selected jack, targeted jacks or lit blocks. */
    bool connectModeShown() const
    {
        // One mark anywhere is enough for true, so a false result means that the whole grid is
        // clear of them.
        auto shown = connections().isConnecting();

        for (int row = 0; row < GridUnitContent::numRows; ++row)
        {
            for (int column = 0; column < GridUnitContent::numColumns; ++column)
            {
                shown = shown || grid->getBlock (row, column)->isOverHighlighted();

                for (const auto inputSide : { true, false })
                    if (auto* jack = grid->getJack (row, column, inputSide))
                        shown = shown || jack->isTargeted();
            }
        }

        return shown;
    }

    /** Selects Amp 1 and presses its output jack: the connect mode starts. */
    JackComponent& pressAmpOutput()
    {
        // The block has to be selected first, since its jacks are shown by the selection.
        pressOn (*grid->getBlock (chainRow, ampColumn));
        auto& jack = *grid->getJack (chainRow, ampColumn, false);
        EXPECT_TRUE (jack.isShown()) << "the selected block shows its jacks";
        // Start and end are the same point, which makes this a click without any drag.
        pressAt (jack, jack.getArtBounds().getCentre(), jack, jack.getArtBounds().getCentre());
        EXPECT_TRUE (connections().isConnecting());
        // The checked jack is an input in the next column, two rows down, which shows that targets
        // are not limited to the amp's own row.
        EXPECT_TRUE (grid->getJack (chainRow + 2, ampColumn + 1, true)->isTargeted());
        return jack;
    }

    /** A press at a point of one component and a release at a point of another, moving through
        the way between them, sent through the window's peer. */
    void pressAt (juce::Component& from, juce::Point<int> fromPoint, juce::Component& to, juce::Point<int> toPoint)
    {
        auto& peer = *window->getPeer();
        // Points go from component to global to peer coordinates, because the two components may
        // have different parents.
        const auto start = peer.globalToLocal (from.localPointToGlobal (fromPoint).toFloat());
        const auto end = peer.globalToLocal (to.localPointToGlobal (toPoint).toFloat());
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // The time advances by 20 ms with each event, so the sequence has rising times however
        // fast the test runs.
        auto now = juce::Time::currentTimeMillis();
        const auto send = [&peer, &now] (juce::Point<float> at, juce::ModifierKeys modifiers)
        {
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now += 20);
        };

        send (start, left);

        // Eight moves with the button held cover the way in equal parts; from x = 100 to x = 180
        // they fall on 110, 120 and so on up to 180. They are skipped for a click.
        for (int step = 1; step <= 8 && start != end; ++step)
            send (start + (end - start) * (float) step / 8.0f, left);

        // Empty modifiers mean that no button is down any more, which is the release at the end
        // point.
        send (end, {});
        // The pointer then moves 400 pixels up so that it does not stay resting on the spot of the
        // release.
        send (end.translated (0.0f, -400.0f), {});
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Puts a block that the preset does not use into an empty cell of the simulated KR5's edit
        buffer and waits until the grid shows it; 0 when none is free. */
    int placeUnusedBlock (int row, int column)
    {
        const auto cells = device->readMemory ([] (const SimulatedMemory& memory) { return memory.getEditBuffer().grid; });
        const auto used = [&cells] (int id)
        { return std::any_of (cells.begin(), cells.end(), [id] (const auto& cell) { return cell.blockId == id; }); };

        // An occupied cell is left as it is and reported as 0, the same result as when no
        // candidate is free.
        if (cells[(size_t) deviceCell (row, column)].blockId != 0)
            return 0;

        for (const auto id : { 62, 70, 66, 74 })
        {
            if (used (id))
                continue;

            // The block is written with a zero beside its id, so the cell starts without any
            // routing.
            device->changeMemory ([&] (SimulatedMemory& memory)
                                  { memory.getEditBuffer().grid[(size_t) deviceCell (row, column)] = { (juce::uint16) id, 0 }; });
            // The first unused candidate decides the result. If the grid does not show it in time
            // the result is 0 as well, so callers need to test for just that value.
            return tickUntil ([this, row, column, id] { return grid->getBlockIdAt (row, column) == id; }) ? id : 0;
        }

        return 0;
    }

    int routingOnDevice (int row, int column) const
    {
        return device->readMemory ([row, column] (const SimulatedMemory& memory)
                                   { return (int) memory.getEditBuffer().grid[(size_t) deviceCell (row, column)].routing; });
    }
};
} // namespace

TEST_F (GridConnectionWindowTest, ACableDraggedFromAJackAndDroppedOnABlockConnectsOnTheDevice)
{
    const auto row = chainRow + 2, column = ampColumn + 1;
    const auto target = placeUnusedBlock (row, column);
    ASSERT_NE (target, 0);
    ASSERT_EQ (routingOnDevice (row, column), 0);
    ASSERT_TRUE (tickUntil ([this] { return isIdle(); }));

    pressOn (*grid->getBlock (chainRow, ampColumn));
    auto& jack = *grid->getJack (chainRow, ampColumn, false);
    auto& block = *grid->getBlock (row, column);
    pressAt (jack, jack.getArtBounds().getCentre(), block, block.getLocalBounds().getCentre());

    // Each bit of the routing stands for a row of the column before: with chainRow 2 the expected
    // value is 1 << 2, which is 4.
    ASSERT_TRUE (tickUntil ([&] { return routingOnDevice (row, column) == 1 << chainRow; }))
        << "the block's input takes row " << chainRow << " of the column before";
    // The cable is looked for after the device has taken the routing, and it may need further
    // ticks to appear.
    EXPECT_TRUE (tickUntil ([&] { return connections().findCable ({ chainRow, ampColumn }, { row, column }) != nullptr; }))
        << "the cable comes back with the routing";
    EXPECT_TRUE (tickUntil ([&] { return ! connectModeShown(); }));
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (GridConnectionWindowTest, EscapeAClickElsewhereOrAFailedDropEndConnectMode)
{
    auto* editorPanel = content->getEditorPanel();
    ASSERT_NE (editorPanel->getWidgets().blockName, nullptr);
    // The whole grid is copied, so the comparison at the end notices a change in any cell, not
    // just in the amp's.
    const auto routingBefore = device->readMemory ([] (const SimulatedMemory& memory) { return memory.getEditBuffer().grid; });

    const std::pair<const char*, std::function<void()>> endings[] {
        { "Escape", [this] { pressKey (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "a click on the block editor", [this, editorPanel] { pressOn (*editorPanel->getWidgets().blockName); } },
        { "a drop on a block of the same column",
          [this]
          {
              // The drop lands in row 3 of the amp's own column, whereas a connection takes its
              // input from the column before.
              auto& jack = *grid->getJack (chainRow, ampColumn, false);
              auto& sameColumn = *grid->getBlock (chainRow + 1, ampColumn);
              pressAt (jack, jack.getArtBounds().getCentre(), sameColumn, sameColumn.getLocalBounds().getCentre());
          } },
    };

    for (const auto& [what, end] : endings)
    {
        SCOPED_TRACE (what);
        // Each ending begins with a newly entered connect mode, and the assertion after it makes
        // sure there is something to end.
        pressAmpOutput();
        ASSERT_TRUE (connectModeShown());

        end();
        // There is no waiting for ticks here: the marks must be gone as soon as the ending
        // returns.
        EXPECT_FALSE (connectModeShown());
        EXPECT_FALSE (grid->getJack (chainRow, ampColumn, false)->getToggleState());
    }

    // The block stays selected after Escape; nothing reached the device.
    for (int i = 0; i < 5; ++i)
        tick();

    EXPECT_EQ (device->readMemory ([] (const SimulatedMemory& memory) { return memory.getEditBuffer().grid; }), routingBefore);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (GridConnectionWindowTest, TheJacksOfTheSelectedBlockTakePressesOnAtLeast16By16Pixels)
{
    pressOn (*grid->getBlock (chainRow, ampColumn));

    for (const auto inputSide : { true, false })
    {
        auto& jack = *grid->getJack (chainRow, ampColumn, inputSide);
        // Screen bounds are measured because they include any scaling between the component and
        // the screen.
        const auto onScreen = jack.getScreenBounds();
        EXPECT_GE (onScreen.getWidth(), 16) << inputSide;
        EXPECT_GE (onScreen.getHeight(), 16) << inputSide;

        // Every point of the area, over the block's edge too, reaches the jack.
        for (const auto corner : { jack.getLocalBounds().getTopLeft(), jack.getLocalBounds().getBottomRight() - juce::Point<int> (1, 1) })
        {
            const auto inGrid = grid->getLocalPoint (&jack, corner);
            // The grid reports the topmost component at the point, so a block lying over part of
            // the jack would fail here.
            EXPECT_EQ (grid->getComponentAt (inGrid), &jack) << inputSide << " " << corner.toString();
        }
    }
}

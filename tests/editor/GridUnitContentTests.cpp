#include "editor/EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "support/PanelServices.h"
#include "support/ScriptedPromptService.h"

namespace
{
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

int deviceCell (int row, int column)
{
    return row + column * 6;
}

GridBlockRecord makeRecord (juce::uint16 blockId, bool bypassed, int channel)
{
    GridBlockRecord record;
    record.setBlockId (blockId);
    record.setBypassed (bypassed);
    record.setChannel (channel);
    record.setChannelCount (2);
    return record;
}

/** A grid panel over an empty device model, showing its selection in a block editor panel. */
struct GridTest : public ::testing::Test
{
    PanelServices::EmptyDeviceModel emptyModel;

    KR5DeviceManager& devices = PanelServices::getDevices();
    KR5EffectEditorContent editor;
    GridUnitContent grid { &editor };

    /** A status whose routing places blocks 37 at (0, 0), 58 at (2, 3), a shunt at (2, 4) and
        42 at (5, 13). */
    static PresetStatus makeStatus()
    {
        PresetStatus status;
        status.setRoutingEntry (deviceCell (0, 0), { 37, 0 });
        status.setRoutingEntry (deviceCell (2, 3), { 58, 0x01 });
        status.setRoutingEntry (deviceCell (2, 4), { 1024, 0x04 });
        status.setRoutingEntry (deviceCell (5, 13), { 42, 0x20 });
        return status;
    }

    /** Gives the status to the device model and rebuilds the grid from it, as the tick does. */
    void rebuildFrom (const PresetStatus& status)
    {
        devices.setPresetStatus (status);
        grid.setStatusCopy (status);
        grid.rebuildGrid();
    }

    /** Posts a device event to the grid, registered as the main content registers it. */
    void postDeviceEvent (int code)
    {
        devices.addChangeListener (&grid);
        devices.postEvent (code, 1, 0);
        devices.dispatchPendingEvent();
        devices.removeChangeListener (&grid);
    }

    bool areAllBlocksEnabled (bool enabled) const
    {
        for (int row = 0; row < GridUnitContent::numRows; ++row)
            for (int column = 0; column < GridUnitContent::numColumns; ++column)
                if (grid.getBlock (row, column)->isEnabled() != enabled)
                    return false;

        return true;
    }
};
} // namespace

TEST_F (GridTest, LaysOutSixRowsOfFourteenToggleBlocksInsideThePanel)
{
    EXPECT_EQ (grid.getBounds(), juce::Rectangle<int> (0, 147, 1280, 375));

    for (int row = 0; row < GridUnitContent::numRows; ++row)
    {
        for (int column = 0; column < GridUnitContent::numColumns; ++column)
        {
            const auto* block = grid.getBlock (row, column);
            ASSERT_NE (block, nullptr);
            EXPECT_TRUE (grid.getLocalBounds().contains (block->getBounds()));
            EXPECT_FALSE (block->getBounds().isEmpty());

            if (column > 0)
            {
                EXPECT_GT (block->getX(), grid.getBlock (row, column - 1)->getRight());
            }

            if (row > 0)
            {
                EXPECT_GT (block->getY(), grid.getBlock (row - 1, column)->getBottom());
            }

            int cellRow = -1, cellColumn = -1;
            block->getCell (cellRow, cellColumn);
            EXPECT_EQ (cellRow, row);
            EXPECT_EQ (cellColumn, column);
            EXPECT_EQ (block->getRadioGroupId(), GridUnitContent::blockRadioGroup);
            EXPECT_TRUE (block->getClickingTogglesState());
            EXPECT_TRUE (block->getTriggeredOnMouseDown());
            EXPECT_EQ (block->getDragDescription(), "Grid Block");
        }
    }

    EXPECT_EQ (grid.getBlock (6, 0), nullptr);
    EXPECT_EQ (grid.getBlock (0, 14), nullptr);
    EXPECT_EQ (grid.getBlock (-1, 3), nullptr);
}

TEST_F (GridTest, RebuildsTheBlocksFromTheStatusCopysRouting)
{
    devices.setPresetStatus (makeStatus());
    ASSERT_TRUE (devices.placeBlockRecord (makeRecord (58, true, 1)));
    grid.setStatusCopy (makeStatus());
    grid.rebuildGrid();

    // A cell whose device record matches the routing takes the record ...
    const auto* amp = grid.getBlock (2, 3);
    EXPECT_EQ (amp->getBlockId(), 58);
    EXPECT_FALSE (amp->isEngaged());
    EXPECT_EQ (amp->getChannel(), 1);

    // ... the others show the routed block, engaged, without record details.
    for (auto [row, column, id] : { std::tuple { 0, 0, 37 }, { 2, 4, 1024 }, { 5, 13, 42 } })
    {
        const auto* block = grid.getBlock (row, column);
        EXPECT_EQ (block->getBlockId(), id);
        EXPECT_TRUE (block->isEngaged());
        EXPECT_TRUE (block->getBlockRecord().isEmpty());
    }

    EXPECT_EQ (grid.getBlock (1, 1)->getBlockId(), 0);
    EXPECT_EQ (grid.getBlock (0, 0)->getTitle(), "Grid row 0 column 0: Input 1A, Active");

    grid.forgetStatusCopy();
    EXPECT_FALSE (grid.hasStatusCopy());
    EXPECT_EQ (grid.getStatusCopy(), PresetStatus());
    grid.rebuildGrid();

    for (auto [row, column] : { std::pair { 0, 0 }, { 2, 3 }, { 5, 13 } })
        EXPECT_EQ (grid.getBlock (row, column)->getBlockId(), 0) << "without a copy every cell is empty";
}

TEST_F (GridTest, AClickSelectsTheBlockAndShowsItInTheEditorAndARebuildKeepsTheCell)
{
    rebuildFrom (makeStatus());
    grid.getBlock (2, 3)->setToggleState (true, juce::sendNotification);

    EXPECT_EQ (grid.getSelectedBlockId(), 58);
    EXPECT_EQ (editor.getCurrentBlock(), 58);

    // The block in the selected cell changes: the cell stays selected and the editor follows.
    auto status = makeStatus();
    status.setRoutingEntry (deviceCell (2, 3), { 62, 0x01 });
    rebuildFrom (status);
    grid.showSelectedBlockInEditor();

    int row = -1, column = -1;
    ASSERT_TRUE (grid.getSelectedCell (row, column));
    EXPECT_EQ (row, 2);
    EXPECT_EQ (column, 3);
    EXPECT_EQ (grid.getSelectedBlockId(), 62);
    EXPECT_EQ (editor.getCurrentBlock(), 62);

    grid.getBlock (0, 0)->setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (grid.getBlock (2, 3)->getToggleState()) << "the blocks are one radio group";
    EXPECT_EQ (editor.getCurrentBlock(), 37);

    grid.deselectBlocks();
    EXPECT_EQ (grid.getSelectedBlockId(), 0);
    EXPECT_FALSE (grid.getSelectedCell (row, column));
    EXPECT_EQ (editor.getCurrentBlock(), 0);

    grid.showSelectedBlockInEditor();
    EXPECT_EQ (editor.getCurrentBlock(), 0) << "with no block selected the editor is left alone";
}

TEST_F (GridTest, RefreshingGivesEveryCellTheDevicesRecordWhileConnected)
{
    devices.setPresetStatus (makeStatus());
    ASSERT_TRUE (devices.placeBlockRecord (makeRecord (58, false, 1)));
    grid.getBlock (2, 3)->setOverHighlight (true);

    grid.refreshBlockStates();
    EXPECT_EQ (grid.getBlock (2, 3)->getBlockRecord(), makeRecord (58, false, 1));
    EXPECT_TRUE (grid.getBlock (2, 3)->isConnected());
    EXPECT_TRUE (grid.getBlock (0, 0)->getBlockRecord().isEmpty()) << "no record was read for this cell";

    grid.clearHighlights();
    EXPECT_FALSE (grid.getBlock (2, 3)->isOverHighlighted());

    // The link drops: every cell gets an empty record.
    devices.setModelSyncEnabled (false);
    grid.refreshBlockStates();
    EXPECT_EQ (grid.getBlock (2, 3)->getBlockId(), 0);
    EXPECT_FALSE (grid.getBlock (2, 3)->isConnected());
}

TEST_F (GridTest, OperationsThatChangeThePresetDisableTheGridWhileTheyRun)
{
    ScriptedPromptService prompts;
    rebuildFrom (makeStatus());

    postDeviceEvent (DeviceEvent::changePresetStarted);
    EXPECT_TRUE (areAllBlocksEnabled (false));
    EXPECT_TRUE (grid.isEnabled()) << "the panel itself stays enabled";
    postDeviceEvent (DeviceEvent::changePresetEnded);
    EXPECT_TRUE (areAllBlocksEnabled (true));

    postDeviceEvent (DeviceEvent::blockPasteStarted);
    postDeviceEvent (DeviceEvent::operationFailed); // a failed operation posts no end event
    EXPECT_TRUE (areAllBlocksEnabled (true));

    grid.getBlock (2, 3)->setToggleState (true, juce::sendNotification);
    postDeviceEvent (DeviceEvent::moveBlockStarted);
    postDeviceEvent (DeviceEvent::moveBlockEnded); // its end drops the selection
    EXPECT_TRUE (areAllBlocksEnabled (true));
    EXPECT_EQ (grid.getSelectedBlockId(), 0);

    postDeviceEvent (DeviceEvent::queryDeviceNameStarted); // an operation the grid does not follow
    EXPECT_TRUE (areAllBlocksEnabled (true));
    EXPECT_TRUE (prompts.shown.empty());

    devices.setLastKind50Status (7);
    postDeviceEvent (DeviceEvent::insertBlockStarted);
    postDeviceEvent (DeviceEvent::insertBlockEnded);
    EXPECT_TRUE (areAllBlocksEnabled (true));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to add block: Insufficient CPU %.");
    EXPECT_FALSE (prompts.shown[0].modal);
}

TEST_F (GridTest, TheBlockInformationFlagSetsTheDisplayModeOfEveryBlock)
{
    grid.setBlockInfoShown (true);
    EXPECT_TRUE (grid.isBlockInfoShown());
    EXPECT_EQ (grid.getBlock (0, 0)->getDisplayMode(), 2);
    EXPECT_EQ (grid.getBlock (5, 13)->getDisplayMode(), 2);

    grid.setBlockDisplayMode (0);
    EXPECT_TRUE (grid.isBlockInfoShown()) << "the mode alone leaves the flag";
    EXPECT_EQ (grid.getBlock (3, 7)->getDisplayMode(), 0);

    grid.setBlockInfoShown (false);
    EXPECT_FALSE (grid.isBlockInfoShown());
    EXPECT_EQ (grid.getBlock (3, 7)->getDisplayMode(), 0);
}

TEST_F (GridTest, PaintsTheFieldAndTheSelectedBlockWithItsBorder)
{
    rebuildFrom (makeStatus());
    grid.getBlock (2, 3)->setToggleState (true, juce::sendNotification);

    juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
    {
        juce::Graphics g (image);
        grid.paintEntireComponent (g, false);
    }

    const auto selected = grid.getBlock (2, 3)->getBounds();
    EXPECT_EQ (image.getPixelAt (selected.getX() + 1, selected.getCentreY()), juce::Colour (0xffe0a030));
    EXPECT_EQ (image.getPixelAt (grid.getWidth() / 2, 12), juce::Colour (0xff1e1f22)) << "the grid field";
}

/*
 * Drives the tool commands through key presses, mouse actions and direct invocations, then checks
 * which panels show, what the grid has selected and which block the editor holds. Visibility is
 * mostly checked straight after a command, while effects that need the program to run on, such as
 * device changes, are awaited with tickUntil. The toggle commands open a panel on one call and
 * close it on the next, so the tests depend on the state each call leaves behind. Where a panel
 * affects the KR5, the simulated device's own state or request log is the evidence, not the
 * program's view of it.
 */
#include "CommandTargetTest.h"
#include "app/FirmwareUtilityRunner.h"
#include "app/MainContentCommands.h"
#include "app/MainContentPanels.h"
#include "commands/PanelCommandTarget.h"
#include "device/DeviceWorkers.h"
#include "exchange/ZibChangeWindow.h"
#include "support/ScriptedMenuRunner.h"
#include "support/exchange/FakeExchangeService.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/ZibManageDialog.h"
#include "protocol/SysExFunctions.h"
#include "setlists/SongSetListDlg.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedParameters.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/PresetLevelingWindow.h"
#include "tools/QuickBuildPanel.h"
#include "tools/SceneManagerPanel.h"
#include "tools/TunerContent.h"
#include "widgets/QELLabelComponent.h"

namespace
{
/** The Tools commands of the whole program against the simulated KR5. */
struct ToolPanelCommandTest : public CommandTargetTest
{
    MainContentPanels& panels() const { return content->getPanels(); }

    /** The panels the five toggles show, by command. */
    juce::Component* panelOf (int command) const
    {
        // Has to cover each command in toggles: the tests dereference the result without a null
        // check, and a command with no case here yields nullptr.
        switch (command)
        {
            case CommandTables::quickBuild:          return panels().getQuickBuildPanel();
            case CommandTables::kwEdit:              return panels().getKwSwitchEditor();
            case CommandTables::sceneManager:        return panels().getSceneManagerPanel();
            case CommandTables::kwPerPreset:         return panels().getPPSwitchEditor();
            case CommandTables::performanceControls: return panels().getPerformCtrlsPanel();
            default:                                 return nullptr;
        }
    }

    static constexpr int toggles[] = { CommandTables::quickBuild, CommandTables::kwEdit, CommandTables::sceneManager,
                                       CommandTables::kwPerPreset, CommandTables::performanceControls };

    bool gridSelected() const
    {
        // The cell itself is not wanted here; the call needs both out-parameters, and its return
        // value tells whether a cell is selected.
        int row = -1, column = -1;
        return content->getGridPanel()->getSelectedCell (row, column);
    }

    bool deviceTunerOn() const
    {
        // Reads the simulated device's state, so it turns true only once the device itself has
        // changed, which can be some ticks after the tuner panel shows.
        return readDevice ([] (const SimulatedParameters& p) { return p.isTunerActive(); });
    }

    /** The data bytes of the tuner messages the simulated KR5 received, in order. */
    std::vector<int> tunerModeBytes() const
    {
        std::vector<int> bytes;

        // The function byte picks out the tuner messages, and the first payload byte of each is
        // kept. The log's order is preserved, so back() gives the mode asked for last.
        for (auto& message : device->getRequestLog())
            if (message.getRawData()[SysExFrame::functionPosition] == SysExFunction::tuner)
                bytes.push_back (message.getRawData()[SysExFrame::payloadPosition]);

        return bytes;
    }
};
} // namespace

TEST_F (ToolPanelCommandTest, QuickBuildClosesAgainAndGivesTheSelectedBlockBackToTheEditor)
{
    pressOn (*content->getGridPanel()->getBlock (chainRow, ampColumn));
    // The editor follows the grid over some ticks. Without this wait, Quick Build could open
    // before Amp 1 is the editor's block.
    ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == amp1; }));

    pressKey (juce::KeyPress ('q'));
    EXPECT_TRUE (panels().getQuickBuildPanel()->isVisible());
    EXPECT_FALSE (gridSelected()) << "the grid's selection is cleared";

    // The block picked on the grid while the palette shows is the one the editor gets back.
    pressOn (*content->getGridPanel()->getBlock (chainRow, ampColumn));
    // Picking a block on the grid must leave the palette open, otherwise the next key press would
    // open it again instead of closing it.
    ASSERT_TRUE (panels().getQuickBuildPanel()->isVisible());
    pressKey (juce::KeyPress ('q'));
    EXPECT_FALSE (panels().getQuickBuildPanel()->isVisible());
    int row = -1, column = -1;
    EXPECT_TRUE (content->getGridPanel()->getSelectedCell (row, column));
    // A Point is x then y, so the column comes first on both sides.
    EXPECT_EQ (juce::Point<int> (column, row), juce::Point<int> (ampColumn, chainRow));
    EXPECT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == amp1; })) << "the editor shows Amp 1 again";

    // With nothing selected the editor stays empty.
    content->getGridPanel()->clearSelection();
    // Block 0 is the empty editor. It is emptied by hand here, so that Amp 1 from the steps above
    // cannot be what the later check finds.
    editor->showBlock (0, false);
    pressKey (juce::KeyPress ('q'));
    pressKey (juce::KeyPress ('q'));
    EXPECT_FALSE (panels().getQuickBuildPanel()->isVisible());
    // The condition is never true, so this simply runs ten ticks, giving a late restore of the
    // block the time to show up before the editor is checked.
    tickUntil ([] { return false; }, 10);
    EXPECT_EQ (editor->getCurrentBlock(), 0);
    EXPECT_FALSE (gridSelected());
}

TEST_F (ToolPanelCommandTest, OpeningAToggledPanelClosesTheOthersAndTheTuner)
{
    for (auto command : toggles)
    {
        SCOPED_TRACE (command);

        // Another panel and the tuner show, and Amp 1 is selected.
        const auto other = command == CommandTables::quickBuild ? CommandTables::kwEdit : CommandTables::quickBuild;
        // The other panel is never the one under test, since a first call on the same command
        // would open it and the call below would then close it.
        target->invokeCommand (other);
        ASSERT_TRUE (panelOf (other)->isVisible());
        target->invokeCommand (CommandTables::tuner);
        ASSERT_TRUE (panels().getTunerPanel()->isVisible());
        // Selected last, because opening Quick Build clears the grid's selection.
        select (chainRow, ampColumn);

        target->invokeCommand (command);
        EXPECT_TRUE (panelOf (command)->isVisible());
        EXPECT_FALSE (panels().getTunerPanel()->isVisible());

        for (auto each : toggles)
        {
            if (each != command)
            {
                EXPECT_FALSE (panelOf (each)->isVisible()) << each;
            }
        }

        // The expected value changes with the command: true for the performance controls, false
        // for the other four.
        EXPECT_EQ (gridSelected(), command == CommandTables::performanceControls) << "only the performance controls keep it";

        // The second call closes the panel, so the next round starts with it hidden.
        target->invokeCommand (command);
        EXPECT_FALSE (panelOf (command)->isVisible());
        // The performance controls leave Amp 1 selected, so the selection is dropped here and no
        // round inherits it from the one before.
        content->getGridPanel()->clearSelection();
    }
}

TEST_F (ToolPanelCommandTest, TheSceneManagerOpensWithTheEditorEmptiedWhenItShowedControllers)
{
    target->invokeCommand (CommandTables::selectControllers);
    ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == 2; }));

    target->invokeCommand (CommandTables::sceneManager);
    EXPECT_TRUE (panels().getSceneManagerPanel()->isVisible());
    // Checked without a tick in between: the editor must be empty as soon as the command returns.
    EXPECT_EQ (editor->getCurrentBlock(), 0);
}

TEST_F (ToolPanelCommandTest, KwPerPresetLeavesTunerModeBeforeItOpens)
{
    target->invokeCommand (CommandTables::tuner);
    // The device must really be in tuner mode first, or the later check that it has left the mode
    // would prove nothing.
    ASSERT_TRUE (tickUntil ([this] { return deviceTunerOn(); }));

    target->invokeCommand (CommandTables::kwPerPreset);
    EXPECT_FALSE (panels().getTunerPanel()->isVisible());
    EXPECT_TRUE (panels().getPPSwitchEditor()->isVisible());
    EXPECT_TRUE (tickUntil ([this] { return ! deviceTunerOn(); }));
    EXPECT_EQ (tunerModeBytes().back(), TunerMode::leave);
}

TEST_F (ToolPanelCommandTest, SetListsPauseTheGridPollWhileTheyShow)
{
    auto& workers = devices->getWorkers();
    // Polling has to be on beforehand, otherwise finding it off below would not show that the
    // dialog paused it.
    ASSERT_TRUE (workers.isGridPollingEnabled());

    target->invokeCommand (CommandTables::kwSetsSongs);
    auto* dialog = panels().getSongSetListDlg();
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_FALSE (workers.isGridPollingEnabled());
    EXPECT_EQ (dialog->getDeviceVersion().major, 12);

    // No grid requests for two poll intervals of the test clock.
    tickUntil ([this] { return devices->getNumPendingReplies() == 0; });
    // The log is cleared only after the outstanding replies are in, so that requests sent before
    // the pause are not counted against it.
    device->clearRequestLog();
    // 2 * 500 / 33 is 30 in whole numbers, or 990 ms of 33 ms ticks. The 2 extra ticks bring it to
    // 32 ticks, 1,056 ms, just past two intervals of 500 ms.
    tickUntil ([] { return false; }, 2 * 500 / 33 + 2);
    EXPECT_TRUE (requestsOfKind (paramKindBlockRecord).empty()) << "no block records read";

    ASSERT_TRUE (content->getCommands().getPanelContent().closePanels (true, true));
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_TRUE (workers.isGridPollingEnabled()) << "closing resumes it";
}

TEST_F (ToolPanelCommandTest, ZibChangeOpensOnceEveryPresetNameIsKnown)
{
    // Opening searches the exchange: the stand-in on this machine, never the maker's.
    FakeExchangeService exchangeService;
    // Set before the command runs, because the window searches as it opens and must find this
    // address by then.
    app->getConfiguration()->getUserSettings()->setValue ("EXCHANGE_SERVER", exchangeService.getServerAddress());
    auto* exchange = panels().getExchangeWindow();
    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);
    // The names may or may not all be read by now, so the test takes either path: with some
    // missing the window waits as pending, otherwise it opens within the command.
    const auto complete = names.size() == SimulatedKR5::presetCount;

    target->invokeCommand (CommandTables::zibChange);

    if (! complete)
    {
        EXPECT_FALSE (exchange->isVisible());
        EXPECT_TRUE (target->getPanels().isExchangeWindowPending());
        // The 20000 is only an upper limit on the ticks; the wait ends as soon as the window
        // shows.
        ASSERT_TRUE (tickUntil ([&] { return exchange->isVisible(); }, 20000)) << "once the names are read";
    }

    ASSERT_TRUE (exchange->isVisible());
    EXPECT_FALSE (target->getPanels().isExchangeWindowPending());
    auto& dialog = exchange->getDialog();
    EXPECT_EQ (dialog.getSearchState().productList, juce::Array<int> ({ 16, 17, 18 }));
    EXPECT_EQ (dialog.getDeviceVersion().model, SimulatedKR5::model);
    EXPECT_EQ (dialog.getDeviceVersion().major, 12);
    EXPECT_EQ ((int) dialog.getPresetNumberOffset(), (int) app->getConfiguration()->getPresetNumberOffset());
    EXPECT_EQ (exchangeService.getSearchBodies().size(), 2) << "the first opening searches both tabs";

    // Complete now: a second opening is at once.
    exchange->closeButtonPressed();
    target->invokeCommand (CommandTables::zibChange);
    EXPECT_TRUE (exchange->isVisible());
    exchange->closeButtonPressed();
}

TEST_F (ToolPanelCommandTest, TheUtilityTheNamManagerAndTheLevellingWindowOpen)
{
    auto& utility = content->getUtilityRunner();
    // The source hands back an empty pointer, so the command can be checked as far as the request
    // without any archive to unpack.
    utility.setUtilityArchiveSource ([] { return std::unique_ptr<ResourceArchive>(); });
    target->invokeCommand (CommandTables::vandrelBot);
    EXPECT_TRUE (utility.isFirmwareUtilityAskedFor()) << "asked for, without a file";
    // Lets messages posted by the request be handled before the next command runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    target->invokeCommand (CommandTables::manageNamProfiles);
    EXPECT_TRUE (panels().getManageDialog()->isVisible());
    EXPECT_EQ (panels().getManageDialog()->getTab(), 3);
    // Closes the manager before the levelling window is tried.
    ASSERT_TRUE (content->getCommands().getPanelContent().closePanels (true, true));

    auto* leveling = panels().getLevelingWindow();
    target->invokeCommand (CommandTables::presetLeveling);
    EXPECT_TRUE (leveling->isVisible());
    EXPECT_FALSE (leveling->getPanel().getControls().isEmpty());
    // The levelling window toggles too: the same command hides it again.
    target->invokeCommand (CommandTables::presetLeveling);
    EXPECT_FALSE (leveling->isVisible());

    // None of them is coming soon: the one box is the manager's introduction on its first opening.
    ASSERT_EQ (prompts.shown.size(), 1u) << prompts.texts().joinIntoString ("\n");
    EXPECT_TRUE (prompts.texts()[0].startsWith ("This tool allows you"));
}

TEST_F (ToolPanelCommandTest, QDragABlockOntoTheGridAndQAgain)
{
    pressKey (juce::KeyPress ('q'));
    auto* palette = panels().getQuickBuildPanel();
    ASSERT_TRUE (palette->isVisible());
    ASSERT_NE (palette->getTitleLabel(), nullptr);
    EXPECT_TRUE (palette->getTitleLabel()->isShowing());

    // Stays null if no button holds the compressor. The search stops at the first match, and the
    // assertion after it guards the dereferences that follow.
    Z3BlockComponent* button = nullptr;

    for (int i = 0; i < QuickBuildPanel::numButtons && button == nullptr; ++i)
        if (palette->getBlockButton (i)->getBlockId() == compressor1)
            button = palette->getBlockButton (i);

    ASSERT_NE (button, nullptr);
    ASSERT_TRUE (button->isEnabled());

    // Being constexpr, both values can be used in the lambdas below, which capture only this. The
    // cell must start empty, so that the block found there later came from the drag.
    constexpr int row = 0, column = 10;
    auto* cell = content->getGridPanel()->getBlock (row, column);
    ASSERT_EQ (cell->getBlockId(), 0);

    dragThroughPeer (*button, *cell);
    ASSERT_TRUE (tickUntil ([this] { return gridHolds (cellOf (row, column), compressor1); })) << "inserted in the device";
    EXPECT_TRUE (tickUntil ([button] { return ! button->isEnabled(); }, 4)) << "within 100 ms";

    // Removed at the device's side, so the program has to learn of it before the cell empties and
    // the palette offers the block again.
    ASSERT_TRUE (device->frontPanelRemoveBlock (cellOf (row, column)));
    ASSERT_TRUE (tickUntil ([this] { return ! gridHolds (cellOf (row, column), compressor1); }));
    EXPECT_TRUE (tickUntil ([button] { return button->isEnabled(); }, 4));

    pressKey (juce::KeyPress ('q'));
    EXPECT_FALSE (palette->isVisible());
}

TEST_F (ToolPanelCommandTest, ARightClickOnAPaletteBlockOffersNoBlockMenu)
{
    // Stands ready before the first click, so that it can count each menu the clicks bring up.
    ScriptedMenuRunner menus;
    pressKey (juce::KeyPress ('q'));
    auto* palette = panels().getQuickBuildPanel();
    ASSERT_TRUE (palette->isVisible());

    // The first and the last button stand for the whole palette.
    for (int index : { 0, QuickBuildPanel::numButtons - 1 })
    {
        auto& block = *palette->getBlockButton (index);
        ASSERT_TRUE (block.isShowing());
        rightClickOn (block);
        // Two ticks are the same limit within which the grid block's menu must appear below, so a
        // palette menu would have had its chance by then.
        tickUntil ([] { return false; }, 2);
        EXPECT_EQ (menus.calls(), 0) << "palette block " << index << " offers the grid's menu";
    }

    // The grid's blocks keep theirs.
    rightClickOn (*content->getGridPanel()->getBlock (chainRow, ampColumn));
    // The count goes from 0 to exactly 1, which also shows that the clicks on the palette added
    // nothing late.
    EXPECT_TRUE (tickUntil ([&menus] { return menus.calls() == 1; }, 2));
}

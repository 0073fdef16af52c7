/*
 * Checks the context menu of a grid cell by sending mouse events straight to a block component and
 * letting a scripted runner stand in for the popup. The runner records each menu and returns the
 * prepared answer, so a test can read the entries or follow an answer into the device manager's
 * insert operation. The cell under test is separate from the grid, whose own cell at row 0, column
 * 1 supplies the selection.
 */
#include "AppTestFixture.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/BlockCommands.h"
#include "controls/Z3BlockComponent.h"
#include "device/KR5DeviceManager.h"
#include "editor/GridUnitContent.h"
#include "support/GridOnlyWindow.h"
#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"
#include "tools/QuickBuildPanel.h"

namespace
{
/** A command target that knows every command of the block menu, as the program's will. */
struct BlockMenuCommands final : public juce::ApplicationCommandTarget
{
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        // The table has no length; a row with the end id closes it. Structural rows are left out
        // because they are not commands that can be registered.
        for (auto* row = Z3BlockComponent::getBlockMenuTable(); row->commandId != menuTableEndId; ++row)
            if (! isMenuStructureId (row->commandId))
                commands.add (row->commandId);
    }

    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("command " + juce::String (id), {}, "Block", 0);
    }

    bool perform (const InvocationInfo&) override { return true; }
};

juce::MouseEvent rightClickOn (juce::Component& cell)
{
    return WidgetTesting::mouseEventIn (cell, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
}

struct GridCellMenuTest : public AppTest
{
    ScriptedMenuRunner menus;
    Ded3CommandTarget commands;
    GridUnitContent grid { nullptr };
    AttachedWindow attached { commands, grid };
    // Held by pointer because one test destroys the cell while its menu is open.
    std::unique_ptr<Z3BlockComponent> cell = std::make_unique<Z3BlockComponent> (0, 1, juce::Rectangle<int> { 0, 0, 72, 48 });

    void SetUp() override
    {
        app->setCommandTarget (&commands);
        cell->setServices (app->getDeviceManager(), &commands, nullptr);
        // Selects the cell that an insert will go to, without notifying the button's listeners.
        grid.getBlock (0, 1)->setToggleState (true, juce::dontSendNotification);
    }

    void TearDown() override
    {
        app->getDeviceManager()->runOperations (true);
        // The command target is a member of this fixture and dies before the application fixture
        // beneath it, so the application must drop its pointer here.
        app->setCommandTarget (nullptr);
    }
};
} // namespace

TEST_F (GridCellMenuTest, TheBlockMenuShowsItsRowsThenLibraryAndInsertItems)
{
    BlockMenuCommands blockCommands;
    app->getCommandManager().registerAllCommandsForTarget (&blockCommands);

    cell->mouseUp (rightClickOn (*cell));
    ASSERT_EQ (menus.calls(), 1);

    juce::StringArray texts;
    int separators = 0;

    for (const auto& entry : menus.lastMenu())
    {
        if (entry.separator)
            ++separators;
        else
            texts.add (entry.text);
    }

    // 3 submenu titles and 21 command items of the 29 rows.
    const juce::StringArray blockRows { "Edit", "Cut Block", "Copy Block", "Paste Block", "Delete Block",
                                        "Reset Current Channel", "Disconnect All", "Move", "Move Entire Row Up",
                                        "Move Entire Row Down", "Move Entire Column Left", "Move Entire Column Right",
                                        "Bypass/Engage", "Channel", "Channel A", "Channel B", "Channel C", "Channel D",
                                        "Channel E", "Channel F", "Next Channel" };

    // An index past the end of a StringArray yields an empty string, so a menu that is too short
    // fails the comparison and does not crash.
    for (int i = 0; i < blockRows.size(); ++i)
        EXPECT_EQ (texts[i], blockRows[i]);

    EXPECT_GE (separators, 5) << "the table's four and the one before the Insert items";
    EXPECT_GT (texts.size(), blockRows.size()) << "the Insert items follow";
    EXPECT_EQ (menus.targets.back(), cell.get());
}

TEST_F (GridCellMenuTest, AnInsertResultInsertsTheBlockAtTheSelection)
{
    // The upper 16 bits of the answer carry the block id, here 70; the 2000 is added below them.
    menus.answer = (70 << 16) + 2000;
    cell->mouseUp (rightClickOn (*cell));

    const auto& insert = app->getDeviceManager()->getOperations().insertBlock;
    ASSERT_TRUE (insert.isRunning());
    // The entry keeps 70 in the upper half and puts the cell in the lower half: row 0 plus column
    // 1 times 6 rows gives 6.
    EXPECT_EQ (insert.insertList, juce::Array<juce::int32> ({ (0 + 1 * 6) | (70 << 16) }));
}

TEST_F (GridCellMenuTest, TheCellMayGoWhileItsMenuIsOpen)
{
    menus.answer = (70 << 16) + 2000;
    menus.whileOpen = [this] { cell.reset(); };
    // The raw pointer is needed because cell becomes null during the call. It must not be used
    // once mouseUp returns.
    auto* target = cell.get();
    target->mouseUp (rightClickOn (*target));

    EXPECT_EQ (cell, nullptr);
    EXPECT_TRUE (app->getDeviceManager()->getOperations().insertBlock.isRunning()) << "the answer still counts";
}

TEST_F (GridCellMenuTest, APaletteBlockOrALeftClickOpensNoMenu)
{
    cell->mouseUp (WidgetTesting::mouseEventIn (*cell));
    EXPECT_EQ (menus.calls(), 0);

    // The palette's blocks find the program's commands as the grid's cells do.
    ASSERT_NE (BlockCommands::findProgramCommands(), nullptr);
    QuickBuildPanel palette (&app->getDeviceManager()->getRecords(), nullptr);

    // The first and the last button stand for both ends of the palette.
    for (int index : { 0, QuickBuildPanel::numButtons - 1 })
    {
        auto& block = *palette.getBlockButton (index);
        ASSERT_TRUE (block.isEnabled());
        block.mouseUp (rightClickOn (block));
        EXPECT_EQ (menus.calls(), 0) << "palette block " << index << " offers the grid's menu";
    }

    // This counter-check shows that the runner does record menus here, so the zero counts above
    // are meaningful. The count is cumulative, and 1 means this click alone opened one.
    cell->mouseUp (rightClickOn (*cell));
    EXPECT_EQ (menus.calls(), 1) << "a grid cell still has its menu";
}

/*
 * Copies, pastes, exports and imports foot controller layouts through the switch editor's menu,
 * with real mouse presses on the buttons and scripted answers for the menu, the question and the
 * file chooser. Two layouts are filled on the simulated device before the editor is shown. Each
 * test takes snapshots from the device first, runs the menu items, waits for the device operations
 * to end and compares the snapshots with what the device then holds.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "menus/CommandTables.h"
#include "footcontroller/KwLayoutSnapshot.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/KwSwitchEditorMenus.h"
#include "support/ScriptedMenuRunner.h"
#include "support/TestFolder.h"

namespace
{
/** The whole program on the simulated KR5, connected and idle, with the switch editor shown. */
struct SwitchEditorMenusWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // An ASSERT that fails in the base SetUp returns only from there, so its failure is looked
        // up before going on.
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitForOperations());

        device->changeParameters ([] (SimulatedParameters& p)
        {
            // Layouts count from 0: these are layouts 2 and 5 on the buttons, filled differently
            // so that a copy can be told from its target.
            KwLayoutSnapshot::fill (p, 1, "Lead Rig", 40);
            KwLayoutSnapshot::fill (p, 4, "Clean", 70);
        });

        ASSERT_TRUE (app->getCommandManager().invokeDirectly (CommandTables::kwEdit, false));
        ASSERT_TRUE (panel().isShowing());
    }

    KwSwitchEditor& panel() const { return *content->getPanels().getKwSwitchEditor(); }

    std::vector<float> layoutSnapshot (int layout) const
    {
        return readDevice ([layout] (const SimulatedParameters& p) { return KwLayoutSnapshot::read (p, layout); });
    }

    bool waitForOperations (int maximumTicks = 3000)
    {
        return tickUntil ([this] { return devices->isDeviceReady() && devices->getRunningOperations().isEmpty(); }, maximumTicks);
    }

    /** Presses a layout button with the mouse. */
    void pressLayoutButton (int layout)
    {
        // Button names count from 1, so layout 4 is btnLayout5.
        auto* button = panel().findWidget ("Layout", "btnLayout" + juce::String (layout + 1));
        ASSERT_NE (button, nullptr);
        pressOn (*button);
        ASSERT_EQ (panel().getCurrentLayout(), layout);
    }

    /** Presses the layout menu's button with the mouse; the menu answers with the item. */
    void chooseLayoutMenuItem (int item)
    {
        menus.answer = item;
        auto* button = panel().findWidget ("Layout", "btnEditMenu");
        ASSERT_NE (button, nullptr);
        // The count must rise by exactly one: one press, one menu.
        const auto before = menus.calls();
        pressOn (*button);
        ASSERT_EQ (menus.calls(), before + 1);
        EXPECT_EQ (menus.targets.back(), button);
    }

    ScriptedMenuRunner menus;
};
} // namespace

TEST_F (SwitchEditorMenusWindowTest, ALayoutCopiedThroughTheMenuPastesIntoAnotherLayout)
{
    const auto layout2 = layoutSnapshot (1), layout1 = layoutSnapshot (0);
    // If the two were equal beforehand, the paste would prove nothing.
    ASSERT_NE (layoutSnapshot (4), layout2);

    pressLayoutButton (1);
    chooseLayoutMenuItem (KwSwitchEditorMenus::copyLayoutItem);
    // Whatever the copy started on the device must end before another layout is chosen.
    ASSERT_TRUE (waitForOperations());

    pressLayoutButton (4);
    chooseLayoutMenuItem (KwSwitchEditorMenus::pasteLayoutItem);
    ASSERT_TRUE (waitForOperations());
    ASSERT_TRUE (tickUntil ([&] { return layoutSnapshot (4) == layout2; }, 3000));

    EXPECT_EQ (layoutSnapshot (1), layout2);
    EXPECT_EQ (layoutSnapshot (0), layout1);
    EXPECT_TRUE (prompts.shown.empty());

    // The editor reads the pasted layout's name back.
    ASSERT_TRUE (tickUntil ([this] { return panel().getLayoutName (4).trim() == "Lead Rig"; }, 3000));
}

TEST_F (SwitchEditorMenusWindowTest, ALayoutExportedThroughTheMenuImportsIntoAnotherLayout)
{
    TestFolder folder;
    const auto file = folder["lead.kwlayout"];
    const auto layout2 = layoutSnapshot (1);

    pressLayoutButton (1);
    prompts.queueFiles ({ file });
    chooseLayoutMenuItem (KwSwitchEditorMenus::exportLayoutItem);
    ASSERT_TRUE (tickUntil ([&] { return file.existsAsFile() && devices->getRunningOperations().isEmpty(); }, 3000));
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    // The suggested file name is the layout's own name, without an extension.
    EXPECT_EQ (prompts.fileRequests[0].initialLocation.getFileName(), "Lead Rig");

    // Imported into layout 5 after its question.
    pressLayoutButton (4);
    // Answer 0 accepts the question; it and the file must be queued before the press that leads to
    // them.
    prompts.queueAnswer (0);
    prompts.queueFiles ({ file });
    chooseLayoutMenuItem (KwSwitchEditorMenus::importLayoutItem);
    ASSERT_TRUE (waitForOperations());
    ASSERT_TRUE (tickUntil ([&] { return layoutSnapshot (4) == layout2; }, 3000));

    EXPECT_EQ (prompts.texts(), juce::StringArray { "Importing a layout will completely overwrite the current layout. Continue?" });
    EXPECT_EQ (layoutSnapshot (1), layout2);
}

/*
 * Follows one per-preset switch definition through the whole program: the menu command opens the
 * panel, polling fills it from the simulated KR5, and a choice made with the mouse is stored in
 * the device and comes back as the panel's text. A scripted runner answers the popup menu in place
 * of a user. The steps build on one another, so each wait must succeed before the next click.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "menus/CommandTables.h"
#include "footcontroller/PPSwitchEditor.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"
#include "widgets/QELPaintedButton.h"

namespace
{
/** The whole program on the simulated KR5, connected and idle. */
struct PerPresetSwitchWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (tickUntil ([this] { return devices->isDeviceReady() && devices->getRunningOperations().isEmpty(); }, 3000));
    }

    PPSwitchEditor& panel() const { return *content->getPanels().getPPSwitchEditor(); }

    // Reads block 200 on its fixed channel 0, where the panel's choices are stored.
    float stored (int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getValue (200, 0, parameter); });
    }
};
} // namespace

TEST_F (PerPresetSwitchWindowTest, ToolsKwPerPresetChangeADefinitionWithTheMouseAndHideItAgain)
{
    // Gives the fifth definition (index 4) the colour value 3 before the panel opens, so that
    // colour button 3 lighting up later proves the colour was read from the device.
    device->changeParameters ([] (SimulatedParameters& p) { p.editValue (200, 1069 + 4, 0, 3.0f); });

    // The false argument runs the command synchronously, so the panel can be checked straight
    // away.
    ASSERT_TRUE (app->getCommandManager().invokeDirectly (CommandTables::kwPerPreset, false));
    ASSERT_TRUE (panel().isShowing());

    // The main window polls it: the definitions' texts arrive.
    ASSERT_TRUE (tickUntil ([this] { return panel().getSwitchButton (4)->getTapLabel()->getText().startsWith ("TAP: None"); }, 3000));

    // Definition 5 clicked, then "Looper" chosen from its tap category's menu.
    pressOn (*panel().getSwitchButton (4));
    ASSERT_EQ (panel().getCurrentSwitch(), 4);
    ASSERT_TRUE (tickUntil ([this] { return panel().getColourButton (3)->getToggleState(); }, 3000)) << "its colour shows";

    auto* category = panel().getFunctionDropDown (true, PPSwitchEditor::categorySlot);
    int looper = -1;

    // Looks the item up by its id 8, because its position depends on the list the device supplied.
    for (int i = 0; i < category->getItemCount(); ++i)
        if (category->getItem (i)->id == 8)
            looper = i;

    ASSERT_GE (looper, 0) << "the category list from the device's definitions";
    ScriptedMenuRunner menus;
    // Menu results count from 1, as 0 means dismissed, so the item at index 7 would be answered
    // with 8. The answer has to be set before the click opens the menu.
    menus.answer = looper + 1;
    pressOn (*category->getValueLabel());
    ASSERT_TRUE (tickUntil ([&] { return menus.calls() == 1; }, 20));
    // Waits for the device first, then for the drop-down and the label, which shows the choice
    // completing its way back to the panel.
    ASSERT_TRUE (tickUntil ([this] { return stored (4) == 8.0f; }));
    ASSERT_TRUE (tickUntil ([category] { return category->getCurrentItemId() == 8; }, 3000));
    ASSERT_TRUE (tickUntil ([this] { return panel().getSwitchButton (4)->getTapLabel()->getText().startsWith ("TAP: Looper"); },
                            3000));

    // The command again hides it.
    ASSERT_TRUE (app->getCommandManager().invokeDirectly (CommandTables::kwPerPreset, false));
    EXPECT_FALSE (panel().isVisible());
    // Hiding the panel must leave the stored choice as it was.
    EXPECT_EQ (stored (4), 8.0f);
}

#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "menus/CommandTables.h"
#include "controls/DropDownCtrl.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"

namespace
{
/** The whole program on the simulated KR5, connected and idle. */
struct SwitchEditorWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (tickUntil ([this] { return devices->isDeviceReady() && devices->getRunningOperations().isEmpty(); }, 3000));
    }

    KwSwitchEditor& panel() const { return *content->getPanels().getKwSwitchEditor(); }

    float stored (int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getValue (199, 0, parameter); });
    }

    FootswitchCtrl& controlShowing (int switchIndex) const
    {
        for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
            if (panel().getSwitchControl (p)->getSwitchNumber() == switchIndex)
                return *panel().getSwitchControl (p);

        return *panel().getSwitchControl (0);
    }

    /** Opens the drop-down's menu with a click and chooses the item with the id there, once the
        list holds it. */
    void chooseWithTheMouse (Z3DropDownCtrl& dropDown, int id)
    {
        const auto indexOf = [&dropDown, id]
        {
            for (int i = 0; i < dropDown.getItemCount(); ++i)
                if (dropDown.getItem (i)->id == id)
                    return i;

            return -1;
        };

        ASSERT_TRUE (tickUntil ([&] { return indexOf() >= 0; }, 3000)) << "the list from the device";
        ScriptedMenuRunner menus;
        menus.answer = indexOf() + 1;
        pressOn (*dropDown.getValueLabel());
        ASSERT_TRUE (tickUntil ([&] { return menus.calls() == 1; }, 20));
    }
};
} // namespace

TEST_F (SwitchEditorWindowTest, ToolsKwEditPickASwitchAndSwapTwoWithTheMouse)
{
    // Layout 2: switch 1 has tap function 21, switch 2 has 22.
    device->changeParameters ([] (SimulatedParameters& p)
    {
        p.editValue (199, 108 + 12 + 0, 0, 21.0f);
        p.editValue (199, 108 + 12 + 1, 0, 22.0f);
    });

    ASSERT_TRUE (app->getCommandManager().invokeDirectly (CommandTables::kwEdit, false));
    ASSERT_TRUE (panel().isShowing());
    EXPECT_EQ (panel().getShowAs(), KwSwitchEditor::kr5) << "the first opening shows the KR5";

    // Layout 2 chosen with its button; the polled texts arrive.
    auto* layout2 = dynamic_cast<juce::Button*> (panel().findWidget ("Layout", "btnLayout2"));
    ASSERT_NE (layout2, nullptr);
    pressOn (*layout2);
    ASSERT_EQ (panel().getCurrentLayout(), 1);
    ASSERT_TRUE (tickUntil ([this] { return controlShowing (1).getLabel (FootswitchCtrl::Label::tap)->getText().startsWith ("22"); },
                            3000));

    // A switch clicked becomes the current one.
    pressOn (controlShowing (4));
    EXPECT_EQ (panel().getCurrentSwitch(), 4);
    EXPECT_TRUE (controlShowing (4).getToggleState());

    // Switch 1 dragged onto switch 2 swaps them on the device.
    dragThroughPeer (controlShowing (0), controlShowing (1));
    ASSERT_TRUE (tickUntil ([this] { return stored (108 + 12 + 1) == 21.0f && stored (108 + 12) == 22.0f; }, 3000));
    ASSERT_TRUE (tickUntil ([this] { return controlShowing (0).getLabel (FootswitchCtrl::Label::tap)->getText().startsWith ("22"); },
                            3000));

    // The command again hides it.
    ASSERT_TRUE (app->getCommandManager().invokeDirectly (CommandTables::kwEdit, false));
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (SwitchEditorWindowTest, ACategoryAndFunctionChosenAndASwatchClickedReachTheDevice)
{
    ASSERT_TRUE (app->getCommandManager().invokeDirectly (CommandTables::kwEdit, false));
    ASSERT_TRUE (panel().isShowing());

    // Switch 5 of layout 1.
    pressOn (controlShowing (4));
    ASSERT_EQ (panel().getCurrentSwitch(), 4);

    // Looper chosen as the tap category, then its function "Reverse" (id 2).
    auto* category = panel().getFunctionDropDown (true, SwitchEditorSupport::categorySlot);
    ASSERT_NE (category, nullptr);
    chooseWithTheMouse (*category, 8);
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_TRUE (tickUntil ([this] { return stored (4) == 8.0f; }, 3000));

    auto* function = panel().getFunctionDropDown (true, SwitchEditorSupport::functionSlot);
    chooseWithTheMouse (*function, 2);
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_TRUE (tickUntil ([this] { return stored (108 + 4) == 2.0f; }, 3000));

    // The switch shows the looper function's own colour (Orange) while its colour is Default.
    ASSERT_TRUE (tickUntil ([this] { return controlShowing (4).getRingImageName() == "svg/footswitch/led-ring-orange.svg"; }, 3000));

    // The Cyan swatch clicked: written, read back, shown on the switch and the swatch.
    auto* cyan = dynamic_cast<juce::Button*> (panel().findWidget ("Functions", "color6"));
    ASSERT_NE (cyan, nullptr);
    pressOn (*cyan);
    ASSERT_TRUE (tickUntil ([this] { return stored (4618 + 4) == 6.0f; }, 3000));
    ASSERT_TRUE (tickUntil ([this] { return controlShowing (4).getRingImageName() == "svg/footswitch/led-ring-cyan.svg"; }, 3000));
    EXPECT_TRUE (cyan->getToggleState());
}

TEST_F (SwitchEditorWindowTest, EditOfAnOverrideShowsThePerPresetEditorOnItsDefinition)
{
    // Switch 3 of layout 1 is overridden by "PP# 6".
    device->changeParameters ([] (SimulatedParameters& p) { p.editValue (200, 960 + 2, 0, 5.0f); });
    ASSERT_TRUE (app->getCommandManager().invokeDirectly (CommandTables::kwEdit, false));
    pressOn (controlShowing (2));
    ASSERT_EQ (panel().getCurrentSwitch(), 2);

    auto* edit = dynamic_cast<juce::Button*> (panel().findWidget ("Functions", "btnOverrideEdit"));
    ASSERT_NE (edit, nullptr);
    ASSERT_TRUE (tickUntil ([edit] { return edit->isEnabled(); }, 3000));
    pressOn (*edit);

    auto& perPreset = *content->getPanels().getPPSwitchEditor();
    ASSERT_TRUE (tickUntil ([&perPreset] { return perPreset.isShowing() && perPreset.getCurrentSwitch() == 5; }, 300));
    EXPECT_EQ (perPreset.getView(), PPSwitchEditor::definitionsView);
    EXPECT_FALSE (panel().isVisible());
}

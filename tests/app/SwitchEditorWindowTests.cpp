#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "commands/menus/CommandTables.h"
#include "footcontroller/KwSwitchEditor.h"
#include "simulator/SimulatedParameters.h"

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

#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "footcontroller/KwConfigDlg.h"
#include "footcontroller/KwCsMidiDlg.h"
#include "footcontroller/KwDevicesDlg.h"
#include "footcontroller/KwSwitchEditor.h"
#include "menus/CommandTables.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"

namespace
{
/** The foot-controller parameter whose raw value carries a unit's firmware word; the KR5 is
    the first unit on the bus. */
constexpr int firmwareWordBlock = 199, firmwareWordParameter = 5594;

/** The whole program on the simulated KR5, connected and idle; the foot-controller dialogs are
    opened over it as the switch editor's buttons open them. */
struct FootControllerDialogWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (tickUntil ([this] { return devices->isDeviceReady() && devices->getRunningOperations().isEmpty(); }, 3000));
    }

    float stored (int block, int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    /** Opens the drop-down's menu with a click and chooses the item with the id there. */
    void chooseWithTheMouse (Z3DropDownCtrl& dropDown, int id)
    {
        int index = -1;

        for (int i = 0; i < dropDown.getItemCount(); ++i)
            if (dropDown.getItem (i)->id == id)
                index = i;

        ASSERT_GE (index, 0) << "the list from the device's definitions";
        ScriptedMenuRunner menus;
        menus.answer = index + 1;
        pressOn (*dropDown.getValueLabel());
        ASSERT_TRUE (tickUntil ([&] { return menus.calls() == 1; }, 20));
    }

    MainContentPanels& panels() const { return content->getPanels(); }
};
} // namespace

TEST_F (FootControllerDialogWindowTest, CsMidiTypeChosenWithTheMouseReachesTheDevice)
{
    auto& dialog = *panels().getKwCsMidiDlg();
    dialog.open (SimulatedKR5::model);
    ASSERT_TRUE (dialog.isShowing());

    auto* type = dialog.getCell (1, KwCsMidiDlg::typeColumn);
    ASSERT_NE (type, nullptr);
    ASSERT_TRUE (tickUntil ([type] { return type->getItemCount() > 0; }, 3000));
    chooseWithTheMouse (*type, 2);
    ASSERT_TRUE (tickUntil ([this] { return stored (1, 7001) == 2.0f; }, 3000));

    // The device's answer disables the command's NUMBER.
    auto* number = dialog.getCell (1, KwCsMidiDlg::numberColumn);
    ASSERT_TRUE (tickUntil ([number] { return ! number->isEnabled(); }, 3000));

    dialog.close();
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (FootControllerDialogWindowTest, ConfigAndDevicesChoicesWithTheMouseReachTheDevice)
{
    auto& config = *panels().getKwConfigDlg();
    config.show();
    ASSERT_TRUE (config.isShowing());
    auto* bankSize = dynamic_cast<Z3DropDownCtrl*> (config.getControls().find (1, 78));
    ASSERT_NE (bankSize, nullptr);
    chooseWithTheMouse (*bankSize, 6);
    ASSERT_TRUE (tickUntil ([this] { return stored (1, 78) == 6.0f; }, 3000));
    config.close();
    EXPECT_FALSE (config.isVisible());

    auto& unitsDialog = *panels().getKwDevicesDlg();
    unitsDialog.open (SimulatedKR5::model);
    ASSERT_TRUE (unitsDialog.isShowing());
    auto* mirror = dynamic_cast<Z3DropDownCtrl*> (unitsDialog.getControls().find (1, 3621));
    ASSERT_NE (mirror, nullptr);
    chooseWithTheMouse (*mirror, 1);
    ASSERT_TRUE (tickUntil ([this] { return stored (1, 3621) == 1.0f; }, 3000));
    unitsDialog.close();
}

TEST_F (FootControllerDialogWindowTest, KwEditDevicesShowsTheConnectedKR5sFirmwareAndNoFootController)
{
    ASSERT_TRUE (app->getCommandManager().invokeDirectly (CommandTables::kwEdit, false));
    auto& switchEditor = *panels().getKwSwitchEditor();
    ASSERT_TRUE (switchEditor.isShowing());

    // Its Devices button opens the list of the units on the foot-controller bus.
    auto* devicesButton = switchEditor.findWidget ("Layout", "btnDevices");
    ASSERT_NE (devicesButton, nullptr);
    pressOn (*devicesButton);
    auto& unitsDialog = *panels().getKwDevicesDlg();
    ASSERT_TRUE (unitsDialog.isShowing());

    const auto shown = [&unitsDialog] (int parameter)
    {
        auto* readout = unitsDialog.getControls().find (firmwareWordBlock, parameter);
        return readout != nullptr ? readout->getValueText() : juce::String ("(none)");
    };

    // The KR5 is the first unit, with its firmware; no foot controller is connected.
    const auto first = firmwareWordParameter;
    EXPECT_TRUE (tickUntil ([&] { return shown (first) == "Version 12.00" && shown (first + 1) == "(not connected)"
                                         && shown (first + 2) == "(not connected)"; }, 3000))
        << shown (first) << " / " << shown (first + 1) << " / " << shown (first + 2);

    // Another firmware on the KR5 shows at the next poll.
    device->setFirmwareVersion (12, 5, true);
    EXPECT_TRUE (tickUntil ([&] { return shown (first) == "Version 12.05 beta"; }, 3000)) << shown (first);

    unitsDialog.close();
    EXPECT_FALSE (unitsDialog.isVisible());
}

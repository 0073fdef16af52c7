/*
 * Runs the program against the simulated KR5 and follows one layout link in both directions. A
 * value set in the device must appear in the open dialog through polling, and a choice from the
 * dialog's menu must arrive back in the device. Device values are read from the simulator's own
 * parameters, so they do not depend on what the dialog shows. The fixture waits for the connection
 * to go idle before the test touches anything.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"

namespace
{
/** The whole program on the simulated KR5, connected and idle. */
struct LayoutLinksWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // checked here before going on.
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (tickUntil ([this] { return devices->isDeviceReady() && devices->getRunningOperations().isEmpty(); }, 3000));
    }

    float deviceLink (int block, int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }
};
} // namespace

TEST_F (LayoutLinksWindowTest, TheDialogOverTheProgramShowsTheDevicesLinkAndWritesAChoiceMadeWithTheMouse)
{
    device->changeParameters ([] (SimulatedParameters& p) { p.setRawValue (199, 4746, 3); });

    auto* dialog = content->getPanels().getKwLayoutLinksDlg();
    // Layout and switch are passed counting from 0: 1 and 4 give "Layout 2 Switch 5" in the title.
    dialog->open (devices->getIdentity().getDetectedModel(), 1, 4);
    ASSERT_TRUE (dialog->isShowing());
    EXPECT_EQ (dialog->getTitleLabel()->getText(), "Layout Links : Layout 2 Switch 5");

    // The main window polls the dialog on its interval.
    auto* tap = dialog->getSlot (KwLayoutLinksDlg::tapLayout1);
    ASSERT_NE (tap, nullptr);
    ASSERT_TRUE (tickUntil ([tap] { return tap->getCurrentItemId() == 3; }));
    EXPECT_EQ (tap->getValueText(), "Layout 3");

    // "Layout 7" chosen from the drop-down's menu, opened with a click.
    int layout7 = -1;

    for (int i = 0; i < tap->getItemCount(); ++i)
        if (tap->getItem (i)->name == "Layout 7")
            layout7 = i;

    ASSERT_GE (layout7, 0);
    ScriptedMenuRunner menus;
    // The answer counts items from 1 while lastMenu() is indexed from 0, hence the added 1.
    menus.answer = layout7 + 1;
    pressOn (*tap->getValueLabel());
    ASSERT_TRUE (tickUntil ([&] { return menus.calls() == 1; }, 20));
    EXPECT_EQ (menus.lastMenu()[(size_t) layout7].text, "Layout 7");

    ASSERT_TRUE (tickUntil ([this] { return deviceLink (199, 4746) == 7.0f; }));
    ASSERT_TRUE (tickUntil ([tap] { return tap->getCurrentItemId() == 7; }));

    // A click beside the panel closes it; nothing more is written.
    pressOn (*editor);
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (deviceLink (199, 4746), 7.0f);
}

/*
 * Tests two dialogs of the foot controller, one for its general settings and one for its connected
 * devices, against the simulated KR5. Both build their controls for the connected firmware when
 * they open and delete them again on closing. A test therefore connects first, opens a dialog,
 * finds controls by object and parameter number, and drops its pointers to them once the dialog
 * closes. Values come in by a timed poll and go out as writes, which are checked in the message
 * log and in the device's store.
 */
#include "controls/DropDownCtrl.h"
#include "footcontroller/KwConfigDlg.h"
#include "footcontroller/KwDevicesDlg.h"
#include "footcontroller/KwDialogTestFixture.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/ZibFxReadout.h"

namespace
{
constexpr int global = 1, footController = 199;

/** The Config and Devices dialogs over the fixture's parent. */
class LayoutPageDlgTest : public KwDialogTest
{
protected:
    // Connects at a firmware version and learns the definitions of the parameters used by the
    // dialogs. It has to run before config.show or devicesDialog.open, because what those build
    // depends on the firmware.
    void connect (int major, int minor)
    {
        ASSERT_TRUE (connectAt (major, minor));

        // The first pair is spelled out because it fixes the element type of the list; the bare
        // braces after it could not be deduced alone. A range names its first and last parameter,
        // so { 6009, 6009 } is a single one.
        for (auto [first, last] : { std::pair { 77, 78 }, { 124, 125 }, { 3616, 3623 }, { 6009, 6009 }, { 7121, 7130 },
                                    { 7439, 7439 }, { 8717, 8719 } })
            learnDefinitions (global, first, last);

        for (auto [first, last] : { std::pair { 2237, 2240 }, { 5594, 5597 }, { 5640, 5643 } })
            learnDefinitions (footController, first, last);

        parent.addAndMakeVisible (config);
        parent.addAndMakeVisible (devicesDialog);
        device.clearRequestLog();
    }

    /** Lets the poll interval pass and polls once, every reply handled. */
    bool pollOnce (KwLayoutPageDlg& dialog)
    {
        // One more than the interval, so that the poll is due whatever the setting holds.
        clock.advance (settings.getParamPollInterval() + 1);
        dialog.pollParameters();
        return settle (dialog);
    }

    template <typename ControlType>
    ControlType* findControl (const KwLayoutPageDlg& dialog, int object, int parameter) const
    {
        // The result is null when no control has that address and also when the control is of
        // another type, since a dynamic_cast of null gives null. One check by the caller covers
        // both.
        return dynamic_cast<ControlType*> (dialog.getControls().find (object, parameter));
    }

    // Stays above the two dialogs, which are built from it, because members are initialised in the
    // order of their declaration.
    KwLayoutPageDlg::Tools tools { &skin, &controls, &layouts };
    KwConfigDlg config { services, tools };
    KwDevicesDlg devicesDialog { services, tools };
};
} // namespace

TEST_F (LayoutPageDlgTest, ConfigBuildsTheGlobalSettingsForTheFirmwareAndWritesThem)
{
    connect (12, 0);
    config.show();
    EXPECT_EQ (config.getFrame().getPanel(), juce::Rectangle<int> (245, 231, 790, 470));
    EXPECT_EQ (config.getFrame().getTitleLabel()->getText(), "KW Edit: Config");

    // Every control names the Global block; the first stands under the title strip.
    ASSERT_FALSE (config.getControls().isEmpty());

    for (auto* control : config.getControls().getControls())
    {
        if (control->getParamId() != QELEffectParam::noParam)
        {
            EXPECT_EQ ((int) control->getEffectId(), global) << control->getParamId();
        }
    }

    auto* holdTime = findControl<QELRotaryKnob> (config, global, 77);
    ASSERT_NE (holdTime, nullptr);
    // 245 + 24 and 231 + 16 + 28 put the knob at 269, 275.
    EXPECT_EQ (holdTime->getPosition(), config.getFrame().getPanel().getPosition() + juce::Point<int> (24, 16 + 28));
    ASSERT_NE (findControl<Z3DropDownCtrl> (config, global, 7439), nullptr) << "from 2.01";

    // The poll asks the values with their texts, and the replies show.
    write (global, 78, 7.0f);
    ASSERT_TRUE (pollOnce (config));
    EXPECT_FALSE (received (paramKindValueWithText).empty());
    EXPECT_EQ (findControl<Z3DropDownCtrl> (config, global, 78)->getCurrentItemId(), 7);

    // A typed hold time is written in device units: the display scale is 100.
    device.clearRequestLog();
    // The entry reads 50, so the write must carry 50 / 100 = 0.5.
    holdTime->getReadout()->setEnteredText ("50");
    holdTime->sendParamChange (ParamChangeKind::typedValue, true, 0);
    ASSERT_TRUE (waitForWrites (config, 1));
    EXPECT_EQ (writes(), (std::vector<std::tuple<int, int, float>> { { global, 77, 0.5f } }));
    EXPECT_FLOAT_EQ (stored (global, 77), 0.5f);
}

TEST_F (LayoutPageDlgTest, ConfigLeavesOutWhatTheFirmwareLacksAndNumbersTheRest)
{
    connect (2, 0);
    config.show();
    EXPECT_EQ (config.getControls().find (global, 7439), nullptr);

    juce::Array<int> orders;

    for (auto* control : config.getControls().getControls())
        orders.add (Ded3ControlManager::asComponent (control)->getExplicitFocusOrder());

    // The tab order has to run 1, 2, 3 without gaps, so a control that the firmware lacks must not
    // use up a number.
    for (int i = 0; i < orders.size(); ++i)
        EXPECT_EQ (orders[i], i + 1);
}

TEST_F (LayoutPageDlgTest, ConfigClosesOnEscapeAndPressesOutsideUnlessAnEntryIsOpen)
{
    connect (12, 0);
    config.show();
    auto* holdTime = findControl<QELRotaryKnob> (config, global, 77);
    ASSERT_NE (holdTime, nullptr);

    const auto pressAt = [this] (juce::Point<float> position)
    { config.mouseDown (WidgetTesting::mouseEventAt (config, position)); };

    pressAt ({ 300.0f, 300.0f });
    EXPECT_TRUE (config.isVisible()) << "inside the panel";

    holdTime->getReadout()->showTextEditor();
    ASSERT_TRUE (holdTime->isTextEntryActive());
    // The key is reported as handled although the dialog stays open.
    EXPECT_TRUE (config.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (config.isVisible()) << "the entry stays open";

    // An open entry keeps the dialog open, so it is hidden before the press outside the panel.
    // That press deletes the controls, and holdTime must not be used after it.
    holdTime->getReadout()->hideTextEditor();
    pressAt ({ 100.0f, 100.0f });
    EXPECT_FALSE (config.isVisible());
    EXPECT_TRUE (config.getControls().isEmpty()) << "closing deletes the controls";
}

TEST_F (LayoutPageDlgTest, VersionsReadAsTheirNumbersBetaOrNotConnected)
{
    struct Case
    {
        juce::uint32 value;
        const char* text;
    };

    // The low byte is the minor number in two digits and the bits above it the major one, so
    // 0x0A01 reads 10.01. In 0x4205 the bit 0x4000 marks a beta and is kept out of the number,
    // which stays 2.05. Zero means that nothing is connected.
    for (auto [value, text] : { Case { 0x0205, "Version 2.05" }, Case { 0x4205, "Version 2.05 beta" },
                                Case { 0x0A01, "Version 10.01" }, Case { 0, "(not connected)" } })
        EXPECT_EQ (KwDevicesDlg::describeVersion (value), text) << value;

    connect (12, 0);
    // The versions travel as floats here, which hold whole numbers of this size exactly (0x4205 is
    // 16901).
    write (footController, 5594, (float) 0x0205);
    write (footController, 5595, (float) 0x4205);
    devicesDialog.open (SimulatedKR5::model);
    ASSERT_TRUE (pollOnce (devicesDialog));

    // The versions are read raw, the rest with their texts.
    const auto raw = received (paramKindRawValue);
    ASSERT_EQ (raw.size(), 3u);

    for (auto& message : raw)
        EXPECT_TRUE (message.a == footController && message.b >= 5594 && message.b <= 5596) << message.b;

    const auto shown = [this] (int parameter)
    {
        auto* readout = devicesDialog.getControls().find (footController, parameter);
        return readout != nullptr ? readout->getValueText() : juce::String ("(none)");
    };

    EXPECT_EQ (shown (5594), "Version 2.05");
    EXPECT_EQ (shown (5595), "Version 2.05 beta");
    EXPECT_EQ (shown (5596), "(not connected)");
}

TEST_F (LayoutPageDlgTest, DevicesBuildsTheVariantOfTheFirmware)
{
    // Both firmware versions run on the same dialog object, so it is closed at the end of each
    // round and the next open builds a new set of controls.
    for (auto [minor, hasStartupView] : { std::pair { 0, false }, { 1, true } })
    {
        connect (2, minor);
        devicesDialog.open (SimulatedKR5::model);
        SCOPED_TRACE (minor);
        EXPECT_EQ (devicesDialog.getFrame().getPanel(), juce::Rectangle<int> (310, 346, 660, 240));
        EXPECT_EQ (devicesDialog.getFrame().getTitleLabel()->getText(), "KW Edit: Devices");
        EXPECT_NE (devicesDialog.getControls().find (footController, 2237), nullptr);
        EXPECT_NE (devicesDialog.getControls().find (global, 3616), nullptr) << "bound to the Global block";
        EXPECT_EQ (devicesDialog.getControls().find (global, 8717) != nullptr, hasStartupView);

        for (auto* control : devicesDialog.getControls().getControls())
            EXPECT_TRUE (devicesDialog.getFrame().getInner().contains (Ded3ControlManager::asComponent (control)->getBounds()))
                << control->getParamId();

        devicesDialog.close();
    }
}

TEST_F (LayoutPageDlgTest, DevicesWritesAGlobalChoiceToTheGlobalBlockAndReopensAFreshSet)
{
    connect (12, 0);
    devicesDialog.open (SimulatedKR5::model);
    auto* mirror = findControl<Z3DropDownCtrl> (devicesDialog, global, 3620);
    ASSERT_NE (mirror, nullptr);

    mirror->selectItemById (1, true);
    ASSERT_TRUE (waitForWrites (devicesDialog, 1));
    EXPECT_EQ (writes(), (std::vector<std::tuple<int, int, float>> { { global, 3620, 1.0f } }));
    EXPECT_EQ (stored (global, 3620), 1.0f);

    // The drop-down leaves the wheel to the dialog, which steps the drop-down's global parameter.
    auto& field = *Ded3ControlManager::asComponent (mirror);
    juce::MouseWheelDetails wheelDown {};
    wheelDown.deltaY = -0.5f;
    field.mouseWheelMove (WidgetTesting::mouseEventIn (field), wheelDown);
    // The drop-down decides whether a wheel notch is a coarse or a fine step, so the test asks it
    // and waits for that kind of message. A step is sent instead of a set value, and the stored 1
    // becomes 0.
    const auto stepKind = mirror->getWheelStepCommand (false) == ParamChangeKind::stepDownCoarse ? paramKindStepDownCoarse
                                                                                                  : paramKindStepDownFine;
    ASSERT_TRUE (waitForWrites (devicesDialog, 1, stepKind));
    EXPECT_EQ (writes (stepKind), (std::vector<std::tuple<int, int, float>> { { global, 3620, 0.0f } }));
    EXPECT_EQ (stored (global, 3620), 0.0f) << "one step down from On";

    // A SafePointer turns null when its component is deleted, so it can still be tested after
    // close, when mirror and field no longer refer to a living control.
    const juce::Component::SafePointer<juce::Component> first (Ded3ControlManager::asComponent (mirror));
    devicesDialog.close();
    EXPECT_EQ (first.getComponent(), nullptr) << "closing deletes the controls";
    devicesDialog.open (SimulatedKR5::model);
    EXPECT_NE (devicesDialog.getControls().find (global, 3620), nullptr);
}

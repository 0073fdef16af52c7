/*
 * Drives the KR5 backup panel as a user would and checks three results: the backup options it
 * hands out, the prompt it shows and the action its listener hears. The fixture builds the panel
 * from the built-in skin. A test sets toggles, fields or sections, pumps the message queue, and
 * compares the options flattened into one string. OK is clicked only after that, so the string
 * also shows what a refused choice contained. The later tests check the painting, a panel whose
 * skin has only buttons, and the panel inside the utility window, where the numbering follows the
 * device.
 */
#include "support/PeerInput.h"
#include "support/WidgetTesting.h"
#include "updates/KR5BackupDialog.h"
#include "updates/UtilityWindowFixture.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELMultiLineLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELSpinControl.h"

namespace
{
/** Counts what the panel reports. */
struct PanelListener final : public vbPanel::Listener
{
    void panelAccepted() override { ++accepted; }
    void panelCancelled() override { ++cancelled; }

    // Nothing resets these between clicks, so a test compares with a count read beforehand or
    // knows the running total.
    int accepted = 0, cancelled = 0;
};

/** The KR5's backup panel from the utility's built-in skin, with a listener and scripted prompts. */
class BackupPanelTest : public ::testing::Test
{
protected:
    // The body runs after all members are built, so the listener exists by then although it is
    // declared after the panel.
    BackupPanelTest() { panel.setListener (&listener); }

    const KR5BackupDialog::Controls& controls() const { return panel.getControls(); }

    /** Clicks OK; true when the panel reported the accept action. */
    bool clickOkay()
    {
        // The listener's total grows over the whole test, so only a rise during this click counts
        // as an accept. The pump is needed because triggerClick posts the click as a message, and
        // without it the count would be read too early.
        const auto before = listener.accepted;
        panel.getOkayButton()->triggerClick();
        WidgetTesting::pumpMessages();
        return listener.accepted > before;
    }

    /** The last prompt's text, or empty. */
    juce::String lastPrompt() const { return prompts.shown.empty() ? juce::String() : prompts.shown.back().prompt.text; }

    static juce::String describe (const BackupOptions& o)
    {
        // The first "cab" is the whole user cab bank, the second is one user cab with its number.
        // Bank C alone gives "A0 B0 C1 D0 cur0 sys0 cab0 one0:-1 cab0:-1", where -1 stands for a
        // number whose section is off.
        return juce::String::formatted ("A%d B%d C%d D%d cur%d sys%d cab%d one%d:%d cab%d:%d", o.bankA, o.bankB, o.bankC,
                                        o.bankD, o.currentPreset, o.system, o.userCabBank, o.onePreset, o.presetNumber,
                                        o.oneUserCab, o.userCabNumber);
    }

    juce::String options() const
    {
        // A new object for each read, so no value can remain from an earlier one.
        BackupOptions options;
        panel.getOptions (options);
        return describe (options);
    }

    ScriptedPromptService prompts;
    // Must stay declared before the panel, whose constructor takes skin.skin; members are built in
    // order of declaration.
    BuiltInUtilitySkin skin;
    KR5BackupDialog panel { skin.skin };
    PanelListener listener;
};

// The prompt expected when OK finds nothing chosen. Inside the case table this name still means
// the text, although Case has a member of the same name.
constexpr auto choose = "Please choose one or more options under \"Back up the KR5.\"";
} // namespace

TEST_F (BackupPanelTest, BuildsEveryControlInsideThePanelAboveTheButtonBand)
{
    const auto& c = controls();
    const juce::Component* all[] = { c.selectAll.get(),  c.deselectAll.get(), c.invertSelection.get(), c.backUpAll.get(),
                                     c.bankA.get(),      c.bankB.get(),       c.bankC.get(),           c.bankD.get(),
                                     c.cabBank1.get(),   c.system.get(),      c.systemDescription.get(), c.preset.get(),
                                     c.presetSpin.get(), c.currentPreset.get(), c.userCab.get(),       c.userCabBank.get(),
                                     c.userCabSlot.get() };
    // Child bounds are relative to the panel, so this area starts at 0, 0 and ends where the
    // button band begins. A control that reaches even one pixel into the band fails.
    const juce::Rectangle<int> above (0, 0, 550, vbBackupPanel::bandY);

    for (const auto* control : all)
    {
        // Stops the test on a missing control, because the next lines dereference it.
        ASSERT_NE (control, nullptr);
        EXPECT_TRUE (control->isVisible());
        EXPECT_TRUE (above.contains (control->getBounds())) << control->getBounds().toString();
    }

    ASSERT_NE (panel.getOkayButton(), nullptr);
    ASSERT_NE (panel.getCancelButton(), nullptr);
    EXPECT_EQ (panel.getOkayButton()->getPosition(), juce::Point<int> (186, 435));
    EXPECT_EQ (panel.getCancelButton()->getPosition(), juce::Point<int> (270, 435));
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (250, 50, 550, 465));

    // The start: the whole backup with everything on; the other sections off and inactive.
    EXPECT_EQ (options(), "A1 B1 C1 D1 cur0 sys1 cab1 one0:-1 cab0:-1");
    // The section buttons share radio group 1, so turning one on turns the others off. Group 0
    // means no group in JUCE, which lets the bank toggles be combined freely.
    EXPECT_EQ (c.backUpAll->getRadioGroupId(), 1);
    EXPECT_EQ (c.preset->getRadioGroupId(), 1);
    EXPECT_EQ (c.bankA->getRadioGroupId(), 0);
    // The number fields are inactive while the combo is disabled: two different states, both of
    // which must still let a press select their section.
    EXPECT_FALSE (c.presetSpin->isActive());
    EXPECT_FALSE (c.userCabSlot->isActive());
    EXPECT_FALSE (c.userCabBank->isEnabled());
    EXPECT_EQ (c.userCabBank->getText(), "USER");
    EXPECT_EQ (c.userCabBank->getSelectedId(), 2);
    // Four banks of 128 presets numbered from 0 end at 511. User cab slots count from 1, and the
    // slot field already holds 1 here although the options above report -1 for its unselected
    // section.
    EXPECT_EQ (c.presetSpin->getMaximum(), 511);
    EXPECT_EQ (c.userCabSlot->getMinimum(), 1);
    EXPECT_EQ (c.userCabSlot->getMaximum(), 1024);
    EXPECT_EQ (c.userCabSlot->getValue(), 1);
}

// Each case starts from the same full backup, changes the panel, and then checks the options, the
// outcome of OK and the prompt, in that order. An empty message means that no prompt was shown.
TEST_F (BackupPanelTest, OkayReportsOnlyAChoiceThatIsComplete)
{
    const auto& c = controls();

    struct Case
    {
        const char* name;
        std::function<void()> choose;
        bool accepted;
        const char* message;
        const char* options;
    };

    // The fields keep a value outside their range, so the check happens on OK: 0 is refused when
    // presets run from 1 to 512, and 512 is accepted. The message quotes the range in force. An
    // empty field reads as -1. A user cab number is the slot plus 2048, so slot 1 gives 2049, slot
    // 1025 gives 3073 and an empty slot gives 2048 - 1 = 2047.
    const Case cases[] = {
        { "back up all, all six off", [&] { panel.setBankToggles (0); }, false, choose, "A0 B0 C0 D0 cur0 sys0 cab0 one0:-1 cab0:-1" },
        { "back up all, bank C alone",
          [&] {
              panel.setBankToggles (0);
              c.bankC->setToggleState (true, juce::dontSendNotification);
          },
          true, "", "A0 B0 C1 D0 cur0 sys0 cab0 one0:-1 cab0:-1" },
        { "the current preset", [&] { c.currentPreset->triggerClick(); }, true, "", "A0 B0 C0 D0 cur1 sys0 cab0 one0:-1 cab0:-1" },
        { "preset 0 numbered from 1",
          [&] {
              panel.setPresetRange (1, 512);
              c.preset->triggerClick();
              c.presetSpin->setValue (0);
          },
          false, "Please enter a valid preset number between 1 and 512", "A0 B0 C0 D0 cur0 sys0 cab0 one1:0 cab0:-1" },
        { "preset 512 numbered from 1",
          [&] {
              panel.setPresetRange (1, 512);
              c.preset->triggerClick();
              c.presetSpin->setValue (512);
          },
          true, "", "A0 B0 C0 D0 cur0 sys0 cab0 one1:512 cab0:-1" },
        { "an empty preset field",
          [&] {
              c.preset->triggerClick();
              c.presetSpin->getEditor().setText ({}, false);
          },
          false, "Please enter a valid preset number between 0 and 511", "A0 B0 C0 D0 cur0 sys0 cab0 one1:-1 cab0:-1" },
        { "user cab slot 1", [&] { c.userCab->triggerClick(); }, true, "", "A0 B0 C0 D0 cur0 sys0 cab0 one0:-1 cab1:2049" },
        { "an empty user cab slot",
          [&] {
              c.userCab->triggerClick();
              c.userCabSlot->getEditor().setText ({}, false);
          },
          false, "Please enter a valid user cab number between 1 and 1024", "A0 B0 C0 D0 cur0 sys0 cab0 one0:-1 cab1:2047" },
        { "user cab slot 1025",
          [&] {
              c.userCab->triggerClick();
              c.userCabSlot->setValue (1025);
          },
          false, "Please enter a valid user cab number between 1 and 1024", "A0 B0 C0 D0 cur0 sys0 cab0 one0:-1 cab1:3073" },
    };

    for (const auto& entry : cases)
    {
        // The panel is shared by all cases, so the range, the six toggles and the section are set
        // back first. The recorded prompts are cleared too, or an accepted case would still see
        // the message of the refused one before it.
        panel.setPresetRange (0, 511);
        panel.setBankToggles (1);
        panel.selectSection (true, false, false, false);
        prompts.shown.clear();

        entry.choose();
        WidgetTesting::pumpMessages();
        // Read before OK is clicked, so a refused case also proves which values led to the
        // refusal.
        EXPECT_EQ (options(), entry.options) << entry.name;
        EXPECT_EQ (clickOkay(), entry.accepted) << entry.name;
        EXPECT_EQ (lastPrompt(), entry.message) << entry.name;

        if (! prompts.shown.empty())
        {
            EXPECT_EQ (prompts.shown.back().prompt.title, "KR5-Edit");
            EXPECT_EQ (prompts.shown.back().prompt.icon, PromptService::Icon::warning);
            EXPECT_FALSE (prompts.shown.back().modal) << "shown without waiting";
        }
    }

    const auto before = listener.cancelled;
    panel.getCancelButton()->triggerClick();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (listener.cancelled, before + 1);

    // OK must also work with no listener set. The total stays at 4, from the accepted cases: bank
    // C alone, the current preset, preset 512 and user cab slot 1.
    panel.setListener (nullptr);
    panel.selectSection (false, false, true, false);
    panel.getOkayButton()->triggerClick();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (listener.accepted, 4) << "nothing is reported without a listener";
}

TEST_F (BackupPanelTest, TheSelectionButtonsSetTheSixTogglesAndSelectTheWholeBackup)
{
    const auto& c = controls();
    panel.setBankToggles (0);
    c.bankA->setToggleState (true, juce::dontSendNotification);
    c.bankC->setToggleState (true, juce::dontSendNotification);
    c.currentPreset->triggerClick();
    WidgetTesting::pumpMessages();
    // A and C are still switched on, but the options report the toggles only while the whole
    // backup is the selected section.
    EXPECT_EQ (options(), "A0 B0 C0 D0 cur1 sys0 cab0 one0:-1 cab0:-1");
    EXPECT_FALSE (c.bankB->isEnabled());

    // Inversion works on the remembered toggles, not on the reported options: A and C were on, so
    // B, D, system and cab bank come on. It also moves the selection back to the whole backup and
    // enables the toggles again.
    c.invertSelection->triggerClick();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (options(), "A0 B1 C0 D1 cur0 sys1 cab1 one0:-1 cab0:-1");
    EXPECT_TRUE (c.backUpAll->getToggleState());
    EXPECT_FALSE (c.currentPreset->getToggleState());
    EXPECT_TRUE (c.bankB->isEnabled());

    c.selectAll->triggerClick();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (options(), "A1 B1 C1 D1 cur0 sys1 cab1 one0:-1 cab0:-1");

    // Both clicks are queued and handled in order by one pump. The preset section is selected
    // first, and Deselect All then has to leave it, which makes the preset field inactive again.
    c.preset->triggerClick();
    c.deselectAll->triggerClick();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (options(), "A0 B0 C0 D0 cur0 sys0 cab0 one0:-1 cab0:-1");
    EXPECT_FALSE (c.presetSpin->isActive());
}

TEST_F (BackupPanelTest, APressOnAnInactiveFieldSelectsItsSectionAndReturnDoesNot)
{
    const auto& c = controls();
    // Presses are sent through the native window's peer, and a component has one only while it is
    // on the desktop.
    panel.addToDesktop (0);
    panel.setVisible (true);
    auto* peer = panel.getPeer();
    ASSERT_NE (peer, nullptr);

    PeerInput::pressAt (*peer, *c.presetSpin, { 20, 12 });
    WidgetTesting::pumpMessages();
    EXPECT_TRUE (c.preset->getToggleState());
    EXPECT_TRUE (c.presetSpin->isActive());
    EXPECT_FALSE (c.backUpAll->getToggleState());
    // Focus may take more than one round of messages to arrive, so this waits for it. The argument
    // false asks about the editor itself and not its children.
    EXPECT_TRUE (WidgetTesting::pumpUntil ([&] { return c.presetSpin->getEditor().hasKeyboardFocus (false); }));

    // Return in the user cab field confirms a number there without changing the section.
    c.userCabSlot->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    WidgetTesting::pumpMessages();
    EXPECT_TRUE (c.preset->getToggleState());
    EXPECT_FALSE (c.userCab->getToggleState());

    // The disabled bank combo passes its presses to the panel.
    PeerInput::pressOn (*peer, *c.userCabBank);
    WidgetTesting::pumpMessages();
    EXPECT_TRUE (c.userCab->getToggleState());
    EXPECT_TRUE (c.userCabBank->isEnabled());
    EXPECT_TRUE (c.userCabSlot->isActive());
    EXPECT_FALSE (c.presetSpin->isActive());

    // The options are read without pumping first. No toggle was changed in this test, so returning
    // to the whole backup reports all six on.
    PeerInput::pressOn (*peer, *c.backUpAll);
    EXPECT_EQ (options(), "A1 B1 C1 D1 cur0 sys1 cab1 one0:-1 cab0:-1");
    // This deletes the peer, so the pointer above must not be used afterwards.
    panel.removeFromDesktop();
}

TEST_F (BackupPanelTest, PaintsTheBandAndTheThreeDividers)
{
    const auto image = WidgetTesting::paintToImage (panel);
    // One point near each end of the band and one above it show that the band spans the panel's
    // width and starts below y = 400.
    EXPECT_EQ (WidgetTesting::pixelAt (image, 5, 440), juce::Colour (vbBackupPanel::bandColour));
    EXPECT_EQ (WidgetTesting::pixelAt (image, 545, 463), juce::Colour (vbBackupPanel::bandColour));
    EXPECT_EQ (WidgetTesting::pixelAt (image, 5, 400), juce::Colour (vbPanel::fillColour));

    for (const auto& divider : controls().dividers)
    {
        ASSERT_TRUE (divider.has_value());
        // Each divider is centred in the 550 pixel width and one pixel high. One starting at x =
        // 10 must be black at 10 and at 549 - 10 = 539, while 9, 540 and the row below keep the
        // fill colour.
        const auto x = (int) divider->x, y = (int) divider->y;
        EXPECT_EQ (WidgetTesting::pixelAt (image, x, y), juce::Colours::black);
        EXPECT_EQ (WidgetTesting::pixelAt (image, 549 - x, y), juce::Colours::black);
        EXPECT_EQ (WidgetTesting::pixelAt (image, x - 1, y), juce::Colour (vbPanel::fillColour));
        EXPECT_EQ (WidgetTesting::pixelAt (image, 550 - x, y), juce::Colour (vbPanel::fillColour));
        EXPECT_EQ (WidgetTesting::pixelAt (image, x + 10, y + 1), juce::Colour (vbPanel::fillColour));
    }
}

// The skin here has the panel's buttons but none of the KR5's controls, so both OK and getOptions
// have to cope with their absence.
TEST (KR5BackupDialog, WithoutItsSectionThePanelHasOnlyItsButtonsAndRefusesOkay)
{
    ScriptedPromptService prompts;
    const juce::String text = "<SKIN skin=\"utility.zip\" skinEngineVersion=\"2.0\"><vbBackupPanel>"
                              "<Widget name=\"btnOkay\" bounds=\"1,2,30,20\"/><Widget name=\"btnOkay\" bounds=\"186,435,80,26\"/>"
                              "<Widget name=\"btnCancel\" bounds=\"270,435,80,26\"/></vbBackupPanel></SKIN>";
    SkinManager skin;
    // An empty result means that the skin loaded without an error.
    ASSERT_EQ (skin.loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0), "");
    KR5BackupDialog panel (skin);
    PanelListener listener;
    panel.setListener (&listener);

    EXPECT_EQ (panel.getNumChildComponents(), 2) << "a repeated name replaces the earlier button";
    ASSERT_NE (panel.getOkayButton(), nullptr);
    EXPECT_EQ (panel.getOkayButton()->getPosition(), juce::Point<int> (186, 435));

    panel.getOkayButton()->triggerClick();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (listener.accepted, 0);
    // Exactly one prompt is expected, the same one as for a panel with nothing chosen.
    EXPECT_EQ (prompts.texts(), juce::StringArray (choose));

    BackupOptions options;
    panel.getOptions (options);
    // With no fields to read, both numbers stay at -1.
    EXPECT_EQ (options.presetNumber, -1);
    EXPECT_EQ (options.userCabNumber, -1);
}

TEST_F (UtilityWindowTest, TheBackupPanelNumbersItsBanksAsTheKR5Does)
{
    driver.loadSkin (skin.skin);
    // The driver hands out its panel as a more general type; the cast gives access to the KR5's
    // own controls.
    auto* panel = dynamic_cast<KR5BackupDialog*> (driver.getBackupPanel());
    ASSERT_NE (panel, nullptr);
    const auto& c = panel->getControls();
    EXPECT_EQ (c.bankA->getButtonText(), "Preset Bank A (0-127)");
    EXPECT_EQ (c.bankD->getButtonText(), "Preset Bank D (384-511)");

    // Changes the simulated device's setting before the window opens, so the driver has to learn
    // the number from the device.
    device.changeParameters ([] (SimulatedParameters& parameters)
                             { parameters.setRawValue (KR5Device::settingsBlock, KR5Device::firstPresetParameter, 1); });
    openOnTheKR5();
    // The number arrives while the window's ticks run, so the labels may be checked only after
    // this wait.
    ASSERT_TRUE (tickUntil ([&] { return driver.getFirstPresetNumber() == 1; }));

    // With a first preset of 1, bank i runs from i * 128 + 1 to (i + 1) * 128, so D covers 385 to
    // 512. The controls were fetched before the change, which means the existing panel must be
    // relabelled in place.
    const char* expected[] = { "Preset Bank A (1-128)", "Preset Bank B (129-256)", "Preset Bank C (257-384)",
                               "Preset Bank D (385-512)" };
    const juce::ToggleButton* banks[] = { c.bankA.get(), c.bankB.get(), c.bankC.get(), c.bankD.get() };

    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (banks[i]->getButtonText(), expected[i]);

    EXPECT_EQ (c.presetSpin->getMinimum(), 1);
    EXPECT_EQ (c.presetSpin->getMaximum(), 512);
    EXPECT_EQ (c.presetSpin->getValue(), 1) << "a value outside the new range becomes its minimum";
}

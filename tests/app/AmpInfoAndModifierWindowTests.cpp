#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "editor/AmpInfoPopup.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitWidgets.h"
#include "editor/GridUnitContent.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "simulator/SimulatedAmpTypes.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"
#include "tools/ModifierDialog.h"
#include "widgets/QELLabelComponent.h"
#include "app/MainContentPanels.h"

namespace
{
constexpr int amp1 = AmpInfoPopup::amp1Block, amp2 = AmpInfoPopup::amp2Block, ampType = AmpInfoPopup::ampTypeParameter;
constexpr int chainRow = 2, ampColumn = 1;

/** The whole window against the simulated KR5, connected, initialised and idle. */
struct ToolWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleReadyToEdit());
    }

    /** The label text of a channel (0-3) of Amp 1 or 2 holding a type of the simulated KR5. */
    static juce::String typeText (int amp, int channel, int type)
    {
        return "Amp " + juce::String (amp) + ": (" + juce::String::charToString ((juce::juce_wchar) ('A' + channel)) + ") "
               + SimulatedAmpTypes::names[type];
    }
};
} // namespace

TEST_F (ToolWindowTest, TheAmpInformationPopupListsTheDevicesTypesAndFollowsTheFrontPanel)
{
    // Amp 2 goes into an empty cell on the front panel; both amps get a type of their own in
    // each channel.
    int emptyCell = -1;

    for (int cell = 0; cell < Ded3DeviceManager::numGridCells && emptyCell < 0; ++cell)
        if (devices->getRecords().getGridRecord (cell).isEmpty())
            emptyCell = cell;

    ASSERT_GE (emptyCell, 0);
    ASSERT_EQ (devices->getRecords().findBlockCell (amp2), -1) << "the built-in preset has no Amp 2";
    ASSERT_TRUE (device->frontPanelInsertBlock (emptyCell, amp2));
    const std::array<int, 4> amp1Types { 1, 3, 5, 7 }, amp2Types { 8, 6, 2, 0 };

    for (int channel = 0; channel < 4; ++channel)
    {
        ASSERT_TRUE (device->frontPanelEditValue (amp1, ampType, channel, (float) amp1Types[(size_t) channel]));
        ASSERT_TRUE (device->frontPanelEditValue (amp2, ampType, channel, (float) amp2Types[(size_t) channel]));
    }

    ASSERT_TRUE (tickUntil ([this, emptyCell] { return devices->getRecords().findBlockCell (amp2) == emptyCell && isIdle(); }));

    // A click on the control bar's amp label opens the popup, which the window makes when it is
    // first asked for.
    ASSERT_EQ (content->getPanels().find<AmpInfoPopup>(), nullptr);
    auto* launcher = content->getControlBar()->getWidgets().labelInfoAmp1.get();
    ASSERT_NE (launcher, nullptr);
    ASSERT_EQ (launcher->getName(), AmpInfoPopup::launcherName);
    ASSERT_TRUE (launcher->isShowing());
    pressOn (*launcher);
    auto* popup = content->getPanels().find<AmpInfoPopup>();
    ASSERT_NE (popup, nullptr);
    ASSERT_TRUE (popup->isVisible());
    EXPECT_TRUE (popup->isAmp2Enabled());

    const auto labelsShow = [popup] (int amp, const std::array<int, 4>& types)
    {
        for (int channel = 0; channel < 4; ++channel)
            if (popup->getChannelLabel (amp - 1, channel)->getText() != typeText (amp, channel, types[(size_t) channel]))
                return false;

        return true;
    };

    ASSERT_TRUE (tickUntil ([&] { return labelsShow (1, amp1Types) && labelsShow (2, amp2Types); }, 200))
        << popup->getChannelLabel (0, 0)->getText() << " / " << popup->getChannelLabel (1, 0)->getText();

    // Amp 1's channel B changes type on the front panel: its label follows, the others stay.
    ASSERT_TRUE (device->frontPanelEditValue (amp1, ampType, 1, 9.0f));
    ASSERT_TRUE (tickUntil ([popup] { return popup->getChannelLabel (0, 1)->getText() == typeText (1, 1, 9); }, 200));
    EXPECT_TRUE (labelsShow (1, { 1, 9, 5, 7 }));
    EXPECT_TRUE (labelsShow (2, amp2Types));
    EXPECT_TRUE (popup->isVisible());

    // A click elsewhere in the window closes it.
    tick();
    pressOn (*content->getGridPanel()->getBlock (chainRow, ampColumn));
    EXPECT_FALSE (popup->isVisible());

    // The (i) icon beside the amp labels opens it, and closes it again, as the labels do.
    auto* icon = content->getControlBar()->getWidgets().infoImage.get();
    ASSERT_NE (icon, nullptr);
    ASSERT_TRUE (icon->isShowing());
    pressOn (*icon);
    EXPECT_TRUE (popup->isVisible());
    tick();
    pressOn (*icon);
    EXPECT_FALSE (popup->isVisible());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (ToolWindowTest, ASecondaryClickOnAnAmpKnobOpensItsModifierWhereASourceAttachesOne)
{
    // The device answers at once: the dialog, which asks again on every tick while shown, is
    // then without a request outstanding between two ticks.
    device->setReplyLatencyMs (0);
    auto* amp1Cell = content->getGridPanel()->getBlock (chainRow, ampColumn);
    ASSERT_TRUE (tickUntil ([amp1Cell] { return amp1Cell->getBlockId() == amp1; }));
    pressOn (*amp1Cell);
    ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == amp1 && isIdle(); }));

    // The Amp page's knobs that take a modifier, as shown.
    std::vector<QELEffectParam*> knobs;

    for (auto* control : editor->getPageControls())
        if (auto* component = KR5ControlManager::asComponent (control);
            control->isModifierAssignable() && control->getEffectId() == amp1 && component->isShowing()
            && dynamic_cast<Z3RotaryKnob*> (component) != nullptr)
            knobs.push_back (control);

    ASSERT_GE (knobs.size(), 2u);
    auto* dialog = content->getPanels().getModifierDialog();
    ASSERT_NE (dialog, nullptr);

    juce::String ampName;
    ASSERT_TRUE (getEffectName (amp1, ampName));
    const auto titleFor = [&] (QELEffectParam& knob)
    {
        return "Edit Modifier: " + ampName + " - " + knob.getParamName().replaceCharacters ("\r\n", "  ").trim();
    };

    const auto modifierOnDevice = [this] (int parameter)
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getModifier (amp1, parameter); });
    };

    const auto sourceDropDown = [dialog]
    {
        return dynamic_cast<Z3DropDownCtrl*> (dialog->findControl (ModifierDialog::sourceParam));
    };

    auto& first = *knobs.front();
    ASSERT_EQ (modifierOnDevice (first.getParamId()), 0);
    rightClickOn (*KR5ControlManager::asComponent (&first));
    ASSERT_TRUE (dialog->isVisible()) << "a secondary click on the knob opens its modifier";
    EXPECT_EQ (dialog->getTargetEffectId(), amp1);
    EXPECT_EQ (dialog->getTargetParameterId(), first.getParamId());
    EXPECT_EQ (dialog->getTitleLabel()->getText(), titleFor (first));
    ASSERT_TRUE (tickUntil ([&] { return sourceDropDown() != nullptr && dialog->getOutstandingRequests().isEmpty(); }, 200));
    EXPECT_EQ (dialog->getAttachedId(), 0);

    // The Source drop-down's list answers with the source of id 3.
    auto* source = sourceDropDown();
    ASSERT_NE (source->getValueLabel(), nullptr);
    int sourceIndex = -1;

    for (int index = 0, id = 0; index < source->getItemCount() && sourceIndex < 0; ++index)
        if (source->getItemId (index, id) && id == 3)
            sourceIndex = index;

    ASSERT_GE (sourceIndex, 0);
    ScriptedMenuRunner menus;
    menus.answer = sourceIndex + 1;
    pressOn (*source->getValueLabel());
    ASSERT_TRUE (tickUntil ([&] { return menus.calls() == 1; }, 20));
    EXPECT_EQ (menus.lastMenu()[(size_t) sourceIndex].id, sourceIndex + 1);

    ASSERT_TRUE (tickUntil ([&] { return dialog->getAttachedId() != 0; }, 200));
    const int modifier = dialog->getAttachedId();
    EXPECT_EQ (modifierOnDevice (first.getParamId()), modifier) << "the device's table holds it for the knob's parameter";
    EXPECT_TRUE (tickUntil ([&]
                            {
                                return readDevice ([=] (const SimulatedParameters& p) { return p.getValue (modifier, 0, ModifierDialog::sourceParam); })
                                       == 3.0f;
                            }, 200));

    // Escape closes it; the modifier stays on the device.
    // Straight to the dialog: the tests may share a display whose focus another window holds.
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (dialog->isVisible());
    tick();
    EXPECT_EQ (modifierOnDevice (first.getParamId()), modifier);

    // Another knob: its own title and no source.
    auto& second = *knobs.back();
    ASSERT_NE (second.getParamId(), first.getParamId());
    ASSERT_EQ (modifierOnDevice (second.getParamId()), 0);
    rightClickOn (*KR5ControlManager::asComponent (&second));
    ASSERT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getTargetParameterId(), second.getParamId());
    EXPECT_EQ (dialog->getTitleLabel()->getText(), titleFor (second));
    ASSERT_TRUE (tickUntil ([&] { return sourceDropDown() != nullptr && dialog->getOutstandingRequests().isEmpty(); }, 200));
    EXPECT_EQ (dialog->getAttachedId(), 0);
    EXPECT_EQ (sourceDropDown()->getValue(), 0) << "no source";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

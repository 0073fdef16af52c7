#include "SimulatedWindowTest.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/Z3BlockComponent.h"
#include "controls/Z3MeterCtrl.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "effects/ControlManager.h"
#include "effects/EffectCatalogue.h"
#include "platform/MillisecondClock.h"
#include "protocol/ParamMessage.h"
#include "simulator/SimulatedKR5.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
using WidgetTesting::mouseEventAt;
using WidgetTesting::mouseEventIn;

constexpr int amp1 = 58, chainRow = 2, ampColumn = 1;
constexpr int globalBlockKind = 121;

/** The whole window against the simulated KR5, on a clock the test moves, connected and
    initialised, with the block editor below the grid. */
struct EditorWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());

        ASSERT_TRUE (tickUntil ([this]
                                {
                                    return devices->isDeviceReady() && devices->getRecords().isStatusValid()
                                           && app->getCommandTarget()->isReady() && editor->areControlsEnabled()
                                           && devices->getRunningOperations().isEmpty();
                                }, 3000));
    }


    /** The parameter messages of a kind that the simulated KR5 received. */
    std::vector<ParamMessage> requestsOfKind (int kind) const
    {
        std::vector<ParamMessage> found;

        for (auto& message : device->getRequestLog())
        {
            ParamMessage parsed;

            if (parseParamMessage (message, parsed) && parsed.kind == kind)
                found.push_back (parsed);
        }

        return found;
    }

    /** A press and release of the left button in the middle of the component. */
    static void click (juce::Component& component)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        component.mouseDown (mouseEventIn (component, left));
        component.mouseUp (mouseEventIn (component, left));
    }

    /** Clicks Amp 1 on the grid and waits until the editor shows its header. */
    void clickAmp1()
    {
        auto* grid = content->getGridPanel();
        ASSERT_TRUE (tickUntil ([grid] { return grid->getBlock (chainRow, ampColumn)->getBlockId() == amp1; }));
        click (*grid->getBlock (chainRow, ampColumn));
        ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == amp1; }));
    }

    bool overviewShown() const
    {
        auto shown = editor->getLabelPresetName()->isVisible() && editor->getLabelPresetNumber()->isVisible();

        for (int i = 0; i < EffectEditorContent::numScenes; ++i)
            shown = shown && editor->getLabelSceneName (i)->isVisible() && editor->getLabelSceneNumber (i)->isVisible();

        return shown;
    }

    bool anyOverviewLabelShown() const
    {
        auto shown = editor->getLabelPresetName()->isVisible() || editor->getLabelPresetNumber()->isVisible()
                     || editor->getLabelInstructions()->isVisible();

        for (int i = 0; i < EffectEditorContent::numScenes; ++i)
            shown = shown || editor->getLabelSceneName (i)->isVisible() || editor->getLabelSceneNumber (i)->isVisible();

        return shown;
    }
};
} // namespace

TEST_F (EditorWindowTest, TheOverviewShowsThePresetAndADoubleClickRenamesAScene)
{
    ASSERT_EQ (editor->getCurrentBlock(), 0);
    EXPECT_TRUE (overviewShown());
    EXPECT_FALSE (editor->getBlockName()->isVisible());

    const auto sceneThree = readDevice ([] (const SimulatedParameters& p) { return p.getSceneName (2); }).trim();
    ASSERT_TRUE (sceneThree.isNotEmpty());
    ASSERT_TRUE (tickUntil ([&] { return editor->getLabelSceneName (2)->getText() == sceneThree; }));
    EXPECT_TRUE (editor->getLabelPresetNumber()->getText().startsWith ("Preset "));

    // A single click does not edit; a double click does, and Return sends the new name.
    auto& label = *editor->getLabelSceneName (2);
    auto& mouseTarget = static_cast<juce::Component&> (label); // the framework's way in
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    mouseTarget.mouseUp (mouseEventAt (label, label.getLocalBounds().getCentre().toFloat(), left, 1));
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);

    mouseTarget.mouseDoubleClick (mouseEventAt (label, label.getLocalBounds().getCentre().toFloat(), left, 2));
    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->setText ("Bridge");
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (tickUntil ([&label] { return label.getCurrentTextEditor() == nullptr; }));

    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getSceneName (2); }).trim() == "Bridge"; }));
    ASSERT_TRUE (tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }));
    EXPECT_TRUE (tickUntil ([&label] { return label.getText() == "Bridge"; })) << "the next status read shows it";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (EditorWindowTest, ClickingAmp1ShowsItsHeaderAndTellsTheDevice)
{
    device->clearRequestLog();
    clickAmp1();

    juce::String ampName;
    ASSERT_TRUE (getEffectName (amp1, ampName));
    EXPECT_EQ (editor->getBlockName()->getText(), ampName);
    EXPECT_TRUE (editor->getBlockName()->isVisible());
    EXPECT_TRUE (editor->getBlockIcon()->isVisible());
    EXPECT_TRUE (editor->getLabelChannel()->isVisible());
    EXPECT_TRUE (editor->getDropdownType()->isVisible());
    EXPECT_EQ (editor->getDropdownType()->getEffectId(), amp1);
    EXPECT_FALSE (anyOverviewLabelShown());

    ASSERT_TRUE (tickUntil ([this] { return ! requestsOfKind (KR5EffectEditorContent::blockShownKind).empty(); }));
    const auto shown = requestsOfKind (KR5EffectEditorContent::blockShownKind);
    EXPECT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].a, amp1);

    // The poll shows the four channels, A current, and the global-block link.
    ASSERT_TRUE (tickUntil ([this] { return editor->getChannelButton (3)->isVisible(); }));

    for (int i = 0; i < EffectEditorContent::numChannels; ++i)
        EXPECT_EQ (editor->getChannelButton (i)->isVisible(), i < 4) << i;

    EXPECT_TRUE (editor->getChannelButton (0)->getToggleState());
    ASSERT_TRUE (tickUntil ([this] { return editor->getDropdownGlobalBlock()->isVisible(); }));
    EXPECT_EQ (editor->getDropdownGlobalBlock()->getValueLabel()->getText(), "Linked to: G5");
}

TEST_F (EditorWindowTest, ChannelButtonBSetsTheDevicesChannel)
{
    clickAmp1();
    ASSERT_TRUE (tickUntil ([this] { return editor->getChannelButton (1)->isVisible(); }));
    ASSERT_EQ (readDevice ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1); }), 0);

    click (*editor->getChannelButton (1));

    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1); }) == 1; }));
    EXPECT_TRUE (tickUntil ([this] { return editor->getCurrentChannel() == 1; })) << "the poll reads it back";
    EXPECT_TRUE (editor->getChannelButton (1)->getToggleState());
    EXPECT_FALSE (editor->getChannelButton (0)->getToggleState());
    EXPECT_EQ (readDevice ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1, 3); }), 0)
        << "only the current scene";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (EditorWindowTest, TheLinkMenuUnlinksAndLinksToGlobalBlock5)
{
    clickAmp1();
    auto* link = editor->getDropdownGlobalBlock();
    ASSERT_TRUE (tickUntil ([link] { return link->isVisible() && link->getGlobalNumber() == 5; }));

    ScriptedMenuRunner menus;
    const auto choose = [&] (int item)
    {
        menus.answer = item;
        auto& value = *link->getValueLabel();
        link->mouseDown (mouseEventIn (value, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    };

    choose ((5 << 16) | GlobalBlockCtrl::unlink);
    ASSERT_EQ (menus.calls(), 1);
    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getGlobalNumber (amp1); }) == 0; }));
    EXPECT_TRUE (tickUntil ([link] { return link->getValueLabel()->getText() == "(Unlinked)"; }));

    device->clearRequestLog();
    choose ((4 << 16) | GlobalBlockCtrl::link);
    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getGlobalNumber (amp1); }) == 5; }));
    EXPECT_TRUE (tickUntil ([link] { return link->getValueLabel()->getText() == "Linked to: G5"; }));

    const auto commands = requestsOfKind (globalBlockKind);
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ (commands[0].a, amp1);
    EXPECT_EQ (commands[0].value, 5u);
    EXPECT_EQ (commands[0].b, 0) << "link only";
}

TEST_F (EditorWindowTest, UnpluggingHidesTheHeaderAndTheOverviewAndClearsTheControls)
{
    clickAmp1();
    ASSERT_TRUE (tickUntil ([this] { return editor->getChannelButton (0)->isVisible() && editor->getDropdownGlobalBlock()->isVisible(); }));
    auto* meter = editor->getPageControls().add (Z3MeterCtrl::create (Z3MeterCtrlProperties()).release());
    const juce::Component::SafePointer<juce::Component> control (KR5ControlManager::asComponent (meter));
    ASSERT_NE (control.getComponent(), nullptr);

    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));

    EXPECT_FALSE (editor->isConnected());
    EXPECT_EQ (editor->getCurrentBlock(), 0);
    EXPECT_FALSE (editor->areControlsEnabled());
    EXPECT_TRUE (editor->getPageControls().isEmpty());
    EXPECT_EQ (control.getComponent(), nullptr) << "the page's controls are deleted";

    for (auto* widget : { static_cast<juce::Component*> (editor->getBlockName()),
                          static_cast<juce::Component*> (editor->getBlockIcon()),
                          static_cast<juce::Component*> (editor->getLabelChannel()),
                          static_cast<juce::Component*> (editor->getLabelBlockArrow()),
                          static_cast<juce::Component*> (editor->getDropdownType()),
                          static_cast<juce::Component*> (editor->getDropdownGlobalBlock()) })
        EXPECT_FALSE (widget->isVisible()) << widget->getName();

    for (int i = 0; i < EffectEditorContent::numChannels; ++i)
        EXPECT_FALSE (editor->getChannelButton (i)->isVisible()) << i;

    EXPECT_FALSE (anyOverviewLabelShown()) << "no overview without a device";
    EXPECT_TRUE (editor->getLabelPresetName()->getText().isEmpty());
}

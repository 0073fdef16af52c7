#include "BlockPageWindowFixture.h"

#include "controls/DropDownCtrl.h"
#include "controls/factory/ControlManager.h"
#include "editor/ControlUnitContent.h"
#include "tools/MidiRemotePanel.h"
#include "tools/PickerWindow.h"
#include "widgets/QelScrollableListCtrl.h"
#include "app/MainContentPanels.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/PageLayout.h"
#include "skin/FieldProperties.h"
#include "skin/KR5SkinManager.h"

#include <set>

using namespace BlockPageWindowTesting;

namespace
{
constexpr int globalBlock = 1, recordParam = 1300, firstToPreset = 660;

/** The MIDI/remote panel in the whole program against the simulated KR5. */
struct RemotePanelWindowTest : public BlockPageWindowTest
{
    /** Opens the Global block with the control bar's Setup button, then its page "MIDI/Remote",
        once the device's preset names are known. */
    MidiRemotePanel* openRemotePage()
    {
        if (! tickUntil ([this] { return devices->getNames().getPresetNameCache() != nullptr
                                         && devices->getNames().getPresetNameCache()->getValueNames().size() == 512; }, 3000))
            return nullptr;

        auto* setup = content->getControlBar()->getWidgets().btnSetup.get();

        if (setup == nullptr)
            return nullptr;

        pressOn (*setup);

        if (! tickUntil ([this] { return editor->getCurrentBlock() == globalBlock && ! editor->getPageControls().isEmpty(); }))
            return nullptr;

        auto& pages = editor->getPages();

        for (int slot = 0; slot < EffectEditorPages::numPageButtons; ++slot)
        {
            if (auto* page = pages.getPageOfSlot (slot); page != nullptr && page->name == "MIDI/Remote")
            {
                pressOn (*pages.getPageButton (slot));
                tickUntil ([&] { return pages.getEmbeddedPanel() != nullptr && pages.getEmbeddedPanel()->isShowing(); });
                return pages.getEmbeddedPanel();
            }
        }

        return nullptr;
    }

    float globalValue (int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getValue (globalBlock, 0, parameter); });
    }

    /** The parameters of block 1 the device was asked the values of since its log was cleared. */
    std::set<int> polledGlobalParams() const
    {
        std::set<int> found;

        for (auto kind : { paramKindValueWithText, paramKindRawValue })
            for (auto& message : requestsOfKind (kind))
                if (message.a == globalBlock)
                    found.insert (message.b);

        return found;
    }

    void pressTab (MidiRemotePanel& panel, int tab) { pressOn (*panel.getTabbedButtonBar().getTabButton (tab)); }
};
} // namespace

TEST_F (RemotePanelWindowTest, ALooperChoiceReachesTheDeviceAndANewTabIsPolledOnTheNextTick)
{
    auto* panel = openRemotePage();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), editor);

    pressTab (*panel, MidiRemotePanel::looperTab);
    ASSERT_EQ (panel->getCurrentTabIndex(), (int) MidiRemotePanel::looperTab);
    auto* record = dynamic_cast<Z3DropDownCtrl*> (panel->findControlInCurrentTab (globalBlock, recordParam));
    ASSERT_NE (record, nullptr);
    ASSERT_TRUE (record->isShowing());

    // The list of controllers opens in the shared picker; the sixth, "CC #5", is chosen.
    pressOn (*record->getValueLabel());
    auto* picker = content->getPanels().getPickerWindow();
    ASSERT_TRUE (tickUntil ([picker] { return picker->isVisible(); }));
    auto* cell = picker->getList()->getCell (5);
    ASSERT_NE (cell, nullptr);
    clock.advance (PickerWindow::choiceGuardMs + 1);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    juce::Component::SafePointer<juce::Component> stillThere (cell);
    cell->mouseDown (mouseEventIn (*cell, left));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    if (stillThere != nullptr)
        stillThere->mouseUp (mouseEventIn (*stillThere, left));

    ASSERT_TRUE (tickUntil ([&] { return globalValue (recordParam) == 5.0f; })) << globalValue (recordParam);
    EXPECT_TRUE (tickUntil ([&] { return record->getValueLabel()->getText() == "CC #5"; })) << record->getValueLabel()->getText();

    // The External tab comes to the front: the next tick asks for every one of its values.
    tickUntil ([] { return false; }, 10);
    device->clearRequestLog();
    pressTab (*panel, MidiRemotePanel::externalTab);
    tick();
    const auto polled = polledGlobalParams();

    for (int parameter = 1316; parameter <= 1347; ++parameter)
        EXPECT_EQ (polled.count (parameter), 1u) << parameter;

    EXPECT_EQ (polled.count (recordParam), 0u) << "the Looper tab is behind";
}

TEST_F (RemotePanelWindowTest, EveryTabShowsAndAPresetTypedForAProgramChangeIsSent)
{
    auto* panel = openRemotePage();
    ASSERT_NE (panel, nullptr);

    for (int tab = 0; tab < MidiRemotePanel::numTabs; ++tab)
    {
        pressTab (*panel, tab);
        EXPECT_EQ (panel->getCurrentTabIndex(), tab);
        EXPECT_TRUE (panel->getTabViewport (tab)->isShowing()) << tab;
        EXPECT_FALSE (panel->getTabControls (tab).isEmpty()) << tab;
        EXPECT_TRUE (KR5ControlManager::asComponent (panel->getTabControls (tab)[0])->isShowing()) << tab;
    }

    // The Mapping tab scrolls down to its last program change with the mouse wheel, turned over
    // its left margin (over a drop-down the wheel would step its value).
    auto& viewport = *panel->getTabViewport (MidiRemotePanel::mappingTab);
    auto& peer = *window->getPeer();
    const auto over = peer.globalToLocal (viewport.localPointToGlobal (juce::Point<int> (4, viewport.getHeight() / 2)).toFloat());
    juce::MouseWheelDetails down { 0.0f, -1.0f, false, false, false };

    for (int i = 0; i < 200 && viewport.getViewPositionY() + viewport.getViewHeight() < viewport.getViewedComponent()->getHeight(); ++i)
    {
        peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, over, juce::Time::currentTimeMillis(), down);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    auto& lastLabel = *KR5ControlManager::asComponent (panel->getTabControls (MidiRemotePanel::mappingTab)[2 + 3 * 127]);
    EXPECT_EQ (lastLabel.getName(), "PC 127");
    EXPECT_TRUE (viewport.getViewArea().contains (lastLabel.getBounds())) << viewport.getViewArea().toString();

    // Back at the top, preset 12 is typed for program change 5.
    viewport.setViewPosition (0, 0);
    auto* toPreset = dynamic_cast<Z3DropDownCtrl*> (panel->getTabControls (MidiRemotePanel::mappingTab)[3 + 3 * 5]);
    ASSERT_NE (toPreset, nullptr);
    ASSERT_EQ (toPreset->getParamId(), firstToPreset + 5);
    pressOn (*toPreset->getCaptionLabel());
    ASSERT_TRUE (toPreset->hasKeyboardFocus (true));
    typeText ("12");
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_TRUE (tickUntil ([&] { return globalValue (firstToPreset + 5) == 12.0f; })) << globalValue (firstToPreset + 5);
    EXPECT_TRUE (tickUntil ([&] { return toPreset->getCurrentItemId() == 12; })) << "the device's answer shows";
    EXPECT_EQ (globalValue (firstToPreset + 4), 0.0f);
}

TEST_F (RemotePanelWindowTest, ThePanelFillsThePageInsideItsFrameFromWherePageControlsBegin)
{
    auto* panel = openRemotePage();
    ASSERT_NE (panel, nullptr);

    // The editor's frame around the pages, from the skin, and where the page's layout places the
    // first control, as on the other pages of the Global block.
    FieldProperties frame;
    auto* skinSection = KR5SkinManager::getInstanceWithoutCreating()->getSkinXml()->getChildByName ("EffectEditorSkin");
    ASSERT_NE (skinSection, nullptr);
    readFieldProperties (skinSection->getChildByAttribute ("name", "param_field_stroke"), frame);
    ASSERT_FALSE (frame.bounds.isEmpty());
    const auto* layout = app->getEffectLayoutManager()->findPageLayout (editor->getPages().getCurrentPage()->layoutId);
    ASSERT_NE (layout, nullptr);

    const auto bounds = panel->getBounds();
    const auto margin = (float) layout->parametersY - frame.bounds.getY();
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (layout->parametersX, layout->parametersY));
    EXPECT_GT ((float) panel->getTabbedButtonBar().getScreenY() - (float) editor->getScreenY(), frame.bounds.getY())
        << "the tab row lies below the frame's top border";
    EXPECT_NEAR ((float) bounds.getRight(), frame.bounds.getRight() - margin, 1.0f) << "the panel reaches across the page";
    EXPECT_NEAR ((float) bounds.getBottom(), frame.bounds.getBottom() - margin, 1.0f) << "and down to the frame";

    // Each tab's rows begin at the page's left, and a press on a tab still brings it to the front.
    for (int tab = 0; tab < MidiRemotePanel::numTabs; ++tab)
    {
        pressTab (*panel, tab);
        ASSERT_EQ (panel->getCurrentTabIndex(), tab);
        auto* viewport = panel->getTabViewport (tab);
        EXPECT_GE (viewport->getWidth(), bounds.getWidth() - 4) << tab;
        EXPECT_TRUE (viewport->isShowing()) << tab;
    }
}

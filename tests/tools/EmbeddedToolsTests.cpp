/*
 * Tests two embedded tools without a device: the MIDI remote panel and the step sequencer dialog.
 * The panel tests cover its tabs, its listeners, including one that deletes the panel while being
 * told, and the search for a parameter's control. The dialog test fills an effect page with knobs,
 * has the dialog build them through the fixture's control factory, and compares the outcome with
 * controls created on their own.
 */
#include "effects/EffectPage.h"
#include "controls/factory/FactoryTestFixture.h"
#include "tools/MidiRemotePanel.h"
#include "tools/SequencerDialog.h"

namespace
{
struct TabRecorder final : public MidiRemotePanel::Listener
{
    void tabChanged() override
    {
        // Counted before the callback runs, so the call is on record even when the callback
        // deletes the panel that made it.
        ++calls;

        if (onChange)
            onChange();
    }

    int calls = 0;
    std::function<void()> onChange;
};

TEST (MidiRemotePanelTest, SixTabsOfAFixedSizeTellTheirListenersOfATabChange)
{
    // Held by a pointer so that a listener can delete the panel in the middle of a notification
    // further down.
    auto panel = std::make_unique<MidiRemotePanel> (nullptr, nullptr, MidiRemotePanel::Services {});
    EXPECT_EQ (panel->getTabNames(), juce::StringArray ({ "Bypass", "Channel", "External", "Looper", "Other", "Mapping" }));
    EXPECT_EQ (panel->getNumTabs(), 6);
    EXPECT_EQ (panel->getTabbedButtonBar().getTabNames(), panel->getTabNames());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 425, 360));
    EXPECT_EQ (panel->getTabBarDepth(), 30);

    TabRecorder first, second;
    panel->addListener (&first);
    panel->addListener (&second);
    panel->setCurrentTabIndex (3);
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);

    // Without a control factory no control is built: every search finds nothing.
    juce::Array<QELEffectParam*> controls;
    panel->getCurrentTabControls (controls);
    EXPECT_TRUE (controls.isEmpty());
    EXPECT_EQ (panel->findControlInCurrentTab (1, 200), nullptr);

    // A listener may delete the panel; its end notifies no one.
    first.onChange = [&] { panel.reset(); };
    panel->setCurrentTabIndex (4);
    EXPECT_EQ (panel, nullptr);
    // One call for each of the two tab changes; a third would mean that the panel's destruction
    // had notified its listeners.
    EXPECT_EQ (first.calls, 2);
    // The second recorder has 1 or 2 calls, depending on whether it is told before or after the
    // first one deletes the panel. The test leaves that order open.
    EXPECT_LE (second.calls, 2);
}

TEST (MidiRemotePanelTest, TheSearchTakesTheFirstControlOfTheBlocksParameter)
{
    struct Control final : public QELEffectParam_Impl
    {
        Control (int effect, int parameter)
        {
            setEffectId ((juce::uint16) effect);
            setParamId ((juce::uint16) parameter);
        }

        void refreshDisplay() override {}
    };

    // a and d stand for the same block and parameter, so only a search that stops at the first
    // match returns a. b and c each differ from a in one of the two numbers, which shows that both
    // are compared.
    Control a (1, 200), b (2, 200), c (1, 201), d (1, 200);
    const juce::Array<QELEffectParam*> controls { &a, &b, &c, &d };
    EXPECT_EQ (MidiRemotePanel::findParamControl (controls, 1, 200), &a);
    EXPECT_EQ (MidiRemotePanel::findParamControl (controls, 2, 200), &b);
    EXPECT_EQ (MidiRemotePanel::findParamControl (controls, 1, 201), &c);
    EXPECT_EQ (MidiRemotePanel::findParamControl (controls, 3, 200), nullptr);
    EXPECT_EQ (MidiRemotePanel::findParamControl ({}, 1, 200), nullptr);
}

//==============================================================================
class SequencerBuildTest : public FactoryTest
{
protected:
    /** A knob item at an exact place, admitted from the firmware when given. */
    static std::unique_ptr<EditorControl> knobAt (int paramId, int x, int y, int fromMajor = 0)
    {
        auto control = std::make_unique<Z3EditorControl> (item ("knob", paramId, "Step " + juce::String (paramId)));
        control->exactPosition = LayoutPoint { x, y };

        // The default of 0 sets no lower bound here.
        if (fromMajor > 0)
            control->setLowerBound (fromMajor, 0);

        return control;
    }

    SequencerDialog dialog;
    EffectPage page;
    PageLayout layout;
};

TEST_F (SequencerBuildTest, ThePagesControlsAreBuiltInOrderAndMovedIntoTheContentArea)
{
    page.pageControls.add (knobAt (38, 10, 20).release());
    // The only knob with a bound, 7.00, placed between the other two so that leaving it out would
    // show as a gap or a wrong order.
    page.pageControls.add (knobAt (39, 100, 20, 7).release());
    page.parameterRowControls.add (knobAt (40, 200, 20).release());

    dialog.buildControls (&page, &layout);
    EXPECT_TRUE (dialog.getControls().isEmpty()) << "nothing without a control factory";

    // The manager and the firmware must be set before building: the first supplies the factory,
    // the second decides which knobs are admitted.
    dialog.setControlManager (&factory, nullptr);
    dialog.setFirmware (6, 0);
    dialog.buildControls (nullptr, &layout);
    EXPECT_TRUE (dialog.getControls().isEmpty());
    dialog.buildControls (&page, nullptr);
    EXPECT_TRUE (dialog.getControls().isEmpty());

    dialog.buildControls (&page, &layout);
    ASSERT_EQ (dialog.getControls().size(), 2) << "the step admitted from 7.00 is left out";

    for (int i = 0; i < 2; ++i)
    {
        auto* control = dialog.getControls()[i];
        auto* component = Ded3ControlManager::asComponent (control);
        // With knob 39 left out, the dialog's second control is the first of the parameter row,
        // not the page's second.
        const auto& source = i == 0 ? *page.pageControls[0] : *page.parameterRowControls[0];
        // The same item built outside the dialog gives the position before the move, so the check
        // isolates the dialog's offset of (38, 257).
        auto alone = create (dialog.getBlockId(), source, &layout);

        EXPECT_EQ (control->getParamId(), i == 0 ? 38 : 40);
        EXPECT_EQ (component->getParentComponent(), &dialog);
        EXPECT_EQ (component->getPosition(),
                   Ded3ControlManager::asComponent (alone.get())->getPosition() + juce::Point<int> (38, 257));
        EXPECT_EQ (component->getExplicitFocusOrder(), i + 1);
        EXPECT_TRUE (component->isEnabled());
    }

    // Building again replaces the controls.
    dialog.setFirmware (7, 0);
    dialog.buildControls (&page, &layout);
    EXPECT_EQ (dialog.getControls().size(), 3);
    // The title label and close button are children too, if present, so they are added to the
    // expected number. A control dropped from the list but left in the dialog would show up here.
    const auto frameParts = (dialog.getTitleLabel() != nullptr ? 1 : 0) + (dialog.getCloseButton() != nullptr ? 1 : 0);
    EXPECT_EQ (dialog.getNumChildComponents(), 3 + frameParts);
}
} // namespace

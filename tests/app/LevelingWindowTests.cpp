#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/Z3MeterCtrl.h"
#include "protocol/BlockTypes.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedParameters.h"
#include "tools/PresetLevelingWindow.h"
#include "widgets/QELLedComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELRotaryKnob.h"

namespace
{
constexpr int amp1 = 58, amp2 = 59, output2 = LevelingPanel::output2Block;
constexpr int ampLevel = 1, outputLevel = 12;

/** The preset levelling window of the whole program against the simulated KR5, which starts in
    preset 0: Amp 1 on the grid, Amp 2 not, both outputs at the end of the chain. */
struct LevelingWindowTest : public SimulatedWindowTest
{
    PresetLevelingWindow& leveling() const { return *content->getPanels().getLevelingWindow(); }
    LevelingPanel& panel() const { return leveling().getPanel(); }

    /** A key pressed in the levelling window, as the display would send it to its peer. */
    void pressKeyInLeveling (const juce::KeyPress& key)
    {
        leveling().getPeer()->handleKeyPress (key);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** A press and release of the left button at a point of a component of the levelling window,
        moved by the offset before the release, through the window's peer. */
    void dragInLeveling (juce::Component& component, juce::Point<float> from, juce::Point<float> offset)
    {
        auto& peer = *leveling().getPeer();
        const auto start = peer.globalToLocal (component.localPointToGlobal (from));
        const auto now = juce::Time::currentTimeMillis();
        const auto send = [&peer] (juce::Point<float> at, juce::ModifierKeys modifiers, juce::int64 time)
        {
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        };

        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        send (start, left, now);

        for (int step = 1; step <= 4; ++step)
            send (start + offset * ((float) step / 4.0f), left, now + step * 10);

        send (start + offset, juce::ModifierKeys(), now + 50);
        send (start + offset + juce::Point<float> (0.0f, 200.0f), juce::ModifierKeys(), now + 1000);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    void clickInLeveling (juce::Component& component)
    {
        dragInLeveling (component, component.getLocalBounds().getCentre().toFloat(), {});
    }

    /** The control of the page bound to the block and parameter. */
    template <typename Control>
    Control* control (int block, int parameter) const
    {
        return dynamic_cast<Control*> (panel().findControl (block, parameter));
    }

    bool deviceEdited() const
    {
        return readDevice ([] (const SimulatedParameters& p) { return p.isEdited(); });
    }

    /** Opens the window with Ctrl+L in the main window and waits for the amp's level. */
    bool openWithCtrlL()
    {
        pressKey (juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0));
        auto* knob = control<QELRotaryKnob> (amp1, ampLevel);

        return leveling().isVisible() && knob != nullptr
               && tickUntil ([knob] { return knob->valueRequest.replyCount > 0; });
    }

    /** The meters of the output on the page. */
    juce::Array<Z3MeterCtrl*> metersOf (int block) const
    {
        juce::Array<Z3MeterCtrl*> meters;

        for (auto* candidate : panel().getControls())
            if (auto* meter = dynamic_cast<Z3MeterCtrl*> (candidate); meter != nullptr && meter->getEffectId() == block)
                meters.add (meter);

        return meters;
    }

    static bool anyEnabled (const juce::Array<Z3MeterCtrl*>& meters)
    {
        for (auto* meter : meters)
            if (meter->isEnabled())
                return true;

        return false;
    }
};
} // namespace

TEST_F (LevelingWindowTest, CtrlLATurnedLevelSaveSceneKeysAndEscape)
{
    ASSERT_TRUE (settleAfterConnecting());
    ASSERT_TRUE (tickUntil ([this] { return devices->getRecords().isStatusValid(); }));

    ASSERT_FALSE (deviceEdited()) << "connecting (which clears the device's editor-refresh flag) edits no preset";

    ASSERT_TRUE (openWithCtrlL());
    EXPECT_EQ (leveling().getName(), "Preset Leveling - KR5-Edit");
    EXPECT_FALSE (leveling().isResizable());
    EXPECT_EQ (leveling().getContentComponent()->getBounds().getWidth(), 580);
    EXPECT_EQ (panel().getControls().size(), 11) << "three captions, two amp levels, four meters, two output levels";
    EXPECT_FALSE (control<QELRotaryKnob> (amp2, ampLevel)->isEnabled()) << "Amp 2 is not on the grid";
    EXPECT_TRUE (tickUntil ([this] { return metersOf (LevelingPanel::output1Block)[0]->getMeter()->getLevel() > 0.0f; }))
        << "the meters move";

    auto* led = panel().getSaveLed();
    ASSERT_NE (led, nullptr);
    EXPECT_TRUE (tickUntil ([led] { return ! led->isEnabled(); })) << "dark while the preset is unedited";

    // A turn of Amp 1's level reaches the device as a normalised write and marks the preset edited.
    auto* knob = control<QELRotaryKnob> (amp1, ampLevel);
    const auto before = requestsOfKind (paramKindSetNormalizedValue).size();
    dragInLeveling (*knob, knob->getPointerRect().getCentre(), { 40.0f, -40.0f });
    ASSERT_TRUE (tickUntil ([&] { return requestsOfKind (paramKindSetNormalizedValue).size() > before; }));
    const auto writes = requestsOfKind (paramKindSetNormalizedValue);
    EXPECT_EQ (writes.back().a, amp1);
    EXPECT_EQ (writes.back().b, ampLevel);
    EXPECT_TRUE (tickUntil ([this] { return deviceEdited(); }));
    EXPECT_TRUE (tickUntil ([led] { return led->isEnabled(); })) << "lit on a poll once the device reports the edit";

    // Save clears the edit in the device, and the LED goes dark again.
    ASSERT_TRUE (panel().getSaveButton()->isEnabled());
    clickInLeveling (*panel().getSaveButton());
    EXPECT_TRUE (tickUntil ([this] { return ! deviceEdited(); })) << "the Save button";
    EXPECT_TRUE (tickUntil ([led] { return ! led->isEnabled(); }));

    // So does Ctrl+S in the window, after another turn: with the focus on the knob that was
    // turned, on the window itself (as when the system activates it), or on nothing.
    const std::function<void()> focusings[] { [] {}, [this] { leveling().grabKeyboardFocus(); },
                                              [] { juce::Component::unfocusAllComponents(); } };

    for (size_t i = 0; i < std::size (focusings); ++i)
    {
        dragInLeveling (*knob, knob->getPointerRect().getCentre(), { i % 2 == 0 ? -40.0f : 40.0f, 0.0f });
        ASSERT_TRUE (tickUntil ([this] { return deviceEdited(); })) << i;
        focusings[i]();
        pressKeyInLeveling (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0));
        EXPECT_TRUE (tickUntil ([this] { return ! deviceEdited(); })) << "Ctrl+S, focusing " << i;
    }

    // Ctrl+3 changes the device to scene 3.
    pressKeyInLeveling (juce::KeyPress ('3', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }) == 2; }));

    // Escape closes; the window comes back at the same place.
    auto* target = Ded3CommandTarget::getInstanceWithoutCreating();
    ASSERT_NE (target, nullptr);
    leveling().setTopLeftPosition (leveling().getX() + 37, leveling().getY() + 23);
    const auto place = leveling().getBounds();
    pressKeyInLeveling (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (leveling().isVisible());
    EXPECT_TRUE (panel().getControls().isEmpty()) << "closing deletes the controls";
    EXPECT_TRUE (app->getConfiguration()->get (Setting::levelingWindowState).isNotEmpty());

    // Ctrl+L in the main window opens it again, at the same place, once the scene change is
    // over (no command runs while it changes the device's scene).
    ASSERT_TRUE (tickUntil ([this] { return isIdle(); }));
    pressKey (juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_TRUE (leveling().isVisible()) << "Ctrl+L in the main window after Escape";
    EXPECT_EQ (leveling().getBounds(), place);

    // Ctrl+L in the window closes it too.
    pressKeyInLeveling (juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FALSE (leveling().isVisible());

    // And the Tools menu's command opens it once more.
    target->invokeCommand (CommandTables::presetLeveling);
    ASSERT_TRUE (leveling().isVisible());
    EXPECT_EQ (leveling().getBounds(), place);
}

TEST_F (LevelingWindowTest, AnOutputOffTheGridReadsZeroAndIsDisabledUntilItIsInsertedAgain)
{
    ASSERT_TRUE (settleAfterConnecting());
    ASSERT_TRUE (tickUntil ([this] { return devices->getRecords().findBlockCell (output2) >= 0; }));
    const auto cell = devices->getRecords().findBlockCell (output2);

    ASSERT_TRUE (openWithCtrlL());
    const auto meters = metersOf (output2);
    ASSERT_EQ (meters.size(), 2);
    ASSERT_TRUE (tickUntil ([&] { return meters[0]->getMeter()->getLevel() > 0.0f; }));

    ASSERT_TRUE (device->frontPanelRemoveBlock (cell));
    ASSERT_TRUE (tickUntil ([this] { return devices->getRecords().findBlockCell (output2) < 0; }));
    ASSERT_TRUE (tickUntil ([&] { return ! anyEnabled (meters); }, 5)) << "within one value poll";
    EXPECT_FALSE (control<QELRotaryKnob> (output2, outputLevel)->isEnabled());

    // The device answers no readings for it; the meters stay at 0 over many meter polls.
    tickUntil ([] { return false; }, 20);

    for (auto* meter : meters)
        EXPECT_EQ (meter->getMeter()->getLevel(), 0.0f);

    EXPECT_TRUE (metersOf (LevelingPanel::output1Block)[0]->isEnabled());

    ASSERT_TRUE (device->frontPanelInsertBlock (cell, output2));
    ASSERT_TRUE (tickUntil ([this] { return devices->getRecords().findBlockCell (output2) >= 0; }));
    EXPECT_TRUE (tickUntil ([&] { return meters[0]->isEnabled() && meters[1]->isEnabled(); }, 4))
        << "enabled within 100 ms of the test clock";
    EXPECT_TRUE (tickUntil ([&] { return meters[0]->getMeter()->getLevel() > 0.0f; }));
}

TEST_F (LevelingWindowTest, TheWindowKeepsItsPlaceAcrossARestart)
{
    ASSERT_TRUE (settleAfterConnecting());
    ASSERT_TRUE (openWithCtrlL());
    leveling().setTopLeftPosition (leveling().getX() + 51, leveling().getY() + 19);
    const auto place = leveling().getBounds();
    leveling().closeButtonPressed();

    app->shutdown();

    // What the restart finds comes from the settings file written at shutdown.
    if (auto* settings = app->getConfiguration())
        settings->set (Setting::levelingWindowState, {});

    auto archive = builtInArchive();
    ASSERT_TRUE (app->startUp (*archive));
    window = app->getMainWindow();
    content = window->getContent();
    editor = content->getEditorPanel();
    EXPECT_EQ (leveling().getBounds(), place);
}

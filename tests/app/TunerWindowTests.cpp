/*
 * Drives the tuner page with keys and pointer events and compares what it shows with the state of
 * the simulated device. Opening goes through Ctrl+T and then waits until the device's tuner is on
 * and the page shows the note, so a note must be played on the device first. While the page is
 * open, status and grid polling are paused; the tests leave it in several ways and check that it
 * hides and that the device's tuner goes off. The page itself reacts at once, while changes on the
 * device arrive over further ticks and are waited for.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentCommands.h"
#include "app/MainContentPanels.h"
#include "controls/Z3ToggleCtrl.h"
#include "simulator/SimulatedParameters.h"
#include "tools/TunerContent.h"
#include "widgets/QELControlField.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
/** The tuner page of the whole program against the simulated KR5, opened and driven by keys and
    presses through the window's peer. */
struct TunerWindowTest : public SimulatedWindowTest
{
    TunerContent& tuner() const { return *content->getPanels().getTunerPanel(); }

    // Asks the device, not the page, so it shows whether the switch has really arrived there.
    bool deviceTunerOn() const
    {
        return readDevice ([] (const SimulatedParameters& p) { return p.isTunerActive(); });
    }

    // Not the opposite of pollsEnabled: with one poll on and the other off, both helpers give
    // false.
    bool pollsPaused() const
    {
        return ! devices->getWorkers().isStatusPollingEnabled() && ! devices->getWorkers().isGridPollingEnabled();
    }

    bool pollsEnabled() const
    {
        return devices->getWorkers().isStatusPollingEnabled() && devices->getWorkers().isGridPollingEnabled();
    }

    // Reads from the device's own parameters, so an edit counts once it has reached the device and
    // not when the control changes.
    float deviceGlobal (int parameter) const
    {
        return readDevice ([parameter] (const SimulatedParameters& p) { return p.getValue (1, 0, parameter); });
    }

    /** Ctrl+T, then ticks until the page shows the note the device hears. */
    bool openTheTuner()
    {
        pressKey (juce::KeyPress ('t', juce::ModifierKeys::ctrlModifier, 0));
        // A page that stayed hidden ends the call here without ticking. The note text is compared
        // with its trailing space, so a caller has to play an E, as the tests do with about 329.6
        // Hz.
        return tuner().isVisible() && tickUntil ([this]
                                                 {
                                                     return deviceTunerOn() && tuner().getNoteLabel()->getText() == "E "
                                                            && tuner().getStringLabel()->getText().isNotEmpty();
                                                 });
    }

    /** A press at a point of the window's content, through the window's peer. */
    void pressAtContent (juce::Point<int> point)
    {
        // The peer wants its own coordinates, so the point goes from the content to the screen and
        // from there to the peer.
        auto& peer = *window->getPeer();
        const auto global = content->localPointToGlobal (point).toFloat();
        const auto position = peer.globalToLocal (global);
        const auto now = juce::Time::currentTimeMillis();
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                               juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
        // The release, one millisecond later with no button held, completes the press; without it
        // the button would still count as down at the next one.
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now + 1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
};
} // namespace

TEST_F (TunerWindowTest, CtrlTSettingsOnAndOffAndEscape)
{
    ASSERT_TRUE (settleAfterConnecting());
    device->frontPanelPlayTunerNote ({ 7.0f, 329.8f, -4.2f, 0.0f });
    ASSERT_TRUE (pollsEnabled());

    ASSERT_TRUE (openTheTuner());
    EXPECT_TRUE (pollsPaused());
    EXPECT_TRUE (tuner().hasKeyboardFocus (true));
    EXPECT_EQ (tuner().getFrequencyLabel()->getText(), "329.8 Hz");
    EXPECT_EQ (tuner().getCentsLabel()->getText(), "-4.2 C");
    EXPECT_EQ (tuner().getStringLabel()->getText(), "1 String");
    EXPECT_FALSE (tuner().getOffsetsLabel()->isVisible());

    // Settings: the tuner settings of the device, read back, and an edit that reaches it.
    pressOn (*tuner().getSettingsButton());
    ASSERT_TRUE (tuner().getSettingsField()->isVisible());
    ASSERT_EQ (tuner().getSettingsControls().size(), 12);
    // The switch is found by its position among the twelve controls; the cast and the null check
    // catch another kind of control at index 5.
    auto* useOffsets = dynamic_cast<Z3ToggleCtrl*> (tuner().getSettingsControls()[5]);
    ASSERT_NE (useOffsets, nullptr);
    // Until the device has replied, the toggle shows its initial state and the check below would
    // prove nothing.
    ASSERT_TRUE (tickUntil ([&] { return useOffsets->valueRequest.replyCount > 0; }));
    EXPECT_FALSE (useOffsets->getToggleState());

    pressOn (*useOffsets->getButton());
    EXPECT_TRUE (tickUntil ([&] { return deviceGlobal (8) == 1.0f; })) << "the KR5's offsets switch";

    // Settings off: the display again, now with the offsets on.
    pressOn (*tuner().getSettingsButton());
    EXPECT_FALSE (tuner().getSettingsField()->isVisible());
    EXPECT_TRUE (tuner().getSettingsControls().isEmpty());
    // The label was hidden when the page opened; it appears now because the edit above turned the
    // offsets on.
    EXPECT_TRUE (tickUntil ([&] { return tuner().getOffsetsLabel()->isVisible(); }));

    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (tuner().isVisible());
    EXPECT_TRUE (pollsEnabled());
    EXPECT_TRUE (tickUntil ([&] { return ! deviceTunerOn(); }));
}

// Three ways out follow one another in one session, so each reopening also shows that the way out
// before it left the page usable.
TEST_F (TunerWindowTest, APressOutsideTheBoxAndClosingThePanelsLeaveTunerMode)
{
    ASSERT_TRUE (settleAfterConnecting());
    device->frontPanelPlayTunerNote ({ 7.0f, 329.6f, 0.0f, 0.0f });

    ASSERT_TRUE (openTheTuner());
    pressAtContent (TunerContent::getBoxBounds().getCentre());
    EXPECT_TRUE (tuner().isVisible()) << "a press inside the box keeps it";

    pressAtContent ({ 40, 40 });
    EXPECT_FALSE (tuner().isVisible());
    EXPECT_TRUE (pollsEnabled());
    EXPECT_TRUE (tickUntil ([&] { return ! deviceTunerOn(); }));

    ASSERT_TRUE (openTheTuner());
    ASSERT_TRUE (content->getCommands().getPanelContent().closePanels (true, true));
    EXPECT_FALSE (tuner().isVisible());
    EXPECT_TRUE (pollsEnabled());
    EXPECT_TRUE (tickUntil ([&] { return ! deviceTunerOn(); }));

    // The close button, after Settings on: the next opening shows the display.
    ASSERT_TRUE (openTheTuner());
    pressOn (*tuner().getSettingsButton());
    ASSERT_FALSE (tuner().getSettingsControls().isEmpty());
    pressOn (*tuner().getCloseButton());
    EXPECT_FALSE (tuner().isVisible());
    // Closing also drops the settings controls, so the opening below starts on the display with
    // the Settings button off.
    EXPECT_TRUE (tuner().getSettingsControls().isEmpty());
    EXPECT_TRUE (tickUntil ([&] { return ! deviceTunerOn(); }));

    ASSERT_TRUE (openTheTuner());
    EXPECT_FALSE (tuner().getSettingsField()->isVisible());
    EXPECT_FALSE (tuner().getSettingsButton()->getToggleState());
}

/*
 * Checks a number field with step buttons through the text its editor shows. An idle control is
 * covered by overlays; a press on one of them wakes it, and stepping, typing and going idle again
 * all work on that text. Ranges, steps and flags are tested by calling the control's methods
 * directly, while key routing and the stacking of the overlays need a desktop window whose peer
 * receives the input. Change messages and triggered clicks travel through the message loop, so it
 * has to be pumped before their effects can be read.
 */
#include "support/PeerInput.h"
#include "support/WidgetTesting.h"
#include "widgets/QELSpinControl.h"

using namespace WidgetTesting;

namespace
{
constexpr auto digits = "1234567890";

/** A control 0..511 (the backup panel's preset field), 80 wide, inactive, showing 0. */
std::unique_ptr<QELSpinControl> presetField (const SkinManager* skin = nullptr)
{
    auto spin = std::make_unique<QELSpinControl> (skin, 80, 0, 511, 5, 0, digits);
    spin->setBounds (0, 0, 102, 28);
    return spin;
}

/** Counts the change messages of a control, keeping the key-change flag of the last. */
struct ChangeCounter final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        ++count;
        // The cast is unchecked, so this listener may be registered with a QELSpinControl alone.
        // The flag is read at delivery and shows what the control holds by then, not what it held
        // when the message was sent.
        flag = static_cast<QELSpinControl*> (source)->getKeyChangeFlag();
    }

    // The flag starts at -2, which is neither of the values 0 and 1 the tests expect, so a match
    // proves that a message arrived.
    int count = 0, flag = -2;
};

/** A step on the field: what it shows before and after, and how it steps. */
struct StepCase
{
    const char* name;
    const char* before;
    // Runs on an active control whose editor already holds the text of `before`.
    std::function<void (QELSpinControl&)> step;
    const char* after;
};
} // namespace

class QELSpinControlTest : public BuiltInSkinTest
{
};

TEST_F (QELSpinControlTest, BuildsItsNamedPartsBesideAnEditorOfTheWidthLessTwo)
{
    auto spin = presetField (&skin());
    EXPECT_EQ (spin->getEditor().getName(), "Spin Control Text Editor");
    EXPECT_EQ (spin->getEditor().getBounds(), juce::Rectangle<int> (0, 0, 78, 27));
    ASSERT_NE (spin->getIncrementButton(), nullptr);
    ASSERT_NE (spin->getDecrementButton(), nullptr);
    EXPECT_EQ (spin->getIncrementButton()->getName(), "Increment Button");
    EXPECT_EQ (spin->getIncrementButton()->getBounds(), juce::Rectangle<int> (78, 0, 24, 14));
    EXPECT_EQ (spin->getDecrementButton()->getName(), "Decrement Button");
    EXPECT_EQ (spin->getDecrementButton()->getBounds(), juce::Rectangle<int> (78, 14, 24, 14));
    EXPECT_EQ (spin->getEditorOverlay().getName(), "Spin Control Text Editor Overlay");
    EXPECT_EQ (spin->getEditorOverlay().getBounds(), juce::Rectangle<int> (0, 0, 78, 27));
    EXPECT_EQ (spin->getIncrementOverlay().getBounds(), juce::Rectangle<int> (78, 0, 24, 27));
    EXPECT_EQ (spin->getDecrementOverlay().getName(), "Spin Control Increment Button Overlay");
    // Starting at 14 and 27 high, this overlay ends at 41, below the control's height of 28, and
    // shares the rows 14 to 26 with the increment overlay. Their order as children decides which
    // of them gets a press there.
    EXPECT_EQ (spin->getDecrementOverlay().getBounds(), juce::Rectangle<int> (78, 14, 24, 27));
    EXPECT_GT (spin->getIndexOfChildComponent (&spin->getDecrementOverlay()),
               spin->getIndexOfChildComponent (&spin->getIncrementOverlay()))
        << "the decrement overlay lies above";

    EXPECT_FALSE (spin->isActive());
    EXPECT_FALSE (spin->getEditor().isEnabled());
    EXPECT_FALSE (spin->getIncrementButton()->isEnabled());
    EXPECT_TRUE (spin->getEditorOverlay().isVisible());
    EXPECT_EQ (spin->getEditor().getText(), "0");
    EXPECT_EQ (spin->getStepSetting(), 5);
    // A new range also resets the step setting: the 5 given to the constructor becomes 1.
    spin->setRange (1, 512);
    EXPECT_EQ (spin->getStepSetting(), 1);
    EXPECT_EQ (spin->getMinimum(), 1);
    EXPECT_EQ (spin->getMaximum(), 512);

    auto bare = presetField();
    EXPECT_EQ (bare->getIncrementButton(), nullptr) << "no buttons without a skin";
}

TEST_F (QELSpinControlTest, StepsByOneWithoutBringingAnOutsideValueBackAndReadsTheLeadingDigits)
{
    // Takes the getter instead of an overlay because the control to press is created later, once
    // per case. The event is made for the overlay but handed to the control's own mouseDown, which
    // steps up or down accordingly.
    const auto pressOverlay = [] (juce::Label& (QELSpinControl::*overlay)())
    { return [overlay] (QELSpinControl& spin) { spin.mouseDown (mouseEventIn ((spin.*overlay)())); }; };
    const auto incrementOverlay = pressOverlay (&QELSpinControl::getIncrementOverlay);
    const auto decrementOverlay = pressOverlay (&QELSpinControl::getDecrementOverlay);
    const auto increment = [] (QELSpinControl& spin) { spin.increment(); };
    const auto decrement = [] (QELSpinControl& spin) { spin.decrement(); };

    // The step setting is 5, yet 41 goes to 42: a step is one. Above the maximum of 511, an
    // increment leaves 700 alone and a decrement gives 699, not 511. An empty field becomes 0 in
    // either direction.
    const StepCase cases[] = {
        { "empty, increment overlay", "", incrementOverlay, "0" },
        { "empty, decrement overlay", "", decrementOverlay, "0" },
        { "at the maximum, increment", "511", increment, "511" },
        { "at the minimum, decrement", "0", decrement, "0" },
        { "inside, increment", "41", increment, "42" },
        { "inside, decrement overlay", "41", decrementOverlay, "40" },
        { "typed above the maximum, increment", "700", increment, "700" },
        { "typed above the maximum, decrement", "700", decrement, "699" },
        { "leading digits", "12", [] (QELSpinControl&) {}, "12" },
    };

    for (const auto& c : cases)
    {
        auto spin = presetField();
        spin->setActive (true);
        spin->getEditor().setText (c.before, false);
        c.step (*spin);
        EXPECT_EQ (spin->getEditor().getText(), c.after) << c.name;
    }

    auto spin = presetField();
    // With a range of 0 to 511, the -1 for an empty field cannot be confused with a number inside
    // the range.
    spin->getEditor().setText ({}, false);
    EXPECT_EQ (spin->getValue(), -1) << "an empty field";
    spin->getEditor().setText ("37abc", false);
    EXPECT_EQ (spin->getValue(), 37);
    spin->setValue (900);
    EXPECT_EQ (spin->getEditor().getText(), "900") << "the range is not applied";
}

TEST_F (QELSpinControlTest, TurningInactiveKeepsTheNumberOrRestoresTheKeptOneClampedIntoTheRange)
{
    auto spin = presetField();
    spin->setActive (true);
    spin->getEditor().setText ("700", false);
    spin->setActive (false);
    EXPECT_EQ (spin->getEditor().getText(), "700") << "kept as typed";

    spin->setActive (true);
    EXPECT_TRUE (spin->getEditor().isEnabled());
    EXPECT_FALSE (spin->getIncrementOverlay().isVisible());
    // The number to restore is the 700 kept in the first round. It stayed 700 while it was in the
    // editor, but restoring it into an empty field limits it to 511.
    spin->getEditor().setText ({}, false);
    spin->setActive (false);
    EXPECT_EQ (spin->getEditor().getText(), "511");
    EXPECT_EQ (spin->getValue(), 511);
}

TEST_F (QELSpinControlTest, ReturnBroadcastsTheKeyFlagAndAnOverlayPressTheMouseFlagLater)
{
    auto spin = presetField();
    ChangeCounter counter;
    spin->addChangeListener (&counter);
    EXPECT_EQ (spin->getKeyChangeFlag(), QELSpinControl::noChangeYet);

    // The press sets the flag at once, while the listener hears of it only after the pump.
    spin->mouseDown (mouseEventIn (spin->getEditorOverlay()));
    EXPECT_TRUE (spin->isActive());
    EXPECT_EQ (spin->getKeyChangeFlag(), QELSpinControl::overlayPressed);
    EXPECT_EQ (counter.count, 0) << "the message is asynchronous";
    pumpMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (counter.flag, 0);

    spin->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_EQ (counter.count, 2);
    EXPECT_EQ (counter.flag, 1);

    // Escape sends a message with the key flag too, just as Return does.
    spin->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages();
    EXPECT_EQ (counter.count, 3);
    EXPECT_EQ (counter.flag, 1);

    spin->mouseDown (mouseEventIn (*spin)); // not on an overlay
    pumpMessages();
    EXPECT_EQ (counter.count, 3);
    // The counter is declared after the control and is destroyed first, so it must be unregistered
    // here or the control would keep a dangling listener.
    spin->removeChangeListener (&counter);
}

TEST_F (QELSpinControlTest, TheKeysStepAndOnlyTheAllowedCharactersCanBeTyped)
{
    auto spin = presetField (&skin());
    spin->setVisible (true);
    // The window does not own the control, and being declared later it is destroyed first. It must
    // be on the desktop to have a peer.
    juce::Component window;
    window.setBounds (0, 0, 200, 60);
    window.addAndMakeVisible (*spin);
    window.addToDesktop (0);
    window.setVisible (true);
    spin->mouseDown (mouseEventIn (spin->getEditorOverlay()));
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // The peer passes keys to the focused component, and focus may arrive some time after the
    // press, so sending keys earlier could miss the editor.
    ASSERT_TRUE (pumpUntil ([&] { return spin->getEditor().hasKeyboardFocus (false); }));

    spin->getEditor().setText ("10", false);
    // The rows form a chain from 10: 11, 12, 13, then back to 12, 11, 10. Each text is the
    // starting point of the next row, so a row cannot be moved or removed alone.
    const std::pair<juce::KeyPress, const char*> keys[] = {
        { juce::KeyPress (juce::KeyPress::upKey), "11" },
        { juce::KeyPress (juce::KeyPress::numberPadAdd, {}, '+'), "12" },
        { juce::KeyPress ('+', juce::ModifierKeys::shiftModifier, '+'), "13" },
        { juce::KeyPress (juce::KeyPress::downKey), "12" },
        { juce::KeyPress (juce::KeyPress::numberPadSubtract, {}, '-'), "11" },
        { juce::KeyPress ('-', {}, '-'), "10" },
    };

    for (const auto& [key, shown] : keys)
    {
        EXPECT_TRUE (peer->handleKeyPress (key)) << key.getTextDescription();
        EXPECT_EQ (spin->getEditor().getText(), shown) << key.getTextDescription();
    }

    spin->getEditor().setText ({}, false);

    for (const auto* typed : { "4", "x", "2", " " })
        peer->handleKeyPress (juce::KeyPress (typed[0], {}, (juce::juce_wchar) typed[0]));

    EXPECT_EQ (spin->getEditor().getText(), "42");

    // The repeating step buttons.
    EXPECT_TRUE (spin->getIncrementButton()->isEnabled());
    // triggerClick posts the click instead of performing it, hence the pump before the text is
    // read.
    spin->getIncrementButton()->triggerClick();
    pumpMessages();
    EXPECT_EQ (spin->getEditor().getText(), "43");
    spin->getDecrementButton()->triggerClick();
    pumpMessages();
    EXPECT_EQ (spin->getEditor().getText(), "42");
    window.removeFromDesktop();
}

TEST_F (QELSpinControlTest, APressWhereTheButtonOverlaysMeetDecrements)
{
    auto spin = presetField (&skin());
    juce::Component window;
    window.setBounds (0, 0, 200, 60);
    window.addAndMakeVisible (*spin);
    window.addToDesktop (0);
    window.setVisible (true);
    spin->getEditor().setText ("100", false);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    PeerInput::pressAt (*peer, *spin, { 90, 20 }); // inside both overlays
    EXPECT_EQ (spin->getEditor().getText(), "99");
    EXPECT_TRUE (spin->isActive());
    // An active control hides its overlays. Going idle brings them back for the second press and
    // keeps the 99, from which the increment leads to 100.
    spin->setActive (false);

    PeerInput::pressAt (*peer, *spin, { 90, 6 }); // the increment overlay alone
    EXPECT_EQ (spin->getEditor().getText(), "100");
    window.removeFromDesktop();
}

/*
 * Checks which state, title and image the toggle and the painted button show, and which change
 * kinds they report for mouse, key and focus input. ToggleTest creates a toggle from the built-in
 * style, places it in a panel and attaches a recorder. The tests call the event handlers directly
 * and then read the kinds through reported(), which runs the message loop first and empties the
 * record. A test that skips a call to reported() carries the earlier kinds into its next check.
 */
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ToggleCtrl.h"

#include "support/WidgetTesting.h"

using namespace WidgetTesting;

namespace
{
class ToggleTest : public BuiltInSkinTest
{
protected:
    ToggleTest()
    {
        panel.setBounds (0, 0, 200, 100);
        panel.addAndMakeVisible (*toggle);
    }

    static Z3ToggleCtrlProperties builtInToggle()
    {
        Z3ToggleCtrlProperties read;
        readZ3ToggleCtrlProperties (&skin(), findWidget ("GenericControls", "toggle"), read);
        return read;
    }

    /** The kinds the toggle reported since the last call, after the message loop ran. */
    std::vector<int> reported()
    {
        pumpMessages();
        auto kinds = changes.kinds;
        changes.kinds.clear();
        return kinds;
    }

    // Members are initialised in this order, and each step needs the one before: the toggle is
    // made from props and the recorder is attached to the toggle. Destruction runs backwards, so
    // the toggle goes before the panel that holds it.
    Z3ToggleCtrlProperties props = builtInToggle();
    juce::Component panel;
    std::unique_ptr<Z3ToggleCtrl> toggle = Z3ToggleCtrl::create (props);
    ChangeRecorder<Z3ToggleCtrl> changes { *toggle };
};

using Kinds = std::vector<int>;
} // namespace

TEST_F (ToggleTest, AnyValueWithLowBitsShowsOnWithoutAChangeMessage)
{
    struct Case { juce::uint32 value; bool on; };

    // The value is cut to 16 bits before it is tested for non-zero: 65536 becomes 0 and shows off,
    // 0x10001 becomes 1 and shows on. 256 shows on, so it is not just the lowest bit that counts.
    for (auto c : { Case { 0, false }, Case { 1, true }, Case { 256, true }, Case { 65536, false }, Case { 0x10001, true } })
    {
        toggle->showDeviceValue ((juce::uint16) c.value, 0, {});
        EXPECT_EQ (toggle->getToggleState(), c.on) << c.value;
    }

    // None of the five device values above may be reported. A report would look like user input
    // and could send the value back to the device.
    EXPECT_EQ (reported(), Kinds {});

    // The button's image follows: the "on" switch differs from the "off" one.
    toggle->setToggleState (false);
    const auto off = paintToImage (*toggle);
    toggle->setToggleState (true);
    const auto on = paintToImage (*toggle);
    // The count is limited to the button's area, so a change in the caption would not pass for a
    // changed switch.
    const auto area = toggle->getButton()->getBounds();
    int differing = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            differing += off.getPixelAt (x, y) != on.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 20);
}

TEST_F (ToggleTest, TheTitleHasTheNameWithoutLineBreaksTheStateAndTheModifier)
{
    // The line break is removed and not replaced by a space, which joins the two words to
    // "InputBoost".
    toggle->setParamName ("Input\r\nBoost");
    toggle->showDeviceValue (1, 0, {});
    EXPECT_EQ (toggle->getTitle(), "InputBoost: On");

    toggle->setModifierAssignable (true);
    toggle->setModifierActive (true);
    toggle->showDeviceValue (1, 0, {});
    EXPECT_EQ (toggle->getTitle(), "InputBoost: On, Modifier Enabled");

    // No device value follows this time: setToggleState has to bring the title up to date by
    // itself.
    toggle->setModifierActive (false);
    toggle->setToggleState (false);
    EXPECT_EQ (toggle->getTitle(), "InputBoost: Off, Modifier Disabled");

    auto handler = toggle->createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_TRUE (handler->getCurrentState().isCheckable());
    EXPECT_FALSE (handler->getCurrentState().isChecked());
    // The same handler must show the new state, so it has to ask the toggle at each call and may
    // not keep the state from its creation.
    toggle->setToggleState (true);
    EXPECT_TRUE (handler->getCurrentState().isChecked());
}

TEST_F (ToggleTest, MouseInputReportsByButtonCaptionAndModifier)
{
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // A right click gives 3 when a modifier is both attached and allowed, and 13 when either is
    // missing. A left click on the caption gives 1, a double click 9. With editing off neither
    // button reports.
    struct Case
    {
        const char* what;
        bool assignable, rightClickModifier, editEnabled;
        juce::ModifierKeys mods;
        int clicks;
        Kinds kinds;
    };

    const Case cases[] = {
        { "right click, modifier attached and allowed", true, true, true, right, 1, { 3 } },
        { "right click, no modifier attached", false, true, true, right, 1, { 13 } },
        { "right click, modifiers not allowed", true, false, true, right, 1, { 13 } },
        { "single click on the caption", false, true, true, {}, 1, { 1 } },
        { "double click on the caption", false, true, true, {}, 2, { 9 } },
        { "click while input is off", false, true, false, {}, 1, {} },
        { "right click while input is off", true, true, false, right, 1, {} },
    };

    for (const auto& c : cases)
    {
        // Each case has its own toggle and recorder, because the settings made below, such as
        // disableRightClickModifier, would otherwise carry over to the next case.
        auto fresh = Z3ToggleCtrl::create (props);
        ChangeRecorder<Z3ToggleCtrl> recorder (*fresh);
        fresh->setModifierAssignable (c.assignable);

        if (! c.rightClickModifier)
            fresh->disableRightClickModifier();

        fresh->setEditEnabled (c.editEnabled);
        auto& label = *fresh->getLabel();
        // The event starts at the caption but is handed to the toggle's handler. The click count
        // travels inside the event, so one call with a count of 2 stands for the double click.
        fresh->mouseDown (mouseEventAt (label, { 5.0f, 5.0f }, c.mods, c.clicks));
        pumpMessages();
        EXPECT_EQ (recorder.kinds, c.kinds) << c.what;
    }

    // A left press on the button itself is the button's own.
    toggle->mouseDown (mouseEventIn (*toggle->getButton()));
    EXPECT_EQ (reported(), Kinds {});
}

TEST_F (ToggleTest, KeysAndFocus)
{
    // Enter clicks the button and leaves the key to others: the state flips and kind 2 follows.
    EXPECT_FALSE (toggle->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (reported(), Kinds { 2 });
    EXPECT_TRUE (toggle->getToggleState());

    // Shift is accepted together with M, Ctrl is not, and without an attached modifier M is left
    // to other components. A consumed key and a reported kind 3 go together.
    struct Case { const char* what; juce::KeyPress key; bool assignable; bool consumed; Kinds kinds; };

    const Case cases[] = {
        { "M with a modifier", juce::KeyPress ('m', {}, 'm'), true, true, { 3 } },
        { "Shift+M with a modifier", juce::KeyPress ('M', juce::ModifierKeys::shiftModifier, 'M'), true, true, { 3 } },
        { "Ctrl+M", juce::KeyPress ('m', juce::ModifierKeys::ctrlModifier, 'm'), true, false, {} },
        { "M without a modifier", juce::KeyPress ('m', {}, 'm'), false, false, {} },
        { "another key", juce::KeyPress ('x', {}, 'x'), true, false, {} },
    };

    for (const auto& c : cases)
    {
        toggle->setModifierAssignable (c.assignable);
        EXPECT_EQ (toggle->keyPressed (c.key), c.consumed) << c.what;
        EXPECT_EQ (reported(), c.kinds) << c.what;
    }

    // Focus by mouse and by Tab are given in a row and only the last kind is checked, which Tab
    // has to supply. Focus given directly by code reports nothing.
    toggle->focusGained (juce::Component::focusChangedByMouseClick);
    toggle->focusGained (juce::Component::focusChangedByTabKey);
    EXPECT_EQ (reported().back(), 1);
    toggle->focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (reported(), Kinds {});

    // Nothing while the panel is disabled.
    panel.setEnabled (false);
    EXPECT_FALSE (toggle->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    toggle->setModifierAssignable (true);
    EXPECT_FALSE (toggle->keyPressed (juce::KeyPress ('m', {}, 'm')));
    toggle->mouseDown (mouseEventAt (*toggle->getLabel(), { 5.0f, 5.0f }));
    EXPECT_EQ (reported(), Kinds {});
    // Still on from the Enter key at the start of the test, so the refused Enter did not flip it
    // back.
    EXPECT_TRUE (toggle->getToggleState());
}

TEST_F (ToggleTest, ADisabledParentDimsTheToggle)
{
    // Alpha is compared in steps of 255 to avoid float equality; the dimmed value is 0.6 * 255 =
    // 153. Enabling the panel again must restore the full value.
    EXPECT_EQ (juce::roundToInt (toggle->getAlpha() * 255.0f), 255);
    panel.setEnabled (false);
    EXPECT_EQ (juce::roundToInt (toggle->getAlpha() * 255.0f), 153);
    panel.setEnabled (true);
    EXPECT_EQ (juce::roundToInt (toggle->getAlpha() * 255.0f), 255);
}

TEST_F (ToggleTest, InputEnabledReachesTheButton)
{
    toggle->setEditEnabled (false);
    EXPECT_FALSE (toggle->getButton()->isEditEnabled());
    toggle->setEditEnabled (true);
    EXPECT_TRUE (toggle->getButton()->isEditEnabled());
}

TEST_F (ToggleTest, TheGlyphShowsWhileAModifierIsAttached)
{
    // The glyph's bounds are fractional, and rounding them outwards keeps its blended edge pixels
    // in the count.
    const auto glyphArea = props.modifier.bounds.getSmallestIntegerContainer();
    const auto yellowPixels = [&]
    {
        const auto image = paintToImage (*toggle);
        // Counts pixels that are not close to transparent, whatever their colour. That is enough
        // here because the area is first shown to be empty without a modifier.
        return countPixelsNotNear (image, glyphArea, juce::Colours::transparentBlack, 20);
    };

    EXPECT_EQ (yellowPixels(), 0);
    toggle->setModifierAssignable (true);
    toggle->setModifierActive (true);
    EXPECT_GT (yellowPixels(), 4);
}

//==============================================================================
class PaintedButtonTest : public BuiltInSkinTest
{
};

TEST_F (PaintedButtonTest, ButtonsNeedABtnStyleAndDrawTheGlyph)
{
    // This widget has a modifier glyph but no button style, so no button can be made and create
    // returns null.
    Z3PaintedButtonProperties without;
    readZ3PaintedButtonProperties (&skin(), juce::parseXML ("<Widget name=\"x\"><Widget name=\"modifier\" bounds=\"1,1,6,6\"/></Widget>").get(),
                                   without);
    EXPECT_EQ (Z3PaintedButton::create (without), nullptr);

    Z3PaintedButtonProperties props;
    readZ3PaintedButtonProperties (&skin(), findWidget ("GenericControls", "btnBypass"), props);
    auto button = Z3PaintedButton::create (props);
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, 0, 88, 24));
    EXPECT_TRUE (button->getWantsKeyboardFocus());

    // Cut to the button's own area, so that the count does not ask for pixels outside the image.
    const auto glyphArea = props.modifier.bounds.getSmallestIntegerContainer().getIntersection (button->getLocalBounds());
    const auto glyphPixels = [&]
    {
        // An opaque black ground gives blended glyph edges a defined colour to be compared with
        // onColor.
        const auto plain = paintToImage (*button, juce::Colours::black);
        return countPixelsNear (plain, glyphArea, props.modifier.onColor, 40);
    };

    EXPECT_EQ (glyphPixels(), 0);
    button->setModifierAssignable (true);
    button->setModifierActive (true);
    EXPECT_GT (glyphPixels(), 2);

    // The owner shows a device value as the toggle state, without a click.
    ChangeRecorder<Z3PaintedButton> recorder (*button);
    // The recorder was attached just before this line, so the modifier calls above are not in its
    // record and the toggle state is the one thing it could report.
    button->setToggleState (true, juce::dontSendNotification);
    pumpMessages();
    EXPECT_TRUE (recorder.kinds.empty());
}

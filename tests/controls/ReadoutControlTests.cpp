/*
 * Drives a Z3ReadoutCtrl by calling its mouse, key, wheel and focus handlers directly and checks
 * which ParamChangeKind values reach a listener. The fixture builds the control from a style of
 * the built-in skin and owns the parent component that carries it. Each test attaches its
 * ChangeRecorder after the setup, then acts, then calls kindsOf, which delivers the posted
 * messages before it reads the result. The later tests look at repainting, cancelled text entry,
 * default children and scale instead.
 */
#include "controls/Z3ReadoutCtrl.h"
#include "RepaintProbe.h"
#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace WidgetTesting;

namespace
{
class ReadoutControlTest : public BuiltInSkinTest
{
protected:
    // Fills a default property set from the named style under "GenericControls", so whatever the
    // style leaves out keeps its default.
    static Z3ReadoutCtrlProperties builtIn (const juce::String& style)
    {
        Z3ReadoutCtrlProperties props;
        readZ3ReadoutCtrlProperties (&skin(), findWidget ("GenericControls", style), props);
        return props;
    }

    /** A control of the style inside an enabled parent, with the wheel on. */
    std::unique_ptr<Z3ReadoutCtrl> make (const juce::String& style = "readoutCtrl")
    {
        auto control = Z3ReadoutCtrl::create (builtIn (style));
        control->setParamName ("Delay Time");
        // The caption is expected to show the name once refreshDisplay has run after setParamName.
        control->refreshDisplay();
        control->setWheelEnabled (true);
        parent.setBounds (0, 0, 400, 400);
        // The parent takes no ownership: the returned unique_ptr does, and a destroyed control
        // removes itself from the parent. A test may call make twice and have both controls side
        // by side in one parent.
        parent.addAndMakeVisible (*control);
        return control;
    }

    /** The kinds the control reported, after the posted messages. */
    static std::vector<int> kindsOf (ChangeRecorder<Z3ReadoutCtrl>& recorder)
    {
        // The control posts its reports, so without this pump the recorder would still be empty
        // here. Clearing the recorder afterwards lets the next call see new kinds alone.
        pumpMessages();
        auto kinds = recorder.kinds;
        recorder.kinds.clear();
        return kinds;
    }

    juce::Component parent;
};

using Kinds = std::vector<int>;

TEST_F (ReadoutControlTest, TheValueBoxReportsItsClickAndCommitThroughItsOwnMessages)
{
    auto control = make();
    ChangeRecorder<Z3ReadoutCtrl> recorder (*control);
    auto& box = *control->getReadout();

    // The event is made over the box but handed to the control, which must not report a click that
    // the box will report for itself.
    control->mouseDown (mouseEventAt (box, { 10.0f, 10.0f }));
    EXPECT_EQ (kindsOf (recorder), Kinds {}) << "the control's own mouseDown leaves the box alone";

    box.mouseDown (mouseEventAt (box, { 10.0f, 10.0f }));
    EXPECT_EQ (kindsOf (recorder), Kinds { ParamChangeKind::click });
    EXPECT_TRUE (control->isTextEntryActive());
    // The click opened the entry; it is closed again so that the cases below start without an
    // editor.
    control->endTextEntry();
    EXPECT_FALSE (control->isTextEntryActive());

    struct Case { int boxKind; Kinds passed; };

    // A click and a typed value pass from the box to the control's listeners. Steps, continuous
    // changes, double clicks and the context menu from the box are dropped.
    for (auto c : { Case { ParamChangeKind::click, { ParamChangeKind::click } },
                    Case { ParamChangeKind::typedValue, { ParamChangeKind::typedValue } },
                    Case { ParamChangeKind::continuousChange, {} }, Case { ParamChangeKind::stepUpCoarse, {} },
                    Case { ParamChangeKind::doubleClick, {} }, Case { ParamChangeKind::contextMenu, {} } })
    {
        box.sendParamChange (c.boxKind, false, 0);
        EXPECT_EQ (kindsOf (recorder), c.passed) << c.boxKind;
    }
}

TEST_F (ReadoutControlTest, CaptionClicksSelectOrReset)
{
    auto control = make();
    ChangeRecorder<Z3ReadoutCtrl> recorder (*control);
    auto& caption = *control->getLabel();
    EXPECT_EQ (caption.getText(), "Delay Time");

    struct Case { int clicks; int kind; };

    // One click selects and two reset; a third click in the row still counts as a double click.
    for (auto c : { Case { 1, ParamChangeKind::click }, Case { 2, ParamChangeKind::doubleClick },
                    Case { 3, ParamChangeKind::doubleClick } })
    {
        // Unlike the click over the value box, a click over the caption is reported by the
        // control's own mouseDown.
        control->mouseDown (mouseEventAt (caption, { 5.0f, 5.0f }, {}, c.clicks));
        EXPECT_EQ (kindsOf (recorder), Kinds { c.kind }) << c.clicks << " clicks";
    }

    // The same kind sent by the value box would be dropped.
    caption.sendParamChange (ParamChangeKind::contextMenu, false, 0);
    EXPECT_EQ (kindsOf (recorder), Kinds { ParamChangeKind::contextMenu }) << "the caption's kinds pass unchanged";
}

TEST_F (ReadoutControlTest, KeysStepTheValueAndEnterOpensTheEntry)
{
    auto control = make();
    ChangeRecorder<Z3ReadoutCtrl> recorder (*control);
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    struct Case { juce::KeyPress key; bool consumed; Kinds kinds; };

    // Up and right step up, down and left step down, and ctrl turns the coarse step into a fine
    // one. A key the control does not use returns false and reports nothing.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::upKey), true, { ParamChangeKind::stepUpCoarse } },
        { juce::KeyPress (juce::KeyPress::rightKey), true, { ParamChangeKind::stepUpCoarse } },
        { juce::KeyPress (juce::KeyPress::upKey, ctrl, 0), true, { ParamChangeKind::stepUpFine } },
        { juce::KeyPress (juce::KeyPress::rightKey, ctrl, 0), true, { ParamChangeKind::stepUpFine } },
        { juce::KeyPress (juce::KeyPress::downKey), true, { ParamChangeKind::stepDownCoarse } },
        { juce::KeyPress (juce::KeyPress::leftKey), true, { ParamChangeKind::stepDownCoarse } },
        { juce::KeyPress (juce::KeyPress::downKey, ctrl, 0), true, { ParamChangeKind::stepDownFine } },
        { juce::KeyPress (juce::KeyPress::leftKey, ctrl, 0), true, { ParamChangeKind::stepDownFine } },
        { juce::KeyPress ('a'), false, {} },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (control->keyPressed (c.key), c.consumed) << c.key.getTextDescription();
        EXPECT_EQ (kindsOf (recorder), c.kinds) << c.key.getTextDescription();
    }

    // Return opens the entry although keyPressed gives false, and unlike a click on the box it
    // reports no kind.
    EXPECT_FALSE (control->keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "offered on to the parent";
    EXPECT_TRUE (control->isTextEntryActive());
    EXPECT_EQ (kindsOf (recorder), Kinds {});
}

TEST_F (ReadoutControlTest, TheWheelStepsByTheParameterSettings)
{
    struct Case { bool reversed; float deltaY; int kind; };

    // The sign of the wheel's movement picks the direction, the reversed setting swaps it, and the
    // step is coarse either way.
    for (auto c : { Case { false, 1.0f, ParamChangeKind::stepUpCoarse }, Case { false, -1.0f, ParamChangeKind::stepDownCoarse },
                    Case { true, 1.0f, ParamChangeKind::stepDownCoarse }, Case { true, -1.0f, ParamChangeKind::stepUpCoarse } })
    {
        auto control = make();
        control->setWheelReversed (c.reversed); // MOUSE_SCROLLING 2
        ChangeRecorder<Z3ReadoutCtrl> recorder (*control);
        control->mouseWheelMove (mouseEventIn (*control), wheelDelta (c.deltaY));
        EXPECT_EQ (kindsOf (recorder), Kinds { c.kind }) << c.reversed << " " << c.deltaY;
    }

    auto control = make();
    // make switched the wheel on, so it has to be switched off here to see that the movement is
    // ignored.
    control->setWheelEnabled (false);
    ChangeRecorder<Z3ReadoutCtrl> recorder (*control);
    control->mouseWheelMove (mouseEventIn (*control), wheelDelta (1.0f));
    EXPECT_EQ (kindsOf (recorder), Kinds {});
}

TEST_F (ReadoutControlTest, AReadOnlyBoxOrADisabledParentIgnoresTheUser)
{
    auto readOnly = make ("readoutNameShortRO");
    auto disabled = make();
    parent.setEnabled (false);
    auto enabledParent = std::make_unique<juce::Component>();

    // Both controls share one parent, which is enabled for the read-only control and disabled for
    // the other. Each control therefore has a single reason to ignore the user.
    for (auto* control : { readOnly.get(), disabled.get() })
    {
        if (control == readOnly.get())
        {
            parent.setEnabled (true);
            EXPECT_FALSE (control->getReadout()->isEditable());
        }
        else
        {
            parent.setEnabled (false);
        }

        ChangeRecorder<Z3ReadoutCtrl> recorder (*control);

        // False hands the key on to the parent; an ignored key must not be swallowed.
        for (auto key : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
            EXPECT_FALSE (control->keyPressed (juce::KeyPress (key)));

        control->mouseWheelMove (mouseEventIn (*control), wheelDelta (1.0f));
        EXPECT_FALSE (control->isTextEntryActive());

        // Two clicks on the caption would reset an enabled control. The test makes no statement
        // about the caption of a read-only one.
        if (control == disabled.get())
            control->mouseDown (mouseEventAt (*control->getLabel(), { 5.0f, 5.0f }, {}, 2));

        EXPECT_EQ (kindsOf (recorder), Kinds {});
    }
}

TEST_F (ReadoutControlTest, FocusByClickOrTabSelectsTheControl)
{
    auto control = make();
    ChangeRecorder<Z3ReadoutCtrl> recorder (*control);

    struct Case { juce::Component::FocusChangeType cause; Kinds kinds; };

    // Focus that arrives by mouse or tab counts as selecting the control and reports a click.
    // Focus given by a direct call in the program reports nothing.
    for (auto c : { Case { juce::Component::focusChangedByMouseClick, { ParamChangeKind::click } },
                    Case { juce::Component::focusChangedByTabKey, { ParamChangeKind::click } },
                    Case { juce::Component::focusChangedDirectly, {} } })
    {
        control->focusGained (c.cause);
        EXPECT_EQ (kindsOf (recorder), c.kinds) << (int) c.cause;
    }
}

TEST_F (ReadoutControlTest, TheSameTextWithAnotherValueRepaintsNothing)
{
    auto control = make();
    control->showDeviceValue (10, 10, "250 ms");

    // The first text is shown before the probe goes in, so its repaint is not counted. The probe
    // is declared after the control and is thus removed before the control is destroyed.
    RepaintProbe probe (*control);
    // The value moves from 10 to 11 but the text stays, and a repaint depends on the text.
    control->showDeviceValue (11, 11, "250 ms");
    EXPECT_EQ (probe.getCount(), 0);

    control->showDeviceValue (12, 12, "260 ms");
    EXPECT_GT (probe.getCount(), 0);
    EXPECT_EQ (control->getReadout()->getValueText(), "260 ms");
}

TEST_F (ReadoutControlTest, CancellingTheEntryDropsTheTypedText)
{
    auto control = make();
    control->showDeviceValue (0, 0, "250");
    control->getReadout()->showTextEditor();
    auto* editor = control->getReadout()->getEditorLabel().getCurrentTextEditor();
    // The label has an editor just while one is open, so the test stops here rather than use a
    // null pointer.
    ASSERT_NE (editor, nullptr);
    editor->setText ("999");

    // Attached after the typing, so that it hears what endTextEntry does and nothing earlier.
    ChangeRecorder<Z3ReadoutCtrl> recorder (*control);
    control->endTextEntry();
    EXPECT_FALSE (control->isTextEntryActive());
    EXPECT_EQ (kindsOf (recorder), Kinds {});
    EXPECT_NE (control->getFloatValue(), 999.0f) << "nothing was committed";
    EXPECT_EQ (control->getReadout()->getValueText(), "250");
}

TEST_F (ReadoutControlTest, StylesWithoutChildrenGetDefaultBoxAndEmptyCaption)
{
    Z3ReadoutCtrlProperties props;
    // The style gives bounds and no children. The box and the caption are created all the same,
    // with empty bounds. The temporary element lives until the end of this statement, long enough
    // for the reading.
    readZ3ReadoutCtrlProperties (&skin(), widgetElement ("bounds=\"0,0,120,30\"").get(), props);
    auto control = Z3ReadoutCtrl::create (props);
    EXPECT_EQ (control->getBounds(), juce::Rectangle<int> (0, 0, 120, 30));
    ASSERT_NE (control->getReadout(), nullptr);
    EXPECT_TRUE (control->getReadout()->getBounds().isEmpty());
    ASSERT_NE (control->getLabel(), nullptr);
    EXPECT_TRUE (control->getLabel()->getBounds().isEmpty());

    EXPECT_EQ (builtIn ("readoutCtrl8").readout.inputMaxLength, 8);
    EXPECT_TRUE (builtIn ("readoutCtrl8").readout.hasInputRestrictions);
}

TEST_F (ReadoutControlTest, ScalingReachesTheBoxAndTheCaption)
{
    auto control = make();
    // The transform already enlarges the children with their parent; in addition each child is
    // told the scale as a number.
    control->setScale (2.0, true);
    EXPECT_EQ (control->getTransform(), juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (control->getReadout()->getScale(), 2.0);
    EXPECT_EQ (control->getLabel()->getScale(), 2.0);
}
} // namespace

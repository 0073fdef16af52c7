/*
 * Checks an on/off button drawn from two images and an optional label, mostly by handing it mouse,
 * key and focus events directly, without a window. Input that has an effect makes the button send
 * a change message with a number for its kind: 1 for focus, 2 for a switch, 3 for the modifier
 * editor and 9 for the reset of a double click. A recorder collects these numbers once the message
 * loop has run, and the tests compare them with the toggle state. State set by the owner changes
 * the button in the same way but reports nothing. Further tests cover the geometry, the skin
 * attributes, the label colours and the painted pixels.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELToggleButton.h"

using namespace WidgetTesting;

namespace
{
// Both colours are opaque, so painted pixels keep them exactly and can be counted with a tolerance
// of 0.
const juce::Colour offColour (0xff800000), onColour (0xff008000);

juce::Image filledImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

class QELToggleButtonTest : public BuiltInSkinTest
{
protected:
    /** A 100 x 30 button whose 40 x 20 images (dark red off, green on) stand at (10, 5). */
    static std::unique_ptr<QELToggleButton> createButton()
    {
        // The images cover x from 10 up to 50 and y from 5 up to 25, so most of the 100 x 30
        // button lies outside them. The mouse tests choose their positions by these limits.
        auto button = std::make_unique<QELToggleButton> (juce::Rectangle<int> (0, 0, 100, 30), 10, 5,
                                                         filledImage (40, 20, offColour),
                                                         filledImage (40, 20, onColour));
        button->setVisible (true);
        return button;
    }

    static std::unique_ptr<QELToggleButton> fromSkin (const juce::String& attributes)
    {
        // The element lives only until this function returns; the button gets a plain pointer to
        // it for the duration of the call.
        auto element = widgetElement (attributes);
        return QELToggleButton::createFromSkin (&skin(), element.get());
    }

    /** Presses the mouse at the position, with the clicks of a multiple click, and lets go. */
    static void click (QELToggleButton& button, juce::Point<float> position, int clicks = 1,
                       juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        button.mouseDown (mouseEventAt (button, position, modifiers, clicks));
        // The release carries no modifiers, since no mouse button is held any more by then.
        button.mouseUp (mouseEventAt (button, position, {}, clicks));
    }

    /** The kinds reported since the last call, after the message loop has delivered them. */
    static std::vector<int> reported (ChangeRecorder<QELToggleButton>& recorder)
    {
        // Without the pump, messages still waiting would be missed here and turn up in a later
        // call. Clearing the recorder after the copy limits the next call to newer kinds.
        pumpMessages();
        auto kinds = recorder.kinds;
        recorder.kinds.clear();
        return kinds;
    }

    // The centre of the image area in the button made by createButton.
    static constexpr juce::Point<float> onImage { 30.0f, 15.0f };
};
} // namespace

TEST_F (QELToggleButtonTest, ZeroBoundsTakeTheOffImagesSizeAtTheOrigin)
{
    struct Case
    {
        juce::Rectangle<int> bounds;
        juce::Image off, on;
        juce::Rectangle<int> expectedBounds, expectedArea;
    };

    // One zero side is enough: 50 x 0 is replaced by 40 x 20, and the position 7, 9 is dropped as
    // well. With usable bounds the area takes its size from the on image if there is no off image,
    // and from the bounds if there is neither. Its position stays 3, 4 throughout.
    const Case cases[] = {
        { { 7, 9, 0, 0 }, filledImage (40, 20, offColour), {}, { 0, 0, 40, 20 }, { 3, 4, 40, 20 } },
        { { 7, 9, 50, 0 }, filledImage (40, 20, offColour), {}, { 0, 0, 40, 20 }, { 3, 4, 40, 20 } },
        { { 7, 9, 60, 30 }, {}, filledImage (16, 12, onColour), { 7, 9, 60, 30 }, { 3, 4, 16, 12 } },
        { { 7, 9, 60, 30 }, {}, {}, { 7, 9, 60, 30 }, { 3, 4, 60, 30 } },
        { {}, {}, {}, {}, { 3, 4, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        QELToggleButton button (c.bounds, 3, 4, c.off, c.on);
        EXPECT_EQ (button.getBounds(), c.expectedBounds) << c.bounds.toString();
        EXPECT_EQ (button.getButtonArea(), c.expectedArea) << c.bounds.toString();
        EXPECT_EQ (button.getName(), "QELToggleButton");
        EXPECT_EQ (button.getValue(), 0);
    }
}

TEST_F (QELToggleButtonTest, ReadsItsLabelAndStateColoursFromTheSkin)
{
    auto labelled = fromSkin ("ctrlBounds=\"0,0,120,20\" positionBtnX=\"2\" positionBtnY=\"1\" "
                              "imageOff=\"png/toggle/switch_off.png\" imageOn=\"png/toggle/switch_on.png\" "
                              "labelFont=\"" + juce::String (regularFont) + "\" labelFontSize=\"13\" "
                              "labelFontColor=\"qelYellow\" labelTextRect=\"44,0,0,0\" text=\"Bypass\"");
    ASSERT_NE (labelled, nullptr);
    EXPECT_TRUE (labelled->getWantsKeyboardFocus());
    // The 36 x 18 differ from the 120 x 20 of ctrlBounds: the area follows the switch image, not
    // the button.
    EXPECT_EQ (labelled->getButtonArea(), juce::Rectangle<int> (2, 1, 36, 18));

    const auto& label = labelled->getLabel();
    EXPECT_EQ (label.text, "Bypass");
    // The width taken over is the full 120, not what is left after the offset of 44, so the
    // label's area runs to x = 164, beyond the button's right edge.
    EXPECT_EQ (label.area, juce::Rectangle<int> (44, 0, 120, 20)) << "a zero size takes the button's";
    EXPECT_EQ (label.justification, juce::Justification::centred);
    EXPECT_EQ (label.height, 13.0f);
    EXPECT_EQ (label.font.getTypefacePtr(), skin().getTypeface (regularFont));
    EXPECT_EQ (label.colour, juce::Colour (0xffffbc00));
    EXPECT_FALSE (label.useStateColours);

    auto unlabelled = fromSkin ("ctrlBounds=\"0,0,120,20\" text=\"Bypass\" labelFontColor=\"FFFFFFFF\"");
    EXPECT_TRUE (unlabelled->getLabel().text.isEmpty()) << "without a label font the button has no text";

    // A missing skin or element gives a null pointer, so callers have to check the result before
    // using it.
    EXPECT_EQ (QELToggleButton::createFromSkin (nullptr, widgetElement ("").get()), nullptr);
    EXPECT_EQ (QELToggleButton::createFromSkin (&skin(), nullptr), nullptr);
}

TEST_F (QELToggleButtonTest, AbsentStateColoursTakeTheOnColour)
{
    struct Case
    {
        juce::String attributes;
        juce::uint32 normal, over, down, on;
    };

    // Only the on colour fills gaps. Given the off colour alone, the other three stay 0, which is
    // transparent black. In the third row the over colour keeps its own value, while normal and
    // down fall back to the on colour.
    const Case cases[] = {
        { "labelFontColorOn=\"FF0000FF\"", 0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff0000ff },
        { "labelFontColorOff=\"FF111111\"", 0xff111111, 0, 0, 0 },
        { "labelFontColorOn=\"FF0000FF\" labelFontColorOver=\"FF222222\"", 0xff0000ff, 0xff222222, 0xff0000ff,
          0xff0000ff },
        { "labelFontColorOn=\"FF0000FF\" labelFontColorOff=\"FF111111\" labelFontColorOver=\"FF222222\" "
          "labelFontColorDown=\"FF333333\"",
          0xff111111, 0xff222222, 0xff333333, 0xff0000ff },
    };

    for (const auto& c : cases)
    {
        auto button = fromSkin (c.attributes);
        const auto& label = button->getLabel();
        EXPECT_TRUE (label.useStateColours) << c.attributes;
        EXPECT_EQ (label.normalColour.getARGB(), c.normal) << c.attributes;
        EXPECT_EQ (label.overColour.getARGB(), c.over) << c.attributes;
        EXPECT_EQ (label.downColour.getARGB(), c.down) << c.attributes;
        EXPECT_EQ (label.onColour.getARGB(), c.on) << c.attributes;
    }

    // The plain label colour does not switch the state colours on; one of the On, Off, Over or
    // Down attributes is needed for that.
    EXPECT_FALSE (fromSkin ("labelFontColor=\"FF0000FF\"")->getLabel().useStateColours);
}

TEST_F (QELToggleButtonTest, TheLabelTakesItsColourFromTheState)
{
    auto button = createButton();
    button->setLabel ({}, juce::Justification::centred, nullptr, juce::Colours::white, 12.0f, "A");
    EXPECT_EQ (button->getLabelColour(), juce::Colours::white);

    // Four distinct colours make each result point to one state. The order tested is down, over,
    // on, normal, with the first that applies winning.
    const juce::Colour normal (0xff010101), over (0xff020202), down (0xff030303), on (0xff040404);
    button->setLabelStateColours (normal, over, down, on);
    EXPECT_EQ (button->getLabelColour(), normal);

    button->setToggleState (true);
    EXPECT_EQ (button->getLabelColour(), on);

    button->mouseEnter (mouseEventAt (*button, onImage));
    EXPECT_EQ (button->getLabelColour(), over) << "over wins over on";

    // This position is right of the image, which ends at x = 50. The press therefore colours the
    // label without toggling, and the button is still on when the mouse has left.
    button->mouseDown (mouseEventAt (*button, { 90.0f, 25.0f }));
    EXPECT_EQ (button->getLabelColour(), down) << "down wins over over";

    button->mouseUp (mouseEventAt (*button, { 90.0f, 25.0f }));
    button->mouseExit (mouseEventAt (*button, { 200.0f, 25.0f }));
    EXPECT_EQ (button->getLabelColour(), on);

    button->setTextColour (juce::Colours::red);
    EXPECT_EQ (button->getLabelColour(), on) << "the single colour counts only without state colours";
}

TEST_F (QELToggleButtonTest, PaintsTheStateImageStretchedIntoItsAreaAndTheLabelOnTop)
{
    auto button = std::make_unique<QELToggleButton> (juce::Rectangle<int> (0, 0, 100, 30), 10, 5,
                                                     filledImage (20, 10, offColour), filledImage (20, 10, onColour));
    const auto area = juce::Rectangle<int> (10, 5, 20, 10);

    auto image = paintToImage (*button);
    // The area of 20 x 10 holds 200 pixels. Finding 200 there shows that it is filled, and finding
    // 200 again in the whole picture shows that the colour appears nowhere else.
    EXPECT_EQ (countPixelsNear (image, area, offColour, 0), 200);
    EXPECT_EQ (countPixelsNear (image, image.getBounds(), offColour, 0), 200) << "nothing outside the area";

    button->setToggleState (true);
    image = paintToImage (*button);
    EXPECT_EQ (countPixelsNear (image, area, onColour, 0), 200);

    const auto labelFont = font (regularFont, 14.0f);
    button->setLabel ({ 40, 0, 60, 30 }, juce::Justification::centredLeft, &labelFont, juce::Colours::white, 14.0f,
                      "On");
    // The label starts at x = 40 and the image ends at 30, so the clipped part holds text alone
    // and its ink can be measured. The 2 pixels of tolerance allow for the difference between ink
    // and advance width.
    image = paintToImage (*button);
    const auto text = inkBounds (image.getClippedImage ({ 40, 0, 60, 30 }), juce::Colours::transparentBlack);
    EXPECT_NEAR (text.getWidth(), textWidth (labelFont, "On"), 2.0f);
}

//==============================================================================
TEST_F (QELToggleButtonTest, TheArrowKeysSwitchOnlyTowardsTheOtherState)
{
    struct Case
    {
        bool on;
        int key;
        bool consumed, onAfter;
    };

    // Up switches on and Down switches off. When the button is already in that state the key is
    // not consumed, so it can travel on to a parent component. Return and Space flip the state
    // either way. A key that is consumed gives one report of kind 2, any other gives none.
    const Case cases[] = {
        { false, juce::KeyPress::upKey, true, true },   { true, juce::KeyPress::upKey, false, true },
        { true, juce::KeyPress::downKey, true, false }, { false, juce::KeyPress::downKey, false, false },
        { false, juce::KeyPress::returnKey, true, true }, { true, juce::KeyPress::spaceKey, true, false },
        { false, juce::KeyPress::leftKey, false, false }, { false, 'x', false, false },
    };

    for (const auto& c : cases)
    {
        auto button = createButton();
        button->setToggleState (c.on);
        ChangeRecorder recorder (*button);

        EXPECT_EQ (button->keyPressed (juce::KeyPress (c.key)), c.consumed) << c.key << (c.on ? " on" : " off");
        EXPECT_EQ (button->getToggleState(), c.onAfter) << c.key;
        EXPECT_EQ (reported (recorder), c.consumed ? std::vector<int> { 2 } : std::vector<int>()) << c.key;
    }
}

TEST_F (QELToggleButtonTest, WithoutTheSpaceKeyReturnStillToggles)
{
    auto button = createButton();
    button->disableSpaceKey();
    ChangeRecorder recorder (*button);

    EXPECT_FALSE (button->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (button->getToggleState());
    EXPECT_TRUE (button->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (button->getToggleState());
    EXPECT_TRUE (button->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    // Return switched the button on and Down switched it off again before the loop ran. The two
    // changes arrive as a single report, so the number of reports is not the number of switches.
    EXPECT_EQ (reported (recorder), std::vector<int> { 2 });
}

TEST_F (QELToggleButtonTest, MOpensTheModifierEditorOnlyForAnAssignableParameter)
{
    auto button = createButton();
    ChangeRecorder recorder (*button);

    // Until the parameter is assignable, M is not consumed. Afterwards the lower case letter
    // works, but M together with Ctrl still passes through.
    EXPECT_FALSE (button->keyPressed (juce::KeyPress ('M')));
    button->setModifierAssignable (true);
    EXPECT_FALSE (button->keyPressed (juce::KeyPress ('M', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (button->keyPressed (juce::KeyPress ('m')));
    EXPECT_EQ (reported (recorder), std::vector<int> { 3 });
    EXPECT_FALSE (button->getToggleState());
}

TEST_F (QELToggleButtonTest, ADisabledButtonIgnoresKeysAndClicksAndTakesItsDisabledAlpha)
{
    juce::Component parent;
    auto button = createButton();
    parent.addAndMakeVisible (*button);
    ChangeRecorder recorder (*button);

    button->setEnabled (false);
    // A component stores its alpha in 8 bits, so values come back rounded: 0.25 becomes 64 / 255,
    // about 0.251. The tolerance of 0.005 covers this.
    EXPECT_NEAR (button->getAlpha(), 0.6f, 0.005f);
    EXPECT_FALSE (button->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    click (*button, onImage);
    EXPECT_FALSE (button->getToggleState());

    button->setEnabled (true);
    EXPECT_NEAR (button->getAlpha(), 1.0f, 0.005f);

    // The button's own enabled flag stays true here. Both its alpha and its keys have to follow
    // the effective state, which includes the parent's.
    parent.setEnabled (false);
    EXPECT_NEAR (button->getAlpha(), 0.6f, 0.005f) << "a disabled parent disables the button";
    EXPECT_FALSE (button->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    parent.setEnabled (true);
    // Set while the button is enabled, so that the next disabling picks the new value up.
    button->disabledAlpha = 0.25f;
    button->setEnabled (false);
    EXPECT_NEAR (button->getAlpha(), 0.25f, 0.005f);
    // Checked once at the end, so it covers the keys, the click and each change of the enabled
    // state above.
    EXPECT_TRUE (reported (recorder).empty());
}

//==============================================================================
TEST_F (QELToggleButtonTest, APressInsideTheImageTogglesAtOnceAndOutsideDoesNothing)
{
    auto button = createButton();
    ChangeRecorder recorder (*button);

    // Inside the button but to the right of its image, which ends at x = 50.
    click (*button, { 70.0f, 15.0f });
    EXPECT_FALSE (button->getToggleState());
    EXPECT_TRUE (reported (recorder).empty());

    button->mouseDown (mouseEventAt (*button, { 10.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (button->getToggleState()) << "the image's top left corner belongs to it, before the mouse is up";
    EXPECT_EQ (reported (recorder), std::vector<int> { 2 });
    button->mouseUp (mouseEventAt (*button, { 10.0f, 5.0f }));

    // The area includes its left and top edges and excludes the others: 10, 5 is a hit, while 50,
    // 25 is a miss.
    click (*button, { 50.0f, 25.0f });
    EXPECT_TRUE (button->getToggleState()) << "the right and bottom edges do not";
    EXPECT_TRUE (reported (recorder).empty());
}

TEST_F (QELToggleButtonTest, ADoubleClickTogglesOnItsFirstPressAndResetsOnItsSecond)
{
    auto button = createButton();
    ChangeRecorder recorder (*button);

    button->mouseDown (mouseEventAt (*button, onImage, juce::ModifierKeys::leftButtonModifier, 1));
    // Reading the reports between the presses pumps the loop, so the toggle and the reset arrive
    // as two messages and can be told apart.
    EXPECT_EQ (reported (recorder), std::vector<int> { 2 });
    button->mouseUp (mouseEventAt (*button, onImage, {}, 1));

    button->mouseDown (mouseEventAt (*button, onImage, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (reported (recorder), std::vector<int> { 9 });
    // The second press does not flip the state back, so an owner that handles kind 9 finds the
    // button still on.
    EXPECT_TRUE (button->getToggleState()) << "the state stays flipped";
}

TEST_F (QELToggleButtonTest, ARightClickOpensTheModifierEditorOnlyForAnAssignableParameter)
{
    auto button = createButton();
    ChangeRecorder recorder (*button);

    // A right click never acts as a left one: it leaves the state alone whether or not the
    // parameter is assignable.
    click (*button, onImage, 1, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (reported (recorder).empty());
    EXPECT_FALSE (button->getToggleState());

    button->setModifierAssignable (true);
    click (*button, onImage, 1, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (reported (recorder), std::vector<int> { 3 });
    EXPECT_FALSE (button->getToggleState());
}

TEST_F (QELToggleButtonTest, WhileEditingIsOffTheMouseDoesNothing)
{
    auto button = createButton();
    // Four different colours are set so that a pressed look would show: red is the normal colour,
    // blue the one for down.
    button->setLabelStateColours (juce::Colours::red, juce::Colours::green, juce::Colours::blue, juce::Colours::white);
    button->setEditEnabled (false);
    ChangeRecorder recorder (*button);

    button->mouseDown (mouseEventAt (*button, onImage, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (button->getLabelColour(), juce::Colours::red) << "not even drawn down";
    EXPECT_TRUE (reported (recorder).empty());
}

TEST_F (QELToggleButtonTest, FocusByClickOrTabReportsAClick)
{
    struct Case
    {
        juce::Component::FocusChangeType cause;
        bool reports;
    };

    // Focus given by code, the direct case, stays silent, so an owner can move the focus without
    // receiving a report of kind 1.
    for (const auto& c : { Case { juce::Component::focusChangedByMouseClick, true },
                           Case { juce::Component::focusChangedByTabKey, true },
                           Case { juce::Component::focusChangedDirectly, false } })
    {
        auto button = createButton();
        ChangeRecorder recorder (*button);
        button->focusGained (c.cause);
        EXPECT_EQ (reported (recorder), c.reports ? std::vector<int> { 1 } : std::vector<int>()) << c.cause;
    }
}

TEST_F (QELToggleButtonTest, TheOwnerSetsTheStateWithoutAReport)
{
    auto button = createButton();
    ChangeRecorder recorder (*button);

    // The device value 5 is reduced to a state: the button is on and its value reads 1, not 5.
    button->showDeviceValue (5, 0, "On");
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (button->getValue(), 1);
    EXPECT_EQ (button->getFloatValue(), 1.0f);

    button->showDeviceValue (0, 0, {});
    EXPECT_FALSE (button->getToggleState());
    button->setToggleState (true);
    EXPECT_EQ (button->getValue(), 1);
    // Covers both showDeviceValue calls and setToggleState. An owner can therefore set the button
    // from a change it has received without causing another one.
    EXPECT_TRUE (reported (recorder).empty());

    button->setParamName ("Bypass");
    EXPECT_EQ (button->getLabel().text, "Bypass") << "the label shows the parameter name";
}

TEST_F (QELToggleButtonTest, ADragStartsOnlyOnTheLabel)
{
    auto button = createButton();
    button->setLabel ({ 40, 0, 60, 30 }, juce::Justification::centred, nullptr, juce::Colours::white, 12.0f, "A");

    // The label covers x from 40 to 99 and y from 0 to 29. The four points are its first and last
    // pixel and one just beyond it on either side.
    EXPECT_TRUE (button->isOnDragHandle (mouseEventAt (*button, { 40.0f, 0.0f })));
    EXPECT_TRUE (button->isOnDragHandle (mouseEventAt (*button, { 99.0f, 29.0f })));
    EXPECT_FALSE (button->isOnDragHandle (mouseEventAt (*button, { 39.0f, 10.0f })));
    EXPECT_FALSE (button->isOnDragHandle (mouseEventAt (*button, { 100.0f, 10.0f })));
}

TEST_F (QELToggleButtonTest, WithoutImagesOnlyTheLabelIsDrawn)
{
    // Null images must be harmless in both states: the first painting is done while off, the
    // second while on.
    QELToggleButton button ({ 0, 0, 60, 20 }, 0, 0, {}, {});
    EXPECT_TRUE (inkBounds (paintToImage (button), juce::Colours::transparentBlack, 0).isEmpty());

    const auto labelFont = font (regularFont, 13.0f);
    // The label is given an empty rectangle, yet the text appears at its full width, so an empty
    // area must not be read as no room for the label.
    button.setLabel ({}, juce::Justification::centred, &labelFont, juce::Colours::white, 13.0f, "Tap");
    button.setToggleState (true);
    const auto ink = inkBounds (paintToImage (button), juce::Colours::transparentBlack);
    EXPECT_NEAR (ink.getWidth(), textWidth (labelFont, "Tap"), 2.0f);
}

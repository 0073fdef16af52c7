/*
 * Checks the functions that turn one skin element into a finished widget: text editor, readout,
 * drawable button, painted button and check box. The tests write an element as attribute text,
 * pass it with the built-in skin to a factory, and then question the widget it returns or paint it
 * and look at pixels. Much of the checking concerns fallbacks, that is, what a widget gets when an
 * attribute is absent or unknown. A missing skin or element has to give a null widget.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/TextEditorProperties.h"
#include "widgets/ZibFxReadout.h"

using namespace WidgetTesting;

namespace
{
class OneStepFactories : public BuiltInSkinTest
{
};

/** The picture a drawable button shows: its visible image child. */
juce::Image imageShown (const juce::DrawableButton& button)
{
    // A button may hold several children, so the loop takes the first that is both a DrawableImage
    // and visible.
    for (auto* child : button.getChildren())
        if (auto* image = dynamic_cast<juce::DrawableImage*> (child); image != nullptr && image->isVisible())
            return image->getImage();

    // With no visible picture the result is a null image. juce::Image compares by shared pixel
    // data, so the callers' EXPECT_EQ against a skin image checks for the very same picture, not
    // for equal pixels.
    return {};
}
} // namespace

TEST_F (OneStepFactories, GiveNoWidgetWithoutSkinOrElement)
{
    const auto element = widgetElement (R"(bounds="0,0,40,20")");

    // The element is valid and each factory is tried with one argument missing at a time, so a
    // null result can be put down to that argument.
    EXPECT_EQ (createTextEditorFromSkin (nullptr, element.get(), "e"), nullptr);
    EXPECT_EQ (createTextEditorFromSkin (&skin(), nullptr, "e"), nullptr);
    EXPECT_EQ (ZibFxReadout::createFromSkin (nullptr, element.get(), "r", nullptr), nullptr);
    EXPECT_EQ (ZibFxReadout::createFromSkin (&skin(), nullptr, "r", nullptr), nullptr);
    EXPECT_EQ (QELDrawableButton::createFromSkin (nullptr, element.get(), "d", nullptr, false), nullptr);
    EXPECT_EQ (QELDrawableButton::createFromSkin (&skin(), nullptr, "d", nullptr, false), nullptr);
    EXPECT_EQ (QELCheckBox::createFromSkin (nullptr, element.get()), nullptr);
    EXPECT_EQ (QELCheckBox::createFromSkin (&skin(), nullptr), nullptr);
    EXPECT_EQ (QELPaintedButton::createFromSkin (nullptr, element.get(), true), nullptr);
    EXPECT_EQ (QELPaintedButton::createFromSkin (&skin(), nullptr, true), nullptr);

    TextEditorProperties untouched;
    // A marker value: reading without a skin has to leave the record alone, or this 3.0 and the
    // empty bounds would not survive, as the element has bounds of 0,0,40,20.
    untouched.fontSize = 3.0f;
    readTextEditorProperties (nullptr, element.get(), untouched);
    EXPECT_EQ (untouched.fontSize, 3.0f);
    EXPECT_TRUE (untouched.bounds.isEmpty());
}

//==============================================================================
TEST_F (OneStepFactories, TextEditorDefaultsToTopLeftWithoutCaretOrPlaceholder)
{
    const auto element = widgetElement (R"(bounds="10,20,200,30" emptyText="Search" font="Fonts/DejaVuSans.ttf" fontSize="14")");
    const auto editor = createTextEditorFromSkin (&skin(), element.get(), "searchField");
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getName(), "searchField");
    EXPECT_EQ (editor->getText(), "");
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 20, 200, 30));
    EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::topLeft);
    EXPECT_FALSE (editor->isCaretVisible());
    EXPECT_FALSE (editor->isMultiLine());
    EXPECT_FALSE (editor->isReadOnly());
    EXPECT_FALSE (editor->isTabKeyUsedAsCharacter());
    EXPECT_EQ (editor->getTextToShowWhenEmpty(), "") << "no placeholder without its colour";

    // A single line is centred: (int) (30 * 0.5 - 14 * 0.5) = 8.
    EXPECT_EQ (editor->getTopIndent(), 8);
    // 4 is the framework's own left indent; the top one is worked out from the height and the font
    // size.
    EXPECT_EQ (editor->getLeftIndent(), 4);
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 14.0f);
    EXPECT_EQ (editor->getFont().getTypefaceName(), font (regularFont, 14.0f).getTypefaceName());
}

TEST_F (OneStepFactories, TextEditorTakesItsOptionsPlaceholderAndJustification)
{
    const auto element = widgetElement (R"(bounds="0,0,300,120" multiline="1" caretVisible="1" readOnly="0"
        selectAllWhenFocused="1" emptyText="Notes" emptyTextColor="FF7A7E84" textJustify="centred" toolTip="Your notes")");
    const auto editor = createTextEditorFromSkin (&skin(), element.get(), {});

    EXPECT_TRUE (editor->isMultiLine());
    // No attribute asks for this: it comes with multiline.
    EXPECT_TRUE (editor->getReturnKeyStartsNewLine());
    EXPECT_TRUE (editor->isCaretVisible());
    EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::centred);
    EXPECT_EQ (editor->getTextToShowWhenEmpty(), "Notes");
    EXPECT_EQ (editor->getTooltip(), "Your notes");
    EXPECT_EQ (editor->getTopIndent(), 4) << "a multi-line editor keeps the framework's indents";
}

TEST_F (OneStepFactories, TextEditorColourTextsLandInTheirColourIds)
{
    // Each text has its own digit, so a colour stored under the wrong id would show up as the
    // wrong number. colorText is expected twice, for the text and for the caret.
    const auto element = widgetElement (R"(colorBackground="FF010101" colorText="FF020202" colorHighlight="FF030303"
        colorHighlightText="FF040404" colorBoxOutline="FF050505" colorFocusOutline="FF060606" colorBoxShadow="FF070707")");
    const auto editor = createTextEditorFromSkin (&skin(), element.get(), {});

    const struct
    {
        int colourId;
        juce::uint32 argb;
    } cases[] = {
        { juce::TextEditor::backgroundColourId, 0xff010101 },      { juce::TextEditor::textColourId, 0xff020202 },
        { juce::CaretComponent::caretColourId, 0xff020202 },       { juce::TextEditor::highlightColourId, 0xff030303 },
        { juce::TextEditor::highlightedTextColourId, 0xff040404 }, { juce::TextEditor::outlineColourId, 0xff050505 },
        { juce::TextEditor::focusedOutlineColourId, 0xff060606 },  { juce::TextEditor::shadowColourId, 0xff070707 },
    };

    for (auto& c : cases)
    {
        // Asked first because findColour falls back to the look-and-feel's colour when the
        // component has none of its own, so the value alone would not show that it was set.
        EXPECT_TRUE (editor->isColourSpecified (c.colourId)) << std::hex << c.colourId;
        EXPECT_EQ (editor->findColour (c.colourId).getARGB(), c.argb) << std::hex << c.colourId;
    }

    // The temporary element lives to the end of this full expression, which covers the factory
    // call; the editor is used afterwards without it.
    const auto plain = createTextEditorFromSkin (&skin(), widgetElement ("").get(), {});
    EXPECT_FALSE (plain->isColourSpecified (juce::TextEditor::backgroundColourId)) << "absent colours stay unset";
    EXPECT_FALSE (plain->isColourSpecified (juce::CaretComponent::caretColourId));
}

//==============================================================================
TEST_F (OneStepFactories, ReadoutIsBuiltWithItsNameFontListenerAndOverlay)
{
    const auto element = widgetElement (R"(bounds="4,6,60,20" font="Fonts/DejaVuSans.ttf" fontSize="13"
        fontColor="FFE0E3E6" textRect="2,0,56,20" toolTip="Level" overlay="png/toggle/switch_on.png"
        overlayBounds="0,0,10,10")");

    // Declared before the readout, so it is destroyed after it and outlives the broadcaster it
    // listens to.
    struct Listener final : public juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    } listener;

    auto readout = ZibFxReadout::createFromSkin (&skin(), element.get(), "levelReadout", &listener);
    ASSERT_NE (readout, nullptr);
    EXPECT_EQ (readout->getName(), "levelReadout");
    EXPECT_EQ (readout->getBounds(), juce::Rectangle<int> (4, 6, 60, 20));
    EXPECT_EQ (readout->getTextRect(), juce::Rectangle<int> (2, 0, 56, 20));
    EXPECT_EQ (readout->getTooltip(), "Level");

    // The count is checked without running the message loop, so this call must deliver the change
    // before it returns.
    readout->sendParamChange (ParamChangeKind::click, true, 0);
    EXPECT_EQ (listener.calls, 1);
    readout->removeChangeListener (&listener);
}

//==============================================================================
TEST_F (OneStepFactories, DrawableButtonShowsTheDownImageWhileDisabledWithoutADisabledOne)
{
    // The element has a position but no size, and names neither a disabled nor an on image, so the
    // fallbacks for all three are exercised.
    const auto element = widgetElement (R"(positionX="5" positionY="7" upImage="png/toggle/switch_off.png"
        downImage="png/toggle/switch_on.png")");
    auto button = QELDrawableButton::createFromSkin (&skin(), element.get(), "power", nullptr, false);
    ASSERT_NE (button, nullptr);

    EXPECT_EQ (button->getName(), "power");
    EXPECT_EQ (button->getStyle(), juce::DrawableButton::ImageStretched);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (5, 7, 36, 18)) << "the up image's size";
    EXPECT_EQ (imageShown (*button), skin().getImage ("png/toggle/switch_off.png"));

    button->setEnabled (false);
    EXPECT_EQ (imageShown (*button), skin().getImage ("png/toggle/switch_on.png"));

    button->setEnabled (true);
    button->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (imageShown (*button), skin().getImage ("png/toggle/switch_off.png")) << "on without an on image: the up one";

    EXPECT_EQ (button->getCaptionLabel(), nullptr) << "no caption without labelTextRect";
    // The last factory argument is false here and the right button is refused; the caption test
    // passes true and has it accepted.
    EXPECT_FALSE (button->acceptsClick (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
}

TEST_F (OneStepFactories, DrawableButtonStyleNames)
{
    // An absent style and an unknown one end up differently: none gives ImageStretched, while
    // Sideways gives ImageRaw.
    const struct
    {
        const char* attributes;
        int style;
    } cases[] = {
        { "", juce::DrawableButton::ImageStretched },
        { R"(style="ImageFitted")", juce::DrawableButton::ImageFitted },
        { R"(style="ImageRaw")", juce::DrawableButton::ImageRaw },
        { R"(style="ImageAboveTextLabel")", juce::DrawableButton::ImageAboveTextLabel },
        { R"(style="ImageOnButtonBackground")", juce::DrawableButton::ImageOnButtonBackground },
        { R"(style="Sideways")", juce::DrawableButton::ImageRaw },
    };

    for (auto& c : cases)
    {
        auto button = QELDrawableButton::createFromSkin (&skin(), widgetElement (c.attributes).get(), {}, nullptr, true);
        EXPECT_EQ (button->getStyle(), c.style) << c.attributes;
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int>()) << "no up image: no size";
    }
}

TEST_F (OneStepFactories, DrawableButtonCaptionColoursDefaultToTheLabelColour)
{
    // Calls the mouse handlers directly and reads the caption's colour right after, so no real
    // pointer or message loop is involved. The caption label must exist, as its pointer is used
    // unchecked; both elements below give labelTextRect, without which there would be no caption.
    const auto colourWhile = [] (QELDrawableButton& button, juce::Button::ButtonState state)
    {
        if (state == juce::Button::buttonOver)
            button.mouseEnter (mouseEventIn (button));
        else if (state == juce::Button::buttonDown)
            button.mouseDown (mouseEventIn (button));
        else
            button.mouseExit (mouseEventIn (button));

        return button.getCaptionLabel()->findColour (juce::Label::textColourId).getARGB();
    };

    // An all-zero labelTextRect still creates the caption and lets it fill the button, here 80 x
    // 24, which is not the same as leaving the attribute out.
    const auto element = widgetElement (R"(bounds="0,0,80,24" labelTextRect="0,0,0,0" labelFont="Fonts/DejaVuSans.ttf"
        labelFontSize="13" labelFontColor="FF112233" labelTextJustify="centred")");
    auto button = QELDrawableButton::createFromSkin (&skin(), element.get(), {}, nullptr, true);
    ASSERT_NE (button->getCaptionLabel(), nullptr);
    EXPECT_EQ (button->getCaptionBounds(), juce::Rectangle<int> (0, 0, 80, 24));

    // One button goes through exit, enter and press in this order, and keeps the plain label
    // colour throughout because no state colour is given.
    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        EXPECT_EQ (colourWhile (*button, state), 0xff112233u) << state;

    const auto withStates = widgetElement (R"(bounds="0,0,80,24" labelTextRect="0,0,0,0" labelFontColor="FF112233"
        labelFontColorOver="FF445566" labelFontColorDown="FF778899")");
    auto other = QELDrawableButton::createFromSkin (&skin(), withStates.get(), {}, nullptr, true);
    EXPECT_EQ (colourWhile (*other, juce::Button::buttonOver), 0xff445566u);
    EXPECT_EQ (colourWhile (*other, juce::Button::buttonDown), 0xff778899u);
    EXPECT_TRUE (other->acceptsClick (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
}

//==============================================================================
TEST_F (OneStepFactories, PaintedButtonOverColoursSwitchOnWithAnyOfThem)
{
    // The base look sets no over colour. The buttons below append one attribute to it at a time,
    // hence the leading space in the added texts.
    const juce::String normal = R"(bounds="0,0,60,24" borderThickness="2" borderNormalColor="FF5A5E64"
        fillNormalColor1="FF3A3D41" labelNormalColor="FFE0E3E6" labelText="Go" labelFont="Fonts/DejaVuSans.ttf"
        labelFontSize="13")";

    // The state is forced with setState, so the painted look does not depend on where the mouse
    // is.
    const auto paintIn = [] (QELPaintedButton& button, juce::Button::ButtonState state)
    {
        button.setState (state);
        return paintToImage (button);
    };

    auto plain = QELPaintedButton::createFromSkin (&skin(), widgetElement (normal).get(), false);
    EXPECT_FALSE (plain->hasMouseOverColours());

    // One over colour is enough to turn the over look on, and the over colours not given then take
    // the normal ones.
    auto onlyFill2 = QELPaintedButton::createFromSkin (&skin(), widgetElement (normal + R"( fillOverColor2="FF00FF00")").get(),
                                                       false);
    ASSERT_TRUE (onlyFill2->hasMouseOverColours());
    EXPECT_EQ (onlyFill2->getParamName(), "Go");

    // The over border, fill and label are the normal ones: over looks like normal.
    const auto normalLook = paintIn (*onlyFill2, juce::Button::buttonNormal);
    const auto overLook = paintIn (*onlyFill2, juce::Button::buttonOver);

    // The points lie in the left border (x = 1 of 2 px), in the fill near the left end and in the
    // fill just under the top border. The green second over colour must not show at them.
    for (auto point : { juce::Point<int> (1, 12), juce::Point<int> (8, 12), juce::Point<int> (30, 3) })
        EXPECT_EQ (overLook.getPixelAt (point.x, point.y), normalLook.getPixelAt (point.x, point.y)) << point.toString();

    auto brighter = QELPaintedButton::createFromSkin (&skin(), widgetElement (normal + R"( fillOverColor1="FF00FF00")").get(),
                                                      false);
    // The first fill colour does show: near the top, at (8, 4), the over look is exactly this
    // green.
    EXPECT_EQ (paintIn (*brighter, juce::Button::buttonOver).getPixelAt (8, 4), juce::Colour (0xff00ff00));
}

TEST_F (OneStepFactories, PaintedButtonWantsFocusOnlyWhenAsked)
{
    // The position and size come from separate attributes here instead of bounds, and make up the
    // rectangle 3, 4, 50, 20.
    const auto element = widgetElement (R"(positionX="3" positionY="4" width="50" height="20" toggleMode="1"
        toolTip="Hold" useAlpha="1" alphaEnabled="1" alphaDisabled="0.5" buttonCornerSize="4" borderThickness="1.5")");

    // Both buttons come from the same element, so the last argument alone accounts for the
    // difference in focus.
    auto focused = QELPaintedButton::createFromSkin (&skin(), element.get(), true);
    auto unfocused = QELPaintedButton::createFromSkin (&skin(), element.get(), false);

    EXPECT_TRUE (focused->getWantsKeyboardFocus());
    EXPECT_FALSE (unfocused->getWantsKeyboardFocus());
    EXPECT_EQ (focused->getBounds(), juce::Rectangle<int> (3, 4, 50, 20));
    EXPECT_TRUE (focused->isToggleable());
    EXPECT_EQ (focused->getTooltip(), "Hold");
    EXPECT_TRUE (focused->isUsingAlpha());
    EXPECT_FLOAT_EQ (focused->getAlphaDisabled(), 0.5f);
    EXPECT_FLOAT_EQ (focused->getCornerSize(), 4.0f);
    EXPECT_FLOAT_EQ (focused->getBorderThickness(), 1.5f);
}

//==============================================================================
TEST_F (OneStepFactories, CheckBoxHasHalfOpacityWhenDisabledAndColoursOnlyWhenGiven)
{
    const auto element = widgetElement (R"(bounds="2,3,160,20" text="Show tooltips" font="Fonts/DejaVuSans.ttf"
        fontSize="13")");
    auto box = QELCheckBox::createFromSkin (&skin(), element.get());
    ASSERT_NE (box, nullptr);

    EXPECT_EQ (box->getButtonText(), "Show tooltips");
    EXPECT_EQ (box->getName(), "Show tooltips");
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (2, 3, 160, 20));
    EXPECT_EQ (box->getProperties().fontSize, 13);
    EXPECT_FLOAT_EQ (box->getProperties().disabledOpacity, 0.5f);

    // The ids come from the enums of different classes, so they are cast to int to give the list
    // one element type.
    for (int colourId : { (int) juce::ToggleButton::textColourId, (int) juce::TextEditor::focusedOutlineColourId,
                          (int) juce::TextButton::buttonColourId, (int) juce::ToggleButton::tickColourId })
        EXPECT_FALSE (box->isColourSpecified (colourId)) << std::hex << colourId;

    // This factory takes the caption colour from fontColor, whereas readSkinProps in
    // QELCheckBoxTests.cpp is fed textColor. Bounds and font are left out, which does not stop the
    // colours being applied.
    const auto coloured = widgetElement (R"(text="Loop" disabledOpacity="0.3" fontColor="FF010203"
        focusedOutlineColor="FF040506" buttonColor="FF070809" tickColor="FF0A0B0C")");
    auto other = QELCheckBox::createFromSkin (&skin(), coloured.get());
    EXPECT_FLOAT_EQ (other->getProperties().disabledOpacity, 0.3f);
    EXPECT_EQ (other->findColour (juce::ToggleButton::textColourId).getARGB(), 0xff010203u);
    EXPECT_EQ (other->findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xff040506u);
    EXPECT_EQ (other->findColour (juce::TextButton::buttonColourId).getARGB(), 0xff070809u);
    EXPECT_EQ (other->findColour (juce::ToggleButton::tickColourId).getARGB(), 0xff0a0b0cu);
}

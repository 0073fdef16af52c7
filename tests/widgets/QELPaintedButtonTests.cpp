/*
 * Checks a skinned button from the outside: how attribute text becomes a style, which pixels that
 * style paints in the button's states, and which change kinds and values clicks, keys and focus
 * send. The painting tests build a known 100 x 40 button, set its state, paint it into an image
 * and compare single pixels or count pixels of a colour. The message tests attach a recorder and
 * pump the message queue after an input before they look at it. The shown on/off state comes from
 * showDeviceValue; a click sends a request and leaves that state alone.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELPaintedButton.h"

using namespace WidgetTesting;

namespace
{
// The nine colours all differ, so one sampled pixel tells both the part it belongs to and the
// state it was painted in. The N and D values are repeated as hex text in createColoured() and
// must be changed there too.
const juce::Colour borderN (0xff800000), borderO (0xff008000), borderD (0xff000080);
const juce::Colour fillN (0xffc0c000), fillO (0xff00c0c0), fillD (0xffc000c0);
const juce::Colour labelN (0xffffffff), labelO (0xffff0000), labelD (0xff00ff00);

// Supplies a style reader and a button of known geometry. With a border of 4 the inside runs from
// (4,4) to (96,36), 92 x 32 pixels, and the sample points in the tests below rely on those
// numbers.
class QELPaintedButtonTest : public BuiltInSkinTest
{
protected:
    static QELPaintedButtonStyle read (const juce::String& attributes)
    {
        // The style starts from its own defaults, so what a test finds in it is either a default
        // or the result of the attributes passed in. The element lives until the function returns,
        // which covers the whole read.
        QELPaintedButtonStyle style;
        auto element = widgetElement (attributes);
        QELPaintedButton::readSkinProps (&skin(), element.get(), style);
        return style;
    }

    /** A square-cornered 100 x 40 button with a 4 px border, the colours above and the label
        "HH" in bold 20 px, centred. The extra attributes must not repeat these. */
    static std::unique_ptr<QELPaintedButton> createColoured (const juce::String& extraAttributes = {})
    {
        auto button = QELPaintedButton::createFromProps (
            read (juce::String ("bounds=\"0,0,100,40\" radius=\"-1\" borderThickness=\"4\" labelText=\"HH\" labelFont=\"")
                  + boldFont
                  + "\" labelFontSize=\"20\" borderNormalColor=\"FF800000\" borderDownColor=\"FF000080\" "
                    "fillNormalColor1=\"FFC0C000\" fillDownColor1=\"FFC000C0\" labelNormalColor=\"FFFFFFFF\" "
                    "labelDownColor=\"FF00FF00\" "
                  + extraAttributes));
        // A JUCE component starts out invisible, so it is shown here, before a test paints it.
        button->setVisible (true);
        return button;
    }

    /** The over colours given to a button, on or off. */
    static void setOverColours (QELPaintedButton& button, bool on)
    {
        // The flag is set after the colours, so the argument has the last word on whether the over
        // colours count.
        button.setMouseOverColours (borderO, fillO, labelO);
        button.setHasMouseOverColours (on);
    }

    // The middle of the inside, x 25 to 74 and y 8 to 31. It leaves out the border and the fill
    // sample at (8,8), so label pixels can be counted apart from both.
    static juce::Rectangle<int> labelArea() { return { 25, 8, 50, 24 }; }
};
} // namespace

TEST_F (QELPaintedButtonTest, ReadsItsStyleFromASkinElement)
{
    // A radius that is present but empty counts as missing, and buttonCornerSize takes over (5). A
    // filled radius wins over it (2.5), and with neither the size is 0.
    EXPECT_EQ (read ("radius=\"\" buttonCornerSize=\"5\"").cornerSize, 5.0f);
    EXPECT_EQ (read ("radius=\"2.5\" buttonCornerSize=\"5\"").cornerSize, 2.5f);
    EXPECT_EQ (read ("").cornerSize, 0.0f);

    // One normal colour is enough: the over and down colours copy it. Copying does not count as
    // having over colours, so the flag stays false.
    auto borders = read ("borderNormalColor=\"qelAqua\"");
    EXPECT_EQ (borders.borderNormal, juce::Colour (0xff00ffff));
    EXPECT_EQ (borders.borderOver, juce::Colour (0xff00ffff));
    EXPECT_EQ (borders.borderDown, juce::Colour (0xff00ffff));
    EXPECT_FALSE (borders.hasOverColours);

    // A single over attribute turns the flag on for the whole style. The parts without an over
    // colour of their own, here fill and label, then take their normal colour in the over state.
    auto over = read ("borderOverColor=\"FF010203\" fillNormalColor1=\"FF111111\" labelNormalColor=\"FF222222\" "
                      "fillNormalGradient=\"1\"");
    EXPECT_TRUE (over.hasOverColours);
    EXPECT_EQ (over.borderOver, juce::Colour (0xff010203));
    EXPECT_EQ (over.fillOver1, juce::Colour (0xff111111));
    EXPECT_EQ (over.labelOver, juce::Colour (0xff222222));
    EXPECT_TRUE (over.fillOverGradient) << "the over and down gradients follow the normal one";
    EXPECT_TRUE (over.fillDownGradient);

    auto defaults = read ("labelFont=\"" + juce::String (regularFont) + "\"");
    EXPECT_TRUE (defaults.valid);
    EXPECT_EQ (defaults.labelJustify, juce::Justification::centred);
    EXPECT_EQ (defaults.labelLineCount, 1);
    EXPECT_EQ (defaults.opacityDown, 1.0f);
    EXPECT_EQ (defaults.alphaEnabled, 0.0f) << "an absent alphaEnabled reads as 0";
    EXPECT_EQ (defaults.labelFont.getHeight(), 14.0f);
    EXPECT_EQ (defaults.labelFont.getTypefacePtr(), skin().getTypeface (regularFont));

    // A font file that cannot be found does not spoil the style; the label gets the skin's
    // fallback typeface.
    auto missingFont = read ("labelFont=\"Fonts/absent.ttf\"");
    EXPECT_EQ (missingFont.labelFont.getTypefacePtr(), skin().getTypeface (SkinManager::fallbackTypefaceName));

    // Comparing pointers shows that the style refers to the skin's own drawable. A missing image
    // simply becomes null, and the image bounds keep their fractions (1.5 is not rounded).
    auto images = read ("imageNormal=\"svg/titlebar/pause.svg\" imageOver=\"svg/absent.svg\" imageBounds=\"1.5,2,10,12\"");
    EXPECT_EQ (images.imageNormal, skin().getDrawable ("svg/titlebar/pause.svg", false));
    EXPECT_EQ (images.imageOver, nullptr);
    EXPECT_EQ (images.imageBounds, juce::Rectangle<float> (1.5f, 2.0f, 10.0f, 12.0f));
}

TEST_F (QELPaintedButtonTest, MissingSkinOrElementGivesNoButton)
{
    // Without a skin the style stays invalid, and createFromProps answers an invalid style with
    // null, so callers have to check the result.
    QELPaintedButtonStyle style;
    auto element = widgetElement ("bounds=\"0,0,10,10\"");
    QELPaintedButton::readSkinProps (nullptr, element.get(), style);
    EXPECT_FALSE (style.valid);
    EXPECT_EQ (QELPaintedButton::createFromProps (style), nullptr);

    // The same style object is used again with a missing element, which must give no button
    // either.
    QELPaintedButton::readSkinProps (&skin(), nullptr, style);
    EXPECT_EQ (QELPaintedButton::createFromProps (style), nullptr);

    QELPaintedButton button (1, 2, 30, 20);
    EXPECT_EQ (button.getParamName(), "<No Label>");
    button.applyProps (style);
    EXPECT_EQ (button.getParamName(), "<No Label>") << "an invalid style changes nothing";
}

TEST_F (QELPaintedButtonTest, BuiltInStylesAreVisibleWhileEnabled)
{
    for (auto* name : { "btnRectangle", "btnRectangleLong", "btnSquare" })
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (&skin(), findWidget ("GenericControls", name), style);
        auto button = QELPaintedButton::createFromProps (style);
        ASSERT_NE (button, nullptr) << name;
        EXPECT_GE (button->getWidth(), 20) << name;

        // The round trip is what brings the style's alphas into play, as the next test shows.
        // Without it getAlpha() would be 1 whatever the style says, and a built-in style that
        // turns invisible would pass unnoticed.
        button->setEnabled (false);
        button->setEnabled (true);
        EXPECT_EQ (button->getAlpha(), 1.0f) << name;
    }
}

// With useAlpha on, a change of enablement sets the component's alpha to alphaDisabled or
// alphaEnabled. An absent alphaEnabled reads as 0, so disabling gives 0.4 and enabling again gives
// 0 and an empty picture. A skin that sets useAlpha has to name both alphas.
TEST_F (QELPaintedButtonTest, UseAlphaWithoutAlphaEnabledMakesAnEnabledButtonInvisible)
{
    auto button = createColoured ("useAlpha=\"1\" alphaDisabled=\"0.4\"");
    EXPECT_EQ (button->getAlpha(), 1.0f) << "the alphas wait for an enablement change";

    button->setEnabled (false);
    // The exact comparison holds because JUCE stores a component's alpha in eight bits and 0.4 *
    // 255 is exactly 102. A value such as 0.5 (127.5) would come back slightly changed.
    EXPECT_EQ (button->getAlpha(), 0.4f);
    button->setEnabled (true);
    EXPECT_EQ (button->getAlpha(), 0.0f);
    EXPECT_TRUE (inkBounds (paintToImage (*button), juce::Colours::transparentBlack).isEmpty());
}

// The rules behind the table: a button that is on keeps its down fill, and over colours change its
// border alone, or its label alone in label-only mode. A toggleable button that is off does not
// take the down colours when pressed. A plain button takes the down colours while pressed, even in
// label-only mode, and the over colours under the mouse if it has them.
TEST_F (QELPaintedButtonTest, ColourStateTable)
{
    // These values index the three colour arrays below, so both must keep the order normal, over,
    // down.
    enum Look
    {
        N,
        O,
        D
    };

    const struct
    {
        const char* name;
        bool toggleable, toggled;
        juce::Button::ButtonState state;
        bool overColours, labelOnly;
        // The look expected for each part. In "on, over: the lit fill stays", for example, O, D, D
        // means the over border around the down fill and the down label.
        Look border, fill, label;
    } cases[] = {
        { "on, over, label only", true, true, juce::Button::buttonOver, true, true, D, D, O },
        { "on, over: the lit fill stays", true, true, juce::Button::buttonOver, true, false, O, D, D },
        { "on, pressed", true, true, juce::Button::buttonDown, true, false, O, D, D },
        { "on, over, no over colours", true, true, juce::Button::buttonOver, false, false, D, D, D },
        { "on", true, true, juce::Button::buttonNormal, true, false, D, D, D },
        { "off, over, label only", true, false, juce::Button::buttonOver, true, true, N, N, O },
        { "off, over", true, false, juce::Button::buttonOver, true, false, O, O, O },
        { "off, pressed, no over colours", true, false, juce::Button::buttonDown, false, false, N, N, N },
        { "off", true, false, juce::Button::buttonNormal, true, false, N, N, N },
        { "plain, down", false, false, juce::Button::buttonDown, true, true, D, D, D },
        { "plain, over, label only", false, false, juce::Button::buttonOver, true, true, N, N, O },
        { "plain, over", false, false, juce::Button::buttonOver, true, false, O, O, O },
        { "plain, over, no over colours", false, false, juce::Button::buttonOver, false, false, N, N, N },
        { "plain", false, false, juce::Button::buttonNormal, true, false, N, N, N },
    };

    const juce::Colour borders[] = { borderN, borderO, borderD };
    const juce::Colour fills[] = { fillN, fillO, fillD };
    const juce::Colour labels[] = { labelN, labelO, labelD };

    for (auto& c : cases)
    {
        // A fresh button per row keeps the state of one case from leaking into the next.
        auto button = createColoured();
        button->setToggleable (c.toggleable);
        // The on state is given as a device value because a click would not change what the button
        // shows.
        button->showDeviceValue (c.toggled ? 1 : 0, 0, {});
        setOverColours (*button, c.overColours);
        button->setMouseOverChangesLabelOnly (c.labelOnly);
        button->setState (c.state);

        const auto image = paintToImage (*button);
        // (1,20) lies within the 4 pixel border at the left edge. (8,8) lies 4 pixels into the
        // inside and left of the label area, which starts at x 25.
        EXPECT_TRUE (isNear (pixelAt (image, 1, 20), borders[c.border])) << c.name << ": border";
        EXPECT_TRUE (isNear (pixelAt (image, 8, 8), fills[c.fill])) << c.name << ": fill";
        // A count is used instead of one pixel because the exact place of the glyphs depends on
        // the font. More than 10 pixels of the colour means real strokes.
        EXPECT_GT (countPixelsNear (image, labelArea(), labels[c.label]), 10) << c.name << ": label";

        // The other two label colours must be absent altogether. For an expected O, this looks for
        // N and D, so a label painted twice in different colours would be caught.
        for (auto other : { N, O, D })
        {
            if (labels[other] != labels[c.label])
            {
                EXPECT_EQ (countPixelsNear (image, labelArea(), labels[other]), 0) << c.name << ": label";
            }
        }
    }
}

TEST_F (QELPaintedButtonTest, GradientFillsRunDownTheInside)
{
    // From colour 1 at the top of the button to colour 2 at the height of the inside (32).
    auto button = createColoured ("fillNormalGradient=\"1\" fillNormalColor2=\"FF0000FF\"");
    const auto image = paintToImage (*button);
    const juce::Colour blue (0xff0000ff);
    // The gradient starts at y 0, under the border, so the first visible row is already part of
    // the way along: the centre of row 4 gives 4.5 / 32, about 0.14. Row 20 gives 20.5 / 32, about
    // 0.64, or roughly (69, 69, 163). Row 35 lies past 32 and shows plain colour 2.
    EXPECT_TRUE (isNear (pixelAt (image, 8, 4), fillN.interpolatedWith (blue, 4.5f / 32.0f), 4));
    EXPECT_TRUE (isNear (pixelAt (image, 8, 20), fillN.interpolatedWith (blue, 20.5f / 32.0f), 4));
    EXPECT_TRUE (isNear (pixelAt (image, 8, 35), blue, 4));
}

// With useOpacity the state picks an opacity instead of a colour: the normal fill is blended over
// the border colour, which therefore lies under the inside as well. The border and the label keep
// their normal colours, even with over colours set or while pressed.
TEST_F (QELPaintedButtonTest, OpacityChangesOnlyTheInsideFill)
{
    auto button = createColoured ("useOpacity=\"1\" opacityNormal=\"1\" opacityDown=\"0.5\" opacityOver=\"0.25\"");
    setOverColours (*button, true);

    button->setState (juce::Button::buttonOver);
    auto image = paintToImage (*button);
    EXPECT_TRUE (isNear (pixelAt (image, 1, 20), borderN)) << "no over colours with opacity";
    // A quarter of the fill over the border colour: red 128 * 0.75 + 192 * 0.25 = 144, green 192 *
    // 0.25 = 48. At the down opacity of 0.5 the same sum gives 160 and 96.
    EXPECT_TRUE (isNear (pixelAt (image, 8, 8), borderN.overlaidWith (fillN.withAlpha (0.25f)), 3));

    button->setState (juce::Button::buttonDown);
    image = paintToImage (*button);
    EXPECT_TRUE (isNear (pixelAt (image, 1, 20), borderN));
    EXPECT_TRUE (isNear (pixelAt (image, 8, 8), borderN.overlaidWith (fillN.withAlpha (0.5f)), 3));
    EXPECT_GT (countPixelsNear (image, labelArea(), labelN), 10) << "the label stays opaque";

    // Being on counts like being pressed: the state is back to normal, yet opacityDown still
    // applies.
    button->setToggleable (true);
    button->showDeviceValue (1, 0, {});
    button->setState (juce::Button::buttonNormal);
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*button), 8, 8), borderN.overlaidWith (fillN.withAlpha (0.5f)), 3))
        << "toggled: opacityDown";
}

TEST_F (QELPaintedButtonTest, NegativeCornerSizeDrawsSquareCorners)
{
    auto square = createColoured();
    auto rounded = createColoured();
    rounded->setCornerSize (8.0f);

    EXPECT_TRUE (isNear (pixelAt (paintToImage (*square), 0, 0), borderN));
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*square), 4, 4), fillN));
    // With a radius of 8 the corner circle is centred on (8,8). The centre of pixel (0,0) is about
    // 10.6 away from it, outside the curve, so nothing is painted there.
    EXPECT_EQ (pixelAt (paintToImage (*rounded), 0, 0).getAlpha(), 0);
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*rounded), 4, 4), borderN)) << "the inner corner is rounded too";

    auto zero = createColoured();
    zero->setCornerSize (0.0f);
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*zero), 0, 0), borderN)) << "radius 0 is a rounded rectangle without rounding";
}

TEST_F (QELPaintedButtonTest, ThickBorderLeavesNoInsideAndNoLabelUnlessPlaced)
{
    auto button = createColoured();
    // Two borders of 12 need 24 pixels of a height of 20, so no inside is left and the border
    // colour covers the whole button. The check over the full image also needs the square corners,
    // since rounded ones would leave transparent pixels.
    button->setBorderThickness (12.0f);
    button->setSize (40, 20);
    auto image = paintToImage (*button);
    EXPECT_EQ (countPixelsNotNear (image, image.getBounds(), borderN), 0);

    // Explicit label bounds replace the inside as the place for the label, which then appears on
    // top of the border colour.
    button->setLabelBounds ({ 0, 0, 40, 20 });
    image = paintToImage (*button);
    EXPECT_GT (countPixelsNear (image, image.getBounds(), labelN), 10);

    button->setLabelBounds ({ 0, 0, 40, 0 });
    image = paintToImage (*button);
    EXPECT_EQ (countPixelsNotNear (image, image.getBounds(), borderN), 0)
        << "label bounds without a height are ignored: the label falls back to the empty inside";
}

TEST_F (QELPaintedButtonTest, FocusRectangleContrastsWithTheFill)
{
    // The window is declared before the button and so outlives it. Adding the button by reference
    // leaves its ownership with the unique_ptr.
    juce::Component window;
    window.setBounds (20, 20, 120, 60);
    auto button = createColoured ("useFocusRect=\"1\"");
    window.addAndMakeVisible (*button);
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    button->grabKeyboardFocus();

    // Focus is granted by the window system and may come late or not at all, for instance on a
    // machine without a usable display. That says nothing about the painting, so the test is
    // skipped.
    if (! pumpUntil ([&] { return button->hasKeyboardFocus (true); }, 3000))
        GTEST_SKIP() << "the display gives no keyboard focus";

    // Fill FFC0C000 is bright: the rectangle at the border plus 1 is black.
    auto image = paintToImage (*button);
    // The wide tolerance accepts a line that blends with the fill at its edges. The bare fill,
    // with red and green at 192, is still too far from black to pass.
    EXPECT_TRUE (isNear (pixelAt (image, 5, 20), juce::Colours::black, 80));
    EXPECT_TRUE (isNear (pixelAt (image, 8, 8), fillN));

    button->setUseFocusRect (false);
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*button), 5, 20), fillN));
    window.removeFromDesktop();
}

// A click sends the opposite of the shown state and remembers it as getValue(). While the shown
// state is on, clicks keep asking for 0; once the device reports 0, the next one asks for 1.
TEST_F (QELPaintedButtonTest, ClickAsksForTheOtherStateWithoutShowingIt)
{
    auto button = createColoured ("toggleMode=\"1\"");
    button->setParamName ("Boost");
    ChangeRecorder<QELPaintedButton> owner (*button);
    button->showDeviceValue (1, 0, {});
    EXPECT_EQ (button->getTitle(), "Boost: On");

    // triggerClick() only posts a message in JUCE, so the click happens while the queue is pumped.
    button->triggerClick();
    pumpMessages();
    EXPECT_EQ (owner.kinds, std::vector<int> { ParamChangeKind::discreteChange });
    EXPECT_EQ (owner.data, std::vector<int> { 0 });
    EXPECT_EQ (button->getValue(), 0);
    EXPECT_TRUE (button->getToggleState()) << "a click never flips the shown state";

    button->triggerClick();
    pumpMessages();
    EXPECT_EQ (owner.data.back(), 0) << "still on, so the click still asks for off";

    button->showDeviceValue (0, 0, {});
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (button->getTitle(), "Boost: Off");
    EXPECT_EQ (button->getValue(), 0) << "the device's value does not change the last click value";

    button->triggerClick();
    pumpMessages();
    EXPECT_EQ (owner.data.back(), 1);
    EXPECT_EQ (button->getFloatValue(), 1.0f);
}

TEST_F (QELPaintedButtonTest, PlainButtonSendsTheLastClickValue)
{
    auto button = createColoured();
    button->setParamName ("Tap");
    ChangeRecorder<QELPaintedButton> owner (*button);

    button->triggerClick();
    pumpMessages();
    EXPECT_EQ (owner.data, std::vector<int> { 0 }) << "never toggled";
    EXPECT_EQ (button->getTitle(), "Tap");

    // The last click value survives a change of mode. The toggleable button is off, so its click
    // sends and remembers 1; the plain click after it repeats that 1 instead of the 0 sent at
    // first.
    button->setToggleable (true);
    button->triggerClick();
    pumpMessages();
    button->setToggleable (false);
    button->triggerClick();
    pumpMessages();
    EXPECT_EQ (owner.data, (std::vector<int> { 0, 1, 1 }));
}

TEST_F (QELPaintedButtonTest, KeysRightClicksAndFocus)
{
    auto button = createColoured();
    ChangeRecorder<QELPaintedButton> owner (*button);

    EXPECT_TRUE (button->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpMessages();
    EXPECT_EQ (owner.kinds, std::vector<int> { ParamChangeKind::discreteChange }) << "Return clicks";

    // The modifier key is M in either case, with or without Shift. It is consumed only if a
    // modifier can be assigned; with Ctrl held it is left to others.
    const struct
    {
        juce::KeyPress key;
        bool assignable, consumed;
    } keys[] = {
        { juce::KeyPress ('m'), false, false },
        { juce::KeyPress ('m'), true, true },
        { juce::KeyPress ('M', juce::ModifierKeys::shiftModifier, 0), true, true },
        { juce::KeyPress ('m', juce::ModifierKeys::ctrlModifier, 0), true, false },
        { juce::KeyPress ('x'), true, false },
    };

    for (auto& k : keys)
    {
        owner.kinds.clear();
        button->setModifierAssignable (k.assignable);
        EXPECT_EQ (button->keyPressed (k.key), k.consumed) << k.key.getTextDescription();
        pumpMessages();
        EXPECT_EQ (owner.kinds, k.consumed ? std::vector<int> { ParamChangeKind::openModifier } : std::vector<int>())
            << k.key.getTextDescription();
    }

    owner.kinds.clear();
    const auto rightClick = mouseEventIn (*button, juce::ModifierKeys::rightButtonModifier);
    // Three right clicks under changing settings: not assignable gives the context menu,
    // assignable opens the modifier, and disableRightClickModifier() brings the context menu back
    // although the button is still assignable.
    button->setModifierAssignable (false);
    button->mouseDown (rightClick);
    pumpMessages();
    button->setModifierAssignable (true);
    button->mouseDown (rightClick);
    pumpMessages();
    button->disableRightClickModifier();
    button->mouseDown (rightClick);
    pumpMessages();
    EXPECT_EQ (owner.kinds, (std::vector<int> { ParamChangeKind::contextMenu, ParamChangeKind::openModifier,
                                                ParamChangeKind::contextMenu }));

    owner.kinds.clear();
    // Focus gained by a mouse click reports nothing, while focus gained directly or by the Tab key
    // reports a click. Three calls therefore give two entries.
    button->focusGained (juce::Component::focusChangedByMouseClick);
    pumpMessages();
    button->focusGained (juce::Component::focusChangedDirectly);
    pumpMessages();
    button->focusGained (juce::Component::focusChangedByTabKey);
    pumpMessages();
    EXPECT_EQ (owner.kinds, (std::vector<int> { ParamChangeKind::click, ParamChangeKind::click }));

    owner.kinds.clear();
    // The button is still assignable from above, so it is the disabled state that refuses the M
    // key here.
    button->setEnabled (false);
    EXPECT_FALSE (button->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (button->keyPressed (juce::KeyPress ('m')));
    button->mouseDown (rightClick);
    pumpMessages();
    EXPECT_TRUE (owner.kinds.empty()) << "a disabled button ignores keys and right clicks";
}

// Index 0 selects the primary font and 1 the secondary. Any other index leaves the current choice
// as it is, whether just past the end (2), negative or far out.
TEST_F (QELPaintedButtonTest, SelectFontTakesOnlyTheTwoSlots)
{
    auto button = createColoured();
    const auto primary = font (regularFont, 10.0f), secondary = font (boldFont, 10.0f);
    button->setPrimaryFont (&primary);
    button->setSecondaryFont (&secondary);

    button->selectFont (1);
    EXPECT_EQ (button->getLabelFont().getTypefacePtr(), secondary.getTypefacePtr());

    for (auto index : { 2, -1, 1000 })
    {
        button->selectFont (index);
        EXPECT_EQ (button->getLabelFont().getTypefacePtr(), secondary.getTypefacePtr()) << index;
    }

    button->selectFont (0);
    EXPECT_EQ (button->getLabelFont().getTypefacePtr(), primary.getTypefacePtr());

    // Selecting a slot without a font gives the default JUCE font.
    button->setSecondaryFont (nullptr);
    button->selectFont (1);
    EXPECT_EQ (button->getLabelFont().getTypefaceName(), juce::Font().getTypefaceName());
}

TEST_F (QELPaintedButtonTest, ImagesFollowTheState)
{
    auto* pause = skin().getDrawable ("svg/titlebar/pause.svg", false);
    auto* pauseOn = skin().getDrawable ("svg/titlebar/pause_on.svg", false);
    ASSERT_NE (pause, nullptr);
    ASSERT_NE (pauseOn, nullptr);

    auto button = createColoured();
    // The images are passed in the order normal, down, over. The missing one is the over image,
    // which is why the over state shows bare fill. The 20 x 20 area ends at x 30, clear of the
    // centred label.
    button->setImages (pause, pauseOn, nullptr, { 10.0f, 10.0f, 20.0f, 20.0f });
    const auto normal = paintToImage (*button);

    button->setState (juce::Button::buttonOver);
    const auto over = paintToImage (*button);
    EXPECT_NE (countPixelsNear (over, { 10, 10, 20, 20 }, fillN), countPixelsNear (normal, { 10, 10, 20, 20 }, fillN))
        << "no over image: nothing is drawn over the fill";
    EXPECT_EQ (countPixelsNotNear (over, { 10, 10, 20, 20 }, fillN), 0);

    button->setState (juce::Button::buttonDown);
    const auto down = paintToImage (*button);
    // A pressed plain button has the down fill, so the image has to stand out against fillD here,
    // not fillN.
    EXPECT_GT (countPixelsNotNear (down, { 10, 10, 20, 20 }, fillD), 0);
}

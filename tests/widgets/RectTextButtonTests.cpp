/*
 * Checks a skin-driven button by painting it into an image and probing pixels, and by reading back
 * the names, looks and alpha it reports. Buttons are built in code with addShape or read from a
 * short XML snippet through fromSkin, so both ways of filling a look are covered. A test then sets
 * a state, paints, and compares; each image shows the state at the moment of painting, so the
 * order of setters and paints matters. paintButtonOnly goes around the component's alpha, which
 * lets the label's opacity be measured apart from it.
 */
#include "support/WidgetTesting.h"
#include "widgets/RectTextButton.h"

using namespace WidgetTesting;

namespace
{
// The static helpers call skin(), so the base class has to provide it without an instance.
class RectTextButtons : public BuiltInSkinTest
{
protected:
    /** A button read from skin XML: a "Widget" element with the attributes and children. */
    static std::unique_ptr<RectTextButton> fromSkin (const juce::String& attributes, const juce::String& children)
    {
        // The attributes are pasted in unescaped. Malformed XML makes parseXML return null, and
        // createFromSkin answers a null element with a null button.
        const auto element = juce::parseXML ("<Widget " + attributes + ">" + children + "</Widget>");
        // The element is destroyed when this function returns, so the button may not depend on it
        // when it is painted later.
        return RectTextButton::createFromSkin (&skin(), element.get());
    }

    /** The button's own drawing, without the component's alpha. */
    static juce::Image paintButtonOnly (RectTextButton& button)
    {
        // The image starts cleared, so any alpha found in it was put there by paintButton.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        // The two flags say "not highlighted" and "not down"; the component's alpha plays no part
        // because paintButton is called directly.
        button.paintButton (g, false, false);
        return image;
    }
};

RectButtonShape filled (juce::Colour colour, juce::Rectangle<float> bounds)
{
    // The type stays at its default, which has to ink the middle of the bounds, where the tests
    // probe.
    RectButtonShape shape;
    shape.colour = colour;
    shape.bounds = bounds;
    return shape;
}
} // namespace

TEST_F (RectTextButtons, AToggleOnButtonUnderTheMouseTakesTheOverShapesThenTheDownOnes)
{
    RectTextButton button ("mode");
    button.setSize (40, 20);
    button.addShape (RectTextButton::downState, filled (juce::Colours::red, { 0, 0, 40, 20 }));
    button.addShape (RectTextButton::overState, filled (juce::Colours::blue, { 0, 0, 40, 20 }));
    button.setToggleable (true);
    // No notification is sent, so only the look changes and no listener runs.
    button.setToggleState (true, juce::dontSendNotification);

    // The button is on and hovered, and the down state has no shape for the mouse yet. The over
    // shapes win, so blue is expected.
    button.setState (juce::Button::buttonOver);
    EXPECT_EQ (paintToImage (button).getPixelAt (20, 10), juce::Colour (juce::Colours::blue));

    // Without the mouse an on button shows the down shapes, although it is not pressed.
    button.setState (juce::Button::buttonNormal);
    EXPECT_EQ (paintToImage (button).getPixelAt (20, 10), juce::Colour (juce::Colours::red));

    // Off, the normal look is empty: nothing is drawn.
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (paintToImage (button).getPixelAt (20, 10).getAlpha(), 0);

    // With a look for the mouse over the down state, that one wins while hovered.
    auto hover = filled (juce::Colours::green, { 0, 0, 40, 20 });
    // The flag files this shape under the hovered look of the down state, apart from the red one
    // added to the same state above. Once it exists, blue is no longer used for an on button.
    hover.mouseOver = true;
    button.addShape (RectTextButton::downState, hover);
    // The step before switched the button off, so it has to be on again for the down state to
    // count.
    button.setToggleState (true, juce::dontSendNotification);
    button.setState (juce::Button::buttonOver);
    EXPECT_EQ (paintToImage (button).getPixelAt (20, 10), juce::Colour (juce::Colours::green));

    // A push button goes by its state alone.
    RectTextButton push ("push");
    push.setSize (40, 20);
    push.addShape (RectTextButton::downState, filled (juce::Colours::red, { 0, 0, 40, 20 }));
    push.addShape (RectTextButton::overState, filled (juce::Colours::blue, { 0, 0, 40, 20 }));
    // This one is never made toggleable, so the pressed state alone selects the red down shapes.
    push.setState (juce::Button::buttonDown);
    EXPECT_EQ (paintToImage (push).getPixelAt (20, 10), juce::Colour (juce::Colours::red));
}

TEST_F (RectTextButtons, ShapeColourOpacityAndLineThicknessFromTheSkin)
{
    // Three shapes share the 90 pixels in columns of 30, so x = 15 and x = 45 are the centres of
    // the first two.
    const auto button = fromSkin (R"(name="tab" bounds="0,0,90,30")",
                                  R"(<shape type="rect_fill" bounds="0,0,30,30"/>
                                     <shape type="rect_fill" bounds="30,0,30,30" color="black" opacity="0.5"/>
                                     <shape type="rect_line" bounds="60,0,30,30" color="red"/>)");
    ASSERT_NE (button, nullptr);
    const auto image = paintToImage (*button);

    EXPECT_EQ (image.getPixelAt (15, 15).getAlpha(), 0) << "no colour: not drawn";
    // Half of 255 is 127.5; the tolerance of 2 accepts either rounding.
    EXPECT_NEAR (image.getPixelAt (45, 15).getAlpha(), 128, 2) << "half-transparent black";
    EXPECT_EQ (image.getPixelAt (45, 15).getRed(), 0);
    // The whole column is searched, because a line would run along the edge and a probe at the
    // centre would miss it even if it were drawn.
    EXPECT_EQ (maxAlpha (image, { 60, 0, 30, 30 }), 0) << "a line of thickness 0 is invisible";
}

TEST_F (RectTextButtons, SevenShapeTypes)
{
    const auto red = juce::Colours::red;
    const struct
    {
        // The shape covers x 10 to 49 and y 10 to 29, so 49 and 29 are the last pixels inside.
        // Inked points need an alpha above 100 and empty ones below 40, which leaves a margin for
        // smoothed edges.
        int type;
        std::vector<juce::Point<int>> inked, empty;
    } cases[] = {
        { RectButtonShape::filledRect, { { 30, 20 }, { 11, 11 }, { 48, 28 } }, { { 8, 20 }, { 52, 20 } } },
        { RectButtonShape::outlinedRect, { { 10, 20 }, { 49, 20 }, { 30, 10 } }, { { 30, 20 }, { 14, 14 } } },
        { RectButtonShape::roundedPath, { { 30, 20 }, { 49, 10 }, { 10, 29 } }, { { 10, 10 }, { 8, 20 } } },
        { RectButtonShape::filledEllipse, { { 30, 20 }, { 12, 20 } }, { { 11, 11 }, { 48, 28 } } },
        { RectButtonShape::outlinedEllipse, { { 10, 20 }, { 49, 20 } }, { { 30, 20 }, { 11, 11 } } },
        { RectButtonShape::downArrow, { { 30, 12 }, { 30, 28 }, { 14, 11 } }, { { 12, 28 }, { 48, 28 } } },
        { RectButtonShape::strokedPath, { { 30, 20 }, { 12, 20 } }, { { 30, 12 }, { 30, 28 } } },
    };

    // Every type gets the same corner, line and path settings, so the cases differ in the type
    // alone.
    for (auto& c : cases)
    {
        RectTextButton button ("shapes");
        button.setSize (60, 40);
        auto shape = filled (red, { 10, 10, 40, 20 });
        shape.type = c.type;
        shape.lineThickness = 2.0f;
        shape.cornerSizeX = shape.cornerSizeY = 8.0f;
        // Only this corner is asked to curve. With a radius of 8 the pixel at 10,10 falls outside
        // the curve, while the square corners at 49,10 and 10,29 stay inked.
        shape.curveTopLeft = true;
        // The path is horizontal at y = 20. A thickness of 2 covers y 19 to 21, so the probes at y
        // = 12 and y = 28 stay empty.
        shape.path.startNewSubPath (10.0f, 20.0f);
        shape.path.lineTo (50.0f, 20.0f);
        button.addShape (RectTextButton::normalState, shape);

        const auto image = paintToImage (button);

        for (auto p : c.inked)
            EXPECT_GT (image.getPixelAt (p.x, p.y).getAlpha(), 100) << "type " << c.type << " at " << p.toString();

        for (auto p : c.empty)
            EXPECT_LT (image.getPixelAt (p.x, p.y).getAlpha(), 40) << "type " << c.type << " at " << p.toString();
    }
}

TEST_F (RectTextButtons, LabelPlacement)
{
    const auto background = juce::Colours::transparentBlack;
    // Gives the rectangle around the drawn text, so the placement can be checked by its edges
    // instead of single glyph pixels.
    const auto inkOf = [&] (const juce::String& labelAttributes)
    {
        const auto button = fromSkin (R"(name="b" bounds="0,0,200,40")",
                                      "<label text=\"Backup\" color=\"white\" font=\"Fonts/DejaVuSans.ttf\" fontSize=\"13\" "
                                          + labelAttributes + "/>");
        return inkBounds (paintToImage (*button), background, 40);
    };

    // Without "textJustify" the text sits at the top left of the area, which is the whole
    // button (bounds 0,0,0,0) inset by 5 at the sides and 1 at top and bottom.
    const auto topLeft = inkOf (R"(bounds="0,0,0,0")");
    // The inset gives 5; the two pixels above it allow for the blank space a glyph has at its left
    // side.
    EXPECT_GE (topLeft.getX(), 5);
    EXPECT_LE (topLeft.getX(), 7);
    EXPECT_GE (topLeft.getY(), 1);
    EXPECT_LE (topLeft.getY(), 6);

    const auto bottomRight = inkOf (R"(bounds="0,0,0,0" textJustify="bottomRight")");
    // The right edge is exclusive: 200 - 5 = 195 means that the last inked column is at most 194.
    EXPECT_LE (bottomRight.getRight(), 200 - 5);
    EXPECT_GE (bottomRight.getRight(), 200 - 7);
    EXPECT_LE (bottomRight.getBottom(), 40 - 1);

    // The inset applies inside the label's own bounds too: 100 + 5 = 105.
    const auto inBounds = inkOf (R"(bounds="100,0,100,40" textJustify="centredLeft")");
    EXPECT_GE (inBounds.getX(), 105);
    EXPECT_LE (inBounds.getX(), 107);
}

TEST_F (RectTextButtons, TheMasterLabelNamesTheButtonAfterTheFirstPaint)
{
    // Two master labels are given to show that the first one names the button and the second is
    // passed over.
    const auto button = fromSkin (R"(name="btnBrowse" bounds="0,0,100,24" toolTip="Choose a file")",
                                  R"(<label text="State" color="white"/>
                                     <master_label text="Browse" color="white"/>
                                     <master_label text="Ignored" color="white"/>)");
    EXPECT_EQ (button->getName(), "btnBrowse");
    EXPECT_EQ (button->getTooltip(), "Choose a file");
    EXPECT_EQ (button->getDescription(), "Choose a file");

    // The image is thrown away; painting is what carries the label text over to the name and
    // title, so the checks below would fail without it.
    paintToImage (*button);
    EXPECT_EQ (button->getName(), "Browse");
    EXPECT_EQ (button->getTitle(), "Browse");

    // The new text reaches the title with the next paint, too.
    button->setButtonText ("Open");
    paintToImage (*button);
    EXPECT_EQ (button->getTitle(), "Open");

    // The tooltip serves as the description only when no description of its own is given; here
    // both are set and stay separate.
    const auto described = fromSkin (R"(name="x" bounds="0,0,10,10" toolTip="Tip" accessibility_description="Spoken")", "");
    EXPECT_EQ (described->getDescription(), "Spoken");
    EXPECT_EQ (described->getTooltip(), "Tip");
}

TEST_F (RectTextButtons, StateWordsChooseTheLooks)
{
    // Element names, type words and state words are matched without regard to case, as the first
    // shape shows.
    const auto button = fromSkin (R"(name="b" bounds="0,0,40,20" isToggle="1")",
                                  R"(<SHAPE type="RECT_FILL" color="red" btnState="BUTTONDOWN"/>
                                     <shape color="red" btnState="sideways"/>
                                     <shape color="red" btnState="buttonOver"/>
                                     <shape color="red" btnState="buttonNormal" mouseOver="1"/>
                                     <label text="Down" btnState="buttonDown"/>
                                     <label text="Any"/>)");

    // Four shapes make six entries. The unknown word "sideways" counts like a missing one and goes
    // to the normal, over and down looks; the other three shapes go to one look each. No shape is
    // meant for the down state under the mouse, hence the 0.
    const int expectedShapes[RectTextButton::numLooks] = { 1, 1, 2, 2, 0 };

    for (int look = 0; look < RectTextButton::numLooks; ++look)
        EXPECT_EQ (button->getLook (look).shapes.size(), expectedShapes[look]) << look;

    // Later labels replace earlier ones of the same look.
    EXPECT_EQ (button->getLook (RectTextButton::downLook).label.text, "Any");
    EXPECT_EQ (button->getLook (RectTextButton::normalLook).label.text, "Any");
    EXPECT_TRUE (button->isToggleable());
    // The skin makes the button toggleable, but a click does not flip it; its owner has to set the
    // toggle state.
    EXPECT_FALSE (button->getClickingTogglesState());

    button->setStateText (RectTextButton::overState, "Over");
    // The call only has to return; the check after it looks at the over state alone.
    button->setStateText (7, "Nowhere");
    EXPECT_EQ (button->getLook (RectTextButton::overLook).label.text, "Over");
}

TEST_F (RectTextButtons, DisabledLabelsAreHalfAsOpaqueAndTheButtonTakesTheDisabledAlpha)
{
    const auto button = fromSkin (R"(name="b" bounds="0,0,100,24")",
                                  R"(<label text="Update" color="white" textJustify="centred"/>)");
    // The parent does not own the button. It is declared later and so destroyed first, which
    // detaches the button while both are still valid.
    juce::Component parent;
    parent.setSize (100, 24);
    parent.addAndMakeVisible (*button);

    EXPECT_EQ (maxAlpha (paintButtonOnly (*button), button->getLocalBounds()), 255);
    EXPECT_FLOAT_EQ (button->getAlpha(), 1.0f);

    // Disabling the parent shows that the button reacts to an inherited change and not just to its
    // own setEnabled.
    parent.setEnabled (false);
    // The label is halved inside paintButton, 255 to about 128. On screen the component's disabled
    // alpha is applied on top of that.
    EXPECT_NEAR (maxAlpha (paintButtonOnly (*button), button->getLocalBounds()), 128, 2);
    EXPECT_FLOAT_EQ (button->getAlpha(), button->disabledAlpha);

    parent.setEnabled (true);
    EXPECT_FLOAT_EQ (button->getAlpha(), button->enabledAlpha);
}

TEST_F (RectTextButtons, ShadowedLabelsDrawTheirShadowBesideTheText)
{
    // The two buttons differ in useDropshadow alone, so any extra pixels come from the shadow.
    const auto withShadow = [] (bool shadow)
    {
        return fromSkin (R"(name="b" bounds="0,0,120,30")",
                         juce::String ("<label text=\"Library\" color=\"white\" textJustify=\"centred\" font=\"Fonts/DejaVuSans.ttf\"")
                             + " fontSize=\"14\" useDropshadow=\"" + (shadow ? "1" : "0")
                             + "\" dropshadowRadius=\"3\" dropshadowColor=\"FF000000\" dropshadowOffset=\"2,2,0,0\"/>");
    };

    const auto plain = paintToImage (*withShadow (false));
    const auto shadowed = paintToImage (*withShadow (true));
    const juce::Rectangle<int> all (0, 0, 120, 30);
    // The shadow is black like the colour compared with, so its alpha is what sets it apart; the
    // low tolerance of 10 also catches its faint outer pixels.
    const auto inked = [&all] (const juce::Image& image) { return countPixelsNotNear (image, all, juce::Colours::transparentBlack, 10); };

    EXPECT_GT (inked (shadowed), inked (plain) + 20) << "the shadow spreads around the text";
    EXPECT_EQ (maxAlpha (shadowed, all), 255) << "the text itself at full strength";
}

TEST_F (RectTextButtons, ImagesTakeTheBoundsBeforeThemAndNeedADrawing)
{
    // The second image belongs to the over state, yet the third, for the down state, takes its
    // bounds: they carry over in document order, whatever the state. The button's position of
    // 300,200 must not show up in the first image's bounds.
    const auto button = fromSkin (R"(name="b" bounds="300,200,40,40")",
                                  R"(<image image="svg/dropdown/arrow.svg"/>
                                     <image image="svg/dropdown/arrow.svg" imageBounds="4.5,4,10,6" btnState="buttonOver"/>
                                     <image image="svg/dropdown/arrow.svg" btnState="buttonDown" opacityNormal="0.5"/>
                                     <image btnState="buttonDown"/>)");

    // The counts are asserted, not just expected, because the lines after them index into the
    // arrays. The image without a state word is in all three looks.
    ASSERT_EQ (button->getLook (RectTextButton::normalLook).images.size(), 1);
    EXPECT_EQ (button->getLook (RectTextButton::normalLook).images[0]->bounds, juce::Rectangle<float> (0, 0, 40, 40))
        << "the first one covers the button itself";
    ASSERT_EQ (button->getLook (RectTextButton::overLook).images.size(), 2);
    EXPECT_EQ (button->getLook (RectTextButton::overLook).images[1]->bounds, juce::Rectangle<float> (4.5f, 4, 10, 6));
    ASSERT_EQ (button->getLook (RectTextButton::downLook).images.size(), 2) << "an image without a drawing adds nothing";
    EXPECT_EQ (button->getLook (RectTextButton::downLook).images[1]->bounds, juce::Rectangle<float> (4.5f, 4, 10, 6));
    EXPECT_FLOAT_EQ (button->getLook (RectTextButton::downLook).images[1]->opacity, 0.5f);

    EXPECT_GT (maxAlpha (paintToImage (*button), { 0, 0, 40, 40 }), 0);
    // Both a missing element and a missing skin give no button instead of an empty one.
    EXPECT_EQ (RectTextButton::createFromSkin (&skin(), nullptr), nullptr);
    EXPECT_EQ (RectTextButton::createFromSkin (nullptr, juce::parseXML ("<Widget/>").get()), nullptr);
}

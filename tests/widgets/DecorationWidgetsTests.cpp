/*
 * Tests four small decorating widgets by building them and looking at single pixels of their
 * painted images. The line and control field fixtures read their properties from skin XML against
 * the built-in skin, and start from properties with a value already changed, so that a test sees
 * whether reading resets them. The circle and the bordered image are set up directly in code.
 * Sample points are chosen from the geometry of each widget, so a changed size or offset needs new
 * points.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELBorderedImageComponent.h"
#include "widgets/QELCircle.h"
#include "widgets/QELControlField.h"
#include "widgets/QELLine.h"

using namespace WidgetTesting;

namespace
{
class QELLineTest : public BuiltInSkinTest
{
protected:
    static QelLineProperties read (const juce::String& attributes)
    {
        QelLineProperties props;
        props.dashLengths = { 9.0f };
        auto element = widgetElement (attributes);
        QELLine::readSkinProps (&skin(), element.get(), props);
        return props;
    }

    /** A 40 x 10 line across the middle of its row 5 (y 5.5 covers exactly that row). */
    static std::unique_ptr<QELLine> horizontalLine (const juce::String& extraAttributes)
    {
        return QELLine::createFromProps (read ("bounds=\"0,0,40,10\" ptStartX=\"0\" ptStartY=\"5.5\" ptStopX=\"40\" "
                                               "ptStopY=\"5.5\" color=\"FFFF0000\" "
                                               + extraAttributes));
    }

    /** The alpha of each pixel of row 5. */
    static std::vector<int> rowAlphas (QELLine& line)
    {
        const auto image = paintToImage (line);
        std::vector<int> alphas;

        for (int x = 0; x < image.getWidth(); ++x)
            alphas.push_back (image.getPixelAt (x, 5).getAlpha());

        return alphas;
    }
};
} // namespace

TEST_F (QELLineTest, ReadsFromTheDefaultRecord)
{
    const auto props = read ("bounds=\"1,2,30,4\" ptStartX=\"1.5\" ptStopY=\"3\" dashLengths=\" 4, 2;1.5 \"");
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (1, 2, 30, 4));
    EXPECT_EQ (props.ptStart, juce::Point<float> (1.5f, 0.0f));
    EXPECT_EQ (props.ptStop, juce::Point<float> (0.0f, 3.0f));
    // Spaces, commas and a semicolon all separate lengths here, and the blanks at both ends add no
    // entry.
    EXPECT_EQ (props.dashLengths, juce::Array<float> ({ 4.0f, 2.0f, 1.5f }));
    EXPECT_EQ (props.colour.getARGB(), 0u) << "an absent colour is the parser's empty text, not the default black";
    EXPECT_EQ (props.lineThickness, 0.0f) << "an absent thickness is 0, not the default 1";

    QelLineProperties untouched;
    untouched.dashLengths = { 9.0f };
    // Without a skin the properties go back to their defaults and the attributes are not read: the
    // colour stays opaque black although green is given. With a skin, as above, an absent colour
    // or thickness gives 0 instead.
    QELLine::readSkinProps (nullptr, widgetElement ("color=\"FF00FF00\"").get(), untouched);
    EXPECT_TRUE (untouched.dashLengths.isEmpty()) << "the reset happens without a skin too";
    EXPECT_EQ (untouched.colour, juce::Colour (0xff000000));
    EXPECT_EQ (untouched.lineThickness, 1.0f);
}

TEST_F (QELLineTest, DrawsDashesAndGapsOfTheSkinLengths)
{
    auto line = horizontalLine ("dashLengths=\"4,2\" lineThickness=\"1\"");
    const auto alphas = rowAlphas (*line);

    for (int x = 0; x < 40; ++x)
    {
        // The pattern repeats every 4 + 2 = 6 pixels: 0 to 3 are dash, 4 and 5 gap, 6 starts the
        // next dash. The bounds of 200 and 50 leave room for soft edges.
        if (x % 6 < 4)
            EXPECT_GT (alphas[(size_t) x], 200) << "dash pixel " << x;
        else
            EXPECT_LT (alphas[(size_t) x], 50) << "gap pixel " << x;
    }

    const auto image = paintToImage (*line);
    EXPECT_EQ (image.getPixelAt (1, 5).withAlpha ((juce::uint8) 255), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (1, 3).getAlpha(), 0) << "one pixel thick";
}

TEST_F (QELLineTest, UndrawablePatternsGiveASolidLine)
{
    // The framework's dashed line never gets past a dash of 0 (or a tiny one): these must not
    // hang painting, and the line is drawn whole instead.
    for (auto* lengths : { "0,0", "4,0", "4,-2", "-1", "0.00001,2", "abc,2" })
    {
        auto line = horizontalLine (juce::String ("lineThickness=\"1\" dashLengths=\"") + lengths + "\"");
        EXPECT_TRUE (line->getDashPattern().isEmpty()) << lengths;

        const auto alphas = rowAlphas (*line);
        // All 40 pixels of the row must be covered, since a solid line has no gap anywhere.
        EXPECT_EQ (std::count_if (alphas.begin(), alphas.end(), [] (int alpha) { return alpha > 200; }), 40) << lengths;
    }
}

TEST_F (QELLineTest, AnOddPatternIsUsedTwiceOver)
{
    auto line = horizontalLine ("lineThickness=\"1\" dashLengths=\"3\"");
    EXPECT_EQ (line->getDashPattern(), juce::Array<float> ({ 3.0f, 3.0f }));

    // Dashes cover 0 to 2 and 6 to 8, the gap 3 to 5, so pixels 1, 4 and 7 are the middles of
    // dash, gap and dash.
    const auto alphas = rowAlphas (*line);
    EXPECT_GT (alphas[1], 200);
    EXPECT_LT (alphas[4], 50) << "3-unit dashes with 3-unit gaps, where one length alone would draw nothing";
    EXPECT_GT (alphas[7], 200);
}

TEST_F (QELLineTest, WithoutAThicknessDrawsTheThinnestLine)
{
    for (auto* dashes : { "", "dashLengths=\"4,2\"" })
    {
        auto line = horizontalLine (dashes);
        const auto alphas = rowAlphas (*line);
        EXPECT_GT (alphas[1], 200) << "thickness 0 draws a line one device pixel thick " << dashes;

        const auto image = paintToImage (*line);
        EXPECT_EQ (image.getPixelAt (1, 4).getAlpha(), 0) << dashes;
        EXPECT_EQ (image.getPixelAt (1, 6).getAlpha(), 0) << dashes;
    }

    // At twice the size one device pixel is half a unit: the line covers half of one row.
    auto line = horizontalLine ("");
    const auto doubled = paintToImage (*line, juce::Colours::transparentBlack, 2.0f);
    // The line's y of 5.5 becomes 11 at twice the size, the edge between rows 10 and 11, so the
    // ink may be shared by both and their alphas are added.
    EXPECT_GT (doubled.getPixelAt (2, 10).getAlpha() + doubled.getPixelAt (2, 11).getAlpha(), 200);
    EXPECT_EQ (doubled.getPixelAt (2, 9).getAlpha(), 0);
    EXPECT_EQ (doubled.getPixelAt (2, 12).getAlpha(), 0);
}

TEST_F (QELLineTest, ApplyPropsMovesAndRestylesAnExistingLine)
{
    auto line = horizontalLine ("lineThickness=\"1\"");
    // ptStartY is left out and reads as 0, so the line runs at x 10.5 from y 0 to 20 and covers
    // pixel column 10. Painting uses the line's own coordinates, so the new position 5, 6 does not
    // shift the sample points.
    auto props = read ("bounds=\"5,6,20,20\" ptStartX=\"10.5\" ptStopX=\"10.5\" ptStopY=\"20\" color=\"FF0000FF\" "
                       "lineThickness=\"1\"");
    line->applyProps (props);

    EXPECT_EQ (line->getBounds(), juce::Rectangle<int> (5, 6, 20, 20));
    const auto image = paintToImage (*line);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::blue) << "now a vertical blue line";
    EXPECT_EQ (image.getPixelAt (5, 10).getAlpha(), 0);
}

//==============================================================================
namespace
{
class QELControlFieldTest : public BuiltInSkinTest
{
protected:
    static ControlFieldProperties read (const juce::String& xml)
    {
        ControlFieldProperties props;
        props.alphaDisabled = 0.1f;
        const auto element = juce::parseXML (xml);
        QELControlField::readSkinProps (&skin(), element.get(), props);
        return props;
    }

    static juce::String frameXml (const juce::String& rootAttributes, const juce::String& fieldAttributes)
    {
        // The last two children are decoys: one has a known name but another tag, the other the
        // right tag but an unknown name. The first of them follows the real label, so matching by
        // name alone would find both.
        return "<Widget name=\"group\" bounds=\"10,20,100,60\" " + rootAttributes + ">"
             + "<Widget name=\"field_control\" " + fieldAttributes + "/>"
             + "<Widget name=\"label\" bounds=\"8,0,60,16\" text=\"Group\" font=\"" + regularFont + "\" fontSize=\"11\"/>"
             + "<Widget name=\"label2\" bounds=\"8,40,60,16\" text=\"Value\" font=\"" + regularFont + "\" fontSize=\"11\"/>"
             + "<Other name=\"label\" text=\"not a widget\"/>"
             + "<Widget name=\"unknown\"/>"
             + "</Widget>";
    }
};
} // namespace

TEST_F (QELControlFieldTest, ReadsTheFrameAndItsTwoLabels)
{
    const auto props = read (frameXml ("useAlpha=\"1\"", "bounds=\"0,4,0,0\" stroke=\"1\" strokeColor=\"FF5A5E64\""));

    EXPECT_EQ (props.bounds, juce::Rectangle<int> (10, 20, 100, 60));
    EXPECT_TRUE (props.useAlpha);
    EXPECT_FLOAT_EQ (props.alphaDisabled, 0.66f) << "reset to the default before reading";
    EXPECT_EQ (props.field.bounds, juce::Rectangle<float> (0.0f, 4.0f, 0.0f, 0.0f));
    EXPECT_EQ (props.field.strokeColor, juce::Colour (0xff5a5e64));
    EXPECT_EQ (props.label.text, "Group") << "only \"Widget\" children count";
    EXPECT_EQ (props.label2.text, "Value");

    ControlFieldProperties nothing;
    nothing.useAlpha = true;
    QELControlField::readSkinProps (&skin(), nullptr, nothing);
    EXPECT_FALSE (nothing.useAlpha);
    EXPECT_FALSE (nothing.label.valid);
}

TEST_F (QELControlFieldTest, AnOpenFieldSizeTakesTheControls)
{
    auto field = QELControlField::createFromProps (
        read (frameXml ({}, "bounds=\"0,4,0,0\" stroke=\"2\" strokeColor=\"FFFF0000\"")));

    EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (10, 20, 100, 60));
    // A width or height of 0 becomes the control's own 100 or 60, while the offset stays: the
    // field starts at y 4 and keeps the full height of 60.
    EXPECT_EQ (field->getField().bounds, juce::Rectangle<float> (0.0f, 4.0f, 100.0f, 60.0f));

    const auto image = paintToImage (*field);
    EXPECT_TRUE (isNear (image.getPixelAt (99, 30), juce::Colours::red)) << "the frame reaches the control's right edge";

    ASSERT_NE (field->getCaptionLabel(), nullptr);
    ASSERT_NE (field->getValueLabel(), nullptr);
    EXPECT_EQ (field->getCaptionLabel()->getText(), "Group");
    EXPECT_EQ (field->getValueLabel()->getText(), "Value");
    EXPECT_EQ (field->getCaptionLabel()->getParentComponent(), field.get());
    EXPECT_TRUE (field->getValueLabel()->isVisible());

    auto* oldCaption = field->getCaptionLabel();
    field->applyProps (read (frameXml ({}, "bounds=\"0,0,50,30\"")));
    EXPECT_NE (field->getCaptionLabel(), oldCaption) << "applying again replaces the labels";
    // Two children, not four: the old labels have left the field.
    EXPECT_EQ (field->getNumChildComponents(), 2);
    EXPECT_EQ (field->getField().bounds, juce::Rectangle<float> (0.0f, 0.0f, 50.0f, 30.0f)) << "set sizes stay";
}

TEST_F (QELControlFieldTest, DisabledAlphaReplacesTheAlphaByte)
{
    auto field = QELControlField::createFromProps (
        read (frameXml ("useAlpha=\"1\" alphaDisabled=\"0.5\"", "bounds=\"0,0,0,0\"")));
    juce::Component parent;
    // The field is disabled through its parent, since juce::Component::isEnabled is false whenever
    // a parent is disabled; the field's own flag stays on.
    parent.addAndMakeVisible (*field);

    // The area from y 20 to 39 lies between the labels, which take y 0 to 15 and 40 to 55, so
    // their text cannot count as fill. The later sample point 50, 28 is in the same strip.
    EXPECT_EQ (maxAlpha (paintToImage (*field), { 40, 20, 20, 20 }), 0) << "no fill while enabled";

    parent.setEnabled (false);
    auto image = paintToImage (*field);
    EXPECT_EQ (image.getPixelAt (50, 28), juce::Colour (0x80000000)) << "fill colour 0 becomes black at the alpha";

    // Values outside 0 to 1 are clamped: -0.5 gives 0 and 1.5 gives 255. Inside it, 0.25 * 255 =
    // 63.75 rounds to 64, as 0.5 gave 0x80, or 128, above.
    for (auto [alpha, expected] : { std::pair { -0.5f, 0 }, std::pair { 1.5f, 255 }, std::pair { 0.25f, 64 } })
    {
        field->setDisabledAlpha (true, alpha);
        image = paintToImage (*field);
        EXPECT_EQ (image.getPixelAt (50, 28).getAlpha(), expected) << alpha;
    }

    field->setDisabledAlpha (false, 0.5f);
    EXPECT_EQ (paintToImage (*field).getPixelAt (50, 28).getAlpha(), 0) << "without useAlpha the field is as given";
}

TEST_F (QELControlFieldTest, DisabledAlphaLeavesTheGradientAlone)
{
    // Both gradient colours are the same green, so the result does not depend on where along the
    // gradient the point lies. Blue shining through would mean that the disabled alpha had reached
    // the gradient.
    auto props = read (frameXml ("useAlpha=\"1\" alphaDisabled=\"0.5\"",
                                 "bounds=\"0,0,0,0\" fillColor=\"FF0000FF\" gradient_valid=\"1\" gradient_offset2=\"100\""
                                 " gradient_clr1=\"FF00FF00\" gradient_clr2=\"FF00FF00\""));
    auto field = QELControlField::createFromProps (props);
    field->setEnabled (false);

    EXPECT_EQ (paintToImage (*field).getPixelAt (50, 28), juce::Colours::lime)
        << "the opaque gradient over the half-transparent fill";
}

//==============================================================================
TEST (QELCircle, FillsAnEllipseInItsArea)
{
    QELCircle circle ({ 10.0f, 10.0f, 20.0f, 20.0f }, juce::Colours::orange);
    circle.setSize (40, 40);

    auto image = paintToImage (circle);
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::orange);
    // The ellipse has its centre at 20, 20 and a radius of 10. The middle of pixel 11, 11 is 8.5
    // away in both directions, about 12 in a straight line.
    EXPECT_EQ (image.getPixelAt (11, 11).getAlpha(), 0) << "outside the ellipse, inside its square";
    EXPECT_EQ (image.getPixelAt (5, 20).getAlpha(), 0);

    circle.setCircle ({ 0.0f, 0.0f, 10.0f, 10.0f }, juce::Colours::blue);
    image = paintToImage (circle);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);
}

TEST (QELBorderedImageComponent, PaintsBackgroundThenImageThenBorder)
{
    juce::Image picture (juce::Image::ARGB, 4, 4, true);
    picture.clear (picture.getBounds(), juce::Colours::green);

    QELBorderedImageComponent component;
    component.setSize (20, 20);
    component.setImage (picture, juce::RectanglePlacement::stretchToFit);
    // A border of 3 covers columns 0 to 2 and leaves 14 by 14 pixels inside, to which the 4 by 4
    // picture is stretched; column 3 is the first with image.
    component.setBorder (3.0f, juce::Colours::red);

    auto image = paintToImage (component);
    EXPECT_EQ (image.getPixelAt (1, 10), juce::Colours::red) << "the border";
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::green) << "the image fills the inside";
    EXPECT_EQ (image.getPixelAt (3, 3), juce::Colours::green) << "right up to the border";

    picture.clear (picture.getBounds(), juce::Colours::transparentBlack);
    component.setImage (picture, juce::RectanglePlacement::stretchToFit);
    component.setBackground (juce::Colours::blue);
    image = paintToImage (component);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::blue) << "the background behind a transparent image";
    EXPECT_EQ (image.getPixelAt (1, 10), juce::Colours::red) << "the border over the background";

    // A thickness of 0 draws nothing whatever the colour, so the background shows up to the edge.
    component.setBorder (0.0f, juce::Colours::red);
    EXPECT_EQ (paintToImage (component).getPixelAt (1, 10), juce::Colours::blue) << "no border";
}

/*
 * Checks a check box from its skin record to its pixels. Attribute text is read into a record, a
 * box is built from the record, and its layout then decides where the tick box and caption are
 * painted. There are two kinds of tick box: one drawn by the look-and-feel, which a recorder can
 * intercept, and a square one whose fill, outline and tick are judged from painted images.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELCheckBox.h"

using namespace WidgetTesting;

namespace
{
const juce::Colour textColour (0xffe0e0e0), boxColour (0xff3050a0), tickColour (0xff00ff00),
    tickDisabled (0xffff0000);

/** Records what the check box asks the look-and-feel to draw. */
struct TickBoxRecorder final : public juce::LookAndFeel_V3
{
    // Paints nothing and keeps the arguments of the latest call, while calls counts how often the
    // check box has handed its tick box to the look-and-feel.
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool highlighted, bool down) override
    {
        area = { x, y, w, h };
        wasTicked = ticked;
        wasEnabled = isEnabled;
        wasHighlighted = highlighted;
        wasDown = down;
        ++calls;
    }

    juce::Rectangle<float> area;
    bool wasTicked = false, wasEnabled = false, wasHighlighted = false, wasDown = false;
    int calls = 0;
};

class QELCheckBoxTest : public BuiltInSkinTest
{
protected:
    // Reads into a fresh record on every call, so no value carries over from an earlier read.
    static CheckBoxProperties read (const juce::String& attributes)
    {
        CheckBoxProperties props;
        auto element = widgetElement (attributes);
        QELCheckBox::readSkinProps (&skin(), element.get(), props);
        return props;
    }

    /** The record of a 100 x 20 box with a 12-pixel square tick box and the colours above. */
    static CheckBoxProperties squareBox()
    {
        // With a height of 20 and font size 12 the tick box lands at (2, 4, 12, 12), as (20 - 12)
        // / 2 = 4. Later tests sample pixels at these places, so changing the bounds or the font
        // size here moves their targets.
        return read ("bounds=\"0,0,100,20\" text=\"Save\" font=\"" + juce::String (regularFont)
                     + "\" fontSize=\"12\" squareTickBox=\"1\" textColor=\"FFE0E0E0\" buttonColor=\"FF3050A0\" "
                       "tickColor=\"FF00FF00\" tickDisabledColor=\"FFFF0000\"");
    }
};
} // namespace

TEST_F (QELCheckBoxTest, ReadsItsRecordFromTheSkinWithItsOwnDefaults)
{
    const auto bare = read ("");
    EXPECT_EQ (bare.fontSize, 0) << "not the record's 10";
    // The tick box takes its size from the font size, so size 0 gives width 0.
    EXPECT_EQ (QELCheckBox ("Save", bare).getLayout().tickBox.getWidth(), 0.0f) << "nor a tick box";
    EXPECT_EQ (bare.maxLines, 1);
    EXPECT_EQ (bare.tickColor, juce::Colour (0xff000000));
    EXPECT_EQ (bare.textJustify, 0) << "what the parser gives for no text";
    EXPECT_FALSE (bare.squareTickBox);
    EXPECT_TRUE (bare.leftTickBox);
    EXPECT_EQ (bare.buttonColor, juce::Colour (0xffbbbbff));
    EXPECT_EQ (bare.focusedOutlineColor, juce::Colour (0xffd3d3d3));
    EXPECT_EQ (CheckBoxProperties().fontSize, 10);

    EXPECT_EQ (read ("textColor=\"qelAqua\"").tickColor, juce::Colour (0xff00ffff)) << "the tick takes the text colour";
    EXPECT_EQ (read ("textColor=\"qelAqua\" tickColor=\"FF123456\"").tickColor, juce::Colour (0xff123456));

    const auto full = read ("bounds=\"1,2,0,20\" text=\"Save\" toolTip=\"Tip\" maxLines=\"2\" font=\""
                            + juce::String (boldFont)
                            + "\" fontSize=\"13\" textJustify=\"centredLeft\" squareTickBox=\"1\" leftTickBox=\"0\" "
                              "tickDisabledColor=\"FF010203\"");
    EXPECT_EQ (full.bounds, juce::Rectangle<int> (1, 2, 0, 20));
    EXPECT_EQ (full.text, "Save");
    EXPECT_EQ (full.toolTip, "Tip");
    EXPECT_EQ (full.maxLines, 2);
    EXPECT_EQ (full.font.getTypefacePtr(), skin().getTypeface (boldFont));
    EXPECT_EQ (full.fontSize, 13);
    EXPECT_EQ (full.textJustify, juce::Justification::centredLeft);
    EXPECT_TRUE (full.squareTickBox);
    EXPECT_FALSE (full.leftTickBox);
    EXPECT_EQ (full.tickDisabledColor, juce::Colour (0xff010203));
}

TEST_F (QELCheckBoxTest, AZeroWidthFitsTheTickBoxAndTheCaption)
{
    struct Case
    {
        bool square;
        int fontSize;
        float tickSize;
    };

    // The look-and-feel's box is 1.1 times the font size and is rounded before the caption is
    // added: 13 gives 14.3 and so 14, 9 gives 9.9 and so 10. The square box is the font size
    // itself, 13.
    for (const auto& c : { Case { false, 13, 13.0f * 1.1f }, Case { true, 13, 13.0f }, Case { false, 9, 9.0f * 1.1f } })
    {
        CheckBoxProperties props;
        props.bounds = { 3, 4, 0, 20 };
        // The font is 14 high while the sizes tried are 13 and 9. The expected width is measured
        // with the latter, so fontSize overrides the font's own height.
        props.font = font (regularFont, 14.0f);
        props.fontSize = c.fontSize;
        props.squareTickBox = c.square;
        props.text = "Save";

        const auto box = QELCheckBox::createFromProps (props);
        // The caption is measured with three trailing spaces, which widen the box beyond the bare
        // text.
        const auto expected = roundHalfUp (c.tickSize)
                            + textWidthRoundedUp (font (regularFont, (float) c.fontSize), "Save   ");
        EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (3, 4, expected, 20)) << c.fontSize << c.square;
    }
}

TEST_F (QELCheckBoxTest, FittingToANewCaptionKeepsThePositionAndHeight)
{
    auto props = squareBox();
    auto box = QELCheckBox::createFromProps (props);
    // The width of 300 must give way to the fitted one. The other three numbers differ from the
    // record's 0, 0 and 20, so a fit that went back to the record's bounds would show.
    box->setBounds (5, 6, 300, 22);
    box->setButtonText ("Ask before quitting");
    box->fitWidthToText();

    EXPECT_EQ (box->getBounds(),
               juce::Rectangle<int> (5, 6, 12 + textWidthRoundedUp (font (regularFont, 12.0f), "Ask before quitting   "),
                                     22));
}

TEST_F (QELCheckBoxTest, TheRecordSetsColoursTooltipAndFocus)
{
    const auto box = QELCheckBox::createFromProps (squareBox());
    EXPECT_EQ (box->getButtonText(), "Save");
    EXPECT_EQ (box->findColour (juce::ToggleButton::textColourId), textColour);
    EXPECT_EQ (box->findColour (juce::ToggleButton::tickColourId), tickColour);
    EXPECT_EQ (box->findColour (juce::ToggleButton::tickDisabledColourId), tickDisabled);
    EXPECT_EQ (box->findColour (juce::TextButton::buttonColourId), boxColour);
    EXPECT_EQ (box->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xffd3d3d3));
    EXPECT_TRUE (box->getWantsKeyboardFocus());
    EXPECT_TRUE (box->getClickingTogglesState());

    auto withTip = squareBox();
    withTip.toolTip = "Saves the preset";
    EXPECT_EQ (QELCheckBox::createFromProps (withTip)->getTooltip(), "Saves the preset");

    // This constructor takes no record, so the bounds stay empty and the caption colour is left to
    // the look-and-feel.
    QELCheckBox plain ("Plain", font (regularFont, 14.0f), 14);
    EXPECT_EQ (plain.getProperties().fontSize, 14);
    EXPECT_EQ (plain.getProperties().maxLines, 1);
    EXPECT_FALSE (plain.isColourSpecified (juce::ToggleButton::textColourId)) << "no colours are set";
    EXPECT_TRUE (plain.getBounds().isEmpty());
}

//==============================================================================
TEST_F (QELCheckBoxTest, TheTickBoxSitsByItsSideAndKind)
{
    struct Case
    {
        bool square, left, afterText;
        float tickX;
        int captionX;
    };

    // A 200 x 20 box with font size 10: the look-and-feel's box is 11 wide, the square one 10.
    const auto captionWidth = textWidthRoundedUp (font (regularFont, 10.0f), "Save   ");
    // The left square box ends at 2 + 10 = 12, six pixels before its caption at 18; the other ends
    // at 4 + 11 = 15, one before 16. On the right both stay 2 px from the edge, at 188 and 187.
    // After the text the gap is 8 px for the square box and 5 px for the other, and the caption
    // starts at 0.
    const Case cases[] = {
        { true, true, false, 2.0f, 18 },
        { false, true, false, 4.0f, 16 },
        { true, false, false, 200.0f - 10.0f - 2.0f, 0 },
        { false, false, false, 200.0f - 11.0f - 2.0f, 0 },
        { true, false, true, (float) captionWidth + 10.0f + 8.0f, 0 },
        { false, false, true, (float) captionWidth + 11.0f + 5.0f, 0 },
    };

    for (const auto& c : cases)
    {
        // fontSize is not set, so the record's 10 applies, not the font's 14, and gives tick boxes
        // of 10 and 10 * 1.1 = 11.
        CheckBoxProperties props;
        props.bounds = { 0, 0, 200, 20 };
        props.font = font (regularFont, 14.0f);
        props.squareTickBox = c.square;
        props.leftTickBox = c.left;
        props.tickAfterText = c.afterText;
        QELCheckBox box ("Save", props);

        const auto layout = box.getLayout();
        const auto size = c.square ? 10.0f : 11.0f;
        SCOPED_TRACE (juce::String (c.square ? "square " : "look-and-feel ") + (c.left ? "left" : "right")
                      + (c.afterText ? " after text" : ""));
        EXPECT_FLOAT_EQ (layout.tickBox.getX(), c.tickX);
        EXPECT_FLOAT_EQ (layout.tickBox.getY(), (20.0f - size) * 0.5f);
        EXPECT_FLOAT_EQ (layout.tickBox.getWidth(), size);
        EXPECT_EQ (layout.caption, juce::Rectangle<int> (c.captionX, 0, captionWidth, 20));
    }
}

TEST_F (QELCheckBoxTest, TheLookAndFeelDrawsItsTickBoxWithTheButtonsState)
{
    // Declared before the box so that it outlives the component pointing at it.
    TickBoxRecorder recorder;
    CheckBoxProperties props;
    props.bounds = { 0, 0, 120, 20 };
    props.fontSize = 10;
    QELCheckBox box ("Save", props);
    box.setLookAndFeel (&recorder);

    box.setToggleState (true, juce::dontSendNotification);
    box.setState (juce::Button::buttonOver);
    paintToImage (box);
    ASSERT_EQ (recorder.calls, 1);
    EXPECT_EQ (recorder.area, juce::Rectangle<float> (4.0f, 4.5f, 11.0f, 11.0f));
    EXPECT_TRUE (recorder.wasTicked);
    EXPECT_TRUE (recorder.wasEnabled);
    EXPECT_TRUE (recorder.wasHighlighted);
    EXPECT_FALSE (recorder.wasDown);

    box.setEnabled (false);
    paintToImage (box);
    EXPECT_FALSE (recorder.wasEnabled);
    box.setLookAndFeel (nullptr);
}

TEST_F (QELCheckBoxTest, ADisabledSquareBoxFadesItsFillThinsItsOutlineAndTicksInTheDisabledColour)
{
    auto box = QELCheckBox::createFromProps (squareBox());
    // The faded fill is partly transparent, so it is painted over a solid colour to give a known
    // blend.
    const auto background = juce::Colours::black;
    const juce::Rectangle<int> tickBox (2, 4, 12, 12);

    const auto paintedWhile = [&box, background] (bool enabled, bool on, juce::Button::ButtonState state)
    {
        box->setEnabled (enabled);
        box->setToggleState (on, juce::dontSendNotification);
        // Set last, because a juce button works out its state again from the mouse when its
        // enablement changes.
        box->setState (state);
        return paintToImage (*box, background);
    };

    const auto normal = paintedWhile (true, false, juce::Button::buttonNormal);
    const auto over = paintedWhile (true, false, juce::Button::buttonOver);
    const auto disabled = paintedWhile (false, false, juce::Button::buttonNormal);

    EXPECT_EQ (pixelAt (normal, 8, 10), boxColour);
    // 0x99 is 153 of 255, an opacity of 0.6: over black the blue part 0xa0 = 160 drops to 96.
    EXPECT_TRUE (isNear (pixelAt (disabled, 8, 10), background.overlaidWith (boxColour.withAlpha ((juce::uint8) 0x99)), 1));

    // Just above the box only the outline shows, the fainter the thinner it is: 0.3, 0.5, 1.1.
    const auto outline = [] (const juce::Image& image) { return pixelAt (image, 8, 3).getBrightness(); };
    EXPECT_GT (outline (disabled), 0.0f);
    EXPECT_LT (outline (disabled), outline (normal));
    EXPECT_LT (outline (normal), outline (over));

    const auto ticked = paintedWhile (true, true, juce::Button::buttonNormal);
    // A tolerance of 30 and a count above 10 allow for the tick's blended edges, while the other
    // tick colour must be wholly absent.
    EXPECT_GT (countPixelsNear (ticked, tickBox, tickColour, 30), 10);
    EXPECT_EQ (countPixelsNear (ticked, tickBox, tickDisabled, 30), 0);

    const auto tickedDisabled = paintedWhile (false, true, juce::Button::buttonNormal);
    EXPECT_GT (countPixelsNear (tickedDisabled, tickBox, tickDisabled, 30), 10);
    EXPECT_EQ (countPixelsNear (tickedDisabled, tickBox, tickColour, 30), 0);
}

TEST_F (QELCheckBoxTest, TheCaptionFadesToTheDisabledOpacity)
{
    auto box = QELCheckBox::createFromProps (squareBox());
    const auto caption = box->getLayout().caption;

    EXPECT_EQ (maxAlpha (paintToImage (*box), caption), 255);

    box->setEnabled (false);
    // Half of 255 is 127.5, hence 128 with some room for rounding.
    EXPECT_NEAR (maxAlpha (paintToImage (*box), caption), 128, 2);

    // The setter writes to the record, and the next paint uses the new value: 0.8 * 255 = 204.
    box->setDisabledOpacity (0.8f);
    EXPECT_EQ (box->getProperties().disabledOpacity, 0.8f);
    EXPECT_NEAR (maxAlpha (paintToImage (*box), caption), 204, 2);
}

TEST_F (QELCheckBoxTest, WithTheTickBoxOnTheRightItHugsTheRightEdge)
{
    auto props = squareBox();
    props.leftTickBox = false;
    // Without a caption, nothing but the tick box colours these pixels. Its left edge is 100 - 2 -
    // 12 = 86.
    props.text = {};
    auto box = QELCheckBox::createFromProps (props);

    // The box spans 86 .. 98; its outline tints the pixels on either side of its edges.
    const auto image = paintToImage (*box);
    EXPECT_EQ (pixelAt (image, 87, 10), boxColour);
    EXPECT_EQ (pixelAt (image, 96, 10), boxColour);
    EXPECT_EQ (pixelAt (image, 86, 10).getAlpha(), 255);
    EXPECT_EQ (pixelAt (image, 97, 10).getAlpha(), 255);
    // Pixels 85 and 98 touch the edges and may be tinted by the outline, so the checks for
    // emptiness keep clear of them.
    EXPECT_TRUE (pixelAt (image, 99, 10).isTransparent()) << "two pixels in from the right edge";
    EXPECT_TRUE (pixelAt (image, 84, 10).isTransparent());
}

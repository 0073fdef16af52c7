/*
 * Checks how skin attributes become a label's bounds, font, colours, border and drawing.
 * Attributes are parsed into an XML element, readSkinProps turns that into a LabelStyle, and
 * createFromProps or applyProps puts the style on a QELLabelComponent. Tests then query the label
 * or paint it and compare pixels. Images painted without a background stay transparent where
 * nothing is drawn, so their alpha shows the text's opacity, while images on the dark background
 * serve for colour and position. Expected text sizes are measured with the same skin font, not
 * written as fixed numbers.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELLabelComponent.h"

using namespace WidgetTesting;

namespace
{
// Shares the route from an attribute string to a style or a label, and takes the skin and fonts
// from BuiltInSkinTest.
class QELLabelComponentTest : public BuiltInSkinTest
{
protected:
    /** Reads the attributes (with the regular skin font) into a style. */
    static LabelStyle read (const juce::String& attributes)
    {
        LabelStyle style;
        // The font goes in front of the given attributes, so a test that needs another font has to
        // build its own element, as the last one does.
        auto element = widgetElement (juce::String ("font=\"") + regularFont + "\" " + attributes);
        QELLabelComponent::readSkinProps (&skin(), element.get(), style);
        return style;
    }

    /** A visible label built from the attributes. */
    static std::unique_ptr<QELLabelComponent> create (const juce::String& attributes)
    {
        auto label = QELLabelComponent::createFromProps (read (attributes));
        // JUCE components start out invisible.
        label->setVisible (true);
        return label;
    }

    static juce::Colour textColour (const QELLabelComponent& label)
    {
        return label.findColour (juce::Label::textColourId);
    }
};

// Opaque, and unlike the colours the labels draw with, so ink on it can be told apart.
const juce::Colour background (0xff102030);
} // namespace

TEST_F (QELLabelComponentTest, ZeroSizeTakesTheTextWidthAndTheRoundedFontHeight)
{
    auto label = create ("bounds=\"10,20,0,0\" fontSize=\"16\" text=\"Hi\"");

    EXPECT_EQ (label->getPosition(), juce::Point<int> (10, 20));
    // A size of 0 x 0 asks the label to size itself: the text width rounded up plus 4, and for a
    // 16 px font a height of 16 + 4 = 20.
    EXPECT_EQ (label->getWidth(), textWidthRoundedUp (font (regularFont, 16.0f), "Hi") + 4);
    EXPECT_EQ (label->getHeight(), roundHalfUp (16.0) + 4);
    EXPECT_EQ (label->getText(), "Hi");
    EXPECT_EQ (label->getName(), "Hi");

    // A font height of 14.5 rounds half up, where the framework's rounding would give 14.
    auto halfHeight = create ("positionX=\"3\" positionY=\"4\" fontSize=\"14.5\" text=\"Hi\"");
    // 14.5 rounds up to 15, and 15 + 4 gives the 19 here. This label has no bounds attribute, so
    // its position comes from positionX and positionY and its size counts as zero.
    EXPECT_EQ (halfHeight->getBounds(), juce::Rectangle<int> (3, 4, textWidthRoundedUp (font (regularFont, 14.5f), "Hi") + 4, 19));

    // A size that is given is kept, whatever the text needs.
    auto sized = create ("bounds=\"1,2,50,30\" fontSize=\"16\" text=\"Hi\"");
    EXPECT_EQ (sized->getBounds(), juce::Rectangle<int> (1, 2, 50, 30));
}

TEST_F (QELLabelComponentTest, ZeroSizeWithABackgroundImageTakesTheImageSize)
{
    const auto icon = skin().getImage ("png/dialog/icon_stop.png");
    // The text is present as well, so this shows that the image's size goes before the text's, and
    // that the extra 4 px are not added to it.
    auto label = create ("bounds=\"0,0,0,0\" fontSize=\"16\" text=\"Hi\" backgroundImage=\"png/dialog/icon_stop.png\"");
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, icon.getWidth(), icon.getHeight()));

    // An image the archive lacks gives the skin's fallback image, and its size.
    const auto fallback = skin().getImage (SkinManager::fallbackImageName);
    auto missing = create ("bounds=\"0,0,0,0\" text=\"Hi\" backgroundImage=\"png/absent.png\"");
    EXPECT_EQ (missing->getBounds(), juce::Rectangle<int> (0, 0, fallback.getWidth(), fallback.getHeight()));
}

TEST_F (QELLabelComponentTest, StateColoursFollowHoverAndSelection)
{
    const juce::Colour normal (0xff112233), over (0xff445566), selected (0xff778899);
    auto plain = create ("bounds=\"0,0,40,20\" text=\"Hi\" fontColor=\"FF112233\"");
    // The font is large so that some letter strokes cover whole pixels; the pixel check at the end
    // allows a difference of just 2 from the pure colour.
    auto stateful = create ("bounds=\"0,0,40,24\" fontSize=\"20\" text=\"Hi\" normalTextColor=\"FF112233\" "
                            "mouseOverTextColor=\"FF445566\" selectedTextColor=\"FF778899\" "
                            "mouseOverBgColor=\"FF010203\"");

    // Hover is still tracked without state colours; it just does not change the text colour.
    plain->mouseEnter (mouseEventIn (*plain));
    EXPECT_TRUE (plain->isHovered());
    EXPECT_EQ (textColour (*plain), normal) << "fontColor alone does not turn the state colours on";
    plain->setSelected (true);
    EXPECT_EQ (textColour (*plain), normal);

    EXPECT_EQ (textColour (*stateful), normal);
    stateful->mouseEnter (mouseEventIn (*stateful));
    EXPECT_EQ (textColour (*stateful), over);
    EXPECT_EQ (stateful->findColour (juce::Label::backgroundColourId), juce::Colour (0xff010203));
    stateful->setSelected (true);
    EXPECT_EQ (textColour (*stateful), selected) << "the selected pair wins over hover";
    // The pointer has not left, so ending the selection must bring back the hover colour and not
    // the normal one. Hover and selection are therefore kept apart, and the colour is chosen from
    // both.
    stateful->setSelected (false);
    EXPECT_EQ (textColour (*stateful), over);
    stateful->mouseExit (mouseEventIn (*stateful));
    EXPECT_EQ (textColour (*stateful), normal);

    // A disabled label takes no hover.
    stateful->setEnabled (false);
    // The label was left before it was disabled, so a hover seen here could come from this call
    // alone.
    stateful->mouseEnter (mouseEventIn (*stateful));
    EXPECT_FALSE (stateful->isHovered());
    EXPECT_EQ (textColour (*stateful), normal);

    // The colours reach the pixels.
    stateful->setEnabled (true);
    stateful->mouseEnter (mouseEventIn (*stateful));
    EXPECT_GT (countPixelsNear (paintToImage (*stateful), stateful->getLocalBounds(), over, 2), 0);
}

TEST_F (QELLabelComponentTest, NoColourAttributeGivesTransparentText)
{
    auto label = create ("bounds=\"0,0,40,20\" fontSize=\"16\" text=\"Hi\"");
    // The text is still there but fully transparent. Tests below use this to draw lines without
    // letters getting in the way.
    EXPECT_EQ (textColour (*label), juce::Colour (0x00000000));
    EXPECT_EQ (inkBounds (paintToImage (*label, background), background), juce::Rectangle<int>());
}

TEST_F (QELLabelComponentTest, GroupLineStylesAreWordsOrNumbers)
{
    const struct
    {
        const char* text;
        // Words match in either case, a number is taken as it is, and an unknown word or an empty
        // string gives 0, the same as down.
        int style;
    } cases[] = { { "UP", 1 }, { "up", 1 }, { "Down", 0 }, { "NONE", 2 }, { "7", 7 }, { "sideways", 0 }, { "", 0 } };

    for (auto& c : cases)
    {
        auto style = read (juce::String ("groupLinesColor=\"FFFFFFFF\" groupLinesStyle=\"") + c.text + "\"");
        EXPECT_TRUE (style.groupLinesOn);
        EXPECT_EQ (style.groupLinesStyle, c.style) << c.text;
    }

    // It is the colour that switches the lines on; a style without one has no effect.
    EXPECT_FALSE (read ("groupLinesStyle=\"up\"").groupLinesOn) << "no colour, no lines";
}

TEST_F (QELLabelComponentTest, GroupLineTicksPointUpOrDown)
{
    const juce::Colour lines (0xffff0000);
    const struct
    {
        const char* style;
        // The number 7 is kept in the style but draws its tick like down.
        bool tickAtTop, tickAtBottom;
    } cases[] = { { "up", true, false }, { "down", false, true }, { "7", false, true }, { "none", false, false } };

    for (auto& c : cases)
    {
        auto label = create (juce::String ("bounds=\"0,0,100,20\" textJustify=\"left\" text=\"Hi\" fontSize=\"12\" "
                                           "groupLinesColor=\"FFFF0000\" groupLinesWidth=\"2\" groupLinesStyle=\"")
                             + c.style + "\"");
        const auto image = paintToImage (*label, background);

        // A left-justified label draws only the right line, with its tick at the right edge.
        EXPECT_TRUE (isNear (pixelAt (image, 90, 10), lines)) << c.style;
        // The line runs at mid-height, near y = 10, and the tick goes from it to the top or bottom
        // edge. Rows 2 and 17 are far enough from the line to catch the tick alone.
        EXPECT_EQ (isNear (pixelAt (image, 99, 2), lines), c.tickAtTop) << c.style;
        EXPECT_EQ (isNear (pixelAt (image, 99, 17), lines), c.tickAtBottom) << c.style;
        EXPECT_FALSE (isNear (pixelAt (image, 1, 10), lines)) << c.style;
    }
}

TEST_F (QELLabelComponentTest, CentredGroupLinesLeaveRoomForTheText)
{
    const juce::Colour lines (0xffff0000);
    const auto attributes = juce::String ("bounds=\"0,0,200,20\" textJustify=\"centred\" fontSize=\"12\" "
                                          "groupLinesColor=\"FFFF0000\" groupLinesWidth=\"2\" groupLinesStyle=\"none\" ");

    auto empty = create (attributes);
    auto image = paintToImage (*empty, background);
    // With no text there is no gap, so row 10 is solid from x = 2 to 198.
    EXPECT_EQ (countPixelsNear (image, { 2, 10, 196, 1 }, lines), 196) << "the two lines meet in the middle";

    auto titled = create (attributes + "text=\"Title\"");
    image = paintToImage (*titled, background);
    // The gap is as wide as the text with two spaces added, and is centred on x = 100. If it were
    // 40 px, the lines would end at 80 and start again at 120.
    const auto gap = textWidthRoundedUp (font (regularFont, 12.0f), "Title  ");
    EXPECT_TRUE (isNear (pixelAt (image, 100 - gap / 2 - 3, 10), lines));
    EXPECT_TRUE (isNear (pixelAt (image, 100 + gap / 2 + 3, 10), lines));
    // Starts and ends 1 px inside the gap so that rounding at its edges does not count. For a gap
    // of 40 that is columns 81 to 118.
    EXPECT_EQ (countPixelsNear (image, { 100 - gap / 2 + 1, 10, gap - 2, 1 }, lines), 0);
}

TEST_F (QELLabelComponentTest, CharacterMaskFadesTheTailOfAOneLineLabel)
{
    const juce::String text ("ABCDEFGHIJKLMNO");
    const auto textFont = font (regularFont, 16.0f);
    // The text is left-justified with no border, so it starts at x = 0 and the width of its first
    // ten letters is where the masked ones begin.
    const auto headWidth = roundHalfUp (textWidth (textFont, "ABCDEFGHIJ"));
    // The 30 px to spare keep the text from being squeezed or cut, which would move the place
    // where the mask starts.
    const auto attributes = "bounds=\"0,0," + juce::String (textWidthRoundedUp (textFont, text) + 30)
                          + ",22\" fontSize=\"16\" textJustify=\"centredLeft\" borderSize=\"0\" "
                            "fontColor=\"FFFFFFFF\" useCharMask=\"1\" charMaskIndex=\"10\" charMaskAlpha=\"0.25\" text=\""
                          + text + "\" ";

    auto oneLine = create (attributes);
    auto image = paintToImage (*oneLine);
    EXPECT_GT (maxAlpha (image, { 0, 0, headWidth - 2, 22 }), 250);
    // Letters from index 10 on are drawn at a quarter of full alpha: 0.25 x 255 = 64. The 2 px on
    // either side of the boundary leave out edges where a full and a faded letter may meet.
    EXPECT_NEAR (maxAlpha (image, { headWidth + 2, 0, oneLine->getWidth() - headWidth - 2, 22 }), 64, 3);

    // Two lines by the line budget: the mask is ignored.
    auto twoLines = create (attributes + "maxLineCount=\"2\"");
    image = paintToImage (*twoLines);
    EXPECT_GT (maxAlpha (image, { headWidth + 2, 0, twoLines->getWidth() - headWidth - 2, 22 }), 250);

    // Two lines by height: ignored too.
    twoLines = create (attributes.replace (",22\"", ",40\""));
    image = paintToImage (*twoLines);
    EXPECT_GT (maxAlpha (image, image.getBounds().withTrimmedLeft (headWidth + 2)), 250);
}

TEST_F (QELLabelComponentTest, EmptyTextAndDisabledTextAlphas)
{
    auto empty = create ("bounds=\"0,0,120,20\" fontSize=\"14\" fontColor=\"FFFFFFFF\" emptyText=\"Name\" "
                         "emptyTextAlpha=\"0.4\"");
    // 0.4 x 255 = 102. The label has no text, so the placeholder is what gets drawn.
    EXPECT_NEAR (maxAlpha (paintToImage (*empty), empty->getLocalBounds()), 102, 3) << "shown at its alpha while enabled";

    auto label = create ("bounds=\"0,0,120,20\" fontSize=\"14\" fontColor=\"FFFFFFFF\" text=\"Name\"");
    EXPECT_GT (maxAlpha (paintToImage (*label), label->getLocalBounds()), 250);
    label->setEnabled (false);
    // A disabled label draws its text at half alpha: 0.5 x 255 = 127.5, or about 128.
    EXPECT_NEAR (maxAlpha (paintToImage (*label), label->getLocalBounds()), 128, 3);
    // Gives full alpha again while the label is still disabled, so the fading can be turned off
    // without enabling it.
    label->setUseDisabledAlpha (false);
    EXPECT_GT (maxAlpha (paintToImage (*label), label->getLocalBounds()), 250);

    auto styled = create ("bounds=\"0,0,120,20\" fontSize=\"14\" fontColor=\"FFFFFFFF\" text=\"Name\" useAlpha=\"1\" "
                          "alpha=\"0.3\"");
    styled->setEnabled (false);
    // 0.3 x 255 = 76.5. The style's alpha takes the place of the usual half; the two multiplied
    // would give about 38.
    EXPECT_NEAR (maxAlpha (paintToImage (*styled), styled->getLocalBounds()), 77, 3);
}

TEST_F (QELLabelComponentTest, DropShadowAndBorderFromTheSkin)
{
    auto shadowed = create ("bounds=\"0,0,40,20\" text=\"Hi\" useDropshadow=\"1\" dropshadowColor=\"80FF0000\" "
                            "dropshadowOffset=\"2,3\"");
    EXPECT_TRUE (shadowed->isDropShadowOn());
    // Reading the skin writes 0 over the style's own default, so a skin that wants a blurred
    // shadow has to give a radius.
    EXPECT_EQ (shadowed->getDropShadow().radius, 0) << "no radius in the skin gives 0, not the record's 4";
    EXPECT_EQ (shadowed->getDropShadow().colour, juce::Colour (0x80ff0000));
    EXPECT_EQ (shadowed->getDropShadow().offset, juce::Point<int> (2, 3));
    EXPECT_EQ (LabelStyle().dropShadowRadius, 4);

    // Applying a style without a shadow must remove the one already there, so a label can be
    // restyled in place.
    QELLabelComponent::applyProps (*shadowed, read ("bounds=\"0,0,40,20\" text=\"Hi\""));
    EXPECT_FALSE (shadowed->isDropShadowOn());

    const auto defaultBorder = QELLabelComponent().getBorderSize();
    EXPECT_EQ (create ("bounds=\"0,0,40,20\" borderSize=\"0\"")->getBorderSize(), juce::BorderSize<int> (0));
    // A missing borderSize leaves the component's own border, which is different from an explicit
    // 0.
    EXPECT_EQ (create ("bounds=\"0,0,40,20\"")->getBorderSize(), defaultBorder);
    // Guards the two checks above: if the default were 0 as well, they could not tell a missing
    // attribute from a zero.
    EXPECT_NE (defaultBorder, juce::BorderSize<int> (0));
}

TEST_F (QELLabelComponentTest, InvalidRecordChangesNothing)
{
    auto element = widgetElement ("bounds=\"1,2,30,40\" text=\"Hi\"");
    LabelStyle style;

    // Without a skin nothing is read: the width stays 0 although the element says 30. The valid
    // flag stays false, which is what applyProps goes by.
    QELLabelComponent::readSkinProps (nullptr, element.get(), style);
    EXPECT_FALSE (style.valid);
    EXPECT_EQ (style.width, 0);

    QELLabelComponent::readSkinProps (&skin(), nullptr, style);
    EXPECT_FALSE (style.valid);

    QELLabelComponent label (5, 6, 70, 80, "keep", "Keep", juce::Font(), 12.0f, juce::Colours::red,
                             juce::Justification::centred);
    // If the invalid style were applied, its zero size and empty text would replace what the
    // constructor set.
    QELLabelComponent::applyProps (label, style);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 6, 70, 80));
    EXPECT_EQ (label.getText(), "Keep");
    EXPECT_EQ (textColour (label), juce::Colours::red);

    juce::Colour colours[6];
    // False means that the state colours are not in use, yet the array is filled all the same.
    EXPECT_FALSE (label.getStateColours (colours));
    EXPECT_EQ (colours[4], juce::Colours::red) << "the pairs start from the constructor's colours";
}

TEST_F (QELLabelComponentTest, DrawableWinsOverImage)
{
    const auto base = juce::String ("bounds=\"0,0,24,24\" backgroundImagePlacement=\"0,0,24,24\" ");
    auto both = create (base + "backgroundImage=\"png/dialog/icon_stop.png\" backgroundSvg=\"svg/titlebar/settings.svg\"");
    auto drawingOnly = create (base + "backgroundSvg=\"svg/titlebar/settings.svg\"");
    auto imageOnly = create (base + "backgroundImage=\"png/dialog/icon_stop.png\"");

    const auto painted = paintToImage (*both, background);
    const auto drawing = paintToImage (*drawingOnly, background);
    const auto image = paintToImage (*imageOnly, background);
    // Counts for each pixel of the label with both backgrounds whether it equals the label with
    // the drawing alone, and whether it equals the one with the image alone.
    int sameAsDrawing = 0, sameAsImage = 0;

    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            sameAsDrawing += painted.getPixelAt (x, y) == drawing.getPixelAt (x, y) ? 1 : 0;
            sameAsImage += painted.getPixelAt (x, y) == image.getPixelAt (x, y) ? 1 : 0;
        }

    EXPECT_EQ (sameAsDrawing, 24 * 24);
    // Shows that the two sources really look different. If they were alike, the full match above
    // would prove nothing.
    EXPECT_LT (sameAsImage, 24 * 24);
}

TEST_F (QELLabelComponentTest, TextEndsBeforeADrawingPlacedAtTheRightEnd)
{
    // A drop-down's value: its arrow is the label's own drawing at the right end of the field.
    const auto base = juce::String ("bounds=\"0,0,88,24\" fontSize=\"13\" borderSize=\"6\" textJustify=\"centredLeft\" "
                                    "normalTextColor=\"FFFFFFFF\" backgroundSvg=\"svg/dropdown/arrow.svg\" "
                                    "backgroundSvgPlacement=\"72,9,10,6\" ");
    auto longText = create (base + "text=\"Preset Prompt 12 and more\"");
    // The same label without text serves as the reference: a pixel that differs between the two
    // can only come from the text.
    auto noText = create (base);

    const auto withText = paintToImage (*longText, background);
    const auto arrowOnly = paintToImage (*noText, background);
    // The arrow covers x = 72 to 82. The compared strip begins 2 px before it and runs to the
    // label's right edge at 88.
    const juce::Rectangle<int> arrowColumn { 70, 0, 18, 24 };
    int differing = 0;

    for (int y = arrowColumn.getY(); y < arrowColumn.getBottom(); ++y)
        for (int x = arrowColumn.getX(); x < arrowColumn.getRight(); ++x)
            differing += withText.getPixelAt (x, y) != arrowOnly.getPixelAt (x, y) ? 1 : 0;

    // The text is too long for the field on purpose, so it would run into the strip if it were not
    // cut short.
    EXPECT_EQ (differing, 0) << "no text is drawn beside or under the arrow";
    EXPECT_GT (countPixelsNotNear (withText, { 6, 0, 60, 24 }, background), 0) << "the text is drawn before it";

    // A drawing that covers the label is a background: the text keeps the whole label.
    auto covered = create ("bounds=\"0,0,88,24\" fontSize=\"13\" borderSize=\"6\" textJustify=\"centredRight\" "
                           "normalTextColor=\"FFFFFFFF\" backgroundSvg=\"svg/dropdown/arrow.svg\" "
                           "backgroundSvgPlacement=\"0,0,88,24\" text=\"Gain\"");
    // Same label without a drawing. Right-justified text with a border of 6 ends near x = 88 - 6 =
    // 82, so columns 70 to 81 are where the end of the word is expected.
    auto bare = create ("bounds=\"0,0,88,24\" fontSize=\"13\" borderSize=\"6\" textJustify=\"centredRight\" "
                        "normalTextColor=\"FFFFFFFF\" text=\"Gain\"");
    const auto coveredImage = paintToImage (*covered, background);
    const auto bareImage = paintToImage (*bare, background);
    EXPECT_GT (countPixelsNotNear (coveredImage, { 70, 0, 12, 24 }, background), 0);
    EXPECT_GT (countPixelsNotNear (bareImage, { 70, 0, 12, 24 }, background), 0);
}

TEST_F (QELLabelComponentTest, BackgroundFieldFillsOnlyItsRectangle)
{
    auto label = create ("bounds=\"0,0,40,20\" borderSize=\"0\" normalBgColor=\"FF00FF00\" bgField=\"10,5,20,10\"");
    const auto image = paintToImage (*label, background);
    // The field spans x = 10 to 30 and y = 5 to 15, so (20, 10) lies inside it and (5, 10)
    // outside.
    EXPECT_TRUE (isNear (pixelAt (image, 20, 10), juce::Colours::lime));
    EXPECT_TRUE (isNear (pixelAt (image, 5, 10), background));

    // The height alone is not enough to keep the field on. The point checked is the one that was
    // outside the field before.
    label->setBackgroundField ({ 0, 0, 0, 10 }, 0.0f);
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*label, background), 5, 10), juce::Colours::lime))
        << "a field without width is off: the whole label is filled";
}

TEST_F (QELLabelComponentTest, FitsItsWidthToTheTextAndThreeSpaces)
{
    auto label = create ("bounds=\"4,5,10,20\" fontSize=\"15\" text=\"Gain\"");
    label->fitWidthToText();
    // Only the width changes. The room at the end is three spaces in the label's font, not the
    // fixed 4 px used when a label sizes itself.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (4, 5, textWidthRoundedUp (font (regularFont, 15.0f), "Gain   "), 20));
}

TEST_F (QELLabelComponentTest, EditorTakesTheInputRestrictionsAndTheTextBecomesTheValueText)
{
    auto label = create ("bounds=\"0,0,80,20\" text=\"1\"");
    label->setAccessibilityLabel ("Level");
    // Set before the editor is opened, since the restrictions are handed to the editor when it is
    // shown.
    label->setInputRestrictions (3, "0123456789");
    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    // Fatal on failure, because the pointer is used right below.
    ASSERT_NE (editor, nullptr);

    // Removes the 1 taken over from the label, which would otherwise count towards the limit of
    // three characters.
    editor->setText ({}, false);
    editor->insertTextAtCaret ("12a345");
    // Foreign characters go first and the length is cut afterwards: 12a345 becomes 12345 and then
    // 123. Cutting first would leave 12a and then 12.
    EXPECT_EQ (editor->getText(), "123") << "over-long and foreign characters are refused";

    // The argument tells whether to discard the edit; false takes the typed text into the label.
    // That also updates the value text and the title, which is built from the accessibility label
    // and the value.
    label->hideEditor (false);
    EXPECT_EQ (label->getText(), "123");
    EXPECT_EQ (label->getValueText(), "123");
    EXPECT_EQ (label->getTitle(), "Level: 123");

    // A length of 0 together with the characters "0" lifts the restrictions. Taken literally, the
    // set would refuse each of the letters typed below.
    label->setInputRestrictions (0, "0");
    label->showEditor();
    // The editor is fetched again because JUCE deletes it when it is hidden, so the pointer from
    // above is no longer valid. The old text opens selected, so the insertion replaces it.
    label->getCurrentTextEditor()->insertTextAtCaret ("abcdef");
    EXPECT_EQ (label->getCurrentTextEditor()->getText(), "abcdef");
    label->hideEditor (true);
}

TEST_F (QELLabelComponentTest, FontsAndDrawingsTheArchiveLacksFallBack)
{
    LabelStyle style;
    // Built directly and not through read(), which would put the regular font in front.
    auto element = widgetElement ("font=\"Fonts/absent.ttf\" fontSize=\"12\" backgroundSvg=\"svg/absent.svg\" text=\"Hi\"");
    QELLabelComponent::readSkinProps (&skin(), element.get(), style);

    // Missing resources do not make the style invalid. The font falls back to the skin's fallback
    // typeface at the size asked for, and the drawing is left null.
    EXPECT_TRUE (style.valid);
    EXPECT_EQ (style.font.getTypefacePtr(), skin().getTypeface (SkinManager::fallbackTypefaceName));
    EXPECT_EQ (style.font.getHeight(), 12.0f);
    EXPECT_EQ (style.backgroundDrawable, nullptr);

    // Creating a label must cope with the null drawing and still use the fallback font.
    auto label = QELLabelComponent::createFromProps (style);
    EXPECT_EQ (label->getFont().getTypefacePtr(), style.font.getTypefacePtr());
}

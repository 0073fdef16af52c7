/*
 * Checks two widgets through their properties and painted pixels. The multi-line label has to
 * behave as fixed text although it takes mouse and key input: a drag must leave no visible trace
 * and keys must not alter the text. The overlay paints either a plain colour or an image with a
 * caption, depending on whether an image is set.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELMultiLineLabelComponent.h"

using namespace WidgetTesting;

namespace
{
class MultiLineLabel : public BuiltInSkinTest
{
protected:
    static std::unique_ptr<QELMultiLineLabelComponent> makeLabel (const juce::String& fontName)
    {
        // The text is too long for one line of 240 px, so a drag downwards passes over wrapped
        // lines.
        return std::make_unique<QELMultiLineLabelComponent> (
            &skin(), 10, 20, 240, 80, "firmwareNote",
            "Keep the device connected while the firmware is sent. This can take several minutes.",
            juce::Colour (0xff2e3034), juce::Colour (0xffe0e3e6), fontName);
    }
};
} // namespace

TEST_F (MultiLineLabel, IsAReadOnlyWrappedTextInItsFont)
{
    const auto label = makeLabel (regularFont);

    EXPECT_EQ (label->getName(), "firmwareNote");
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (10, 20, 240, 80));
    EXPECT_EQ (label->getInitialWidth(), 240);
    EXPECT_EQ (label->getInitialHeight(), 80);
    EXPECT_TRUE (label->isMultiLine());
    EXPECT_TRUE (label->isReadOnly());
    EXPECT_FALSE (label->isCaretVisible());
    EXPECT_TRUE (label->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (label->getFont().getTypefaceName(), font (regularFont, 14.0f).getTypefaceName());
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);

    // An empty font name leaves the font a plain text editor has. Asking a fresh editor for it
    // avoids naming a typeface here.
    const auto defaultFont = juce::TextEditor().getFont();
    const auto plain = makeLabel ({});
    EXPECT_EQ (plain->getFont().getTypefaceName(), defaultFont.getTypefaceName());
    EXPECT_FLOAT_EQ (plain->getFont().getHeight(), defaultFont.getHeight());

    // Without a skin there is nowhere to look the font name up, yet construction must succeed and
    // keep the text.
    const QELMultiLineLabelComponent noSkin (nullptr, 0, 0, 100, 40, "n", "Text", juce::Colours::black,
                                             juce::Colours::white, regularFont);
    EXPECT_EQ (noSkin.getText(), "Text");
}

TEST_F (MultiLineLabel, DraggingShowsNoSelectionAndTypingChangesNothing)
{
    const auto label = makeLabel (regularFont);
    label->setVisible (true);
    const auto before = paintToImage (*label);
    const auto text = label->getText();

    // Press, drag and release from near the start of the text to a lower line, the gesture that
    // would select text in an ordinary editor.
    label->mouseDown (mouseEventAt (*label, { 6.0f, 8.0f }));
    label->mouseDrag (mouseEventAt (*label, { 200.0f, 40.0f }));
    label->mouseUp (mouseEventAt (*label, { 200.0f, 40.0f }));
    const auto after = paintToImage (*label);

    // A selection may exist as long as it cannot be seen, so the pictures are compared and not the
    // selection range.
    int differing = 0;

    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            differing += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "a selection is drawn in the background's colours";

    // One printing key and three editing keys, each able to change an editable text.
    for (auto key : { juce::KeyPress ('x', {}, 'x'), juce::KeyPress (juce::KeyPress::backspaceKey),
                      juce::KeyPress (juce::KeyPress::deleteKey), juce::KeyPress (juce::KeyPress::returnKey) })
        label->keyPressed (key);

    EXPECT_EQ (label->getText(), text);
}

TEST (QELOverlay, FillsWithItsColourWithoutAnImageElseDrawsTheImageAndCaption)
{
    QELOverlay overlay;
    overlay.setSize (40, 30);
    overlay.fillColour = juce::Colour (0xff336699);
    // The last pixel of a 40 x 30 overlay shows that the fill reaches the far corner.
    EXPECT_EQ (paintToImage (overlay).getPixelAt (39, 29), juce::Colour (0xff336699));

    // The fill colour stays set from above, so the transparent pixel checked below shows that
    // having an image suppresses it.
    overlay.image = juce::Image (juce::Image::ARGB, 10, 10, true);
    overlay.image.clear (overlay.image.getBounds(), juce::Colours::red);
    overlay.caption = "Hi";
    overlay.captionColour = juce::Colours::white;
    overlay.captionArea = { 0, 12, 40, 18 };

    const auto image = paintToImage (overlay);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (juce::Colours::red));
    EXPECT_EQ (image.getPixelAt (30, 5).getAlpha(), 0) << "no fill beside the image";
    EXPECT_GT (maxAlpha (image, { 0, 12, 40, 18 }), 100) << "the caption";
}

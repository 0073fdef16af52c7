/*
 * Builds LEDs from skin attributes, paints them into an image and reads pixels back, so the colour
 * checks rest on what is drawn. The tests switch an LED through JUCE's enabled flag, set on the
 * LED itself or on its parent. Without images it shows a filled shape with an outline; with an on
 * image it shows one picture per state and takes its size from the on image. The last test follows
 * the same path with LEDs defined in the built-in skin.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELLedComponent.h"

using namespace WidgetTesting;

namespace
{
class QELLedComponentTest : public BuiltInSkinTest
{
protected:
    // The element is destroyed on return, so the LED is always painted after its XML has gone and
    // must not depend on it.
    static std::unique_ptr<QELLedComponent> fromSkin (const juce::String& attributes)
    {
        auto element = widgetElement (attributes);
        return QELLedComponent::createFromSkin (&skin(), element.get(), "led");
    }

    // For a 20 x 20 LED this reads pixel (10, 10), well inside the outline, so the result is the
    // fill.
    static juce::Colour centreOf (QELLedComponent& led)
    {
        const auto image = paintToImage (led);
        return pixelAt (image, image.getWidth() / 2, image.getHeight() / 2);
    }
};
} // namespace

TEST_F (QELLedComponentTest, AnEnabledLedIsOnUnlessAParentIsDisabled)
{
    auto led = fromSkin ("bounds=\"3,4,20,20\" strokeWidth=\"1\" strokeColor=\"black\" fillColorOn=\"qelYellow\" "
                         "fillColorOff=\"FF202020\"");
    ASSERT_NE (led, nullptr);
    EXPECT_FALSE (led->isImageMode());
    EXPECT_EQ (led->getBounds(), juce::Rectangle<int> (3, 4, 20, 20));
    EXPECT_EQ (centreOf (*led), juce::Colour (0xffffbc00));

    led->setEnabled (false);
    EXPECT_EQ (centreOf (*led), juce::Colour (0xff202020));

    juce::Component parent;
    // The parent does not take ownership. It is declared after led, so it is destroyed first and
    // detaches the LED while that still exists.
    parent.addAndMakeVisible (*led);
    // The LED's own flag goes back on before the parent is disabled, so the off colour can only
    // come from the parent.
    led->setEnabled (true);
    parent.setEnabled (false);
    EXPECT_EQ (centreOf (*led), juce::Colour (0xff202020)) << "a disabled parent turns it off";

    parent.setEnabled (true);
    EXPECT_EQ (centreOf (*led), juce::Colour (0xffffbc00));
}

TEST_F (QELLedComponentTest, WithoutAnOffColourOnlyTheOutlineShowsWhileOff)
{
    auto led = fromSkin ("positionX=\"1\" positionY=\"2\" width=\"20\" height=\"20\" strokeWidth=\"2\" "
                         "strokeColor=\"FF0000FF\" fillColorOn=\"FFFF0000\"");
    EXPECT_EQ (led->getBounds(), juce::Rectangle<int> (1, 2, 20, 20));
    led->setEnabled (false);

    const auto image = paintToImage (*led);
    EXPECT_TRUE (pixelAt (image, 10, 10).isTransparent());
    EXPECT_EQ (countPixelsNear (image, image.getBounds(), juce::Colour (0xffff0000), 60), 0);
    // Anti-aliasing can leave this edge pixel partly transparent, hence the exact check on blue
    // but a loose one on alpha.
    EXPECT_EQ (pixelAt (image, 10, 0).getBlue(), 255) << "the outline at the top of the ellipse";
    EXPECT_GT (pixelAt (image, 10, 0).getAlpha(), 100);
}

TEST_F (QELLedComponentTest, AnOnImageSetsTheSizeAndTheImagesFollowTheState)
{
    // The 99 x 99 size is there to lose against the size of the on image.
    auto led = fromSkin ("positionX=\"5\" positionY=\"6\" width=\"99\" height=\"99\" "
                         "imageOn=\"png/dialog/icon_stop_small.png\" imageOff=\"png/dialog/icon_warning_small.png\" "
                         "fillColorOn=\"FFFF0000\"");
    ASSERT_NE (led, nullptr);
    EXPECT_TRUE (led->isImageMode());
    EXPECT_EQ (led->getName(), "led");

    const auto onImage = skin().getImage ("png/dialog/icon_stop_small.png");
    const auto offImage = skin().getImage ("png/dialog/icon_warning_small.png");
    EXPECT_EQ (led->getBounds(), juce::Rectangle<int> (5, 6, onImage.getWidth(), onImage.getHeight()));

    // The first image sets the area compared. JUCE returns transparent black for pixels outside
    // the second.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (! isNear (a.getPixelAt (x, y), b.getPixelAt (x, y), 1))
                    return false;

        return true;
    };

    EXPECT_TRUE (same (paintToImage (*led), onImage));
    led->setEnabled (false);
    EXPECT_TRUE (same (paintToImage (*led), offImage));

    auto withoutOff = fromSkin ("imageOn=\"png/dialog/icon_stop_small.png\"");
    withoutOff->setEnabled (false);
    EXPECT_TRUE (inkBounds (paintToImage (*withoutOff), juce::Colours::transparentBlack, 0).isEmpty())
        << "a missing image draws nothing";
}

TEST_F (QELLedComponentTest, ReadsItsTooltipAndNeedsASkinAndAnElement)
{
    EXPECT_EQ (fromSkin ("width=\"8\" height=\"8\" toolTip=\"Tempo\"")->getTooltip(), "Tempo");
    EXPECT_EQ (fromSkin ("width=\"8\" height=\"8\" toolTip=\"\"")->getTooltip(), "");

    auto element = widgetElement ("width=\"8\"");
    EXPECT_EQ (QELLedComponent::createFromSkin (nullptr, element.get(), "led"), nullptr);
    EXPECT_EQ (QELLedComponent::createFromSkin (&skin(), nullptr, "led"), nullptr);

    // With two null images the position is kept and the size falls to 0 x 0.
    QELLedComponent noImage (1, 2, "empty", {}, {});
    EXPECT_EQ (noImage.getBounds(), juce::Rectangle<int> (1, 2, 0, 0));
}

TEST_F (QELLedComponentTest, TheBuiltInSkinsLedsLightUp)
{
    for (auto* name : { "ledSave", "ledTempo" })
    {
        auto led = QELLedComponent::createFromSkin (&skin(), findWidget ("GenericControls", name), name);
        ASSERT_NE (led, nullptr) << name;
        EXPECT_GE (led->getWidth(), 8) << name;
        EXPECT_FALSE (led->getTooltip().isEmpty()) << name;

        // The skin's colours are not fixed here: on must be opaque and differ from off.
        const auto on = centreOf (*led);
        led->setEnabled (false);
        EXPECT_NE (centreOf (*led), on) << name;
        EXPECT_EQ (on.getAlpha(), 255) << name;
    }
}

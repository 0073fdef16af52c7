#include "support/BuiltInResources.h"
#include "widgets/QELDrawableButton.h"

#include <gtest/gtest.h>

namespace
{
struct BuiltInSkin
{
    BuiltInSkin()
    {
        auto archive = BuiltInResources::openArchive();
        skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0);
        skin.loadResources (*archive);
    }

    SkinManager skin;
};

std::unique_ptr<juce::XmlElement> widget (const juce::String& attributes)
{
    return juce::parseXML ("<Widget " + attributes + "/>");
}
} // namespace

TEST (QELDrawableButton, LayeredImagesStackDrawingsAndImagesInOrder)
{
    BuiltInSkin builtIn;
    std::unique_ptr<juce::Drawable> slot;

    QELDrawableButton::loadLayeredDrawable (&builtIn.skin, "svg/titlebar/pause.svg, png/dialog/icon_stop_small.png",
                                            slot);
    auto* composite = dynamic_cast<juce::DrawableComposite*> (slot.get());
    ASSERT_NE (composite, nullptr);
    ASSERT_EQ (composite->getNumChildComponents(), 2);
    EXPECT_NE (dynamic_cast<juce::DrawableImage*> (composite->getChildComponent (1)), nullptr);
    EXPECT_EQ (composite->getDrawableBounds(), juce::Rectangle<float> (0, 0, 24, 24));

    QELDrawableButton::loadLayeredDrawable (&builtIn.skin, "png/absent.png; svg/absent.svg", slot);
    composite = dynamic_cast<juce::DrawableComposite*> (slot.get());
    ASSERT_NE (composite, nullptr);
    ASSERT_EQ (composite->getNumChildComponents(), 1);
    auto* fallback = dynamic_cast<juce::DrawableImage*> (composite->getChildComponent (0));
    ASSERT_NE (fallback, nullptr);
    EXPECT_EQ (fallback->getImage().getWidth(), builtIn.skin.getImage (SkinManager::fallbackImageName).getWidth());

    auto* before = slot.get();
    QELDrawableButton::loadLayeredDrawable (&builtIn.skin, {}, slot);
    EXPECT_EQ (slot.get(), before);
}

TEST (QELDrawableButton, ReadsItsRecordFromASkinElement)
{
    BuiltInSkin builtIn;
    DrawableButtonProperties props;

    auto element = widget ("imageNormal=\"svg/titlebar/pause.svg\" positionX=\"7\" positionY=\"9\" style=\"Fancy\" "
                           "useOpacity=\"1\" opacityDown=\"1.7\" opacityOver=\"-2\" toolTip=\"Pause\"");
    QELDrawableButton::readSkinProps (&builtIn.skin, element.get(), props);

    EXPECT_EQ (props.bounds, juce::Rectangle<int> (7, 9, 22, 18));
    EXPECT_EQ (props.style, juce::DrawableButton::ImageRaw);
    EXPECT_EQ (props.toolTip, "Pause");
    EXPECT_EQ (props.opacityNormal, 1.0f);

    auto button = QELDrawableButton::createFromProps (props);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (7, 9, 22, 18));
    EXPECT_EQ (button->getTooltip(), "Pause");
    EXPECT_TRUE (button->isUsingOpacity());
    EXPECT_EQ (button->getOpacityDown(), 1.0f);
    EXPECT_EQ (button->getOpacityOver(), 0.0f);

    auto fitted = widget ("bounds=\"1;2;30;40\" style=\"ImageFitted\"");
    QELDrawableButton::readSkinProps (&builtIn.skin, fitted.get(), props);
    EXPECT_EQ (props.bounds, juce::Rectangle<int> (1, 2, 30, 40));
    EXPECT_EQ (props.style, juce::DrawableButton::ImageFitted);
    EXPECT_EQ (props.imageNormal, nullptr);
    EXPECT_FALSE (props.useOpacity);

    QELDrawableButton::readSkinProps (nullptr, fitted.get(), props);
    EXPECT_TRUE (props.bounds.isEmpty());
}

TEST (QELDrawableButton, PaintsItsSkinImage)
{
    BuiltInSkin builtIn;
    auto element = widget ("imageNormal=\"png/dialog/icon_stop_small.png\" positionX=\"0\" positionY=\"0\"");
    auto button = QELDrawableButton::createFromSkin (&builtIn.skin, *element);
    ASSERT_EQ (button->getBounds(), juce::Rectangle<int> (0, 0, 24, 24));

    const auto image = button->createComponentSnapshot (button->getLocalBounds(), false, 1.0f);
    const auto centre = image.getPixelAt (4, 12);
    EXPECT_EQ (centre.getARGB(), builtIn.skin.getImage ("png/dialog/icon_stop_small.png").getPixelAt (4, 12).getARGB());
    EXPECT_GT (centre.getAlpha(), 0);
}

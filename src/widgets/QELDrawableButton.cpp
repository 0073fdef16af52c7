#include "widgets/QELDrawableButton.h"

#include "skin/SkinValues.h"

namespace
{
int parseButtonStyle (const juce::String& text)
{
    if (text == "ImageFitted")
        return juce::DrawableButton::ImageFitted;
    if (text == "ImageAboveTextLabel")
        return juce::DrawableButton::ImageAboveTextLabel;
    if (text == "ImageOnButtonBackground")
        return juce::DrawableButton::ImageOnButtonBackground;
    if (text == "ImageStretched")
        return juce::DrawableButton::ImageStretched;
    return juce::DrawableButton::ImageRaw;
}
} // namespace

QELDrawableButton::QELDrawableButton (const juce::String& name, ButtonStyle buttonStyle)
    : juce::DrawableButton (name, buttonStyle)
{
}

void QELDrawableButton::loadLayeredDrawable (const SkinManager* skin, const juce::String& text,
                                             std::unique_ptr<juce::Drawable>& slot)
{
    if (text.isEmpty() || skin == nullptr)
        return;

    juce::StringArray tokens;
    tokens.addTokens (text, ",;", "");

    if (tokens.isEmpty())
        return;

    auto composite = std::make_unique<juce::DrawableComposite>();

    for (auto token : tokens)
    {
        token = token.trim();

        if (token.containsIgnoreCase (".svg"))
        {
            if (auto* drawing = skin->getDrawable (token, true))
                composite->addAndMakeVisible (drawing);
        }
        else if (token.containsIgnoreCase (".png"))
        {
            auto image = std::make_unique<juce::DrawableImage>();
            image->setImage (skin->getImage (token));
            composite->addAndMakeVisible (image.release());
        }
    }

    composite->resetBoundingBoxToContentArea();
    slot = std::move (composite);
}

void QELDrawableButton::readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                                       DrawableButtonProperties& props)
{
    props = DrawableButtonProperties();

    if (skin == nullptr || element == nullptr)
        return;

    loadLayeredDrawable (skin, element->getStringAttribute ("imageNormal"), props.imageNormal);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageOver"), props.imageOver);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageDown"), props.imageDown);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageNormalOn"), props.imageNormalOn);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageOverOn"), props.imageOverOn);
    loadLayeredDrawable (skin, element->getStringAttribute ("imageDownOn"), props.imageDownOn);

    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));
    else
        props.bounds.setPosition (element->getIntAttribute ("positionX"), element->getIntAttribute ("positionY"));

    if (props.imageNormal != nullptr)
    {
        const auto imageBounds = props.imageNormal->getDrawableBounds();

        if (props.bounds.getWidth() == 0)
            props.bounds.setWidth (juce::roundToInt (imageBounds.getWidth()));

        if (props.bounds.getHeight() == 0)
            props.bounds.setHeight (juce::roundToInt (imageBounds.getHeight()));
    }

    props.style = parseButtonStyle (element->getStringAttribute ("style"));
    props.toolTip = element->getStringAttribute ("toolTip");
    props.accessibilityLabel = element->getStringAttribute ("accessibilityLabel");
    props.useOpacity = element->getBoolAttribute ("useOpacity");
    props.opacityNormal = (float) element->getDoubleAttribute ("opacityNormal", 1.0);
    props.opacityDown = (float) element->getDoubleAttribute ("opacityDown", 1.0);
    props.opacityOver = (float) element->getDoubleAttribute ("opacityOver", 1.0);
}

std::unique_ptr<QELDrawableButton> QELDrawableButton::createFromProps (const DrawableButtonProperties& props)
{
    auto button = std::make_unique<QELDrawableButton> (juce::String(), (ButtonStyle) props.style);
    button->setBounds (props.bounds);
    button->setImages (props.imageNormal.get(), props.imageOver.get(), props.imageDown.get(), props.imageNormal.get(),
                       props.imageNormalOn.get(), props.imageOverOn.get(), props.imageDownOn.get(),
                       props.imageNormalOn.get());
    button->setTooltip (props.toolTip);
    button->setTitle (props.accessibilityLabel);
    button->setOpacities (props.useOpacity, props.opacityNormal, props.opacityDown, props.opacityOver);
    return button;
}

std::unique_ptr<QELDrawableButton> QELDrawableButton::createFromSkin (const SkinManager* skin,
                                                                      const juce::XmlElement& element)
{
    DrawableButtonProperties props;
    readSkinProps (skin, &element, props);
    return createFromProps (props);
}

void QELDrawableButton::setOpacities (bool newUseOpacity, float newNormal, float newDown, float newOver)
{
    if (newUseOpacity == useOpacity && newNormal == opacityNormal && newDown == opacityDown && newOver == opacityOver)
        return;

    useOpacity = newUseOpacity;
    opacityNormal = juce::jlimit (0.0f, 1.0f, newNormal);
    opacityDown = juce::jlimit (0.0f, 1.0f, newDown);
    opacityOver = juce::jlimit (0.0f, 1.0f, newOver);
    buttonStateChanged();
}

void QELDrawableButton::buttonStateChanged()
{
    juce::DrawableButton::buttonStateChanged();

    auto* shown = getCurrentImage();

    if (shown == nullptr || !isEnabled() || !useOpacity)
        return;

    switch (getState())
    {
        case buttonDown: shown->setAlpha (opacityDown); break;
        case buttonOver: shown->setAlpha (opacityOver); break;
        case buttonNormal: shown->setAlpha (opacityNormal); break;
    }
}

void QELDrawableButton::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

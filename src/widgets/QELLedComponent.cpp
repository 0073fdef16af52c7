/*
 * Draws an indicator lamp whose on or off state is the component's own enabled flag, so callers
 * switch it with setEnabled(). It paints either a pair of images or a filled, outlined ellipse,
 * and the constructor used fixes which. The skin factory picks that constructor by whether the
 * element's on image loads.
 */
#include "widgets/QELLedComponent.h"

#include "skin/SkinValues.h"

QELLedComponent::QELLedComponent (int x, int y, int width, int height, float strokeWidthToUse,
                                  juce::Colour strokeColourToUse, juce::Colour fillColourOnToUse,
                                  juce::Colour fillColourOffToUse)
    : strokeWidth (strokeWidthToUse),
      strokeColour (strokeColourToUse),
      fillColourOn (fillColourOnToUse),
      fillColourOff (fillColourOffToUse)
{
    setBounds (x, y, width, height);
}

QELLedComponent::QELLedComponent (int x, int y, const juce::String& ledName, const juce::Image& onImage,
                                  const juce::Image& offImage)
    : juce::Component (ledName),
      imageMode (true),
      imageOn (onImage),
      imageOff (offImage)
{
    // The on image alone sets the size; an off image of another size is stretched to it when
    // painted.
    setBounds (x, y, imageOn.getWidth(), imageOn.getHeight());
}

QELLedComponent::~QELLedComponent() = default;

std::unique_ptr<QELLedComponent> QELLedComponent::createFromSkin (const SkinManager* skin,
                                                                  const juce::XmlElement* element,
                                                                  const juce::String& ledName)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    // A set "bounds" attribute wins over the four single ones, each of which counts as 0 when
    // absent.
    const auto bounds = isSkinAttributeSet (e, "bounds")
                          ? parseIntRectangle (e.getStringAttribute ("bounds"))
                          : juce::Rectangle<int> (e.getIntAttribute ("positionX"), e.getIntAttribute ("positionY"),
                                                  e.getIntAttribute ("width"), e.getIntAttribute ("height"));

    // A missing attribute gives a null image, which the validity tests here and in paint() rely
    // on.
    const auto imageOf = [skin, &e] (const char* attributeName)
    {
        return e.hasAttribute (attributeName) ? skin->getImage (e.getStringAttribute (attributeName)) : juce::Image();
    };

    const auto onImage = imageOf ("imageOn");
    std::unique_ptr<QELLedComponent> led;

    // With a valid on image only the position of the bounds counts: 10, 20, 50, 50 with a 16 x 16
    // image gives a 16 x 16 lamp at 10, 20. Otherwise "imageOff" is ignored and the ellipse is
    // used.
    if (onImage.isValid())
        led = std::make_unique<QELLedComponent> (bounds.getX(), bounds.getY(), ledName, onImage,
                                                 imageOf ("imageOff"));
    else
        led = std::make_unique<QELLedComponent> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                                 (float) e.getDoubleAttribute ("strokeWidth"),
                                                 parseSkinColour (e.getStringAttribute ("strokeColor")),
                                                 parseSkinColour (e.getStringAttribute ("fillColorOn")),
                                                 parseSkinColour (e.getStringAttribute ("fillColorOff")));

    const auto toolTip = e.getStringAttribute ("toolTip");

    if (toolTip.isNotEmpty())
        led->setTooltip (toolTip);

    return led;
}

void QELLedComponent::enablementChanged()
{
    repaint();
}

void QELLedComponent::paint (juce::Graphics& g)
{
    // isEnabled() also takes in the parents, so disabling a parent turns the lamp off.
    const auto isOn = isEnabled();

    if (imageMode)
    {
        const auto& image = isOn ? imageOn : imageOff;

        // Without a valid off image, a disabled lamp paints nothing.
        if (image.isValid())
            g.drawImage (image, getLocalBounds().toFloat());

        return;
    }

    const auto area = getLocalBounds().toFloat();
    g.setColour (isOn ? fillColourOn : fillColourOff);
    g.fillEllipse (area);

    // Drawn after the fill so that the outline stays on top at the rim.
    g.setColour (strokeColour);
    g.drawEllipse (area, strokeWidth);
}

/*
 * Paints background, image and border in that order, so the border lies on top; both setters store
 * their values and ask for a repaint.
 */
#include "widgets/QELBorderedImageComponent.h"

QELBorderedImageComponent::QELBorderedImageComponent (const juce::String& name)
    : juce::ImageComponent (name)
{
}

void QELBorderedImageComponent::setBackground (std::optional<juce::Colour> colour)
{
    background = colour;
    repaint();
}

void QELBorderedImageComponent::setBorder (float width, juce::Colour colour)
{
    // A negative width would make reduced() enlarge the image area beyond the component.
    borderWidth = juce::jmax (0.0f, width);
    borderColour = colour;
    repaint();
}

void QELBorderedImageComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    if (background.has_value())
    {
        g.setColour (*background);
        g.fillRect (bounds);
    }

    // With a width of 3, a component of 100 by 50 leaves 94 by 44; from 25 up nothing is left and
    // the image is skipped.
    const auto inside = bounds.reduced (borderWidth);
    const auto picture = getImage();

    if (picture.isValid() && ! inside.isEmpty())
    {
        // Otherwise the alpha of a translucent background colour would carry over to the image.
        g.setOpacity (1.0f);
        g.drawImage (picture, inside, getImagePlacement());
    }

    if (borderWidth > 0.0f)
    {
        g.setColour (borderColour);
        g.drawRect (bounds, borderWidth);
    }
}

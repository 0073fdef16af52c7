/*
 * Draws an image stretched to a chosen size at the top-left corner, whatever the component's own
 * size, and keeps one owned child above it.
 */
#include "widgets/QELGraphComponent.h"

void QELGraphComponent::setImage (const juce::Image& newImage, int width, int height)
{
    image = newImage;
    imageWidth = width;
    imageHeight = height;
    repaint();
}

void QELGraphComponent::setOwnedChild (std::unique_ptr<juce::Component> child)
{
    // The old child leaves the component before the assignment below deletes it.
    if (ownedChild != nullptr)
        removeChildComponent (ownedChild.get());

    ownedChild = std::move (child);

    if (ownedChild != nullptr)
        addAndMakeVisible (*ownedChild);
}

void QELGraphComponent::paint (juce::Graphics& g)
{
    if (image.isValid() && imageWidth > 0 && imageHeight > 0)
        g.drawImage (image, 0, 0, imageWidth, imageHeight, 0, 0, image.getWidth(), image.getHeight());
}

void QELGraphComponent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

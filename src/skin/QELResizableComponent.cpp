/*
 * Scales a component, and the scalable components below it, through one path. setScale() stores
 * the factor and calls the subclass's applyScale(), which can use applyScaleToComponent() for
 * itself and applyScaleToChild() to hand the same factor down. Enlarging is done with a transform
 * on the component, so the recorded unscaled bounds are not changed by it. Two free functions draw
 * dashed outlines.
 */
#include "skin/QELResizableComponent.h"

#include "skin/Rounding.h"

void QELResizableComponent::setScale (double newScale, bool apply)
{
    scale = newScale;
    applyScale (apply);
}

void QELResizableComponent::storeUnscaledBoundsIfEmpty (juce::Rectangle<int> bounds)
{
    if (unscaledBounds.getWidth() <= 0 || unscaledBounds.getHeight() <= 0)
        unscaledBounds = bounds;
}

void QELResizableComponent::setUnscaledBounds (int x, int y, int width, int height)
{
    unscaledBounds = { x, y, width, height };
}

juce::Rectangle<int> QELResizableComponent::getScaledRectangle (juce::Rectangle<int> rectangle, double factor)
{
    // Each value is rounded alone, so the right edge may differ from the scaled right edge: x 1
    // and width 1 at factor 1.5 both give 2, a right edge of 4, where 2 * 1.5 is 3.
    const auto scaled = [factor] (int value) { return roundHalfToEven (value * factor); };

    return { scaled (rectangle.getX()), scaled (rectangle.getY()), scaled (rectangle.getWidth()),
             scaled (rectangle.getHeight()) };
}

void QELResizableComponent::applyScaleToComponent (juce::Component& component, bool apply)
{
    storeUnscaledBoundsIfEmpty (component.getBounds());

    if (apply)
        component.setTransform (juce::AffineTransform::scale ((float) scale));
}

void QELResizableComponent::applyScaleToChild (QELResizableComponent& child, bool apply)
{
    child.scale = scale;
    child.applyScale (apply);
}

void drawDashedRect (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float thickness)
{
    juce::Path outline;
    const auto x = (float) area.getX(), y = (float) area.getY();
    const auto right = (float) area.getRight(), bottom = (float) area.getBottom();
    outline.startNewSubPath (x, y);
    outline.lineTo (right, y);
    outline.lineTo (right, bottom);
    outline.lineTo (x, bottom);
    outline.lineTo (x, y);

    const float dashLengths[] = { 3.0f, 3.0f };
    juce::Path dashed;
    juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, outline, dashLengths, 2, {}, 1.0f);

    g.setColour (colour);
    g.fillPath (dashed);
}

void drawDashedComponentOutline (juce::Graphics& g, const juce::Component& component, float thickness)
{
    // The bounds grow by 2 on every side: 10, 10, 20, 20 becomes 8, 8, 24, 24.
    if (component.isVisible())
        drawDashedRect (g, component.getBounds().expanded (2), juce::Colours::white, thickness);
}

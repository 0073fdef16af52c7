/*
 * Draws one solid ellipse into its rectangle; setCircle() replaces rectangle and colour together,
 * and paint() shows the new pair.
 */
#include "widgets/QELCircle.h"

QELCircle::QELCircle (juce::Rectangle<float> area, juce::Colour colour)
    : circleArea (area), circleColour (colour)
{
}

void QELCircle::setCircle (juce::Rectangle<float> area, juce::Colour colour)
{
    circleArea = area;
    circleColour = colour;
    repaint();
}

void QELCircle::paint (juce::Graphics& g)
{
    g.setColour (circleColour);
    g.fillEllipse (circleArea);
}

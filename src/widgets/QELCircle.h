#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A filled ellipse of one colour in a rectangle of the component, as decoration. */
class QELCircle : public juce::Component
{
public:
    /** An ellipse in the area (in the component's coordinates) filled with the colour. */
    QELCircle (juce::Rectangle<float> area, juce::Colour colour);

    /** Moves and recolours the ellipse; repaints. */
    void setCircle (juce::Rectangle<float> area, juce::Colour colour);

    void paint (juce::Graphics& g) override;

private:
    juce::Rectangle<float> circleArea;
    juce::Colour circleColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELCircle)
};

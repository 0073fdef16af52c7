#pragma once

#include "params/QELEffectParam.h"
#include "skin/QELResizableComponent.h"

/**
    An image meter that is a parameter control: a background image with the part of a fill
    image that the value covers drawn over it, from one of four edges, and an optional text.

    The value is a raw 16-bit device value; its proportion of the parameter's range (clamped to
    0..1, 0 for an empty range) decides how much of the fill image shows. A press reports
    ParamChangeKind::click.
*/
class QELMeterComponent : public juce::Component,
                          public QELEffectParam_Impl,
                          public QELResizableComponent
{
public:
    /** Where the fill grows from. */
    enum Direction
    {
        leftToRight = 0,
        rightToLeft = 1,
        topToBottom = 2,
        bottomToTop = 3
    };

    /** A meter drawing both images with their top-left corner at the position. */
    QELMeterComponent (const juce::Image& backgroundImage, const juce::Image& fillImage, juce::Point<int> position,
                       int direction);

    /** Shows the text, fitted into the rectangle on at most two lines; an empty text shows
        nothing. */
    void setText (const juce::String& text, const juce::Font& font, juce::Colour colour,
                  juce::Justification justification, juce::Rectangle<int> rectangle);

    /** The value's proportion of the range, 0..1. */
    double getNormalisedValue() const noexcept { return normalised; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;

    /** Stores the raw value and places the fill. */
    void setValue (juce::uint16 newValue) override;
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;
    void rangeChanged() override { recompute(); }
    void refreshDisplay() override { repaint(); }

private:
    void recompute();

    juce::Image background, fill;
    juce::Point<int> position;
    int direction = leftToRight;
    double normalised = 0.0;
    bool textShown = false;
    juce::Font font;
    juce::Colour textColour;
    juce::Justification justification { juce::Justification::centred };
    juce::Rectangle<int> textRect;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELMeterComponent)
};

/*
 * Shows a raw 16-bit value by uncovering part of a fill image. Values arrive through setValue(),
 * directly or from showDeviceValue(); recompute() turns them into a proportion of the parameter's
 * range, which paint() uses to cut out the visible strip. The raw value is kept, so a changed
 * range can be applied to it again.
 */
#include "widgets/QELMeterComponent.h"

QELMeterComponent::QELMeterComponent (const juce::Image& backgroundImage, const juce::Image& fillImage,
                                      juce::Point<int> imagePosition, int fillDirection)
    : background (backgroundImage), fill (fillImage), position (imagePosition), direction (fillDirection)
{
}

void QELMeterComponent::setText (const juce::String& newText, const juce::Font& newFont, juce::Colour colour,
                                 juce::Justification newJustification, juce::Rectangle<int> rectangle)
{
    text = newText;
    textShown = newText.isNotEmpty();
    font = newFont;
    textColour = colour;
    justification = newJustification;
    textRect = rectangle;
    repaint();
}

void QELMeterComponent::mouseDown (const juce::MouseEvent&)
{
    sendParamChange (ParamChangeKind::click, false, 0);
}

void QELMeterComponent::setValue (juce::uint16 newValue)
{
    value = newValue;
    recompute();
}

void QELMeterComponent::showDeviceValue (juce::uint16 deviceValue, juce::uint16, const juce::String&)
{
    setValue (deviceValue);
}

void QELMeterComponent::recompute()
{
    // A range of 0..200 and a value of 50 give 0.25. The test for high > low keeps an empty or
    // reversed range from being divided by.
    const auto low = (double) getMinimum(), high = (double) getMaximum();
    normalised = high > low ? juce::jlimit (0.0, 1.0, ((double) value - low) / (high - low)) : 0.0;
    repaint();
}

void QELMeterComponent::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, position.x, position.y);

    const auto iw = fill.getWidth(), ih = fill.getHeight();
    // Truncated, so the last column or row shows only at the full proportion.
    const auto columns = (int) (iw * normalised), rows = (int) (ih * normalised);
    juce::Rectangle<int> part;

    // The strip is in the fill image's coordinates and is drawn at the same offset and size, so it
    // stays in register as it grows. For bottomToTop, 80 rows at 0.25 give 20 rows starting at row
    // 60. An unknown direction leaves the strip empty.
    switch (direction)
    {
        case leftToRight: part = { 0, 0, columns, ih }; break;
        case rightToLeft: part = { iw - columns, 0, columns, ih }; break;
        case topToBottom: part = { 0, 0, iw, rows }; break;
        case bottomToTop: part = { 0, ih - rows, iw, rows }; break;
        default: break;
    }

    // An empty part draws nothing (and would be scaled by 0 / 0).
    if (fill.isValid() && ! part.isEmpty())
        g.drawImage (fill, position.x + part.getX(), position.y + part.getY(), part.getWidth(), part.getHeight(),
                     part.getX(), part.getY(), part.getWidth(), part.getHeight());

    if (textShown)
    {
        g.setFont (font);
        g.setColour (textColour);
        g.drawFittedText (text, textRect, justification, 2, 1.0f);
    }
}

void QELMeterComponent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

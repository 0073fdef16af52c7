/*
 * Cuts the slider's text off from its value: stored text is shown, typed numbers go to listeners.
 */
#include "widgets/QELSlider.h"

juce::String QELSlider::getTextFromValue (double)
{
    return valueText;
}

double QELSlider::getValueFromText (const juce::String& text)
{
    typedValue = text.getFloatValue();
    // The number is stored first because listeners read it during this call.
    barListeners.call ([this] (BarListener& listener) { listener.valueEntered (*this); });
    return getValue();
}

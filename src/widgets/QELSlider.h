#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A juce::Slider whose text box shows a text given from outside (the device's value text)
    rather than one made from the slider's value, and whose typed numbers go to its bar
    listeners instead of moving the slider: the device decides what a typed number means.
*/
class QELSlider : public juce::Slider
{
public:
    /** Told of every number typed into the text box and accepted. */
    class BarListener
    {
    public:
        virtual ~BarListener() = default;

        /** The slider's typedValue holds the number. */
        virtual void valueEntered (QELSlider& slider) = 0;
    };

    QELSlider() = default;

    void addBarListener (BarListener* listener) { barListeners.add (listener); }

    /** The text the text box shows; refresh the box with updateText() after a change. */
    void setValueText (const juce::String& text) { valueText = text; }
    const juce::String& getValueText() const noexcept { return valueText; }

    /** The number of the text typed last; 0 for a text that is not a number. */
    float getTypedValue() const noexcept { return typedValue; }

    /** The value text, whatever the value. */
    juce::String getTextFromValue (double value) override;

    /** Stores the typed text's number, tells the bar listeners, and answers the current value
        so that the slider stays where it is. */
    double getValueFromText (const juce::String& text) override;

private:
    juce::String valueText;
    float typedValue = 0.0f;
    juce::ListenerList<BarListener> barListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELSlider)
};

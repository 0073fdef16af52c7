#pragma once

#include "widgets/QELLabelComponent.h"
#include "widgets/QELSliderComponent.h"

/**
    A slider with three preset values: three clickable labels, each standing for one fixed value
    of the parameter, and two thumb images that show whether a modifier drives it. Pressing a
    label reports ParamChangeKind::typedValue with that label's value in getFloatValue(); a number
    typed into the readout is reported the same way with the number.

    Its face is simpler than the plain slider's: the track image and the parameter name, no
    slot, indicator or caption field.
*/
class TriStateSlider : public QELSliderComponent
{
public:
    static constexpr int numStates = 3;

    TriStateSlider();
    ~TriStateSlider() override;

    /** Replaces the label of the state (0..2) with one of this style standing for the value;
        the slider listens to its clicks. An index outside 0..2 changes nothing. */
    void setStateLabel (int index, const LabelStyle& style, juce::uint16 stateValue);

    QELLabelComponent* getStateLabel (int index) const noexcept;
    juce::uint16 getStateValue (int index) const noexcept;

    /** Copies of the thumb images shown while a modifier drives the parameter and otherwise;
        the thumb takes the one that applies. */
    void setModifierImages (const juce::Drawable* onImage, const juce::Drawable* offImage);

    /** The value of the label pressed last. */
    juce::uint16 getTriStateValue() const noexcept { return triStateValue; }

    //==============================================================================
    void paint (juce::Graphics& g) override;

    /** A state label's click reports its value; the readout's click and typed number pass on
        as on the plain slider. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The value of the label pressed last, or the number typed after it. */
    float getFloatValue() const override;

    void modifierActiveChanged() override;
    void modifierAssignableChanged() override;

private:
    struct StateLabel
    {
        std::unique_ptr<QELLabelComponent> label;
        juce::uint16 value = 0;
    };

    void showModifierImage();

    std::unique_ptr<juce::Drawable> modifierOnImage, modifierOffImage;
    StateLabel stateLabels[numStates];
    juce::uint16 triStateValue = 0;
    bool typedLast = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriStateSlider)
};

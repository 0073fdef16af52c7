/*
 * Adds preset labels to the plain slider and decides which value the slider reports. Label clicks
 * and readout changes both arrive in changeListenerCallback(): a click stores the label's value
 * and is announced here, while other sources go on to the base class. A flag remembers whether a
 * label or a typed number came last, and getFloatValue() follows it. The thumb image is chosen
 * again whenever the images or the modifier's state change.
 */
#include "widgets/TriStateSlider.h"

TriStateSlider::TriStateSlider() = default;

TriStateSlider::~TriStateSlider()
{
    for (auto& state : stateLabels)
        if (state.label != nullptr)
            state.label->removeChangeListener (this);
}

void TriStateSlider::setStateLabel (int index, const LabelStyle& style, juce::uint16 stateValue)
{
    if (! juce::isPositiveAndBelow (index, numStates))
        return;

    auto& state = stateLabels[index];

    // The old label is detached as listener and child while it still exists, as the assignment
    // below destroys it.
    if (state.label != nullptr)
    {
        state.label->removeChangeListener (this);
        removeChildComponent (state.label.get());
    }

    state.label = QELLabelComponent::createFromProps (style);
    state.label->setNotifyOnClick (true);
    state.label->addChangeListener (this);
    // Only the preset changes here. The value reported by the slider stays as it was until the new
    // label is clicked.
    state.value = stateValue;
    addAndMakeVisible (*state.label);
}

QELLabelComponent* TriStateSlider::getStateLabel (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numStates) ? stateLabels[index].label.get() : nullptr;
}

juce::uint16 TriStateSlider::getStateValue (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numStates) ? stateLabels[index].value : 0;
}

void TriStateSlider::setModifierImages (const juce::Drawable* onImage, const juce::Drawable* offImage)
{
    modifierOnImage = onImage != nullptr ? onImage->createCopy() : nullptr;
    modifierOffImage = offImage != nullptr ? offImage->createCopy() : nullptr;
    showModifierImage();
}

//==============================================================================
void TriStateSlider::paint (juce::Graphics& g)
{
    paintBackground (g);
    paintCaption (g);
}

void TriStateSlider::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto& state : stateLabels)
    {
        if (state.label != nullptr && source == static_cast<juce::ChangeBroadcaster*> (state.label.get()))
        {
            // Both fields are set before the change is sent, so that a listener calling
            // getFloatValue() in response already gets this label's value. With presets 0, 64 and
            // 127, a click on the second gives 64 even if 90 was typed before.
            triStateValue = state.value;
            typedLast = false;
            sendParamChange (ParamChangeKind::typedValue, false, 0);
            return;
        }
    }

    auto* valueReadout = getReadout();

    // Only a typed number switches the reported value away from the label; other readout changes
    // leave the flag alone. It is set before the base class handles the change, so getFloatValue()
    // is right by then.
    if (valueReadout != nullptr && source == static_cast<juce::ChangeBroadcaster*> (valueReadout)
        && valueReadout->getChangeKind() == ParamChangeKind::typedValue)
        typedLast = true;

    QELSliderComponent::changeListenerCallback (source);
}

float TriStateSlider::getFloatValue() const
{
    // A number typed after the last label press is what the user asked for: the owner sends it
    // rather than the label's value.
    return typedLast ? QELSliderComponent::getFloatValue() : (float) triStateValue;
}

void TriStateSlider::modifierActiveChanged()
{
    QELSliderComponent::modifierActiveChanged();
    showModifierImage();
}

void TriStateSlider::modifierAssignableChanged()
{
    QELSliderComponent::modifierAssignableChanged();
    showModifierImage();
}

void TriStateSlider::showModifierImage()
{
    auto* button = getThumb();

    // The on image decides whether modifier images are used at all: without it an off image has no
    // effect, and the thumb keeps the image it has.
    if (modifierOnImage == nullptr || ! isModifierAssignable() || button == nullptr)
        return;

    auto* image = isModifierActive() ? modifierOnImage.get() : modifierOffImage.get();

    if (image != nullptr)
        button->setImages (image, image);
}

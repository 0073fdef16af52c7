/*
 * Turns skin elements into labels and buttons with fixed behaviour, and changes the state of
 * widgets a dialog already has. createButton() builds on createLabel() and reads the same element
 * twice, once for the button and once for the caption over it. The functions keep no state, and
 * those that take pointers skip a null one, so a dialog can pass widgets its skin lacks.
 */
#include "UpdateSkinWidgets.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace UpdateSkinWidgets
{
juce::Rectangle<int> readBounds (const juce::XmlElement& widget)
{
    if (isSkinAttributeSet (widget, "bounds"))
        return parseIntRectangle (widget.getStringAttribute ("bounds"));

    // A missing attribute counts as 0.
    return { widget.getIntAttribute ("positionX"), widget.getIntAttribute ("positionY"), widget.getIntAttribute ("width"),
             widget.getIntAttribute ("height") };
}

std::unique_ptr<QELLabelComponent> createLabel (const SkinManager& skin, const juce::XmlElement& widget)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (&skin, &widget, style);
    auto label = QELLabelComponent::createFromProps (style);
    label->setEditable (false);
    label->setMinimumHorizontalScale (1.0f);
    return label;
}

std::unique_ptr<QELDrawableButton> createButton (const SkinManager& skin, const juce::XmlElement& widget,
                                                 juce::OwnedArray<QELLabelComponent>& captions)
{
    DrawableButtonProperties props;
    QELDrawableButton::readSkinProps (&skin, &widget, props);
    auto button = QELDrawableButton::createFromProps (props);
    const auto text = widget.getStringAttribute ("text");
    button->setButtonText (text);
    button->setTitle (text);

    if (text.isNotEmpty())
    {
        // The list owns the caption and the button only shows it, so the list must be kept for as
        // long as the text is to be seen.
        auto* caption = captions.add (createLabel (skin, widget));
        caption->setJustificationType (juce::Justification::centred);
        // Clicks have to reach the button, which the caption covers completely.
        caption->setInterceptsMouseClicks (false, false);
        caption->setBounds (button->getLocalBounds());
        button->addAndMakeVisible (caption);
    }

    return button;
}

void showOkayOnly (juce::Label* buttonLabel, juce::Component* okayButton, int okayCentreX, juce::Component* cancelButton)
{
    if (buttonLabel != nullptr)
        buttonLabel->setText ({}, juce::dontSendNotification);

    // The x given becomes OK's left edge; its y stays.
    if (okayButton != nullptr)
        okayButton->setTopLeftPosition (okayCentreX, okayButton->getY());

    if (cancelButton != nullptr)
        cancelButton->setVisible (false);
}

void setTranslucentDisabled (juce::Component* component, bool translucent)
{
    if (component == nullptr)
        return;

    component->setAlpha (translucent ? 0.3f : 1.0f);
    component->setEnabled (! translucent);
}

void closeDialog (juce::Component* component, int result)
{
    if (component == nullptr)
        return;

    // A component outside a dialog window has nothing to close.
    if (auto* window = component->findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}
} // namespace UpdateSkinWidgets

#pragma once

#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

class SkinManager;

/** The skin widgets that the update dialogs (the software update and the firmware update) build
    the same way. */
namespace UpdateSkinWidgets
{
/** A widget's "bounds", or else its positionX, positionY, width and height. */
juce::Rectangle<int> readBounds (const juce::XmlElement& widget);

/** A skin label that is not editable and never squeezed. */
std::unique_ptr<QELLabelComponent> createLabel (const SkinManager& skin, const juce::XmlElement& widget);

/** A skin button; when its element has a text, a label of the element's font and colour shows
    it centred over the button's images. The caption is kept in the given list. */
std::unique_ptr<QELDrawableButton> createButton (const SkinManager& skin, const juce::XmlElement& widget,
                                                 juce::OwnedArray<QELLabelComponent>& captions);

/** Turns an info panel into a notice with OK alone: the text over the buttons emptied, OK moved
    to the panel's centre position x and Cancel hidden. Any may be null. */
void showOkayOnly (juce::Label* buttonLabel, juce::Component* okayButton, int okayCentreX, juce::Component* cancelButton);

/** Makes the component translucent (0.3) and disabled, or opaque and enabled. */
void setTranslucentDisabled (juce::Component* component, bool translucent);

/** Ends the modal state of the dialog window that holds the component, with the result. */
void closeDialog (juce::Component* component, int result);
} // namespace UpdateSkinWidgets

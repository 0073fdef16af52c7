/*
 * Builds the plain look that the window's fields start with, and lays a skin's style over labels
 * that already exist. Both makeEditableField and applySkinStyle work through QELLabelComponent's
 * own property functions, so they only add what a LabelStyle leaves out.
 */
#include "setlists/SetListFieldStyle.h"

namespace SetListFieldStyle
{
LabelStyle textAt (juce::Rectangle<int> bounds)
{
    LabelStyle style;
    style.valid = true;
    style.x = bounds.getX();
    style.y = bounds.getY();
    style.width = bounds.getWidth();
    style.height = bounds.getHeight();
    style.fontSize = 14.0f;
    style.font = juce::Font (14.0f);
    style.fontColour = juce::Colours::black;
    style.justification = juce::Justification::centredLeft;
    style.borderSize = 4;
    return style;
}

std::unique_ptr<QELLabelComponent> makeEditableField (juce::Rectangle<int> bounds, const juce::String& title, int maxLength,
                                                      const juce::String& allowedCharacters)
{
    auto field = QELLabelComponent::createFromProps (textAt (bounds));
    field->setEditable (true, false, false);
    field->setInputRestrictions (maxLength, allowedCharacters);
    field->setColour (juce::Label::backgroundColourId, fieldColour);
    field->setColour (juce::Label::outlineColourId, outlineColour);
    field->setColour (juce::Label::outlineWhenEditingColourId, editingOutlineColour);
    field->setTitle (title);
    return field;
}

void applySkinStyle (QELLabelComponent& label, const LabelStyle& style, juce::Point<int> offset)
{
    if (! style.valid)
        return;

    QELLabelComponent::applyProps (label, style);
    // The offset is added to the bounds the label has now, so this must come after applyProps.
    // With an offset of (10, 58), a label at (5, 20) ends up at (15, 78).
    label.setBounds (label.getBounds() + offset);
}
} // namespace SetListFieldStyle

/*
 * Builds a label from a skin style and reports a click as soon as the mouse goes down, unless the
 * press asks for a popup menu.
 */
#include "ClickableLabel.h"

std::unique_ptr<ClickableLabel> ClickableLabel::create (const LabelStyle& style)
{
    auto label = std::make_unique<ClickableLabel>();
    QELLabelComponent::applyProps (*label, style);
    return label;
}

void ClickableLabel::mouseDown (const juce::MouseEvent& event)
{
    QELLabelComponent::mouseDown (event);

    if (! event.mods.isPopupMenu())
        sendParamChange (ParamChangeKind::click, false, 0);
}

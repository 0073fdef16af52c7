#include "ControlGestures.h"

#include "params/QELEffectParam.h"

namespace ControlGestures
{
void sendSecondaryPress (QELEffectParam& control)
{
    const auto openModifier = control.isRightClickModifier() && control.isModifierAssignable();
    control.sendParamChange (openModifier ? ParamChangeKind::openModifier : ParamChangeKind::contextMenu, false, 0);
}

void sendWheelStep (QELEffectParam& control, const juce::MouseWheelDetails& wheel)
{
    if (control.isWheelEnabled())
        control.sendParamChange (control.getWheelStepCommand ((wheel.deltaY > 0.0f) != control.isWheelReversed()), false, 0);
}

bool sendArrowStep (QELEffectParam& control, const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code != juce::KeyPress::upKey && code != juce::KeyPress::downKey)
        return false;

    control.sendParamChange (control.getWheelStepCommand (code == juce::KeyPress::upKey), false, 0);
    return true;
}

bool sendModifierKey (QELEffectParam& control, const juce::KeyPress& key)
{
    if (! isLetterKey (key, 'M') || key.getModifiers().isCtrlDown() || ! control.isModifierAssignable())
        return false;

    control.sendParamChange (ParamChangeKind::openModifier, false, 0);
    return true;
}

float positionToProportion (int position) noexcept
{
    return (float) juce::jlimit (0, 127, position) / 127.0f;
}

bool isLetterKey (const juce::KeyPress& key, char upper)
{
    const auto lower = (char) (upper - 'A' + 'a');
    const auto code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    return code == upper || code == lower || character == (juce::juce_wchar) upper
        || character == (juce::juce_wchar) lower;
}
} // namespace ControlGestures

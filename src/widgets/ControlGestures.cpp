/*
 * Turns mouse and key input into parameter change commands, which go out through the control's
 * sendParamChange(); no value is changed here. The key functions return whether they used the key,
 * and keyStep() decides the direction and size of a step for sendArrowStep().
 */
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
    // The comparison flips the direction when the wheel is reversed: a deltaY of 0.3 is true, and
    // true != true gives false, a step down.
    if (control.isWheelEnabled())
        control.sendParamChange (control.getWheelStepCommand ((wheel.deltaY > 0.0f) != control.isWheelReversed()), false, 0);
}

int keyStep (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return 1;

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return -1;

    // The arrows have already returned, so they step even with Ctrl held; the modifiers matter
    // only for the page keys below.
    const auto modifiers = key.getModifiers();

    if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return 0;

    if (code == juce::KeyPress::pageUpKey)
        return 2;

    return code == juce::KeyPress::pageDownKey ? -2 : 0;
}

bool sendArrowStep (QELEffectParam& control, const juce::KeyPress& key)
{
    const auto step = keyStep (key);

    if (step == 0)
        return false;

    // Only the page keys give 2 or -2. Arrows share the wheel's step command but not its
    // isWheelEnabled() test, so they work with the wheel off.
    if (step == 2 || step == -2)
        control.sendParamChange (step > 0 ? ParamChangeKind::stepUpCoarse : ParamChangeKind::stepDownCoarse, false, 0);
    else
        control.sendParamChange (control.getWheelStepCommand (step > 0), false, 0);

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
    // The cast comes before the division, which as integers would give 0 for every position below
    // 127. Position 64 gives about 0.504, and 200 is limited to 127 and gives 1.
    return (float) juce::jlimit (0, 127, position) / 127.0f;
}

bool isLetterKey (const juce::KeyPress& key, char upper)
{
    // For 'M' this is 77 - 65 + 97 = 109, 'm'. A match of either the key code or the typed
    // character is enough.
    const auto lower = (char) (upper - 'A' + 'a');
    const auto code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    return code == upper || code == lower || character == (juce::juce_wchar) upper
        || character == (juce::juce_wchar) lower;
}
} // namespace ControlGestures

/*
 * Holds what ties a control to its device parameter and carries user actions from the control to
 * its listeners. An action is stored as a kind and a data word under a lock, then announced by a
 * change message, after which listeners fetch both through the getters. In the other direction,
 * setters store a new presentation value first and then call a virtual hook, so that a hook reads
 * the new state. Wheel and arrow-key input is translated into the same step kinds.
 */
#include "QELEffectParam.h"

#include "ParamUnits.h"

QELEffectParam::QELEffectParam() = default;

QELEffectParam::~QELEffectParam() = default;

//==============================================================================
void QELEffectParam::getSelectedItemText (juce::String& text) const
{
    text.clear();
}

void QELEffectParam::endTextEntry()
{
}

bool QELEffectParam::isTextEntryActive() const
{
    return false;
}

QELEffectParam::SentValue QELEffectParam::getSentValue() const
{
    return { (float) getValue(), false };
}

void QELEffectParam::updateAccessibleTitle()
{
    // A name "Input\nGain" with value text "3.5 dB" on an assignable control without an active
    // modifier becomes "Input Gain: 3.5 dB, Modifier Disabled".
    auto title = (accessibilityLabel.isNotEmpty() ? accessibilityLabel : paramName)
                     .replaceCharacter ('\r', ' ')
                     .replaceCharacter ('\n', ' ');

    if (valueText.isNotEmpty())
        title << ": " << valueText;

    if (modifierAssignable)
        title << ", " << (modifierActive ? "Modifier Enabled" : "Modifier Disabled");

    // This class does not derive from Component, so the cast looks for one among the bases of the
    // concrete control; without one the title is dropped.
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->setTitle (title);
}

void QELEffectParam::sendParamChange (int kind, bool synchronous, int data)
{
    {
        // The inner scope releases the lock before anyone is notified, so listeners never run
        // while it is held. Kind and data are written under one lock, so two senders cannot
        // interleave their halves.
        const juce::ScopedLock sl (changeLock);
        changeKind = kind;
        changeData = data;
    }

    if (synchronous)
    {
        // Listeners run on the message thread only; other threads report asynchronously.
        JUCE_ASSERT_MESSAGE_THREAD
        sendSynchronousChangeMessage();
    }
    else
    {
        // Posts nothing while there are no listeners, and nothing more while a message waits.
        sendChangeMessage();
    }
}

int QELEffectParam::getChangeKind() const noexcept
{
    const juce::ScopedLock sl (changeLock);
    return changeKind;
}

int QELEffectParam::getChangeData() const noexcept
{
    const juce::ScopedLock sl (changeLock);
    return changeData;
}

//==============================================================================
bool QELEffectParam::getCommand (juce::uint16& out) const noexcept
{
    // A separate flag marks presence, since every 16-bit value, 0 included, can be a command.
    // Without one, the caller's variable is left untouched.
    if (hasCommand)
        out = command;

    return hasCommand;
}

void QELEffectParam::setCommand (juce::uint16 newCommand) noexcept
{
    command = newCommand;
    hasCommand = true;
}

bool QELEffectParam::getDynamicId (juce::uint16& out) const noexcept
{
    if (hasDynamicId)
        out = dynamicId;

    return hasDynamicId;
}

void QELEffectParam::setDynamicId (juce::uint16 id) noexcept
{
    dynamicId = id;
    hasDynamicId = true;
}

void QELEffectParam::addLockParamId (juce::uint16 id)
{
    lockParamIds.addIfNotAlreadyThere (id);
}

bool QELEffectParam::hasLockParamId (juce::uint16 id) const noexcept
{
    return lockParamIds.contains (id);
}

bool QELEffectParam::isShownFor (juce::uint16 controllingValue) const noexcept
{
    // With the values 2 and 3 listed, 2 shows the control and 5 hides it; invertControlling swaps
    // the two. Without a controlling parameter nothing counts as listed, so the result is
    // invertControlling itself.
    const auto listed = hasControllingParam && controllingValues.contains (controllingValue);
    return invertControlling ? ! listed : listed;
}

//==============================================================================
void QELEffectParam::setParamName (const juce::String& name)
{
    if (name == paramName)
        return;

    paramName = name;
    updateAccessibleTitle();
    refreshDisplay();
}

void QELEffectParam::setAccessibilityLabel (const juce::String& label)
{
    if (label == accessibilityLabel)
        return;

    accessibilityLabel = label;
    updateAccessibleTitle();
}

void QELEffectParam::setValueText (const juce::String& text)
{
    if (text == valueText)
        return;

    valueText = text;
    updateAccessibleTitle();
}

void QELEffectParam::setModifierActive (bool isActive)
{
    if (isActive == modifierActive)
        return;

    modifierActive = isActive;
    modifierActiveChanged();
}

void QELEffectParam::setModifierAssignable (bool isAssignable)
{
    if (isAssignable == modifierAssignable)
        return;

    modifierAssignable = isAssignable;
    modifierAssignableChanged();
}

void QELEffectParam::setUnits (int newUnitsId)
{
    // The id is stored before the text, so unitsChanged() already sees it. The hook depends on the
    // text alone: going from id 0 to id 9, which has no row, leaves the text empty and calls no
    // hook.
    unitsId = newUnitsId;
    setUnitsText (getUnitsTextForId (newUnitsId));
}

void QELEffectParam::setUnitsText (const juce::String& text)
{
    if (text == unitsText)
        return;

    unitsText = text;
    unitsChanged();
}

void QELEffectParam::setRange (float newMinimum, float newMaximum)
{
    // A NaN on either side compares unequal, so it always counts as a change.
    const auto minimumChanged = newMinimum != minimum;
    const auto maximumChanged = newMaximum != maximum;

    if (minimumChanged)
        minimum = newMinimum;

    if (maximumChanged)
        maximum = newMaximum;

    // Both sides are stored and the dirty mark is cleared before the hook, which runs once even
    // when both sides moved.
    rangeDirty = false;

    if (minimumChanged || maximumChanged)
        rangeChanged();
}

void QELEffectParam::setEditEnabled (bool shouldEdit)
{
    if (shouldEdit == editEnabled)
        return;

    editEnabled = shouldEdit;
    editEnabledChanged();
}

void QELEffectParam::setWheelEnabled (bool shouldUseWheel)
{
    if (shouldUseWheel == wheelEnabled)
        return;

    wheelEnabled = shouldUseWheel;
    // One hook serves both wheel settings, and the argument tells it which of them changed.
    wheelSettingsChanged (wheelEnabledSetting);
}

void QELEffectParam::setWheelReversed (bool shouldReverse)
{
    if (shouldReverse == wheelReversed)
        return;

    wheelReversed = shouldReverse;
    wheelSettingsChanged (wheelReversedSetting);
}

//==============================================================================
int QELEffectParam::getWheelStepCommand (bool up) const noexcept
{
    auto mode = wheelStepMode;

    // With mode 1 and Ctrl held the mode becomes 2, so a step down gives stepDownFine. A mode
    // other than 1 or 2 is not swapped and steps fine, as only 1 is coarse.
    if (isComboHeld (comboFine))
        mode = mode == 1 ? 2 : (mode == 2 ? 1 : mode);

    if (up)
        return mode == 1 ? ParamChangeKind::stepUpCoarse : ParamChangeKind::stepUpFine;

    return mode == 1 ? ParamChangeKind::stepDownCoarse : ParamChangeKind::stepDownFine;
}

bool QELEffectParam::isComboHeld (const KeyCombo& combo) noexcept
{
    const auto keys = juce::ModifierKeys::getCurrentModifiers();
    // All three keys must match, so Ctrl with Shift does not hold comboFine, and comboPlain is
    // held only while none of the three is down.
    return keys.isShiftDown() == combo.shift && keys.isCtrlDown() == combo.ctrl && keys.isAltDown() == combo.alt;
}

//==============================================================================
bool QELEffectParam_Impl::isOnDragHandle (const juce::MouseEvent& event)
{
    // The component the event began on must be the caption itself; once there is a caption, an
    // event on the rest of the control does not count.
    if (auto* caption = getCaptionComponent())
        return event.originalComponent == caption;

    return event.originalComponent == dynamic_cast<juce::Component*> (this);
}

bool QELEffectParam::sendArrowKeyStep (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    // Only Ctrl is looked at: unlike the wheel, arrow keys ignore wheelStepMode and comboFine, so
    // Ctrl with Shift still steps fine.
    const auto fine = key.getModifiers().isCtrlDown();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        sendParamChange (fine ? ParamChangeKind::stepUpFine : ParamChangeKind::stepUpCoarse, false, 0);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        sendParamChange (fine ? ParamChangeKind::stepDownFine : ParamChangeKind::stepDownCoarse, false, 0);
    else
        return false;

    return true;
}

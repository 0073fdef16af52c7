/*
 * Matches a block's parameter against the panel's controls and puts the value, its text and its
 * units into each match. A dispatch starts from one given control or from the search. Each target
 * then goes through its value request, the text display, the panel's hook and lastly its
 * visibility check. That check reads the controlling parameter from the effect manager's cache,
 * not from the value being dispatched, so it is only as current as the cache. The class keeps no
 * state beyond the panel reference and reads the panel's controls afresh on each call.
 */
#include "EffectEditorDispatch.h"

#include "EffectEditorContent.h"
#include "EffectEditorPages.h"

#include "EffectEditorHost.h"
#include "controls/ControlValueDisplay.h"
#include "controls/DropDownCtrl.h"
#include "controls/ParamValueBubble.h"
#include "controls/PelvoxControl.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectManager.h"
#include "controls/factory/ControlManager.h"
#include "params/ParamUnits.h"
#include "tools/MidiRemotePanel.h"
#include "tools/PickerWindow.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/QELSliderComponent.h"

namespace
{
/** Appends the match of one control: the control for its parameter, its companion for its
    secondary parameter. A Pelvox control shows its secondary parameter itself. */
void addMatch (QELEffectParam* control, juce::uint16 effectId, juce::uint16 paramId, juce::Array<QELEffectParam*>& out)
{
    // Null is accepted, so callers can pass an empty widget slot unchecked. The ids must be equal:
    // an effect id of 0 is not resolved to the current block here.
    if (control == nullptr || control->getEffectId() != effectId)
        return;

    // The main parameter is tested first, so a control with the same id in both roles is added
    // once, as itself.
    if (control->getParamId() == paramId)
        out.add (control);
    else if (control->getSecondaryParamId() == paramId && paramId != QELEffectParam::noParam)
    {
        if (auto* companion = control->getCompanionParam())
            out.add (companion);
        else if (dynamic_cast<PelvoxControl*> (control) != nullptr)
            out.add (control);
    }
}

} // namespace

//==============================================================================
void EffectEditorDispatch::findControls (juce::uint16 effectId, juce::uint16 paramId, juce::Array<QELEffectParam*>& out) const
{
    // Matches are appended in search order; the array is neither cleared first nor checked for
    // duplicates.
    for (auto* control : owner.pageControls)
        addMatch (control, effectId, paramId, out);

    addMatch (owner.widgets.dropdownType.get(), effectId, paramId, out);

    for (auto* control : owner.watcherControls)
        addMatch (control, effectId, paramId, out);

    if (auto* embeddedPanel = owner.pages->getEmbeddedPanel())
    {
        juce::Array<QELEffectParam*> tabControls;
        embeddedPanel->getCurrentTabControls (tabControls);

        for (auto* control : tabControls)
            addMatch (control, effectId, paramId, out);
    }
}

QELEffectParam* EffectEditorDispatch::findControl (juce::uint16 effectId, juce::uint16 paramId) const
{
    // The search order sets the priority: page controls, then the type drop-down, then the
    // watchers.
    juce::Array<QELEffectParam*> found;

    for (auto* control : owner.pageControls)
        addMatch (control, effectId, paramId, found);

    addMatch (owner.widgets.dropdownType.get(), effectId, paramId, found);

    for (auto* control : owner.watcherControls)
        addMatch (control, effectId, paramId, found);

    // getFirst() gives a null pointer when the array is empty.
    return found.getFirst();
}

//==============================================================================
void EffectEditorDispatch::dispatchParamValue (QELEffectParam* control, const ParamInfo& info)
{
    juce::Array<QELEffectParam*> targets;

    // A given control is taken as it is, without comparing its ids with those in info.
    if (control != nullptr)
        targets.add (control);
    else
        findControls (info.effectId, info.parameterId, targets);

    for (auto* target : targets)
    {
        target->valueRequest.takeValue (info.intValue);
        target->valueRequest.complete (info.text);

        // A value the device gives no text for is shown as the control places it in its range.
        auto shown = info;

        // The text is made per target because it depends on that control's range; the value
        // request above and the panel's hook below still get the original info.
        if (shown.text.isEmpty())
            shown.text = describeValueInRange (*target, info.value);

        target->setUnits (findUnitInText (shown.text));

        showParamValueInControl (target, shown);

        if (owner.widgets.valueBubble != nullptr && owner.widgets.valueBubble->paramId == info.parameterId)
            owner.widgets.valueBubble->setValueText (shown.text);

        owner.onValueDispatched (target, info);
        updateControlVisibility (target);
    }
}

void EffectEditorDispatch::updateControlVisibility (QELEffectParam* control)
{
    if (control == nullptr || ! control->hasControllingParam)
        return;

    auto* component = KR5ControlManager::asComponent (control);

    if (component == nullptr)
        return;

    auto* effects = owner.getServices().effects;
    int channel = 0;

    if (owner.deviceManager != nullptr && ! owner.deviceManager->getRecords().getBlockChannel (owner.currentBlockId, channel))
        channel = 0;

    ParamInfo cached;

    // An unknown controlling value hides the control.
    if (effects == nullptr || ! effects->getParamInfo (owner.currentBlockId, control->controllingParamId, channel, cached))
    {
        component->setVisible (false);
        return;
    }

    bool shown = false;

    // Words take precedence: when there are some, neither the number list nor the inversion is
    // looked at.
    if (! control->controllingStrValues.isEmpty())
    {
        for (auto& entry : control->controllingStrValues)
        {
            const auto word = entry.trim();

            // A case-sensitive part of the text is enough: "Tape" matches "Tape Echo". A blank
            // entry matches any text.
            if (word.isEmpty() || cached.text.contains (word))
            {
                shown = true;
                break;
            }
        }
    }
    else
    {
        // Only the low 16 bits are compared, so 0x10002 counts as 2.
        shown = control->controllingValues.contains ((juce::uint16) (cached.intValue & 0xFFFF));

        if (control->invertControlling)
            shown = ! shown;
    }

    component->setVisible (shown);
}


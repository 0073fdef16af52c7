/*
 * Looks up page controls by effect and parameter id, and hands a received value to one given
 * control or to all that match. Several controls may share a parameter.
 */
#include "EffectEditorContent.h"

#include "effects/EffectInstanceRecord.h"
#include "effects/QELEffectParam.h"

// Stand-ins until the page build and dispatch land.
void EffectEditorContent::findControls (juce::uint16 effectId, juce::uint16 paramId, juce::Array<QELEffectParam*>& out) const
{
    for (auto* control : pageControls)
        if (control->getEffectId() == effectId && control->getParamId() == paramId)
            out.add (control);
}

QELEffectParam* EffectEditorContent::findControl (juce::uint16 effectId, juce::uint16 paramId) const
{
    juce::Array<QELEffectParam*> found;
    findControls (effectId, paramId, found);
    // JUCE's getFirst() gives a null pointer for an empty array, so callers must expect null when
    // no control matches.
    return found.getFirst();
}

void EffectEditorContent::dispatchParamValue (QELEffectParam* control, const ParamInfo& info)
{
    // Targets are gathered before the first one is updated, so the loop does not walk pageControls
    // itself while values are handed out.
    juce::Array<QELEffectParam*> targets;

    if (control != nullptr)
        targets.add (control);
    else
        findControls (info.effectId, info.parameterId, targets);

    for (auto* target : targets)
    {
        target->valueRequest.takeValue (info.intValue);
        target->valueRequest.complete (info.text);
        onValueDispatched (target, info);
    }
}

void EffectEditorContent::updateControlVisibility (QELEffectParam*) {}
void EffectEditorContent::rebuildPages() {}

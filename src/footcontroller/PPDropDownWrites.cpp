/*
 * Turns a change reported by one of the per-preset switch editor's drop-downs into writes on the
 * editor's device link. Chosen items and typed labels take their target object and parameter from
 * the drop-down itself, so it must be bound to the right parameter before it reports; steps and
 * resets get their write from the shared layout page helper.
 */
#include "footcontroller/PPDropDownWrites.h"

#include "controls/DropDownCtrl.h"
#include "devicelink/Z3ComponentComm.h"
#include "footcontroller/PPSwitchParameters.h"
#include "tools/LayoutPageControls.h"

PPDropDownWrites::PPDropDownWrites (Z3ComponentComm& commToUse, const EffectManager* effectsToUse)
    : comm (commToUse), effects (effectsToUse)
{
}

void PPDropDownWrites::handleChange (Z3DropDownCtrl& dropDown)
{
    const auto kind = dropDown.getChangeKind();

    if (kind == ParamChangeKind::continuousChange || kind == ParamChangeKind::discreteChange)
    {
        writeControlValue (dropDown);
        return;
    }

    // Steps and the reset request: the same writes as every page's controls.
    if (kind == ParamChangeKind::typedValue)
        return;

    // An empty result means there is nothing to send for this change.
    if (const auto write = LayoutPageControls::makeWrite (dropDown, effects))
        comm.setParameter (write->edit, write->coalesce, nullptr);
}

void PPDropDownWrites::writeControlValue (Z3DropDownCtrl& dropDown)
{
    const int parameterId = dropDown.getParamId();

    if (parameterId == QELEffectParam::noParam)
        return;

    // A label is text, so it must be caught before the selected id is sent as a number.
    if (PPSwitchParameters::isLabelParameter (parameterId))
    {
        PPSwitchParameters::writeLabel (comm, parameterId, dropDown.getFreeText());
        return;
    }

    comm.setParameter (ParamEdit { dropDown.getEffectId(), (juce::uint16) parameterId, paramKindSetValue,
                                   (float) dropDown.getSelectedId() },
                       true, nullptr);
}

/*
 * Turns what the user does to the sequencer dialog's controls into parameter writes for the
 * dialog's block. Changes enter at routeChange(), which chooses by kind of change and by parameter
 * id; those meant for the device end in write(), which adds the block id and the dialog's undo
 * manager. The "Set All" value and the grid highlight go to the effect manager's parameter store
 * instead. setAllSteps() later reads back what storeSetAllValue() put there, so the two must keep
 * using the same block, parameter and channel.
 */
#include "tools/SequencerStepEdits.h"

#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "controls/factory/ControlManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "effects/EffectParameterLabels.h"
#include "effects/KR5EffectLayoutManager.h"
#include "menus/CommandTables.h"
#include "protocol/ShuntIds.h"
#include "tools/SequencerDialog.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELSliderComponent.h"
#include "widgets/TablePopupMenus.h"

#include <cmath>

namespace
{
constexpr auto controlBlockId = SequencerDialog::controlBlockId;
constexpr auto firstStepParam = SequencerDialog::firstStepParam, lastStepParam = SequencerDialog::lastStepParam;
constexpr auto setAllParam = SequencerDialog::setAllParam, setAllValueParam = SequencerDialog::setAllValueParam,
               gridHighlightParam = SequencerDialog::gridHighlightParam;
constexpr auto stepHighlightColour = SequencerDialog::stepHighlightColour;
constexpr auto editModifierItemId = SequencerDialog::editModifierItemId;
} // namespace

SequencerStepEdits::SequencerStepEdits (SequencerDialog& dialog) : owner (dialog) {}

// The block id is read at each call, so a write goes to the block the dialog shows at that moment.
// Callers pass coalesce as true for changes that come in runs, such as drags and steps, and false
// for single actions.
void SequencerStepEdits::write (juce::uint16 param, juce::int32 kind, float value, bool coalesce)
{
    owner.setParameter ({ (juce::uint16) owner.getBlockId(), param, kind, value }, coalesce, &owner.getUndoManager());
}

void SequencerStepEdits::routeChange (QELEffectParam& control, int kind)
{
    const auto param = control.getParamId();

    switch (kind)
    {
        case ParamChangeKind::discreteChange:
        case ParamChangeKind::continuousChange:
            // "Set All" acts as a trigger: its own value is not sent, and the steps get the stored
            // value instead.
            if (param == setAllParam)
                setAllSteps();
            else if (param == gridHighlightParam)
                applyGridHighlight (&control, false);
            else
                writeValue (control);
            break;

        case ParamChangeKind::openModifier:
            editModifier (&control);
            break;

        case ParamChangeKind::stepUpCoarse:
        case ParamChangeKind::stepUpFine:
        case ParamChangeKind::stepDownCoarse:
        case ParamChangeKind::stepDownFine:
        {
            // The highlight is not a device parameter here, so a step change just applies what the
            // drop-down now has selected.
            if (param == gridHighlightParam)
            {
                applyGridHighlight (&control, false);
                break;
            }

            // The last branch can only be stepDownFine, as the case labels admit no fifth kind.
            // The write carries 0 as its value, so direction and coarseness travel in the kind
            // alone.
            const auto writeKind = kind == ParamChangeKind::stepUpCoarse ? paramKindStepUpCoarse
                                   : kind == ParamChangeKind::stepUpFine ? paramKindStepUpFine
                                   : kind == ParamChangeKind::stepDownCoarse ? paramKindStepDownCoarse
                                                                             : paramKindStepDownFine;
            write (param, writeKind, 0.0f, true);
            break;
        }

        case ParamChangeKind::doubleClick:
            if (param == gridHighlightParam)
                applyGridHighlight (&control, true);
            else
                write (param, paramKindResetValue, 0.0f, false);
            break;

        case ParamChangeKind::typedValue:
            writeTypedValue (control);
            break;

        case ParamChangeKind::contextMenu:
            showContextMenu (&control);
            break;

        default:
            break;
    }
}

void SequencerStepEdits::writeValue (QELEffectParam& control)
{
    // The value of "Set All" lives in the editor: only a typed number changes it.
    if (control.getParamId() == setAllValueParam)
        return;

    // The control says which scale its value is on, and the write kind must match it, or a
    // normalised 0.5 would be taken for a plain 0.5.
    const auto sent = control.getSentValue();
    write (control.getParamId(), sent.normalised ? paramKindSetNormalizedValue : paramKindSetValue, sent.value, true);
}

void SequencerStepEdits::writeTypedValue (QELEffectParam& control)
{
    auto value = control.getFloatValue();

    // A typed number is in display units and is divided back to the parameter's own: with a
    // display scale of 10, a typed 25 becomes 2.5. A scale of 0 would divide by zero and is passed
    // over; without a definition the number stays as typed.
    if (auto* effects = owner.getServices().effects)
        if (auto definition = effects->getParamDefinition (owner.getBlockId(), control.getParamId()))
            if (const auto displayScale = definition->getProperties().further1; displayScale != 0)
                value /= (float) displayScale;

    // The stored value is a hundredth of the number: 75 becomes 0.75 when no display scale
    // applies. Numbers typed into "Set All" itself or the grid highlight are dropped, as neither
    // has a value to write.
    if (control.getParamId() == setAllValueParam)
        storeSetAllValue (value / 100.0f);
    else if (control.getParamId() != setAllParam && control.getParamId() != gridHighlightParam)
        write (control.getParamId(), paramKindSetValue, value, false);
}

void SequencerStepEdits::storeSetAllValue (float value)
{
    auto* effects = owner.getServices().effects;

    // Block id 0 and shunts get no stored value.
    if (effects == nullptr || owner.getBlockId() == 0 || isShuntId (owner.getBlockId()))
        return;

    const auto channel = owner.getBlockChannel();
    ParamInfo info;

    // An existing entry is updated in place so that its other fields survive. When there is none,
    // info is cleared first, so nothing from the failed lookup is stored.
    if (! effects->getParamInfo (owner.getBlockId(), setAllValueParam, channel, info))
    {
        info = {};
        info.effectId = (juce::uint16) owner.getBlockId();
        info.parameterId = setAllValueParam;
    }

    info.value = value;
    // The integer is only a rounded companion, 0.75 giving 1; setAllSteps() uses the float.
    info.intValue = (juce::int32) std::lround (value);
    info.text = juce::String (value);
    effects->storeParamInfo (channel, info);
}

//==============================================================================
void SequencerStepEdits::setAllSteps()
{
    ParamInfo stored;
    auto* effects = owner.getServices().effects;
    // With nothing stored for this block and channel, the steps are all written as 0.
    const auto value =
        effects != nullptr && effects->getParamInfo (owner.getBlockId(), setAllValueParam, owner.getBlockChannel(), stored)
            ? stored.value
            : 0.0f;

    // Each step is a parameter of its own, and so an undo step of its own.
    for (auto param = firstStepParam; param <= lastStepParam; ++param)
        write (param, paramKindSetValue, value, false);
}

void SequencerStepEdits::applyGridHighlight (QELEffectParam* control, bool reset)
{
    // The cast also yields null for a null control, so callers need not check.
    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control))
        highlightEveryNthStep (reset ? 0 : dropDown->getSelectedId());
}

void SequencerStepEdits::highlightEveryNthStep (int every)
{
    // The number may not come from the drop-down, as with the 0 of a reset, so the selection is
    // brought into line. Item ids are the step intervals themselves.
    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (owner.findControl (gridHighlightParam)))
        dropDown->selectItemById (every, false);

    if (auto* effects = owner.getServices().effects)
    {
        // Stored under the control block and channel 0, not the dialog's block and channel, so one
        // highlight setting serves whichever block is shown.
        ParamInfo info;
        info.effectId = (juce::uint16) controlBlockId;
        info.parameterId = gridHighlightParam;
        info.value = (float) every;
        info.intValue = every;
        info.text = juce::String (every);
        effects->storeParamInfo (0, info);
    }

    int counter = 0;

    for (auto param = firstStepParam; param <= lastStepParam; ++param)
    {
        // The counter is 0 on each step to be marked. With 4 it runs 0, 1, 2, 3 and back to 0,
        // marking steps 1, 5 and 9; with 1 it stays at 0 and marks every step.
        const auto highlighted = every != 0 && counter == 0;

        // A step without a slider is skipped but still counted, which keeps the pattern tied to
        // step numbers. The others are given a transparent colour, which clears marks from an
        // earlier interval.
        if (auto* slider = dynamic_cast<QELSliderComponent*> (owner.findControl (param)))
            slider->setHighlightColour (juce::Colour (highlighted ? stepHighlightColour : 0x00000000u));

        if (every != 0 && ++counter == every)
            counter = 0;
    }
}

//==============================================================================
void SequencerStepEdits::editModifier (QELEffectParam* control)
{
    if (control == nullptr || control->getParamId() == QELEffectParam::noParam || openModifierEditor == nullptr)
        return;

    juce::String title ("Edit Modifier"), blockName, paramName;

    if (getEffectName ((juce::uint16) owner.getBlockId(), blockName) && blockName.isNotEmpty())
        title << ": " << blockName;

    // A label that cannot be found leaves paramName empty, and the title then ends with the block
    // name.
    if (auto* effects = owner.getServices().effects)
        effects->getLabels().getParameterLabel (owner.getBlockId(), control->getParamId(), false,
                                                KR5EffectLayoutManager::getInstanceWithoutCreating(), paramName);

    if (paramName.isNotEmpty())
        title << " - " << paramName;

    openModifierEditor (owner.getVersion().model, owner.getBlockId(), control->getParamId(), title);
}

void SequencerStepEdits::showContextMenu (QELEffectParam* control)
{
    auto* commandTarget = Ded3CommandTarget::getInstanceWithoutCreating();

    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, CommandTables::performCommands(),
                             commandTarget != nullptr ? commandTarget->getCommandManager() : nullptr);
    menu.addSeparator();
    menu.addItem (editModifierItemId, "Edit Modifier...",
                  control != nullptr && control->isModifierAssignable() && openModifierEditor != nullptr);

    // The performance commands are carried out by the command manager; the menu's nested loop
    // may close the dialog and delete the control meanwhile.
    juce::Component::SafePointer<SequencerDialog> self (&owner);
    // The call returns after the menu has closed, with the id of the chosen item.
    const auto chosen = PopupMenuRunner::show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (
                                                                     Ded3ControlManager::asComponent (control)));

    // The dialog is tested first because it owns this object: once it is gone, neither owner nor
    // any member may be touched. The control is then looked up among the dialog's current ones
    // before it is used, since it may have been deleted while the dialog lived on.
    if (self != nullptr && chosen == editModifierItemId && owner.getControls().contains (control))
        editModifier (control);
}

// The sequencer dialog's edits: what a control's change becomes, "Set All", the grid highlight,
// the context menu and the modifier editor.

#include "tools/SequencerDialog.h"

#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "controls/DropDownCtrl.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "controls/factory/ControlManager.h"
#include "protocol/ShuntIds.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELSliderComponent.h"
#include "widgets/TablePopupMenus.h"

#include <cmath>

void SequencerDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<QELEffectParam*> (source);

    if (control == nullptr || ! controls.contains (control) || control->getParamId() == QELEffectParam::noParam)
        return;

    routeChange (*control, control->getChangeKind());
}

// Turns a change kind and the control's parameter into parameter writes, a local grid highlight,
// the modifier editor or the context menu; unlisted kinds are ignored. Writes carry the dialog's
// own undo manager, which makes them undoable apart from edits made elsewhere.
void SequencerDialog::routeChange (QELEffectParam& control, int kind)
{
    const auto param = control.getParamId();
    auto* undo = &getUndoManager();

    switch (kind)
    {
        case ParamChangeKind::discreteChange:
        case ParamChangeKind::continuousChange:
            // "Set All" sends no value of its own here but fans out to the steps, and "Grid
            // Highlight" changes only the editor.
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
            // The drop-down already holds its new selection, so a step is handled like any other
            // change of the highlight.
            if (param == gridHighlightParam)
            {
                applyGridHighlight (&control, false);
                break;
            }

            // Direction and size of the step travel in the write kind and the value stays 0, so
            // the current value need not be known here.
            const auto writeKind = kind == ParamChangeKind::stepUpCoarse ? paramKindStepUpCoarse
                                   : kind == ParamChangeKind::stepUpFine ? paramKindStepUpFine
                                   : kind == ParamChangeKind::stepDownCoarse ? paramKindStepDownCoarse
                                                                             : paramKindStepDownFine;
            setParameter ({ (juce::uint16) blockId, param, writeKind, 0.0f }, true, undo);
            break;
        }

        case ParamChangeKind::doubleClick:
            // A double click resets: the highlight goes back to 0, meaning none, and other
            // parameters get a reset write without a value.
            if (param == gridHighlightParam)
                applyGridHighlight (&control, true);
            else
                setParameter ({ (juce::uint16) blockId, param, paramKindResetValue, 0.0f }, false, undo);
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

void SequencerDialog::writeValue (QELEffectParam& control)
{
    // The value of "Set All" lives in the editor: only a typed number changes it.
    if (control.getParamId() == setAllValueParam)
        return;

    // The write kind has to follow the flag that comes with the value: 0.5 is half the range when
    // normalised, but the plain value 0.5 otherwise.
    const auto sent = control.getSentValue();
    setParameter ({ (juce::uint16) blockId, control.getParamId(), sent.normalised ? paramKindSetNormalizedValue : paramKindSetValue,
                    sent.value },
                  true, &getUndoManager());
}

// Brings a typed number from display units back to the parameter's own units before it is stored
// or written.
void SequencerDialog::writeTypedValue (QELEffectParam& control)
{
    auto value = control.getFloatValue();

    if (auto* effects = getServices().effects)
        if (auto definition = effects->getParamDefinition (blockId, control.getParamId()))
            if (const auto displayScale = definition->getProperties().further1; displayScale != 0)
                value /= (float) displayScale;

    // The readout is a percentage and the store holds a fraction, so 50 is kept as 0.5. Nothing is
    // sent to the device until "Set All" itself is used.
    if (control.getParamId() == setAllValueParam)
        storeSetAllValue (value / 100.0f);
    else if (control.getParamId() != setAllParam && control.getParamId() != gridHighlightParam)
        setParameter ({ (juce::uint16) blockId, control.getParamId(), paramKindSetValue, value }, false, &getUndoManager());
}

void SequencerDialog::storeSetAllValue (float value)
{
    auto* effects = getServices().effects;

    // Returning early leaves any value stored before in place, and setAllSteps() goes on using
    // that.
    if (effects == nullptr || blockId == 0 || isShuntId (blockId))
        return;

    const auto channel = getBlockChannel();
    ParamInfo info;

    // An existing entry is loaded first so that its other fields survive; otherwise a blank one
    // gets its ids, dropping anything the failed lookup wrote.
    if (! effects->getParamInfo (blockId, setAllValueParam, channel, info))
    {
        info = {};
        info.effectId = (juce::uint16) blockId;
        info.parameterId = setAllValueParam;
    }

    info.value = value;
    // The fraction is rounded to a whole number here, so 0.4 gives 0 and 0.5 gives 1. Code that
    // needs the amount must read the value field, as setAllSteps() does.
    info.intValue = (juce::int32) std::lround (value);
    info.text = juce::String (value);
    effects->storeParamInfo (channel, info);
}

//==============================================================================
void SequencerDialog::setAllSteps()
{
    ParamInfo stored;
    auto* effects = getServices().effects;
    // Until a number has been typed for this block and channel, the value is 0, and "Set All" then
    // writes 0 to all steps.
    const auto value = effects != nullptr && effects->getParamInfo (blockId, setAllValueParam, getBlockChannel(), stored)
                           ? stored.value
                           : 0.0f;

    // Each step is a parameter of its own, and so an undo step of its own.
    for (auto param = firstStepParam; param <= lastStepParam; ++param)
        setParameter ({ (juce::uint16) blockId, param, paramKindSetValue, value }, false, &getUndoManager());
}

// The drop-down's item ids double as the interval, so id 4 marks every fourth step. A control that
// is not a drop-down is ignored.
void SequencerDialog::applyGridHighlight (QELEffectParam* control, bool reset)
{
    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control))
        highlightEveryNthStep (reset ? 0 : dropDown->getSelectedId());
}

// Sets the drop-down, the stored value and the step colours together, for a user's change and for
// restoreEditorValues() alike. The three parts are independent: the colours change even without a
// drop-down or effect data.
void SequencerDialog::highlightEveryNthStep (int every)
{
    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (findControl (gridHighlightParam)))
        dropDown->selectItemById (every, false);

    if (auto* effects = getServices().effects)
    {
        ParamInfo info;
        // Always the Control block on channel 0, whatever block the dialog shows, because
        // restoreEditorValues() reads it back from there.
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
        // With an interval of 4 the counter is 0 at parameters 38, 42, 46 and so on; with 1 every
        // step is marked. An interval of 0 marks none, and the transparent colour then removes
        // earlier marks.
        const auto highlighted = every != 0 && counter == 0;

        if (auto* slider = dynamic_cast<QELSliderComponent*> (findControl (param)))
            slider->setHighlightColour (juce::Colour (highlighted ? stepHighlightColour : 0x00000000u));

        // Advances even where a step has no slider, so a gap on the page does not shift the
        // pattern.
        if (every != 0 && ++counter == every)
            counter = 0;
    }
}

//==============================================================================
void SequencerDialog::editModifier (QELEffectParam* control)
{
    if (control == nullptr || control->getParamId() == QELEffectParam::noParam || openModifierEditor == nullptr)
        return;

    // Either name may be absent: with block "Control" and parameter "Stages" the title reads "Edit
    // Modifier: Control - Stages", and without names just "Edit Modifier".
    juce::String title ("Edit Modifier"), blockName, paramName;

    if (getEffectName ((juce::uint16) blockId, blockName) && blockName.isNotEmpty())
        title << ": " << blockName;

    if (auto* effects = getServices().effects)
        effects->getParameterLabel (blockId, control->getParamId(), false, KR5EffectLayoutManager::getInstanceWithoutCreating(),
                                    paramName);

    if (paramName.isNotEmpty())
        title << " - " << paramName;

    openModifierEditor (version.model, blockId, control->getParamId(), title);
}

void SequencerDialog::showContextMenu (QELEffectParam* control)
{
    auto* commandTarget = Ded3CommandTarget::getInstanceWithoutCreating();

    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, CommandTables::performCommands(),
                             commandTarget != nullptr ? commandTarget->getCommandManager() : nullptr);
    menu.addSeparator();
    // Enabled only if the control can take a modifier and an opener is set, as editModifier()
    // would do nothing without one. The item's id is not 0, which JUCE menus reserve for no
    // choice.
    menu.addItem (editModifierItemId, "Edit Modifier...",
                  control != nullptr && control->isModifierAssignable() && openModifierEditor != nullptr);

    // The performance commands are carried out by the command manager; the menu's nested loop
    // may close the dialog and delete the control meanwhile.
    juce::Component::SafePointer<SequencerDialog> self (this);
    const auto chosen = PopupMenuRunner::show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (
                                                                     Ded3ControlManager::asComponent (control)));

    // The order of the tests matters: controls is a member, so the dialog must be known to exist
    // first. contains() compares addresses only, so the control is not touched until it is found
    // in the list.
    if (self != nullptr && chosen == editModifierItemId && controls.contains (control))
        editModifier (control);
}

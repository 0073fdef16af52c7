#pragma once

#include "params/QELEffectParam.h"

#include <functional>

class SequencerDialog;

/**
    What the sequencer dialog's controls do when the user changes them: each change becomes an
    undoable parameter write to the device, "Set All" writes its stored value to the 32 steps,
    "Grid Highlight" marks every Nth step, and a control's context menu offers the
    performance-control commands and the modifier editor, which the edits open.
*/
class SequencerStepEdits
{
public:
    /** Opens the modifier editor of a parameter: the model byte, block id, parameter id and title. */
    using ModifierEditorOpener = std::function<void (int model, int blockId, int paramId, const juce::String& title)>;

    /** The edits of the dialog's controls, which the dialog owns. */
    explicit SequencerStepEdits (SequencerDialog& dialog);

    /** What "Edit Modifier..." opens; without one the item is disabled. */
    void setModifierEditorOpener (ModifierEditorOpener opener) { openModifierEditor = std::move (opener); }

    /** Carries out a change of the control of the given kind (ParamChangeKind). */
    void routeChange (QELEffectParam& control, int kind);

    /** Writes the value stored for "Set All" in the block's current channel to the 32 steps,
        each an undo step of its own. */
    void setAllSteps();

    /** highlightEveryNthStep() with the N the user chose in the "Grid Highlight" drop-down, or
        0 with reset; nothing for another kind of control. */
    void applyGridHighlight (QELEffectParam* control, bool reset);

    /** Highlights steps 1, N + 1, 2N + 1 ... (none for 0), shows N in the "Grid Highlight"
        drop-down and keeps it in the parameter store; a step whose colour stays is not
        repainted. */
    void highlightEveryNthStep (int every);

    /** Opens the modifier editor for the control's parameter, titled "Edit Modifier: <block> -
        <parameter>" (each part only when known). */
    void editModifier (QELEffectParam* control);

    /** The control's context menu: the performance-control commands and "Edit Modifier...". */
    void showContextMenu (QELEffectParam* control);

private:
    /** Writes a parameter of the dialog's block on the dialog's undo history. */
    void write (juce::uint16 param, juce::int32 kind, float value, bool coalesce);

    void writeValue (QELEffectParam& control);
    void writeTypedValue (QELEffectParam& control);
    void storeSetAllValue (float value);

    SequencerDialog& owner;
    ModifierEditorOpener openModifierEditor;

    JUCE_DECLARE_NON_COPYABLE (SequencerStepEdits)
};

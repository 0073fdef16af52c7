#pragma once

#include <juce_events/juce_events.h>

class EffectEditorContent;
class QELEffectParam;

/**
    The block editor's edit path: what a page control's change becomes. Every write goes to the
    control's block, the current block when its effect id is 0, through the panel's parameter
    writes and its undo history.

    The panel owns one and hands it every change message of a parameter control.
*/
class EffectEditorEdits final
{
public:
    /** The edits of the panel (which outlives it). */
    explicit EffectEditorEdits (EffectEditorContent& panel) noexcept : owner (panel) {}

    /** The edit path of a change message: false when the source is no parameter control. By the
        change kind it selects, writes the value, steps, resets, types or toggles Global Mix, or
        hands the control to the modifier editor or the context menu. */
    bool routeParamControlChange (juce::ChangeBroadcaster* source);

    /** Writes the control's value (change kinds 2 and 4): the value the control sends, as a
        normalised position (kind 82) or an item value (kind 9), unless its kind override says
        otherwise; a control change for a MIDI-CC control; a pseudo-parameter's action; nothing,
        with a warning, for a bypass parameter that a modifier drives. Coalesced and undoable. */
    void sendControlValue (QELEffectParam* control);

    /** Writes a value given in the parameter's display units, converted by its definition's
        value class; not coalesced, undoable. */
    void sendDisplayValue (juce::uint16 blockId, juce::uint16 paramId, float value);

    /** Writes a typed value (change kind 10), or keeps it in the cache for the pseudo-parameters
        that live only in the editor. */
    void applyTypedValue (QELEffectParam* control);

    /** Writes a step command (kinds 10 to 13) for the control's parameter, or its secondary one
        when the first is a pseudo-parameter; coalesced and undoable. */
    void sendStep (QELEffectParam* control, bool up, bool alternate);

    /** A click on a control (change kind 1). */
    void onControlSelected (QELEffectParam* control);

    /** Writes the dynamic-cabinet position of a Pelvox control, each axis through its own write
        slot; with reset, both axes go back to their defaults. */
    void sendPelvoxPosition (QELEffectParam* control, bool reset);

    /** The actions other parts of the editor carry out for the edit path: the modifier editor,
        the parameter context menu, the tap tempo and "Set All" buttons, texts and harmony
        intervals typed, the Global block's scale actions, the block library's match colour and
        the pseudo-parameters of the Sonofit, Amp, Cab and Graphic EQ blocks. Until they are built
        these do nothing and claim nothing: the control keeps the device's value, which the next
        poll shows again. */
    void openModifierEditorFor (QELEffectParam* control);
    void openModifierEditor (juce::uint16 blockId, juce::uint16 paramId, const juce::String& paramName);
    void showParamContextMenu (QELEffectParam* control);
    void learnTapTime (bool reset);
    void setAllSceneValues (juce::uint16 pseudoParamId);
    void sendTextParameters (QELEffectParam* control);
    void sendDeviceName (QELEffectParam* control);
    void sendHarmonyInterval (QELEffectParam* control);
    void onGlobalScaleAction (QELEffectParam* control, juce::uint16 pseudoParamId);
    void updateLibraryMatch();
    void onSonofitPseudoParam (QELEffectParam* control);

private:
    juce::uint16 resolveBlockId (juce::uint16 blockId) const noexcept;
    bool sendPseudoParameter (QELEffectParam* control, juce::uint16 blockId, int blockType);
    void keepValueLocally (juce::uint16 blockId, juce::uint16 paramId, float value);
    void resetParameter (QELEffectParam* control);
    void sendGlobalMix (QELEffectParam* control);
    void openModifierTarget (juce::uint16 modifierId);
    bool isModifiersPageShown() const;

    EffectEditorContent& owner;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorEdits)
};

#pragma once

#include <juce_events/juce_events.h>

#include <memory>

class EffectEditorContent;
class EffectEditorGlobalScale;
class EffectEditorSpecialEdits;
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
    explicit EffectEditorEdits (EffectEditorContent& panel);
    ~EffectEditorEdits();

    /** The edit path of a change message: false when the source is no parameter control. By the
        change kind it selects, writes the value, steps, resets, types or toggles Global Mix, or
        hands the control to the modifier editor or the context menu. */
    bool routeParamControlChange (juce::ChangeBroadcaster* source);

    /** Writes the control's value (change kinds 2 and 4): the value the control sends, as a
        normalised position (kind 82) or an item value (kind 9), unless its kind override says
        otherwise; a control change for a MIDI-CC control; a pseudo-parameter's action; nothing,
        with a warning, for a bypass parameter that a modifier drives. Coalesced and undoable. */
    void sendControlValue (QELEffectParam* control);

    /**
        Applies a parameter import script: an XML file whose root "PARAM_IMPORT_SCRIPT" holds
        "PARAMETER" elements, each naming a block ("effect", its symbolic id name such as
        "ID_DISTORT1"), a parameter of the block's type ("param") and a value in the parameter's
        display units ("value", 0 when absent). Each known parameter of a block the device offers
        (ids 37-205) is written in document order, undoably, from its display value; elements
        naming anything else, or a value that is not a finite number, are skipped.

        False, changing nothing, when the file does not read as XML or has another root (the
        caller then takes it for another kind of file); true otherwise.
    */
    bool importParamScript (const juce::String& filePath);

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

    /** The writes of the name, tap, scene and interval controls (owned). */
    EffectEditorSpecialEdits& getSpecialEdits() noexcept { return *specialEdits; }

    /** The Global block's "Scales" page (owned). */
    EffectEditorGlobalScale& getGlobalScale() noexcept { return *globalScale; }

    /** Opens the modifier editor for a control whose editing is on and whose parameter can
        carry a modifier; any other control: nothing. */
    void openModifierEditorFor (QELEffectParam* control);

    /** Opens the window's modifier dialog (nothing without one, or for block 0) for the
        parameter, titled "Edit Modifier: <block> - <parameter>" with each part only when known:
        the block's name, and the parameter's name as one line (its label when the name is
        empty). */
    void openModifierEditor (juce::uint16 blockId, juce::uint16 paramId, const juce::String& paramName);

    /** The actions other parts of the editor carry out for the edit path: the block library's
        match colour and the pseudo-parameters of the Sonofit. Until they are built these do
        nothing and claim nothing: the control keeps the device's value, which the next poll
        shows again. */
    void updateLibraryMatch();
    void onSonofitPseudoParam (QELEffectParam* control);

    /** True for the change kinds that write the block's values (the ones after which it no
        longer equals its library entry). */
    static bool changesBlockValues (int kind);

private:
    juce::uint16 resolveBlockId (juce::uint16 blockId) const noexcept;
    bool sendPseudoParameter (QELEffectParam* control, juce::uint16 blockId, int blockType);
    void keepValueLocally (juce::uint16 blockId, juce::uint16 paramId, float value);
    void resetParameter (QELEffectParam* control);
    void sendGlobalMix (QELEffectParam* control);
    void openModifierTarget (juce::uint16 modifierId);
    bool isModifiersPageShown() const;

    EffectEditorContent& owner;
    std::unique_ptr<EffectEditorGlobalScale> globalScale;
    std::unique_ptr<EffectEditorSpecialEdits> specialEdits;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorEdits)
};

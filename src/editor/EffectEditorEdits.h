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

    /** One tap of the Ten-Tap Delay's learn button, or with reset its reset button. A tap more
        than ten seconds after the first of its series, or after a series of eleven, starts a
        new series. Each tap writes the intervals between the taps of its series so far, in
        seconds up to 10, to the tap times 17 on, and zeros to the rest of 17-26; the reset
        writes zeros to all ten. */
    void learnTapTime (bool reset);

    /** "Set All" of scene controller 1-4 (0xFFF0 to 0xFFF3): the value kept for its value field
        (0xFFF4 to 0xFFF7), 0 without one, to its eight scene values. Any other id: nothing. */
    void setAllSceneValues (juce::uint16 pseudoParamId);

    /** The text typed into a readout, trimmed, as 32 character parameters from the readout's
        parameter on: one code point each, zeros after the text, nothing past the 32nd
        character nor past the foot controller's last layout name (2231). Nothing for another
        class of control. */
    void sendTextParameters (QELEffectParam* control);

    /** The device name typed into a readout: its 32 characters as sendTextParameters() writes
        them, then a kind-0 write of each, the block's watch entry forgotten, "Query device name"
        started unless it runs and, with the MIDI link, function 0x12 with code 27, which makes
        the device take the name. Nothing for another class of control. */
    void sendDeviceName (QELEffectParam* control);

    /** A typed harmony interval (whole semitones, truncated) as the index of the parameter's
        value name that reads as that number; above the last name the last index, otherwise 0
        when none matches or there are no names. Undoable. */
    void sendHarmonyInterval (QELEffectParam* control);

    /** The Global block's "Scales" page: "Set All" (0xFFF0) writes the value kept for its
        field (0xFFF1; 0 without one) to every page control of a note shift (916-1299), in page
        order; the arrow (0xFFF2) offers "Export..." and "Import..." in a menu at the control.
        Any other id does nothing. Not undoable. */
    void onGlobalScaleAction (QELEffectParam* control, juce::uint16 pseudoParamId);

    /** Saves the texts shown by the page's note shifts to a global-scale file the user names
        (proposed in the last export folder as "global-scale-NN.glblscale" after the custom
        scale shown, the extension added when missing), or loads one the user picks and writes
        its values, by position, to the page's note shifts. Each remembers its folder; a
        cancelled chooser changes nothing. A file that cannot be written or read is reported in
        a warning box, and nothing is written to the device. */
    void exportImportGlobalScale (bool exportScale);

    /** Writes the values as a global-scale file with the connected device's model and firmware:
        root "Global-Scale" with "version" 1, "deviceId", "deviceMajor" (beta flag included) and
        "deviceMinor", one "param" with "value" per value; UTF-8, CR LF, wrapped at 60
        characters, whole or not at all. Returns "Unable to create file." when it cannot be
        written, else the empty text. */
    juce::String writeGlobalScaleFile (const juce::File& file, const juce::StringArray& values) const;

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
    void writeCharacters (juce::uint16 blockId, juce::uint16 firstParam, const juce::String& text, int lastParam);
    static juce::String getTypedName (QELEffectParam* control);

    EffectEditorContent& owner;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorEdits)
};

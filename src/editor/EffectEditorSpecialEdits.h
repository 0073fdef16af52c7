#pragma once

#include <juce_core/juce_core.h>

#include <array>

class EffectEditorContent;
class QELEffectParam;

/**
    The writes of the page controls whose value is not one parameter's: a name typed into a
    readout (the device name among them), the Ten-Tap Delay's learned taps, the scene
    controllers' "Set All" and a typed harmony interval. They go out at once, one per parameter,
    and stay out of the undo history, except the harmony interval, which is an ordinary undoable
    edit.

    The edit path of the panel owns one.
*/
class EffectEditorSpecialEdits final
{
public:
    /** The special edits of the panel (which outlives it). */
    explicit EffectEditorSpecialEdits (EffectEditorContent& panel) noexcept : owner (panel) {}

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

    /** Forgets the Ten-Tap Delay's tap series. */
    void forgetTaps() noexcept { tapCount = 0; }

private:
    void writeCharacters (juce::uint16 blockId, juce::uint16 firstParam, const juce::String& text, int lastParam);
    static juce::String getTypedName (QELEffectParam* control);
    juce::uint16 resolveBlockId (juce::uint16 blockId) const noexcept;

    EffectEditorContent& owner;

    /** The Ten-Tap Delay's tap series: the clock reading of each tap, first tap first, and how
        many taps it holds (0 to 11). */
    static constexpr int maxTaps = 11;
    std::array<juce::uint32, maxTaps> tapTimes {};
    int tapCount = 0;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorSpecialEdits)
};

#pragma once

#include <juce_core/juce_core.h>

class EffectEditorContent;
class QELEffectParam;

/**
    The Global block's "Scales" page: the twelve note shifts of a custom scale, set all at once,
    saved to a global-scale file and loaded back by position.

    The edit path of the panel owns one and hands it the page's pseudo-parameters.
*/
class EffectEditorGlobalScale final
{
public:
    /** The scale page of the panel (which outlives it). */
    explicit EffectEditorGlobalScale (EffectEditorContent& panel) noexcept : owner (panel) {}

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

private:
    EffectEditorContent& owner;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorGlobalScale)
};

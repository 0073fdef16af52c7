#pragma once

#include "footcontroller/SwitchFunctionValues.h"

#include <juce_core/juce_core.h>

#include <array>

class KwSwitchEditor;

/**
    The switch editor's function clipboard and override clipboard, and the writes that copy,
    paste and reset a half of the current switch.

    The function clipboard holds one switch half as the device last reported it: category,
    function, mini-display choice, custom label and values 1-6. Pasting writes them to the tap or
    hold half of the editor's current switch of its current layout, one parameter at a time, and
    watches for the echo of the last write, after which the editor asks everything again. The
    override clipboard holds a per-preset override (-1 none, 0-23) or, until the first copy,
    emptyOverride.

    Both clipboards live as long as the editor; the messages go through the prompt service as
    warnings titled "KR5-Edit".
*/
class KwFunctionClipboard final
{
public:
    /** The override clipboard's value before anything was copied. */
    static constexpr int emptyOverride = 65535;

    /** The clipboards of the editor, empty. */
    explicit KwFunctionClipboard (KwSwitchEditor& editorToServe) noexcept : editor (editorToServe) {}

    //==============================================================================
    /** Takes the current switch's tap (or hold) half as the editor last read it. */
    void copyFunction (bool tap);

    /** Writes the clipboard to the current switch's tap (or hold) half: category, function,
        display, the custom label (eleven characters, trimmed, 0 past its end) and values 1-6;
        without data only tells so. */
    void pasteFunction (bool tap);

    /** Asks, then resets the half's category, function, display and value parameters to their
        defaults on the device (not its custom label or the ring colour). */
    void resetFunction (bool tap);

    bool hasFunction() const noexcept { return function.valid; }

    //==============================================================================
    /** Takes the current switch's override as last read. */
    void copyOverride();

    /** Writes the copied override to the current switch (a copied -1 clears it); without a
        copied override only tells so. */
    void pasteOverride();

    /** True once an override was copied. */
    bool hasOverride() const noexcept { return overrideValue != emptyOverride; }
    int getCopiedOverride() const noexcept { return overrideValue; }

    //==============================================================================
    /** True (once) when a reply is the echo of a paste's last write: the device holds the whole
        pasted half. */
    bool takePasteEcho (int objectId, int parameterId) noexcept;

private:
    struct PasteWatch
    {
        bool armed = false;
        int objectId = 0, parameterId = 0;
    };

    void write (int parameterId, float value);

    KwSwitchEditor& editor;
    CopiedSwitchFunction function;
    int overrideValue = emptyOverride;
    PasteWatch pasteWatch;

    JUCE_DECLARE_NON_COPYABLE (KwFunctionClipboard)
};

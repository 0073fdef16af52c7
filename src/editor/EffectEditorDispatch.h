#pragma once

#include <juce_core/juce_core.h>

class EffectEditorContent;
class QELEffectParam;
struct ParamInfo;

/**
    The block editor's value dispatch: finds the controls bound to a block's parameter and pushes
    a value into them, and shows or hides the controls that a controlling parameter governs.

    The panel owns one; the controls searched are the panel's page controls, its type drop-down,
    its watcher labels and the embedded panel's tab in front.
*/
class EffectEditorDispatch final
{
public:
    /** The dispatch of the panel (which outlives it). */
    explicit EffectEditorDispatch (EffectEditorContent& panel) noexcept : owner (panel) {}

    /** Appends every control bound to the block's parameter: the page controls, the type
        drop-down, the watcher labels and the embedded panel's tab in front. A control whose
        secondary parameter it is gives its companion (a Pelvox control itself). */
    void findControls (juce::uint16 effectId, juce::uint16 paramId, juce::Array<QELEffectParam*>& out) const;

    /** The first match of findControls() outside the embedded panel, or null. */
    QELEffectParam* findControl (juce::uint16 effectId, juce::uint16 paramId) const;

    /** Pushes a value into the control or, with none, into every control findControls() finds. */
    void dispatchParamValue (QELEffectParam* control, const ParamInfo& info);

    /** Shows or hides a control with a controlling parameter by that parameter's cached value. */
    void updateControlVisibility (QELEffectParam* control);

private:
    EffectEditorContent& owner;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorDispatch)
};

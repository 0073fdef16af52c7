#pragma once

#include <juce_core/juce_core.h>

class KR5EffectEditorContent;
class QELEffectParam;
struct ParamInfo;

/**
    What a value that reaches a KR5 page changes on the page of the block's type: the controls it
    shows, hides, enables, dims, retitles or rebinds (the Global block's custom scale, a
    modifier's source, the Parametric EQ's band types, the Amp's speaker and meter, the cabs'
    mute and solo states, the lists that follow other values, the input's impedance, the
    outputs' scene levels, the Looper's transport, the Scene MIDI commands and the IR Player's
    cab).

    The KR5 panel owns one and hands it every value pushed into its controls.
*/
class KR5PageReactions final
{
public:
    /** The reactions of the panel (which outlives them). */
    explicit KR5PageReactions (KR5EffectEditorContent& panel) noexcept : owner (panel) {}

    /** Reacts to a value pushed into the control (null: into no control) on the current block. */
    void react (QELEffectParam* control, const ParamInfo& info);

private:
    void reactToGlobal (QELEffectParam* control, const ParamInfo& info);
    void reactToModifier (QELEffectParam* control, const ParamInfo& info);
    void reactToParametricEq (const ParamInfo& info);
    void reactToAmp (QELEffectParam* control, const ParamInfo& info);
    void reactToCabinet (const ParamInfo& info);
    void reactToCabState (const ParamInfo& info, int cab);
    void reactToNamedList (QELEffectParam* control, const ParamInfo& info);
    void reactToInput (QELEffectParam* control, const ParamInfo& info);
    void reactToOutput (const ParamInfo& info);
    void reactToLooper (QELEffectParam* control, const ParamInfo& info);
    void reactToSceneMidi (QELEffectParam* control, const ParamInfo& info);
    void reactToIrPlayer (const ParamInfo& info);
    bool getCachedValue (juce::uint16 paramId, ParamInfo& out) const;

    KR5EffectEditorContent& owner;

    JUCE_DECLARE_NON_COPYABLE (KR5PageReactions)
};

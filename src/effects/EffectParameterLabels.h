#pragma once

#include <juce_core/juce_core.h>

class EffectLayoutManager;
class EffectManager;

/**
    The labels of parameters and block types: the names the editor pages give the parameters of
    an effect, and the text of a block's type parameter, read from what the effect manager holds
    of the device's state.
*/
class EffectParameterLabels
{
public:
    /** Labels drawn from the instance state and firmware version the manager holds. */
    explicit EffectParameterLabels (const EffectManager& effectsToRead);

    /** The label of a parameter. Parameters 38-69 of effect 2 are "Sequencer 1" to "Sequencer 32"
        (and give false). Otherwise, with a layout manager: the name (or, when asked and present,
        the long name) of the first control bound to the parameter on the pages of the effect's
        variant for its type text that admit the stored firmware version, line breaks turned into
        blanks; false with an empty label when no control binds it. */
    bool getParameterLabel (int effectId, int parameterId, bool useLongName, const EffectLayoutManager* layouts,
                            juce::String& out) const;

    /** The display text of the effect's type parameter in channel 0; false (out empty) when the
        block has no type parameter or nothing is stored for it. */
    bool getTypeText (int effectId, juce::String& out) const;

private:
    bool findControlLabel (int effectId, int parameterId, bool useLongName, const EffectLayoutManager& layouts,
                           juce::String& out) const;

    const EffectManager& effects;

    JUCE_DECLARE_NON_COPYABLE (EffectParameterLabels)
};

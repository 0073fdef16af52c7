#pragma once

#include "devicelink/Z3ComponentComm.h"

class EffectEditorContent;

/**
    The values the device sends the block editor: a parameter's value, state or definition, a
    block's data and a graph's key or samples. A value is corrected by the type of the block
    shown, cached, and pushed into the controls bound to it; then the pages, the option lists
    that depend on it and the graphs follow.

    The panel owns one and hands it each reply it receives.
*/
class EffectEditorValues final
{
public:
    /** The value part of the panel (which outlives it). */
    explicit EffectEditorValues (EffectEditorContent& panel) noexcept : owner (panel) {}

    /** A parameter's value with its text, its integer value or its normalised value (which
        moves the graphs' markers too). */
    void onParamValueText (const ParamInfo& info);
    void onParamIntegerValue (const ParamInfo& info);
    void onParamNormalizedValue (const ParamInfo& info);

    /** A parameter's modifier state: the control shows whether a modifier drives it. */
    void onParamState (int blockId, int paramId, juce::uint32 state);

    /** A parameter's definition: the control takes its range, and lists that depend on the
        range follow. */
    void onParamDefinition (int blockId, int paramId);

    /** A block's data: the names of its channels, which its type selector gives. */
    void onBlockData (juce::uint16 blockId, const BlockData& data);

    /** A graph's change number and a graph's samples. */
    void onGraphValue (int traceIndex, juce::uint32 changeNumber);
    void onGraphData (int blockId, int traceIndex, const float* samples, int count);

    /** The name of a channel of the current block, read from its data; false (out empty) for
        another block or a channel without a name. */
    bool getChannelName (int blockId, int channelIndex, juce::String& out) const;

    /** Whether a page control was edited since the graphs were last asked again. */
    bool isControlEdited() const noexcept { return controlEdited; }

    /** Notes an edit sent from a page control: the graphs are asked again after the next value. */
    void noteControlEdited() noexcept { controlEdited = true; }

    /** Forgets the channel names (no block is shown). */
    void forgetChannelNames() { channelNames.clear(); }

    /** Forgets the channel names and the edit note, for a page built afresh. */
    void reset() noexcept;

    /** The note number 0-11 of a note name ("F#" is 6), -1 for any other text. */
    static int getNoteNumber (const juce::String& text);

private:
    void takeValueReply (ParamInfo info);
    bool isTriggerParam (juce::uint16 paramId) const;
    void refreshDependentLists (juce::uint16 paramId);

    EffectEditorContent& owner;
    bool controlEdited = false; ///< set by every edit sent from a page control
    juce::StringArray channelNames;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorValues)
};

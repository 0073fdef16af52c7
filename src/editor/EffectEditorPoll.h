#pragma once

#include <juce_core/juce_core.h>

class EffectEditorContent;
class QELEffectParam;

/**
    The block editor's poll, run from the main window's tick while the device is connected: it
    follows the device's version and the preset status, reads a block's or channel's values
    afresh after a switch, and, as far as their intervals are due and the queue has room, asks
    the page controls for their values, modifier states and meters and the graphs for theirs;
    then it has the header follow the block's state.

    The watch list names the blocks whose change counters tell the poll which values to ask
    again.

    The panel owns one.
*/
class EffectEditorPoll final
{
public:
    /** The poll of the panel (which outlives it). */
    explicit EffectEditorPoll (EffectEditorContent& panel) noexcept : owner (panel) {}

    /** One step of the tick while connected; returns the number of outstanding requests. */
    int pollDevice();

    /** True while a tool panel other than the cab picker, or a popup panel, stands in front of
        the panel: the poll then asks for nothing. */
    bool isPollBusy() const;

    /** One pass over the bound controls: the type drop-down, the block's data (channel names),
        the watcher labels, then each page control's value, definition and secondary value as
        far as they are due; then every watched block is marked seen and its change counter is
        asked for the next pass. */
    void pollPageControls();

    /** Starts the polls and the watch list afresh after a page build. */
    void resetWatchList();

    /** Forgets the page poll's time and every watched block's counter, so that the next tick asks
        every control again (the MIDI/remote panel's new tab among them). */
    void remoteTabChanged();

    /** What the poll asks of a bound control on a block of the type: 0 nothing, 26 its value
        with text, 27 its integer value. */
    static int getValueRequestKind (const QELEffectParam& control, int blockType);

private:
    void followPresetStatus();
    void pollParameterStates (juce::uint32 now);
    void pollMeters (juce::uint32 now);
    void requestValue (QELEffectParam& control, juce::uint16 blockId, int kind);

    EffectEditorContent& owner;
    juce::uint16 lastPolledBlockId = 0xFFFF;
    int lastPolledChannel = -1;
    juce::uint32 pageControlPollTime = 0, meterPollTime = 0, statePollTime = 0;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorPoll)
};

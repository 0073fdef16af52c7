#pragma once

#include <juce_core/juce_core.h>

class Ded3DeviceManager;
class ParamMessageCodec;
class PresetStateMachine;

/**
    The steps of the device operations that stream data to the device on the MIDI engine's
    multi-message sender: "Import Preset" (converted and retargeted first), a cab import, a
    downloaded sysex file, and the check that waits for the stream to end. A stream the device
    refused, or one cut off by a lost link, is reported to the user once on the notice board.
*/
class StreamStepRunner
{
public:
    /** The stream steps of a manager, sent with the model of its codec; the manager outlives
        them. */
    StreamStepRunner (Ded3DeviceManager& ownerToUse, const ParamMessageCodec& codecToUse);

    /** True for the steps that start a stream or wait for it. */
    static bool isStreamStep (int code);

    /** Runs a stream step while no stream is being sent: starts the step's stream, or, for the
        check, advances once the stream ended done and fails the operation otherwise. Always
        true: the step has run. */
    bool runStreamStep (PresetStateMachine& operation, int code);

    /** For an operation ending while its stream runs because the link is gone: stops the sender
        and tells the user, once, that the data was not written. */
    void stopStreamForLostLink (PresetStateMachine& operation);

private:
    bool isSenderBusy() const;
    /** Tells the user why a stream that did not end done failed, when the device refused it or
        the link dropped; the engine's general message covers the rest. */
    void reportStreamFailure (PresetStateMachine& operation, int senderState);
    bool startStream (PresetStateMachine& operation, int code);
    bool importPreset (PresetStateMachine& operation);

    Ded3DeviceManager& owner;
    const ParamMessageCodec& codec;

    JUCE_DECLARE_NON_COPYABLE (StreamStepRunner)
};

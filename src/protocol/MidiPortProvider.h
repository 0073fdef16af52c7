#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** An open input port. It delivers what arrives to the callback it was opened with, between
    start and stop. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;

    /** Starts delivering received messages to the callback. */
    virtual void start() = 0;

    /** Stops delivering; no callback runs once this returns. */
    virtual void stop() = 0;
};

/** An open output port. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    /** Sends the message at once. */
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

/**
    A source of MIDI ports: the system's MIDI service, or a simulated device. The port manager
    lists the ports of every registered provider and opens a port through the provider that lists
    its identifier.
*/
class MidiPortProvider
{
public:
    virtual ~MidiPortProvider() = default;

    /** The input ports that can be opened now. */
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableInputs() = 0;

    /** The output ports that can be opened now. */
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() = 0;

    /** Opens the input with the given identifier, delivering to callback (with a null source
        when the port is not a framework port). Null when the port cannot be opened. */
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                                      juce::MidiInputCallback& callback) = 0;

    /** Opens the output with the given identifier; null when it cannot be opened. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) = 0;
};

/** The system's MIDI ports through the framework's MidiInput and MidiOutput (ALSA on Linux).
    Without a MIDI service the lists are empty and every open fails. */
class SystemMidiPortProvider final : public MidiPortProvider
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;
};

#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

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

/**
    The system's MIDI ports through the framework's MidiInput and MidiOutput (ALSA on Linux).

    Before it asks the framework, every call checks that the system's MIDI service exists (on
    Linux, the ALSA sequencer device /dev/snd/seq): without it the lists are empty and every open
    fails, and ALSA is not asked at all, since it would print an error on every port scan. The
    check runs on every call, so a sequencer that appears later is found by the next scan.
*/
class SystemMidiPortProvider final : public MidiPortProvider
{
public:
    /** Tells whether the system's MIDI service can be asked for ports now. */
    using PresenceCheck = std::function<bool()>;

    /** Uses isMidiServicePresent as its check. */
    SystemMidiPortProvider();

    /** Uses the given check in place of the system's. */
    explicit SystemMidiPortProvider (PresenceCheck checkToUse);

    /** On Linux, whether the ALSA sequencer device exists; elsewhere always true. */
    static bool isMidiServicePresent();

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

private:
    PresenceCheck isPresent;
};

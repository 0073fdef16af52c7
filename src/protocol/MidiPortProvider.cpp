/*
 * Wraps the framework's MIDI devices in the port interfaces and guards every listing and opening
 * with the presence check. An opened port owns its device, so destroying the port closes it.
 */
#include "MidiPortProvider.h"

namespace
{
class SystemInputPort final : public MidiInputPort
{
public:
    // Takes ownership; start and stop use the pointer untested, so it must not be null. openInput
    // passes only devices that opened.
    explicit SystemInputPort (std::unique_ptr<juce::MidiInput> inputToUse) : input (std::move (inputToUse)) {}

    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};

class SystemOutputPort final : public MidiOutputPort
{
public:
    explicit SystemOutputPort (std::unique_ptr<juce::MidiOutput> outputToUse) : output (std::move (outputToUse)) {}

    void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

SystemMidiPortProvider::SystemMidiPortProvider() : SystemMidiPortProvider (&SystemMidiPortProvider::isMidiServicePresent)
{
}

// The check must hold a callable, since calling an empty std::function throws.
SystemMidiPortProvider::SystemMidiPortProvider (PresenceCheck checkToUse) : isPresent (std::move (checkToUse))
{
}

bool SystemMidiPortProvider::isMidiServicePresent()
{
   #if JUCE_LINUX || JUCE_BSD
    // Tested anew on each call, so nothing is cached.
    return juce::File ("/dev/snd/seq").exists();
   #else
    return true;
   #endif
}

juce::Array<juce::MidiDeviceInfo> SystemMidiPortProvider::getAvailableInputs()
{
    if (! isPresent())
        return {};

    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> SystemMidiPortProvider::getAvailableOutputs()
{
    if (! isPresent())
        return {};

    return juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiInputPort> SystemMidiPortProvider::openInput (const juce::String& identifier,
                                                                  juce::MidiInputCallback& callback)
{
    // Checked again here, because the service may have gone since the identifier was listed.
    if (! isPresent())
        return {};

    // The device is opened but not started: messages arrive only after start(). The callback is
    // held by address and must outlive the port.
    if (auto input = juce::MidiInput::openDevice (identifier, &callback))
        return std::make_unique<SystemInputPort> (std::move (input));

    return {};
}

std::unique_ptr<MidiOutputPort> SystemMidiPortProvider::openOutput (const juce::String& identifier)
{
    if (! isPresent())
        return {};

    // An output needs no start and can send at once.
    if (auto output = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<SystemOutputPort> (std::move (output));

    return {};
}

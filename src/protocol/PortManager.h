#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/**
    Owns the MIDI input and output port of the link to the device.
*/
class PortManager
{
public:
    PortManager() = default;
    ~PortManager();

    /** Closes the input port, if one is open. */
    void closeInput();

    /** Closes the output port, if one is open. */
    void closeOutput();

    /** True while an input port is open. */
    bool isInputOpen() const;

    /** True while an output port is open. */
    bool isOutputOpen() const;

private:
    juce::CriticalSection portLock;
    std::unique_ptr<juce::MidiInput> input;
    std::unique_ptr<juce::MidiOutput> output;

    JUCE_DECLARE_NON_COPYABLE (PortManager)
};

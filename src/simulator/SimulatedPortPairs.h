#pragma once

#include "SimulatedKR5.h"

#include <vector>

/**
    Several port pairs on one computer: the pairs of simulated devices, and pairs that are not a
    device at all (a pair that never answers, a pair whose output cannot be opened). It lists the
    ports of all of them in the order they were added, opens each through its owner, and keeps a
    log of every port opened and every message sent to one of its outputs, so that a test sees
    which pairs a search tried and what each received.

    The devices belong to the caller and must outlive this provider.
*/
class SimulatedPortPairs final : public MidiPortProvider
{
public:
    /** The pairs that are no device. */
    enum class FaultPair
    {
        silent,         ///< both ports open; nothing ever comes back
        outputFailsOpen ///< the input opens, the output does not
    };

    /** One message that reached an output. */
    struct SentMessage
    {
        juce::String outputName;
        juce::MidiMessage message;
        juce::uint32 time = 0; ///< on the program's clock
    };

    SimulatedPortPairs();
    ~SimulatedPortPairs() override;

    /** Lists the device's port pair after those added before. */
    void addDevice (SimulatedKR5& device);

    /** Lists a pair of ports of that kind with these names; an empty name lists no port on
        that side. */
    void addFaultPair (FaultPair kind, const juce::String& inputName, const juce::String& outputName);

    /** The ports opened so far, in order: "in " or "out " followed by the port's name. */
    juce::StringArray getOpenLog() const;

    /** Every message sent to an output of this provider, in order. */
    std::vector<SentMessage> getSentLog() const;

    /** Empties both logs. */
    void clearLogs();

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

private:
    class LoggingOutput;
    class SilentInput;

    struct Pair
    {
        SimulatedKR5* device = nullptr; // null for a fault pair
        FaultPair fault = FaultPair::silent;
        juce::MidiDeviceInfo input, output;
    };

    const Pair* findPair (const juce::String& identifier, bool isInput) const;
    void logSent (const juce::String& outputName, const juce::MidiMessage& message);

    mutable juce::CriticalSection lock;
    std::vector<Pair> pairs;
    juce::StringArray openLog;
    std::vector<SentMessage> sentLog;

    JUCE_DECLARE_NON_COPYABLE (SimulatedPortPairs)
};

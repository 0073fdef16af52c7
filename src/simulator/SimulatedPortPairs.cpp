/*
 * Presents several simulated devices and faulty port pairs as one MIDI port provider. Each add
 * appends to a single list, which the listings walk and in which an open looks up its identifier,
 * passing the open on to the device or standing in for it. Opened outputs are wrapped so that a
 * message goes into the sent log before it reaches the device. One lock guards the list and both
 * logs. The wrappers refer back to the provider, so it must outlive every output it opened.
 */
#include "SimulatedPortPairs.h"

#include "platform/MillisecondClock.h"

/** An output that logs what is sent, then hands it to the device's own output (if any). */
class SimulatedPortPairs::LoggingOutput final : public MidiOutputPort
{
public:
    LoggingOutput (SimulatedPortPairs& ownerToUse, const juce::String& nameToUse, std::unique_ptr<MidiOutputPort> deviceOutput)
        : owner (ownerToUse), name (nameToUse), target (std::move (deviceOutput))
    {
    }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        // Logged first, so anything the device sends in answer comes after this entry. logSent
        // gives up the lock before it returns, so it does not hold the provider's lock while the
        // device handles the message.
        owner.logSent (name, message);

        if (target != nullptr)
            target->sendMessageNow (message);
    }

private:
    SimulatedPortPairs& owner;
    juce::String name;
    // Null for a silent pair: the message is logged and goes no further.
    std::unique_ptr<MidiOutputPort> target;
};

/** The input of a pair with nothing behind it. */
class SimulatedPortPairs::SilentInput final : public MidiInputPort
{
public:
    void start() override {}
    void stop() override {}
};

//==============================================================================
SimulatedPortPairs::SimulatedPortPairs() = default;
SimulatedPortPairs::~SimulatedPortPairs() = default;

void SimulatedPortPairs::addDevice (SimulatedKR5& device)
{
    const auto& identity = device.getIdentity();
    const juce::ScopedLock sl (lock);
    // Keeps a pointer to the device but copies its port names and identifiers as they are now.
    pairs.push_back ({ &device, FaultPair::silent, { identity.inputName, identity.inputIdentifier },
                       { identity.outputName, identity.outputIdentifier } });
}

void SimulatedPortPairs::addFaultPair (FaultPair kind, const juce::String& inputName, const juce::String& outputName)
{
    const juce::ScopedLock sl (lock);
    // The list's size before the append, devices included: after one device and one fault pair the
    // next is "fault-pair-in-2". Nothing is ever removed, so numbers do not repeat.
    const auto number = juce::String ((int) pairs.size());
    pairs.push_back ({ nullptr, kind, { inputName, "fault-pair-in-" + number }, { outputName, "fault-pair-out-" + number } });
}

juce::StringArray SimulatedPortPairs::getOpenLog() const
{
    const juce::ScopedLock sl (lock);
    return openLog;
}

std::vector<SimulatedPortPairs::SentMessage> SimulatedPortPairs::getSentLog() const
{
    const juce::ScopedLock sl (lock);
    return sentLog;
}

void SimulatedPortPairs::clearLogs()
{
    const juce::ScopedLock sl (lock);
    openLog.clear();
    sentLog.clear();
}

juce::Array<juce::MidiDeviceInfo> SimulatedPortPairs::getAvailableInputs()
{
    const juce::ScopedLock sl (lock);
    juce::Array<juce::MidiDeviceInfo> ports;

    // A device's pair appears only while the device itself lists an input; its answer is only
    // counted, and the stored port is what gets listed.
    for (const auto& pair : pairs)
        if (pair.device != nullptr ? pair.device->getAvailableInputs().size() > 0 : pair.input.name.isNotEmpty())
            ports.add (pair.input);

    return ports;
}

juce::Array<juce::MidiDeviceInfo> SimulatedPortPairs::getAvailableOutputs()
{
    const juce::ScopedLock sl (lock);
    juce::Array<juce::MidiDeviceInfo> ports;

    for (const auto& pair : pairs)
        if (pair.device != nullptr ? pair.device->getAvailableOutputs().size() > 0 : pair.output.name.isNotEmpty())
            ports.add (pair.output);

    return ports;
}

// The caller must hold the lock for as long as it uses the result, which points into the list: a
// later add may move the elements.
const SimulatedPortPairs::Pair* SimulatedPortPairs::findPair (const juce::String& identifier, bool isInput) const
{
    for (const auto& pair : pairs)
        if ((isInput ? pair.input : pair.output).identifier == identifier)
            return &pair;

    return nullptr;
}

std::unique_ptr<MidiInputPort> SimulatedPortPairs::openInput (const juce::String& identifier,
                                                              juce::MidiInputCallback& callback)
{
    const juce::ScopedLock sl (lock);
    const auto* pair = findPair (identifier, true);

    if (pair == nullptr)
        return {};

    std::unique_ptr<MidiInputPort> port;

    if (pair->device != nullptr)
        port = pair->device->openInput (identifier, callback);
    else
        port = std::make_unique<SilentInput>();

    // A device may refuse by returning null, which is passed on without a log entry.
    if (port != nullptr)
        openLog.add ("in " + pair->input.name);

    return port;
}

std::unique_ptr<MidiOutputPort> SimulatedPortPairs::openOutput (const juce::String& identifier)
{
    const juce::ScopedLock sl (lock);
    const auto* pair = findPair (identifier, false);

    // The fault kind counts only when there is no device; device pairs carry "silent" just as a
    // filler.
    if (pair == nullptr || (pair->device == nullptr && pair->fault == FaultPair::outputFailsOpen))
        return {};

    std::unique_ptr<MidiOutputPort> deviceOutput;

    if (pair->device != nullptr)
    {
        deviceOutput = pair->device->openOutput (identifier);

        if (deviceOutput == nullptr)
            return {};
    }

    openLog.add ("out " + pair->output.name);
    return std::make_unique<LoggingOutput> (*this, pair->output.name, std::move (deviceOutput));
}

void SimulatedPortPairs::logSent (const juce::String& outputName, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);
    // Stamped under the lock, so threads sending at once cannot take a time and then append in
    // another order.
    sentLog.push_back ({ outputName, message, MillisecondClock::getMilliseconds() });
}

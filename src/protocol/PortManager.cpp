/*
 * Lists the MIDI ports of the registered providers, keeps at most one input and one output open,
 * and passes messages through them. A scan fills the two lists; opening by name or identifier
 * searches a list and ends in the by-index open, which finds the provider and asks it for the
 * port. Received messages gather in a buffer on the input thread until takeReceived collects them,
 * while sent ones go straight to the output under its own lock. The current entries record what is
 * open, and an empty identifier there means closed, so each open and close must update them.
 */
#include "PortManager.h"

void QELMidiInputCallback::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    owner.appendReceived (message);
}

//==============================================================================
PortManager::PortManager()
{
    // Goes in first, and because findProvider walks the array backwards it is asked last.
    providers.add (&systemPorts);
}

// The receive buffer, its lock and the arrival callback are declared after the input, so they
// would be destroyed before it. Closing the ports here ends their use while those members still
// exist.
PortManager::~PortManager()
{
    closeInput();
    closeOutput();
}

void PortManager::addPortProvider (MidiPortProvider& provider)
{
    const juce::ScopedLock sl (providerLock);
    providers.addIfNotAlreadyThere (&provider);
}

// Ports opened through the provider are closed while it is still registered. Its entries stay in
// the port lists until the next scan; opening one of them fails unless another provider offers the
// same identifier.
void PortManager::removePortProvider (MidiPortProvider& provider)
{
    if (inputProvider == &provider)
        closeInput();

    if (outputProvider == &provider)
        closeOutput();

    const juce::ScopedLock sl (providerLock);
    providers.removeFirstMatchingValue (&provider);
}

void PortManager::scanPorts()
{
    // Results are collected locally and stored only after providerLock is released. The opens take
    // a list lock first and then providerLock, so taking a list lock while holding providerLock
    // could deadlock.
    juce::Array<MidiPortEntry> inputs, outputs;

    {
        const juce::ScopedLock sl (providerLock);

        for (auto* provider : providers)
        {
            for (const auto& device : provider->getAvailableInputs())
                inputs.add ({ device.name, device.name, device.identifier, 0 });

            for (const auto& device : provider->getAvailableOutputs())
                outputs.add ({ device.name, device.name, device.identifier, 0 });
        }
    }

    setInputPorts (inputs);
    setOutputPorts (outputs);
}

// Asks the providers afresh instead of trusting the last scan, so a port that has since gone gives
// nullptr. If two providers offer the same identifier, the one added later wins.
MidiPortProvider* PortManager::findProvider (bool isInput, const juce::String& identifier) const
{
    const juce::ScopedLock sl (providerLock);

    // Added providers first: the system's MIDI service is asked only for its own ports.
    for (int i = providers.size(); --i >= 0;)
        for (const auto& device : isInput ? providers[i]->getAvailableInputs() : providers[i]->getAvailableOutputs())
            if (device.identifier == identifier)
                return providers[i];

    return nullptr;
}

//==============================================================================
bool PortManager::openOutputByIndex (int index)
{
    // Held to the end, so that a scan on another thread cannot change which port the index means
    // halfway through.
    const juce::ScopedLock listLock (outputListLock);

    if (! juce::isPositiveAndBelow (index, outputPorts.size()))
        return false;

    // An index outside the list has returned by now and leaves the current output open; any
    // failure after this line leaves the output closed.
    closeOutput();
    const auto entry = outputPorts.getReference (index);
    auto* provider = findProvider (false, entry.identifier);

    if (provider == nullptr)
        return false;

    auto opened = provider->openOutput (entry.identifier);

    if (opened == nullptr)
        return false;

    {
        // Covers only the handover, so a sender is not held up while the provider opens the port.
        const juce::ScopedLock sendLock (outputSendLock);
        output = std::move (opened);
        outputProvider = provider;
    }

    setCurrentOutput (entry);
    return true;
}

bool PortManager::openInputByIndex (int index)
{
    const juce::ScopedLock listLock (inputListLock);

    if (! juce::isPositiveAndBelow (index, inputPorts.size()))
        return false;

    closeInput();
    const auto entry = inputPorts.getReference (index);
    auto* provider = findProvider (true, entry.identifier);

    if (provider == nullptr)
        return false;

    input = provider->openInput (entry.identifier, inputCallback);

    if (input == nullptr)
        return false;

    // Remembered so that removePortProvider can tell whether the open input belongs to the
    // provider being removed.
    inputProvider = provider;
    // Messages can arrive from here on, slightly before isInputOpen reports true.
    input->start();

    setCurrentInput (entry);
    return true;
}

// Holds the list lock during the whole search. The by-index open takes the same lock again, which
// works because juce::CriticalSection is re-entrant.
bool PortManager::openByName (bool isInput, const juce::String& text, bool exact)
{
    auto& listLock = isInput ? inputListLock : outputListLock;
    const juce::ScopedLock sl (listLock);
    const auto& list = isInput ? inputPorts : outputPorts;

    auto matches = [&] (const juce::String& name)
    {
        return exact ? name == text : name.contains (text);
    };

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& entry = list.getReference (i);

        if (! matches (entry.name) && ! matches (entry.secondName))
            continue;

        // A match that fails to open does not end the search: with two ports of the same name, the
        // second is tried. The port that was open before is already closed by then.
        if (isInput ? openInputByIndex (i) : openOutputByIndex (i))
            return true;
    }

    return false;
}

bool PortManager::openOutputByName (const juce::String& text, bool exact)
{
    return openByName (false, text, exact);
}

bool PortManager::openInputByName (const juce::String& text, bool exact)
{
    return openByName (true, text, exact);
}

bool PortManager::openPortByIdentifier (bool isInput, const juce::String& identifier)
{
    const juce::ScopedLock sl (isInput ? inputListLock : outputListLock);
    const auto& list = isInput ? inputPorts : outputPorts;

    for (int i = 0; i < list.size(); ++i)
        if (list.getReference (i).identifier == identifier)
            if (isInput ? openInputByIndex (i) : openOutputByIndex (i))
                return true;

    return false;
}

// Takes the port out of the member under the send lock but destroys it only on return, after the
// lock is released, so a slow close does not block sendMessage.
bool PortManager::closeOutput()
{
    std::unique_ptr<MidiOutputPort> closing;

    {
        const juce::ScopedLock sendLock (outputSendLock);
        closing = std::move (output);
        outputProvider = nullptr;
    }

    setCurrentOutput ({});
    return closing != nullptr;
}

bool PortManager::closeInput()
{
    const bool wasOpen = input != nullptr;

    // The port is told to stop before it is destroyed, and the provider pointer is cleared along
    // with it.
    if (wasOpen)
        input->stop();

    input.reset();
    inputProvider = nullptr;

    setCurrentInput ({});
    return wasOpen;
}

//==============================================================================
bool PortManager::isInputOpen() const
{
    // Judges by the stored entry and not by the port pointer, so the query needs only the
    // current-port lock.
    const juce::ScopedLock sl (currentInputLock);
    return currentInput.identifier.isNotEmpty();
}

bool PortManager::isOutputOpen() const
{
    const juce::ScopedLock sl (currentOutputLock);
    return currentOutput.identifier.isNotEmpty();
}

bool PortManager::getCurrentInputName (bool useName, juce::String& out) const
{
    const juce::ScopedLock sl (currentInputLock);

    if (currentInput.identifier.isEmpty())
        return false;

    out = useName ? currentInput.name : currentInput.secondName;
    return true;
}

bool PortManager::getCurrentOutputName (bool useName, juce::String& out) const
{
    const juce::ScopedLock sl (currentOutputLock);

    if (currentOutput.identifier.isEmpty())
        return false;

    out = useName ? currentOutput.name : currentOutput.secondName;
    return true;
}

bool PortManager::getCurrentIdentifier (bool isInput, juce::String& out) const
{
    const juce::ScopedLock sl (isInput ? currentInputLock : currentOutputLock);
    const auto& entry = isInput ? currentInput : currentOutput;

    if (entry.identifier.isEmpty())
        return false;

    out = entry.identifier;
    return true;
}

bool PortManager::getCurrentInputType (int& out) const
{
    const juce::ScopedLock sl (currentInputLock);

    if (currentInput.identifier.isEmpty())
        return false;

    out = currentInput.portType;
    return true;
}

// Takes no lock itself; callers hold the lock of the list they pass in.
bool PortManager::isListed (const juce::Array<MidiPortEntry>& list, const juce::String& name)
{
    for (const auto& entry : list)
        if (entry.name == name)
            return true;

    return false;
}

bool PortManager::isInputListed (const juce::String& name) const
{
    const juce::ScopedLock sl (inputListLock);
    return isListed (inputPorts, name);
}

bool PortManager::isOutputListed (const juce::String& name) const
{
    const juce::ScopedLock sl (outputListLock);
    return isListed (outputPorts, name);
}

bool PortManager::isCurrentInputListed() const
{
    juce::String name;
    // The first call copies the name and releases the current-port lock before the second takes
    // the list lock. Holding both would reverse the order used by the opens, which store the
    // current entry under the list lock, and could deadlock.
    return getCurrentInputName (true, name) && isInputListed (name);
}

bool PortManager::isCurrentOutputListed() const
{
    juce::String name;
    return getCurrentOutputName (true, name) && isOutputListed (name);
}

juce::Array<MidiPortEntry> PortManager::copyInputPorts() const
{
    const juce::ScopedLock sl (inputListLock);
    // The returned copy is made before the lock is released, so the caller can walk it while a
    // scan replaces the list.
    return inputPorts;
}

juce::Array<MidiPortEntry> PortManager::copyOutputPorts() const
{
    const juce::ScopedLock sl (outputListLock);
    return outputPorts;
}

void PortManager::setInputPorts (const juce::Array<MidiPortEntry>& ports)
{
    const juce::ScopedLock sl (inputListLock);
    // An index taken from the previous list may now mean a different port.
    inputPorts = ports;
}

void PortManager::setOutputPorts (const juce::Array<MidiPortEntry>& ports)
{
    const juce::ScopedLock sl (outputListLock);
    outputPorts = ports;
}

void PortManager::setCurrentInput (const MidiPortEntry& entry)
{
    const juce::ScopedLock sl (currentInputLock);
    currentInput = entry;
}

void PortManager::setCurrentOutput (const MidiPortEntry& entry)
{
    const juce::ScopedLock sl (currentOutputLock);
    currentOutput = entry;
}

//==============================================================================
void PortManager::appendReceived (const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock sl (receivedLock);
        // Each message gets sample position 0; juce::MidiBuffer places events of equal position
        // after those already there, so arrival order is kept.
        received.addEvent (message, 0);
    }

    receivedActivity = true;

    // Called outside the lock, so another thread woken by the callback can collect the messages at
    // once.
    if (onArrival != nullptr)
        onArrival();
}

bool PortManager::takeReceived (juce::MidiBuffer& out)
{
    const juce::ScopedLock sl (receivedLock);

    if (received.isEmpty())
        return false;

    // Cleared before the swap, or the caller's old events would land in the receive buffer and
    // come back as new ones. Swapping also avoids copying the messages under the lock. When
    // nothing has arrived, out is left as it was.
    out.clear();
    out.swapWith (received);
    return true;
}

void PortManager::sendMessage (const juce::MidiMessage& message)
{
    // Held during the send, so closeOutput cannot take the port away and destroy it in the middle.
    const juce::ScopedLock sl (outputSendLock);

    if (output == nullptr)
        return;

    output->sendMessageNow (message);
    sentActivity = true;
}

bool PortManager::takeSentActivity()
{
    // Reads and clears in one step, so a send on another thread is either reported now or kept for
    // the next call.
    return sentActivity.exchange (false);
}

bool PortManager::takeReceivedActivity()
{
    // Independent of the buffer: takeReceived does not clear this flag, and this call leaves the
    // messages in place.
    return receivedActivity.exchange (false);
}

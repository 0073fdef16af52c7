#pragma once

#include "MidiPortProvider.h"

/** One listed MIDI port. */
struct MidiPortEntry
{
    juce::String name;         ///< the port's name as the system shows it
    juce::String secondName;   ///< a second name the by-name search also checks (the scan stores the name again)
    juce::String identifier;   ///< the identifier the port is opened by
    juce::int32 portType = 0;  ///< 0 = MIDI port
};

class PortManager;

/** The callback given to the open input: it hands every message to its port manager. */
class QELMidiInputCallback final : public juce::MidiInputCallback
{
public:
    explicit QELMidiInputCallback (PortManager& ownerToUse) : owner (ownerToUse) {}

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    /** The framework hands each SysEx message over whole, so the parts are not needed. */
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

private:
    PortManager& owner;
};

/**
    Knows the MIDI ports and holds the one input and the one output through which the editor
    talks to the device. Ports come from the registered port providers: the system's MIDI service
    always, and any other provider (a simulated device) added with addPortProvider.

    Each group of fields has its own lock. The list locks are re-entrant (the by-name opens call the
    by-index opens under them) and are always taken before the current-port locks. The framework's
    input thread only calls appendReceived.
*/
class PortManager
{
public:
    PortManager();
    ~PortManager();

    //==============================================================================
    /** Adds a provider whose ports the next scan lists; the caller keeps ownership and must remove
        it (after closing its ports) before deleting it. */
    void addPortProvider (MidiPortProvider& provider);

    /** Removes a provider added with addPortProvider, closing any port opened through it. */
    void removePortProvider (MidiPortProvider& provider);

    /** Rebuilds both port lists from every provider. Open ports are not touched. */
    void scanPorts();

    //==============================================================================
    /** Closes the open output, then opens output index of the list. False when the index is
        outside the list or the port does not open (the output then stays closed). */
    bool openOutputByIndex (int index);

    /** Closes the open input, then opens and starts input index of the list. */
    bool openInputByIndex (int index);

    /** Opens the first listed output whose name (or else second name) equals the text (exact) or
        contains it (not exact; case-sensitive) and that opens. */
    bool openOutputByName (const juce::String& text, bool exact);

    /** The same for inputs. */
    bool openInputByName (const juce::String& text, bool exact);

    /** Opens the first listed port of the direction whose identifier equals the text and that opens. */
    bool openPortByIdentifier (bool isInput, const juce::String& identifier);

    /** Closes the output; returns whether one was open. */
    bool closeOutput();

    /** Stops and closes the input; returns whether one was open. */
    bool closeInput();

    //==============================================================================
    /** True while an input port is open. */
    bool isInputOpen() const;

    /** True while an output port is open. */
    bool isOutputOpen() const;

    /** The open input's name (useName) or second name; false, out unchanged, when closed. */
    bool getCurrentInputName (bool useName, juce::String& out) const;

    /** The open output's name (useName) or second name; false, out unchanged, when closed. */
    bool getCurrentOutputName (bool useName, juce::String& out) const;

    /** The open port's identifier; false when that direction is closed. */
    bool getCurrentIdentifier (bool isInput, juce::String& out) const;

    /** The open input's port type; false when closed. */
    bool getCurrentInputType (int& out) const;

    /** Whether some listed input has exactly that name. */
    bool isInputListed (const juce::String& name) const;

    /** Whether some listed output has exactly that name. */
    bool isOutputListed (const juce::String& name) const;

    /** False when the input is closed, else whether its name is still listed. */
    bool isCurrentInputListed() const;

    /** False when the output is closed, else whether its name is still listed. */
    bool isCurrentOutputListed() const;

    /** A copy of the input list. */
    juce::Array<MidiPortEntry> copyInputPorts() const;

    /** A copy of the output list. */
    juce::Array<MidiPortEntry> copyOutputPorts() const;

    /** Replaces the input list. */
    void setInputPorts (const juce::Array<MidiPortEntry>& ports);

    /** Replaces the output list. */
    void setOutputPorts (const juce::Array<MidiPortEntry>& ports);

    /** Stores the entry of the open input (an empty entry when it is closed). */
    void setCurrentInput (const MidiPortEntry& entry);

    /** Stores the entry of the open output (an empty entry when it is closed). */
    void setCurrentOutput (const MidiPortEntry& entry);

    //==============================================================================
    /** Sets a function called after every received message (from the input thread); set it
        before a port is opened. */
    void setArrivalCallback (std::function<void()> callback) { onArrival = std::move (callback); }

    /** Adds a received message to the receive buffer (the input thread's only call). */
    void appendReceived (const juce::MidiMessage& message);

    /** Moves every received message into out (replacing its contents); false when none arrived. */
    bool takeReceived (juce::MidiBuffer& out);

    /** Sends the message at once on the open output; nothing happens without one. */
    void sendMessage (const juce::MidiMessage& message);

    /** Returns whether a message was sent since the last call, and clears the flag. */
    bool takeSentActivity();

    /** Returns whether a message arrived since the last call, and clears the flag. */
    bool takeReceivedActivity();

private:
    MidiPortProvider* findProvider (bool isInput, const juce::String& identifier) const;
    bool openByName (bool isInput, const juce::String& text, bool exact);
    static bool isListed (const juce::Array<MidiPortEntry>& list, const juce::String& name);

    SystemMidiPortProvider systemPorts;
    mutable juce::CriticalSection providerLock;
    juce::Array<MidiPortProvider*> providers;

    QELMidiInputCallback inputCallback { *this };
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
    MidiPortProvider* inputProvider = nullptr;
    MidiPortProvider* outputProvider = nullptr;

    juce::CriticalSection receivedLock;
    juce::MidiBuffer received;

    std::function<void()> onArrival;
    std::atomic<bool> receivedActivity { false }, sentActivity { false };

    mutable juce::CriticalSection currentInputLock, currentOutputLock, inputListLock, outputListLock;
    juce::CriticalSection outputSendLock;
    MidiPortEntry currentInput, currentOutput;
    juce::Array<MidiPortEntry> inputPorts, outputPorts;

    JUCE_DECLARE_NON_COPYABLE (PortManager)
};

#pragma once

#include "Z3ComponentComm.h"
#include "platform/WakeableThread.h"
#include "protocol/DeviceInfo.h"

#include <juce_core/juce_core.h>

class MidiProcessing;
class SysExTransaction;

/** One port pair on which a device answered: what it said about itself and where it is. */
struct FoundDevice
{
    /** The parsed version reply; its model is the device's model. */
    DeviceVersionInfo versionInfo;

    /** The device's own name, ASCII only; empty when it was not asked for or not given. */
    juce::String name;

    juce::String inputName;
    int inputIndex = -1; ///< in the port manager's input list, -1 for none

    juce::String outputName;
    int outputIndex = -1; ///< in the port manager's output list, -1 for none
};

/**
    The worker of the device search. Started in one of two modes:
    - search: tries every pair of one input and one output whose names pass the filters. On each
      pair it sends a probe to any model, and when a device answers, asks it for its version and
      its name; every pair that answers both becomes a FoundDevice;
    - ping: sends three probes, 500 ms apart, on one pair opened by its exact names.

    It opens and closes the MIDI ports itself, one pair after another, so its owner stops the
    program's own communication first. It waits for every request by reading the transaction's
    state every 100 ms (or when the transport lets go of it), and leaves a request it no longer
    waits for through the transport's withdraw, so that it can stop at any moment.
*/
class DeviceEnumeratorThread : public WakeableThread
{
public:
    /** What a start asks for. */
    enum Mode
    {
        ping = 1,
        search = 2
    };

    static constexpr juce::uint32 pollIntervalMs = 100;
    static constexpr juce::uint32 probeTimeoutMs = 1000;
    static constexpr juce::uint32 versionTimeoutMs = 3000;
    static constexpr juce::uint32 nameTimeoutMs = 3000;
    static constexpr juce::uint32 pingIntervalMs = 500;
    static constexpr int pingCount = 3;

    /** The longest device name kept, in bytes. */
    static constexpr int maxNameLength = 31;

    /** A thread that talks through the given engine (may be null: then it finds nothing). */
    explicit DeviceEnumeratorThread (MidiProcessing* midiToUse);

    /** Stops the thread if it still runs (see stop). */
    ~DeviceEnumeratorThread() override;

    /** Asks a running search or ping to end and waits until it has, however long its current
        step takes: the thread is never killed, since a thread killed inside a step leaves its
        transaction and its ports to the engine and unwinds a stack that is still in use. */
    void stop();

    /** Starts a search or a ping with these port filters (a ping's are exact names). False,
        changing nothing, while the thread runs; otherwise the old findings are dropped. */
    bool startSearch (int mode, const juce::String& inputFilter, const juce::String& outputFilter);

    /** The mode of the last start. */
    int getMode() const noexcept { return mode; }

    /** 0 while the thread is not running, else the share of the pairs visited, 0 to 1. */
    double getProgress() const;

    /** Appends a copy of every device found; false (nothing appended) while the thread runs. */
    bool copyFoundDevices (juce::OwnedArray<FoundDevice>& out) const;

    /** The text a name reply carries made display-safe: at most maxNameLength bytes, ending
        at the first zero, with every byte of 0x80 or above, and every control character, shown
        as a blank. */
    static juce::String makeDisplayName (const juce::uint8* bytes, int length);

    void run() override;

protected:
    /** Asks the device of the given model for its name; the base asks nothing and gives an
        empty name. Runs on this thread, with the pair open. */
    virtual void getDeviceName (juce::uint8 model, juce::String& name);

    /** Queues the transaction and waits for its end or for this thread's exit; returns the
        state it ended in, or pending (0) when the wait was given up (the transaction is then
        withdrawn from the transport). */
    int sendAndWait (SysExTransaction& transaction);

    MidiProcessing* getMidiProcessing() const noexcept { return midi; }

private:
    struct ListedPort
    {
        juce::String name;
        int index;
    };

    void runSearch();
    void runPing();
    /** Opens the pair and, when a device answers on it, adds it to the findings. */
    void tryPair (const ListedPort& input, const ListedPort& output);
    void closeBothPorts();
    void setProgress (double newProgress);

    /** Sends the probe; true with the model of an accepted reply. */
    bool probe (juce::uint8& model);

    /** Asks the version of the model; true when the first reply parses. */
    bool queryVersion (juce::uint8 model, DeviceVersionInfo& version);

    MidiProcessing* const midi;
    juce::OwnedArray<FoundDevice> found;
    juce::CriticalSection progressLock;
    double progress = 0.0;
    juce::String inputFilter, outputFilter;
    int mode = search;

    JUCE_DECLARE_NON_COPYABLE (DeviceEnumeratorThread)
};

/** The search of this device generation: it also reads each device's name, through the
    parameter message codec of the request mix-in. */
class Ded3DeviceEnumeratorThread final : public DeviceEnumeratorThread,
                                         private Z3ComponentComm
{
public:
    explicit Ded3DeviceEnumeratorThread (MidiProcessing* midiToUse);
    ~Ded3DeviceEnumeratorThread() override;

    /** The device name parameter, read as a value with text. */
    static constexpr int nameBlock = 1, nameParameter = 1348;

protected:
    void getDeviceName (juce::uint8 model, juce::String& name) override;
};

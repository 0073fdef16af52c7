#pragma once

#include "SimulatedDumps.h"
#include "SimulatedIrCapture.h"
#include "SimulatedMemory.h"
#include "SimulatedParameters.h"
#include "SimulatedSystemData.h"
#include "SimulatedUpdates.h"
#include "platform/WakeableThread.h"
#include "protocol/DeviceInfo.h"
#include "protocol/MidiPortProvider.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

/**
    A KR5 that lives in this process: it lists a port pair like a device plugged in over USB,
    reads the SysEx frames the editor sends and answers them on its own thread, speaking only the
    wire protocol. Tests, benchmarks and the program's --simulator mode use it in place of a
    device.

    What it answers so far:
    - 0x00 probe (to model 0x7F): 0x64 from its model (18 by default) echoing the function,
      code 0;
    - 0x08 version: the configured firmware version (12.00 by default, bit 0x40 for a beta) and
      build text;
    - 0x47 system info: 512 presets;
    - 0x01 parameter messages (SimulatedParameters): block records, set value, value with text
      (block 1 answering the device name and the editor-refresh flag among them), raw value, the preset status, bypass, channel, scene, preset change, save, preset and scene
      names, stored preset names (kind 42), cabinet names of every bank slot (kind 75), the
      current scene (kind 37), modifiers (kinds 57, 58 and 59), parameter definitions and value
      names (SimulatedDefinitions), the scene copy and swap (kinds 79 and 149), a block's channel
      and bypass state read (kinds 88 and 90) and set (kinds 87 and 89) in any scene, the global-block
      link (kinds 121 and 122), value clears (kind 15), the foot-controller names read whole
      (kind 26) and the
      grid edits insert, delete, reset and connect, the block query (kind 86), which it
      acknowledges, the soft reset of an Amp's current channel (kind 176, refused for any
      other block), the processor load (kind 55, a float in the value, fixed by
      frontPanelSetCpuLoad), the tempo (block 2, parameter 32, 24 to 250 beats per minute) and
      kind 0 on it and on the device name's characters, which it acknowledges, the step
      sequencer's ranged values (block 2, parameters 34-69, 111 and 127), while every request of
      the editor-only ids 0xFFF8-0xFFFA of block 2 (0x3FF8-0x3FFA in the message's 14 bits) is
      refused with a non-zero status; any other kind (block moves and swaps among them) is
      answered with a non-zero status, as is a delete of an empty cell. The preset's
      name, scene names, grid and values live in the edit buffer in memory, which a preset change
      loads from the stored preset and a save stores (the global settings, block 1, and the
      foot-controller layouts, block 199, stay across preset changes); bytes 12-15 of every preset status carry a
      processor load that drifts from one status to the next. Every preset starts with two inputs
      feeding a signal chain across row 2 that splits, meets again in a shunt and ends in two
      outputs (SimulatedPreset::makeFactory; every fourth preset, 3 first, runs Amp 2 beside the
      chain's last effect, the others leave Amp 2 out), and Amp 1 starts linked to global block 5. Block
      records carry the block's instance, channel count, values per channel, short name and
      global link;
    - 0x12 tuner: data byte 0x1E puts the tuner on, 0x08 off, each answered with 0x64, code 0;
      the data byte 27 instead makes the characters written to block 1, parameters 1348-1379,
      the device name, which kind 26 of 1348 answers from then on, and is not answered; any
      other byte is answered with code 1. While the tuner is on, kind 25 on the tuner block (35)
      parameters 1-4 answers the reading that setTunerReading fixed (note, frequency, cents,
      string as plain floats); while it is off a non-zero status. Kind 25 on the block meters
      (the amp's gain and tone monitors, the looper's level, the outputs' left and right meters,
      parameters 16 and 17) answers a level that moves with every request; an output that is not
      on the grid answers a non-zero status;
    - raw MIDI messages (control changes): logged, never answered;
    - dumps (SimulatedDumps): 0x03 preset, 0x19 cab, 0x1A high-resolution cab and 0x1F block
      data (of the blocks on the grid, the fixed blocks and the attached modifiers), or 0x64 with
      code 1 for a location that does not exist;
    - 0x40 and 0x3F, the IR capture (SimulatedIrCapture): sweeps and captures that keep it busy
      for a while, their status, the captured cab and raw IR, and the save into a user cab slot;
    - incoming preset, cab, high-resolution cab and block data streams: each message answered
      with 0x64 and a code; the item is stored when its stream ends with a good check (code 19
      otherwise); a preset stored into the edit buffer brings the grid its image holds and
      marks the preset edited;
    - 0x43 system data and its restore (0x51, 0x52..., 0x53; SimulatedSystemData), which replaces
      the system data on a good end;
    - update streams (SimulatedUpdates): firmware (0x7D...0x7F), which reports its version
      through 0x08 once programmed, firmware-type data (0x6D...0x6F) and Pelvox data
      (0x5D...0x5F), each recorded, and the foot-controller update (0x04), whose lead-in is not
      answered;
    - any other function: 0x64 with code 1.

    Replies leave after the reply latency (1 ms by default) and, when a throughput is set, no
    faster than that many bytes per second. The latency runs from the request's arrival, which the
    output port stamps as it hands the device the bytes, however late the device's thread takes
    the request up; at a set throughput a request arrives once its bytes have crossed the wire at
    that rate. Times are precise MillisecondClock readings, in fractions of a millisecond on
    the system clock, so replies keep their latency to a few microseconds; a test with a manual
    clock decides when delayed replies leave.

    What each test control does to a request the editor is waiting for:
    - dropNextReplies, dropRepliesToFunction, dropRepliesToParameter, setExtraDelayMs (past the
      time-out) and corruptNextChecksum: no usable reply arrives, the transaction times out;
    - the parameter faults (SimulatedParameters::refuseRequest, refuseRequestAt,
      failBlockRecord): the request is answered with a non-zero status;
    - splitRepliesIntoPackets: the reply arrives whole once its last packet is due, so the
      transaction completes when that lies within its time-out and times out otherwise;
    - setNextResultCode: the transaction completes with the code in its 0x64 reply (a
      multi-message sender then ends with its device-error state);
    - unplug: the engine's watchdog closes the ports and later requests fail at once;
    - refusePortOpening: the ports stay listed, but every attempt to open one fails.

    The front-panel controls change the device as a player at the unit would, so that the
    editor's polling has something to find: each shows in the next preset status and block
    records.
*/
class SimulatedKR5 final : public MidiPortProvider, private WakeableThread
{
public:
    /** The model byte it answers with, unless its identity says otherwise. */
    static constexpr juce::uint8 model = DeviceModel::kr5;

    static constexpr int presetCount = SimulatedMemory::presetCount;

    /** The words of one stored preset: eight data messages of 1024 words. */
    static constexpr int presetWordCount = SimulatedPreset::wordCount;

    /** The names of the port pair as the editor sees them, unless its identity says otherwise:
        it reads replies from the input and sends requests to the output. */
    static constexpr const char* inputName = "KR5 In (simulated)";
    static constexpr const char* outputName = "KR5 Out (simulated)";

    /** What tells one simulated device from another on the same computer. */
    struct Identity
    {
        /** The model byte of its replies; it serves requests to this model (and probes to any). */
        juce::uint8 model = SimulatedKR5::model;
        juce::String inputName { SimulatedKR5::inputName }, outputName { SimulatedKR5::outputName };
        juce::String inputIdentifier { "kr5-simulator-in" }, outputIdentifier { "kr5-simulator-out" };

        /** The raw bytes of the device name (block 1, parameter 1348), which need not be text. */
        std::string deviceName { SimulatedParameters::deviceName };
    };

    /** How the device answers the probe (0x00) and the version request (0x08); a test's
        choice of faults. */
    struct IdentifyAnswers
    {
        /** The function of the probe reply (0x64, the result, when the device is sound). */
        juce::uint8 probeReplyFunction = 0x64;

        /** The result code of the probe reply. */
        juce::uint8 probeResultCode = 0;

        /** False answers the version request with a result in place of the version. */
        bool versionReadable = true;
    };

    /** The result code of a request the device cannot serve. */
    static constexpr juce::uint8 unsupportedCode = SimulatedDumps::refused;

    /** The result code of a stream whose check does not match its data. */
    static constexpr juce::uint8 badCheckCode = SimulatedDumps::badCheck;

    /** A KR5 of the default identity. */
    SimulatedKR5();

    /** A device of the given identity. */
    explicit SimulatedKR5 (const Identity& identityToUse);
    ~SimulatedKR5() override;

    const Identity& getIdentity() const noexcept { return identity; }

    //==============================================================================
    // The port pair.
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

    /** Takes the ports away as if the cable were pulled: they are no longer listed, nothing sent
        to them arrives and nothing comes back. */
    void unplug();

    /** Lists the ports again; ports opened before the unplug carry traffic again. */
    void replug();

    /** Keeps listing the ports but refuses to open them (a port another program holds), until
        cleared here or with clearFaults. Ports already open stay open. */
    void refusePortOpening (bool shouldRefuse);

    //==============================================================================
    // Configuration.

    /** How long after a request its replies leave (default 1 ms). */
    void setReplyLatencyMs (juce::uint32 milliseconds);

    /** The reply latency set last. */
    juce::uint32 getReplyLatencyMs() const
    {
        const juce::ScopedLock sl (lock);
        return latencyMs;
    }

    /** Limits the traffic each way to so many bytes per second; 0 (the default) is unlimited.
        A request arrives once its last byte has crossed the wire, and its replies leave after
        that. */
    void setThroughput (int bytesPerSecond);

    /** Makes a block's records report that many channels (its type's unless set) until
        clearFaults; the channels they report can be selected. */
    void setBlockChannelCount (int block, int count);

    /** The firmware version reported by 0x08; beta sets bit 0x40 of the major number. */
    void setFirmwareVersion (int major, int minor, bool beta = false);

    /** The text that 0x08 reports after the version, which tells firmware builds apart (at most
        31 bytes; "KR5 (simulated)" by default). */
    void setFirmwareBuild (const juce::String& text);

    //==============================================================================
    // Device memory.

    /** A copy of a stored preset's words (presetWordCount of them); empty for a bad number. */
    std::vector<juce::uint16> getPreset (int presetNumber) const;

    /** The system data (global settings, global blocks, foot-controller settings) as it is
        dumped on request 0x43. */
    juce::MemoryBlock getSystemData() const;

    /** Replaces the system data (a test preparing or clearing the device). */
    void setSystemData (const juce::MemoryBlock& data);

    /** The image of an update family (0x7D firmware, 0x6D firmware-type data, 0x5D Pelvox data)
        that arrived whole last; its bytes are empty when none did. */
    SimulatedUpdates::Image getReceivedUpdate (juce::uint8 startFunction) const;

    /** What arrived of the foot-controller update. */
    SimulatedUpdates::FootControllerUpdate getFootControllerUpdate() const;

    /** How long after a good firmware end the version request reports the new version
        (0 by default). */
    void setProgrammingDelayMs (juce::uint32 milliseconds);

    /** Replaces a stored preset's words (padded or cut to presetWordCount). */
    void setPreset (int presetNumber, const std::vector<juce::uint16>& words);

    /** Reads the memory (presets, edit buffer, cabs, block data) under the device's lock. */
    template <typename Reader>
    auto readMemory (Reader&& reader) const
    {
        const juce::ScopedLock sl (lock);
        return reader (static_cast<const SimulatedMemory&> (memory));
    }

    /** Changes the memory under the device's lock (a test preparing a stored preset or cab). */
    template <typename Writer>
    void changeMemory (Writer&& writer)
    {
        const juce::ScopedLock sl (lock);
        writer (memory);
    }

    /** Reads the parameter state under the device's lock. */
    template <typename Reader>
    auto readParameters (Reader&& reader) const
    {
        const juce::ScopedLock sl (lock);
        return reader (parameters);
    }

    /** Changes the parameter state (and through it the edit buffer) under the device's lock. */
    template <typename Writer>
    void changeParameters (Writer&& writer)
    {
        const juce::ScopedLock sl (lock);
        writer (parameters);
    }

    /** Reads the IR capture's state under the device's lock. */
    template <typename Reader>
    auto readIrCapture (Reader&& reader) const
    {
        const juce::ScopedLock sl (lock);
        return reader (static_cast<const SimulatedIrCapture&> (irCapture));
    }

    /** Changes the IR capture's settings and faults under the device's lock. */
    template <typename Writer>
    void changeIrCapture (Writer&& writer)
    {
        const juce::ScopedLock sl (lock);
        writer (irCapture);
    }

    //==============================================================================
    // Test controls.

    /** Drops the replies of the next count requests. */
    void dropNextReplies (int count);

    /** Drops the replies to the next count requests of that function, or, for a count below 0,
        to every one until cleared with clearFaults. */
    void dropRepliesToFunction (juce::uint8 function, int count = -1);

    /** Drops every reply to parameter requests of that kind and value until cleared with
        clearFaults (a preset name or a cab slot that never answers). */
    void dropRepliesToParameter (int kind, juce::uint32 value);

    /** Drops every reply to parameter requests of that kind for that block (a), parameter (b)
        and value until cleared with clearFaults (one definition or value name that never
        answers). */
    void dropRepliesToParameter (int kind, int block, int parameter, juce::uint32 value);

    /** Delays every reply by a further time (a way past a transaction's time-out). */
    void setExtraDelayMs (juce::uint32 milliseconds);

    /** Answers every parameter request of the kind with the status and no data, until cleared
        with clearFaults (a firmware that refuses the request, or reports a result). */
    void answerKindWithStatus (int kind, juce::int32 status);

    /** Changes how the probe and the version request are answered, until changed again. */
    void setIdentifyAnswers (const IdentifyAnswers& answers);

    /** Sends the next reply with a wrong checksum. */
    void corruptNextChecksum();

    /** Answers the next request that is answered with 0x64 with this result code instead. */
    void setNextResultCode (juce::uint8 code);

    /** Refuses the next firmware, firmware-type or Pelvox header with the result code (20 not
        ready, 25 already current, 30 not compatible), until it comes or clearFaults. */
    void refuseNextUpdate (juce::uint8 code);

    /** The insert status of a block the device has no processor time left for. */
    static constexpr juce::int32 insufficientCpuStatus = 7;

    /** Answers the next insert request with the status (the device out of processor time by
        default), placing nothing; clearFaults forgets it. */
    void refuseNextInsert (juce::int32 status = insufficientCpuStatus);

    /** Delivers every reply in packets of packetBytes, one packet every delayMs: the packets
        before the last reach the input as partial SysEx, the last completes the message (as a
        MIDI driver hands over a long SysEx message). 0 bytes delivers replies whole again. */
    void splitRepliesIntoPackets (int packetBytes, juce::uint32 delayMs);

    /** Removes every fault set by the controls above and drops the replies still queued as
        packets, so that later replies leave on time. */
    void clearFaults();

    //==============================================================================
    // Front panel: changes made on the device itself. Each gives false, changing nothing, when
    // the device refuses it.

    /** Loads a stored preset 0-511 into the edit buffer (the edited flag clears). */
    bool frontPanelChangePreset (int presetNumber);

    /** Makes a scene 0-7 current. */
    bool frontPanelChangeScene (int scene);

    /** Sets a value of a block on the grid (or a fixed block) in a channel 0-3 and marks the
        preset edited (not for the Global block or the foot controller, whose values are the
        device's); the value reads back while that channel is the block's current one. */
    bool frontPanelEditValue (int block, int parameter, int channel, float value);

    /** Makes a channel of a block its current one, as the block's channel switch does. */
    bool frontPanelSelectChannel (int block, int channel);

    /** Places a block that is not yet on the grid (a shunt 1024-1087 among them) into an empty
        cell 0-83 and marks the preset edited. */
    bool frontPanelInsertBlock (int cell, int blockId);

    /** Takes the block out of an occupied cell 0-83 and marks the preset edited. */
    bool frontPanelRemoveBlock (int cell);

    /** Connects the output of a cell 0-83 to the input of a cell of the next column (or
        disconnects them) and marks the preset edited. */
    bool frontPanelConnect (int sourceCell, int destinationCell, bool shouldConnect);

    /** Links a block on the grid to a global block 1-8, or unlinks it (0). */
    bool frontPanelLinkGlobalBlock (int block, int globalNumber);

    /** Plays a note into the tuner: the reading its block answers from now on (a steady A at
        440 Hz until set). */
    void frontPanelPlayTunerNote (const SimulatedParameters::TunerReading& reading);

    /** Fixes the processor load the device reports (in the preset status and to kind 55) at a
        percentage; a negative one reports a preset over the limit. */
    void frontPanelSetCpuLoad (float percent);

    /** The global setting the device reports with kind 27 at block 1, parameter 83: the number
        added to the preset numbers it shows. */
    void frontPanelSetDisplayOffset (int offset);

    /** Places every shunt 1024-1087 not yet on the grid into the empty cells, in cell order,
        and marks the preset edited; refused when too few cells are empty. */
    bool frontPanelPlaceAllShunts();

    //==============================================================================
    /** The messages received since the log was last emptied, in arrival order (whatever they
        were): the last maxLoggedRequests of them, so that a device left running keeps no
        growing history. */
    juce::Array<juce::MidiMessage> getRequestLog() const;

    /** How many messages the log keeps at most. */
    static constexpr int maxLoggedRequests = 20000;

    /** Empties the request log. */
    void clearRequestLog();

    /** How many messages were received since the log was last emptied, those it no longer
        keeps included. */
    juce::int64 getRequestCount() const;

    /** The number of replies waiting to leave. */
    int getNumPendingReplies() const;

    /** The bytes of every whole reply handed over so far: what the link carried back, by which
        a benchmark tells the wire time at a set throughput. */
    juce::int64 getRepliedBytes() const;

    /** The bytes of every request received so far while plugged: what the link carried to the
        device. */
    juce::int64 getReceivedBytes() const;

    /** How long the answered requests waited for their replies: from each request's arrival to
        its last reply handed over, in milliseconds. */
    struct ReplyDelays
    {
        juce::int64 answeredRequests = 0;
        double totalMs = 0.0;
    };

    /** The reply delays of every request answered so far, by which a benchmark tells how exactly
        the device keeps its latency and throughput. */
    ReplyDelays getReplyDelays() const;

    /** Waits in real time (up to the bound) until the device has answered every request it
        received and handed over every reply that is due: whatever is left waits for the clock
        to move. The explicit sign that a test stepping a manual clock waits for. */
    bool waitUntilIdle (int realTimeoutMilliseconds = 5000) const;

private:
    class InputPort;
    class OutputPort;

    /** A request as the port handed it over, with the precise time it did. */
    struct Request
    {
        juce::MidiMessage message;
        double arrival = 0.0;
    };

    struct PendingReply
    {
        double due;
        juce::MidiMessage message;

        /** The bytes handed over so far when this is a packet before the last; 0 for the whole. */
        int partialBytes = 0;

        /** True for every packet of a reply split into packets, the whole one included. */
        bool split = false;

        /** The arrival of the request answered, and whether this is its last reply. */
        double requestArrival = 0.0;
        bool lastOfRequest = false;
    };

    void run() override;
    void receive (const juce::MidiMessage& message, double arrival);
    void answer (const juce::MidiMessage& request, std::vector<juce::MidiMessage>& replies);
    void answerParameter (const juce::MidiMessage& request, std::vector<juce::MidiMessage>& replies);
    juce::MidiMessage makeResult (juce::uint8 function, juce::uint8 code);
    void schedule (const Request& request, std::vector<juce::MidiMessage>& replies);
    /** Hands over the replies that are due; returns the milliseconds until the next one is, below
        0 when none waits. */
    double deliverDueReplies();
    void setInputCallback (juce::MidiInputCallback* callback);

    const Identity identity;
    IdentifyAnswers identifyAnswers;

    /** Held while replies go to the input callback, before the lock (which it does not hold
        meanwhile). */
    juce::CriticalSection deliveryLock;
    mutable juce::CriticalSection lock;
    juce::MidiInputCallback* inputCallback = nullptr;
    bool plugged = true;
    bool refusingPorts = false;

    std::deque<Request> incoming;
    std::deque<PendingReply> outgoing;

    // Set by the device's thread when it goes to sleep with every request answered, with the
    // clock's time then; a received request clears it.
    bool idle = false;
    juce::uint32 idleAt = 0;
    mutable juce::WaitableEvent wentIdle;
    double wireFreeAt = 0.0; // when the last reply scheduled at the set throughput has left
    double requestWireFreeAt = 0.0; // when the last request at the set throughput has arrived
    juce::int64 receivedBytes = 0;
    juce::Array<juce::MidiMessage> requestLog;
    juce::int64 requestCount = 0;
    juce::int64 repliedBytes = 0;
    ReplyDelays replyDelays;

    juce::uint32 latencyMs = 1, extraDelayMs = 0;
    int bytesPerSecond = 0;
    int firmwareMajor = 12, firmwareMinor = 0;
    bool firmwareBeta = false;
    juce::String firmwareBuild { "KR5 (simulated)" };

    int repliesToDrop = 0;
    std::map<juce::uint8, int> droppedFunctions; // function to the replies still to drop, -1 for all
    std::map<int, juce::int32> kindStatuses;
    /** A parameter request whose replies are dropped; a block or parameter of anyField matches
        every one. */
    struct DroppedRequest
    {
        static constexpr int anyField = -1;
        int kind, block, parameter;
        juce::uint32 value;

        bool matches (const ParamMessage& request) const noexcept;
    };

    std::vector<DroppedRequest> droppedParameterReplies;
    bool corruptNext = false;
    int nextResultCode = -1;
    int packetBytes = 0;
    juce::uint32 packetDelayMs = 0;

    SimulatedMemory memory;
    SimulatedSystemData systemData;
    SimulatedUpdates updates { identity.model };
    SimulatedParameters parameters { memory };
    SimulatedDumps dumps { memory, identity.model, [this] (int blockId)
                           { return parameters.hasBlock (blockId) || parameters.isModifierAttached (blockId); },
                           [this] { parameters.markEdited(); } };
    SimulatedIrCapture irCapture { memory, dumps, identity.model };

    JUCE_DECLARE_NON_COPYABLE (SimulatedKR5)
};

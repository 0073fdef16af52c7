/*
 * Simulates a KR5 behind its MIDI ports. A sent message passes through OutputPort into receive,
 * which queues it for the device's own thread. There run takes one request at a time: answer
 * builds the replies from the simulated parts, schedule applies the faults and sets when each
 * reply is due, and deliverDueReplies hands it to the input callback. The state shared between
 * threads is guarded by lock; deliveryLock is held throughout a delivery and is taken before lock
 * where both are needed. Due times follow MillisecondClock, so replies wait when a manual clock
 * stands still.
 */
#include "SimulatedKR5.h"

#include "platform/MillisecondClock.h"
#include "protocol/ParamMessageCodec.h"
#include "protocol/PayloadLayout.h"
#include "protocol/SysExChecksums.h"
#include "protocol/SysExFunctions.h"
#include "protocol/TransferCodec.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr int versionTextLength = 31;

/** A well-formed frame of ours: header, model, checksum and end byte. */
bool isValidFrame (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    // The size comes first because the later tests index back from the end. The checksum sits just
    // before the end byte and covers everything in front of it.
    return size >= SysExFrame::overhead && startsWithSysExHeader (data, (size_t) size) && data[size - 1] == SysExFrame::end
           && sysExChecksum (data, (size_t) (size - 2)) == data[size - 2];
}

juce::MidiMessage frame (juce::uint8 function, const juce::MemoryBlock& payload, juce::uint8 model)
{
    juce::MidiMessage out;
    buildSysEx (out, function, payload, model);
    return out;
}

juce::MidiMessage withBadChecksum (const juce::MidiMessage& message)
{
    juce::MemoryBlock bytes (message.getRawData(), (size_t) message.getRawDataSize());
    // Flipping the lowest bit gives a wrong value that is still a legal seven-bit byte: 0x35
    // becomes 0x34.
    bytes[bytes.getSize() - 2] = (char) ((bytes[bytes.getSize() - 2] ^ 0x01) & 0x7F);
    return juce::MidiMessage (bytes.getData(), (int) bytes.getSize());
}

/** The foot-controller parameter whose raw value carries the unit's own firmware word: the KR5
    is the first unit on the foot-controller bus, and the other units' words (5595-5597) stay 0,
    not connected. */
constexpr int firmwareWordBlock = 199, firmwareWordParameter = 5594;

/** Writes the firmware version as the unit's firmware word: major << 8 | minor, 0x4000 for a beta. */
void publishFirmwareWord (SimulatedParameters& parameters, int major, int minor, bool beta)
{
    constexpr juce::uint32 betaBit = 0x4000;
    // Six bits for the major number keep it clear of the beta bit: version 12.5 gives 0x0C05, and
    // 0x4C05 as a beta.
    const auto word = ((juce::uint32) (major & 0x3F) << 8) | (juce::uint32) (minor & 0xFF) | (beta ? betaBit : 0u);
    parameters.setRawValue (firmwareWordBlock, firmwareWordParameter, word);
}

/** Takes the version of a firmware update that has finished programming by now, if any, and
    publishes its word. */
void takeProgrammedFirmware (SimulatedUpdates& updates, SimulatedParameters& parameters, int& major, int& minor, bool beta)
{
    // Version and parameter requests run this before they are answered, so a version whose
    // programming has ended already shows in that reply. The numbers are the device's own fields,
    // passed by reference.
    if (updates.takeProgrammedVersion (MillisecondClock::getMilliseconds(), major, minor))
        publishFirmwareWord (parameters, major, minor, beta);
}
} // namespace

//==============================================================================
class SimulatedKR5::InputPort final : public MidiInputPort
{
public:
    InputPort (SimulatedKR5& deviceToUse, juce::MidiInputCallback& callbackToUse)
        : device (deviceToUse), callback (callbackToUse)
    {
    }

    // Takes the callback away before the port is gone; stop waits for a delivery in progress on
    // another thread, so the listener can be destroyed afterwards.
    ~InputPort() override { stop(); }

    // The device holds a single callback, so the port started last is the one that receives.
    void start() override { device.setInputCallback (&callback); }
    void stop() override { device.setInputCallback (nullptr); }

private:
    SimulatedKR5& device;
    juce::MidiInputCallback& callback;
};

class SimulatedKR5::OutputPort final : public MidiOutputPort
{
public:
    explicit OutputPort (SimulatedKR5& deviceToUse) : device (deviceToUse) {}

    // Returns once the message is queued, without waiting for an answer. The arrival time is taken
    // before the wait for the lock, so that wait does not count as later arrival.
    void sendMessageNow (const juce::MidiMessage& message) override
    {
        device.receive (message, MillisecondClock::getPreciseMilliseconds());
    }

private:
    SimulatedKR5& device;
};

//==============================================================================
SimulatedKR5::SimulatedKR5() : SimulatedKR5 (Identity {})
{
}

// The thread starts last: from then on run may use the parameters, so the device name and the
// firmware word have to be in place.
SimulatedKR5::SimulatedKR5 (const Identity& identityToUse)
    : WakeableThread ("Simulated KR5"), identity (identityToUse)
{
    parameters.setDeviceName (identity.deviceName);
    publishFirmwareWord (parameters, firmwareMajor, firmwareMinor, firmwareBeta);
    startThread();
}

// The thread has to end before the members it works on are destroyed; the stop waits up to five
// seconds for it.
SimulatedKR5::~SimulatedKR5()
{
    stopThread (5000);
}

juce::Array<juce::MidiDeviceInfo> SimulatedKR5::getAvailableInputs()
{
    const juce::ScopedLock sl (lock);
    juce::Array<juce::MidiDeviceInfo> ports;

    // An unplugged device lists no ports. refusingPorts does not hide them, so a listed port can
    // still fail to open.
    if (plugged)
        ports.add (juce::MidiDeviceInfo (identity.inputName, identity.inputIdentifier));

    return ports;
}

juce::Array<juce::MidiDeviceInfo> SimulatedKR5::getAvailableOutputs()
{
    const juce::ScopedLock sl (lock);
    juce::Array<juce::MidiDeviceInfo> ports;

    if (plugged)
        ports.add (juce::MidiDeviceInfo (identity.outputName, identity.outputIdentifier));

    return ports;
}

// The port hears nothing until its start registers the callback. A null pointer means unplugged,
// refusing or an identifier that is not this device's.
std::unique_ptr<MidiInputPort> SimulatedKR5::openInput (const juce::String& identifier, juce::MidiInputCallback& callback)
{
    const juce::ScopedLock sl (lock);

    if (! plugged || refusingPorts || identifier != identity.inputIdentifier)
        return {};

    return std::make_unique<InputPort> (*this, callback);
}

// A port opened before an unplug remains a valid object, but receive discards what it sends until
// the device is plugged in again.
std::unique_ptr<MidiOutputPort> SimulatedKR5::openOutput (const juce::String& identifier)
{
    const juce::ScopedLock sl (lock);

    if (! plugged || refusingPorts || identifier != identity.outputIdentifier)
        return {};

    return std::make_unique<OutputPort> (*this);
}

void SimulatedKR5::setInputCallback (juce::MidiInputCallback* callback)
{
    // The delivery lock comes first, as in deliverDueReplies; taking the two in the opposite order
    // could leave both threads waiting for each other.
    const juce::ScopedLock delivering (deliveryLock);
    const juce::ScopedLock sl (lock);
    inputCallback = callback;
}

void SimulatedKR5::unplug()
{
    // Requests and replies in the queues are lost. A request that is being answered at this moment
    // can still queue its replies afterwards; they are discarded if they come due while the device
    // is unplugged.
    const juce::ScopedLock delivering (deliveryLock);
    const juce::ScopedLock sl (lock);
    plugged = false;
    incoming.clear();
    outgoing.clear();
}

void SimulatedKR5::replug()
{
    const juce::ScopedLock sl (lock);
    // unplug leaves the callback registered, so an input port that was started and not stopped
    // receives again from here on.
    plugged = true;
}

void SimulatedKR5::refusePortOpening (bool shouldRefuse)
{
    const juce::ScopedLock sl (lock);
    refusingPorts = shouldRefuse;
}

//==============================================================================
void SimulatedKR5::setReplyLatencyMs (juce::uint32 milliseconds)
{
    const juce::ScopedLock sl (lock);
    latencyMs = milliseconds;
}

void SimulatedKR5::setThroughput (int newBytesPerSecond)
{
    const juce::ScopedLock sl (lock);
    // Zero, or a negative number, turns the limit off.
    bytesPerSecond = juce::jmax (0, newBytesPerSecond);
    // Both directions count as free from now on, so a backlog worked out at the old speed does not
    // delay new traffic. Replies already queued keep their due times.
    wireFreeAt = requestWireFreeAt = MillisecondClock::getPreciseMilliseconds();
}

void SimulatedKR5::setFirmwareVersion (int major, int minor, bool beta)
{
    const juce::ScopedLock sl (lock);
    firmwareMajor = major;
    firmwareMinor = minor;
    firmwareBeta = beta;
    // The version can be read in two ways, from the version reply and from the firmware word, so
    // the word has to change along with the fields.
    publishFirmwareWord (parameters, major, minor, beta);
}


void SimulatedKR5::setFirmwareBuild (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    firmwareBuild = text;
}

juce::MemoryBlock SimulatedKR5::getSystemData() const
{
    const juce::ScopedLock sl (lock);
    return systemData.getData();
}

void SimulatedKR5::setSystemData (const juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (lock);
    systemData.setData (data);
}

SimulatedUpdates::Image SimulatedKR5::getReceivedUpdate (juce::uint8 startFunction) const
{
    const juce::ScopedLock sl (lock);
    const auto* image = updates.getReceivedImage (startFunction);
    // Returns a copy, because the pointer is good only under the lock: the device's thread may
    // change the image later. Without a received image the result is an empty one.
    return image != nullptr ? *image : SimulatedUpdates::Image();
}

SimulatedUpdates::FootControllerUpdate SimulatedKR5::getFootControllerUpdate() const
{
    const juce::ScopedLock sl (lock);
    return updates.getFootControllerUpdate();
}

void SimulatedKR5::setProgrammingDelayMs (juce::uint32 milliseconds)
{
    const juce::ScopedLock sl (lock);
    updates.setProgrammingDelayMs (milliseconds);
}

std::vector<juce::uint16> SimulatedKR5::getPreset (int presetNumber) const
{
    const juce::ScopedLock sl (lock);
    // A number outside the presets gives an empty vector instead of an error.
    return juce::isPositiveAndBelow (presetNumber, presetCount) ? memory.getPreset (presetNumber).words
                                                                : std::vector<juce::uint16>();
}

void SimulatedKR5::setPreset (int presetNumber, const std::vector<juce::uint16>& words)
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (presetNumber, presetCount))
        return;

    auto& preset = memory.getPreset (presetNumber).words;
    preset = words;
    // Cuts longer input and pads shorter input with zeros, so the stored preset has exactly
    // presetWordCount words.
    preset.resize ((size_t) presetWordCount);
}

//==============================================================================
void SimulatedKR5::dropNextReplies (int count)
{
    const juce::ScopedLock sl (lock);
    // Counts requests and not messages: a dropped dump of many messages uses up one.
    repliesToDrop = juce::jmax (0, count);
}

void SimulatedKR5::dropRepliesToFunction (juce::uint8 function, int count)
{
    const juce::ScopedLock sl (lock);
    // Any negative count becomes -1, which schedule never counts down, so the replies stay dropped
    // until this is called again or the faults are cleared. Zero ends the dropping.
    droppedFunctions[function] = count < 0 ? -1 : count;
}

void SimulatedKR5::dropRepliesToParameter (int kind, juce::uint32 value)
{
    dropRepliesToParameter (kind, DroppedRequest::anyField, DroppedRequest::anyField, value);
}

void SimulatedKR5::dropRepliesToParameter (int kind, int block, int parameter, juce::uint32 value)
{
    const juce::ScopedLock sl (lock);
    // An entry is not used up by a match: it holds until clearFaults, and several can be in force
    // together.
    droppedParameterReplies.push_back ({ kind, block, parameter, value });
}

bool SimulatedKR5::DroppedRequest::matches (const ParamMessage& request) const noexcept
{
    // Only the block and the parameter can be left open; the kind and the value have to be equal.
    return request.kind == kind && request.value == value && (block == anyField || request.a == block)
           && (parameter == anyField || request.b == parameter);
}

void SimulatedKR5::setExtraDelayMs (juce::uint32 milliseconds)
{
    const juce::ScopedLock sl (lock);
    extraDelayMs = milliseconds;
}

void SimulatedKR5::answerKindWithStatus (int kind, juce::int32 status)
{
    const juce::ScopedLock sl (lock);
    // Holds for each later request of this kind until clearFaults; a second call for the same kind
    // replaces the status.
    kindStatuses[kind] = status;
}

void SimulatedKR5::setIdentifyAnswers (const IdentifyAnswers& answers)
{
    const juce::ScopedLock sl (lock);
    identifyAnswers = answers;
}

void SimulatedKR5::corruptNextChecksum()
{
    const juce::ScopedLock sl (lock);
    corruptNext = true;
}

void SimulatedKR5::setNextResultCode (juce::uint8 code)
{
    const juce::ScopedLock sl (lock);
    // A value of -1 means that no code is forced, so 0 can be forced like any other. makeResult
    // uses the code once.
    nextResultCode = code;
}

void SimulatedKR5::refuseNextUpdate (juce::uint8 code)
{
    const juce::ScopedLock sl (lock);
    updates.refuseNextHeader (code);
}

void SimulatedKR5::splitRepliesIntoPackets (int bytes, juce::uint32 delayMs)
{
    const juce::ScopedLock sl (lock);
    // Zero turns the splitting off. schedule reads this, so replies already in the queue go out as
    // they were planned.
    packetBytes = juce::jmax (0, bytes);
    packetDelayMs = delayMs;
}

void SimulatedKR5::clearFaults()
{
    // The reply latency, the throughput, the identify answers and the plugged state are not reset
    // here.
    const juce::ScopedLock sl (lock);
    packetBytes = 0;
    packetDelayMs = 0;
    refusingPorts = false;
    repliesToDrop = 0;
    droppedFunctions.clear();
    kindStatuses.clear();
    droppedParameterReplies.clear();
    parameters.clearFaults();
    irCapture.clearFaults();
    extraDelayMs = 0;
    updates.clearFaults();
    corruptNext = false;
    nextResultCode = -1;

    // Slow packets may still be queued for tens of seconds, and they would hold up every later
    // reply. The queue is rebuilt rather than erased from, which would move-assign messages.
    std::deque<PendingReply> kept;

    // The complete message that ends a split reply is marked as split as well, so it goes together
    // with its packets.
    for (const auto& reply : outgoing)
        if (! reply.split)
            kept.push_back (reply);

    outgoing.swap (kept);
}

//==============================================================================
bool SimulatedKR5::frontPanelChangePreset (int presetNumber)
{
    // Like the other front-panel methods, this changes the state directly: nothing is logged as a
    // request and no reply is sent, so a client learns of the change only from the answer to a
    // later request.
    const juce::ScopedLock sl (lock);
    return parameters.loadPreset (presetNumber);
}

bool SimulatedKR5::frontPanelSelectChannel (int block, int channel)
{
    const juce::ScopedLock sl (lock);
    return parameters.selectChannel (block, channel);
}

void SimulatedKR5::setBlockChannelCount (int block, int count)
{
    const juce::ScopedLock sl (lock);
    parameters.setChannelCount (block, count);
}

bool SimulatedKR5::frontPanelChangeScene (int scene)
{
    const juce::ScopedLock sl (lock);
    return parameters.selectScene (scene);
}

bool SimulatedKR5::frontPanelEditValue (int block, int parameter, int channel, float value)
{
    const juce::ScopedLock sl (lock);
    return parameters.editValue (block, parameter, channel, value);
}

bool SimulatedKR5::frontPanelInsertBlock (int cell, int blockId)
{
    const juce::ScopedLock sl (lock);
    return parameters.placeBlock (cell, blockId);
}

bool SimulatedKR5::frontPanelRemoveBlock (int cell)
{
    const juce::ScopedLock sl (lock);
    return parameters.emptyCell (cell);
}

bool SimulatedKR5::frontPanelConnect (int sourceCell, int destinationCell, bool shouldConnect)
{
    const juce::ScopedLock sl (lock);
    return parameters.connectCells (sourceCell, destinationCell, shouldConnect);
}

bool SimulatedKR5::frontPanelLinkGlobalBlock (int block, int globalNumber)
{
    const juce::ScopedLock sl (lock);
    return parameters.linkToGlobalBlock (block, globalNumber);
}

void SimulatedKR5::frontPanelPlayTunerNote (const SimulatedParameters::TunerReading& reading)
{
    const juce::ScopedLock sl (lock);
    parameters.setTunerReading (reading);
}

void SimulatedKR5::frontPanelSetCpuLoad (float percent)
{
    const juce::ScopedLock sl (lock);
    parameters.setCpuLoad (percent);
}

void SimulatedKR5::frontPanelSetDisplayOffset (int offset)
{
    const juce::ScopedLock sl (lock);
    parameters.setGlobalSetting (SimulatedParameters::displayOffsetParameter, (float) offset);
}

bool SimulatedKR5::frontPanelPlaceAllShunts()
{
    const juce::ScopedLock sl (lock);
    return parameters.placeAllShunts();
}

void SimulatedKR5::refuseNextInsert (juce::int32 status)
{
    const juce::ScopedLock sl (lock);
    parameters.refuseNextInsert (status);
}

//==============================================================================
juce::Array<juce::MidiMessage> SimulatedKR5::getRequestLog() const
{
    // The log is bounded, so after many requests the oldest are missing from it, while
    // getRequestCount still includes them.
    const juce::ScopedLock sl (lock);
    return requestLog;
}

void SimulatedKR5::clearRequestLog()
{
    const juce::ScopedLock sl (lock);
    // The byte totals and the reply delays are not reset with the log.
    requestLog.clear();
    requestCount = 0;
}

juce::int64 SimulatedKR5::getRequestCount() const
{
    const juce::ScopedLock sl (lock);
    return requestCount;
}

int SimulatedKR5::getNumPendingReplies() const
{
    const juce::ScopedLock sl (lock);
    // A request that is being answered is in neither queue, so zero does not prove that the device
    // has finished; waitUntilIdle covers that gap. A split reply counts once for each packet and
    // once for the whole message.
    return (int) (incoming.size() + outgoing.size());
}

bool SimulatedKR5::waitUntilIdle (int realTimeoutMilliseconds) const
{
    // A bound in real time: a test's manual clock stands still while it waits.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) realTimeoutMilliseconds;

    for (;;)
    {
        {
            // Replies still to come make the idleness hold only until the clock moves.
            const juce::ScopedLock sl (lock);

            // With replies still queued, idle holds only for the clock reading at which the thread
            // last looked at them. If a manual clock has moved since, one may have come due, and
            // the thread has to look again first.
            if (idle && (outgoing.empty() || idleAt == MillisecondClock::getMilliseconds()))
                return true;
        }

        // The signed difference stays right when the counter wraps: an end of 5 seen from
        // 0xFFFFFFFB leaves 10 ms.
        const auto left = (juce::int32) (end - juce::Time::getMillisecondCounter());

        if (left <= 0)
            return false;

        // A wake-up proves nothing by itself, as a new request may have come in since the signal,
        // so the loop tests the state again.
        wentIdle.wait (left);
    }
}

//==============================================================================
void SimulatedKR5::receive (const juce::MidiMessage& message, double arrival)
{
    {
        const juce::ScopedLock sl (lock);

        // A message to an unplugged device vanishes without being counted or logged.
        if (! plugged)
            return;

        // At a set throughput a request has arrived once its last byte has crossed the wire,
        // which carries one request at a time.
        if (bytesPerSecond > 0)
        {
            // At 1000 bytes per second, a 50-byte request sent at 100 ms while the wire is taken
            // until 120 ms arrives at 170 ms.
            arrival = juce::jmax (arrival, requestWireFreeAt) + message.getRawDataSize() * 1000.0 / bytesPerSecond;
            requestWireFreeAt = arrival;
        }

        receivedBytes += message.getRawDataSize();
        ++requestCount;

        // The oldest quarter goes at once, so that the log is not moved for every message. The
        // rest is copied into a new log: removing from the front would move messages onto
        // others, and the framework's MidiMessage leaks the data of one moved onto.
        if (requestLog.size() >= maxLoggedRequests)
        {
            constexpr int dropped = maxLoggedRequests / 4;
            requestLog = juce::Array<juce::MidiMessage> (requestLog.begin() + dropped, requestLog.size() - dropped);
        }

        requestLog.add (message);
        incoming.push_back ({ message, arrival });
        // Cleared under the same lock that queues the request, so waitUntilIdle cannot find the
        // device idle between the send and the thread's waking.
        idle = false;
    }

    // Called after the lock is released, so that the woken thread does not run straight into it.
    notify();
}

void SimulatedKR5::run()
{
    while (! threadShouldExit())
    {
        // Requests go first: due replies are looked at only once the queue has been emptied.
        for (;;)
        {
            Request request;

            {
                const juce::ScopedLock sl (lock);

                if (incoming.empty())
                    break;

                // The request is taken out under the lock but answered after its release, so
                // senders can queue more in the meantime.
                request = incoming.front();
                incoming.pop_front();
            }

            std::vector<juce::MidiMessage> replies;
            answer (request.message, replies);
            schedule (request, replies);
        }

        // A request wakes the thread; otherwise it sleeps until the next reply is due, on the
        // clock that decides when replies leave.
        const auto untilNextReply = deliverDueReplies();

        {
            const juce::ScopedLock sl (lock);
            // Read from the queue and not assumed, since the callback of a reply just delivered
            // may have sent the next request.
            idle = incoming.empty();
            idleAt = MillisecondClock::getMilliseconds();
        }

        wentIdle.signal();

        // A negative time means that no reply is queued, so the thread can sleep until notify
        // wakes it.
        if (untilNextReply >= 0.0)
            MillisecondClock::waitForPrecisely (*this, untilNextReply);
        else
            wait (-1);
    }
}

// Tries the kinds of request in a fixed order: the probe, then the own-model test, then dumps,
// system data, updates, captures and streams, with the switch for the rest. A damaged frame or one
// for another model is met with silence, as on a shared MIDI line; an unknown function of the own
// model gets unsupportedCode.
void SimulatedKR5::answer (const juce::MidiMessage& request, std::vector<juce::MidiMessage>& replies)
{
    if (! isValidFrame (request))
        return;

    const auto* data = request.getRawData();
    const auto requestModel = data[SysExFrame::modelPosition];
    const auto function = data[SysExFrame::functionPosition];

    const auto ownModel = identity.model;
    IdentifyAnswers answers;

    {
        const juce::ScopedLock sl (lock);
        // Copied once, so that the whole request is answered from one consistent set even if a
        // test changes it meanwhile.
        answers = identifyAnswers;
    }

    // A probe to anyDevice is answered as well, and the reply's frame carries the unit's own
    // model, from which the sender can learn it.
    if (function == SysExFunction::probe && (requestModel == DeviceModel::anyDevice || requestModel == ownModel))
    {
        if (answers.probeReplyFunction == SysExFunction::result)
        {
            // This way leads through makeResult, so a forced result code applies to it; the other
            // reply function below takes its code unchanged.
            replies.push_back (makeResult (function, answers.probeResultCode));
        }
        else
        {
            const juce::uint8 payload[] { function, answers.probeResultCode };
            replies.emplace_back();
            buildSysEx (replies.back(), answers.probeReplyFunction, payload, sizeof (payload), ownModel);
        }

        return;
    }

    if (requestModel != ownModel)
        return;

    if (function == SysExFunction::version && ! answers.versionReadable)
    {
        // Code 0 in a result frame takes the place of the version frame, so the request is
        // acknowledged but there is no version to read.
        replies.push_back (makeResult (function, 0));
        return;
    }

    if (SimulatedDumps::isDumpRequest (function))
    {
        const juce::ScopedLock sl (lock);

        // A failed request has appended nothing, so the result is its only reply. makeResult takes
        // the lock again, which works because JUCE's CriticalSection is re-entrant.
        if (! dumps.answerRequest (request, replies))
            replies.push_back (makeResult (function, unsupportedCode));

        return;
    }

    if (function == SysExFunction::systemDataRequest)
    {
        const juce::ScopedLock sl (lock);
        systemData.appendDump (replies, ownModel);
        return;
    }

    if (SimulatedSystemData::isRestoreMessage (function))
    {
        const juce::ScopedLock sl (lock);
        replies.push_back (makeResult (function, systemData.takeRestoreMessage (request)));
        return;
    }

    if (SimulatedUpdates::isUpdateMessage (function))
    {
        const juce::ScopedLock sl (lock);
        const auto code = updates.takeMessage (request, firmwareMajor, MillisecondClock::getMilliseconds());

        // A negative code means that this message gets no reply.
        if (code >= 0)
            replies.push_back (makeResult (function, (juce::uint8) code));

        return;
    }

    if (SimulatedIrCapture::isCaptureRequest (function))
    {
        const juce::ScopedLock sl (lock);
        // Parameter values are floats, hence the rounding before the comparison. The type is read
        // for each request, but only one that starts a sweep or capture makes use of it.
        const auto irType = parameters.getValue (SimulatedIrCapture::globalBlock, 0, SimulatedIrCapture::irTypeParameter);
        irCapture.answer (request, juce::roundToInt (irType) == SimulatedIrCapture::fullResolutionType, replies);
        return;
    }

    if (SimulatedDumps::isStreamMessage (function))
    {
        const juce::ScopedLock sl (lock);
        replies.push_back (makeResult (function, dumps.takeStreamMessage (request)));
        return;
    }

    switch (function)
    {
        case SysExFunction::version:
        {
            // 39 zero-filled bytes: 7 in front of the text, up to 31 of text, and a last one that
            // keeps the text terminated at full length.
            juce::MemoryBlock payload ((size_t) (7 + versionTextLength + 1), true);
            int major = 0, minor = 0;
            bool beta = false;
            juce::String build;

            {
                const juce::ScopedLock sl (lock);
                takeProgrammedFirmware (updates, parameters, firmwareMajor, firmwareMinor, firmwareBeta);
                major = firmwareMajor;
                minor = firmwareMinor;
                beta = firmwareBeta;
                build = firmwareBuild;
            }

            // Six bits of the major number leave room for the beta flag in the same byte.
            payload[0] = (char) ((major & 0x3F) | (beta ? firmwareBetaFlag : 0));
            payload[1] = (char) (minor & 0x7F);
            payload.copyFrom (build.toRawUTF8(), 7, juce::jmin ((int) build.getNumBytesAsUTF8(), versionTextLength));
            replies.push_back (frame (SysExFunction::version, payload, ownModel));
            return;
        }

        case SysExFunction::systemInfo:
        {
            auto layout = getPayloadLayout (SysExFunction::systemInfo, ownModel);
            auto payload = makeLayoutPayload (layout);
            writeLayoutField (payload, layout, 4, (juce::uint32) presetCount);
            replies.push_back (frame (SysExFunction::systemInfo, payload, ownModel));
            return;
        }

        case SysExFunction::parameter:
            answerParameter (request, replies);
            return;

        case SysExFunction::tuner:
        {
            const auto payloadSize = request.getRawDataSize() - SysExFrame::overhead;

            // Exactly one payload byte is required; with an empty payload the read below would
            // take the checksum for the code.
            if (payloadSize != 1)
            {
                replies.push_back (makeResult (function, unsupportedCode));
                return;
            }

            const auto code = data[SysExFrame::payloadPosition];

            if (code == TunerMode::takeDeviceName)
            {
                // The editor counts this one as done once sent: no reply.
                const juce::ScopedLock sl (lock);
                parameters.takeWrittenDeviceName();
                return;
            }

            if (code != TunerMode::enter && code != TunerMode::leave)
            {
                replies.push_back (makeResult (function, unsupportedCode));
                return;
            }

            {
                const juce::ScopedLock sl (lock);
                parameters.setTunerActive (code == TunerMode::enter);
            }

            replies.push_back (makeResult (function, 0));
            return;
        }

        default:
            replies.push_back (makeResult (function, unsupportedCode));
            return;
    }
}

// A forced code replaces the given one once and is then used up. The results that
// SimulatedIrCapture builds do not pass through here, so they neither show a forced code nor use
// it up.
juce::MidiMessage SimulatedKR5::makeResult (juce::uint8 function, juce::uint8 code)
{
    {
        const juce::ScopedLock sl (lock);

        if (nextResultCode >= 0)
        {
            code = (juce::uint8) nextResultCode;
            nextResultCode = -1;
        }
    }

    const juce::uint8 payload[] { function, code };
    juce::MidiMessage out;
    buildSysEx (out, SysExFunction::result, payload, sizeof (payload), identity.model);
    return out;
}

void SimulatedKR5::answerParameter (const juce::MidiMessage& request, std::vector<juce::MidiMessage>& replies)
{
    auto messages = std::make_unique<ParamMessage[]> (2);
    auto& asked = messages[0];
    auto& reply = messages[1];

    // A message that cannot be parsed gets no reply, not even a result.
    if (! parseParamMessage (request, asked))
        return;

    {
        const juce::ScopedLock sl (lock);
        takeProgrammedFirmware (updates, parameters, firmwareMajor, firmwareMinor, firmwareBeta);
        // The request takes effect before the faults are looked at. A dropped reply therefore
        // leaves the sender without word of a change that the device may well have made.
        parameters.answer (asked, reply);

        if (std::any_of (droppedParameterReplies.begin(), droppedParameterReplies.end(),
                         [&asked] (const DroppedRequest& dropped) { return dropped.matches (asked); }))
            return;

        if (const auto found = kindStatuses.find (asked.kind); found != kindStatuses.end())
        {
            // The length goes to zero with the replaced status, so the reply carries no data from
            // the answer it overrides.
            reply.status = found->second;
            reply.length = 0;
        }
    }

    ParamMessageCodec codec;
    codec.setModel (identity.model);
    replies.emplace_back();
    codec.buildMessage (replies.back(), reply);
}

// Drops a request's replies or queues them with their due times. The general count is used up
// before the per-function ones, and a request that has no replies uses up neither.
void SimulatedKR5::schedule (const Request& request, std::vector<juce::MidiMessage>& replies)
{
    const auto requestFunction = request.message.getRawData()[SysExFrame::functionPosition];
    const juce::ScopedLock sl (lock);

    if (replies.empty())
        return;

    if (repliesToDrop > 0)
    {
        --repliesToDrop;
        return;
    }

    if (const auto dropped = droppedFunctions.find (requestFunction); dropped != droppedFunctions.end() && dropped->second != 0)
    {
        if (dropped->second > 0)
            --dropped->second;

        return;
    }

    // Counted from the arrival and not from now, so the time spent on answering does not add to
    // the latency.
    auto due = request.arrival + latencyMs + extraDelayMs;

    for (auto& reply : replies)
    {
        // Spoils a single message: of a dump with several, only the first.
        if (corruptNext)
        {
            replaceMessage (reply, withBadChecksum (reply));
            corruptNext = false;
        }

        if (bytesPerSecond > 0)
        {
            // A reply goes onto the wire once the one before it has left.
            if (MillisecondClock::preciseInterval (due, wireFreeAt) > 0.0)
                due = wireFreeAt;

            // At 1000 bytes per second, a 20-byte reply due at 50 ms with the wire taken until 60
            // ms is due at 80 ms. The sum carries over to the request's next reply.
            due += reply.getRawDataSize() * 1000.0 / bytesPerSecond;
            wireFreeAt = due;
        }

        if (packetBytes > 0)
        {
            // Each entry stands for the message's beginning up to that many bytes: a 250-byte
            // reply in packets of 100 gives 100, then 200, and the whole message follows below.
            for (auto sent = packetBytes; sent < reply.getRawDataSize(); sent += packetBytes)
            {
                outgoing.push_back ({ due, reply, sent, true });
                due += packetDelayMs;
            }
        }

        // Zero partial bytes mark the complete message. Only this entry carries the arrival and
        // the last-reply mark, so the delays count each request once, when its final message goes
        // out.
        outgoing.push_back ({ due, reply, 0, packetBytes > 0, request.arrival, &reply == &replies.back() });
    }
}

juce::int64 SimulatedKR5::getRepliedBytes() const
{
    const juce::ScopedLock sl (lock);
    return repliedBytes;
}

juce::int64 SimulatedKR5::getReceivedBytes() const
{
    const juce::ScopedLock sl (lock);
    return receivedBytes;
}

SimulatedKR5::ReplyDelays SimulatedKR5::getReplyDelays() const
{
    const juce::ScopedLock sl (lock);
    return replyDelays;
}

double SimulatedKR5::deliverDueReplies()
{
    // A reply reaches the callback outside the lock: the engine it wakes sends its next request
    // at once, which would otherwise wait for this thread to let go. The delivery lock keeps
    // unplug and a new callback from returning while a reply is on its way to the old one.
    const juce::ScopedLock delivering (deliveryLock);
    // Read once for the whole pass, so a reply that comes due during a delivery waits until run
    // has looked for new requests.
    const auto now = MillisecondClock::getPreciseMilliseconds();

    for (;;)
    {
        std::optional<PendingReply> reply;
        juce::MidiInputCallback* callback = nullptr;

        {
            const juce::ScopedLock sl (lock);

            if (outgoing.empty())
                return -1.0;

            // Only the front is tested, so replies leave in the order they were scheduled, even
            // when a later one has an earlier due time, as after the latency was lowered.
            if (MillisecondClock::preciseInterval (outgoing.front().due, now) < 0.0)
                return MillisecondClock::preciseInterval (now, outgoing.front().due);

            reply = outgoing.front();
            outgoing.pop_front();

            // Not idle until the reply has reached the callback: the run loop says so after this.
            idle = false;

            // Without a listener the reply is lost, and it does not enter the byte total or the
            // delays either.
            if (! plugged || inputCallback == nullptr)
                continue;

            callback = inputCallback;

            // Packets are left out of the total, because the complete message that follows them
            // contains the same bytes.
            if (reply->partialBytes == 0)
            {
                repliedBytes += reply->message.getRawDataSize();

                if (reply->lastOfRequest)
                {
                    ++replyDelays.answeredRequests;
                    replyDelays.totalMs += MillisecondClock::preciseInterval (reply->requestArrival, MillisecondClock::getPreciseMilliseconds());
                }
            }
        }

        // The source is null, since no MidiInput exists behind the simulated port; a callback must
        // not rely on it.
        if (reply->partialBytes > 0)
            callback->handlePartialSysexMessage (nullptr, reply->message.getRawData(), reply->partialBytes, 0.0);
        else
            callback->handleIncomingMidiMessage (nullptr, reply->message);
    }
}

#pragma once

#include "protocol/DeviceInfo.h"
#include "protocol/SysExTransaction.h"

#include <deque>
#include <memory>

class MidiProcessing;

/**
    The firmware utility's request queue. It sends SysEx requests as transactions through the
    editor's MIDI engine and keeps every one it sent, first in, first out. Each processQueue()
    (the utility window's timer calls it) hands the finished requests at the front to the reply
    operations, in the order they were sent: a parsed firmware version (function 0x08) to
    handleVersionReply(), a parsed device status (function 0x47) to handleStatusReply(), any other
    completed request to handleReply(). A request still in flight holds back the finished ones
    behind it.

    It has no time-out of its own: a request ends when the engine completes it, times it out or
    cancels it. A timed-out request is not retried; its text is shown only when it carries the
    alert flag. The queue owns its transactions and deletes them once they have left the engine
    (unless they carry the keep flag, whose creator deletes them).

    Everything runs on the message thread. This is not the editor's request mix-in
    (Z3ComponentComm): the two differ in their time-outs and in how they hand replies on.
*/
class ComponentComm
{
public:
    /** The bits of a transaction's owner flags that the queue reads and writes. */
    enum TransactionFlags
    {
        keepFlag = 1,      ///< its creator deletes it once it has left the queue
        processedFlag = 2, ///< set as it leaves the queue
        alertFlag = 4      ///< a time-out is shown to the user
    };

    /** A queue over the engine; without one (null) nothing is ever sent. */
    explicit ComponentComm (MidiProcessing* engineToUse);

    /** Takes every queued request back from the engine (it ends cancelled at once) and deletes it. */
    virtual ~ComponentComm();

    //==============================================================================
    /** Sends a copy of the message as a request expecting one reply within 3000 ms, with its
        owner flags clear, and keeps it at the back of the queue. Returns it (the queue owns it),
        or null, sending nothing, without an engine. */
    SysExTransaction* sendRequest (const juce::MidiMessage& message);

    /** Asks the device of the current model byte for its firmware version (function 0x08). */
    SysExTransaction* requestFirmwareVersion();

    /** Asks the device of the current model byte for its status (function 0x47). */
    SysExTransaction* requestStatus();

    /** Delivers and removes the finished requests at the front of the queue, in order, stopping
        at the first one still pending: a completed version or status request to its handler
        (with success false when there is no reply or it does not parse), any other completed
        one to handleReply(); a timed-out one shows its text when it carries the alert flag; a
        cancelled one is dropped. */
    virtual void processQueue();

    /** The version a 0x08 request brought; empty here. */
    virtual void handleVersionReply (const DeviceVersionInfo& version, bool success);

    /** The status a 0x47 request brought; empty here. */
    virtual void handleStatusReply (const DeviceSystemInfo& status, bool success);

    /** Any other completed request, deleted after the call; empty here. */
    virtual void handleReply (SysExTransaction& transaction);

    //==============================================================================
    /** The number of requests in the queue. */
    int getNumQueued() const noexcept { return (int) queue.size(); }

    /** The text of a timed-out request: its function in lower-case hexadecimal, and the replies
        received and expected. */
    static juce::String makeTimeoutText (const SysExTransaction& transaction);

private:
    void deliver (SysExTransaction& transaction);

    MidiProcessing* engine;
    std::deque<std::unique_ptr<SysExTransaction>> queue;

    JUCE_DECLARE_NON_COPYABLE (ComponentComm)
};

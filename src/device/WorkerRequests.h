#pragma once

#include "protocol/BlockDataTransfer.h"
#include "protocol/ParamMessage.h"
#include "protocol/ParamMessageCodec.h"

#include <juce_core/juce_core.h>

#include <atomic>

class MidiProcessing;
class SysExTransaction;
class WakeableThread;

/**
    The way a worker thread talks to the device, shared by the device manager's workers and the
    preset and cab manager's worker: one transaction at a time through the MIDI engine, each
    awaited before the next is sent, a batch of background requests queued together and awaited
    once, and streams through the engine's multi-message sender.

    The requests fill the worker's request record (the kind only on models 16, 17 and 18; any
    other model sends kind 0), send it and parse the first reply into the worker's reply record.
    A value left out keeps what the previous request put into the record.

    Asked to exit while a request waits, the worker has the transaction (or every one of a batch)
    asked to cancel and purged by the engine at once, from the thread that asks, and goes on
    waiting until the transport has let it go: a transaction is never released while the engine
    still holds it, and one not yet sent never leaves. A worker stopped with stopWithoutKilling
    that does not end in time takes its requests back from the engine instead of waiting any
    longer. A time-out while the link is down makes the worker ask itself to exit, so that a job
    over many items ends promptly when the device is unplugged.

    Every function but stopWithoutKilling and allowRequests runs on the worker thread; the
    cancellation at an exit request runs on the thread that asks.
*/
class WorkerRequests : private juce::Thread::Listener
{
public:
    /** The time-out of a parameter request. */
    static constexpr juce::uint32 requestTimeoutMs = 3000;

    /** Requests of the worker thread, through the engine (may be absent: then every request
        fails), with the worker's codec and request and reply records, which outlive this. */
    WorkerRequests (WakeableThread& worker, MidiProcessing* midi, const ParamMessageCodec& codec, ParamMessage& request,
                    ParamMessage& reply);

    ~WorkerRequests() override;

    /** The kind as the codec's model sends it: unchanged on models 16, 17 and 18, 0 on others. */
    int kindForModel (int kind) const noexcept;

    /** Fills the request record (length 0; the value only when given), sends it and waits; true
        when it was answered with status 0. */
    bool sendRequest (int kind, int a, int b, const juce::uint32* value, juce::uint32 timeoutMs = requestTimeoutMs);

    /** Kind 39: changes to a preset; true when the device accepted. */
    bool changePreset (int number);

    /** Kind 38: stores the edited preset under a number; true when the device accepted. */
    bool savePreset (int number, juce::uint32 timeoutMs = requestTimeoutMs);

    /** Sends the request record as it is and waits; true when it was answered, with the first
        reply handed out and parsed into the reply record. */
    bool exchange (juce::MidiMessage& firstReply, juce::uint32 timeoutMs = requestTimeoutMs);

    /** Sends a built parameter message and waits; as exchange(). */
    bool exchangeMessage (const juce::MidiMessage& message, juce::MidiMessage& firstReply,
                          juce::uint32 timeoutMs = requestTimeoutMs);

    /** Whether the last request's transaction completed, whatever its reply. */
    bool wasCompleted() const noexcept { return completed; }

    /** Whether the last request was answered with a parameter reply. */
    bool wasAnswered() const noexcept { return answered; }

    /** Whether the last request was answered with status 0. */
    bool lastReplyOk() const noexcept { return answered && reply.status == 0; }

    /** Queues a transaction the caller built and waits for its end; its final state. */
    int run (SysExTransaction& transaction);

    /** Fills the request record as sendRequest does and builds it into a transaction to queue,
        with the request time-out. */
    void buildRequest (SysExTransaction& transaction, int kind, int a, int b, const juce::uint32* value);

    /** Queues the transactions together as background work, which the engine sends in this order
        once no other request waits, and sleeps until every one has ended. As for waitForReply,
        an exit request cancels what is still queued and a time-out while the link is down asks
        the worker to exit; the transactions' states tell how each ended. */
    void runInBackground (const juce::Array<SysExTransaction*>& transactions);

    /** Takes an ended transaction of buildRequest as the last request: records whether it
        completed and was answered, hands out its first reply and parses it into the reply record;
        true when it was answered. */
    bool readReply (const SysExTransaction& transaction, juce::MidiMessage& firstReply);

    /** Sleeps until the transaction has ended and returns its final state (1 complete, 2 timed
        out or failed, 3 cancelled; 0 for none). The transport wakes the worker when it lets the
        transaction go; an exit request wakes it too and cancels a transaction not yet sent. */
    int waitForReply (SysExTransaction* transaction);

    /** The most times a block's data is asked for before the read fails. */
    static constexpr int blockDataAttempts = 3;

    /** The 0x1F block-data request, asked again up to blockDataAttempts times in all while the
        replies do not parse and the worker is not asked to exit; the raw replies are appended to
        rawBytes when it is given. */
    bool requestBlockData (int block, BlockData& out, juce::MemoryBlock* rawBytes);

    /** Sends a stream of SysEx messages for a model through the engine's multi-message sender,
        waiting first until the sender is idle; true when the stream was sent to its end, false
        for a device error, a closed port, a time-out, a cancellation or an exit request. */
    bool sendStream (const juce::MemoryBlock& stream, juce::uint8 model);

    /** Called on the owner's thread: asks the worker to exit and waits up to the time-out for it
        to end; one still running then takes each request back from the engine at once, and is
        waited for until it has ended. */
    void stopWithoutKilling (int timeoutMs);

    /** Lets requests wait for the engine again; called before the worker starts. */
    void allowRequests() noexcept { withdraw = false; }

private:
    void fillRequest (int kind, int a, int b, const juce::uint32* value);
    static void prepare (SysExTransaction& transaction, const juce::MidiMessage& message, juce::uint32 timeoutMs);
    void waitForAll (const juce::Array<SysExTransaction*>& transactions);
    void exitSignalSent() override;

    WakeableThread& worker;
    MidiProcessing* const midi;
    const ParamMessageCodec& codec;
    ParamMessage& request;
    ParamMessage& reply;
    bool answered = false, completed = false;
    std::atomic<bool> withdraw { false };

    // What the worker waits for, which an exit request cancels from the thread that asks.
    juce::CriticalSection waitingLock;
    juce::Array<SysExTransaction*> waiting;

    JUCE_DECLARE_NON_COPYABLE (WorkerRequests)
};

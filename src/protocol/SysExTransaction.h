#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

/**
    One request to the device with everything the transport learns about it: the replies matched
    to it, how many replies complete it, how long it may stay without activity and how it ended.

    The requester creates it, sets the request (and, as needed, the time-out, owner flags,
    cancellable flag and expected reply count), queues it, polls getState(), reads the replies and
    deletes it. The transport thread marks it held while it owns a pointer to it, sends it, adds the
    matched replies and sets the final state. Each group of fields has its own lock; no accessor
    holds two, except addResponse, which takes them in a fixed order.

    Time stamps are MillisecondClock readings; distances are taken with wrap-around in mind.
*/
class WakeableThread;

class SysExTransaction
{
public:
    /** The states a transaction ends in. */
    enum State
    {
        pending = 0,
        complete = 1,
        timedOut = 2, //< timed out, or failed before it could be sent
        cancelled = 3
    };

    /** The time-out most requests use. */
    static constexpr juce::uint32 defaultTimeoutMs = 3000;

    /** A transaction with the placeholder request F0 F7 and the given time-out. */
    explicit SysExTransaction (juce::uint32 timeoutMs = defaultTimeoutMs);

    /** A transaction for the given request with the default time-out. */
    explicit SysExTransaction (const juce::MidiMessage& request);

    /** A requester must not delete a transaction the transport still holds. */
    ~SysExTransaction();

    //==============================================================================
    // Set up by the requester before queueing; not changed while held.

    /** Replaces the message to send. */
    void setRequest (const juce::MidiMessage& message) { request = message; }

    /** The message to send. */
    const juce::MidiMessage& getRequest() const noexcept { return request; }

    /** The function byte of the request (0 when it is not a SysEx frame). */
    juce::uint8 getRequestFunction() const;

    /** A value the requester stores and reads back; the transport never reads it. */
    void setOwnerFlags (int flags) noexcept { ownerFlags = flags; }

    /** The value stored with setOwnerFlags. */
    int getOwnerFlags() const noexcept { return ownerFlags; }

    /** Marks the transaction as background work (default false): background transactions queued
        together join the transport's queue one at a time, each once the one before it has ended,
        so that a request queued meanwhile waits behind one of them at most. */
    void setBackground (bool isBackgroundWork) noexcept { background = isBackgroundWork; }

    /** Whether the transaction is background work. */
    bool isBackground() const noexcept { return background; }

    //==============================================================================
    /** Sets how long the transaction may stay without activity once sent. */
    void setTimeoutMs (juce::uint32 milliseconds);

    /** How long the transaction may stay without activity once sent. */
    juce::uint32 getTimeoutMs() const;

    /** Sets the number of replies that completes the transaction (0: complete once sent).
        Reply matchers raise it when a header announces how many data replies follow. */
    void setExpectedResponses (int count);

    /** The number of replies that completes the transaction. */
    int getExpectedResponses() const;

    /** A flag for the requester's own use, clear unless set; the transport never reads it. */
    bool getTag() const;

    /** Clears or sets whether a pause or a clean-up may cancel this transaction (default true). */
    void setCancellable (bool canBeCancelled);

    /** Whether a cancellation request has any effect. */
    bool isCancellable() const;

    /** Asks the transport to drop the transaction instead of sending it; a no-op when the
        transaction is not cancellable. */
    void requestCancellation();

    /** True once a cancellation has been requested. */
    bool isCancelRequested() const;

    //==============================================================================
    /** What requesters poll: pending (0) while the transport holds the transaction, else the
        state it ended in. */
    int getState() const;

    /** The number of replies received so far. */
    int getNumResponses() const;

    /** Copies reply index into out; false when index is out of range. */
    bool getResponse (int index, juce::MidiMessage& out) const;

    /** Appends the bytes of every reply, in arrival order, to out. */
    void getResponseData (juce::MemoryBlock& out) const;

    /** When the transport sent the request (0 before). */
    juce::uint32 getSentTime() const;

    /** When the last expected reply arrived. */
    juce::uint32 getCompletedTime() const;

    //==============================================================================
    // The transport's side.

    /** Marks the transaction as owned by the transport (true from queueing until it lets go). */
    void setHeld (bool isHeld);

    /** True while the transport owns the transaction. */
    bool isHeld() const;

    /** Names a thread to wake (WakeableThread::notify) when the transport lets go of the
        transaction, so that a requester can sleep until then; null wakes nobody. */
    void setWaitingThread (const WakeableThread* thread);

    /** A function called when the transport lets go of the transaction, on the transport's
        thread and under the transaction's lock: it must only signal, never wait or delete it.
        Empty calls nothing. Set it before queueing. */
    void setReleaseCallback (std::function<void()> callback);

    /** Sets the stored state (transport and reply matchers only). */
    void setState (int newState);

    /** The stored state, whether or not the transport still holds the transaction. */
    int getStoredState() const;

    /** Records that the request has just been sent; the time-out runs from now. */
    void markSent();

    /** True once markSent has been called. */
    bool hasBeenSent() const;

    /** Appends a matched reply. Returns true when this reply completes the transaction; a reply
        after completion is ignored, and any other reply refreshes the activity time. */
    bool addResponse (const juce::MidiMessage& reply);

    /** True when the transaction has been sent, is not complete and has stayed without activity
        for longer than its time-out. */
    bool hasTimedOut() const;

    /** How long the transport may wait before the transaction needs its next look: 0 when it
        expects no replies (it completes at the next look) or its time-out has passed, else the
        time until hasTimedOut() becomes true. Replies wake the transport earlier. */
    juce::uint32 getMillisecondsUntilNextCheck() const;

    /** One pass of the transport over the transaction in flight: one that expects no replies
        completes, one that has timed out gets the timed-out state. Returns true once the
        transaction has finished (complete or timed out) and can be released. */
    bool checkInFlight();

private:
    juce::MidiMessage request;

    mutable juce::CriticalSection responsesLock;
    std::vector<juce::MidiMessage> responses;

    mutable juce::CriticalSection timeLock;
    juce::uint32 sentTime = 0, completedTime = 0, lastActivityTime = 0, timeoutMs;
    bool sent = false;

    mutable juce::CriticalSection tagLock;
    bool tag = false;

    mutable juce::CriticalSection stateLock;
    int state = pending;

    mutable juce::CriticalSection heldLock;
    bool held = false;
    const WakeableThread* waitingThread = nullptr;
    std::function<void()> releaseCallback;

    mutable juce::CriticalSection expectedLock;
    int expectedResponses = 1;

    mutable juce::CriticalSection cancelLock;
    bool cancellable = true, cancelRequested = false;

    int ownerFlags = 0;
    bool background = false;

    JUCE_DECLARE_NON_COPYABLE (SysExTransaction)
};

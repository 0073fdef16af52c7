#pragma once

#include "SysExSplitting.h"
#include "SysExTransaction.h"
#include "TransactionReleaseListener.h"

#include <juce_events/juce_events.h>

class MidiProcessing;
class WakeableThread;

/**
    Sends a whole stream of SysEx messages (a preset, cab, system or firmware file) to the device,
    one message per transaction, each only after the previous one was answered without an error
    code. It ticks on a timer of the message thread and reports a state and a progress fraction.
    When the engine lets go of a message that expected a reply, the sender takes its next step at
    once on the engine's thread (as the engine's release listener), and the engine sends the next
    message in the same pass: it leaves as soon as the reply is in, and the state stays running
    from one message to the next. Without replies, and during the lead-in's wait, the tick's
    period alone paces the stream.

    A message that fails while the engine's output is closed ends the run as portClosed, never
    as timedOut: the engine settles whether the port is still there before it lets go of a
    message that timed out.

    Every field is guarded by one lock, so start, setData and cancel may be called from any thread
    while a tick runs. Lock order: the engine's release listeners' lock, then this lock, then the
    engine's locks.
*/
class SysExMultiMsgTimer : private juce::Timer, private TransactionReleaseListener
{
public:
    enum State
    {
        idle = 0,
        running = 1,
        paused = 2,
        cancelled = 3,
        done = 4,
        deviceError = 5,   //< the device answered a message with a non-zero result code
        portClosed = 6,    //< the output was closed when the next message was due or a message failed
        timedOut = 7       //< a message timed out or failed without being sent
    };

    explicit SysExMultiMsgTimer (MidiProcessing& engineToUse);
    ~SysExMultiMsgTimer() override;

    /** Loads a stream (model 255: any SysEx message; 254: any model of ours; else that model).
        False for no data, or while running or paused. */
    bool setData (const void* data, size_t size, juce::uint8 model);

    /** Sets a message sent before the stream (null removes it); expectsReply false sends it with
        no reply expected; a non-zero leadInInterval is the wait, on the program's clock, from the
        lead-in to the stream's first message (which also waits for the lead-in's reply). */
    void storeMessageCopy (const juce::MidiMessage* message, bool expectsReply, int leadInInterval);

    /** Removes every per-function time-out. */
    void clearFunctionTimeouts();

    /** Gives stream messages of that function their own time-out (the first entry stays). */
    void addFunctionTimeout (juce::uint8 function, int timeoutMs);

    /** The index of a function's time-out entry, -1 when absent. */
    int indexOfFunctionTimeout (juce::uint8 function) const;

    /** The time-out of stream messages without their own entry (3000 ms by default). */
    void setDefaultTimeout (int timeoutMs);

    /** Sends every message with no reply expected; ignored while running or paused. */
    void setNoReplies (bool shouldExpectNoReplies);

    /** Starts sending from the beginning of the stream; an interval in 0..1000 ms replaces the
        stored tick period. False while running or paused. */
    bool start (int newIntervalMs);

    /** Ends a running or paused run with the cancelled state. */
    bool cancel();

    /** Sets an ended run's state (cancelled, done, an error) back to idle once its owner has
        handled it; a running or paused run keeps its state. */
    void resetState();

    /** Pauses a running sender or resumes a paused one. */
    bool setPaused (bool shouldPause);

    /** Changes the tick period (0..1000 ms); false when unchanged or out of range. */
    bool setInterval (int newIntervalMs);

    /** One step of the run; the timer calls it. */
    void tick();

    int getState() const;
    int getErrorCode() const;

    /** The fraction of the stream's bytes sent, 0.999 when done. */
    double getProgress() const;

    /** Messages queued in this run, the lead-in included. */
    int getSentCount() const;

    /** The stream's message count when it was loaded. */
    int getTotalMessages() const;

    /** The period the sender ticks at now (the lead-in's while it is outstanding); 0 when its
        timer is stopped. */
    int getTickPeriodMs() const;

    /** Lists a thread to wake (WakeableThread::notify) whenever the state changes, for as long as
        this object lives, so that it can sleep until a run ends. */
    class ScopedWaitingThread
    {
    public:
        ScopedWaitingThread (SysExMultiMsgTimer& senderToWatch, const WakeableThread& thread);
        ~ScopedWaitingThread();

    private:
        SysExMultiMsgTimer& sender;
        const WakeableThread& waiter;

        JUCE_DECLARE_NON_COPYABLE (ScopedWaitingThread)
    };

private:
    void timerCallback() override { tick(); }
    void transactionReleased() override;
    void queue (const juce::MidiMessage& message, juce::uint32 timeoutMs, bool expectsReply);
    void retireCurrent();
    void setState (int newState);
    void finish (int endState);
    juce::uint32 timeoutFor (const juce::MidiMessage& message) const;

    MidiProcessing& engine;
    mutable juce::CriticalSection lock;

    SysExStreamSplitter stream;
    int totalMessages = 0, sentCount = 0;
    int state = idle, errorCode = 0;
    double progress = 0.0;

    std::unique_ptr<juce::MidiMessage> leadIn;
    bool leadInExpectsReply = true, leadInPending = false;
    int leadInIntervalMs = 0;
    juce::uint32 leadInSentAt = 0;

    int intervalMs = 0;
    bool noReplies = false;
    std::vector<std::pair<juce::uint8, int>> functionTimeouts;
    int defaultTimeoutMs = (int) SysExTransaction::defaultTimeoutMs;

    std::unique_ptr<SysExTransaction> current;
    bool currentExpectsReply = false;
    juce::Array<const WakeableThread*> waitingThreads;

    JUCE_DECLARE_NON_COPYABLE (SysExMultiMsgTimer)
};

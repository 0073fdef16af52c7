#pragma once

#include "PortManager.h"
#include "SysExMultiMsgTimer.h"
#include "SysExTransaction.h"
#include "TransactionReleaseListener.h"
#include "platform/SingletonHolder.h"
#include "platform/WakeableThread.h"

#include <juce_events/juce_events.h>

/**
    The process-wide MIDI engine. It owns the ports and a queue of transactions, and its thread
    ("MidiProcessing") carries them to the device one at a time: it sends a request, offers every
    received message to the reply matchers, completes the transaction or times it out, and only
    then sends the next, first in, first out. Background work (SysExTransaction::setBackground)
    queued together joins the queue one transaction at a time, each once the one before it has
    ended, behind whatever was queued by then: a request queued meanwhile waits behind one
    background transaction at most besides the one in flight, while the background work still
    takes its turns among a steady stream of other requests. It also watches that the open ports
    are still listed (re-opening them by name about once a second) and rescans the ports every two
    seconds from a timer on the message thread. A transaction in flight that times out makes the
    engine look at the port lists at once, before it lets go of the transaction: whoever learns of
    the failure then also finds the output closed when the device has gone.

    Owners that send one request after another take their next step on this thread as release
    listeners (TransactionReleaseListener): right after a pass has let go of the transaction in
    flight the engine calls them, outside its other locks, and sends what they queue in the same
    pass.

    Lock order: release listeners' lock, then whatever a listener's step takes (its owner's lock),
    then pause lock, then queue lock, then a transaction's locks. The queue, the transaction
    in flight and the abandoned transactions are used under the queue lock only, so that an owner
    can take its transaction back at any moment; a request leaves for the port from a copy, outside
    the lock. Between passes the thread sleeps on the clock until the transaction in flight times
    out or the port watchdog is due; requestPurge and every received message wake it, and so does
    queueTransaction when the engine sleeps with nothing in flight: a transaction queued behind
    one in flight leaves in the pass that ends that one, and one queued behind another queued one
    has been woken for already.
*/
class MidiProcessing : private WakeableThread, private juce::Timer
{
public:
    /** Who runs the engine's passes: its own thread (the program), or the caller through runPass
        (deterministic tests, which then start no thread). */
    enum class Drive
    {
        ownThread,
        caller
    };

    explicit MidiProcessing (Drive driveToUse = Drive::ownThread);
    ~MidiProcessing() override;

    //==============================================================================
    /** Starts communication over the open ports of the directions asked for; false (nothing
        changed) when none of them is open. With both false, starts the detached mode, in which
        requests go to a buffer instead of a port. */
    bool startCommunication (bool useInput, bool useOutput);

    /** Stops the thread, waiting up to the given time for it to leave its loop, and clears the
        open flags. Queued transactions and the one in flight survive a stop. Returns false when
        the thread did not leave its loop in time (the framework then kills it). */
    bool stopCommunication (int timeoutMilliseconds = 5000);

    /** True while the engine runs (its thread, or started communication when the caller drives). */
    bool isCommunicating() const;

    /** Opens the input, then the output, by name. When the input does not open nothing else
        changes; when the output does not open both ports are closed and the thread stopped.
        Starts communication on success. */
    bool openPortsByName (const juce::String& inName, const juce::String& outName, bool exact);

    /** The same by list indexes. */
    bool openPortsByIndex (int inIndex, int outIndex);

    /** Stops communication and closes both ports; true when either was open. */
    bool closePorts();

    /** The stop at shutdown: stops communication like stopCommunication and then lets go of the
        transaction in flight and of every queued one as cancelled, since no later pass will ever
        finish them; whoever waits for one (a worker thread) sees it end at once, and every owner
        may delete its transactions. Until communication starts again, a transaction queued from
        then on ends cancelled at once as well. When the thread did not stop, it keeps what it
        holds. */
    void stopForShutdown (int timeoutMilliseconds = 5000);

    /** Rebuilds the port lists. */
    void scanPorts();

    /** The engine's ports. */
    PortManager& getPortManager() noexcept { return ports; }

    /** The sender that carries whole streams through this engine. */
    SysExMultiMsgTimer& getMultiMessageSender() noexcept { return multiMessageSender; }

    //==============================================================================
    /** Queues a transaction (false for null). While paused a cancellable transaction is flagged
        for cancellation at once. The engine holds it until it ends; the caller keeps ownership.
        After the stop at shutdown the transaction ends cancelled at once instead (false). */
    bool queueTransaction (SysExTransaction* transaction);

    /** Takes a transaction back from the engine, whether it waits in the queue or is in flight:
        it ends cancelled unless it had ended already, and the engine never touches it again, so
        its owner may delete it at once. For an owner that cannot wait for the end (a worker
        stopped without waiting any longer). False when the engine did not hold it. */
    bool withdrawTransaction (SysExTransaction& transaction);

    /** The number of transactions a request queued now waits behind: every waiting one but the
        background work not yet admitted to the queue (and not the one in flight). */
    int getNumQueuedTransactions() const;

    /** Requests the cancellation of every listed transaction that is not in flight. */
    void cancelTransactions (const juce::Array<SysExTransaction*>& transactions);

    /** Asks the thread to remove the cancelled transactions from the queue at its next pass. */
    void requestPurge();

    /** Takes over a transaction whose owner goes away while the engine may still hold it: it is
        asked to cancel and deleted as soon as the engine lets it go (at the latest when the
        engine is deleted). */
    void abandonTransaction (std::unique_ptr<SysExTransaction> transaction);

    /** The number of abandoned transactions the engine still holds. */
    int getNumAbandonedTransactions() const;

    //==============================================================================
    /** Lists a listener to call on the engine's thread whenever a pass has let go of the
        transaction in flight; from any thread. */
    void addReleaseListener (TransactionReleaseListener& listener);

    /** Takes a listener off the list; once this returns, no call to it runs or will run, so it
        may be deleted. From any thread but the engine's, and never while holding a lock that the
        listener's step takes (the call in progress is waited for). */
    void removeReleaseListener (TransactionReleaseListener& listener);

    //==============================================================================
    /** Whether the engine may use the input. */
    bool isInputOpen() const;

    /** Whether the engine may use the output; every transaction whose turn comes while it is
        false fails at once. */
    bool isOutputOpen() const;

    /** Both directions usable. */
    bool isConnected() const { return isInputOpen() && isOutputOpen(); }

    /** Pauses (cancelling every queued cancellable transaction) or resumes communication. */
    void setCommPaused (bool shouldPause);

    /** Whether communication is paused. */
    bool isCommPaused() const;

    /** Whether the pause released the ports; MIDI ports are never released by a pause. */
    bool isPausedWithPortsReleased() const { return false; }

    /** Stores a flag for the container and the firmware utility; a change rescans the ports at
        once from the timer, on the message thread. */
    void setDeviceOptionFlag (bool shouldServeDevice);

    /** The flag stored with setDeviceOptionFlag. */
    bool getDeviceOptionFlag() const;

    //==============================================================================
    /** One pass of the engine loop: pump, port watchdog and purge. The thread runs it whenever
        it wakes; with Drive::caller the caller runs it. */
    void runPass();

    /** How often the engine has woken its thread for work: for a transaction queued while it
        slept with nothing in flight, an arriving message, a purge or an abandoned transaction.
        For tests and measurements. */
    int getNumWakeUps() const noexcept { return wakeUps.load(); }

    /** The engine's own thread, for a test that waits for it to sleep on a manual clock. */
    const juce::Thread& getThread() const noexcept { return *this; }

    /** Takes what the detached mode sent (for whatever stands in for the device). */
    juce::MidiBuffer takeDetachedOutput();

    /** Hands messages to the detached mode as if they had been received. */
    void addDetachedInput (const juce::MidiMessage& message);

    KR5_DECLARE_SINGLETON (MidiProcessing)

private:
    void run() override;
    void timerCallback() override;

    void pump();
    bool offerToInFlight (const juce::MidiBuffer& received);
    bool releaseInFlightIfFinished();
    void tellReleaseListeners();
    void collectReceived (juce::MidiBuffer& out);
    SysExTransaction* takeNextTransaction();
    void admitNextBackground();
    bool putInFlight (SysExTransaction& transaction);
    void send (const juce::MidiMessage& request);
    void watchPorts (bool evenIfNotDue);
    void purgeIfRequested();
    void setOpenFlags (bool inputUsable, bool outputUsable);
    void leaveLoop();
    void releaseEverything();
    static void letGo (SysExTransaction& transaction);
    void deleteReleasedAbandoned();
    juce::uint32 timeUntilNextPass();
    bool takeIdleSleep();
    void wakeUp();
    juce::uint32 timeUntilWatchdog() const;

    const Drive drive;
    PortManager ports;

    SysExTransaction* inFlight = nullptr;
    std::atomic<bool> portPath { true }, callerStarted { false };

    mutable juce::CriticalSection queueLock;
    juce::Array<SysExTransaction*> queue;
    bool shutDown = false;
    bool asleep = false; // the thread sleeps, or is about to, after a pass
    juce::Array<SysExTransaction*> background; // background work not yet admitted to the queue
    std::vector<std::unique_ptr<SysExTransaction>> abandoned;

    juce::CriticalSection detachedOutLock, detachedInLock;
    juce::MidiBuffer detachedOut, detachedIn;

    mutable juce::CriticalSection openFlagsLock;
    bool inputOpen = false, outputOpen = false;

    // Written by startCommunication on the caller's thread, read by the watchdog on the engine's.
    juce::CriticalSection connectedNamesLock;
    juce::String connectedInName, connectedOutName;
    juce::uint32 lastWatchdog = 0;

    mutable juce::CriticalSection pauseLock;
    bool paused = false;

    mutable juce::CriticalSection rescanLock;
    bool deviceOption = false;
    juce::uint32 lastScan = 0;

    std::atomic<bool> purgeRequested { false };
    std::atomic<int> wakeUps { 0 };

    // Held for each call to the listeners, so that a removal waits for the call in progress.
    juce::CriticalSection releaseListenersLock;
    juce::Array<TransactionReleaseListener*> releaseListeners;

    SysExMultiMsgTimer multiMessageSender { *this };

    JUCE_DECLARE_NON_COPYABLE (MidiProcessing)
};

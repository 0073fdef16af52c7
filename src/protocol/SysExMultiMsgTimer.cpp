/*
 * Plays a loaded SysEx stream to the device as a small state machine with one outstanding
 * transaction. Starting a run rewinds the stream, queues the lead-in if there is one and starts
 * the timer; each tick then settles the outstanding transaction, queues the next message once that
 * one is out of the way, and decides whether the run has ended. The engine's release callback
 * enters the same tick, so a run can advance from two threads, with the lock keeping the steps
 * apart. Setting a state also wakes the threads listed as waiting.
 */
#include "SysExMultiMsgTimer.h"

#include "MidiProcessing.h"
#include "platform/MillisecondClock.h"
#include "platform/WakeableThread.h"
#include "SysExFrame.h"
#include "SysExFunctions.h"

namespace
{
// The lead-in has this reply time-out of its own; the per-function entries and the default apply
// to stream messages only.
constexpr juce::uint32 leadInTimeoutMs = 3000;
constexpr double doneProgress = 0.999;

bool isValidInterval (int ms) noexcept
{
    return ms >= 0 && ms <= 1000;
}

/** The error code of the first 0x64 reply that answers the request with a non-zero code; 0 when none does. */
int findErrorCode (const SysExTransaction& transaction)
{
    const auto requestFunction = transaction.getRequestFunction();
    juce::MidiMessage reply;

    for (int i = 0; transaction.getResponse (i, reply); ++i)
    {
        const auto* data = reply.getRawData();

        // Byte 6 names the function the result is for and byte 7 holds its code, hence the minimum
        // of eight bytes. For a request of function 0x77, a result with 0x77, 0x05 there gives
        // error code 5.
        if (reply.getRawDataSize() >= 8 && data[0] == SysExFrame::start
            && data[SysExFrame::functionPosition] == SysExFunction::result && data[6] == requestFunction
            && data[7] != 0)
            return data[7];
    }

    return 0;
}
} // namespace

SysExMultiMsgTimer::SysExMultiMsgTimer (MidiProcessing& engineToUse) : engine (engineToUse)
{
    engine.addReleaseListener (*this);
}

SysExMultiMsgTimer::~SysExMultiMsgTimer()
{
    // First, outside this sender's lock: once it returns, no step runs on the engine's thread.
    engine.removeReleaseListener (*this);
    stopTimer();

    const juce::ScopedLock sl (lock);

    // Ending the run through finish wakes the threads that wait for its end.
    if (state == running || state == paused)
        finish (cancelled);

    retireCurrent();
}

bool SysExMultiMsgTimer::setData (const void* data, size_t size, juce::uint8 model)
{
    const juce::ScopedLock sl (lock);

    // A run reads its messages from the splitter as it goes, so the stream must not be replaced
    // under it.
    if (data == nullptr || state == running || state == paused)
        return false;

    stream.setData (data, size, model);
    totalMessages = stream.getMessageCount();
    sentCount = 0;
    return true;
}

void SysExMultiMsgTimer::storeMessageCopy (const juce::MidiMessage* message, bool expectsReply, int leadInInterval)
{
    const juce::ScopedLock sl (lock);
    leadIn = message != nullptr ? std::make_unique<juce::MidiMessage> (*message) : nullptr;
    leadInExpectsReply = expectsReply;
    leadInIntervalMs = leadInInterval;
    // Drops any wait still tied to the previous lead-in; start sets the flag again when it queues
    // the new one.
    leadInPending = false;
}

void SysExMultiMsgTimer::clearFunctionTimeouts()
{
    const juce::ScopedLock sl (lock);
    functionTimeouts.clear();
}

void SysExMultiMsgTimer::addFunctionTimeout (juce::uint8 function, int timeoutMs)
{
    const juce::ScopedLock sl (lock);

    // The lookup takes the lock a second time, which juce::CriticalSection allows on the same
    // thread. Changing an existing entry means clearing the list first.
    if (indexOfFunctionTimeout (function) < 0)
        functionTimeouts.emplace_back (function, timeoutMs);
}

int SysExMultiMsgTimer::indexOfFunctionTimeout (juce::uint8 function) const
{
    const juce::ScopedLock sl (lock);

    for (size_t i = 0; i < functionTimeouts.size(); ++i)
        if (functionTimeouts[i].first == function)
            return (int) i;

    return -1;
}

void SysExMultiMsgTimer::setDefaultTimeout (int timeoutMs)
{
    const juce::ScopedLock sl (lock);
    defaultTimeoutMs = timeoutMs;
}

void SysExMultiMsgTimer::setNoReplies (bool shouldExpectNoReplies)
{
    const juce::ScopedLock sl (lock);

    if (state != running && state != paused)
        noReplies = shouldExpectNoReplies;
}

//==============================================================================
bool SysExMultiMsgTimer::start (int newIntervalMs)
{
    const juce::ScopedLock sl (lock);

    if (state == running || state == paused)
        return false;

    // A value out of range, such as -1, starts the run with the period stored before.
    if (isValidInterval (newIntervalMs))
        intervalMs = newIntervalMs;

    auto period = intervalMs;
    sentCount = 0;
    stream.rewind();
    // A cancelled or failed run can leave its last transaction behind, perhaps still with the
    // engine, so it is retired before a new one takes its place.
    retireCurrent();
    errorCode = 0;
    progress = 0.0;

    if (leadIn != nullptr)
    {
        queue (*leadIn, leadInTimeoutMs, leadInExpectsReply);
        leadInPending = true;
        // The wait counts from queueing the lead-in, not from its reply.
        leadInSentAt = MillisecondClock::getMilliseconds();
    }

    setState (running);
    startTimer (juce::jmax (1, period));
    return true;
}

bool SysExMultiMsgTimer::cancel()
{
    const juce::ScopedLock sl (lock);

    if (state != running && state != paused)
        return false;

    // The outstanding transaction stays in current; the next start or the destructor retires it.
    finish (cancelled);
    return true;
}

void SysExMultiMsgTimer::resetState()
{
    const juce::ScopedLock sl (lock);

    if (state != running && state != paused)
        setState (idle);
}

bool SysExMultiMsgTimer::setPaused (bool shouldPause)
{
    const juce::ScopedLock sl (lock);

    if (shouldPause && state == running)
    {
        // Only new messages are held back. If the outstanding one is released meanwhile, tick
        // returns at once, and the first tick after resuming picks up its result.
        stopTimer();
        setState (paused);
        return true;
    }

    if (! shouldPause && state == paused)
    {
        setState (running);
        startTimer (juce::jmax (1, intervalMs));
        return true;
    }

    return false;
}

bool SysExMultiMsgTimer::setInterval (int newIntervalMs)
{
    const juce::ScopedLock sl (lock);

    if (newIntervalMs == intervalMs || ! isValidInterval (newIntervalMs))
        return false;

    intervalMs = newIntervalMs;

    // A paused run takes up the new period when it resumes.
    if (state == running)
        startTimer (juce::jmax (1, intervalMs));

    return true;
}

//==============================================================================
void SysExMultiMsgTimer::transactionReleased()
{
    // The call does not name a transaction, so the test below finds out whether this sender's own
    // has been let go.
    const juce::ScopedLock sl (lock);

    // Only a message that waited for its reply is stepped on from here; the tick paces the rest.
    if (current != nullptr && currentExpectsReply && ! current->isHeld())
        tick();
}

void SysExMultiMsgTimer::tick()
{
    const juce::ScopedLock sl (lock);

    // The release callback can arrive after a pause or the end of a run, and must not send
    // anything then.
    if (state != running)
        return;

    // Starts as complete so that, with nothing outstanding, none of the failure branches at the
    // end applies.
    int currentState = SysExTransaction::complete;
    bool portWasClosed = false;

    if (current != nullptr)
    {
        currentState = current->getState();

        if (currentState == SysExTransaction::complete)
        {
            // Dropping the transaction is what lets the next message go out. With an error code it
            // stays, so nothing more is queued and the run ends as deviceError.
            errorCode = findErrorCode (*current);

            if (errorCode == 0)
                current.reset();
        }
    }

    if (current == nullptr)
    {
        // The lead-in's transaction has completed by now. With a wait of 200 ms and the lead-in
        // queued at 1000, ticks return here until the clock reads 1200.
        if (leadInPending)
        {
            // The stream's first message waits the lead-in's time on the program's clock, which a
            // test may drive by hand; the timer keeps the stream's period meanwhile.
            if (leadInIntervalMs != 0
                && MillisecondClock::distance (leadInSentAt, MillisecondClock::getMilliseconds()) < (juce::uint32) leadInIntervalMs)
                return;

            leadInPending = false;
        }

        // Only noted here, because the end test below comes first: a port that closes after the
        // last message was settled still gives done.
        if (! engine.isOutputOpen())
        {
            portWasClosed = true;
        }
        else
        {
            juce::MemoryBlock next;

            if (stream.getNextMessage (next))
            {
                const juce::MidiMessage message (next.getData(), (int) next.getSize());
                queue (message, timeoutFor (message), ! noReplies);
            }
        }
    }

    // Counts bytes read from the splitter, so the outstanding message is included and the lead-in
    // is not: 300 of 1200 bytes give 0.25. The size test avoids dividing by zero for an empty
    // stream.
    if (stream.getDataSize() > 0)
        progress = (double) stream.getReadPosition() / (double) stream.getDataSize();

    // Both conditions are needed: the read position can reach the end when the last message is
    // queued, while current stays set until that message has completed without an error.
    if (current == nullptr && (size_t) stream.getReadPosition() >= stream.getDataSize())
    {
        progress = doneProgress;
        finish (done);
    }
    else if (errorCode != 0)
        finish (deviceError);
    else if (currentState == SysExTransaction::timedOut)
        finish (engine.isOutputOpen() ? timedOut : portClosed);
    else if (currentState == SysExTransaction::cancelled)
        finish (cancelled);
    else if (portWasClosed)
        finish (portClosed);
}

void SysExMultiMsgTimer::setState (int newState)
{
    state = newState;

    // Callers hold the lock, which also guards the list, so no waiter can leave it during the
    // loop.
    for (auto* thread : waitingThreads)
        thread->notify();
}

void SysExMultiMsgTimer::finish (int endState)
{
    stopTimer();
    setState (endState);
}

void SysExMultiMsgTimer::queue (const juce::MidiMessage& message, juce::uint32 timeoutMs, bool expectsReply)
{
    // Callers get here only with current empty, so this assignment does not delete a transaction
    // the engine may still use.
    current = std::make_unique<SysExTransaction> (message);
    current->setTimeoutMs (timeoutMs);
    current->setExpectedResponses (expectsReply ? 1 : 0);
    currentExpectsReply = expectsReply;
    // The engine gets a plain pointer while ownership stays here, so the time-out and the reply
    // count are set beforehand.
    engine.queueTransaction (current.get());
    ++sentCount;
}

juce::uint32 SysExMultiMsgTimer::timeoutFor (const juce::MidiMessage& message) const
{
    const auto function = getSysExFunction (message);

    for (const auto& entry : functionTimeouts)
        if (entry.first == function)
            return (juce::uint32) entry.second;

    return (juce::uint32) defaultTimeoutMs;
}

void SysExMultiMsgTimer::retireCurrent()
{
    if (current == nullptr)
        return;

    // A message the engine still holds is left to it, to be deleted once it lets go.
    if (current->isHeld())
        engine.abandonTransaction (std::move (current));

    current.reset();
}

//==============================================================================
int SysExMultiMsgTimer::getState() const
{
    const juce::ScopedLock sl (lock);
    return state;
}

int SysExMultiMsgTimer::getErrorCode() const
{
    const juce::ScopedLock sl (lock);
    return errorCode;
}

double SysExMultiMsgTimer::getProgress() const
{
    const juce::ScopedLock sl (lock);
    return progress;
}

int SysExMultiMsgTimer::getSentCount() const
{
    const juce::ScopedLock sl (lock);
    return sentCount;
}

int SysExMultiMsgTimer::getTotalMessages() const
{
    const juce::ScopedLock sl (lock);
    return totalMessages;
}

int SysExMultiMsgTimer::getTickPeriodMs() const
{
    const juce::ScopedLock sl (lock);
    // Read from the timer itself, so a stored interval of 0 shows as 1 while running.
    return getTimerInterval();
}

SysExMultiMsgTimer::ScopedWaitingThread::ScopedWaitingThread (SysExMultiMsgTimer& senderToWatch,
                                                               const WakeableThread& thread)
    : sender (senderToWatch), waiter (thread)
{
    // Only later state changes wake the thread, so it should read the state after listing itself,
    // or it could sleep through an end reached just before.
    const juce::ScopedLock sl (sender.lock);
    sender.waitingThreads.add (&waiter);
}

SysExMultiMsgTimer::ScopedWaitingThread::~ScopedWaitingThread()
{
    const juce::ScopedLock sl (sender.lock);
    // Removes a single entry, so a thread listed twice stays listed for its other wait.
    sender.waitingThreads.removeFirstMatchingValue (&waiter);
}

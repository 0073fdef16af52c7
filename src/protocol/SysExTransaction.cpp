/*
 * Keeps the state of one request shared by the requester's and the transport's threads, with a
 * separate lock for each group of guarded fields. Holding it hides the stored state, marking it
 * sent starts the activity clock, and replies or the transport's periodic check store how it
 * ended. Releasing it then makes that result visible, so the final state must be stored before the
 * release.
 */
#include "protocol/SysExTransaction.h"

#include "platform/MillisecondClock.h"
#include "platform/WakeableThread.h"
#include "protocol/SysExFrame.h"

SysExTransaction::SysExTransaction (juce::uint32 timeout) : timeoutMs (timeout)
{
}

SysExTransaction::SysExTransaction (const juce::MidiMessage& message) : request (message), timeoutMs (defaultTimeoutMs)
{
}

SysExTransaction::~SysExTransaction()
{
    // Deleting a transaction the transport still points at would leave it a dangling pointer.
    jassert (! isHeld());
}

juce::uint8 SysExTransaction::getRequestFunction() const
{
    return getSysExFunction (request);
}

void SysExTransaction::setTimeoutMs (juce::uint32 milliseconds)
{
    const juce::ScopedLock sl (timeLock);
    timeoutMs = milliseconds;
}

juce::uint32 SysExTransaction::getTimeoutMs() const
{
    const juce::ScopedLock sl (timeLock);
    return timeoutMs;
}

void SysExTransaction::setExpectedResponses (int count)
{
    const juce::ScopedLock sl (expectedLock);
    expectedResponses = count;
}

int SysExTransaction::getExpectedResponses() const
{
    const juce::ScopedLock sl (expectedLock);
    return expectedResponses;
}

bool SysExTransaction::getTag() const
{
    const juce::ScopedLock sl (tagLock);
    return tag;
}

void SysExTransaction::setCancellable (bool canBeCancelled)
{
    const juce::ScopedLock sl (cancelLock);
    cancellable = canBeCancelled;
}

bool SysExTransaction::isCancellable() const
{
    const juce::ScopedLock sl (cancelLock);
    return cancellable;
}

void SysExTransaction::requestCancellation()
{
    const juce::ScopedLock sl (cancelLock);

    // Nothing in this class clears the flag again, so a later setCancellable (false) does not
    // withdraw a request already accepted.
    if (cancellable)
        cancelRequested = true;
}

bool SysExTransaction::isCancelRequested() const
{
    const juce::ScopedLock sl (cancelLock);
    return cancelRequested;
}

int SysExTransaction::getState() const
{
    // Held outranks the stored state: a transaction already complete still reads as pending until
    // setHeld (false), which keeps a polling requester from deleting it while the transport points
    // at it.
    return isHeld() ? (int) pending : getStoredState();
}

int SysExTransaction::getNumResponses() const
{
    const juce::ScopedLock sl (responsesLock);
    return (int) responses.size();
}

bool SysExTransaction::getResponse (int index, juce::MidiMessage& out) const
{
    const juce::ScopedLock sl (responsesLock);

    if (! juce::isPositiveAndBelow (index, (int) responses.size()))
        return false;

    // The copy is made under the lock because a push_back in addResponse may move the vector's
    // storage.
    out = responses[(size_t) index];
    return true;
}

void SysExTransaction::getResponseData (juce::MemoryBlock& out) const
{
    for (int i = 0;; ++i)
    {
        // The lock is taken anew for each reply, so addResponse can get in between; the size is
        // tested again each round, and replies that arrive meanwhile are included.
        const juce::ScopedLock sl (responsesLock);

        if (i >= (int) responses.size())
            return;

        const auto& reply = responses[(size_t) i];
        out.append (reply.getRawData(), (size_t) reply.getRawDataSize());
    }
}

juce::uint32 SysExTransaction::getSentTime() const
{
    const juce::ScopedLock sl (timeLock);
    return sentTime;
}

juce::uint32 SysExTransaction::getCompletedTime() const
{
    const juce::ScopedLock sl (timeLock);
    return completedTime;
}

void SysExTransaction::setHeld (bool isHeldNow)
{
    // The waiting thread is woken under the lock: it cannot see the transaction let go, and
    // delete it, before this call is done with it.
    const juce::ScopedLock sl (heldLock);
    held = isHeldNow;

    if (held)
        return;

    if (waitingThread != nullptr)
        waitingThread->notify();

    // This runs with heldLock taken: a callback that waited for another thread calling isHeld or
    // getState would deadlock.
    if (releaseCallback != nullptr)
        releaseCallback();
}

void SysExTransaction::setReleaseCallback (std::function<void()> callback)
{
    const juce::ScopedLock sl (heldLock);
    releaseCallback = std::move (callback);
}

// The pointer is not owned, so the thread must stay alive while it is set. setHeld notifies under
// the same lock, so once a call with null returns, no later release reaches the old thread.
void SysExTransaction::setWaitingThread (const WakeableThread* thread)
{
    const juce::ScopedLock sl (heldLock);
    waitingThread = thread;
}

bool SysExTransaction::isHeld() const
{
    const juce::ScopedLock sl (heldLock);
    return held;
}

void SysExTransaction::setState (int newState)
{
    const juce::ScopedLock sl (stateLock);
    state = newState;
}

int SysExTransaction::getStoredState() const
{
    const juce::ScopedLock sl (stateLock);
    return state;
}

void SysExTransaction::markSent()
{
    const auto now = MillisecondClock::getMilliseconds();
    const juce::ScopedLock sl (timeLock);
    sentTime = now;
    // Silence is measured from the send until the first reply arrives.
    lastActivityTime = now;
    sent = true;
}

bool SysExTransaction::hasBeenSent() const
{
    const juce::ScopedLock sl (timeLock);
    return sent;
}

bool SysExTransaction::addResponse (const juce::MidiMessage& reply)
{
    if (getStoredState() == complete)
        return false;

    // responsesLock stays held while the expected-count, state and time locks are taken in turn;
    // code that holds one of those must not then ask for responsesLock.
    const juce::ScopedLock sl (responsesLock);
    responses.push_back (reply);
    const auto received = (int) responses.size();

    // The expected count is read afresh for each reply. A matcher that learns from a header reply
    // that more will follow must raise the count before adding that header, or the default of 1
    // completes the transaction at once.
    if (received != getExpectedResponses())
    {
        const auto now = MillisecondClock::getMilliseconds();
        const juce::ScopedLock tl (timeLock);
        lastActivityTime = now;
        return false;
    }

    setState (complete);
    const auto now = MillisecondClock::getMilliseconds();
    const juce::ScopedLock tl (timeLock);
    completedTime = now;
    return true;
}

bool SysExTransaction::hasTimedOut() const
{
    if (getStoredState() == complete)
        return false;

    const auto now = MillisecondClock::getMilliseconds();
    const juce::ScopedLock sl (timeLock);
    // An unsent transaction cannot time out. The limit itself is still in time: with 3000 ms, a
    // silence of 3000 passes and 3001 does not.
    return sent && MillisecondClock::distance (now, lastActivityTime) > timeoutMs;
}

juce::uint32 SysExTransaction::getMillisecondsUntilNextCheck() const
{
    if (getStoredState() == complete || getExpectedResponses() == 0)
        return 0;

    const auto now = MillisecondClock::getMilliseconds();
    const juce::ScopedLock sl (timeLock);

    if (! sent)
        return 0;

    const auto quiet = MillisecondClock::distance (now, lastActivityTime);
    // The extra millisecond matches the strict test in hasTimedOut: with a time-out of 3000 and
    // 1000 quiet, the result is 2001, and at exactly 3000 quiet it is 1, not 0.
    return quiet > timeoutMs ? 0 : timeoutMs + 1 - quiet;
}

bool SysExTransaction::checkInFlight()
{
    if (getStoredState() == complete)
        return true;

    // Tested before the time-out, so a sent request that expects no replies ends as complete
    // however late this check comes.
    if (getExpectedResponses() == 0 && hasBeenSent())
    {
        setState (complete);
        const auto now = MillisecondClock::getMilliseconds();
        const juce::ScopedLock sl (timeLock);
        completedTime = now;
        return true;
    }

    if (hasTimedOut())
    {
        // Replies received so far are kept, and completedTime is not set.
        setState (timedOut);
        return true;
    }

    return false;
}

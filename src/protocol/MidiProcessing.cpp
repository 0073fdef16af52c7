#include "MidiProcessing.h"

#include "ReplyMatching.h"
#include "platform/MillisecondClock.h"

#include <optional>

namespace
{
constexpr juce::uint32 watchdogIntervalMs = 1000;
constexpr juce::uint32 scanIntervalMs = 2000;

} // namespace

MidiProcessing::MidiProcessing (Drive driveToUse) : WakeableThread ("MidiProcessing"), drive (driveToUse)
{
    ports.setArrivalCallback ([this] { wakeUp(); });
    scanPorts();
    startTimer ((int) scanIntervalMs);
}

MidiProcessing::~MidiProcessing()
{
    stopTimer();

    // The queue does not own its transactions; once the thread has stopped they are let go, so
    // that their owners may delete them. A thread that did not stop keeps what it holds, and the
    // abandoned transactions it still holds are left to it rather than deleted under it.
    if (stopCommunication (5000))
    {
        releaseEverything();
        return;
    }

    const juce::ScopedLock sl (queueLock);

    for (auto& transaction : abandoned)
        if (transaction->isHeld())
            transaction.release();
}

//==============================================================================
bool MidiProcessing::startCommunication (bool useInput, bool useOutput)
{
    if (useInput || useOutput)
    {
        juce::String inName, outName;
        const bool inputFound = useInput && ports.getCurrentInputName (true, inName);
        const bool outputFound = useOutput && ports.getCurrentOutputName (true, outName);

        {
            const juce::ScopedLock sl (connectedNamesLock);
            connectedInName = inputFound ? inName : juce::String();
            connectedOutName = outputFound ? outName : juce::String();
        }

        if (! inputFound && ! outputFound)
            return false;

        portPath = true;
        setOpenFlags (inputFound, outputFound);
    }
    else
    {
        portPath = false;
        setOpenFlags (true, true);
    }

    {
        const juce::ScopedLock sl (queueLock);
        shutDown = false;
    }

    if (drive == Drive::ownThread)
        startThread();
    else
        callerStarted = true;

    return true;
}

bool MidiProcessing::stopCommunication (int timeoutMilliseconds)
{
    bool stopped = true;

    if (drive == Drive::ownThread)
    {
        stopped = stopThread (timeoutMilliseconds);
    }
    else if (callerStarted.exchange (false))
    {
        leaveLoop();
    }

    setOpenFlags (false, false);
    portPath = true;
    return stopped;
}

bool MidiProcessing::isCommunicating() const
{
    return drive == Drive::ownThread ? isThreadRunning() : callerStarted.load();
}

bool MidiProcessing::openPortsByName (const juce::String& inName, const juce::String& outName, bool exact)
{
    if (! ports.openInputByName (inName, exact))
        return false;

    const bool outputOpened = ports.openOutputByName (outName, exact);

    if (outputOpened)
        startCommunication (true, true);
    else
        closePorts();

    return outputOpened;
}

bool MidiProcessing::openPortsByIndex (int inIndex, int outIndex)
{
    if (! ports.openInputByIndex (inIndex))
        return false;

    const bool outputOpened = ports.openOutputByIndex (outIndex);

    if (outputOpened)
        startCommunication (true, true);
    else
        closePorts();

    return outputOpened;
}

bool MidiProcessing::closePorts()
{
    stopCommunication();
    const bool inputWasOpen = ports.closeInput();
    const bool outputWasOpen = ports.closeOutput();
    return inputWasOpen || outputWasOpen;
}

void MidiProcessing::stopForShutdown (int timeoutMilliseconds)
{
    // The transaction in flight belongs to the thread's loop: only a thread that has left it
    // gives it up. Under the same lock, so that nothing queued in between stays held: no later
    // pass would ever finish it.
    if (! stopCommunication (timeoutMilliseconds))
        return;

    const juce::ScopedLock sl (queueLock);
    shutDown = true;
    releaseEverything();
}

void MidiProcessing::letGo (SysExTransaction& transaction)
{
    if (transaction.getStoredState() == SysExTransaction::pending)
        transaction.setState (SysExTransaction::cancelled);

    transaction.setHeld (false);
}

void MidiProcessing::releaseEverything()
{
    const juce::ScopedLock sl (queueLock);

    for (auto* list : { &queue, &background })
    {
        for (auto* transaction : *list)
            if (transaction != nullptr)
                letGo (*transaction);

        list->clear();
    }

    if (inFlight != nullptr)
        letGo (*std::exchange (inFlight, nullptr));

    abandoned.clear();
}

void MidiProcessing::scanPorts()
{
    ports.scanPorts();
}

//==============================================================================
bool MidiProcessing::queueTransaction (SysExTransaction* transaction)
{
    if (transaction == nullptr)
        return false;

    const bool isPaused = isCommPaused();
    bool wake = false;

    {
        const juce::ScopedLock sl (queueLock);
        transaction->setState (SysExTransaction::pending);

        if (shutDown)
        {
            letGo (*transaction);
            return false;
        }

        if (isPaused)
            transaction->requestCancellation();

        transaction->setHeld (true);
        // Only the first of a run of transactions queued while the engine sleeps wakes it.
        wake = takeIdleSleep();

        if (transaction->isBackground())
        {
            background.add (transaction);
            admitNextBackground();
        }
        else
        {
            queue.add (transaction);
        }
    }

    if (wake)
        wakeUp();

    return true;
}

bool MidiProcessing::withdrawTransaction (SysExTransaction& transaction)
{
    bool wake = false;

    {
        const juce::ScopedLock sl (queueLock);
        const bool wasInFlight = inFlight == &transaction;

        if (wasInFlight)
            inFlight = nullptr;

        if (queue.removeFirstMatchingValue (&transaction) < 0 && background.removeFirstMatchingValue (&transaction) < 0
            && ! wasInFlight)
            return false;

        letGo (transaction);
        admitNextBackground();

        // What was queued behind the transaction in flight did not wake the engine, which slept
        // until that one's time-out.
        wake = wasInFlight && ! queue.isEmpty() && takeIdleSleep();
    }

    if (wake)
        wakeUp();

    return true;
}

int MidiProcessing::getNumQueuedTransactions() const
{
    const juce::ScopedLock sl (queueLock);
    return queue.size();
}

void MidiProcessing::cancelTransactions (const juce::Array<SysExTransaction*>& transactions)
{
    const juce::ScopedLock sl (queueLock);

    for (auto* transaction : transactions)
        if (transaction != nullptr && (queue.contains (transaction) || background.contains (transaction)))
            transaction->requestCancellation();
}

void MidiProcessing::requestPurge()
{
    purgeRequested = true;
    wakeUp();
}

void MidiProcessing::abandonTransaction (std::unique_ptr<SysExTransaction> transaction)
{
    if (transaction == nullptr)
        return;

    transaction->requestCancellation();

    {
        const juce::ScopedLock sl (queueLock);

        if (transaction->isHeld())
        {
            abandoned.push_back (std::move (transaction));
            purgeRequested = true;
        }
    }

    wakeUp();
}

int MidiProcessing::getNumAbandonedTransactions() const
{
    const juce::ScopedLock sl (queueLock);
    return (int) abandoned.size();
}

void MidiProcessing::deleteReleasedAbandoned()
{
    const juce::ScopedLock sl (queueLock);
    abandoned.erase (std::remove_if (abandoned.begin(), abandoned.end(), [] (const auto& t) { return ! t->isHeld(); }),
                     abandoned.end());
}

//==============================================================================
void MidiProcessing::setOpenFlags (bool inputUsable, bool outputUsable)
{
    const juce::ScopedLock sl (openFlagsLock);
    inputOpen = inputUsable;
    outputOpen = outputUsable;
}

bool MidiProcessing::isInputOpen() const
{
    const juce::ScopedLock sl (openFlagsLock);
    return inputOpen;
}

bool MidiProcessing::isOutputOpen() const
{
    const juce::ScopedLock sl (openFlagsLock);
    return outputOpen;
}

void MidiProcessing::setCommPaused (bool shouldPause)
{
    const juce::ScopedLock pl (pauseLock);
    paused = shouldPause;

    if (shouldPause)
    {
        const juce::ScopedLock ql (queueLock);

        for (auto* list : { &queue, &background })
            for (auto* transaction : *list)
                if (transaction != nullptr)
                    transaction->requestCancellation();
    }
}

bool MidiProcessing::isCommPaused() const
{
    const juce::ScopedLock sl (pauseLock);
    return paused;
}

void MidiProcessing::setDeviceOptionFlag (bool shouldServeDevice)
{
    const juce::ScopedLock sl (rescanLock);

    if (deviceOption != shouldServeDevice)
    {
        deviceOption = shouldServeDevice;
        lastScan = MillisecondClock::getMilliseconds() - scanIntervalMs;
        startTimer (1);
    }
}

bool MidiProcessing::getDeviceOptionFlag() const
{
    const juce::ScopedLock sl (rescanLock);
    return deviceOption;
}

//==============================================================================
void MidiProcessing::run()
{
    while (! threadShouldExit())
    {
        runPass();

        // It sleeps on the clock until the transaction in flight times out or the port watchdog
        // is due; a transaction queued while nothing else is, an arriving reply, a purge request
        // and a stop wake it.
        if (const auto wait = timeUntilNextPass(); wait > 0)
        {
            MillisecondClock::waitFor (*this, wait);

            const juce::ScopedLock sl (queueLock);
            asleep = false;
        }
    }

    leaveLoop();
}

juce::uint32 MidiProcessing::timeUntilWatchdog() const
{
    // The detached mode has no ports to watch.
    if (! portPath)
        return watchdogIntervalMs;

    const auto elapsed = MillisecondClock::elapsedSince (lastWatchdog);
    return elapsed > watchdogIntervalMs ? 0 : watchdogIntervalMs + 1 - elapsed;
}

juce::uint32 MidiProcessing::timeUntilNextPass()
{
    const auto untilWatchdog = timeUntilWatchdog();
    const juce::ScopedLock sl (queueLock);

    // A transaction still queued beside an empty flight, or a purge asked for during the pass,
    // needs the next pass at once.
    if (purgeRequested || (inFlight == nullptr && ! queue.isEmpty()))
        return 0;

    const auto wait = inFlight != nullptr ? juce::jmin (untilWatchdog, inFlight->getMillisecondsUntilNextCheck())
                                          : untilWatchdog;

    // Decided under the queue lock, so that a transaction queued from now on finds the engine
    // asleep and wakes it.
    asleep = wait > 0;
    return wait;
}

bool MidiProcessing::takeIdleSleep()
{
    // The transaction in flight wakes the engine when its reply arrives or it times out, and
    // that pass sends the next one.
    if (! asleep || inFlight != nullptr)
        return false;

    asleep = false;
    return true;
}

void MidiProcessing::wakeUp()
{
    ++wakeUps;
    notify();
}

void MidiProcessing::leaveLoop()
{
    setCommPaused (true);
    purgeRequested = true;
    purgeIfRequested();

    const juce::ScopedLock sl (pauseLock);
    paused = false;
}

void MidiProcessing::runPass()
{
    pump();
    watchPorts (false);
    purgeIfRequested();
    deleteReleasedAbandoned();
}

void MidiProcessing::collectReceived (juce::MidiBuffer& out)
{
    if (portPath)
    {
        ports.takeReceived (out);
        return;
    }

    const juce::ScopedLock sl (detachedInLock);
    out.swapWith (detachedIn);
    detachedIn.clear();
}

void MidiProcessing::pump()
{
    juce::MidiBuffer received;
    collectReceived (received);

    // A device that has gone away is noticed before anyone learns that its request failed, so
    // that a time-out is never mistaken for a silent device only because the periodic scan has
    // not come round yet.
    if (offerToInFlight (received))
        watchPorts (true);

    if (releaseInFlightIfFinished())
        tellReleaseListeners();

    std::optional<juce::MidiMessage> request;

    {
        const juce::ScopedLock sl (queueLock);

        admitNextBackground();

        if (inFlight == nullptr)
            if (auto* next = takeNextTransaction(); next != nullptr && putInFlight (*next))
                request = next->getRequest();

        admitNextBackground();
    }

    if (request.has_value())
        send (*request);
}

bool MidiProcessing::offerToInFlight (const juce::MidiBuffer& received)
{
    const juce::ScopedLock sl (queueLock);

    for (const auto metadata : received)
    {
        const auto message = metadata.getMessage();

        if (matchReply (inFlight, message) && inFlight != nullptr)
            inFlight->addResponse (message);
    }

    return inFlight != nullptr && inFlight->hasTimedOut();
}

bool MidiProcessing::releaseInFlightIfFinished()
{
    const juce::ScopedLock sl (queueLock);

    if (inFlight == nullptr || ! inFlight->checkInFlight())
        return false;

    std::exchange (inFlight, nullptr)->setHeld (false);
    return true;
}

void MidiProcessing::addReleaseListener (TransactionReleaseListener& listener)
{
    const juce::ScopedLock sl (releaseListenersLock);
    releaseListeners.addIfNotAlreadyThere (&listener);
}

void MidiProcessing::removeReleaseListener (TransactionReleaseListener& listener)
{
    const juce::ScopedLock sl (releaseListenersLock);
    releaseListeners.removeFirstMatchingValue (&listener);
}

void MidiProcessing::tellReleaseListeners()
{
    const juce::ScopedLock sl (releaseListenersLock);

    for (auto* listener : releaseListeners)
        listener->transactionReleased();
}

SysExTransaction* MidiProcessing::takeNextTransaction()
{
    const juce::ScopedLock sl (queueLock);

    while (! queue.isEmpty())
    {
        auto* transaction = queue.removeAndReturn (0);

        if (transaction == nullptr)
            continue;

        if (transaction->isCancelRequested())
        {
            transaction->setState (SysExTransaction::cancelled);
            transaction->setHeld (false);
            continue;
        }

        return transaction;
    }

    return nullptr;
}

void MidiProcessing::admitNextBackground()
{
    // Called under the queue lock. Background work joins the queue one transaction at a time,
    // behind whatever was queued by then, once the one before it has ended: to the others it is
    // a requester that queues its next request as soon as the last one has ended.
    if (background.isEmpty() || (inFlight != nullptr && inFlight->isBackground()))
        return;

    for (auto* transaction : queue)
        if (transaction != nullptr && transaction->isBackground())
            return;

    queue.add (background.removeAndReturn (0));
}

bool MidiProcessing::putInFlight (SysExTransaction& transaction)
{
    if (! isOutputOpen())
    {
        transaction.setState (SysExTransaction::timedOut);
        transaction.setHeld (false);
        return false;
    }

    transaction.markSent();
    inFlight = &transaction;
    return true;
}

void MidiProcessing::send (const juce::MidiMessage& request)
{
    if (portPath)
    {
        ports.sendMessage (request);
        return;
    }

    const juce::ScopedLock sl (detachedOutLock);
    detachedOut.addEvent (request, 0);
}

void MidiProcessing::watchPorts (bool evenIfNotDue)
{
    const auto now = MillisecondClock::getMilliseconds();

    if (! portPath)
        return;

    // Out of turn, the lists are read afresh: the periodic scan may not have seen a change yet.
    if (evenIfNotDue)
        ports.scanPorts();
    else if (MillisecondClock::distance (now, lastWatchdog) <= watchdogIntervalMs)
        return;

    const bool inputUsable = ports.isCurrentInputListed();
    const bool outputUsable = ports.isCurrentOutputListed();
    setOpenFlags (inputUsable, outputUsable);

    juce::String inName, outName;

    {
        const juce::ScopedLock sl (connectedNamesLock);
        inName = connectedInName;
        outName = connectedOutName;
    }

    if (inName.isNotEmpty() && ! inputUsable)
    {
        ports.closeInput();
        ports.openInputByName (inName, false);
    }

    if (outName.isNotEmpty() && ! outputUsable)
    {
        ports.closeOutput();
        ports.openOutputByName (outName, false);
    }

    lastWatchdog = now;
}

void MidiProcessing::purgeIfRequested()
{
    if (! purgeRequested.exchange (false))
        return;

    const juce::ScopedLock sl (queueLock);

    for (auto* list : { &queue, &background })
    {
        for (int i = list->size(); --i >= 0;)
        {
            auto* transaction = list->getUnchecked (i);

            if (transaction != nullptr && transaction->isCancelRequested())
            {
                transaction->setState (SysExTransaction::cancelled);
                transaction->setHeld (false);
                list->remove (i);
            }
        }
    }

    admitNextBackground();
}

void MidiProcessing::timerCallback()
{
    const juce::ScopedLock sl (rescanLock);
    const auto now = MillisecondClock::getMilliseconds();
    const auto sinceLastScan = MillisecondClock::distance (now, lastScan);

    // The timer ticks only when a scan is due; the framework's timer and the program's clock
    // need not agree, so a tick before the clock says so waits for the time left.
    if (sinceLastScan < scanIntervalMs)
    {
        startTimer ((int) (scanIntervalMs - sinceLastScan));
        return;
    }

    lastScan = now;
    scanPorts();
    startTimer ((int) scanIntervalMs);
}

juce::MidiBuffer MidiProcessing::takeDetachedOutput()
{
    const juce::ScopedLock sl (detachedOutLock);
    juce::MidiBuffer taken;
    taken.swapWith (detachedOut);
    return taken;
}

void MidiProcessing::addDetachedInput (const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock sl (detachedInLock);
        detachedIn.addEvent (message, 0);
    }

    wakeUp();
}

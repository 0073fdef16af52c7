#include "MidiProcessing.h"

#include "ReplyMatching.h"
#include "platform/MillisecondClock.h"

namespace
{
constexpr juce::uint32 watchdogIntervalMs = 1000;
constexpr juce::uint32 scanIntervalMs = 2000;
constexpr int timerIntervalMs = 100;

// With a transaction in flight or waiting the thread passes every millisecond. With nothing to
// do it sleeps longer: a queued transaction, an arriving reply and a stop wake it at once, and
// the port watchdog only needs a pass about once a second.
constexpr int busyWaitMs = 1;
constexpr int idleWaitMs = 50;
} // namespace

MidiProcessing::MidiProcessing (Drive driveToUse) : juce::Thread ("MidiProcessing"), drive (driveToUse)
{
    ports.setArrivalCallback ([this] { notify(); });
    scanPorts();
    startTimer (timerIntervalMs);
}

MidiProcessing::~MidiProcessing()
{
    stopTimer();
    stopCommunication (5000);
}

//==============================================================================
bool MidiProcessing::startCommunication (bool useInput, bool useOutput)
{
    if (useInput || useOutput)
    {
        connectedInName.clear();
        connectedOutName.clear();
        bool inputFound = false, outputFound = false;

        if (useInput)
            inputFound = ports.getCurrentInputName (true, connectedInName);

        if (useOutput)
            outputFound = ports.getCurrentOutputName (true, connectedOutName);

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

    if (drive == Drive::ownThread)
        startThread();
    else
        callerStarted = true;

    return true;
}

void MidiProcessing::stopCommunication (int timeoutMilliseconds)
{
    if (drive == Drive::ownThread)
    {
        stopThread (timeoutMilliseconds);
    }
    else if (callerStarted.exchange (false))
    {
        leaveLoop();
    }

    setOpenFlags (false, false);
    portPath = true;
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
    stopCommunication (timeoutMilliseconds);

    if (inFlight == nullptr)
        return;

    if (inFlight->getStoredState() == SysExTransaction::pending)
        inFlight->setState (SysExTransaction::cancelled);

    inFlight->setHeld (false);
    inFlight = nullptr;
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

    {
        const juce::ScopedLock sl (queueLock);

        if (isPaused)
            transaction->requestCancellation();

        transaction->setHeld (true);
        transaction->setState (SysExTransaction::pending);
        queue.add (transaction);
    }

    notify();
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
        if (transaction != nullptr && queue.contains (transaction))
            transaction->requestCancellation();
}

void MidiProcessing::requestPurge()
{
    purgeRequested = true;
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

        for (auto* transaction : queue)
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
        lastScan = 0;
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
        wait (hasWork() ? busyWaitMs : idleWaitMs);
    }

    leaveLoop();
}

bool MidiProcessing::hasWork() const
{
    const juce::ScopedLock sl (queueLock);
    return inFlight != nullptr || ! queue.isEmpty() || purgeRequested;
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
    watchPorts();
    purgeIfRequested();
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

    for (const auto metadata : received)
    {
        const auto message = metadata.getMessage();

        if (matchReply (inFlight, message) && inFlight != nullptr)
            inFlight->addResponse (message);
    }

    if (inFlight != nullptr && inFlight->checkInFlight())
    {
        inFlight->setHeld (false);
        inFlight = nullptr;
    }

    if (inFlight == nullptr)
        if (auto* next = takeNextTransaction())
            send (*next);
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

void MidiProcessing::send (SysExTransaction& transaction)
{
    if (! isOutputOpen())
    {
        transaction.setState (SysExTransaction::timedOut);
        transaction.setHeld (false);
        return;
    }

    transaction.markSent();
    inFlight = &transaction;

    if (portPath)
    {
        ports.sendMessage (transaction.getRequest());
        return;
    }

    const juce::ScopedLock sl (detachedOutLock);
    detachedOut.addEvent (transaction.getRequest(), 0);
}

void MidiProcessing::watchPorts()
{
    const auto now = MillisecondClock::getMilliseconds();

    if (! portPath || MillisecondClock::distance (now, lastWatchdog) <= watchdogIntervalMs)
        return;

    const bool inputUsable = ports.isCurrentInputListed();
    const bool outputUsable = ports.isCurrentOutputListed();
    setOpenFlags (inputUsable, outputUsable);

    if (connectedInName.isNotEmpty() && ! inputUsable)
    {
        ports.closeInput();
        ports.openInputByName (connectedInName, false);
    }

    if (connectedOutName.isNotEmpty() && ! outputUsable)
    {
        ports.closeOutput();
        ports.openOutputByName (connectedOutName, false);
    }

    lastWatchdog = now;
}

void MidiProcessing::purgeIfRequested()
{
    if (! purgeRequested.exchange (false))
        return;

    const juce::ScopedLock sl (queueLock);

    for (int i = queue.size(); --i >= 0;)
    {
        auto* transaction = queue.getUnchecked (i);

        if (transaction != nullptr && transaction->isCancelRequested())
        {
            transaction->setState (SysExTransaction::cancelled);
            transaction->setHeld (false);
            queue.remove (i);
        }
    }
}

void MidiProcessing::timerCallback()
{
    const juce::ScopedLock sl (rescanLock);
    const auto now = MillisecondClock::getMilliseconds();

    if (MillisecondClock::distance (now, lastScan) > scanIntervalMs)
    {
        lastScan = now;
        scanPorts();
    }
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

    notify();
}

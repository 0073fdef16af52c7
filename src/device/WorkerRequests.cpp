#include "WorkerRequests.h"

#include "platform/WakeableThread.h"
#include "protocol/DeviceModels.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExMultiMsgTimer.h"
#include "protocol/SysExTransaction.h"

#include <memory>

namespace
{
// The longest a stream transfer sleeps between two looks at the sender's state; the sender wakes
// the worker whenever its state changes, so this only guards against a change it did not hear of.
constexpr int senderCheckMs = 1000;
} // namespace

WorkerRequests::WorkerRequests (WakeableThread& workerToUse, MidiProcessing* midiToUse,
                                const ParamMessageCodec& codecToUse, ParamMessage& requestToUse,
                                ParamMessage& replyToUse)
    : worker (workerToUse), midi (midiToUse), codec (codecToUse), request (requestToUse), reply (replyToUse)
{
    worker.addListener (this);
}

WorkerRequests::~WorkerRequests()
{
    worker.removeListener (this);
}

void WorkerRequests::exitSignalSent()
{
    // Called on the thread that asks the worker to exit: what the worker waits for and has not
    // been sent yet never leaves, even when the transport gets to it before the worker wakes.
    {
        const juce::ScopedLock sl (waitingLock);

        if (waiting.isEmpty())
            return;

        for (auto* transaction : waiting)
            transaction->requestCancellation();
    }

    if (midi != nullptr)
        midi->requestPurge();

    worker.notify();
}

int WorkerRequests::kindForModel (int kind) const noexcept
{
    const auto model = codec.getModel();
    return model == DeviceModel::zibFx3 || model == DeviceModel::kr2 || model == DeviceModel::kr5 ? kind : 0;
}

void WorkerRequests::fillRequest (int kind, int a, int b, const juce::uint32* value)
{
    request.kind = kindForModel (kind);
    request.a = a;
    request.b = b;
    request.length = 0;

    if (value != nullptr)
        request.value = *value;
}

bool WorkerRequests::sendRequest (int kind, int a, int b, const juce::uint32* value, juce::uint32 timeoutMs)
{
    fillRequest (kind, a, b, value);
    juce::MidiMessage first;
    return exchange (first, timeoutMs) && reply.status == 0;
}

void WorkerRequests::buildRequest (SysExTransaction& transaction, int kind, int a, int b, const juce::uint32* value)
{
    fillRequest (kind, a, b, value);
    juce::MidiMessage message;
    codec.buildMessage (message, request);
    prepare (transaction, message, requestTimeoutMs);
}

bool WorkerRequests::changePreset (int number)
{
    const auto value = (juce::uint32) number;
    return sendRequest (paramKindChangePreset, 0, 0, &value);
}

bool WorkerRequests::savePreset (int number, juce::uint32 timeoutMs)
{
    const auto value = (juce::uint32) number;
    return sendRequest (paramKindSavePreset, 0, 0, &value, timeoutMs);
}

bool WorkerRequests::exchange (juce::MidiMessage& firstReply, juce::uint32 timeoutMs)
{
    juce::MidiMessage message;
    codec.buildMessage (message, request);
    return exchangeMessage (message, firstReply, timeoutMs);
}

bool WorkerRequests::exchangeMessage (const juce::MidiMessage& message, juce::MidiMessage& firstReply, juce::uint32 timeoutMs)
{
    SysExTransaction transaction (timeoutMs);
    prepare (transaction, message, timeoutMs);
    run (transaction);
    return readReply (transaction, firstReply);
}

void WorkerRequests::prepare (SysExTransaction& transaction, const juce::MidiMessage& message, juce::uint32 timeoutMs)
{
    transaction.setTimeoutMs (timeoutMs);
    transaction.setRequest (message);
    transaction.setExpectedResponses (1);
    transaction.setOwnerFlags (0);
}

bool WorkerRequests::readReply (const SysExTransaction& transaction, juce::MidiMessage& firstReply)
{
    completed = transaction.getState() == SysExTransaction::complete;
    answered = completed && transaction.getResponse (0, firstReply) && parseParamMessage (firstReply, reply);
    return answered;
}

int WorkerRequests::run (SysExTransaction& transaction)
{
    if (midi == nullptr)
        return SysExTransaction::pending;

    midi->queueTransaction (&transaction);
    return waitForReply (&transaction);
}

void WorkerRequests::runInBackground (const juce::Array<SysExTransaction*>& transactions)
{
    if (midi == nullptr)
        return;

    for (auto* transaction : transactions)
    {
        transaction->setBackground (true);
        midi->queueTransaction (transaction);
    }

    waitForAll (transactions);
}

int WorkerRequests::waitForReply (SysExTransaction* transaction)
{
    if (transaction == nullptr)
        return SysExTransaction::pending;

    waitForAll ({ transaction });
    return transaction->getState();
}

void WorkerRequests::waitForAll (const juce::Array<SysExTransaction*>& transactions)
{
    // The transport wakes the worker when it lets go of the transaction that names the worker,
    // and an exit request wakes it too; the transport also decides the time-outs, so the wait
    // needs no clock of its own. Its bound only guards against a wake-up the worker did not hear
    // of. Only the last transaction still held names the worker: the engine sends them in order,
    // so it is the last to end and the worker wakes once for them all.
    const SysExTransaction* named = nullptr;
    bool cancellationRequested = false;

    {
        const juce::ScopedLock sl (waitingLock);
        waiting = transactions;
    }

    for (;;)
    {
        SysExTransaction* last = nullptr;

        for (auto* transaction : transactions)
        {
            const auto state = transaction->getState();

            if (state == SysExTransaction::pending)
                last = transaction;
            else if (state == SysExTransaction::timedOut && ! worker.threadShouldExit()
                     && (midi == nullptr || ! midi->isConnected()))
                worker.signalThreadShouldExit();
        }

        if (last == nullptr)
            break;

        if (withdraw && midi != nullptr)
        {
            bool withdrawn = false;

            for (auto* transaction : transactions)
                withdrawn = midi->withdrawTransaction (*transaction) || withdrawn;

            if (withdrawn)
                continue;
        }

        if (worker.threadShouldExit() && ! cancellationRequested)
        {
            for (auto* transaction : transactions)
                transaction->requestCancellation();

            cancellationRequested = true;

            if (midi != nullptr)
                midi->requestPurge();
        }

        // Named, the transaction is looked at once more: it may have ended just before.
        if (last != named)
        {
            last->setWaitingThread (&worker);
            named = last;
            continue;
        }

        worker.wait ((int) juce::jmax (SysExTransaction::defaultTimeoutMs, last->getTimeoutMs()));
    }

    {
        const juce::ScopedLock sl (waitingLock);
        waiting.clearQuick();
    }

    for (auto* transaction : transactions)
        transaction->setWaitingThread (nullptr);
}

bool WorkerRequests::requestBlockData (int block, BlockData& out, juce::MemoryBlock* rawBytes)
{
    if (midi == nullptr)
        return false;

    for (int attempt = 0; attempt < blockDataAttempts && ! worker.threadShouldExit(); ++attempt)
    {
        out = BlockData();
        out.id = (juce::uint16) block;

        SysExTransaction transaction (SysExTransaction::defaultTimeoutMs);
        buildBlockDataRequest (transaction, (juce::uint16) block);

        if (run (transaction) == SysExTransaction::complete && parseBlockDataReply (transaction, out))
        {
            if (rawBytes != nullptr)
                transaction.getResponseData (*rawBytes);

            return true;
        }
    }

    return false;
}

bool WorkerRequests::sendStream (const juce::MemoryBlock& stream, juce::uint8 model)
{
    if (midi == nullptr)
        return false;

    auto& sender = midi->getMultiMessageSender();
    const SysExMultiMsgTimer::ScopedWaitingThread wokenByTheSender (sender, worker);
    const auto isBusy = [&sender]
    {
        const auto state = sender.getState();
        return state == SysExMultiMsgTimer::running || state == SysExMultiMsgTimer::paused;
    };

    while (isBusy() && ! worker.threadShouldExit())
        worker.wait (senderCheckMs);

    if (worker.threadShouldExit() || ! sender.setData (stream.getData(), stream.getSize(), model) || ! sender.start (1))
        return false;

    while (! worker.threadShouldExit())
    {
        switch (sender.getState())
        {
            case SysExMultiMsgTimer::done:
                return true;

            case SysExMultiMsgTimer::cancelled:
            case SysExMultiMsgTimer::deviceError:
            case SysExMultiMsgTimer::portClosed:
            case SysExMultiMsgTimer::timedOut:
                return false;

            default:
                worker.wait (senderCheckMs);
                break;
        }
    }

    return false;
}

void WorkerRequests::stopWithoutKilling (int timeoutMs)
{
    worker.signalThreadShouldExit();
    worker.notify();

    if (worker.waitForThreadToExit (timeoutMs))
        return;

    withdraw = true;
    worker.notify();
    worker.waitForThreadToExit (-1);
}

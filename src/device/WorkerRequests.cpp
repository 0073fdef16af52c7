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

WorkerRequests::WorkerRequests (WakeableThread& workerToUse, MidiProcessing* midiToUse, const ParamMessageCodec& codecToUse,
                                ParamMessage& requestToUse, ParamMessage& replyToUse)
    : worker (workerToUse), midi (midiToUse), codec (codecToUse), request (requestToUse), reply (replyToUse)
{
}

int WorkerRequests::kindForModel (int kind) const noexcept
{
    const auto model = codec.getModel();
    return model == DeviceModel::zibFx3 || model == DeviceModel::kr2 || model == DeviceModel::kr5 ? kind : 0;
}

bool WorkerRequests::sendRequest (int kind, int a, int b, const juce::uint32* value, juce::uint32 timeoutMs)
{
    request.kind = kindForModel (kind);
    request.a = a;
    request.b = b;
    request.length = 0;

    if (value != nullptr)
        request.value = *value;

    juce::MidiMessage first;
    return exchange (first, timeoutMs) && reply.status == 0;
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
    answered = completed = false;

    SysExTransaction transaction (timeoutMs);
    transaction.setRequest (message);
    transaction.setExpectedResponses (1);
    transaction.setOwnerFlags (0);

    completed = run (transaction) == SysExTransaction::complete;

    if (! completed)
        return false;

    answered = transaction.getResponse (0, firstReply) && parseParamMessage (firstReply, reply);
    return answered;
}

int WorkerRequests::run (SysExTransaction& transaction)
{
    if (midi == nullptr)
        return SysExTransaction::pending;

    midi->queueTransaction (&transaction);
    return waitForReply (&transaction);
}

int WorkerRequests::waitForReply (SysExTransaction* transaction)
{
    if (transaction == nullptr)
        return SysExTransaction::pending;

    // The transport wakes the worker when it lets the transaction go, and an exit request wakes
    // it too; the transport also decides the time-out, so the wait needs no clock of its own. Its
    // bound only guards against a wake-up the worker did not hear of.
    transaction->setWaitingThread (&worker);
    bool cancellationRequested = false;

    for (;;)
    {
        const auto state = transaction->getState();

        if (state == SysExTransaction::complete || state == SysExTransaction::cancelled)
            break;

        if (state == SysExTransaction::timedOut)
        {
            if (midi == nullptr || ! midi->isConnected())
                worker.signalThreadShouldExit();

            break;
        }

        if (withdraw && midi != nullptr && midi->withdrawTransaction (*transaction))
            continue;

        if (worker.threadShouldExit() && ! cancellationRequested)
        {
            transaction->requestCancellation();
            cancellationRequested = true;

            if (midi != nullptr)
                midi->requestPurge();
        }

        worker.wait ((int) juce::jmax (SysExTransaction::defaultTimeoutMs, transaction->getTimeoutMs()));
    }

    transaction->setWaitingThread (nullptr);
    return transaction->getState();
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

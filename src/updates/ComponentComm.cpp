/*
 * Sends device requests and later hands their replies on, with two holders for each request: the
 * queue owns the transaction while the engine works on a raw pointer to it. Nothing calls back
 * when a reply arrives; processQueue() polls the state of the front transaction, and deliver()
 * then picks the parser and handler by the request's function byte. Both sides must let go in the
 * right order, so the destructor takes requests back from the engine before their memory goes.
 */
#include "updates/ComponentComm.h"

#include "desktop/PromptService.h"
#include "protocol/DeviceReplies.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExFunctions.h"

namespace
{
/** The request's first reply, copied out; false when there is none. */
bool firstResponse (const SysExTransaction& transaction, juce::MidiMessage& reply)
{
    return transaction.getResponse (0, reply);
}

// The query carries no payload, and the model byte is read at the moment of the call, so a later
// model change affects later queries and not this one. The result is null when there is no engine.
SysExTransaction* sendQuery (ComponentComm& comm, juce::uint8 function)
{
    juce::MidiMessage query;
    buildSysEx (query, function, nullptr, 0, currentSysExModel.load());
    return comm.sendRequest (query);
}
} // namespace

ComponentComm::ComponentComm (MidiProcessing* engineToUse) : engine (engineToUse)
{
}

ComponentComm::~ComponentComm()
{
    // The engine may still hold a request: taking it back ends it at once, so that it can go.
    for (auto& transaction : queue)
    {
        if (engine != nullptr)
            engine->withdrawTransaction (*transaction);

        // Letting go of the pointer stops the queue's destruction from deleting a transaction that
        // belongs to its creator.
        if ((transaction->getOwnerFlags() & keepFlag) != 0)
            transaction.release();
    }
}

//==============================================================================
SysExTransaction* ComponentComm::sendRequest (const juce::MidiMessage& message)
{
    if (engine == nullptr)
        return nullptr;

    auto transaction = std::make_unique<SysExTransaction> (SysExTransaction::defaultTimeoutMs);
    transaction->setRequest (message);
    transaction->setExpectedResponses (1);
    transaction->setOwnerFlags (0);

    // The plain pointer is taken before the move, which leaves the local owner empty.
    auto* sent = transaction.get();
    queue.push_back (std::move (transaction));
    engine->queueTransaction (sent);
    return sent;
}

SysExTransaction* ComponentComm::requestFirmwareVersion()
{
    return sendQuery (*this, SysExFunction::version);
}

SysExTransaction* ComponentComm::requestStatus()
{
    return sendQuery (*this, SysExFunction::systemInfo);
}

//==============================================================================
void ComponentComm::processQueue()
{
    while (! queue.empty())
    {
        auto& transaction = *queue.front();
        // The state is read once, so every branch below judges the same value.
        const auto state = transaction.getState();

        if (state == SysExTransaction::pending)
            return;

        if (state == SysExTransaction::complete)
        {
            deliver (transaction);
        }
        else if (state == SysExTransaction::timedOut
                 && (transaction.getOwnerFlags() & alertFlag) != 0)
        {
            PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit", makeTimeoutText (transaction));
        }

        // A handler may have queued more requests; the front is still this one.
        auto finished = std::move (queue.front());
        // The entry goes only after delivery, because the handler works on a reference to the
        // transaction. Requests sent by a handler join at the back and are reached by this same
        // loop.
        queue.pop_front();
        // The flag is set before a kept transaction is released, so its creator can see that the
        // queue has finished with it.
        finished->setOwnerFlags (finished->getOwnerFlags() | processedFlag);

        if ((finished->getOwnerFlags() & keepFlag) != 0)
            finished.release();
    }
}

void ComponentComm::deliver (SysExTransaction& transaction)
{
    const auto function = transaction.getRequestFunction();
    juce::MidiMessage reply;

    if (function == SysExFunction::version)
    {
        DeviceVersionInfo version;
        // Parsing is tried only when a reply exists; the handler is called either way and must
        // look at the success flag before using the version.
        const auto parsed = firstResponse (transaction, reply) && parseFirmwareVersionReply (reply, version);
        handleVersionReply (version, parsed);
    }
    else if (function == SysExFunction::systemInfo)
    {
        DeviceSystemInfo status;
        ResultReply result;
        // The parser also fills a result reply, which is not passed on.
        const auto parsed = firstResponse (transaction, reply) && parseStatusReply (reply, status, result);
        handleStatusReply (status, parsed);
    }
    else if (function != 0)
    {
        // A completed request whose function reads as 0 reaches no handler and is simply removed.
        handleReply (transaction);
    }
}

void ComponentComm::handleVersionReply (const DeviceVersionInfo&, bool)
{
}

void ComponentComm::handleStatusReply (const DeviceSystemInfo&, bool)
{
}

void ComponentComm::handleReply (SysExTransaction&)
{
}

juce::String ComponentComm::makeTimeoutText (const SysExTransaction& transaction)
{
    // A status request without an answer reads "opCode: 47. Recvd 0, expected 1"; the hexadecimal
    // digits are not padded, so 0x08 shows as 8.
    return "ComponentComm: Message timed out for opCode: " + juce::String::toHexString ((int) transaction.getRequestFunction())
         + ". Recvd " + juce::String (transaction.getNumResponses()) + ", expected "
         + juce::String (transaction.getExpectedResponses());
}

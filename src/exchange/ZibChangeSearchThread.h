#pragma once

#include "exchange/ZibChangeClient.h"

/**
    One search request of the exchange dialog, sent on a thread of its own so that the dialog
    goes on drawing while the reply is out: the thread posts the body through a copy of the
    client and keeps the reply text and, when it got none, the reason.

    The destructor waits for the request, which the web stream's time-outs bound.
*/
class ZibChangeSearchThread final : public juce::Thread
{
public:
    /** Starts posting the search body to the client's service. */
    ZibChangeSearchThread (const ZibChangeClient& client, const juce::String& body);

    /** Waits for the request to end. */
    ~ZibChangeSearchThread() override;

    /** The reply text, once the thread has ended; empty when the request got no reply (see
        ZibChangeClient::sendSearch()). */
    const juce::String& getReply() const noexcept { return reply; }

    /** Why the request got no reply, once the thread has ended; empty when it got one. */
    const juce::String& getFailure() const noexcept { return failure; }

    void run() override;

private:
    const ZibChangeClient client;
    const juce::String body;
    juce::String reply, failure;

    JUCE_DECLARE_NON_COPYABLE (ZibChangeSearchThread)
};

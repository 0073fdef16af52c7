/*
 * Drives UpdateWebStream against a LocalHttpServer in the same process and checks the reason it
 * gives when a request brings no usable answer. The first test goes through readTextOrFailure,
 * which wraps the reason in a sentence naming the host; the others open a stream themselves and
 * read the bare reason from getFailureReason. Two tests install a ManualClock that is not
 * advanced, so a request there has to end by a cancellation or a refused connection and not by
 * passing time.
 */
#include "platform/MillisecondClock.h"
#include "platform/UpdateWebStream.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A request that succeeds against expectation is reported with its address but does not stop the
// test, so the caller still compares whatever failure text came back.
juce::String failureOf (const juce::String& address)
{
    juce::String text, failure;
    EXPECT_FALSE (UpdateWebStream::readTextOrFailure (juce::URL (address), text, failure)) << address;
    return failure;
}
} // namespace

TEST (UpdateWebStreamFailure, ARequestWithoutAUsableAnswerSaysWhy)
{
    LocalHttpServer server;
    server.setRoute ("/missing", LocalHttpServer::text ("<html>Not Found</html>", 404, "text/html"));
    auto broken = LocalHttpServer::text ("0123456789");
    // Cutting the ten-character body after 4 must count as a failure, not as a short but complete
    // text.
    broken.truncateAfter = 4;
    server.setRoute ("/broken", broken);
    // One byte over the limit is the smallest body that has to be refused.
    server.setRoute ("/large", LocalHttpServer::bytes (juce::MemoryBlock (UpdateWebStream::maximumTextBytes + 1, true)));
    // The route redirects to itself, so only the limit on redirects can end this request.
    server.setRoute ("/loop", LocalHttpServer::redirect (server.url ("/loop")));

    // The host appears without its port, as the case with port 1 below shows.
    const auto message = [] (const char* reason)
    { return "Could not reach 127.0.0.1: " + juce::String (reason) + ". Check the address in Preferences."; };

    EXPECT_EQ (failureOf (server.url ("/missing")), message ("the server answered 404"));
    EXPECT_EQ (failureOf (server.url ("/broken")), message ("the answer broke off"));
    EXPECT_EQ (failureOf (server.url ("/large")), message ("the answer is larger than 4 MB"));
    EXPECT_EQ (failureOf (server.url ("/loop")), message ("the server redirected more than 5 times"));
    EXPECT_EQ (failureOf ("http://127.0.0.1:1/feed.xml"), message ("no connection could be made"));
    EXPECT_EQ (failureOf ("http://example.com/feed.xml"),
               "Could not reach example.com: the address is not one the program may fetch. Check the address in Preferences.");

    juce::String text, failure;
    server.setRoute ("/feed", LocalHttpServer::text ("feed"));
    EXPECT_TRUE (UpdateWebStream::readTextOrFailure (juce::URL (server.url ("/feed")), text, failure));
    EXPECT_EQ (text, "feed");
    EXPECT_TRUE (failure.isEmpty());
}

TEST (UpdateWebStreamFailure, ACancelledRequestSaysSo)
{
    LocalHttpServer server;
    UpdateWebStream stream (juce::URL (server.url ("/feed")));
    EXPECT_TRUE (stream.getFailureReason().isEmpty());
    // Cancelling comes before opening, so the stream has to remember it and let open fail.
    stream.cancel();
    EXPECT_FALSE (stream.open());
    EXPECT_EQ (stream.getFailureReason(), "the request was cancelled");
}

TEST (UpdateWebStreamFailure, CancelWakesARequestWaitingForASilentServer)
{
    // The clock stands still, so only the cancellation can end the wait.
    ManualClock clock;
    const MillisecondClock::ScopedOverride useClock { clock };
    LocalHttpServer server;
    auto silent = LocalHttpServer::text ("never sent");
    silent.stallBeforeHeaders = true;
    server.setRoute ("/feed", silent);

    UpdateWebStream stream (juce::URL (server.url ("/feed")));
    juce::WaitableEvent returned;
    // Both flags are plain bools written by the canceller; they may be read only after the join
    // below.
    bool stalled = false, released = false;

    std::thread canceller ([&]
                           {
                               // Waiting for the stall makes sure the cancellation meets a request
                               // that is already waiting at the server.
                               stalled = server.waitForStalls ("/feed");
                               stream.cancel();

                               // Only a request that the cancellation failed to end is let go.
                               if (! returned.wait (10000))
                               {
                                   released = true;
                                   server.releaseStalled();
                               }
                           });

    const auto opened = stream.open();
    // This has to come before the join: otherwise the canceller would sit out its ten seconds and
    // set released although the cancellation had worked.
    returned.signal();
    canceller.join();

    EXPECT_TRUE (stalled);
    EXPECT_FALSE (opened);
    EXPECT_FALSE (released) << "the cancellation ended the wait";
    EXPECT_EQ (stream.getFailureReason(), "the request was cancelled");
    EXPECT_FALSE (stream.hasStalled());
}

TEST (UpdateWebStreamFailure, ARefusedConnectionFailsWithoutATimeOut)
{
    // The clock stands still, so no time-out can end the request: the refusal does.
    ManualClock clock;
    const MillisecondClock::ScopedOverride useClock { clock };
    const auto address = []
    {
        // The server is destroyed when the lambda returns, which leaves an address whose port was
        // in use a moment ago but is now closed.
        const LocalHttpServer closed;
        return closed.url ("/feed.xml");
    }();

    UpdateWebStream stream { juce::URL (address) };
    EXPECT_FALSE (stream.open());
    EXPECT_EQ (stream.getFailureReason(), "no connection could be made");
    EXPECT_FALSE (stream.hasStalled());
}

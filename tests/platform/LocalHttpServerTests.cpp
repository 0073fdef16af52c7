#include "platform/MillisecondClock.h"
#include "platform/UpdateWebStream.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace
{
/** A client that connects and sends only part of a request. */
std::unique_ptr<juce::StreamingSocket> connectSlowClient (const LocalHttpServer& server)
{
    auto socket = std::make_unique<juce::StreamingSocket>();

    if (! socket->connect ("127.0.0.1", server.getPort(), 5000))
        return nullptr;

    const char partial[] = "GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    socket->write (partial, (int) sizeof (partial) - 1);
    return socket;
}

/** True once the server has closed the connection (a read gives end of stream); gives up after
    5 s of real time, half the deadline on the system clock. */
bool waitForClose (juce::StreamingSocket& socket)
{
    char buffer[64];

    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const auto ready = socket.waitUntilReady (true, 100);

        if (ready < 0)
            return true;

        if (ready > 0)
            return socket.read (buffer, (int) sizeof (buffer), false) <= 0;
    }

    return false;
}
} // namespace

TEST (LocalHttpServer, ASlowClientDoesNotHoldUpOthersAndLosesItsConnectionAtItsDeadline)
{
    ManualClock clock;
    const MillisecondClock::ScopedOverride useClock (clock);
    LocalHttpServer server;
    server.setRoute ("/fast", LocalHttpServer::text ("answer"));

    std::vector<std::unique_ptr<juce::StreamingSocket>> slowClients;

    for (int i = 0; i < 4; ++i)
    {
        slowClients.push_back (connectSlowClient (server));
        ASSERT_NE (slowClients.back(), nullptr);
    }

    for (int i = 0; i < 3; ++i)
    {
        juce::String text;
        ASSERT_TRUE (UpdateWebStream::readText (juce::URL (server.url ("/fast")), text));
        EXPECT_EQ (text, "answer");
    }

    for (auto& client : slowClients)
        EXPECT_EQ (client->waitUntilReady (true, 0), 0) << "before its deadline a slow client keeps its connection";

    clock.advance (LocalHttpServer::requestDeadlineMilliseconds);

    for (auto& client : slowClients)
        EXPECT_TRUE (waitForClose (*client)) << "the unfinished request is dropped";

    EXPECT_EQ (server.countRequests ("/slow"), 0);
    EXPECT_EQ (server.countRequests ("/fast"), 3);
}

TEST (LocalHttpServer, ARequestThatIsNotUtf8IsReadOneCharacterPerByte)
{
    LocalHttpServer server;

    // Lead bytes of UTF-8 sequences without their continuation bytes, in the request line and in
    // the body: the line, which once made a string of a negative length, has only two words.
    const char request[] = "P\xb1\xac\xab\xdf\xd0\x85\x96\xa0-edit/search2.php HTTP/1.1\r\nContent-Length: 4\r\n\r\na\xf0=\x9f";
    juce::StreamingSocket client;
    ASSERT_TRUE (client.connect ("127.0.0.1", server.getPort(), 5000));
    ASSERT_EQ (client.write (request, (int) sizeof (request) - 1), (int) sizeof (request) - 1);
    ASSERT_TRUE (server.waitForRequests ("HTTP/1.1"));

    juce::String method;

    for (const auto byte : { 0x50, 0xb1, 0xac, 0xab, 0xdf, 0xd0, 0x85, 0x96, 0xa0 })
        method += juce::String::charToString ((juce::juce_wchar) byte);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, method + "-edit/search2.php");
    EXPECT_EQ (requests[0].body, "a" + juce::String::charToString (0xf0) + "=" + juce::String::charToString (0x9f));
}

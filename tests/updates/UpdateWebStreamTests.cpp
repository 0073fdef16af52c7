/*
 * Drives UpdateWebStream through the cases that decide whether a text is delivered: address rules,
 * error statuses, redirects, stalls, cancellation and cut-off bodies. Apart from the address
 * table, the tests talk to the fixture's loopback server, mostly by registering a route and
 * fetching it over real HTTP. The static readers serve where only the outcome matters, and a
 * stream object is opened where the test also asks why the transfer ended.
 */
#include "UpdateTestFixture.h"

TEST (UpdateWebStream, FetchesOnlyHttpsAndLoopbackHttp)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };

    const Case cases[] = {
        { "https://updates.vandrelaudio.com/rss/x/KR5-Edit/kr5-edit.xml", true },
        { "https://updates.vandrelaudio.com:8443/feed.xml", true },
        { "HTTPS://Updates.example.com/a?b=c", true },
        { "http://127.0.0.1:8080/feed.xml", true },
        { "http://127.0.0.1/feed.xml", true },
        { "http://updates.vandrelaudio.com/feed.xml", false },
        { "http://localhost:8080/feed.xml", false },
        { "http://127.0.0.1.evil.com/feed.xml", false },
        { "http://127.0.0.1@evil.com/feed.xml", false },
        { "https://user@host.com/feed.xml", false },
        { "https:///feed.xml", false },
        { "https://-host.com/feed.xml", false },
        { "https://host.com:/feed.xml", false },
        { "https://host.com:80a/feed.xml", false },
        { "https://host.com/a b.xml", false },
        { "https://host.com\\@evil.com/", false },
        { "ftp://host.com/feed.xml", false },
        { "file:///etc/passwd", false },
        { "/relative/path", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateWebStream::isAllowedUrl (juce::URL (c.url)), c.allowed) << c.url;
}

using UpdateWebStreamTest = UpdateTest;

TEST_F (UpdateWebStreamTest, ReadsATextAndFailsOnAnErrorStatus)
{
    server.setRoute ("/notes.txt", LocalHttpServer::text ("Bug fixes."));
    juce::String text;

    EXPECT_TRUE (UpdateWebStream::readText (server.url ("/notes.txt"), text));
    EXPECT_EQ (text, "Bug fixes.");

    // A marker value: a failed read must leave the caller's string as it was, neither emptied nor
    // filled with the error page.
    text = "unchanged";
    EXPECT_FALSE (UpdateWebStream::readText (server.url ("/missing.txt"), text)) << "404 with an HTML page";
    EXPECT_EQ (text, "unchanged");

    server.setRoute ("/broken.txt", LocalHttpServer::text ("server fault", 500));
    EXPECT_FALSE (UpdateWebStream::readText (server.url ("/broken.txt"), text));
}

TEST_F (UpdateWebStreamTest, FollowsRedirectsOnlyToAllowedAddresses)
{
    server.setRoute ("/notes.txt", LocalHttpServer::text ("moved here"));
    server.setRoute ("/old.txt", LocalHttpServer::redirect ("/notes.txt"));
    server.setRoute ("/absolute.txt", LocalHttpServer::redirect (server.url ("/notes.txt"), 301));
    server.setRoute ("/outside.txt", LocalHttpServer::redirect ("http://updates.vandrelaudio.com/notes.txt"));
    server.setRoute ("/loop.txt", LocalHttpServer::redirect ("/loop.txt"));
    juce::String text;

    EXPECT_TRUE (UpdateWebStream::readText (server.url ("/old.txt"), text));
    EXPECT_EQ (text, "moved here");
    EXPECT_TRUE (UpdateWebStream::readText (server.url ("/absolute.txt"), text));

    EXPECT_FALSE (UpdateWebStream::readText (server.url ("/outside.txt"), text)) << "plain http elsewhere";
    EXPECT_FALSE (UpdateWebStream::readText (server.url ("/loop.txt"), text));
    // The first request plus one for each redirect followed: were the maximum 5, the server would
    // count 6. Giving up early fails this check as much as going on too long.
    EXPECT_EQ (server.countRequests ("/loop.txt"), 1 + UpdateWebStream::maximumRedirects);
}

TEST_F (UpdateWebStreamTest, RefusesAnAddressItMayNotFetchWithoutConnecting)
{
    juce::String text;
    EXPECT_FALSE (UpdateWebStream::readText (juce::URL ("http://127.0.0.2:" + juce::String (server.getPort()) + "/x"), text));
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (UpdateWebStreamTest, AStalledAnswerEndsAfterTheTimeOutOnTheClock)
{
    ManualClock clock;
    // The time-out is measured on this clock while the override lives, so the test need not sit
    // through it in real time.
    MillisecondClock::ScopedOverride useClock { clock };

    auto beforeHeaders = LocalHttpServer::text ("never sent");
    beforeHeaders.stallBeforeHeaders = true;
    server.setRoute ("/silent.xml", beforeHeaders);

    auto midBody = LocalHttpServer::text ("<FEED>half of it");
    // Six characters are just the opening tag, so this answer stalls inside the body, while the
    // other one stalls before its headers.
    midBody.stallAfter = 6;
    server.setRoute ("/half.xml", midBody);

    for (auto path : { "/silent.xml", "/half.xml" })
    {
        UpdateWebStream stream (server.url (path));
        juce::String text;
        bool done = false;

        {
            StallBreaker breaker (clock, server, path);
            done = stream.open() && stream.readAllText (text);
        }

        EXPECT_FALSE (done) << path;
        EXPECT_TRUE (stream.hasStalled()) << path;
    }
}

TEST_F (UpdateWebStreamTest, CancelEndsATransferFromAnotherThread)
{
    auto stalled = LocalHttpServer::text ("0123456789");
    stalled.stallAfter = 4;
    server.setRoute ("/slow.bin", stalled);

    UpdateWebStream stream (server.url ("/slow.bin"));
    ASSERT_TRUE (stream.open());
    EXPECT_EQ (stream.getTotalLength(), 10);

    std::thread canceller ([&]
                           {
                               server.waitForStalls ("/slow.bin");
                               stream.cancel();
                           });
    juce::String text;
    EXPECT_FALSE (stream.readAllText (text));
    // The thread refers to the local stream, and destroying a std::thread that is still joinable
    // terminates the program. The read above is an EXPECT, not an ASSERT, so that a failure still
    // reaches this join.
    canceller.join();
    EXPECT_TRUE (stream.hasFailed());
    // A cancelled transfer counts as failed but not as stalled, which tells it apart from a
    // time-out.
    EXPECT_FALSE (stream.hasStalled());
}

TEST_F (UpdateWebStreamTest, ABrokenOffAnswerFails)
{
    auto truncated = LocalHttpServer::text ("<VERSION major=\"9\"/>");
    // Only 5 of the 20 characters arrive, and a partial text must be reported as a failure.
    truncated.truncateAfter = 5;
    server.setRoute ("/cut.xml", truncated);

    juce::String text;
    EXPECT_FALSE (UpdateWebStream::readText (server.url ("/cut.xml"), text));
}

TEST_F (UpdateWebStreamTest, NotesFallBackForAnEmptyAddressAndAnHtmlPage)
{
    server.setRoute ("/notes.txt", LocalHttpServer::text ("Fixed the tuner."));
    // The page comes with status 200, so the status alone cannot turn it away.
    server.setRoute ("/error.html", LocalHttpServer::text ("<!DOCTYPE html>\n<HTML><body>Error</body></HTML>", 200, "text/html"));

    EXPECT_EQ (UpdateWebStream::readNotes (server.url ("/notes.txt"), "none"), "Fixed the tuner.");
    EXPECT_EQ (UpdateWebStream::readNotes ({}, "none"), "none");
    EXPECT_EQ (UpdateWebStream::readNotes (server.url ("/error.html"), "none"), "none");
    EXPECT_EQ (UpdateWebStream::readNotes (server.url ("/missing.txt"), "none"), "") << "a 404 gives no notes";
}

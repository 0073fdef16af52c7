#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

/**
    A small HTTP/1.1 server for tests on 127.0.0.1, on a port the system picks, with routes the
    test scripts and a log of the requests it received. Every test makes its own; nothing is
    shared with other tests or programs.

    A route answers with a status, a body and optional headers, and can misbehave on purpose:
    give no length (the body ends with the connection), announce a length and break off early,
    or stall (before its headers or after part of its body) until the test releases it or the
    server is deleted. A path can instead be answered by a handler that makes the route from the
    request. Paths without a route get 404 with a small HTML page. A request body announced by
    Content-Length is read and logged with the request. Each connection is served on its own
    thread and closed after one answer; a connection whose request is not complete within the
    request deadline is closed without an answer, so a slow client holds neither its thread
    nor anyone else's.
*/
class LocalHttpServer
{
public:
    /** What the server answers on one path. */
    struct Route
    {
        int status = 200;
        juce::MemoryBlock body;
        juce::String contentType = "text/plain";

        /** Announce the body's length; without it the body ends with the connection. */
        bool sendLength = true;

        /** When not negative: announce the whole body but send only this many bytes and close. */
        int truncateAfter = -1;

        /** When not negative: send this many bytes of the body, then wait until released. */
        int stallAfter = -1;

        /** Read the request and send nothing until released. */
        bool stallBeforeHeaders = false;

        /** A Location header, for redirects. */
        juce::String location;
    };

    /** How long a connection may take to send its whole request, from its acceptance, on the
        MillisecondClock (a test's ManualClock moves it). */
    static constexpr juce::uint32 requestDeadlineMilliseconds = 10000;

    /** Routes for the usual answers. */
    static Route text (const juce::String& body, int status = 200, const juce::String& contentType = "text/plain");
    static Route bytes (const juce::MemoryBlock& body);
    static Route redirect (const juce::String& location, int status = 302);

    /** Starts listening; the test fails when no port could be had. */
    LocalHttpServer();

    /** Releases every stalled answer, closes every connection and stops. */
    ~LocalHttpServer();

    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:<port>" followed by the path. */
    juce::String url (const juce::String& path) const;

    /** Answers requests for the path (without its query) with the route from now on. */
    void setRoute (const juce::String& path, Route route);

    /** Lets every stalled answer, now and later, go on: the rest of its body is sent and its
        connection closed. */
    void releaseStalled();

    /** One request as received: the target is the path with its query, the body that of a
        POST (empty without one). */
    struct Request
    {
        juce::String method, path, target, body;
    };

    /** The text of bytes that came from a client: their UTF-8 when they are valid UTF-8, else
        one character per byte (ISO 8859-1), so that no malformed sequence reaches the strings. */
    static juce::String textOf (const void* bytes, size_t size);

    /** Makes the answer to one request; runs on the connection's thread. */
    using Handler = std::function<Route (const Request&)>;

    /** Answers requests for the path (without its query) through the handler from now on; a
        route set for the same path is dropped. A path that ends with "/" is a folder: its handler
        answers every path below it that has no route or handler of its own. */
    void setHandler (const juce::String& path, Handler handler);

    std::vector<Request> getRequests() const;

    /** How many requests for the path arrived so far. */
    int countRequests (const juce::String& path) const;

    /** Waits (up to the real-time bound) until that many requests for the path have arrived. */
    bool waitForRequests (const juce::String& path, int count = 1, int timeoutMilliseconds = 10000) const;

    /** Waits (up to the real-time bound) until that many answers for the path have stalled. */
    bool waitForStalls (const juce::String& path, int count = 1, int timeoutMilliseconds = 10000) const;

private:
    class Listener;
    class Connection;

    bool findRoute (const Request& request, Route& route) const;
    void logRequest (const Request& request);
    void logStall (const juce::String& path);
    template <typename Condition>
    bool waitFor (Condition&& condition, int timeoutMilliseconds) const;

    int port = 0;
    std::unique_ptr<Listener> listener;

    mutable juce::CriticalSection lock;
    std::map<juce::String, Route> routes;
    std::map<juce::String, Handler> handlers;
    std::vector<Request> requests;
    std::map<juce::String, int> stalls;
    juce::WaitableEvent released { true };
    mutable juce::WaitableEvent changed;

    JUCE_DECLARE_NON_COPYABLE (LocalHttpServer)
};

/*
 * Serves scripted HTTP answers to tests over the loopback interface. A listener thread accepts
 * clients and gives each one a connection thread, which reads the request, logs it, looks up the
 * route and writes the answer. These threads and the test share the routes, handlers and logs
 * under one lock. Two events link them: one wakes a test waiting for a log entry, the other frees
 * stalled answers. Deleting the server has to end the threads before that shared state goes.
 */
#include "LocalHttpServer.h"

#include "platform/MillisecondClock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string_view>

namespace
{
// Waits are cut into slices of this length, so a thread soon notices a request to exit.
constexpr int pollMilliseconds = 20;
// Checked before each read, so the last one can pass it: 65535 bytes held plus a full buffer of
// 4096 makes 69631.
constexpr size_t maximumRequestBytes = 65536;

juce::String reasonPhrase (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 307: return "Temporary Redirect";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default:  return "Status";
    }
}
} // namespace

//==============================================================================
class LocalHttpServer::Connection final : public juce::Thread
{
public:
    Connection (LocalHttpServer& serverToServe, std::unique_ptr<juce::StreamingSocket> clientSocket)
        : juce::Thread ("LocalHttpServer connection"),
          server (serverToServe),
          socket (std::move (clientSocket)),
          accepted (MillisecondClock::getMilliseconds())
    {
    }

    // The thread uses the socket and the other members, so it has to end before they are
    // destroyed.
    ~Connection() override
    {
        signalThreadShouldExit();
        socket->close();
        stopThread (10000);
    }

    void run() override
    {
        Request request;

        if (! readRequest (request))
        {
            socket->close();
            return;
        }

        // Logged before the route is looked up and answered: a client that has its answer finds
        // its request in the log, also after a 404.
        server.logRequest (request);

        Route route;

        if (! server.findRoute (request, route))
            route = text ("<html><body><h1>404 Not Found</h1></body></html>", 404, "text/html");

        // False means that the thread was told to exit; the destructor then closes the socket.
        if (route.stallBeforeHeaders && ! stall (request.path))
            return;

        const auto bodySize = (int) route.body.getSize();
        juce::String headers;
        headers << "HTTP/1.1 " << route.status << " " << reasonPhrase (route.status) << "\r\n"
                << "Content-Type: " << route.contentType << "\r\n";

        if (route.sendLength)
            headers << "Content-Length: " << bodySize << "\r\n";

        if (route.location.isNotEmpty())
            headers << "Location: " << route.location << "\r\n";

        headers << "Connection: close\r\n\r\n";

        if (! send (headers.toRawUTF8(), (int) headers.getNumBytesAsUTF8()))
            return;

        const auto* body = static_cast<const char*> (route.body.getData());
        // With a body of 100 bytes, a limit of 10 sends 10 while the header still announces 100; a
        // limit of 500 sends all 100.
        const auto toSend = route.truncateAfter >= 0 ? juce::jmin (route.truncateAfter, bodySize) : bodySize;
        auto sent = 0;

        if (route.stallAfter >= 0)
        {
            // Capped by the truncated size: a stall after 30 with a truncation at 10 sends 10,
            // waits, and then has nothing left to send.
            sent = juce::jmin (route.stallAfter, toSend);

            if (! send (body, sent) || ! stall (request.path))
                return;
        }

        send (body + sent, toSend - sent);
        // For a route without a length, this close is what tells the client that the body is
        // complete.
        socket->close();
    }

private:
    bool readRequest (Request& request)
    {
        juce::MemoryBlock received;
        char buffer[4096];
        // A client that does not finish its request in time loses its connection. The time runs
        // from the connection's acceptance, on the clock of the process.
        while (! threadShouldExit() && received.getSize() < maximumRequestBytes
               && MillisecondClock::elapsedSince (accepted) < requestDeadlineMilliseconds)
        {
            const auto ready = socket->waitUntilReady (true, pollMilliseconds);

            // Negative is a socket error, zero a slice that ran out; the latter goes back to the
            // loop's exit and deadline checks.
            if (ready < 0)
                return false;

            if (ready == 0)
                continue;

            const auto count = socket->read (buffer, (int) sizeof (buffer), false);

            // Readable with nothing to read means that the client closed its end before the
            // request was whole.
            if (count <= 0)
                return false;

            received.append (buffer, (size_t) count);

            // Parses from the first byte again after each read, so a request may be split at any
            // point, even inside the blank line.
            if (parseRequest (received, request))
                return true;
        }

        return false;
    }

    /** True once the received bytes hold the whole request: its head and the body that its
        Content-Length announces. */
    static bool parseRequest (const juce::MemoryBlock& received, Request& request)
    {
        const auto* bytes = static_cast<const char*> (received.getData());
        const std::string_view data (bytes, received.getSize());
        const auto headEnd = data.find ("\r\n\r\n");

        if (headEnd == std::string_view::npos)
            return false;

        const auto head = textOf (bytes, headEnd);
        const auto lines = juce::StringArray::fromLines (head);
        auto bodyLength = 0;

        for (const auto& line : lines)
            if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase ("Content-Length"))
                bodyLength = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();

        const auto bodyStart = headEnd + 4;

        // With a head of 40 bytes the body starts at 44; a Content-Length of 5 then needs 49
        // bytes. A missing or negative length counts as 0.
        if (data.size() < bodyStart + (size_t) juce::jmax (0, bodyLength))
            return false;

        // The request is filled only from here on, once it is complete. A missing token becomes an
        // empty string.
        const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
        request.method = requestLine[0];
        request.target = requestLine[1];
        request.path = request.target.upToFirstOccurrenceOf ("?", false, false);
        request.body = textOf (bytes + bodyStart, (size_t) juce::jmax (0, bodyLength));
        return true;
    }

    /** Sends all the bytes. The socket may take fewer than offered at a time (the client reads
        slowly), so the rest is sent when it has room again. */
    bool send (const char* data, int numBytes)
    {
        while (numBytes > 0 && ! threadShouldExit())
        {
            const auto written = socket->write (data, numBytes);

            // A full send buffer is no failure: it falls through to the wait below. The error
            // number has to be read before another socket call can change it.
            if (written > 0)
            {
                data += written;
                numBytes -= written;
            }
            else if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            {
                return false;
            }
            else if (socket->waitUntilReady (false, pollMilliseconds) < 0)
            {
                return false;
            }
        }

        // Zero bytes count as sent, so an empty body succeeds; false here means that the thread
        // was told to exit with bytes left.
        return numBytes <= 0;
    }

    bool stall (const juce::String& path)
    {
        // Logged before the wait, so a test can see the stall and only then release it. After a
        // release, later stalls are still counted but return at once.
        server.logStall (path);

        while (! threadShouldExit())
            if (server.released.wait (pollMilliseconds))
                return true;

        return false;
    }

    LocalHttpServer& server;
    std::unique_ptr<juce::StreamingSocket> socket;
    const juce::uint32 accepted;
};

//==============================================================================
class LocalHttpServer::Listener final : public juce::Thread
{
public:
    explicit Listener (LocalHttpServer& serverToServe) : juce::Thread ("LocalHttpServer"), server (serverToServe) {}

    ~Listener() override
    {
        signalThreadShouldExit();
        // The accepting thread stops first, so that it cannot add a connection while the array is
        // cleared; clearing then stops each connection's thread.
        stopThread (10000);
        connections.clear();
        socket.close();
    }

    bool listen()
    {
        // Port 0 lets the system choose a free one, which getPort() can report only after this
        // call.
        return socket.createListener (0, "127.0.0.1");
    }

    int getPort() const { return socket.getBoundPort(); }

    void run() override
    {
        while (! threadShouldExit())
        {
            // Accepts only when a client is waiting, since a blocking accept would not see the
            // exit flag.
            if (socket.waitUntilReady (true, pollMilliseconds) != 1)
                continue;

            if (auto* client = socket.waitForNextConnection())
            {
                // Drops finished connections, backwards because removal shifts later entries. The
                // new one is added afterwards, as a thread not yet started also counts as not
                // running.
                for (int i = connections.size(); --i >= 0;)
                    if (! connections[i]->isThreadRunning())
                        connections.remove (i);

                auto* connection = connections.add (std::make_unique<Connection> (server, std::unique_ptr<juce::StreamingSocket> (client)));
                connection->startThread();
            }
        }
    }

private:
    LocalHttpServer& server;
    juce::StreamingSocket socket;
    juce::OwnedArray<Connection> connections;
};

//==============================================================================
juce::String LocalHttpServer::textOf (const void* bytes, size_t size)
{
    const auto* text = static_cast<const char*> (bytes);

    if (juce::CharPointer_UTF8::isValidString (text, (int) size))
        return juce::String::fromUTF8 (text, (int) size);

    juce::String latin1;
    // Bytes from 0x80 up take two bytes each in UTF-8, so twice the size is enough.
    latin1.preallocateBytes (2 * size);

    // The step through an unsigned byte matters: where char is signed, 0xE9 would otherwise become
    // a negative number instead of U+00E9.
    for (size_t i = 0; i < size; ++i)
        latin1 += (juce::juce_wchar) (juce::uint8) text[i];

    return latin1;
}

LocalHttpServer::Route LocalHttpServer::text (const juce::String& body, int status, const juce::String& contentType)
{
    Route route;
    route.status = status;
    route.body = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
    route.contentType = contentType;
    return route;
}

LocalHttpServer::Route LocalHttpServer::bytes (const juce::MemoryBlock& body)
{
    Route route;
    route.body = juce::MemoryBlock (body); // a copy assigned from an empty block would hand memcpy a null pointer
    route.contentType = "application/octet-stream";
    return route;
}

LocalHttpServer::Route LocalHttpServer::redirect (const juce::String& location, int status)
{
    Route route;
    route.status = status;
    route.location = location;
    return route;
}

LocalHttpServer::LocalHttpServer() : listener (std::make_unique<Listener> (*this))
{
    // A client that gave up closes its end: writing to it must fail, not end the test process.
    std::signal (SIGPIPE, SIG_IGN);

    if (! listener->listen())
    {
        // The port stays 0 and no thread starts, but the test goes on, as this failure is not
        // fatal.
        ADD_FAILURE() << "the test server found no port on 127.0.0.1";
        return;
    }

    port = listener->getPort();
    // Started only in the constructor's body, when the lock, maps and events that the threads use
    // exist.
    listener->startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    released.signal();
    // Needed explicitly: the listener is declared before the lock, maps and events, so by default
    // it would be destroyed after them, with its threads still using them.
    listener.reset();
}

juce::String LocalHttpServer::url (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

void LocalHttpServer::setRoute (const juce::String& path, Route route)
{
    const juce::ScopedLock sl (lock);
    // findRoute() tries handlers first, so one left on this path would hide the new route.
    handlers.erase (path);
    routes[path] = std::move (route);
}

void LocalHttpServer::releaseStalled()
{
    released.signal();
}

void LocalHttpServer::setHandler (const juce::String& path, Handler handler)
{
    const juce::ScopedLock sl (lock);
    routes.erase (path);
    handlers[path] = std::move (handler);
}

// An exact handler comes first, then an exact route, then a folder handler. Folders are tried in
// key order and the last match wins, which is the deepest: for "/a/b/c", "/a/b/" beats "/a/".
bool LocalHttpServer::findRoute (const Request& request, Route& route) const
{
    Handler handler;

    {
        const juce::ScopedLock sl (lock);
        const auto found = handlers.find (request.path);

        if (found != handlers.end())
            handler = found->second;
        else if (routes.find (request.path) == routes.end())
            for (const auto& [path, folderHandler] : handlers)
                if (path.endsWithChar ('/') && request.path.startsWith (path))
                    handler = folderHandler;
    }

    if (handler)
    {
        // Called on a copy and without the lock, so a slow handler holds up neither other
        // connections nor the test. Several connections may run it at once.
        route = handler (request);
        return true;
    }

    const juce::ScopedLock sl (lock);
    const auto found = routes.find (request.path);

    if (found == routes.end())
        return false;

    // Copied by construction, then moved: assigning a route with an empty body would hand
    // memcpy a null pointer.
    route = Route (found->second);
    return true;
}

void LocalHttpServer::logRequest (const Request& request)
{
    {
        const juce::ScopedLock sl (lock);
        requests.push_back (request);
    }

    // Signalled after the lock is given up, so the woken test can take it straight away to check
    // its condition.
    changed.signal();
}

void LocalHttpServer::logStall (const juce::String& path)
{
    {
        const juce::ScopedLock sl (lock);
        ++stalls[path];
    }

    changed.signal();
}

std::vector<LocalHttpServer::Request> LocalHttpServer::getRequests() const
{
    const juce::ScopedLock sl (lock);
    return requests;
}

int LocalHttpServer::countRequests (const juce::String& path) const
{
    const juce::ScopedLock sl (lock);
    // Compares paths without their queries, so "/a?x=1" and "/a?x=2" both count for "/a".
    return (int) std::count_if (requests.begin(), requests.end(), [&] (const Request& r) { return r.path == path; });
}

template <typename Condition>
bool LocalHttpServer::waitFor (Condition&& condition, int timeoutMilliseconds) const
{
    // Uses real time rather than MillisecondClock, so a test that holds its manual clock still
    // gets its timeout.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        // The event wakes one waiter and resets itself; the short slice lets others, or one that
        // missed the signal, check again. The condition takes the lock itself.
        changed.wait (pollMilliseconds);
    }

    return true;
}

bool LocalHttpServer::waitForRequests (const juce::String& path, int count, int timeoutMilliseconds) const
{
    return waitFor ([&] { return countRequests (path) >= count; }, timeoutMilliseconds);
}

bool LocalHttpServer::waitForStalls (const juce::String& path, int count, int timeoutMilliseconds) const
{
    return waitFor (
        [&]
        {
            const juce::ScopedLock sl (lock);
            // Uses find because the index operator would add an entry. The count covers stalls
            // since the start, including those already released.
            const auto found = stalls.find (path);
            return found != stalls.end() && found->second >= count;
        },
        timeoutMilliseconds);
}

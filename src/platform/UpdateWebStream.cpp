/*
 * Fetches one resource over http or https by GET or form POST, following redirects itself so that
 * each address is checked before it is contacted. A caller runs open() once and then reads; the
 * watchdog thread that open() starts cancels the request when nothing has arrived for the stall
 * time. The active transfer is shared with cancelling threads under activeLock, and its callback
 * refreshes the time stamp that the watchdog compares. The static helpers wrap this sequence for
 * callers that only want a text.
 */
#include "platform/UpdateWebStream.h"

#include "platform/CurlTransfer.h"
#include "platform/MillisecondClock.h"

namespace
{
constexpr auto loopbackHost = "127.0.0.1";

bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/** Splits "host[:port]"; false when either part has a character a plain host name or port
    number cannot hold. */
bool splitAuthority (const juce::String& authority, juce::String& host)
{
    host = authority.upToFirstOccurrenceOf (":", false, false);
    const auto port = authority.fromFirstOccurrenceOf (":", false, false);

    if (host.isEmpty() || host.startsWithChar ('-')
        || ! host.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-"))
        return false;

    // A colon needs a port after it: "host" and "host:80" pass, "host:" does not.
    return authority.containsChar (':') ? (port.isNotEmpty() && port.length() <= 5 && port.containsOnly ("0123456789"))
                                        : true;
}
} // namespace

//==============================================================================
class UpdateWebStream::Watchdog final : public juce::Thread
{
public:
    explicit Watchdog (UpdateWebStream& streamToWatch) : juce::Thread ("Update Stall Watchdog"), stream (streamToWatch) {}

    ~Watchdog() override
    {
        // The flag is set before the wake-up, so run() finds it as soon as its sleep ends and does
        // not wait out the stall time.
        signalThreadShouldExit();
        notify();
        stopThread (5000);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            const auto idle = MillisecondClock::elapsedSince (stream.lastActivity.load());

            if (idle > stallTimeoutMilliseconds)
            {
                stream.stalled = true;
                stream.cancel();
                return;
            }

            // The extra millisecond matches the "greater than" test above: with idle exactly at
            // the limit the thread sleeps 1 ms instead of spinning on waits of 0.
            MillisecondClock::waitFor (*this, stallTimeoutMilliseconds - idle + 1);
        }
    }

private:
    UpdateWebStream& stream;
};

//==============================================================================
bool UpdateWebStream::isAllowedUrl (const juce::URL& url)
{
    const auto text = url.toString (true);

    // Some URL parsers read a backslash as a slash and would end the host elsewhere than the split
    // below, so such an address is refused whole.
    for (auto c : text)
        if (c <= ' ' || c == 0x7f || c == '\\')
            return false;

    const auto scheme = text.upToFirstOccurrenceOf ("://", false, false).toLowerCase();

    if (scheme != "https" && scheme != "http")
        return false;

    const auto rest = text.fromFirstOccurrenceOf ("://", false, false);
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);
    juce::String host;

    if (authority.containsChar ('@') || ! splitAuthority (authority, host))
        return false;

    // Plain http passes only for the literal loopback address; the name "localhost" is refused.
    return scheme == "https" || host == loopbackHost;
}

UpdateWebStream::UpdateWebStream (const juce::URL& url) : address (url) {}

UpdateWebStream::UpdateWebStream (const juce::URL& url, const juce::String& formBody)
    : address (url), postBody (formBody), usePost (true)
{
}

UpdateWebStream::~UpdateWebStream()
{
    // The watchdog holds a reference to this stream and may call cancel(), so its thread has to
    // end before the transfer and the other members go.
    watchdog.reset();
    setActiveTransfer (nullptr);
}

void UpdateWebStream::touch()
{
    lastActivity = MillisecondClock::getMilliseconds();
}

void UpdateWebStream::setActiveTransfer (std::unique_ptr<CurlTransfer> transfer)
{
    // Declared outside the locked block so that the old transfer is destroyed after the lock is
    // released, and a cancel() on another thread need not wait for that.
    std::unique_ptr<CurlTransfer> previous;

    {
        const juce::ScopedLock sl (activeLock);
        previous = std::exchange (active, std::move (transfer));
    }
}

void UpdateWebStream::cancel()
{
    // The flag is set before the transfer is looked up, while open() stores the transfer before it
    // reads the flag, so whichever comes second notices the other.
    cancelled = true;
    const juce::ScopedLock sl (activeLock);

    if (active != nullptr)
        active->cancel();
}

bool UpdateWebStream::open()
{
    jassert (! opened);
    opened = true;
    // Stamped before the watchdog starts, which would otherwise measure its first idle time from
    // an old value.
    touch();
    watchdog = std::make_unique<Watchdog> (*this);
    watchdog->startThread();

    auto location = address.toString (true);
    auto posting = usePost;

    // The first request is hop 0, so a limit of 5 would allow 6 requests: the original and 5
    // redirects.
    for (int hop = 0; hop <= maximumRedirects && ! cancelled; ++hop)
    {
        const juce::URL url (location);

        // Checked on every hop, since a redirect may lead anywhere. A redirect without a location
        // ends here too, as it resolves to an empty address.
        if (! isAllowedUrl (url))
        {
            failure = "the address is not one the program may fetch";
            break;
        }

        auto transfer = std::make_unique<CurlTransfer> (location, posting, postBody, connectionTimeoutMilliseconds,
                                                        [this] { touch(); });
        auto* connecting = transfer.get();
        setActiveTransfer (std::move (transfer));

        // A cancel() that came before the transfer existed must still end it.
        if (cancelled || ! connecting->connect() || cancelled)
        {
            failure = "no connection could be made";
            break;
        }

        const auto status = connecting->getStatusCode();

        if (status == 200)
        {
            // The watchdog keeps running after success, so that it also covers the reads that
            // follow.
            totalLength = connecting->getTotalLength();
            return true;
        }

        if (! isRedirect (status))
        {
            failure = "the server answered " + juce::String (status);
            break;
        }

        // Set in advance for the case that the loop runs out of hops; a later hop that fails
        // otherwise overwrites it.
        failure = "the server redirected more than " + juce::String (maximumRedirects) + " times";

        // Only 307 and 308 keep the method. After any other redirect the request becomes a GET and
        // stays one, even if a 307 follows.
        posting = posting && (status == 307 || status == 308);
        location = resolveLocation (location, connecting->getLocation());
    }

    setActiveTransfer (nullptr);
    watchdog.reset();
    return false;
}

int UpdateWebStream::read (void* destination, int numBytes)
{
    // A cancelled request reads as 0 bytes, just like the end of the data; hasFailed() tells the
    // two apart.
    if (cancelled || numBytes <= 0)
        return 0;

    CurlTransfer* transfer = nullptr;

    {
        const juce::ScopedLock sl (activeLock);
        transfer = active.get();
    }

    if (transfer == nullptr)
        return 0;

    // Only this thread replaces the transfer, so it stays valid while it is read.
    return transfer->read (destination, numBytes);
}

bool UpdateWebStream::hasFailed() const
{
    if (cancelled || stalled)
        return true;

    const juce::ScopedLock sl (activeLock);
    return active == nullptr || active->isError();
}

bool UpdateWebStream::readAllBytes (juce::MemoryBlock& data)
{
    data.reset();

    const auto tooLarge = "the answer is larger than " + juce::String (maximumTextBytes / (1024 * 1024)) + " MB";

    // Refuses an announced size at once. The loop below still counts, because a negative length
    // means that none is known.
    if (totalLength > (juce::int64) maximumTextBytes)
    {
        failure = tooLarge;
        return false;
    }

    juce::MemoryOutputStream received (data, false);
    char buffer[8192];

    for (;;)
    {
        const auto count = read (buffer, (int) sizeof (buffer));

        if (count <= 0)
            break;

        received.write (buffer, (size_t) count);

        if (received.getDataSize() > maximumTextBytes)
        {
            failure = tooLarge;
            return false;
        }
    }

    // The stream grows the block in larger steps than the data needs; flushing trims it to the
    // bytes received, which the length comparison below relies on.
    received.flush();

    // A known length must match exactly: 900 bytes of an announced 1000 count as broken off.
    if (hasFailed() || (totalLength >= 0 && (juce::int64) data.getSize() != totalLength))
    {
        failure = "the answer broke off";
        return false;
    }

    return true;
}

bool UpdateWebStream::readAllText (juce::String& text)
{
    juce::MemoryBlock data;

    if (! readAllBytes (data))
        return false;

    text = data.toString();
    return true;
}

juce::String UpdateWebStream::getFailureReason() const
{
    // Asked before the cancelled flag, because the watchdog sets both and the stall is the real
    // cause.
    if (stalled)
        return "nothing arrived for " + juce::String (stallTimeoutMilliseconds / 1000) + " seconds";

    if (cancelled)
        return "the request was cancelled";

    return failure;
}

juce::String UpdateWebStream::describeFailure (const juce::URL& url, const juce::String& reason)
{
    const auto host = url.getDomain();
    return "Could not reach " + (host.isNotEmpty() ? host : url.toString (false)) + ": " + reason
           + ". Check the address in Preferences.";
}

bool UpdateWebStream::readText (const juce::URL& url, juce::String& text)
{
    juce::String failureMessage;
    return readTextOrFailure (url, text, failureMessage);
}

bool UpdateWebStream::readTextOrFailure (const juce::URL& url, juce::String& text, juce::String& failureMessage)
{
    UpdateWebStream stream (url);

    if (stream.open() && stream.readAllText (text))
        return true;

    failureMessage = describeFailure (url, stream.getFailureReason());
    return false;
}

// Gives the fallback for a blank address or an HTML page in place of notes, but an empty text when
// the fetch fails. Empty notes look the same as a failed fetch to the caller.
juce::String UpdateWebStream::readNotes (const juce::String& address, const juce::String& fallback, const TextFetch& fetch)
{
    if (address.trim().isEmpty())
        return fallback;

    juce::String notes;

    if (! fetch (juce::URL (address.trim()), notes))
        return {};

    return notes.containsIgnoreCase ("<html") ? fallback : notes;
}

juce::String UpdateWebStream::resolveLocation (const juce::String& base, const juce::String& location)
{
    if (location.isEmpty())
        return {};

    if (location.containsIgnoreCase ("://"))
        return location;

    const auto scheme = base.upToFirstOccurrenceOf ("://", false, false);
    const auto rest = base.fromFirstOccurrenceOf ("://", false, false);
    const auto pathStart = rest.indexOfAnyOf ("/?#");
    const auto origin = scheme + "://" + (pathStart < 0 ? rest : rest.substring (0, pathStart));

    // Has to come before the single-slash test, which would also match and would put the new host
    // behind the old one as a path.
    if (location.startsWith ("//"))
        return scheme + ":" + location;

    if (location.startsWithChar ('/'))
        return origin + location;

    // The query is cut off first, since a slash inside it would pass for part of the path. From
    // "/a/b?x=1" the location "c" leads to "/a/c".
    const auto path = pathStart < 0 ? juce::String ("/") : rest.substring (pathStart).upToFirstOccurrenceOf ("?", false, false);
    return origin + path.upToLastOccurrenceOf ("/", true, false) + location;
}

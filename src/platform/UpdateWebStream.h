#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

class CurlTransfer;

/**
    One web request, read as a stream: the way every feed, note, installer and exchange reply
    reaches the program. A GET, or a POST of a form body (application/x-www-form-urlencoded).

    Only https addresses are fetched, and plain http to 127.0.0.1 (the local server the tests
    run). Redirects are followed here, up to five, and every address they lead to must pass the
    same test. Only an answer with the status 200 counts as opened.

    A transfer that delivers nothing for stallTimeoutMilliseconds, measured on the program's
    replaceable clock, is ended as stalled: a watchdog thread sleeps on the clock and cancels the
    transfer, so a server that stops answering can hold neither a worker nor the message thread.
    cancel() ends the transfer from any thread.
*/
class UpdateWebStream
{
public:
    /** How long a transfer may deliver nothing before it is ended. */
    static constexpr juce::uint32 stallTimeoutMilliseconds = 30000;

    /** How many redirects are followed. */
    static constexpr int maximumRedirects = 5;

    /** The largest text or file that readAllText() and readAllBytes() accept. */
    static constexpr size_t maximumTextBytes = 4 * 1024 * 1024;

    /** How long connecting to a server may take before the request fails. */
    static constexpr int connectionTimeoutMilliseconds = 20000;

    /** True for an https address with a plain host name (and optional port), and for http to
        127.0.0.1. Addresses with user information, white space, control characters or
        backslashes are refused. */
    static bool isAllowedUrl (const juce::URL& url);

    /** A GET request for the address. */
    explicit UpdateWebStream (const juce::URL& url);

    /** A POST request for the address with the form body. A redirect with the status 307 or 308
        repeats the POST at the new address; any other redirect fetches it with a GET. */
    UpdateWebStream (const juce::URL& url, const juce::String& formBody);
    ~UpdateWebStream();

    /** Sends the request, following redirects; true when the server answered 200. */
    bool open();

    /** The length the server announced, or -1 when it gave none. */
    juce::int64 getTotalLength() const noexcept { return totalLength; }

    /** Reads up to the given number of bytes, waiting for them; fewer only at the end of the
        transfer, and 0 once it has ended, failed, stalled or been cancelled. */
    int read (void* destination, int numBytes);

    /** True when the transfer ended in anything but a complete answer: a broken connection, a
        stall or a cancellation. */
    bool hasFailed() const;

    /** True when the watchdog ended the transfer because nothing arrived for too long. */
    bool hasStalled() const noexcept { return stalled; }

    /** Ends the transfer; the reading thread returns from open() or read() soon after. Safe to
        call from any thread, and before open(). */
    void cancel();

    /** Reads the rest of an opened answer as text; false when it broke off, stalled, was
        cancelled or was larger than maximumTextBytes. */
    bool readAllText (juce::String& text);

    /** Reads the rest of an opened answer into data (emptied first); false when it broke off,
        stalled, was cancelled, was shorter than the length the server announced or was larger
        than maximumTextBytes. */
    bool readAllBytes (juce::MemoryBlock& data);

    /** Why open(), readAllText() or readAllBytes() failed, in words that follow "Could not
        reach <host>: " (e.g. "the server answered 404"); empty while nothing failed. */
    juce::String getFailureReason() const;

    /** "Could not reach <host>: <reason>. Check the address in Preferences.", the message of a
        request that got no usable answer. */
    static juce::String describeFailure (const juce::URL& url, const juce::String& reason);

    /** Opens an address and reads its whole answer as text; false on any failure. */
    static bool readText (const juce::URL& url, juce::String& text);

    /** readText(), with the message of describeFailure() in failure when it fails. */
    static bool readTextOrFailure (const juce::URL& url, juce::String& text, juce::String& failure);

    /** How a text is fetched: readText() or a reading that its owner can cancel. */
    using TextFetch = std::function<bool (const juce::URL&, juce::String&)>;

    /** The notes a feed element points to: the fallback for an empty address and for an answer
        that is an HTML page (it holds "<html"), empty text when they cannot be fetched. */
    static juce::String readNotes (const juce::String& address, const juce::String& fallback,
                                   const TextFetch& fetch = readText);

private:
    class Watchdog;

    /** Stamps the time of the last sign of life of the transfer. */
    void touch();

    /** Replaces the request the stream reads from; cancel() reaches the current one. */
    void setActiveTransfer (std::unique_ptr<CurlTransfer> transfer);

    /** An absolute address for a redirect's Location, relative to the address it came from. */
    static juce::String resolveLocation (const juce::String& base, const juce::String& location);

    const juce::URL address;
    const juce::String postBody;
    const bool usePost = false;
    std::unique_ptr<CurlTransfer> active;
    mutable juce::CriticalSection activeLock;
    std::unique_ptr<Watchdog> watchdog;
    std::atomic<juce::uint32> lastActivity { 0 };
    std::atomic<bool> cancelled { false }, stalled { false };
    juce::int64 totalLength = -1;
    bool opened = false;
    juce::String failure;

    JUCE_DECLARE_NON_COPYABLE (UpdateWebStream)
};

#pragma once

#include <juce_core/juce_core.h>

#include <curl/curl.h>

#include <atomic>
#include <functional>

/**
    One HTTP or HTTPS request through libcurl, without redirects: the transport beneath
    UpdateWebStream, which checks the addresses and follows the redirects itself.

    The reading thread drives the transfer: connect() sends the request and waits for the
    answer's headers, read() waits for its body. Between steps the thread waits on the sockets
    (curl_multi_poll), so a request costs no fixed sleep; cancel() wakes that wait from any thread.

    Only http and https are spoken, also after a redirect, and the server's certificate and host
    name are verified. Connecting may take at most the time given to the constructor, and a
    transfer slower than 100 bytes a second for that long is ended; a transfer that stalls later
    is ended by its owner through cancel().
*/
class CurlTransfer
{
public:
    /** A GET of the address, or a POST of the form body (application/x-www-form-urlencoded) when
        post is set. Each sign of life of the server (header or body bytes) calls onActivity on
        the reading thread. Nothing is sent before connect(). */
    CurlTransfer (const juce::String& url, bool post, const juce::String& formBody, int connectionTimeoutMilliseconds,
                  std::function<void()> onActivity);
    ~CurlTransfer();

    /** Sends the request and waits until the answer's headers have arrived; false when no answer
        came (no connection, a broken one, or a cancellation). */
    bool connect();

    /** The answer's status, 0 before its headers arrived. */
    int getStatusCode() const noexcept { return status; }

    /** The answer's Location header, empty without one. */
    const juce::String& getLocation() const noexcept { return location; }

    /** The body length the answer announced, or -1 when it gave none. */
    juce::int64 getTotalLength() const noexcept { return totalLength; }

    /** Reads up to the given number of bytes of the body, waiting for them; fewer only at its
        end, and 0 once the transfer has ended, failed or been cancelled. */
    int read (void* destination, int numBytes);

    /** True once the transfer has ended in anything but a complete answer, or was cancelled. */
    bool isError() const noexcept { return cancelled || failed; }

    /** Ends the transfer: the reading thread returns from connect() or read() at once. Safe to
        call from any thread while the object lives. */
    void cancel();

private:
    /** One step of the transfer: lets libcurl work, then waits for the sockets (or a wake-up)
        unless it already has what it waits for. False once the transfer has ended or been
        cancelled. */
    bool step (const std::function<bool()>& hasWhatItWaitsFor);

    /** Moves the result of a finished transfer into the state. */
    void collectResult();

    void receiveHeader (const char* text, size_t size);
    void receiveBody (const char* data, size_t size);

    static size_t writeHeader (char* data, size_t size, size_t count, void* transfer);
    static size_t writeBody (char* data, size_t size, size_t count, void* transfer);

    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    const std::string body;
    const std::function<void()> activity;

    juce::MemoryBlock received;
    size_t readPosition = 0;
    int status = 0;
    bool headersComplete = false, finished = false, failed = false;
    juce::String location;
    juce::int64 totalLength = -1;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (CurlTransfer)
};

#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

class UpdateWebStream;

/**
    The transfer that the installer download and the firmware download share: one GET through
    UpdateWebStream (https only, redirects checked, stalls ended), read into memory in chunks of
    at most 4096 bytes, so that the progress value and the cancel flag are looked at after every
    chunk.

    A derived thread runs transfer() from its run() and does what its download needs with the
    data; its destructor calls stopDownload() before its own members go. The status is 0 while
    running, then 1 (done), 2 (cancelled) or 3 (failed); the owner reads it once the thread has
    ended.
*/
class WebDownloadThread : public juce::Thread
{
public:
    enum Status
    {
        running = 0,
        done = 1,
        cancelled = 2,
        failed = 3
    };

    /** The chunk size of the transfer. */
    static constexpr int chunkBytes = 4096;

    /** A thread of the given name that will fetch the URL, accepting at most maximumBytes. The
        progress value (0 to 1) is written as the data arrives. */
    WebDownloadThread (const juce::String& threadName, const juce::URL& url, std::atomic<double>& progress,
                       juce::int64 maximumBytes);

    ~WebDownloadThread() override;

    /** The user's cancel: the transfer stops at once and the status becomes 2. */
    void cancel();

    int getStatus() const noexcept { return status; }

protected:
    /** Fetches the URL into the data block. Returns running (0) when the whole answer of a
        200 reply arrived (all the bytes it announced), cancelled after cancel(), and failed
        otherwise: no connection, a refused answer, a broken, stalled or oversized transfer. */
    int transfer();

    /** Ends a running transfer and waits for the thread; never kills it. */
    void stopDownload();

    const juce::URL url;
    std::atomic<double>& progress;
    juce::MemoryBlock data;
    std::atomic<juce::uint8> cancelFlag { 0 };
    std::atomic<int> status { running };

private:
    int readInto (UpdateWebStream& stream);
    void setActiveStream (UpdateWebStream* stream);

    const juce::int64 maximumBytes;
    juce::CriticalSection streamLock;
    UpdateWebStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE (WebDownloadThread)
};

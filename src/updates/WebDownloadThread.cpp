/*
 * Runs one download on its own thread and gathers the answer in memory. transfer() keeps the
 * stream on its stack and publishes its address while readInto() works, so that cancel() and
 * stopDownload(), called from another thread, can break off a waiting read. The lock guards that
 * address, and the atomic flag tells a user's cancel from the other ends.
 */
#include "WebDownloadThread.h"

#include "platform/UpdateWebStream.h"

namespace
{
// A cancelled transfer returns within one wait of the network layer (under a second).
constexpr int stopWaitMilliseconds = 5000;
} // namespace

WebDownloadThread::WebDownloadThread (const juce::String& threadName, const juce::URL& address,
                                      std::atomic<double>& progressValue, juce::int64 maximum)
    : juce::Thread (threadName),
      url (address),
      progress (progressValue),
      maximumBytes (maximum)
{
}

WebDownloadThread::~WebDownloadThread()
{
    stopDownload();
}

void WebDownloadThread::stopDownload()
{
    signalThreadShouldExit();

    {
        // The lock also keeps the stream alive during the call, since transfer() must take it to
        // clear the pointer before its stream is destroyed.
        const juce::ScopedLock sl (streamLock);

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    stopThread (stopWaitMilliseconds);
}

void WebDownloadThread::cancel()
{
    // Set before the stream is touched, so that a read broken off by it is reported as cancelled
    // and not as failed.
    cancelFlag = 1;
    const juce::ScopedLock sl (streamLock);

    if (activeStream != nullptr)
        activeStream->cancel();
}

void WebDownloadThread::setActiveStream (UpdateWebStream* stream)
{
    const juce::ScopedLock sl (streamLock);
    activeStream = stream;
}

int WebDownloadThread::transfer()
{
    UpdateWebStream stream (url);
    setActiveStream (&stream);
    const auto outcome = readInto (stream);
    setActiveStream (nullptr);
    return outcome;
}

int WebDownloadThread::readInto (UpdateWebStream& stream)
{
    // A cancel that came while connecting is honoured too.
    if (! stream.open() || threadShouldExit())
        return cancelFlag == 1 ? cancelled : failed;

    const auto totalLength = stream.getTotalLength();

    if (totalLength > maximumBytes)
        return failed;

    juce::HeapBlock<char> buffer (chunkBytes);
    juce::int64 received = 0;

    if (totalLength < 0)
    {
        progress = 1.0;

        for (int count; (count = stream.read (buffer, chunkBytes)) > 0;)
        {
            data.append (buffer, (size_t) count);

            if ((juce::int64) data.getSize() > maximumBytes)
                return failed;
        }
    }
    else
    {
        while (! threadShouldExit() && received < totalLength && cancelFlag == 0)
        {
            // With 10000 bytes announced and full reads, the requests are 4096, 4096 and 1808,
            // never past the announced length.
            const auto wanted = (int) juce::jmin ((juce::int64) chunkBytes, totalLength - received);
            const auto count = stream.read (buffer, wanted);

            if (count <= 0)
                break;

            data.append (buffer, (size_t) count);
            received += count;
            progress = (double) received / (double) totalLength;
        }
    }

    if (cancelFlag == 1)
        return cancelled;

    if (cancelFlag != 0 || threadShouldExit() || stream.hasFailed())
        return failed;

    if (totalLength >= 0 && received != totalLength)
        return failed;

    return running;
}

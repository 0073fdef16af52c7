#include "platform/CurlTransfer.h"

#include <cstring>

namespace
{
/** The longest wait on the sockets between two steps. libcurl shortens it to its own next
    time-out, and data, the end of the transfer or cancel() end it at once. */
constexpr int longestWaitMilliseconds = 1000;

constexpr auto allowedProtocols = "http,https";

/** The slowest a transfer may run for as long as the connection time-out before it is ended. */
constexpr long lowestBytesPerSecond = 100;

/** Initialises libcurl once for the process, before the first handle is made. */
void initialiseCurl()
{
    static const auto result = curl_global_init (CURL_GLOBAL_DEFAULT);
    juce::ignoreUnused (result);
}

bool isBlankLine (const char* text, size_t size)
{
    return (size == 2 && text[0] == '\r' && text[1] == '\n') || (size == 1 && text[0] == '\n');
}
} // namespace

CurlTransfer::CurlTransfer (const juce::String& url, bool post, const juce::String& formBody, int connectionTimeoutMilliseconds,
                            std::function<void()> onActivity)
    : body (formBody.toStdString()), activity (std::move (onActivity))
{
    initialiseCurl();
    easy = curl_easy_init();
    multi = curl_multi_init();

    if (easy == nullptr || multi == nullptr)
    {
        failed = finished = true;
        return;
    }

    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
    const auto address = url.toStdString();

    curl_easy_setopt (easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, allowedProtocols);
    curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS_STR, allowedProtocols);
    curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) connectionTimeoutMilliseconds);
    // A server that keeps a transfer alive with a trickle of bytes is dropped, as one that
    // stops is by the stall watchdog.
    curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, lowestBytesPerSecond);
    curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, (long) juce::jmax (1, connectionTimeoutMilliseconds / 1000));
    curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8());
    curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt (easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt (easy, CURLOPT_WRITEDATA, this);

    if (post)
    {
        // An empty Expect header keeps libcurl from waiting for "100 Continue" before the body.
        headers = curl_slist_append (headers, "Content-Type: application/x-www-form-urlencoded");
        headers = curl_slist_append (headers, "Expect:");
        curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) body.size());
        curl_easy_setopt (easy, CURLOPT_POSTFIELDS, body.c_str());
    }

    if (curl_multi_add_handle (multi, easy) != CURLM_OK)
        failed = finished = true;
}

CurlTransfer::~CurlTransfer()
{
    if (multi != nullptr && easy != nullptr)
        curl_multi_remove_handle (multi, easy);

    if (easy != nullptr)
        curl_easy_cleanup (easy);

    if (multi != nullptr)
        curl_multi_cleanup (multi);

    curl_slist_free_all (headers);
}

bool CurlTransfer::connect()
{
    step ([this] { return headersComplete; });
    return headersComplete && ! cancelled;
}

int CurlTransfer::read (void* destination, int numBytes)
{
    auto* target = static_cast<char*> (destination);
    int count = 0;

    while (count < numBytes && ! cancelled)
    {
        if (readPosition == received.getSize())
        {
            received.reset();
            readPosition = 0;

            if (! step ([this] { return received.getSize() > 0; }))
                break;
        }

        const auto available = juce::jmin ((size_t) (numBytes - count), received.getSize() - readPosition);
        std::memcpy (target + count, static_cast<const char*> (received.getData()) + readPosition, available);
        readPosition += available;
        count += (int) available;
    }

    return count;
}

void CurlTransfer::cancel()
{
    cancelled = true;

    if (multi != nullptr)
        curl_multi_wakeup (multi);
}

bool CurlTransfer::step (const std::function<bool()>& hasWhatItWaitsFor)
{
    for (;;)
    {
        if (cancelled)
            return false;

        if (! finished)
        {
            int running = 0;

            if (curl_multi_perform (multi, &running) != CURLM_OK)
                failed = finished = true;

            collectResult();
        }

        if (hasWhatItWaitsFor())
            return ! cancelled;

        if (finished)
            return false;

        // A cancel() before this wait ends it at once: libcurl keeps the wake-up for it.
        if (curl_multi_poll (multi, nullptr, 0, longestWaitMilliseconds, nullptr) != CURLM_OK)
            failed = finished = true;
    }
}

void CurlTransfer::collectResult()
{
    int remaining = 0;

    while (auto* message = curl_multi_info_read (multi, &remaining))
    {
        if (message->msg == CURLMSG_DONE)
        {
            finished = true;
            failed = message->data.result != CURLE_OK;
        }
    }
}

void CurlTransfer::receiveHeader (const char* text, size_t size)
{
    if (isBlankLine (text, size))
    {
        // The end of a header block; an interim answer (1xx) is followed by the real one.
        long code = 0;
        curl_off_t length = -1;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &code);
        curl_easy_getinfo (easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);

        if (code >= 200)
        {
            status = (int) code;
            totalLength = length;
            headersComplete = true;
        }

        return;
    }

    // Only the Location header is kept. A line that is not plain ASCII cannot hold an address
    // the program may fetch.
    for (size_t i = 0; i < size; ++i)
        if ((unsigned char) text[i] >= 0x80)
            return;

    const juce::String line (text, size);

    if (line.startsWithIgnoreCase ("location:"))
        location = line.fromFirstOccurrenceOf (":", false, false).trim();
}

void CurlTransfer::receiveBody (const char* data, size_t size)
{
    received.append (data, size);
}

size_t CurlTransfer::writeHeader (char* data, size_t size, size_t count, void* transfer)
{
    auto& self = *static_cast<CurlTransfer*> (transfer);
    self.receiveHeader (data, size * count);
    self.activity();
    return size * count;
}

size_t CurlTransfer::writeBody (char* data, size_t size, size_t count, void* transfer)
{
    auto& self = *static_cast<CurlTransfer*> (transfer);
    self.receiveBody (data, size * count);
    self.activity();
    return size * count;
}

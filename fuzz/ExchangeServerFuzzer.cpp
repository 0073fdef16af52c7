// The stand-in exchange service of the tests and of dev/exchange-server (test support code, not
// part of the program): FakeExchangeService on its LocalHttpServer, reached over a real socket on
// 127.0.0.1. The input is sent as one request, the sending side is then shut, and the answer is
// read until the server closes: so the server's request reader and every route (searches,
// download counts, files and unknown paths) read what arrives. Beyond the sanitizers it checks
// that the server closes every connection at once when the request ends early, and that an
// answer is an HTTP/1.1 response whose body has the length it announces, and, when it is JSON, is
// a JSON document.

#include "FuzzSupport.h"

#include "support/exchange/FakeExchangeService.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using FuzzSupport::require;

/** Requests the service has answered before it is made anew, so that its log of requests stays
    small. */
constexpr int requestsPerService = 5000;

/** How long the server may take to answer or close once the request has ended. */
constexpr int answerTimeoutMilliseconds = 5000;

/** A client socket of this process's own. */
class ClientSocket
{
public:
    explicit ClientSocket (int port) : handle (::socket (AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t) port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        connected = handle >= 0 && ::connect (handle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    }

    ~ClientSocket()
    {
        if (handle >= 0)
            ::close (handle);
    }

    bool isConnected() const noexcept { return connected; }

    /** Sends the bytes, then shuts the sending side; the server may have closed before the end. */
    void sendAndShut (const uint8_t* data, size_t size)
    {
        while (size > 0)
        {
            const auto sent = ::send (handle, data, size, MSG_NOSIGNAL);

            if (sent <= 0)
                break;

            data += sent;
            size -= (size_t) sent;
        }

        ::shutdown (handle, SHUT_WR);
    }

    /** Reads until the server closes; false when it neither answers nor closes in time. */
    bool readAll (juce::MemoryBlock& answer)
    {
        char buffer[4096];

        for (;;)
        {
            pollfd ready { handle, POLLIN, 0 };
            const auto polled = ::poll (&ready, 1, answerTimeoutMilliseconds);

            // libFuzzer's timer interrupts the wait now and then.
            if (polled < 0 && errno == EINTR)
                continue;

            if (polled <= 0)
                return false;

            const auto count = ::recv (handle, buffer, sizeof (buffer), 0);

            if (count <= 0)
                return true;

            answer.append (buffer, (size_t) count);
        }
    }

private:
    int handle;
    bool connected = false;

    JUCE_DECLARE_NON_COPYABLE (ClientSocket)
};

void checkAnswer (const juce::MemoryBlock& answer)
{
    const auto* bytes = static_cast<const char*> (answer.getData());
    const std::string_view text (bytes, answer.getSize());
    const auto headEnd = text.find ("\r\n\r\n");

    require (text.rfind ("HTTP/1.1 ", 0) == 0 && headEnd != std::string_view::npos, "an answer is an HTTP/1.1 response");

    const auto head = juce::String::fromUTF8 (bytes, (int) headEnd);
    const auto body = text.substr (headEnd + 4);
    auto announced = -1;
    auto isJson = false;

    for (const auto& line : juce::StringArray::fromLines (head))
    {
        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();

        if (name.equalsIgnoreCase ("Content-Length"))
            announced = value.getIntValue();
        else if (name.equalsIgnoreCase ("Content-Type"))
            isJson = value == "application/json";
    }

    require (announced == (int) body.size(), "an answer's body has the length it announces");

    if (isJson)
    {
        juce::var document;
        require (juce::JSON::parse (juce::String::fromUTF8 (body.data(), (int) body.size()), document).wasOk(),
                 "a JSON answer is a JSON document");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static std::unique_ptr<FakeExchangeService> service;
    static int requests = 0;

    if (service == nullptr || ++requests >= requestsPerService)
    {
        service.reset();
        service = std::make_unique<FakeExchangeService>();
        requests = 0;
    }

    ClientSocket client (service->getServer().getPort());
    require (client.isConnected(), "the server takes connections");

    client.sendAndShut (data, size);

    juce::MemoryBlock answer;
    require (client.readAll (answer), "the server answers or closes once the request has ended");

    if (! answer.isEmpty())
        checkAnswer (answer);

    return 0;
}

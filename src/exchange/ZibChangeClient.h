#pragma once

#include "exchange/ZibChangeResult.h"
#include "exchange/ZibChangeSearchState.h"

/** The parts of one search reply for one tab. */
struct ZibChangeSearchReply
{
    /** "totalResults": the number of results of the whole search. */
    int total = 0;

    /** The raw "results" array of the page (void for an empty page), kept for the result table. */
    juce::var results;

    /** One record per element of results, numbered from 0. */
    juce::OwnedArray<ZibChangeResult> records;
};

/**
    The client side of the online preset and cab exchange: the search body, the search, the reply
    parser, file downloads and the download count.

    The service's address is the setting "EXCHANGE_SERVER" (scheme, host, optional port and a
    trailing "/"); without it the built-in https address is used. An address that
    UpdateWebStream::isAllowedUrl() refuses makes every request fail without a connection.

    Every request blocks the calling thread until its reply is read; the stall watchdog and the
    connection time-out of UpdateWebStream bound the wait. A reply or file is accepted only with
    the status 200, in full and within UpdateWebStream::maximumTextBytes.
*/
class ZibChangeClient
{
public:
    static constexpr const char* serverKey = "EXCHANGE_SERVER";
    static constexpr const char* defaultServer = "https://exchange.vandrelaudio.com/";

    /** A client of the service at the address, which should end with "/". */
    explicit ZibChangeClient (const juce::String& serverAddress = defaultServer);

    /** The address the settings give (the default when they have none or an empty one), with a
        trailing "/" added when it lacks one. */
    static juce::String readServerAddress (const juce::PropertySet* settings);

    const juce::String& getServerAddress() const noexcept { return server; }

    //==============================================================================
    /** The service's product code of a device model, for a preset or a cab search. */
    static int getProductCode (int modelId, bool forCabs);

    /** Encodes a text as an application/x-www-form-urlencoded value: UTF-8, letters, digits and
        "-._*" kept, a blank as "+", every other byte as "%XX". */
    static juce::String encodeFormValue (const juce::String& text);

    /** The inputs of one search besides the tab's query. */
    struct SearchInputs
    {
        juce::String searchText;
        int fieldFilter = 1;
        int setupFilter = 1;
        int product = 0;
        juce::String sortColumn;
        bool sortForwards = false;
    };

    /** The form body of a search of the tab's query. */
    static juce::String buildSearchBody (const ZibChangeTabQuery& query, const SearchInputs& inputs);

    /** Posts the search; the reply text, empty when the service could not be reached or did not
        answer 200 in full. Then failure, when given, is set to a message that says why (see
        UpdateWebStream::describeFailure()). */
    juce::String sendSearch (const juce::String& body, juce::String* failure = nullptr) const;

    /** Parses a search reply for a tab of the page size (1 meaning all). A reply that cannot be
        read (not JSON, nested too deeply, a number too long; see JsonReader), that is not a JSON
        object, that gives a total, an id or a download count out of the range of int, or that
        announces results without a "results" array fails with the reason and reads as an empty
        page with the total 0. */
    static juce::Result parseSearchReply (const juce::String& replyText, int itemsPerPage, bool forCabs,
                                  ZibChangeSearchReply& reply);

    //==============================================================================
    /** True for a file name that may go into a download path: not empty, and without "/", "\\",
        "..", a control character, "?" or "#". */
    static bool isAcceptableFileName (const juce::String& fileName);

    /** Downloads "presets/" or "cabs/" + the file name into data. False without a request for a
        name that isAcceptableFileName() refuses, and false when the reply was not 200, broke
        off, stalled or was too large. */
    bool downloadFile (bool forCabs, const juce::String& fileName, juce::MemoryBlock& data) const;

    /** Downloads a result's file and, when that succeeded, sends its download count. */
    bool downloadResult (bool forCabs, const ZibChangeResult& result, juce::MemoryBlock& data) const;

    /** Tells the service that the result was downloaded; nothing for an id below 0. The reply is
        read and dropped. */
    void sendDownloadCount (bool forCabs, int resultId) const;

private:
    bool post (const juce::String& path, const juce::String& body, juce::String& reply,
               juce::String* failure = nullptr) const;

    juce::String server;
};

/*
 * Talks to the exchange service: it builds form bodies, posts them, turns JSON replies into
 * records and downloads files. A search takes three calls in order, buildSearchBody(),
 * sendSearch() and parseSearchReply(); only the middle one uses the network, and the other two are
 * static. A download goes through downloadResult(), which fetches the file and then reports the
 * count. The server address is the only state, and both request paths check the finished URL with
 * UpdateWebStream::isAllowedUrl() before opening a stream.
 */
#include "exchange/ZibChangeClient.h"

#include "platform/JsonReader.h"
#include "platform/UpdateWebStream.h"

#include <cstring>

namespace
{
constexpr const char* searchPath = "zib-edit/search2.php";
constexpr const char* countPath = "zib-edit/dl-count.php";

/** The service's product codes: model id, code for presets, code for cabs. */
struct ProductCode
{
    int model, preset, cab;
};

// Several models can share a code, as 6 and 7 do with 10 for presets. A cab code of 0 looks the
// same to callers as a model that is not listed, since getProductCode() answers 0 for both.
constexpr ProductCode productCodes[] = {
    { 3, 3, 0 },   { 5, 4, 4 },   { 6, 10, 0 },  { 7, 10, 0 },  { 8, 5, 0 },
    { 10, 4, 4 },  { 16, 11, 0 }, { 17, 12, 0 }, { 18, 13, 0 }, { 20, 14, 14 },
};

juce::String searchTypeFor (bool forCabs)
{
    return forCabs ? "cab" : "preset";
}

/** Percent-encodes the UTF-8 bytes of a text: ASCII letters, digits and the kept characters stay,
    a blank becomes "+" when asked, every other byte "%XX". */
juce::String percentEncode (const juce::String& text, const char* kept, bool blankAsPlus)
{
    juce::String encoded;
    const auto* utf8 = text.toRawUTF8();

    for (size_t i = 0; utf8[i] != 0; ++i)
    {
        // Without the unsigned cast a byte above 0x7F could turn negative and print as eight hex
        // digits. "é" is the two bytes C3 A9 and becomes "%C3%A9"; a line feed gives "a", which
        // the padding turns into "%0A".
        const auto c = (unsigned char) utf8[i];

        if (c < 0x80 && (juce::CharacterFunctions::isLetterOrDigit ((char) c) || std::strchr (kept, (char) c) != nullptr))
            encoded << (char) c;
        else if (c == ' ' && blankAsPlus)
            encoded << '+';
        else
            encoded << '%' << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }

    return encoded;
}
} // namespace

ZibChangeClient::ZibChangeClient (const juce::String& serverAddress) : server (serverAddress) {}

juce::String ZibChangeClient::readServerAddress (const juce::PropertySet* settings)
{
    auto address = settings != nullptr ? settings->getValue (serverKey).trim() : juce::String();

    // Trimming comes first, so a setting of blanks alone also falls back to the default.
    if (address.isEmpty())
        address = defaultServer;

    return address.endsWithChar ('/') ? address : address + "/";
}

int ZibChangeClient::getProductCode (int modelId, bool forCabs)
{
    for (const auto& code : productCodes)
        if (code.model == modelId)
            return forCabs ? code.cab : code.preset;

    return 0;
}

juce::String ZibChangeClient::encodeFormValue (const juce::String& text)
{
    // Separators inside a value are encoded too, so typed text cannot start a new field: "a b&c"
    // becomes "a+b%26c".
    return percentEncode (text, "-._*", true);
}

juce::String ZibChangeClient::buildSearchBody (const ZibChangeTabQuery& query, const SearchInputs& inputs)
{
    const auto forCabs = query.searchType == "cab";
    juce::String body;
    // The filters count from 1 here and from 0 in the request, so fieldFilter 1 and setupFilter 3
    // send field=0 and setup=2. An itemsPerPage of 1, meaning all, is sent as 0;
    // parseSearchReply() still expects the 1.
    body << "terms=" << encodeFormValue (inputs.searchText)
         << "&field=" << (inputs.fieldFilter - 1)
         << "&setup=" << (inputs.setupFilter - 1)
         << "&product=" << getProductCode (inputs.product, forCabs)
         << "&searchType=" << encodeFormValue (query.searchType)
         << "&itemsPerPage=" << (query.itemsPerPage == 1 ? 0 : query.itemsPerPage)
         << "&pageNumber=" << query.page;

    // The direction is sent only together with a column, and empty sort or filter inputs leave
    // their fields out of the body altogether.
    if (inputs.sortColumn.isNotEmpty())
        body << "&sortBy=" << encodeFormValue (inputs.sortColumn) << "&isSortedForwards=" << (inputs.sortForwards ? 1 : 0);

    if (query.filterText.isNotEmpty())
        body << "&filterText=" << encodeFormValue (query.filterText);

    return body;
}

bool ZibChangeClient::post (const juce::String& path, const juce::String& body, juce::String& reply,
                            juce::String* failure) const
{
    const juce::URL url (server + path);
    UpdateWebStream stream (url, body);

    // The order of the tests matters: a refused address ends the condition before open() is
    // called, so no connection is made.
    if (UpdateWebStream::isAllowedUrl (url) && stream.open() && stream.readAllText (reply))
        return true;

    // The address is tested again to pick the reason, because a stream that was never opened has
    // no failure of its own to report.
    if (failure != nullptr)
        *failure = UpdateWebStream::describeFailure (url, UpdateWebStream::isAllowedUrl (url)
                                                               ? stream.getFailureReason()
                                                               : "the address is not one the program may fetch");

    return false;
}

juce::String ZibChangeClient::sendSearch (const juce::String& body, juce::String* failure) const
{
    juce::String reply;
    // Text read before a failure is dropped, so callers never parse a partial reply.
    return post (searchPath, body, reply, failure) ? reply : juce::String();
}

juce::Result ZibChangeClient::parseSearchReply (const juce::String& replyText, int itemsPerPage, bool forCabs,
                                                ZibChangeSearchReply& reply)
{
    // Emptied first, and filled only at the very end, so every failing return leaves an empty page
    // with the total 0.
    reply.results = juce::var();
    reply.records.clear();
    reply.total = 0;

    juce::var json;
    const auto parsed = JsonReader::parse (replyText, json);

    if (parsed.failed())
        return juce::Result::fail ("The exchange's reply could not be read (" + parsed.getErrorMessage() + ").");

    if (json.getDynamicObject() == nullptr)
        return juce::Result::fail ("The exchange's reply holds no search results.");

    const auto malformed = juce::Result::fail ("The exchange's reply holds a number out of range.");
    int total = 0;

    if (! JsonReader::readInteger (json["totalResults"], total))
        return malformed;

    // As in the query, 1 means all, so the page size becomes the total. A total of 137 with 25 per
    // page goes on; a total or page size of 0 or less ends here as a successful empty page,
    // without looking at "results".
    const auto pageSize = itemsPerPage == 1 ? total : itemsPerPage;

    if (juce::jmin (total, pageSize) <= 0)
        return juce::Result::ok();

    const auto results = json["results"];

    // Without a results array the page is empty, and a total would count rows nobody can see.
    if (! results.isArray())
        return juce::Result::fail ("The exchange's reply holds no list of results.");

    // The array's own length sets the number of records, not the total or the page size.
    const auto count = results.size();
    juce::OwnedArray<ZibChangeResult> records;
    records.ensureStorageAllocated (count);

    for (int i = 0; i < count; ++i)
    {
        const auto& element = results[i];
        auto* record = records.add (std::make_unique<ZibChangeResult>());
        record->row = i;

        // One bad number rejects the whole page: if the fifth of ten records fails, the local
        // array frees the five made so far and reply stays empty.
        if (! JsonReader::readInteger (element["id"], record->id)
            || ! JsonReader::readInteger (element["downloads"], record->downloads))
            return malformed;

        // A missing property reads as an empty text or as false, so only the numbers above can
        // make a record fail.
        record->author = element["author"].toString();
        record->name = element["name"].toString();
        record->date = element["date"].toString();
        record->description = element["description"].toString();
        record->filename = element["filename"].toString();
        record->sonofit = (bool) element["sonofit"];

        if (forCabs)
        {
            record->cabType = element["cabtype"].toString();
            record->finedex = (bool) element["finedex"];
            record->live = (bool) element["live"];
        }
        else
        {
            record->fw = element["fw"].toString();
            record->genre = element["genre"].toString();
            record->artist = element["artist"].toString();
            record->song = element["song"].toString();
            record->instrument = element["instrument"].toString();
        }
    }

    // Nothing can fail from here on, so total, raw results and records change together and row i
    // of the records matches element i of the array.
    reply.total = total;
    reply.results = results;
    reply.records.swapWith (records);
    return juce::Result::ok();
}

bool ZibChangeClient::isAcceptableFileName (const juce::String& fileName)
{
    // Two dots in a row are refused anywhere, so "a..b" fails while "a.b" passes. A "%" is
    // accepted, because percentEncode() turns it into "%25".
    if (fileName.isEmpty() || fileName.contains ("..") || fileName.containsAnyOf ("/\\?#"))
        return false;

    for (auto c : fileName)
        if (c < 0x20 || c == 0x7f)
            return false;

    return true;
}

bool ZibChangeClient::downloadFile (bool forCabs, const juce::String& fileName, juce::MemoryBlock& data) const
{
    data.reset();

    if (! isAcceptableFileName (fileName))
        return false;

    // A blank has to become "%20" here, since "+" stands for itself in a path: "my cab" is
    // requested as "my%20cab".
    const juce::URL url (server + (forCabs ? "cabs/" : "presets/") + percentEncode (fileName, "-._~", false));

    if (! UpdateWebStream::isAllowedUrl (url))
        return false;

    UpdateWebStream stream (url);

    if (stream.open() && stream.readAllBytes (data))
        return true;

    // Bytes may have arrived before the failure; clearing them means data is empty whenever the
    // answer is false.
    data.reset();
    return false;
}

bool ZibChangeClient::downloadResult (bool forCabs, const ZibChangeResult& result, juce::MemoryBlock& data) const
{
    if (! downloadFile (forCabs, result.filename, data))
        return false;

    // Sent only once the file is complete. Its outcome is ignored, so a failed count still leaves
    // the download successful, though the caller waits for this second request as well.
    sendDownloadCount (forCabs, result.id);
    return true;
}

void ZibChangeClient::sendDownloadCount (bool forCabs, int resultId) const
{
    if (resultId < 0)
        return;

    // The reply says whether the count was taken; nothing here depends on it.
    juce::String reply;
    // A whole number and one of two plain words need no encoding.
    post (countPath, "id=" + juce::String (resultId) + "&searchType=" + searchTypeFor (forCabs), reply);
}

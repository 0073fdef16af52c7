/*
 * Tests the client of the exchange service, from the search body it writes through the parsing of
 * replies to file downloads. A search turns a tab's query and inputs into a body, posts it, and
 * parses the returned text into records; a download fetches a record's file and then reports it to
 * be counted. The pure steps are checked with tables of cases. The rest talks to a local fake
 * service, whose faults are switched on by setFault and whose request log shows what was really
 * sent, including when nothing should have been.
 */
#include "exchange/ZibChangeClient.h"
#include "support/StallBreaker.h"
#include "support/exchange/FakeExchangeService.h"

#include <gtest/gtest.h>

namespace
{
using Fault = FakeExchangeService::Fault;

struct ExchangeClientTest : public ::testing::Test
{
    FakeExchangeService service;
    // Reads the service's address while being built, so it must stay declared after the service.
    ZibChangeClient client { service.getServerAddress() };

    // Static, so that tests without the fixture can build queries with it too.
    static ZibChangeTabQuery query (const char* type, int itemsPerPage = 15, int page = 1, const juce::String& filter = {})
    {
        ZibChangeTabQuery result;
        result.searchType = type;
        result.itemsPerPage = itemsPerPage;
        result.page = page;
        result.filterText = filter;
        return result;
    }

    /** Searches the tab and parses the reply as the dialog does. */
    void search (const ZibChangeTabQuery& tabQuery, ZibChangeSearchReply& reply, int product = 18)
    {
        // Just the product is set; the other inputs keep their defaults, which search without text
        // or filters.
        ZibChangeClient::SearchInputs inputs;
        inputs.product = product;
        const auto text = client.sendSearch (ZibChangeClient::buildSearchBody (tabQuery, inputs));
        // The tab's type decides whether the cab fields or the preset fields get filled.
        ZibChangeClient::parseSearchReply (text, tabQuery.itemsPerPage, tabQuery.searchType == "cab", reply);
    }

    // Asks the service for its own count, not the client's copy, so a test can see whether a count
    // request took effect. An unknown item gives -1.
    int downloadsOf (bool cab, int id)
    {
        for (const auto& item : service.getCatalogue())
            if (item.cab == cab && item.id == id)
                return item.downloads;

        return -1;
    }
};
} // namespace

TEST (ExchangeClientAddress, TheSettingGivesTheServerWithATrailingSlashOrTheDefault)
{
    juce::PropertySet settings;
    // Null settings and settings without the key both fall back to the default address.
    EXPECT_EQ (ZibChangeClient::readServerAddress (nullptr), "https://exchange.vandrelaudio.com/");
    EXPECT_EQ (ZibChangeClient::readServerAddress (&settings), "https://exchange.vandrelaudio.com/");

    // A value of blanks counts as not set.
    settings.setValue ("EXCHANGE_SERVER", "  ");
    EXPECT_EQ (ZibChangeClient::readServerAddress (&settings), "https://exchange.vandrelaudio.com/");

    settings.setValue ("EXCHANGE_SERVER", "http://127.0.0.1:8123");
    // The slash is added because the paths of requests are appended to the address.
    EXPECT_EQ (ZibChangeClient::readServerAddress (&settings), "http://127.0.0.1:8123/");
}

TEST (ExchangeClientAddress, AnAddressThatIsNotAllowedIsNeverContacted)
{
    LocalHttpServer server;
    // The route would answer a search, so an empty result below comes from the client's refusal
    // and not from a missing page.
    server.setRoute ("/zib-edit/search2.php", LocalHttpServer::text ("{\"totalResults\": 1}"));
    const auto address = "http://localhost:" + juce::String (server.getPort()) + "/";

    ZibChangeClient client (address);
    juce::MemoryBlock data;

    // Each call refuses in its own way: empty text, false, or simply no request.
    EXPECT_TRUE (client.sendSearch ("terms=").isEmpty());
    EXPECT_FALSE (client.downloadFile (false, "a.syx", data));
    client.sendDownloadCount (false, 3);
    EXPECT_TRUE (server.getRequests().empty()) << "plain http goes only to 127.0.0.1";
}

TEST (ExchangeClientBody, IsWrittenInOrderWithEncodedValues)
{
    struct Case
    {
        const char* what;
        ZibChangeTabQuery query;
        ZibChangeClient::SearchInputs inputs;
        // The whole body is compared as text, so the order of the fields counts as well as their
        // values.
        const char* body;
    };

    auto tab = [] (const char* type, int perPage, int page, const char* filter = "")
    { return ExchangeClientTest::query (type, perPage, page, filter); };

    auto inputs = [] (const juce::String& text, int field, int setup, int product, const char* sort = "", bool forwards = false)
    {
        ZibChangeClient::SearchInputs i;
        i.searchText = text;
        // Both filters count from 1 here and from 0 in the body: field 3 is sent as 2 and setup 5
        // as 4.
        i.fieldFilter = field;
        i.setupFilter = setup;
        i.product = product;
        // With an empty column, neither sortBy nor isSortedForwards is written.
        i.sortColumn = sort;
        i.sortForwards = forwards;
        return i;
    };

    // A page size of 1 means all results and is sent as 0. Values are form encoded: a space
    // becomes +, & becomes %26, and a letter outside ASCII becomes its UTF-8 bytes, so the o with
    // two dots is %C3%B6. Spaces around the search text are kept.
    const Case cases[] = {
        { "first preset search", tab ("preset", 15, 1), inputs ("", 1, 1, 18),
          "terms=&field=0&setup=0&product=13&searchType=preset&itemsPerPage=15&pageNumber=1" },
        { "first cab search", tab ("cab", 15, 1), inputs ("", 1, 1, 18),
          "terms=&field=0&setup=0&product=0&searchType=cab&itemsPerPage=15&pageNumber=1" },
        { "all results", tab ("preset", 1, 1), inputs ("", 1, 1, 18),
          "terms=&field=0&setup=0&product=13&searchType=preset&itemsPerPage=0&pageNumber=1" },
        { "a sort column", tab ("cab", 30, 2), inputs ("", 1, 1, 18, "downloads", true),
          "terms=&field=0&setup=0&product=0&searchType=cab&itemsPerPage=30&pageNumber=2&sortBy=downloads&isSortedForwards=1" },
        { "backwards", tab ("preset", 15, 1), inputs ("", 1, 1, 18, "name", false),
          "terms=&field=0&setup=0&product=13&searchType=preset&itemsPerPage=15&pageNumber=1&sortBy=name&isSortedForwards=0" },
        { "a filter comes last", tab ("preset", 15, 1, "4x12 & more"), inputs ("", 1, 1, 18, "downloads", true),
          "terms=&field=0&setup=0&product=13&searchType=preset&itemsPerPage=15&pageNumber=1&sortBy=downloads&isSortedForwards=1&filterText=4x12+%26+more" },
        { "one terms value", tab ("preset", 15, 1), inputs (" a & b ", 3, 5, 18),
          "terms=+a+%26+b+&field=2&setup=4&product=13&searchType=preset&itemsPerPage=15&pageNumber=1" },
        { "UTF-8 and reserved characters", tab ("preset", 15, 1), inputs (juce::CharPointer_UTF8 ("S\xc3\xb6n=1+2/3"), 1, 1, 18),
          "terms=S%C3%B6n%3D1%2B2%2F3&field=0&setup=0&product=13&searchType=preset&itemsPerPage=15&pageNumber=1" },
        { "model 20", tab ("cab", 15, 1), inputs ("", 1, 1, 20),
          "terms=&field=0&setup=0&product=14&searchType=cab&itemsPerPage=15&pageNumber=1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ZibChangeClient::buildSearchBody (c.query, c.inputs), c.body) << c.what;
}

TEST (ExchangeClientBody, ProductCodesFollowTheModelAndTheTab)
{
    // Each row holds the model, its code on the presets tab and its code on the cabs tab. Model 18
    // sends 13 for presets but 0 for cabs, model 20 sends 14 for both, and the unknown model 99
    // gives 0.
    const int cases[][3] = { { 18, 13, 0 }, { 20, 14, 14 }, { 99, 0, 0 }, { 16, 11, 0 }, { 5, 4, 4 }, { 0, 0, 0 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ZibChangeClient::getProductCode (c[0], false), c[1]) << "model " << c[0];
        EXPECT_EQ (ZibChangeClient::getProductCode (c[0], true), c[2]) << "model " << c[0];
    }
}

TEST_F (ExchangeClientTest, TheServiceReceivesTheBodyAsSent)
{
    ZibChangeSearchReply reply;
    ZibChangeClient::SearchInputs inputs;
    inputs.searchText = " a & b ";
    inputs.product = 18;
    client.sendSearch (ZibChangeClient::buildSearchBody (query ("preset"), inputs));

    const auto bodies = service.getSearchBodies();
    ASSERT_EQ (bodies.size(), 1);
    // The filters were left at their defaults, which are sent as 0.
    EXPECT_EQ (bodies[0], "terms=+a+%26+b+&field=0&setup=0&product=13&searchType=preset&itemsPerPage=15&pageNumber=1");
    EXPECT_EQ (service.getServer().getRequests()[0].method, "POST");
}

TEST (ExchangeClientReply, IsParsedByTheTotalThePageSizeAndTheArray)
{
    // Ids start at 1 while positions start at 0, so record i must carry id i + 1; the checks at
    // the end of the loop rely on this.
    auto resultsOf = [] (int count)
    {
        juce::StringArray elements;

        for (int i = 0; i < count; ++i)
            elements.add ("{\"id\": " + juce::String (i + 1) + ", \"name\": \"n" + juce::String (i) + "\"}");

        return "[" + elements.joinIntoString (",") + "]";
    };

    struct Case
    {
        const char* what;
        juce::String reply;
        int itemsPerPage;
        // Kept apart because they can differ: a reply may claim 3 in total and carry 5 elements.
        int total, records;
        bool hasResults;
    };

    // A total of 0 drops the elements, however many there are. If "results" is missing or is not
    // an array, the total becomes 0 as well, even where the reply says 12. A total written as text
    // still counts, and a page size of 1 keeps all 40 records.
    const Case cases[] = {
        { "a page of a longer search", "{\"totalPages\": 3, \"totalResults\": 31, \"results\": " + resultsOf (15) + "}", 15, 31, 15, true },
        { "no total with elements", "{\"totalResults\": 0, \"results\": " + resultsOf (4) + "}", 15, 0, 0, false },
        { "all of 40", "{\"totalResults\": 40, \"results\": " + resultsOf (40) + "}", 1, 40, 40, true },
        { "the array decides the count", "{\"totalResults\": 3, \"results\": " + resultsOf (5) + "}", 15, 3, 5, true },
        { "results absent", "{\"totalResults\": 12}", 15, 0, 0, false },
        { "results an object", "{\"totalResults\": 12, \"results\": {\"id\": 1}}", 15, 0, 0, false },
        { "empty reply", "", 15, 0, 0, false },
        { "HTML", "<html><body>Error</body></html>", 15, 0, 0, false },
        { "malformed", "{\"totalResults\": 12, \"results\": [", 15, 0, 0, false },
        { "an array", "[{\"totalResults\": 3}]", 15, 0, 0, false },
        { "a total as text", "{\"totalResults\": \"2\", \"results\": " + resultsOf (2) + "}", 15, 2, 2, true },
    };

    for (const auto& c : cases)
    {
        ZibChangeSearchReply reply;
        // A leftover record from an earlier search: parsing has to remove it, or the cases that
        // expect 0 records would find 1.
        reply.records.add (std::make_unique<ZibChangeResult>());
        ZibChangeClient::parseSearchReply (c.reply, c.itemsPerPage, false, reply);

        EXPECT_EQ (reply.total, c.total) << c.what;
        EXPECT_EQ (reply.records.size(), c.records) << c.what;
        // The raw array is kept just when records were made from it, so it also tells whether
        // there is anything to show.
        EXPECT_EQ (reply.results.isArray(), c.hasResults) << c.what;

        for (int i = 0; i < reply.records.size(); ++i)
        {
            // The row is the record's position in this reply.
            EXPECT_EQ (reply.records[i]->row, i) << c.what;
            EXPECT_EQ (reply.records[i]->id, i + 1) << c.what;
        }
    }
}

TEST (ExchangeClientReply, FillsTheFieldsOfTheTabsKindAsVarConvertsThem)
{
    // One element has the fields of both tabs with values of mixed types, and the other is a bare
    // number. The same text is parsed once for each tab, so differences come from the tab alone.
    const juce::String text = R"({"totalResults": 2, "results": [
        {"id": "1234", "author": "Ann", "name": "Lead", "date": "2025-01-02", "downloads": 7.9, "fw": 2.5,
         "genre": "Rock", "artist": "Band", "song": "Tune", "instrument": "Guitar", "cabtype": "4x12",
         "finedex": true, "sonofit": 1, "live": true, "description": "Warm", "filename": "lead.syx"},
        7 ]})";

    ZibChangeSearchReply presets, cabs;
    ZibChangeClient::parseSearchReply (text, 15, false, presets);
    ZibChangeClient::parseSearchReply (text, 15, true, cabs);

    ASSERT_EQ (presets.records.size(), 2);
    const auto& preset = *presets.records[0];
    EXPECT_EQ (preset.id, 1234) << "an id given as text";
    // The fraction is cut off, not rounded: 7.9 gives 7.
    EXPECT_EQ (preset.downloads, 7);
    EXPECT_EQ (preset.fw, "2.5");
    EXPECT_EQ (preset.genre, "Rock");
    EXPECT_EQ (preset.artist, "Band");
    EXPECT_EQ (preset.song, "Tune");
    EXPECT_EQ (preset.instrument, "Guitar");
    EXPECT_TRUE (preset.cabType.isEmpty()) << "cab fields stay empty on the presets tab";
    // These flags are true in the text, but they belong to cabs, so a preset leaves them false.
    EXPECT_FALSE (preset.finedex);
    EXPECT_FALSE (preset.live);
    // The number 1 converts to true.
    EXPECT_TRUE (preset.sonofit);
    EXPECT_EQ (preset.filename, "lead.syx");

    ASSERT_EQ (cabs.records.size(), 2);
    const auto& cab = *cabs.records[0];
    EXPECT_EQ (cab.cabType, "4x12");
    EXPECT_TRUE (cab.finedex);
    EXPECT_TRUE (cab.live);
    EXPECT_TRUE (cab.genre.isEmpty()) << "preset fields stay empty on the cabs tab";
    EXPECT_EQ (cab.description, "Warm");

    // The bare 7 still takes a record, so rows keep matching positions in the array.
    const auto& number = *presets.records[1];
    EXPECT_EQ (number.id, 0) << "an element that is not an object reads as var does";
    EXPECT_EQ (number.downloads, 0);
    EXPECT_TRUE (number.name.isEmpty());
    EXPECT_EQ (number.row, 1);

    const ZibChangeResult fresh;
    // A record that was never filled has -1, while one read from an element without fields has 0.
    // The difference matters because a negative id is not reported as a download.
    EXPECT_EQ (fresh.id, -1);
    EXPECT_EQ (fresh.downloads, -1);
}

TEST_F (ExchangeClientTest, SearchesTheServiceByTabFiltersAndPages)
{
    ZibChangeSearchReply presets, cabs, all, lastPage;
    search (query ("preset"), presets);
    search (query ("cab"), cabs);
    search (query ("preset", 1), all);
    // The 31 cabs split into pages of 15, 15 and 1, so the third page holds a single record.
    search (query ("cab", 15, 3), lastPage);

    EXPECT_EQ (presets.total, 40);
    EXPECT_EQ (presets.records.size(), 15);
    EXPECT_EQ (presets.records[0]->name, "Preset 01 Crunch");
    EXPECT_EQ (presets.records[0]->genre, "Rock");

    EXPECT_EQ (cabs.total, 31);
    EXPECT_EQ (cabs.records.size(), 15);
    EXPECT_EQ (cabs.records[0]->cabType, "4x12");

    EXPECT_EQ (all.records.size(), 40);
    EXPECT_EQ (lastPage.records.size(), 1);

    ZibChangeSearchReply otherModel;
    // Model 16 searches with product code 11, which no preset in the catalogue matches.
    search (query ("preset"), otherModel, 16);
    EXPECT_EQ (otherModel.total, 0) << "the catalogue holds KR5 presets only";
}

TEST_F (ExchangeClientTest, TheServiceAnswersAnyPageNumberAndPageSize)
{
    // Page numbers and sizes whose products pass the largest int.
    const struct
    {
        const char* pageSize;
        const char* page;
        // The page count is 40 divided by the page size, rounded up: 3 for a size of 15 and 1 for
        // the huge sizes. A page past the end has no results but still reports the full total.
        int results, pages;
    } cases[] = {
        { "100000", "100000", 0, 1 },
        { "2147483647", "1", 40, 1 },
        { "2147483647", "2", 0, 1 },
        { "15", "2147483647", 0, 3 },
    };

    for (const auto& c : cases)
    {
        // The body is written by hand and the reply is read as plain JSON, so this checks the fake
        // service's own arithmetic without the client's parser.
        const auto reply = juce::JSON::parse (client.sendSearch (juce::String ("searchType=preset&product=13&itemsPerPage=")
                                                                 + c.pageSize + "&pageNumber=" + c.page));
        EXPECT_EQ ((int) reply["totalResults"], 40) << c.pageSize << " per page, page " << c.page;
        EXPECT_EQ ((int) reply["totalPages"], c.pages) << c.pageSize << " per page, page " << c.page;
        EXPECT_EQ (reply["results"].size(), c.results) << c.pageSize << " per page, page " << c.page;
    }
}

TEST_F (ExchangeClientTest, EveryFaultOfTheServiceGivesAnEmptyTab)
{
    for (auto fault : { Fault::serverError, Fault::malformedJson, Fault::jsonArray, Fault::resultsNotArray })
    {
        service.setFault (fault);
        ZibChangeSearchReply reply;
        search (query ("preset"), reply);

        EXPECT_TRUE (reply.records.isEmpty()) << (int) fault;
        EXPECT_FALSE (reply.results.isArray()) << (int) fault;
    }

    // Not a failure: each bare number becomes a record whose id reads as 0.
    service.setFault (Fault::numberElements);
    ZibChangeSearchReply numbers;
    search (query ("preset"), numbers);
    ASSERT_EQ (numbers.records.size(), 3);
    EXPECT_EQ (numbers.records[0]->id, 0);

    service.setFault (Fault::none);
    ZibChangeSearchReply unreachable;
    // Nothing is expected to listen on port 1, so sendSearch returns empty text and the parser
    // turns that into an empty tab.
    ZibChangeClient ("http://127.0.0.1:1/").parseSearchReply (ZibChangeClient ("http://127.0.0.1:1/").sendSearch ("terms="), 15, false, unreachable);
    EXPECT_EQ (unreachable.total, 0);
}

TEST_F (ExchangeClientTest, ADownloadHoldsTheServedBytesAndIsCounted)
{
    ZibChangeSearchReply presets, cabs;
    search (query ("preset"), presets);
    search (query ("cab"), cabs);

    for (auto* records : { &presets.records, &cabs.records })
    {
        // Comparing the pointers tells which of the two lists this pass is using.
        const auto cab = records == &cabs.records;
        const auto& result = *(*records)[2];
        // Read before the download, because downloadResult raises the count itself.
        const auto before = downloadsOf (cab, result.id);
        juce::MemoryBlock data;

        ASSERT_TRUE (client.downloadResult (cab, result, data)) << result.filename;
        EXPECT_EQ (data, service.getFile (cab, result.filename));
        EXPECT_GT (data.getSize(), 1000u);
        EXPECT_EQ (downloadsOf (cab, result.id), before + 1);

        // The count is sent after the file has arrived, so it has to be the last request in the
        // log.
        const auto requests = service.getServer().getRequests();
        EXPECT_EQ (requests.back().path, "/zib-edit/dl-count.php");
        EXPECT_EQ (requests.back().body, "id=" + juce::String (result.id) + "&searchType=" + (cab ? "cab" : "preset"));
    }

    // The earlier reply still holds the count from before the download, so the new one must show
    // exactly one more.
    ZibChangeSearchReply again;
    search (query ("preset"), again);
    EXPECT_EQ (again.records[2]->downloads, presets.records[2]->downloads + 1) << "the next search shows the count";
}

TEST_F (ExchangeClientTest, AFileNameWithSpacesIsSentAsOneEncodedSegment)
{
    auto catalogue = FakeExchangeService::makeStandardCatalogue (1, 0);
    catalogue[0].filename = "Warm Lead #2?.syx";
    // The service does offer this file, so the failure below can only be the client's refusal.
    service.setCatalogue (catalogue);

    juce::MemoryBlock data;
    EXPECT_FALSE (client.downloadFile (false, catalogue[0].filename, data)) << "'#' and '?' are refused";

    catalogue[0].filename = "Warm Lead (2).syx";
    service.setCatalogue (catalogue);
    ASSERT_TRUE (client.downloadFile (false, catalogue[0].filename, data));
    // In a path a space becomes %20, not the + used in a search body, and the brackets are encoded
    // too.
    EXPECT_EQ (service.getServer().getRequests().back().path, "/presets/Warm%20Lead%20%282%29.syx");
    EXPECT_EQ (data, service.getFile (false, catalogue[0].filename));
}

TEST_F (ExchangeClientTest, AFailedDownloadReturnsFalseAndIsNotCounted)
{
    ZibChangeSearchReply presets;
    search (query ("preset"), presets);
    // A copy, so that each case can change the file name while keeping a valid id.
    const auto result = *presets.records[0];

    struct Case
    {
        const char* what;
        juce::String fileName;
        Fault fault;
        // Separates names refused before sending from downloads that reach the server and fail
        // there.
        bool requested;
    };

    const Case cases[] = {
        { "a name that climbs out", "../../etc/passwd", Fault::none, false },
        { "a name with a backslash", "..\\x.syx", Fault::none, false },
        { "a name with a slash", "sub/x.syx", Fault::none, false },
        { "a control character", "a\x01.syx", Fault::none, false },
        { "an empty name", "", Fault::none, false },
        { "an unknown file", "missing.syx", Fault::none, true },
        { "a server error", result.filename, Fault::serverError, true },
        { "a truncated file", result.filename, Fault::truncatedDownload, true },
    };

    for (const auto& c : cases)
    {
        service.setFault (c.fault);
        // Taken anew for each case, since the log keeps growing through the loop.
        const auto requestsBefore = service.getServer().getRequests().size();
        auto attempt = result;
        attempt.filename = c.fileName;
        juce::MemoryBlock data;

        EXPECT_FALSE (client.downloadResult (false, attempt, data)) << c.what;
        // This matters most for the truncated file: the part that did arrive must not be handed to
        // the caller.
        EXPECT_TRUE (data.isEmpty()) << c.what;
        // A failed download adds exactly one request, so it is neither tried again nor followed by
        // a count.
        EXPECT_EQ (service.getServer().getRequests().size(), requestsBefore + (c.requested ? 1 : 0)) << c.what;
        EXPECT_EQ (service.getServer().countRequests ("/zib-edit/dl-count.php"), 0) << c.what;
    }
}

TEST_F (ExchangeClientTest, AStalledDownloadEndsOnTheClockAndIsNotCounted)
{
    ZibChangeSearchReply presets;
    search (query ("preset"), presets);
    const auto& result = *presets.records[0];
    // Set after the search, which still needs a normal answer.
    service.setFault (Fault::stalledDownload);

    // The client's time limit runs on this clock, so the stall can end without the test waiting in
    // real time.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    juce::MemoryBlock data;
    // Starts as true, so the false below has to come from the call.
    bool done = true;

    {
        // The download blocks this thread, so the breaker must exist before it starts. The inner
        // scope ends the breaker before the checks read the server's log.
        StallBreaker breaker (clock, service.getServer(), "/presets/" + result.filename);
        done = client.downloadResult (false, result, data);
    }

    EXPECT_FALSE (done);
    EXPECT_TRUE (data.isEmpty());
    EXPECT_EQ (service.getServer().countRequests ("/zib-edit/dl-count.php"), 0);
}

TEST_F (ExchangeClientTest, AHostileFileNameFromTheServiceIsNeverRequested)
{
    service.setFault (Fault::hostileFileName);
    ZibChangeSearchReply presets;
    search (query ("preset"), presets);
    // Parsing accepts the record with its name unchanged in standing; the name is refused later,
    // when the download is asked for.
    ASSERT_FALSE (presets.records.isEmpty());

    juce::MemoryBlock data;
    EXPECT_FALSE (client.downloadResult (false, *presets.records[0], data));
    EXPECT_EQ (service.getServer().getRequests().size(), 1u) << "only the search";
}

TEST_F (ExchangeClientTest, ACountForANegativeIdSendsNothing)
{
    // No search has run here, so the log starts empty and its single entry must belong to the
    // second call.
    client.sendDownloadCount (true, -1);
    client.sendDownloadCount (true, 5003);

    const auto requests = service.getServer().getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].body, "id=5003&searchType=cab");
}

TEST (ExchangeClientReply, ADeeplyNestedReplyIsRefusedNotParsed)
{
    // JUCE's parser recurses once per "[": this many overflow the stack.
    const auto deep = "{\"totalResults\": 1, \"results\": " + juce::String::repeatedString ("[", 300000);
    ZibChangeSearchReply reply;
    // Placed in advance to show that a refused reply also clears the records of an earlier one.
    reply.records.add (std::make_unique<ZibChangeResult>());

    // The depth has to be checked before the JSON parser sees the text, since a stack overflow
    // would end the whole test program instead of failing one test.
    const auto result = ZibChangeClient::parseSearchReply (deep, 15, false, reply);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("could not be read")) << result.getErrorMessage();
    EXPECT_EQ (reply.total, 0);
    EXPECT_TRUE (reply.records.isEmpty());
    EXPECT_FALSE (reply.results.isArray());
}

TEST (ExchangeClientReply, NumbersOutOfRangeMakeTheReplyMalformed)
{
    const juce::String good = R"({"id": 5, "name": "Lead", "downloads": 3})";
    // One number that does not fit an int spoils the whole reply, even when the records before it
    // are good. 2147483648 is one above the largest int, and 4294967296 is 2 to the power of 32,
    // which would turn into 0 if cut to 32 bits. Numbers written as text are held to the same
    // limit.
    const char* bad[] = {
        R"({"totalResults": 1234567890123456789012, "results": [{"id": 5}]})",
        R"({"totalResults": 1e300, "results": [{"id": 5}]})",
        R"({"totalResults": 2147483648, "results": [{"id": 5}]})",
        R"({"totalResults": "99999999999999999999", "results": [{"id": 5}]})",
        R"({"totalResults": 2, "results": [{"id": 5}, {"id": -1e300}]})",
        R"({"totalResults": 2, "results": [{"id": 5}, {"id": 7, "downloads": 4294967296}]})",
        R"({"totalResults": 1, "results": [{"id": 5, "downloads": 1e99999999999}]})",
    };

    for (const auto* text : bad)
    {
        ZibChangeSearchReply reply;
        EXPECT_TRUE (ZibChangeClient::parseSearchReply (text, 15, false, reply).failed()) << text;
        EXPECT_EQ (reply.total, 0) << text;
        EXPECT_TRUE (reply.records.isEmpty()) << text;
        EXPECT_FALSE (reply.results.isArray()) << text;
    }

    ZibChangeSearchReply reply;
    // The largest int itself is accepted, and the total may be far greater than the number of
    // records on the page.
    ASSERT_TRUE (ZibChangeClient::parseSearchReply ("{\"totalResults\": 2147483647, \"results\": [" + good + "]}", 15, false, reply).wasOk());
    EXPECT_EQ (reply.total, 2147483647);
    ASSERT_EQ (reply.records.size(), 1);
    EXPECT_EQ (reply.records[0]->id, 5);
    EXPECT_EQ (reply.records[0]->downloads, 3);
}

TEST_F (ExchangeClientTest, ASearchThatFailsSaysWhy)
{
    juce::String failure;
    EXPECT_TRUE (ZibChangeClient ("http://127.0.0.1:1/").sendSearch ("terms=", &failure).isEmpty());
    // The reason in the middle comes from the failed connection and may vary, so just the start
    // and end are fixed.
    EXPECT_TRUE (failure.startsWith ("Could not reach 127.0.0.1: ")) << failure;
    EXPECT_TRUE (failure.endsWith (". Check the address in Preferences.")) << failure;

    service.setFault (Fault::serverError);
    // Emptied first, so that the message checked next must come from this call.
    failure.clear();
    EXPECT_TRUE (client.sendSearch ("terms=", &failure).isEmpty());
    EXPECT_EQ (failure, "Could not reach 127.0.0.1: the server answered 500. Check the address in Preferences.");

    service.setFault (Fault::malformedJson);
    failure.clear();
    // Sending and reading fail separately: a malformed answer is still an answer, so sendSearch
    // reports nothing and it is parseSearchReply that fails.
    const auto reply = client.sendSearch ("terms=", &failure);
    EXPECT_TRUE (failure.isEmpty()) << "the service answered";
    ZibChangeSearchReply parsed;
    EXPECT_TRUE (ZibChangeClient::parseSearchReply (reply, 15, false, parsed).failed());
}

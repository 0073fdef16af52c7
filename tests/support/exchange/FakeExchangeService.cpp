/*
 * Answers the exchange's HTTP requests from data held in memory. setCatalogue() turns a list of
 * entries into SysEx files kept under "presets/" or "cabs/" keys, and the handlers set up in the
 * constructor decode each request, look at the chosen fault and then search, count or fetch.
 * Catalogue, files and fault are shared by those handlers and the test's own calls, so they are
 * read and replaced under one lock. Some faults replace an answer before any work is done, others
 * change the ordinary answer on its way out.
 */
#include "FakeExchangeService.h"

#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "protocol/DeviceModels.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr juce::uint8 kr5Model = 18;

/** The text with each "%XX" made the byte it stands for, read as LocalHttpServer::textOf()
    reads a client's bytes: the escapes may make any bytes, valid UTF-8 or not. */
juce::String removeEscapes (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    const auto length = text.getNumBytesAsUTF8();
    // Going through uint8 keeps a byte above 127 from turning into a negative character. The
    // result is below zero for anything that is not a hex digit.
    const auto hexAt = [utf8] (size_t i) { return juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) utf8[i]); };
    juce::MemoryBlock bytes;

    for (size_t i = 0; i < length; ++i)
    {
        auto byte = utf8[i];

        // Both digits must lie inside the text, so a cut or malformed escape such as "%4" or "%zz"
        // stays as it is, percent sign included.
        if (byte == '%' && i + 2 < length && hexAt (i + 1) >= 0 && hexAt (i + 2) >= 0)
        {
            // "%2F" gives (2 << 4) | 15 = 47, the slash. The loop's own step passes the percent
            // sign, the added 2 pass the digits.
            byte = (char) ((hexAt (i + 1) << 4) | hexAt (i + 2));
            i += 2;
        }

        bytes.append (&byte, 1);
    }

    return LocalHttpServer::textOf (bytes.getData(), bytes.getSize());
}

/** The form fields of a body: names and values decoded ("+" a blank, "%XX" a byte). */
juce::StringPairArray parseForm (const juce::String& body)
{
    juce::StringPairArray fields;

    // The body is split before anything is decoded, so an escaped "&" or "=" inside a value cannot
    // cut it in two. A pair without "=" becomes a name with an empty value, and a repeated name
    // keeps its last value.
    for (const auto& pair : juce::StringArray::fromTokens (body, "&", {}))
    {
        // Plus signs turn into blanks before the escapes are decoded. The other way round, a real
        // plus sent as "%2B" would be lost as well.
        auto decode = [] (const juce::String& text) { return removeEscapes (text.replaceCharacter ('+', ' ')); };
        fields.set (decode (pair.upToFirstOccurrenceOf ("=", false, false)), decode (pair.fromFirstOccurrenceOf ("=", false, false)));
    }

    return fields;
}

// Builds the entry as a search result. Cabs and presets carry different keys after the common
// ones; product and setup only serve to filter and are not sent. The returned var holds the
// reference that keeps the object alive.
juce::var toJson (const FakeExchangeService::Item& item)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("id", item.id);
    object->setProperty ("author", item.author);
    object->setProperty ("name", item.name);
    object->setProperty ("date", item.date);
    object->setProperty ("downloads", item.downloads);
    object->setProperty ("sonofit", item.sonofit);
    object->setProperty ("description", item.description);
    object->setProperty ("filename", item.filename);

    if (item.cab)
    {
        object->setProperty ("cabtype", item.cabType);
        object->setProperty ("finedex", item.finedex);
        object->setProperty ("live", item.live);
    }
    else
    {
        object->setProperty ("fw", item.fw);
        object->setProperty ("genre", item.genre);
        object->setProperty ("artist", item.artist);
        object->setProperty ("song", item.song);
        object->setProperty ("instrument", item.instrument);
    }

    return juce::var (object);
}

/** True when the item matches the terms in the field (0 all fields, 1 name, 2 description,
    3 author, 4 band/song/player, 5 genre). */
bool matchesTerms (const FakeExchangeService::Item& item, int field, const juce::String& terms)
{
    if (terms.isEmpty())
        return true;

    auto has = [&] (const juce::String& text) { return text.containsIgnoreCase (terms); };

    switch (field)
    {
        // A field searches its own text alone, so genre terms find no cab without a genre. The cab
        // type is looked at only by the default case, which also takes any field number not
        // listed.
        case 1:  return has (item.name);
        case 2:  return has (item.description);
        case 3:  return has (item.author);
        case 4:  return has (item.artist) || has (item.song) || has (item.instrument);
        case 5:  return has (item.genre);
        default: return has (item.name) || has (item.description) || has (item.author) || has (item.artist)
                        || has (item.song) || has (item.instrument) || has (item.genre) || has (item.cabType);
    }
}

// Orders two result values for the sort. If either is text, both are compared as text with runs of
// digits taken as numbers, so "Song 9" comes before "Song 10"; otherwise numbers and flags are
// compared as doubles. A key that no result has gives equal values throughout, which leaves the
// order alone.
bool lessBy (const juce::var& a, const juce::var& b)
{
    if (a.isString() || b.isString())
        return a.toString().compareNatural (b.toString()) < 0;

    return (double) a < (double) b;
}

LocalHttpServer::Route serverErrorPage()
{
    return LocalHttpServer::text ("<html><body><h1>500 Internal Server Error</h1></body></html>", 500, "text/html");
}

// Wraps the words in a header message that announces their count, data messages and an end message
// with the checksum over all the words. The count travels as 16 bits, so more than 65535 words
// would not be announced correctly.
juce::MemoryBlock wordsToPresetFile (const std::vector<juce::uint16>& words)
{
    juce::MemoryOutputStream out;
    juce::MidiMessage message;
    buildPresetHeader (message, kr5Model, { 0, 0, (juce::uint16) words.size() });
    out.write (message.getRawData(), (size_t) message.getRawDataSize());

    // Each data message takes up to 1024 words and the last one takes the rest: 2500 words go out
    // as 1024, 1024 and 452.
    for (size_t first = 0; first < words.size(); first += 1024)
    {
        buildPresetDataMessage (message, kr5Model, (int) juce::jmin ((size_t) 1024, words.size() - first), words.data() + first);
        out.write (message.getRawData(), (size_t) message.getRawDataSize());
    }

    buildPresetEndMessage (message, kr5Model, xorChecksum16 (words.data(), words.size()));
    out.write (message.getRawData(), (size_t) message.getRawDataSize());
    return out.getMemoryBlock();
}
} // namespace

//==============================================================================
FakeExchangeService::FakeExchangeService() : server (std::make_unique<LocalHttpServer>())
{
    // The catalogue is in place before the first handler is registered, so no request can meet an
    // empty one.
    setCatalogue (makeStandardCatalogue());
    server->setHandler ("/zib-edit/search2.php", [this] (const auto& request) { return answerSearch (request); });
    server->setHandler ("/zib-edit/dl-count.php", [this] (const auto& request) { return answerCount (request); });
    server->setHandler ("/presets/", [this] (const auto& request) { return answerFile (request, false); });
    server->setHandler ("/cabs/", [this] (const auto& request) { return answerFile (request, true); });
}

FakeExchangeService::~FakeExchangeService()
{
    // The server goes first because its handlers use this object. Left to the member order it
    // would be destroyed last, after the lock, the catalogue and the files its handlers read.
    server.reset();
}

juce::String FakeExchangeService::getServerAddress() const
{
    return server->url ("/");
}

void FakeExchangeService::setFault (Fault newFault)
{
    const juce::ScopedLock sl (lock);
    fault = newFault;
}

void FakeExchangeService::setCatalogue (const std::vector<Item>& items)
{
    std::map<juce::String, juce::MemoryBlock> newFiles;

    // The files are made before the lock is taken, so requests wait only for the exchange of the
    // two containers. Two entries of one kind with the same file name share one file, the later
    // entry's.
    for (const auto& item : items)
        newFiles[(item.cab ? "cabs/" : "presets/") + item.filename] = item.cab ? makeCabFile (item.name, item.id)
                                                                               : makePresetFile (item.name, item.id);

    const juce::ScopedLock sl (lock);
    // Both change under the same lock, so a search cannot list entries of one catalogue while
    // downloads come from another.
    catalogue = items;
    files = std::move (newFiles);
}

std::vector<FakeExchangeService::Item> FakeExchangeService::getCatalogue() const
{
    const juce::ScopedLock sl (lock);
    return catalogue;
}

juce::MemoryBlock FakeExchangeService::getFile (bool cab, const juce::String& fileName) const
{
    const juce::ScopedLock sl (lock);
    // find() leaves the map as it is for an unknown name, where operator[] would add an empty
    // file. The caller gets a copy that a later setCatalogue() does not touch.
    const auto found = files.find ((cab ? "cabs/" : "presets/") + fileName);
    return found != files.end() ? found->second : juce::MemoryBlock();
}

juce::StringArray FakeExchangeService::getSearchBodies() const
{
    juce::StringArray bodies;

    // The bodies come from the server's own record of requests, still encoded as they were sent;
    // searches answered with a fault are included.
    for (const auto& request : server->getRequests())
        if (request.path == "/zib-edit/search2.php")
            bodies.add (request.body);

    return bodies;
}

std::vector<FakeExchangeService::Item> FakeExchangeService::makeStandardCatalogue (int presetCount, int cabCount)
{
    static const char* const genres[] = { "Rock", "Blues", "Metal", "Jazz", "Country" };
    static const char* const authors[] = { "Dana Holt", "Ravi Menon", "Lou Ferrante", "Kim Sato" };
    static const char* const cabTypes[] = { "4x12", "2x12", "1x12", "4x10" };
    std::vector<Item> items;

    // Each property cycles with its own period, which gives filters and sorts varied but
    // repeatable data. Entry 30, for example, is dated 2025-07-03 (30 % 12 = 6, 30 % 28 = 2), and
    // days stop at 28 so that every month has them.
    for (int i = 0; i < presetCount; ++i)
    {
        Item item;
        item.id = 1000 + i;
        item.name = "Preset " + juce::String (i + 1).paddedLeft ('0', 2) + (i % 3 == 0 ? " Crunch" : " Clean");
        item.author = authors[i % 4];
        item.date = "2025-" + juce::String (1 + i % 12).paddedLeft ('0', 2) + "-" + juce::String (1 + i % 28).paddedLeft ('0', 2);
        item.fw = "2." + juce::String (i % 5).paddedLeft ('0', 2);
        item.genre = genres[i % 5];
        item.artist = "Band " + juce::String (i % 7);
        item.song = "Song " + juce::String (i);
        item.instrument = i % 2 == 0 ? "Guitar" : "Bass";
        item.description = "A " + juce::String (genres[i % 5]).toLowerCase() + " sound for the KR5, number " + juce::String (i + 1) + ".";
        item.filename = "preset_" + juce::String (item.id) + ".syx";
        item.setup = 1 + i % 8;
        item.sonofit = i % 4 == 0;
        // 37 and 101 share no factor, so the first 101 presets all have different counts (0, 37,
        // 74, 10 and so on) and a sort by downloads has no ties.
        item.downloads = (i * 37) % 101;
        items.push_back (item);
    }

    for (int i = 0; i < cabCount; ++i)
    {
        Item item;
        // Cab ids start far above the preset ids, so the two ranges stay apart for up to 4000
        // presets.
        item.id = 5000 + i;
        item.cab = true;
        item.product = 0;
        item.name = "Cab " + juce::String (i + 1).paddedLeft ('0', 2) + " " + cabTypes[i % 4];
        item.author = authors[(i + 1) % 4];
        item.date = "2024-" + juce::String (1 + i % 12).paddedLeft ('0', 2) + "-15";
        item.cabType = cabTypes[i % 4];
        item.finedex = i % 2 == 1;
        item.sonofit = i % 3 == 0;
        item.live = i % 5 == 0;
        item.description = "Captured " + juce::String (cabTypes[i % 4]) + " cabinet.";
        item.filename = "cab_" + juce::String (item.id) + ".syx";
        item.downloads = (i * 13) % 57;
        items.push_back (item);
    }

    return items;
}

juce::MemoryBlock FakeExchangeService::makePresetFile (const juce::String& name, int salt)
{
    PresetTranslatorDed3 writer ({});

    // A translator that cannot make the image leads to an empty block, which answerFile() later
    // reports as 404.
    if (! writer.initImage (kr5Model) || ! writer.translate (kr5Model))
        return {};

    const auto& image = writer.getOutputImage();
    std::vector<juce::uint16> words (image.getSize() / 2);
    auto* bytes = static_cast<const juce::uint8*> (image.getData());

    // Joins the image's bytes low byte first: 0x55 followed by 0xAA becomes 0xAA55.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (juce::uint16) (bytes[2 * i] | (bytes[2 * i + 1] << 8));

    // The name lives in bytes 8 to 38, marked by the name tag in word 1, ended by a zero byte.
    constexpr size_t tagWord = 1, nameByte = 8, nameLength = 31;
    constexpr juce::uint16 nameTag = 0xAA55;

    // The name and its closing zero need 8 + 31 + 1 = 40 bytes, so an image below 20 words is
    // refused before anything is written.
    if (words.size() * 2 < nameByte + nameLength + 1)
        return {};

    words[tagWord] = nameTag;
    auto* wordBytes = reinterpret_cast<juce::uint8*> (words.data());
    const auto* utf8 = name.toRawUTF8();

    // Writes 32 bytes whatever the name's length, so nothing of the image's former name stays
    // behind. "Preset 01 Crunch" fills bytes 8 to 23 and zeros follow up to 39; a longer name is
    // cut after 31 bytes.
    for (size_t i = 0; i <= nameLength; ++i)
        wordBytes[nameByte + i] = i < nameLength && i < std::strlen (utf8) ? (juce::uint8) utf8[i] : 0;

    // The low 16 bits of the salt make files differ even under one name. This has to come before
    // the messages are built, as their checksum covers this word too.
    if (! words.empty())
        words.back() = (juce::uint16) salt;

    return wordsToPresetFile (words);
}

juce::MemoryBlock FakeExchangeService::makeCabFile (const juce::String& name, int salt)
{
    std::vector<double> samples (256);

    // A decaying cosine that starts at 1. The salt sets the decay (8 to 12 samples) and the pitch
    // (0.30 to 0.36 radians a sample): 5003 gives 11 and 0.35. The pair repeats only after 35
    // salts, so the 31 standard cabs all differ.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::exp (-(double) i / (8.0 + salt % 5)) * std::cos ((double) i * (0.3 + 0.01 * (salt % 7)));

    CabImage image;
    DeviceVersionInfo device;
    device.model = kr5Model;
    device.major = 3;
    juce::MemoryBlock file;

    // The messages are built only from an image that succeeded, and a failure of either step gives
    // an empty block instead of part of a file.
    if (! buildCabImage (samples, CabImage::standardTag, name, CabImage::standardWords, image)
        || ! buildCabMessages (image, 2, 0, device, nullptr, file))
        return {};

    return file;
}

//==============================================================================
LocalHttpServer::Route FakeExchangeService::answerSearch (const LocalHttpServer::Request& request)
{
    const auto form = parseForm (request.body);
    const juce::ScopedLock sl (lock);

    // These faults answer at once, whatever the form asks for. The file name and held search
    // faults need real results and are applied further down; download faults leave searches alone.
    switch (fault)
    {
        case Fault::serverError:     return serverErrorPage();
        case Fault::malformedJson:   return LocalHttpServer::text ("{\"totalResults\": 12, \"results\": [", 200, "application/json");
        case Fault::jsonArray:       return LocalHttpServer::text ("[1, 2, 3]", 200, "application/json");
        case Fault::resultsNotArray: return LocalHttpServer::text ("{\"totalPages\": 1, \"totalResults\": 3, \"results\": {\"id\": 1}}", 200, "application/json");
        case Fault::numberElements:  return LocalHttpServer::text ("{\"totalPages\": 1, \"totalResults\": 3, \"results\": [1, 2, 3]}", 200, "application/json");
        case Fault::deeplyNested:
            return LocalHttpServer::text ("{\"totalResults\": 1, \"results\": " + juce::String::repeatedString ("[", 300000), 200, "application/json");
        case Fault::longNumber:
            return LocalHttpServer::text ("{\"totalResults\": 12345678901234567890123, \"results\": [{\"id\": 1}]}", 200, "application/json");
        default: break;
    }

    // A field missing from the form reads as empty text or 0. Standard presets have product 13, so
    // a preset search without a product finds none of them, while the cabs, with product 0, are
    // still found.
    const auto cab = form["searchType"] == "cab";
    const auto product = form["product"].getIntValue();
    const auto field = form["field"].getIntValue();
    const auto setup = form["setup"].getIntValue();
    const auto terms = form["terms"].trim();
    const auto filterText = form["filterText"].trim();

    juce::Array<juce::var> matches;

    for (const auto& item : catalogue)
    {
        if (item.cab != cab || item.product != product || ! matchesTerms (item, field, terms))
            continue;

        if (! cab && setup != 0 && item.setup != setup + 1)
            continue;

        // The filter text narrows what the terms have found and looks in all fields, whichever
        // field the terms were limited to.
        if (filterText.isNotEmpty() && ! matchesTerms (item, 0, filterText))
            continue;

        auto json = toJson (item);

        // Only the reply's copy of the name changes; the catalogue and the served files keep
        // theirs.
        if (fault == Fault::hostileFileName)
            json.getDynamicObject()->setProperty ("filename", "../../../etc/" + item.filename);

        matches.add (json);
    }

    // Without a sort key the results stay in catalogue order. Sorting backwards swaps the operands
    // instead of negating the result, so equal values still compare as equal and keep their
    // catalogue order.
    if (const auto sortBy = form["sortBy"]; sortBy.isNotEmpty())
    {
        const juce::Identifier key (sortBy);
        const auto forwards = form["isSortedForwards"] == "1";
        std::stable_sort (matches.begin(), matches.end(),
                          [&] (const juce::var& a, const juce::var& b) { return forwards ? lessBy (a[key], b[key]) : lessBy (b[key], a[key]); });
    }

    // Any page number and page size of the request: the page's place is counted wide enough for
    // their product, and a page beyond the results is empty.
    const auto total = (juce::int64) matches.size();
    const auto perPage = (juce::int64) form["itemsPerPage"].getIntValue();
    const auto page = (juce::int64) juce::jmax (1, form["pageNumber"].getIntValue());
    // With 40 matches and 15 a page, page 3 starts at 30 and holds 10, while page 4 starts at min
    // (40, 45) = 40 and holds none. A page size of 0 or less puts everything on one page.
    const auto first = perPage > 0 ? juce::jmin (total, (page - 1) * perPage) : 0;
    const auto count = perPage > 0 ? juce::jmin (total - first, perPage) : total;

    juce::Array<juce::var> pageResults;

    for (auto i = first; i < first + count; ++i)
        pageResults.add (matches[(int) i]);

    auto* reply = new juce::DynamicObject();
    // Rounds up: (40 + 14) / 15 = 3 pages. No matches give 0 pages when a page size is set, but 1
    // without one.
    reply->setProperty ("totalPages", perPage > 0 ? (int) ((total + perPage - 1) / perPage) : 1);
    reply->setProperty ("totalResults", (int) total);
    reply->setProperty ("results", pageResults);
    auto route = LocalHttpServer::text (juce::JSON::toString (juce::var (reply), true), 200, "application/json");
    // The wait is only marked in the route, so the lock is free again before the server holds the
    // answer back.
    route.stallBeforeHeaders = fault == Fault::heldSearch;
    return route;
}

LocalHttpServer::Route FakeExchangeService::answerCount (const LocalHttpServer::Request& request)
{
    const auto form = parseForm (request.body);
    const juce::ScopedLock sl (lock);

    if (fault == Fault::serverError)
        return serverErrorPage();

    const auto cab = form["searchType"] == "cab";
    const auto id = form["id"].getIntValue();

    // Counts on the catalogue entry itself, hence the non-const reference: later searches and
    // getCatalogue() see the new number. An unknown id is still a 200 answer, with success false.
    for (auto& item : catalogue)
    {
        if (item.cab == cab && item.id == id)
        {
            ++item.downloads;
            return LocalHttpServer::text ("{\"success\": true, \"message\": \"counted\"}", 200, "application/json");
        }
    }

    return LocalHttpServer::text ("{\"success\": false, \"message\": \"unknown id\"}", 200, "application/json");
}

LocalHttpServer::Route FakeExchangeService::answerFile (const LocalHttpServer::Request& request, bool cab)
{
    const auto name = removeEscapes (request.path.fromFirstOccurrenceOf (cab ? "/cabs/" : "/presets/", false, false)
                                         .replaceCharacter ('+', ' '));
    // getFile() takes and frees the lock itself and hands back a copy, so the file stays whole
    // even if the catalogue is replaced before the lock is taken again below.
    const auto file = getFile (cab, name);
    const juce::ScopedLock sl (lock);

    // Checked before the file, so this fault also answers 500 for names that do not exist.
    if (fault == Fault::serverError)
        return serverErrorPage();

    if (file.isEmpty())
        return LocalHttpServer::text ("<html><body><h1>404 Not Found</h1></body></html>", 404, "text/html");

    auto route = LocalHttpServer::bytes (file);

    // Half is rounded down: a file of 1001 bytes breaks off or stalls after 500.
    if (fault == Fault::truncatedDownload)
        route.truncateAfter = (int) file.getSize() / 2;
    else if (fault == Fault::stalledDownload)
        route.stallAfter = (int) file.getSize() / 2;

    return route;
}

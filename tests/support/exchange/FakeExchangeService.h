#pragma once

#include "support/LocalHttpServer.h"

/**
    A stand-in for the online preset and cab exchange on a LocalHttpServer (127.0.0.1, a free
    port), for the tests and the developer program dev/exchange-server.

    It answers "zib-edit/search2.php" from a catalogue of presets and cabs (filtered by search
    type, product code, field and terms, setup and filter text; sorted by any result key; paged),
    counts downloads at "zib-edit/dl-count.php" (later searches show them) and serves the
    catalogue's files under "presets/" and "cabs/": real KR5 preset and cab SysEx files. Fault
    switches make it misbehave in the ways a real service might.
*/
class FakeExchangeService
{
public:
    /** One catalogue entry. */
    struct Item
    {
        int id = 0;
        bool cab = false;
        int product = 13;
        int setup = 1;
        int downloads = 0;
        juce::String name, author, date, fw, genre, artist, song, instrument, cabType, description, filename;
        bool finedex = false, sonofit = false, live = false;
    };

    enum class Fault
    {
        none,
        serverError,        ///< every path answers 500 with an HTML page
        malformedJson,      ///< searches answer text that is not JSON
        jsonArray,          ///< searches answer a JSON array
        resultsNotArray,    ///< "results" is an object
        numberElements,     ///< the elements of "results" are numbers
        deeplyNested,       ///< searches answer "results" followed by 300000 "["
        longNumber,         ///< the total of a search has 23 digits
        hostileFileName,    ///< every result's file name climbs out of its folder
        truncatedDownload,  ///< files announce their length and break off half way
        stalledDownload,    ///< files send half and then wait until released
        heldSearch          ///< searches answer as usual, but only once released
    };

    /** Starts the service on a server of its own with the standard catalogue: 40 KR5 presets and
        31 cabs. */
    FakeExchangeService();
    ~FakeExchangeService();

    /** "http://127.0.0.1:<port>/": the value of the EXCHANGE_SERVER setting for this service. */
    juce::String getServerAddress() const;

    LocalHttpServer& getServer() noexcept { return *server; }

    void setFault (Fault newFault);

    /** Replaces the catalogue (files are made for the new entries). */
    void setCatalogue (const std::vector<Item>& items);

    /** The catalogue with its download counts as they are now. */
    std::vector<Item> getCatalogue() const;

    /** The file the service serves for a catalogue entry's file name (empty when unknown). */
    juce::MemoryBlock getFile (bool cab, const juce::String& fileName) const;

    /** The bodies of the searches received so far, in order. */
    juce::StringArray getSearchBodies() const;

    /** The standard catalogue. */
    static std::vector<Item> makeStandardCatalogue (int presetCount = 40, int cabCount = 31);

    /** A KR5 preset SysEx file named name, its data varied by salt. */
    static juce::MemoryBlock makePresetFile (const juce::String& name, int salt);

    /** A KR5 cab SysEx file of a short impulse response named name, varied by salt. */
    static juce::MemoryBlock makeCabFile (const juce::String& name, int salt);

private:
    LocalHttpServer::Route answerSearch (const LocalHttpServer::Request& request);
    LocalHttpServer::Route answerCount (const LocalHttpServer::Request& request);
    LocalHttpServer::Route answerFile (const LocalHttpServer::Request& request, bool cab);

    std::unique_ptr<LocalHttpServer> server;
    mutable juce::CriticalSection lock;
    std::vector<Item> catalogue;
    std::map<juce::String, juce::MemoryBlock> files;
    Fault fault = Fault::none;

    JUCE_DECLARE_NON_COPYABLE (FakeExchangeService)
};

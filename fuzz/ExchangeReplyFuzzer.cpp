// A search reply of the preset and cab exchange through ZibChangeClient::parseSearchReply (and so
// through JsonReader), for the presets and the cabs tab at a page size of 15 and of all. Beyond
// the sanitizers it checks that a refusal says why and leaves an empty page, and that a reply
// that reads has one record per element of its results, numbered from 0.

#include "FuzzSupport.h"

#include "exchange/ZibChangeClient.h"

namespace
{
using FuzzSupport::require;

void readReply (const juce::String& text, int itemsPerPage, bool forCabs)
{
    ZibChangeSearchReply reply;
    const auto result = ZibChangeClient::parseSearchReply (text, itemsPerPage, forCabs, reply);

    if (result.failed())
    {
        require (result.getErrorMessage().isNotEmpty(), "a refused reply says why");
        require (reply.total == 0 && reply.records.isEmpty() && ! reply.results.isArray(),
                 "a refused reply leaves an empty page");
        return;
    }

    require (reply.records.size() == (reply.results.isArray() ? reply.results.size() : 0),
             "a reply that reads has one record per result");

    for (int i = 0; i < reply.records.size(); ++i)
        require (reply.records[i]->row == i, "the records are numbered from 0");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    for (const auto forCabs : { false, true })
    {
        readReply (text, 15, forCabs);
        readReply (text, 1, forCabs);
    }

    return 0;
}

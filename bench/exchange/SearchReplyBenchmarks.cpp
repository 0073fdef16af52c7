// A search reply of 5,000 results (results per page "All"), as the exchange service sends it:
// parsed into the tab's records, handed to the result table and the table's visible rows painted,
// all in one run, as the exchange dialog does when such a page arrives. The goal is under 100 ms.

#include "exchange/ZibChangeClient.h"
#include "exchange/ZibChangeTableListBox.h"
#include "skin/SkinManager.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int resultCount = 5000;

/** The JSON text of a reply with every preset of the search on one page. */
juce::String makeReply()
{
    juce::Array<juce::var> results;

    for (int i = 0; i < resultCount; ++i)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("id", 100000 + i);
        object->setProperty ("author", "Author " + juce::String (i % 97));
        object->setProperty ("name", "Preset number " + juce::String (i) + " with a longer name");
        object->setProperty ("date", "2025-03-14");
        object->setProperty ("downloads", (i * 37) % 1001);
        object->setProperty ("fw", "2.05");
        object->setProperty ("genre", "Rock");
        object->setProperty ("artist", "Some Band " + juce::String (i % 13));
        object->setProperty ("song", "Song " + juce::String (i));
        object->setProperty ("instrument", "Guitar");
        object->setProperty ("sonofit", i % 2 == 0);
        object->setProperty ("live", false);
        object->setProperty ("description", "A description of the preset that runs over a few words, as users write them.");
        object->setProperty ("filename", "preset_" + juce::String (i) + ".syx");
        results.add (juce::var (object));
    }

    auto* reply = new juce::DynamicObject();
    reply->setProperty ("totalPages", 1);
    reply->setProperty ("totalResults", resultCount);
    reply->setProperty ("results", results);
    return juce::JSON::toString (juce::var (reply), true);
}

void parseAndPaintAll (benchmark::State& state)
{
    SkinManager skin;

    if (! BuiltInSkin::load (skin))
    {
        state.SkipWithError ("the built-in skin did not load");
        return;
    }

    const auto* element = SkinManager::findWidget (*skin.getSection ("ZibChangeDlg"), "tableListBoxPresets");
    ZibChangeTableListBox table (*element, &skin);
    table.setBounds (0, 0, 1007, 318);
    const auto reply = makeReply();
    juce::Image image (juce::Image::ARGB, table.getWidth(), table.getHeight(), true);

    for (auto _ : state)
    {
        ZibChangeSearchReply parsed;
        ZibChangeClient::parseSearchReply (reply, 1, false, parsed);
        table.setResults (parsed.results, true);

        juce::Graphics g (image);
        table.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (parsed.records.size());
    }

    if (table.getNumRows() != resultCount)
        state.SkipWithError ("the table did not take every result");

    state.counters["results"] = resultCount;
}
} // namespace

BENCHMARK (parseAndPaintAll)->Unit (benchmark::kMillisecond);

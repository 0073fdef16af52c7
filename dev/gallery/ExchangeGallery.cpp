#include "ExchangeGallery.h"

#include "exchange/ZibChangeClient.h"
#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "skin/SkinValues.h"
#include "support/exchange/FakeExchangeService.h"

namespace
{
/** Page 1 of a search of the stand-in service, for presets or cabs. */
void searchFirstPage (bool cabs, ZibChangeSearchReply& reply)
{
    FakeExchangeService service;
    const ZibChangeClient client (service.getServerAddress());
    ZibChangeTabQuery query;
    query.searchType = cabs ? "cab" : "preset";
    query.page = 1;
    ZibChangeClient::SearchInputs inputs;
    inputs.product = 18;
    ZibChangeClient::parseSearchReply (client.sendSearch (ZibChangeClient::buildSearchBody (query, inputs)),
                                       query.itemsPerPage, cabs, reply);
}

/** A result table with page 1 of the service, the third row selected, or empty. */
GalleryEntry resultTable (const char* name, bool cabs)
{
    return { "ZibChangeDlg", name, { "page", "empty" },
             [cabs] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 auto table = std::make_unique<ZibChangeTableListBox> (element, &skin);
                 table->setBounds (parseIntRectangle (element.getStringAttribute ("bounds")).withZeroOrigin());
                 table->setScrollbarThickness (element.getIntAttribute ("scrollbarThickness"));
                 table->setBackgroundColour (parseSkinHexColour (element.getStringAttribute ("backgroundColor")));

                 if (state == "page")
                 {
                     ZibChangeSearchReply reply;
                     searchFirstPage (cabs, reply);
                     table->setResults (reply.results, false);
                     table->selectRow (2);
                 }

                 return std::unique_ptr<juce::Component> (std::move (table));
             } };
}

/** The details pane with the second result of page 1 of presets or of cabs. */
GalleryEntry detailsPane()
{
    return { "ZibChangeDetailsComponent", "ZibChangeDetailsComponent", { "preset", "cab", "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 const auto cabs = state == "cab";
                 auto pane = std::make_unique<ZibChangeDetailsComponent> (&skin);
                 pane->setBounds (0, 0, 1007, 162);
                 pane->setAuditionToVisible (cabs);

                 ZibChangeSearchReply reply;
                 searchFirstPage (cabs, reply);
                 pane->showResult (reply.records[1], cabs ? ZibChangeDetailsComponent::cabMode : ZibChangeDetailsComponent::presetMode);
                 pane->setPositionText ("2 of " + juce::String (reply.total));

                 if (cabs)
                     pane->setAuditionTarget (3);

                 pane->setControlsEnabled (state != "disabled");
                 return std::unique_ptr<juce::Component> (std::move (pane));
             } };
}
} // namespace

std::vector<GalleryEntry> makeExchangeEntries()
{
    std::vector<GalleryEntry> entries;
    entries.push_back (resultTable ("tableListBoxPresets", false));
    entries.push_back (resultTable ("tableListBoxCabs", true));
    entries.push_back (detailsPane());
    return entries;
}

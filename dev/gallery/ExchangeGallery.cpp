/*
 * Shows the online exchange's result tables, details pane and whole dialog, filled by real
 * requests to a FakeExchangeService instead of a public server. The tables and the pane get their
 * rows from searchFirstPage, which sends one search and parses the reply. The dialog does its own
 * searching, so DialogView writes the service's address into temporary settings before opening it.
 * The state name then picks the tab, the picker or the disabled look.
 */
#include "ExchangeGallery.h"
#include "GalleryKr5Services.h"

#include "controls/factory/ControlManager.h"
#include "exchange/Z3ZibChangeDlg.h"
#include "exchange/ZibChangeClient.h"
#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/SkinValues.h"
#include "support/exchange/FakeExchangeService.h"

namespace
{
/** Page 1 of a search of the stand-in service, for presets or cabs. */
void searchFirstPage (bool cabs, ZibChangeSearchReply& reply)
{
    // Lives only for this call, which is enough because the reply is parsed into the caller's
    // object before the function returns. The client is built from its address, so the service has
    // to come first.
    FakeExchangeService service;
    const ZibChangeClient client (service.getServerAddress());
    ZibChangeTabQuery query;
    query.searchType = cabs ? "cab" : "preset";
    query.page = 1;
    ZibChangeClient::SearchInputs inputs;
    inputs.product = 18;
    // The cabs flag has to agree with the search type set above, as it tells the parser which kind
    // of result to read.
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
                 // The skin's bounds place the table inside the dialog. Here it stands alone, so
                 // only the size is kept: a table at 20, 60 of size 900 x 400 goes to 0, 0 with
                 // the same size.
                 table->setBounds (parseIntRectangle (element.getStringAttribute ("bounds")).withZeroOrigin());
                 table->setScrollbarThickness (element.getIntAttribute ("scrollbarThickness"));
                 table->setBackgroundColour (parseSkinHexColour (element.getStringAttribute ("backgroundColor")));

                 // The "empty" state sends no search and leaves the table without results.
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
                 // Index 1 is the second result, which is why the position text below begins with
                 // "2 of". The "disabled" state shows a preset, since only "cab" turns the cab
                 // mode on.
                 pane->showResult (reply.records[1], cabs ? ZibChangeDetailsComponent::cabMode : ZibChangeDetailsComponent::presetMode);
                 pane->setPositionText ("2 of " + juce::String (reply.total));

                 if (cabs)
                     pane->setAuditionTarget (3);

                 pane->setControlsEnabled (state != "disabled");
                 return std::unique_ptr<juce::Component> (std::move (pane));
             } };
}
/** A connected KR5's services and a control manager that gives cabs their type icons. */
struct ExchangeDeviceServices : public GalleryKr5Services
{
    explicit ExchangeDeviceServices (const SkinManager& skin) : GalleryKr5Services (skin)
    {
        Ded3ControlManager::Services services;
        services.imageDepot = &depot;
        controls = std::make_unique<KR5ControlManager> (services);
    }

    // Holds a pointer to the image depot of the base class. As a member of the derived class it is
    // destroyed before that depot.
    std::unique_ptr<KR5ControlManager> controls;
};

/** The whole dialog against the stand-in service for a connected KR5: on the presets tab with a
    page and the third result selected, on the cabs tab, disabled as during an audition, or with
    the location picker of SAVE TO DEVICE over it for a preset or a cab. */
class DialogView final : public juce::Component
{
public:
    DialogView (const SkinManager& skin, const juce::String& state)
        : settings (makeStorage()),
          device (skin),
          dialog (const_cast<SkinManager*> (&skin), &settings, &device.depot, &device.devices, device.controls.get())
    {
        // Has to be set before the dialog is opened, so that its searches go to the local service.
        settings.getUserSettings()->setValue (ZibChangeClient::serverKey, service.getServerAddress());
        addAndMakeVisible (dialog);
        setSize (dialog.getWidth(), dialog.getHeight());

        DeviceVersionInfo version;
        version.model = 18;
        dialog.setProductList ({ 16, 17, 18 });
        dialog.open (version, 0);
        // Row 2 is the third result. The pane and the position text are then brought up to date by
        // explicit calls, without waiting for a selection callback.
        dialog.getCurrentTable()->selectRow (2);
        dialog.showSelectedResult();
        dialog.updatePositionText();

        // The cab picker needs the cabs tab as well, so the tab is changed before a picker is
        // opened below.
        if (state == "cabs" || state == "cabPicker")
            dialog.selectTab (true);
        else if (state == "disabled")
            dialog.setControlsEnabled (false);

        if (state == "presetPicker")
            dialog.showPresetPicker();
        else if (state == "cabPicker")
            dialog.showCabPicker();
    }

    ~DialogView() override { folder.deleteRecursively(); }

private:
    SettingsStorage makeStorage()
    {
        // createTempFile only chooses an unused name, so the folder still has to be created.
        folder = juce::File::createTempFile ("kr5-exchange-gallery");
        folder.createDirectory();
        SettingsStorage storage;
        storage.userSettingsFile = folder.getChildFile ("KR5-Edit.settings");
        storage.documentsFolder = folder;
        return storage;
    }

    FakeExchangeService service;
    // Must stay above the settings: makeStorage runs while the settings are being constructed and
    // assigns to this member, which has to exist by then.
    juce::File folder;
    KR5GlobalConfiguration settings;
    ExchangeDeviceServices device;
    Z3ZibChangeDlg dialog;
};

GalleryEntry exchangeDialog()
{
    return { "ZibChangeDlg", "ZibChangeDlg", { "presets", "cabs", "disabled", "presetPicker", "cabPicker" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             { return std::unique_ptr<juce::Component> (new DialogView (skin, state)); } };
}
} // namespace

std::vector<GalleryEntry> makeExchangeEntries()
{
    std::vector<GalleryEntry> entries;
    entries.push_back (resultTable ("tableListBoxPresets", false));
    entries.push_back (resultTable ("tableListBoxCabs", true));
    entries.push_back (detailsPane());
    entries.push_back (exchangeDialog());
    return entries;
}

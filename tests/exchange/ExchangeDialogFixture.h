/*
 * Runs the exchange dialog in tests against a local fake service, with its settings in a temporary
 * folder and its device hand-offs kept in a list. The constructor puts the service's address into
 * the settings and then builds the dialog; a test opens it with openForKr5 and drives it through
 * the small helpers. Helpers that trigger work pump the message queue before they return, so the
 * test can check the widgets, the recorded hand-offs or the searches straight away.
 */
#pragma once

#include "exchange/ZibChange.h"
#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "settings/KR5GlobalConfiguration.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "support/WidgetTesting.h"
#include "support/exchange/FakeExchangeService.h"
#include "widgets/QELPaginationComponent.h"
#include "widgets/QELPaintedButton.h"

/** An exchange dialog that records the hand-offs instead of reaching a device. */
class RecordingExchangeDialog final : public ZibChange
{
public:
    using ZibChange::ZibChange;

    /* Both senders fill this one type; cab tells them apart, and scratchpad stays 0 for a preset. */
    struct HandOff
    {
        bool cab = false, audition = false;
        juce::uint16 scratchpad = 0;
        juce::MemoryBlock data;
    };

    void sendPreset (const juce::MemoryBlock& data, bool audition) override { handOffs.push_back ({ false, audition, 0, data }); }

    void sendCab (const juce::MemoryBlock& data, bool audition, juce::uint16 scratchpad) override
    {
        handOffs.push_back ({ true, audition, scratchpad, data });
    }

    /* Reports a hand-off as possible, since the overrides above take the data. */
    bool hasDeviceHandOff() const override { return true; }

    /* In call order. Each element owns a copy of the bytes, so it stays valid after the sender's
       block is gone. */
    std::vector<HandOff> handOffs;
};

/** The dialog built from the built-in skin against its own stand-in exchange service, with
    scripted menus and prompts. */
struct ExchangeDialogTest : public WidgetTesting::BuiltInSkinTest
{
    /* Members are destroyed in reverse order, so the dialog goes first, while the settings, folder
       and service it works with still exist. Keep it declared after them. */
    FakeExchangeService service;
    TestFolder folder;
    std::unique_ptr<KR5GlobalConfiguration> settings;
    ScriptedMenuRunner menus;
    ScriptedPromptService prompts;
    std::unique_ptr<RecordingExchangeDialog> dialog;

    ExchangeDialogTest()
    {
        /* Both paths point into the temporary folder, which keeps a test away from the user's own
           settings and documents. */
        SettingsStorage storage;
        storage.userSettingsFile = folder.getFile().getChildFile ("KR5-Edit.settings");
        storage.documentsFolder = folder.getFile().getChildFile ("Documents");
        storage.documentsFolder.createDirectory();
        settings = std::make_unique<KR5GlobalConfiguration> (storage);
        /* Set before the dialog is built, so the dialog cannot pick up the default server from
           these settings. */
        settings->getUserSettings()->setValue ("EXCHANGE_SERVER", service.getServerAddress());
        dialog = std::make_unique<RecordingExchangeDialog> (const_cast<SkinManager*> (&skin()), settings.get(), nullptr);
    }

    /** Opens the dialog for a KR5 and waits for its messages. */
    void openForKr5()
    {
        DeviceVersionInfo version;
        version.model = 18;
        /* The product list goes in before open, and 18 is the KR5's model number. */
        dialog->setProductList ({ 16, 17, 18 });
        dialog->open (version, 0);
        WidgetTesting::pumpMessages();
    }

    ZibChangeDetailsComponent& details() { return *dialog->getDetails(); }
    ZibChangeTableListBox& table() { return *dialog->getCurrentTable(); }

    juce::String textOf (const juce::String& name) const
    {
        auto* label = dynamic_cast<juce::Label*> (dialog->findWidget (name));
        /* The marker separates a widget that is absent, or not a label, from a label whose text is
           empty. */
        return label != nullptr ? label->getText() : juce::String ("<missing>");
    }

    juce::String positionText() { return dynamic_cast<juce::Label*> (details().findWidget ("labelSelectedItemIndex"))->getText(); }

    /** The bodies of the searches since the last call. */
    juce::StringArray newSearches()
    {
        const auto all = service.getSearchBodies();
        juce::StringArray fresh;

        /* Starts after the searches already handed out: with 2 seen and 5 received, it returns
           indexes 2 to 4 and remembers 5. */
        for (int i = seenSearches; i < all.size(); ++i)
            fresh.add (all[i]);

        seenSearches = all.size();
        return fresh;
    }

    /** Posts a details pane event and handles it. */
    void detailsAction (int event)
    {
        details().postEvent (event);
        WidgetTesting::pumpMessages();
    }

    void selectRow (int row)
    {
        table().selectRow (row);
        WidgetTesting::pumpMessages();
    }

    void tickAuto (bool ticked)
    {
        /* Changes the tick without telling listeners, so nothing that reacts to a click runs; the
           new state counts when something reads it. */
        dynamic_cast<juce::Button*> (details().findWidget ("autoAuditionCheckbox"))->setToggleState (ticked, juce::dontSendNotification);
    }

    int seenSearches = 0;
};

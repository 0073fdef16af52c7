/*
 * Drives the utility window from the firmware check to the finished send and compares what the
 * user would see with tables of cases. A test publishes a feed, opens the window, selects the
 * simulated device and waits for the check; only then do the offer, its panel and a download have
 * anything to work with. Clicks and downloads finish through the message loop, so steps that
 * depend on them wait with the dispatch and tick helpers. The server, device, prompts and settings
 * folder are shared by the cases of one test, so loops discard the window after each turn and
 * clear recorded prompts where they count them. The last tests need no feed: they call the file
 * name rule directly or build the update component by hand.
 */
#include "UpdateTestFixture.h"
#include "UtilityWindowFixture.h"
#include "SendFileFixtures.h"
#include "RecordingLauncher.h"
#include "updates/QELFirmwareUpdate.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/vbFirmwarePanel.h"
#include "support/ModalKeyPress.h"
#include "widgets/QELPaintedButton.h"

// The utility's firmware offers against a firmware feed on the local server and a simulated KR5
// with firmware 5.01.

namespace
{
// Serves both as the server's route and as the key for counting requests and stalls, so it carries
// no query. Its last segment is also the name that the save test expects to be proposed.
constexpr auto firmwarePath = "/fw/kr5-5.02.syx";

/** The image of the served firmware 5.02. */
juce::MemoryBlock firmwareImage()
{
    // The send test compares the bytes that reached the device with a second call of this
    // function, so the same arguments must give the same bytes each time.
    return SendFiles::imageBytes (600, 5);
}

/** The firmware 5.02 file of the KR5 (or of another model): its start, data and end messages. */
juce::MemoryBlock kr5Firmware (juce::uint8 model = DeviceModel::kr5)
{
    // The file's version stays 5.02 whatever version the feed announces, so a test that downloads
    // it should also serve release 5.02.
    return SendFiles::updateFile (SysExFunction::firmwareStart, firmwareImage(), 5, 2, model, model);
}

// Holds modifier keys down for one scope by setting JUCE's global state. The destructor clears all
// modifiers instead of restoring the earlier ones, so scopes must not be nested. A triggerClick is
// handled later by the message loop, so the scope has to enclose the dispatch that follows it as
// well as the click.
struct ScopedModifiers
{
    explicit ScopedModifiers (juce::ModifierKeys keys) { juce::ModifierKeys::currentModifiers = keys; }
    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = {}; }
};

// Adds the feed, the offer and the local server to the utility window's fixture. The usual order
// is serveRelease, openWithFeed, identifyAndCheck and then download or a panel action, because
// each step uses what the one before it set up.
class FirmwareOfferTest : public UtilityWindowTest
{
protected:
    /** The feed's release for the KR5, its firmware at the given path of the server. */
    void serveRelease (int major, int revision, const juce::String& attributes = "compatibility=\"true\"",
                       const juce::String& path = firmwarePath)
    {
        // The query and fragment are added on purpose: the route is registered without them, so a
        // download has to reach it all the same, and the proposed file name has to leave them out.
        serveReleaseAt (major, revision, attributes, server.url (path) + "?from=feed#top");
    }

    // Takes the firmware address as it stands, for tests that need one outside the local server.
    // Both the attributes and the address are pasted into the XML without escaping, so a quote or
    // an ampersand in the address would break the feed.
    void serveReleaseAt (int major, int revision, const juce::String& attributes, const juce::String& firmwareUrl)
    {
        server.setRoute ("/notes.txt", LocalHttpServer::text ("5.02 brings new amps."));
        const auto feed = "<?xml version=\"1.0\"?>\n<FIRMWAREFEED><PRODUCT modelID=\"18\" name=\"KR5\"><VERSION major=\""
                          + juce::String (major) + "\" revision=\"" + juce::String (revision) + "\" " + attributes
                          + "><FIRMWARE url=\"" + firmwareUrl + "\"/><RELEASENOTES url=\""
                          + server.url ("/notes.txt") + "\"/></VERSION></PRODUCT></FIRMWAREFEED>";
        server.setRoute (UpdateTest::firmwareFeedPath(), LocalHttpServer::text (feed, 200, "text/xml"));
    }

    /** The window, its settings pointing at the server and holding the skip text. */
    VandrelBotDialog& openWithFeed (const juce::String& skipText = {})
    {
        // The window comes first because the settings are reached through it. The skip text is
        // therefore set after opening, and the offer has to load it again explicitly before a
        // device is selected and the check compares versions with it.
        auto& window = open();
        window.getSettings().getPropertySet().setValue (UpdateAddresses::serverKey, server.url ({}));
        window.getSettings().setSkippedFirmware (skipText);
        offer().loadSkippedFirmware();
        return window;
    }

    /** Connects to the KR5 and waits for the firmware check. */
    bool identifyAndCheck()
    {
        // Selecting the device starts the identification, and the check follows from it. The feed,
        // the skip text and the switch for the check must therefore be in place before this call.
        utility->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier, SimulatedKR5::Identity().outputIdentifier);
        return tickUntil ([this] { return offer().isCheckDone(); });
    }

    // The reference belongs to the current window: fetch it anew after utility.reset() and a new
    // open.
    VandrelBotFirmwareOffer& offer() { return utility->getFirmwareOffer(); }

    QELPaintedButton* paintedButton (const char* name) const { return dynamic_cast<QELPaintedButton*> (widget (name)); }

    juce::String notice (const char* name) const
    {
        // A button that is absent or of another type gives a text that no case expects, so the
        // comparison fails with a readable message instead of dereferencing null.
        auto* button = paintedButton (name);
        return button != nullptr ? button->getParamName() : juce::String ("<missing>");
    }

    /** Opens the panel, presses DOWNLOAD and waits until the download has ended. */
    int download()
    {
        offer().showFirmwarePanel();
        auto* panel = offer().getFirmwarePanel();

        // Without a panel or its button there is nothing to press, and -1 is returned at once
        // instead of waiting for a status that cannot change.
        if (panel == nullptr || panel->btnDownload == nullptr)
            return -1;

        panel->btnDownload->triggerClick();
        // Status 0 means that no result exists yet. The outcome of the wait is not checked here,
        // so if it gives up, the caller receives 0 and its own comparison fails.
        dispatchUntil ([this] { return offer().getUpdateComponent()->getDownloadStatus() != 0; });
        return offer().getUpdateComponent()->getDownloadStatus();
    }

    // GoogleTest builds a new fixture for each test, so the server's counts belong to one test but
    // keep adding up across the cases of its loop.
    LocalHttpServer server;
};
} // namespace

// Each row sets the device's version, the release and the skip text, runs one check and compares
// the result code, the texts of both notices and their visibility.
TEST_F (FirmwareOfferTest, TheCheckOffersNewerVersionsThatAreNotSkipped)
{
    struct Case
    {
        const char* name;
        int deviceRevision, major, revision;
        const char* attributes;
        const char* skipText;
        bool ctrl;
        // The expected code of isNewerVersion. In these rows 1 goes with a newer release marked
        // compatible, 3 with a newer one without that mark, 2 with the end-of-life mark, and 0
        // with a release equal to the installed version.
        int result;
        const char* available;
        const char* ready;
        bool offered;
    };

    // These strings must outlive the table, because the cases keep only the raw pointers that
    // toRawUTF8 returns into them.
    const juce::String available502 = "A new firmware update is available.\nClick here for more on 5.02";
    const juce::String ready502 = "Firmware update 5.02 is now ready to install. Click Begin to continue.";

    // A skipped entry works as a threshold for its model, not as an exact match. With [18,5,2];
    // the releases 5.01 and 5.02 stay hidden while 5.03 and 6.00 are offered, and an entry for
    // model 17 has no effect on model 18. The 5.01 row starts from a device with 5.00, so that the
    // release really is newer and only the skip can hold it back.
    const Case cases[] = {
        { "newer and installable", 1, 5, 2, "compatibility=\"true\"", "", false, 1, available502.toRawUTF8(), ready502.toRawUTF8(), true },
        { "newer, by hand", 1, 5, 2, "", "", false, 3, "Firmware 5.02 is available.", "", true },
        { "the final version", 1, 5, 1, "eol=\"true\"", "", false, 2, "", "", false },
        { "5.02 skipped", 1, 5, 2, "compatibility=\"true\"", "[18,5,2];", false, 1, "", "", false },
        { "5.01 skipped by 5.02", 0, 5, 1, "compatibility=\"true\"", "[18,5,2];", false, 1, "", "", false },
        { "5.03 beyond the skip", 1, 5, 3, "compatibility=\"true\"", "[18,5,2];", false, 1,
          "A new firmware update is available.\nClick here for more on 5.03",
          "Firmware update 5.03 is now ready to install. Click Begin to continue.", true },
        { "6.00 beyond the skip", 1, 6, 0, "compatibility=\"true\"", "[18,5,2];", false, 1,
          "A new firmware update is available.\nClick here for more on 6.00",
          "Firmware update 6.00 is now ready to install. Click Begin to continue.", true },
        { "another model's skip", 1, 5, 2, "compatibility=\"true\"", "[17,9,9];", false, 1, available502.toRawUTF8(),
          ready502.toRawUTF8(), true },
        { "Ctrl offers even 5.01", 1, 5, 1, "compatibility=\"true\"", "[18,5,2];", true, 0,
          "A new firmware update is available.\nClick here for more on 5.01",
          "Firmware update 5.01 is now ready to install. Click Begin to continue.", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        device.setFirmwareVersion (5, c.deviceRevision);
        serveRelease (c.major, c.revision, c.attributes);
        // Answers the dialog that the final version's notice opens during the check; it must be
        // queued before the device is selected.
        prompts.queueDialogResult (1);
        openWithFeed (c.skipText);

        if (c.ctrl)
        {
            // Ctrl is down only while selectDevice runs and is released before the wait for the
            // check. The offer therefore has to remember the key from the moment of selection.
            ScopedModifiers ctrl (juce::ModifierKeys::ctrlModifier);
            ASSERT_TRUE (utility->getPorts().selectDevice (DeviceModel::kr5));
        }
        else
        {
            utility->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier, SimulatedKR5::Identity().outputIdentifier);
        }

        ASSERT_TRUE (tickUntil ([this] { return offer().isCheckDone(); }));
        utility->updateWidgets();

        // The check's result, seen again on the component that the window keeps.
        FirmwareReleaseInfo release;
        EXPECT_EQ (offer().getUpdateComponent()->isNewerVersion (&release), c.result);
        EXPECT_EQ (offer().isOffered(), c.offered);
        EXPECT_EQ (notice ("btnFirmwareAvailable"), juce::String (c.available));
        EXPECT_EQ (notice ("btnFirmwareReady"), juce::String (c.ready));
        EXPECT_EQ (isShown ("btnFirmwareAvailable"), c.offered);
        // The ready notice already has its text after the check, but its button stays hidden as
        // long as no download is held.
        EXPECT_FALSE (isShown ("btnFirmwareReady"));

        if (c.ctrl)
        {
            // A result of -1 means that no entry for the model was found, although the case began
            // with [18,5,2];.
            EXPECT_EQ (offer().findSkippedFirmware (18), -1) << "Ctrl forgets the model's skipped entry";
        }

        utility.reset();
    }

    // Titles collect over the whole loop, so this shows that the notice appeared at least once,
    // not in which case.
    EXPECT_TRUE (prompts.dialogTitles.contains ("Firmware Update")) << "the final version's notice";
}

// A feed that fails must end the check quietly: it counts as done, but there is no offer, no
// prompt and no dialog.
TEST_F (FirmwareOfferTest, NothingIsOfferedWhenTheFeedFailsOrTheCheckIsSwitchedOff)
{
    struct Case
    {
        const char* name;
        LocalHttpServer::Route feed;
        bool skipCheck;
    };

    const Case cases[] = {
        { "feed missing", LocalHttpServer::text ("gone", 404), false },
        { "not XML", LocalHttpServer::text ("<html><body>maintenance</body>"), false },
        { "no release for the KR5",
          LocalHttpServer::text ("<FIRMWAREFEED><PRODUCT modelID=\"17\"><VERSION major=\"9\"/></PRODUCT></FIRMWAREFEED>"),
          false },
        { "check switched off", LocalHttpServer::text ("<FIRMWAREFEED/>"), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // With the check switched off a real newer release is served instead of the row's feed.
        // Otherwise the absence of an offer could come from the empty feed and would say nothing
        // about the setting.
        if (c.skipCheck)
            serveRelease (5, 2);
        else
            server.setRoute (UpdateTest::firmwareFeedPath(), c.feed);

        openWithFeed();
        // Must be set between opening the window, which gives access to the settings, and
        // selecting the device, which leads to the check.
        utility->getSettings().getPropertySet().setValue (QELFirmwareUpdate::skipCheckKey, c.skipCheck);
        ASSERT_TRUE (identifyAndCheck());
        utility->updateWidgets();

        EXPECT_FALSE (offer().isOffered());
        EXPECT_FALSE (isShown ("btnFirmwareAvailable"));
        EXPECT_TRUE (prompts.shown.empty());
        EXPECT_TRUE (prompts.dialogTitles.isEmpty());
        utility.reset();
    }
}

// Follows one firmware through the whole path: notice, panel, download, file held in memory, send,
// and the new version after programming.
TEST_F (FirmwareOfferTest, TheDownloadBecomesTheFileToSendAndGoesToTheKR5)
{
    // The device goes on reporting its old version for this long after the transfer. The same
    // value later moves the clock past the delay, so the two uses must stay equal.
    constexpr juce::uint32 programmingMs = 20000;
    device.setProgrammingDelayMs (programmingMs);
    const auto firmware = kr5Firmware();
    serveRelease (5, 2);
    server.setRoute (firmwarePath, LocalHttpServer::bytes (firmware));
    openWithFeed();
    ASSERT_TRUE (identifyAndCheck());
    utility->updateWidgets();
    ASSERT_TRUE (isShown ("btnFirmwareAvailable"));

    // The notice opens the panel over the wizard.
    paintedButton ("btnFirmwareAvailable")->triggerClick();
    // The click is only posted, so the panel exists after the message loop has run; reading it
    // directly would be too early.
    ASSERT_TRUE (dispatchUntil ([this] { return offer().isPanelShown(); }));
    auto* panel = offer().getFirmwarePanel();
    EXPECT_EQ (panel->labelVersion->getText(), "Firmware version 5.02 is available. You have version 5.01 installed.");
    EXPECT_EQ (panel->editorReleaseNotes->getText(), "5.02 brings new amps.");
    EXPECT_FALSE (isShown ("btnBegin")) << "the panel takes the wizard's place";
    utility->updateWidgets();
    EXPECT_FALSE (isShown ("btnFirmwareAvailable"));

    // DOWNLOAD: the progress window opens on the component, the panel closes.
    panel->btnDownload->triggerClick();
    ASSERT_TRUE (dispatchUntil ([this] { return ! offer().isPanelShown(); }));
    auto* update = offer().getUpdateComponent();
    EXPECT_NE (offer().getDownloadWindow(), nullptr);
    EXPECT_EQ (offer().getDownloadWindow()->getName(), "Firmware Update");
    ASSERT_TRUE (dispatchUntil ([update] { return update->getDownloadStatus() != 0; }));
    EXPECT_EQ (update->getDownloadStatus(), QELFirmwareUpdate::downloadDone);
    // The status is set before the progress window has gone, so closing needs a wait of its own.
    EXPECT_TRUE (dispatchUntil ([this] { return offer().getDownloadWindow() == nullptr; })) << "the window closes";

    // The firmware is now the file to send, held in memory.
    EXPECT_TRUE (utility->getSendFile().isHeldInMemory());
    EXPECT_EQ (utility->getSendFile().getData(), firmware);
    EXPECT_EQ (utility->getSendFile().getKind(), firmwareFile);
    utility->updateWidgets();
    EXPECT_FALSE (isShown ("btnFirmwareAvailable"));
    EXPECT_TRUE (isShown ("btnFirmwareReady"));
    EXPECT_EQ (notice ("btnFirmwareReady"), "Firmware update 5.02 is now ready to install. Click Begin to continue.");
    EXPECT_EQ (dynamic_cast<juce::TextEditor*> (widget ("editorDirectory"))->getText(), "KR5 firmware 5.02");
    EXPECT_EQ (server.countRequests (firmwarePath), 1);

    // Show explains that there is no file; the notice without Ctrl saves nothing.
    dynamic_cast<juce::Button*> (widget ("btnShowFile"))->triggerClick();
    paintedButton ("btnFirmwareReady")->triggerClick();
    dispatchUntil ([this] { return ! prompts.shown.empty(); });
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text,
               "The downloaded firmware file is contained in Vandrel-Bot memory. It is not written to disk.");
    EXPECT_TRUE (prompts.fileRequests.empty());

    // Begin sends it: the stream's first message reaches the KR5 as the file holds it.
    utility->buttonClicked (dynamic_cast<juce::Button*> (widget ("btnBegin")));
    EXPECT_TRUE (utility->isTransferring());
    ASSERT_TRUE (dispatchUntil ([this] { return countRequests (SysExFunction::firmwareStart) >= 1; }));
    juce::MemoryBlock sent;

    // Only the first start message is taken from the log, since later ones would sit at other
    // positions of the file and not match its beginning.
    for (const auto& message : device.getRequestLog())
        if (message.getRawData()[SysExFrame::functionPosition] == SysExFunction::firmwareStart)
        {
            sent.append (message.getRawData(), (size_t) message.getRawDataSize());
            break;
        }

    // Needed before the comparison: two blocks of length zero are equal, so an empty capture would
    // pass as a match.
    ASSERT_FALSE (sent.isEmpty());
    EXPECT_EQ (sent, juce::MemoryBlock (firmware.getData(), sent.getSize()));

    // The whole image arrives and the notice follows the send.
    ASSERT_TRUE (runUntil ([this] { return prompts.shown.size() == 2; }));
    EXPECT_EQ (device.getReceivedUpdate (SysExFunction::firmwareStart).bytes, firmwareImage());
    juce::String endNotice;
    // The expected text is fetched from the driver, so the test follows its wording instead of
    // repeating it.
    driver.firmwareNoticeText (endNotice);
    EXPECT_EQ (prompts.shown[1].prompt.text, endNotice);
    EXPECT_FALSE (utility->isTransferring());

    // While the KR5 programs it, it still reports 5.01; afterwards the next identification shows 5.02.
    const auto identifyAnew = [this]
    {
        utility->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier,
                                                SimulatedKR5::Identity().outputIdentifier);
        return runUntil ([this] { return utility->isIdentified(); });
    };

    ASSERT_TRUE (identifyAnew());
    EXPECT_EQ (labelText ("labelConnected"), "Connected (FW: 5.01)");
    clock.advance (programmingMs);
    ASSERT_TRUE (identifyAnew());
    EXPECT_EQ (labelText ("labelConnected"), "Connected (FW: 5.02)");
}

// Whatever the fault, the user gets one message, nothing is kept as the file to send, and the
// offer remains so that the download can be tried again.
TEST_F (FirmwareOfferTest, DownloadFaultsEndInTheirStatusAndKeepTheOffer)
{
    struct Case
    {
        const char* name;
        LocalHttpServer::Route route;
        int status;
        const char* message;
    };

    const auto firmware = kr5Firmware();
    auto truncated = LocalHttpServer::bytes (firmware);
    // Two different faults at the same point, after 100 bytes: the truncated route ends the
    // response early, while the stalled one leaves it hanging without an end.
    truncated.truncateAfter = 100;
    auto stalled = LocalHttpServer::bytes (firmware);
    stalled.stallAfter = 100;

    const Case cases[] = {
        { "refused (404)", LocalHttpServer::text ("not here", 404), QELFirmwareUpdate::downloadFailed, "Download error." },
        { "server error (500)", LocalHttpServer::text ("broken", 500), QELFirmwareUpdate::downloadFailed, "Download error." },
        { "cut short", truncated, QELFirmwareUpdate::downloadFailed, "Download error." },
        { "stalled", stalled, QELFirmwareUpdate::downloadFailed, "Download error." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        serveRelease (5, 2);
        server.setRoute (firmwarePath, c.route);
        openWithFeed();
        ASSERT_TRUE (identifyAndCheck());

        {
            std::unique_ptr<StallBreaker> breaker;

            // A non-negative stallAfter marks the route that hangs. Only that case gets a breaker,
            // and the enclosing block ends it as soon as the download has its status.
            if (c.route.stallAfter >= 0)
                breaker = std::make_unique<StallBreaker> (clock, server, firmwarePath);

            EXPECT_EQ (download(), c.status);
        }

        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.text, c.message);
        EXPECT_FALSE (utility->getSendFile().isHeldInMemory()) << "nothing is kept";
        EXPECT_TRUE (utility->getSendFile().getData().isEmpty());
        utility->updateWidgets();
        EXPECT_TRUE (offer().isOffered());
        EXPECT_TRUE (isShown ("btnFirmwareAvailable")) << "the offer can be pressed again";
        // The next case expects exactly one prompt again, so the recorded ones must go.
        prompts.shown.clear();
        utility.reset();
    }
}

// The addresses are handed over in an otherwise valid feed through serveReleaseAt, since
// serveRelease would put the server's own address in front. The expected end is that of any failed
// transfer: the failed status, one message and no data.
TEST_F (FirmwareOfferTest, AFirmwareAddressOtherThanHttpsIsNeverFetched)
{
    for (const auto* address : { "http://fw.example.com/kr5.syx", "file:///etc/passwd", "ftp://127.0.0.1/kr5.syx" })
    {
        SCOPED_TRACE (address);
        serveReleaseAt (5, 2, "compatibility=\"true\"", address);
        openWithFeed();
        ASSERT_TRUE (identifyAndCheck());
        EXPECT_EQ (download(), QELFirmwareUpdate::downloadFailed);
        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.text, "Download error.");
        EXPECT_TRUE (utility->getSendFile().getData().isEmpty());
        prompts.shown.clear();
        utility.reset();
    }
}

TEST_F (FirmwareOfferTest, CancelOrClosingTheProgressWindowCancelsTheDownload)
{
    // The stall keeps the download unfinished, so that both ways of cancelling reach it in the
    // middle of the transfer.
    auto stalled = LocalHttpServer::bytes (kr5Firmware());
    stalled.stallAfter = 100;

    for (const auto byClosing : { false, true })
    {
        SCOPED_TRACE (byClosing ? "window closed" : "Cancel pressed");
        serveRelease (5, 2);
        server.setRoute (firmwarePath, stalled);
        openWithFeed();
        ASSERT_TRUE (identifyAndCheck());
        offer().showFirmwarePanel();
        offer().getFirmwarePanel()->btnDownload->triggerClick();
        ASSERT_TRUE (dispatchUntil ([this] { return offer().getDownloadWindow() != nullptr; }));
        // Stalls add up on the server, which outlives the window: the first turn waits for one,
        // the second for two. Waiting for 1 in the second turn would be satisfied by the first
        // turn's stall, before the new request had arrived.
        ASSERT_TRUE (server.waitForStalls (firmwarePath, byClosing ? 2 : 1));

        // The component is still asked for its status after its window was closed, so closing the
        // window must not delete it.
        auto* update = offer().getUpdateComponent();

        if (byClosing)
            offer().getDownloadWindow()->closeButtonPressed();
        else
            dynamic_cast<juce::Button*> (update->findChildWithID ("progressCancelButton"))->triggerClick();

        ASSERT_TRUE (dispatchUntil ([update] { return update->getDownloadStatus() != 0; }));
        EXPECT_EQ (update->getDownloadStatus(), QELFirmwareUpdate::downloadCancelled);
        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.text, "Update canceled.");
        EXPECT_FALSE (utility->getSendFile().isHeldInMemory());
        prompts.shown.clear();
        utility.reset();
    }
}

// The transfer itself succeeds, so the status is downloadDone. The refusal comes from examining
// the file: its kind becomes otherModelFile, one prompt appears and no data is kept.
TEST_F (FirmwareOfferTest, AFirmwareOfAnotherModelIsRefusedWithTheDriversText)
{
    serveRelease (5, 2);
    server.setRoute (firmwarePath, LocalHttpServer::bytes (kr5Firmware (DeviceModel::kr2)));
    openWithFeed();
    ASSERT_TRUE (identifyAndCheck());

    EXPECT_EQ (download(), QELFirmwareUpdate::downloadDone);
    EXPECT_FALSE (utility->getSendFile().isHeldInMemory());
    EXPECT_TRUE (utility->getSendFile().getData().isEmpty());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (utility->getSendFile().getKind(), otherModelFile);
}

TEST_F (FirmwareOfferTest, CancellingThePanelSetsOrRemovesTheModelsSkippedEntry)
{
    struct Case
    {
        const char* name;
        const char* before;
        bool tick;
        bool escape;
        const char* after;
    };

    // There is one entry for each model. In the second row the entry [18,4,9]; is replaced where
    // it stands, giving [18,5,2];[17,4,0];, while in the first a new entry goes to the end.
    // Cancelling with the box clear removes the model's entry and leaves that of model 17 alone.
    // The old entries for model 18 lie below 5.02, so the release is still offered.
    const Case cases[] = {
        { "ticked: added", "[17,4,0];", true, false, "[17,4,0];[18,5,2];" },
        { "ticked: replaces the model's entry", "[18,4,9];[17,4,0];", true, false, "[18,5,2];[17,4,0];" },
        { "Escape acts like Cancel", "", true, true, "[18,5,2];" },
        { "clear: removed", "[17,4,0];[18,5,1];", false, false, "[17,4,0];" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        serveRelease (5, 2);
        openWithFeed (c.before);
        ASSERT_TRUE (identifyAndCheck());
        offer().showFirmwarePanel();
        auto* panel = offer().getFirmwarePanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_FALSE (panel->isSkipTicked()) << "a new release clears the box";
        // No notification is sent, so the outcome depends on the state that the box has when the
        // panel is cancelled.
        panel->checkSkip->setToggleState (c.tick, juce::dontSendNotification);

        if (c.escape)
            EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            panel->btnSkip->triggerClick();

        ASSERT_TRUE (dispatchUntil ([this] { return ! offer().isPanelShown(); }));
        EXPECT_TRUE (isShown ("btnBegin")) << "the wizard is back";
        EXPECT_EQ (server.countRequests (firmwarePath), 0);

        // The window must go before the settings are read again from the file, because the text is
        // expected there only once it has closed.
        utility.reset();
        VandrelBotSettings reread (folder.getFile());
        EXPECT_EQ (reread.getSkippedFirmware(), juce::String (c.after)) << "written when the window closes";
    }
}

TEST_F (FirmwareOfferTest, SkippedTextsLoadEveryWellFormedEntry)
{
    struct Case
    {
        const char* text;
        const char* saved;
    };

    // An entry needs exactly three numbers, so [17,4]; and [16,1,2,3]; are dropped. The model
    // counts modulo 256: 274 becomes 18, while 256 becomes 0 and is dropped like a plain 0. Each
    // number must fit a signed 32-bit integer, which rejects -2147483649 but keeps -2147483648.
    // Text between entries is passed over, and a last entry without its semicolon still counts.
    const Case cases[] = {
        { "", "" },
        { "[18,5,2];", "[18,5,2];" },
        { "[0,5,2];[18,5,2];", "[18,5,2];" },
        { "[17,4];[18,5,2];[16,1,2,3];", "[18,5,2];" },
        { "junk;[274,5,2];;[17,1,0];", "[18,5,2];[17,1,0];" },
        { "[256,1,1];[20,2,2]", "[20,2,2];" },
        { "[18,99999999999,2];[19,-2147483649,1];[17,1,-2147483648];", "[17,1,-2147483648];" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        openWithFeed (c.text);
        // openWithFeed has already loaded the text, so saving without a change writes back just
        // the entries that were understood, each ending in a semicolon.
        offer().saveSkippedFirmware();
        EXPECT_EQ (utility->getSettings().getSkippedFirmware(), juce::String (c.saved));
        utility.reset();
    }
}

TEST_F (FirmwareOfferTest, CtrlOnTheReadyNoticeSavesTheDownloadUnderTheAddresssName)
{
    const auto firmware = kr5Firmware();
    serveRelease (5, 2);
    server.setRoute (firmwarePath, LocalHttpServer::bytes (firmware));
    openWithFeed();
    ASSERT_TRUE (identifyAndCheck());
    ASSERT_EQ (download(), QELFirmwareUpdate::downloadDone);
    auto* ready = paintedButton ("btnFirmwareReady");
    const auto saveFolder = folder.getFile().getChildFile ("saved");
    ASSERT_TRUE (saveFolder.createDirectory());

    {
        // The scope covers both clicks and their dispatches, because Ctrl is read when the click
        // is handled, not when it is triggered.
        ScopedModifiers ctrl (juce::ModifierKeys::ctrlModifier);

        // Cancelled chooser: nothing written.
        prompts.queueFiles ({});
        ready->triggerClick();
        dispatchUntil ([this] { return prompts.fileRequests.size() == 1; });
        ASSERT_EQ (prompts.fileRequests.size(), 1u);
        EXPECT_EQ (prompts.fileRequests[0].title, "Save Firmware");
        EXPECT_EQ (prompts.fileRequests[0].initialLocation.getFileName(), "kr5-5.02.syx") << "no query, no fragment";

        // A chosen name without the extension gets it; RCV_DIR follows.
        prompts.queueFiles ({ saveFolder.getChildFile ("my-firmware") });
        ready->triggerClick();
        dispatchUntil ([this] { return prompts.fileRequests.size() == 2; });
    }

    juce::MemoryBlock written;
    ASSERT_TRUE (saveFolder.getChildFile ("my-firmware.syx").loadFileAsData (written));
    EXPECT_EQ (written, firmware);
    EXPECT_EQ (utility->getSettings().getReceiveFolder(), saveFolder.getFullPathName());

    // A write error: the warning, RCV_DIR unchanged.
    {
        ScopedModifiers ctrl (juce::ModifierKeys::ctrlModifier);
        // The chosen path lies below my-firmware.syx, which is a file and not a folder, so nothing
        // can be created there and the write has to fail.
        prompts.queueFiles ({ saveFolder.getChildFile ("my-firmware.syx").getChildFile ("a.syx") });
        ready->triggerClick();
        dispatchUntil ([this] { return ! prompts.shown.empty(); });
    }

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (utility->getSettings().getReceiveFolder(), saveFolder.getFullPathName());

    // Without Ctrl nothing happens.
    ready->triggerClick();
    EXPECT_EQ (prompts.fileRequests.size(), 3u);
}

// Needs no window or server, because proposeFileName is called on the class itself.
TEST (FirmwareOfferNames, TheSavedNameIsTheAddresssLastSegmentMadeLegal)
{
    // The last segment is cut off before percent signs are decoded, so an encoded slash does not
    // split it: %2e%2e%2fetc%2fpasswd becomes ../etc/passwd, and without the dots and slashes
    // etcpasswd remains. In the same way what%3F%20now.syx loses its question mark but keeps the
    // space. An address without a usable last segment, such as one ending in a slash or in two
    // dots, gives firmware.syx.
    const std::pair<const char*, const char*> cases[] = {
        { "https://fw.example.com/kr5/kr5-5.02.syx?token=1#x", "kr5-5.02.syx" },
        { "https://fw.example.com/kr5/", "firmware.syx" },
        { "https://fw.example.com", "firmware.syx" },
        { "https://fw.example.com/a/..", "firmware.syx" },
        { "https://fw.example.com/a/%2e%2e%2fetc%2fpasswd", "etcpasswd" },
        { "https://fw.example.com/what%3F%20now.syx", "what now.syx" },
        { "", "firmware.syx" },
    };

    for (const auto& [url, name] : cases)
        EXPECT_EQ (VandrelBotFirmwareOffer::proposeFileName (url), juce::String (name)) << url;
}

namespace
{
template <typename ComponentType>
ComponentType* child (juce::Component& parent, const char* id)
{
    // Searches direct children only. The result is null both for an unknown ID and for a component
    // of another type, so callers check the pointers that they go on using.
    return dynamic_cast<ComponentType*> (parent.findChildWithID (id));
}
/** The last firmware of the model, with its release notes. */
FirmwareReleaseInfo lastRelease()
{
    FirmwareReleaseInfo release;
    release.modelId = 18;
    release.major = 5;
    release.revision = 1;
    release.releaseNotes = "The last notes.";
    return release;
}
} // namespace

TEST_F (FirmwareOfferTest, TheFinalVersionNoticeWaitsForTheReleaseNotesToBeRead)
{
    // The component is given 5.02 while the release says 5.01, so the version in the notice can be
    // seen to come from the release.
    QELFirmwareUpdate update (&skin.skin, 18, 5, 2, "5.02", nullptr, {});
    auto* panel = update.getInfoPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getName(), "Update Info");
    EXPECT_EQ (panel->getWidth(), 550);
    auto* okay = child<juce::Button> (*panel, "btnOkay");
    auto* toggle = child<juce::ToggleButton> (*panel, "releaseNotesToggle");
    ASSERT_NE (okay, nullptr);
    ASSERT_NE (toggle, nullptr);

    const auto release = lastRelease();

    // Runs inside showUpdateDialog, at the point where the user would be looking at the panel, and
    // its return value is the dialog's answer: 1 makes showUpdateDialog return true.
    prompts.dialogHandler = [&] (const PromptService::DialogRequest& request)
    {
        EXPECT_EQ (request.title, "Firmware Update");
        EXPECT_EQ (request.content, panel);
        EXPECT_EQ (child<juce::Label> (*panel, "infoLabel")->getText(),
                   "5.01 is the final firmware version. No future updates are planned.");
        EXPECT_EQ (child<juce::TextEditor> (*panel, "infoNotes")->getText(), "The last notes.");
        // In a panel 550 wide, 232 pixels on either side leave about 86 for the button.
        EXPECT_EQ (okay->getX(), 232) << "OK alone, centred";
        EXPECT_FALSE (child<juce::Component> (*panel, "btnCancel")->isVisible());
        EXPECT_FALSE (okay->isEnabled());
        EXPECT_NEAR (okay->getAlpha(), 0.3f, 0.01f);

        // The synchronous notification makes the panel react before the call returns, so the
        // button can be checked on the next line.
        toggle->setToggleState (true, juce::sendNotificationSync);
        EXPECT_TRUE (okay->isEnabled());
        EXPECT_NEAR (okay->getAlpha(), 1.0f, 0.01f);
        toggle->setToggleState (false, juce::sendNotificationSync);
        EXPECT_FALSE (okay->isEnabled());
        return 1;
    };

    EXPECT_TRUE (update.showUpdateDialog (release));

    // The link opens the support page.
    RecordingLauncher launcher;
    auto* link = child<juce::Label> (*panel, "additionalInfoLinkLabel");
    ASSERT_NE (link, nullptr);
    // The link is given as both the event's component and its original component, since the press
    // goes straight to the update component and the event alone tells what was hit.
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  link, link, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    update.mouseDown (press);
    ASSERT_EQ (launcher.opened.size(), 1);
    EXPECT_EQ (launcher.opened[0], UpdateAddresses::defaultSupportPage);
    EXPECT_EQ (link->getText(), UpdateAddresses::defaultSupportPage);
}

// Here a real dialog window runs, so the keys take the same way as in the application. Return with
// unread notes leaves the window open because OK is disabled, and the answer is then false.
TEST_F (FirmwareOfferTest, InTheNoticesDialogWindowReturnPressesOkOnceTheNotesAreMarkedReadAndEscapeClosesIt)
{
    QELFirmwareUpdate update (&skin.skin, 18, 5, 2, "5.02", nullptr, {});
    auto* toggle = child<juce::ToggleButton> (*update.getInfoPanel(), "releaseNotesToggle");
    ASSERT_NE (toggle, nullptr);

    const auto release = lastRelease();

    const std::tuple<int, bool, bool, bool> cases[] = {
        // key, notes marked read, answer, window left open
        { juce::KeyPress::returnKey, false, false, true },
        { juce::KeyPress::returnKey, true, true, false },
        { juce::KeyPress::escapeKey, true, false, false },
    };

    for (const auto& [key, notesRead, accepted, leftOpen] : cases)
    {
        bool stayedOpen = false;
        // The loop's names are structured bindings, which a C++17 lambda cannot capture by
        // reference, so copies are made under new names.
        prompts.dialogHandler = [&, pressed = key, read = notesRead] (const PromptService::DialogRequest& request)
        {
            toggle->setToggleState (read, juce::sendNotificationSync);

            // Arranged beforehand because runDialog does not return until the dialog ends. The
            // window is looked up through a function since it does not exist yet at this point.
            ModalKeyPress::pressOnceRunning ([content = request.content]
                                             { return content->findParentComponentOfClass<juce::DialogWindow>(); },
                                             pressed, stayedOpen, 0);

            // Naming the base class bypasses the override in the fixture's prompts, so the dialog
            // is really shown.
            return prompts.PromptService::runDialog (request);
        };

        EXPECT_EQ (update.showUpdateDialog (release), accepted) << "key " << key << ", notes read " << notesRead;
        EXPECT_EQ (stayedOpen, leftOpen) << "key " << key << ", notes read " << notesRead;
    }
}

TEST_F (FirmwareOfferTest, TheProgressViewSaysProcessingOnlyAtTheWholeDownload)
{
    QELFirmwareUpdate update (&skin.skin, 18, 5, 1, "5.01", nullptr, {});
    EXPECT_EQ (update.getWidth(), 400);
    auto* label = child<juce::Label> (update, "progressDownloadLabel");
    auto* cancel = child<juce::Button> (update, "progressCancelButton");
    ASSERT_NE (label, nullptr);
    ASSERT_NE (cancel, nullptr);

    // The first row names the tuple type because bare inner braces would leave the loop nothing to
    // deduce it from. The value 0.9999 shows that nothing is rounded up: the text changes and
    // Cancel is disabled only at 1.0.
    for (const auto& [value, text, cancellable] : { std::tuple<double, const char*, bool> { 0.4, "Downloading update...", true },
                                                    { 0.9999, "Downloading update...", true },
                                                    { 1.0, "Processing...", false } })
    {
        // The value is written through the returned reference; the label and button follow when
        // showProgress is called.
        update.getProgressView().getProgressValue() = value;
        update.getProgressView().showProgress();
        EXPECT_EQ (label->getText(), text) << value;
        EXPECT_EQ (cancel->isEnabled(), cancellable) << value;
    }
}

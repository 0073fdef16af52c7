/*
 * Tests the multi-file firmware panel from two sides. Some tests go through the utility window: a
 * feed and a zip from the local server fill the panel, and its buttons start transfers that the
 * simulated device logs. The others hand a release and an archive straight to a panel and play the
 * window's part with updateTransferState() and a recording listener. Both sides are built from the
 * same numbered helpers, so what a row sends can be compared byte for byte with firmwarePart (n).
 * Clicks, downloads and replies arrive through the message loop or the window's tick, so each
 * check has to follow the wait that delivers its state.
 */
#include "UpdateTestFixture.h"
#include "UtilityWindowFixture.h"
#include "SendFileFixtures.h"
#include "RecordingLauncher.h"
#include "updates/QELFirmwareUpdate.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/vbFirmwarePanel.h"
#include "updates/vbMultiFirmwarePanel.h"

// A zipped release of three firmware files, downloaded from the local server into the driver's
// multi-file panel and sent to a simulated KR5 one file at a time.

namespace
{
constexpr auto zipPath = "/fw/kr5-5.02.zip";

/** The image of the n-th file of the release; its bytes tell the files apart. */
juce::MemoryBlock partImage (int n)
{
    // Both arguments depend on n: 70 and 1 for file 1, 80 and 2 for file 2, 90 and 3 for file 3. A
    // row that sends the wrong file therefore fails the comparison.
    return SendFiles::imageBytes (60 + 10 * n, n);
}

/** The n-th firmware file of the release: its image in start, data and end messages. */
juce::MemoryBlock firmwarePart (int n)
{
    // The 5 and 2 match major and revision in threeFileRelease(); change them together.
    return SendFiles::updateFile (SysExFunction::firmwareStart, partImage (n), 5, 2);
}

juce::MemoryBlock pdf (int n)
{
    // The number in the text lets a test tell which notes were written to disk.
    const auto text = "%PDF-1.4 notes of file " + juce::String (n);
    // getNumBytesAsUTF8() leaves out the terminating zero, and the block copies the bytes, so it
    // does not depend on the local string.
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** A listener that keeps what a panel hands over. */
struct RecordingListener : vbPanel::Listener
{
    void panelAccepted() override { ++accepted; }
    void panelCancelled() override {}
    // Each call replaces the block before it. An empty send can therefore be told from no send at
    // all only if the test puts something into sent first.
    void sendFileData (const juce::MemoryBlock& data) override { sent = data; }
    void cancelTransfer() override { ++cancels; }

    juce::MemoryBlock sent;
    int accepted = 0, cancels = 0;
};

/** The archive: part1.syx, part2.syx and part3.syx, notes for the first two. */
juce::MemoryBlock buildArchive()
{
    // The builder takes ownership of the streams given to addEntry() and reads them in
    // writeToStream().
    juce::ZipFile::Builder builder;
    // Zip time stamps start in 1980: JUCE's writer shifts a negative year offset (undefined
    // behaviour) for an earlier time such as juce::Time().
    const juce::Time entryTime (2026, 0, 1, 0, 0);

    // The true makes each stream keep its own copy of the data. Without it the stream would point
    // into the temporary block from firmwarePart(), which is gone before the builder reads it. The
    // 9 is the strongest compression level.
    for (int n = 1; n <= 3; ++n)
        builder.addEntry (new juce::MemoryInputStream (firmwarePart (n), true), 9, "part" + juce::String (n) + ".syx",
                          entryTime);

    // The loop stops at 2, so part3.syx has no notes in the archive, in line with its empty
    // releaseNotes in threeFileRelease().
    for (int n = 1; n <= 2; ++n)
        builder.addEntry (new juce::MemoryInputStream (pdf (n), true), 9, "notes" + juce::String (n) + ".pdf", entryTime);

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

// Describes the contents of buildArchive() the way a parsed feed would. The order of the assets is
// the order of the panel's rows, and the file names must match the zip entries exactly. The
// product name can be replaced to test how the labels treat blank names.
FirmwareReleaseInfo threeFileRelease (const juce::String& productName = "KR5")
{
    FirmwareReleaseInfo release;
    release.modelId = 18;
    release.productName = productName;
    release.major = 5;
    release.revision = 2;
    release.firmware.isZip = true;
    release.firmware.zipAssets.add ({ "part1.syx", "Main firmware", "Install this first.", "notes1.pdf" });
    release.firmware.zipAssets.add ({ "part2.syx", "DSP firmware", "Install this second.", "notes2.pdf" });
    // The empty last field means there are no release notes, so this row gets no notes button.
    release.firmware.zipAssets.add ({ "part3.syx", "Boot loader", "Install this last.", "" });
    return release;
}

// Adds the archive and a local server to the utility window fixture. Tests of the whole path start
// with downloadIntoThePanel(); the others create their own panel or driver and pass it the
// archive.
class MultiFirmwareTest : public UtilityWindowTest
{
protected:
    MultiFirmwareTest() { driver.loadSkin (skin.skin); }

    // Serves a feed whose firmware url points at the second route, which delivers the archive. The
    // product name is sent as " KR5 " with blanks around it, while the labels checked later read
    // KR5, so the trimming is exercised here as well.
    void serveZipRelease()
    {
        juce::String assets;

        // The attributes come from the same release the direct tests use, so both paths expect the
        // same rows. The values are inserted unescaped, so the asset texts must stay free of
        // quotes, ampersands and angle brackets.
        for (const auto& asset : threeFileRelease().firmware.zipAssets)
            assets << "<zipAsset filename=\"" << asset.filename << "\" name=\"" << asset.name << "\" description=\""
                   << asset.description << "\" releaseNotes=\"" << asset.releaseNotes << "\"/>";

        server.setRoute (UpdateTest::firmwareFeedPath(),
                         LocalHttpServer::text ("<FIRMWAREFEED><PRODUCT modelID=\"18\" name=\" KR5 \"><VERSION major=\"5\" "
                                                "revision=\"2\" compatibility=\"true\"><FIRMWARE url=\""
                                                    + server.url (zipPath) + "\" isZip=\"true\">" + assets
                                                    + "</FIRMWARE></VERSION></PRODUCT></FIRMWAREFEED>",
                                                200, "text/xml"));
        server.setRoute (zipPath, LocalHttpServer::bytes (archive));
    }

    /** Opens the window on the KR5, downloads the zipped release and waits for its panel. */
    vbMultiFirmwarePanel* downloadIntoThePanel()
    {
        // The routes are set before the window opens. The server address can follow only after
        // open(), as it is stored in the window's settings, and it is in place before tickUntil()
        // below waits for the check.
        serveZipRelease();
        open();
        utility->getSettings().getPropertySet().setValue (UpdateAddresses::serverKey, server.url ({}));
        utility->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier, SimulatedKR5::Identity().outputIdentifier);

        auto& offer = utility->getFirmwareOffer();

        // A check that does not finish in time gives a null pointer, so callers assert on the
        // result before they use it.
        if (! tickUntil ([&offer] { return offer.isCheckDone(); }))
            return nullptr;

        offer.showFirmwarePanel();
        // triggerClick() only posts the click. The dispatchUntil() below delivers it and keeps the
        // loop running until the download has opened the multi-file panel.
        offer.getFirmwarePanel()->btnDownload->triggerClick();
        dispatchUntil ([&offer] { return offer.isMultiFirmwarePanelShown(); });
        return offer.getMultiFirmwarePanel();
    }

    // Posts a click and runs the message loop for 20 ms so that its effects can be checked on the
    // next line. A null button fails the test but returns only from this helper, so the test
    // itself carries on.
    static void click (QELPaintedButton* button)
    {
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** The data messages of the simulated KR5's log of one function. */
    juce::MemoryBlock received (juce::uint8 function) const
    {
        juce::MemoryBlock bytes;

        // Whole messages are joined in the order of the log, framing included, so the result can
        // be compared with the beginning of a .syx file. If nothing has arrived the block is
        // empty, which the wait for the first message relies on.
        for (const auto& message : device.getRequestLog())
            if (message.getRawData()[SysExFrame::functionPosition] == function)
                bytes.append (message.getRawData(), (size_t) message.getRawDataSize());

        return bytes;
    }

    // GoogleTest creates a new fixture for each test, so a test may change its archive or server
    // without affecting another.
    juce::MemoryBlock archive = buildArchive();
    LocalHttpServer server;
};
} // namespace

// Walks one panel through a send that is cancelled, a send that completes, and closing. The order
// matters: Close is tried during the first send, where it must be refused, and again at the end,
// where it must work.
TEST_F (MultiFirmwareTest, ADownloadedZipReleaseIsSentFileByFileFromItsPanel)
{
    auto* panel = downloadIntoThePanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), utility.get());
    EXPECT_FALSE (isShown ("btnBegin")) << "the panel takes the wizard's place";
    EXPECT_TRUE (utility->getSendFile().getData().isEmpty()) << "the archive itself is not a file to send";

    const auto& rows = panel->getRows();
    ASSERT_EQ (rows.size(), 3);

    for (int j = 0; j < 3; ++j)
    {
        // Rows are 50 pixels apart, starting at 140: 140, 190 and 240.
        EXPECT_EQ (rows[j]->getY(), 140 + 50 * j);
        EXPECT_EQ (rows[j]->labelNumber->getText(), juce::String (j + 1));
        EXPECT_TRUE (rows[j]->btnBegin->isVisible());
        EXPECT_FALSE (rows[j]->btnCancel->isVisible());
        EXPECT_EQ (rows[j]->btnReleaseNotes != nullptr, j < 2) << "only files with notes have the button";
    }

    EXPECT_EQ (rows[1]->labelName->getText(), "DSP firmware");
    // Refreshing the window's own widgets must not bring back what the panel replaced, and a
    // dragged file must be refused while the panel is up.
    utility->updateWidgets();
    EXPECT_FALSE (isShown ("btnFirmwareAvailable"));
    EXPECT_FALSE (utility->isInterestedInFileDrag ({ folder.getFile().getChildFile ("a.syx").getFullPathName() }));

    // Row 2 sends; the KR5 holds its first answer back, so the send stays running.
    device.dropRepliesToFunction (SysExFunction::firmwareStart);
    click (rows[1]->btnBegin.get());
    ASSERT_TRUE (utility->isTransferring());
    // One tick lets the panel take over the new transfer state before its buttons are checked.
    utility->tick();
    EXPECT_EQ (panel->getActiveRow(), 1);

    for (int j = 0; j < 3; ++j)
    {
        SCOPED_TRACE (j);
        // Begin disappears from all three rows, so no second file can be started during a send;
        // Cancel shows on the sending row alone.
        EXPECT_FALSE (rows[j]->btnBegin->isVisible());
        EXPECT_EQ (rows[j]->btnCancel->isVisible(), j == 1);
    }

    // The first message leaves on the sender's timer, which the message loop runs.
    ASSERT_TRUE (dispatchUntil ([this] { return received (SysExFunction::firmwareStart).getSize() > 0; }));
    const auto entry = firmwarePart (2);
    const auto sent = received (SysExFunction::firmwareStart);
    // The reply is held back, so only the beginning of the file has arrived. The expected block is
    // cut to the received length, and the wait above guarantees that this length is not zero, so
    // the comparison cannot pass on nothing.
    EXPECT_EQ (sent, juce::MemoryBlock (entry.getData(), sent.getSize())) << "the bytes of part2.syx";

    // Close is refused while sending.
    click (panel->btnClose.get());
    EXPECT_TRUE (utility->getFirmwareOffer().isMultiFirmwarePanelShown());
    ASSERT_FALSE (prompts.shown.empty());
    EXPECT_EQ (prompts.shown.back().prompt.text,
               "A file is currently being sent to the KR5.\nPlease cancel the transmission before closing the panel.");

    // Cancel on the row ends the send; every Begin is back.
    click (rows[1]->btnCancel.get());
    // The transfer ends some time after the click, so the test waits for it and then ticks once
    // more to let the panel see the idle state.
    ASSERT_TRUE (tickUntil ([this] { return ! utility->isTransferring(); }));
    utility->tick();
    EXPECT_EQ (panel->getActiveRow(), -1);

    for (const auto* row : rows)
    {
        EXPECT_TRUE (row->btnBegin->isVisible());
        EXPECT_TRUE (row->btnBegin->isEnabled());
        EXPECT_FALSE (row->btnCancel->isVisible());
    }

    // The cancel is told; with the KR5 answering again, row 1's file arrives whole and the
    // firmware notice follows.
    const auto cancelText = "Transfer cancelled!\nReboot the KR5 before attempting another update.";
    // This notice has to be in before the prompts are counted below. Arriving later, it would
    // satisfy the wait for a further prompt in place of the notice that ends row 1's send.
    ASSERT_TRUE (dispatchUntil ([this, cancelText] { return prompts.texts().contains (cancelText); }));
    device.clearFaults();
    const auto shownBefore = prompts.shown.size();
    click (rows[0]->btnBegin.get());
    ASSERT_TRUE (utility->isTransferring());
    // The send has no fixed length, so the next prompt to appear marks its end.
    ASSERT_TRUE (runUntil ([this, shownBefore] { return prompts.shown.size() > shownBefore; }));
    juce::String endNotice;
    // The expected text is taken from the driver, so a change of its wording does not break the
    // test.
    driver.firmwareNoticeText (endNotice);
    EXPECT_EQ (prompts.shown.back().prompt.text, endNotice);
    // The device reports the unpacked image, so the comparison is with partImage (1) and not with
    // the messages of firmwarePart (1).
    EXPECT_EQ (device.getReceivedUpdate (SysExFunction::firmwareStart).bytes, partImage (1));
    // The panel must have seen the end of the send before Close is clicked, since Close is refused
    // during one.
    utility->tick();
    EXPECT_FALSE (utility->isTransferring());
    EXPECT_EQ (panel->getActiveRow(), -1);

    // Now Close takes the panel away and brings the wizard back.
    click (panel->btnClose.get());
    EXPECT_FALSE (utility->getFirmwareOffer().isMultiFirmwarePanelShown());
    EXPECT_EQ (panel->getParentComponent(), nullptr) << "the driver keeps it";
    EXPECT_TRUE (isShown ("btnBegin"));
}

// Runs one panel without a window through made-up transfer states. The cases share that panel and
// run in order, so each one starts from what the previous one left behind.
TEST_F (MultiFirmwareTest, TheRowsAndTheActiveBarFollowTheTransferState)
{
    RecordingListener listener;
    vbMultiFirmwarePanel panel;
    panel.loadSkin (skin.skin);
    panel.setRelease (archive, threeFileRelease());
    panel.setListener (&listener);
    panel.setVisible (true);
    const auto& rows = panel.getRows();

    struct Case
    {
        const char* name;
        int beginOnRow; ///< -1: no Begin before the state
        bool connected, sending, pleaseWait;
        // beginEnabled holds for all three rows, hidden buttons included, while visibility is
        // given row by row.
        bool beginVisible[3], beginEnabled, cancelVisible[3];
        double activeBar;
        const char* barText;
    };

    // In the last two cases the row that was sending keeps its Begin hidden in the first update
    // after the send. Row 2, for example, gives { true, false, true } although no transfer runs
    // any more. The idle cases, with no row started, show all three.
    const Case cases[] = {
        { "idle, connected", -1, true, false, false, { true, true, true }, true, { false, false, false }, 0.0, "" },
        { "idle, not connected", -1, false, false, false, { true, true, true }, false, { false, false, false }, 0.0, "" },
        { "row 1 sending", 0, true, true, false, { false, false, false }, false, { true, false, false }, 0.0, "" },
        { "row 3 please wait", 2, true, false, true, { true, true, false }, true, { false, false, false }, 1.0, "Please wait..." },
        { "row 2 ended, device gone", 1, false, false, false, { true, false, true }, false, { false, false, false }, 0.0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A value no case expects, so a bar found at 0.0 or 1.0 was really set by the panel and
        // not merely left alone.
        for (auto* row : rows)
            row->progressBar->getProgress() = 0.7;

        if (c.beginOnRow >= 0)
        {
            // JUCE ignores a triggered click on a disabled button, and cases such as "idle, not
            // connected" leave Begin disabled. Going through the connected idle state first
            // enables it.
            panel.updateTransferState (true, false, false);
            click (rows[c.beginOnRow]->btnBegin.get());
            // The cases start rows 1, 3 and 2, each with a different file, so a block left over
            // from an earlier case cannot match.
            EXPECT_EQ (listener.sent, firmwarePart (c.beginOnRow + 1));
            EXPECT_EQ (panel.getActiveRow(), c.beginOnRow);
        }

        panel.updateTransferState (c.connected, c.sending, c.pleaseWait);

        for (int j = 0; j < 3; ++j)
        {
            SCOPED_TRACE (j);
            EXPECT_EQ (rows[j]->btnBegin->isVisible(), c.beginVisible[j]);
            EXPECT_EQ (rows[j]->btnBegin->isEnabled(), c.beginEnabled);
            EXPECT_EQ (rows[j]->btnCancel->isVisible(), c.cancelVisible[j]);
            EXPECT_EQ (rows[j]->btnCancel->isEnabled(), c.cancelVisible[j]);

            if (j == c.beginOnRow)
            {
                // "Please wait" fills the bar to 1.0; in the other cases with a started row the
                // 0.7 set above must be back at 0.0.
                EXPECT_EQ (rows[j]->progressBar->getProgress(), c.activeBar);
                EXPECT_EQ (rows[j]->progressBar->getStatusText(), juce::String (c.barText));
            }
            else
            {
                EXPECT_EQ (rows[j]->progressBar->getProgress(), 0.0) << "bars of other rows are reset";
            }
        }

        // For "row 3 please wait" the index goes from 2 after the click to -1 after the update,
        // because waiting does not count as sending.
        EXPECT_EQ (panel.getActiveRow(), c.sending ? c.beginOnRow : -1) << "the end clears the active row";
    }

    // Cancel on the sending row asks the window to cancel; a missing entry still sends (nothing).
    panel.updateTransferState (true, false, false);
    // Cancel is enabled only on a row that is sending, so the row is started and reported as
    // sending before Cancel is clicked.
    click (rows[0]->btnBegin.get());
    panel.updateTransferState (true, true, false);
    click (rows[0]->btnCancel.get());
    EXPECT_EQ (listener.cancels, 1);

    auto release = threeFileRelease();
    release.firmware.zipAssets.getReference (0).filename = "missing.syx";
    panel.setRelease (archive, release);
    // Three bytes are put in first, so an empty block afterwards proves that the listener was
    // called with no data.
    listener.sent.setSize (3);
    panel.updateTransferState (true, false, false);
    // The rows are fetched again because setRelease() was called since they were last used.
    click (panel.getRows()[0]->btnBegin.get());
    EXPECT_TRUE (listener.sent.isEmpty());
}

TEST_F (MultiFirmwareTest, DescriptionAndConnectionLabelNameTheProduct)
{
    struct Case
    {
        const char* product;
        bool connected;
        const char* description;
        const char* connection;
    };

    // A name is trimmed before use, and a blank one becomes "device" in the description. The
    // connected label takes its name from the device's version info: the last case has a blank
    // product and still reads KR5. Without a connection a blank name is left out, giving "[Not
    // connected]".
    const Case cases[] = {
        { " KR5 ", true, "KR5 firmware version 5.02 contains 3 file(s).", "[Connected: KR5 firmware 5.01]" },
        { " KR5 ", false, "KR5 firmware version 5.02 contains 3 file(s).", "[Not connected: KR5]" },
        { "", false, "device firmware version 5.02 contains 3 file(s).", "[Not connected]" },
        { "  ", true, "device firmware version 5.02 contains 3 file(s).", "[Connected: KR5 firmware 5.01]" },
    };

    // The device is at 5.01 and the release at 5.02, so a label that shows the wrong one of the
    // two is noticed.
    DeviceVersionInfo version;
    version.model = 18;
    version.major = 5;
    version.minor = 1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.product);
        vbMultiFirmwarePanel panel;
        panel.loadSkin (skin.skin);
        panel.setVisible (true);
        panel.setRelease (archive, threeFileRelease (c.product));
        panel.setDeviceInfo (version, {});
        panel.updateTransferState (c.connected, false, false);

        const auto description = panel.labelDescription->getText();
        EXPECT_TRUE (description.startsWith (c.description)) << description;
        EXPECT_TRUE (description.endsWith ("You must reboot your " + panel.getProductName() + " after each file completes."));
        EXPECT_EQ (panel.labelConnection->getText(), c.connection);
    }

    // With no name, no files and only major set, the text falls back to "device", the revision
    // prints as two digits in 5.00, and no row is made.
    vbMultiFirmwarePanel empty;
    empty.loadSkin (skin.skin);
    FirmwareReleaseInfo none;
    none.major = 5;
    empty.setRelease ({}, none);
    EXPECT_TRUE (empty.labelDescription->getText().startsWith ("device firmware version 5.00 contains 0 file(s)."));
    EXPECT_TRUE (empty.getRows().isEmpty());
}

// The inner block limits the life of a separate driver, because the temporary file must exist
// while the driver lives and be gone after it. The fixture's own driver outlasts the test body and
// could not show this.
TEST_F (MultiFirmwareTest, ReleaseNotesOpenFromATemporaryPdfThatGoesWithTheDriver)
{
    RecordingLauncher launcher;
    juce::File written;

    {
        KR5Device owner;
        owner.loadSkin (skin.skin);
        auto& panel = *owner.getMultiFirmwarePanel();
        auto release = threeFileRelease();
        // The name is not empty, so row 2 keeps its notes button, but the archive has no such
        // entry.
        release.firmware.zipAssets.getReference (1).releaseNotes = "absent.pdf";
        panel.setRelease (archive, release);
        RecordingListener listener;
        panel.setListener (&listener);
        click (panel.getRows()[0]->btnReleaseNotes.get());
        ASSERT_EQ (launcher.opened.size(), 1);
        // The recorder keeps the last argument of a start, which here is the path of the written
        // file.
        written = juce::File (launcher.opened[0]);
        EXPECT_TRUE (written.hasFileExtension ("pdf"));
        EXPECT_EQ (written.getParentDirectory(), juce::File::getSpecialLocation (juce::File::tempDirectory));
        juce::MemoryBlock bytes;
        // Has to be read inside this block, since the file goes away with the owner.
        ASSERT_TRUE (written.loadFileAsData (bytes));
        EXPECT_EQ (bytes, pdf (1));

        click (panel.getRows()[1]->btnReleaseNotes.get());
        EXPECT_EQ (launcher.opened.size(), 1) << "a missing entry opens nothing";

        // The information button shows the file's description.
        panel.getRows()[2]->btnInfo->triggerClick();
        // triggerClick() is asynchronous, so the loop has to run before the prompt can be looked
        // up.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_FALSE (prompts.shown.empty());
        EXPECT_EQ (prompts.shown.back().prompt.text, "Install this last.");
        EXPECT_EQ (prompts.shown.back().prompt.title, "KR5-Edit");
    }

    EXPECT_FALSE (written.exists()) << "deleted with the driver";
}

// Needs no skin and no window, since reading an entry depends on the archive alone.
TEST_F (MultiFirmwareTest, EntriesAreReadOnlyByTheirExactNamesAndBadArchivesGiveNothing)
{
    vbMultiFirmwarePanel panel;

    struct Case
    {
        const char* name;
        juce::MemoryBlock archive;
        const char* entry;
        bool found;
    };

    auto truncated = archive;
    // A zip keeps its directory of entries at the end, so the first half has lost it and no entry
    // can be found, even one whose data is still there.
    truncated.setSize (archive.getSize() / 2);

    const Case cases[] = {
        { "exact name", archive, "part1.syx", true },
        { "other case", archive, "PART1.SYX", false },
        { "path around it", archive, "./part1.syx", false },
        { "truncated archive", truncated, "part1.syx", false },
        { "not a zip", juce::MemoryBlock ("not a zip at all", 16), "part1.syx", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        panel.setRelease (c.archive, threeFileRelease());
        // Starts with content, so an empty block after a failed read proves that extractZipEntry()
        // cleared it.
        juce::MemoryBlock block ("junk", 4);
        EXPECT_EQ (panel.extractZipEntry (c.entry, block), c.found);

        // An empty block holds no memory, and comparing two of them hands memcmp null pointers.
        if (c.found)
            EXPECT_EQ (block, firmwarePart (1));
        else
            EXPECT_TRUE (block.isEmpty()) << "a failed read leaves the block empty";
    }
}

// Follows the panel through losing the device, getting it back and switching tabs.
TEST_F (MultiFirmwareTest, ThePanelFollowsTheLinkAndLeavesWithTheSendTab)
{
    auto* panel = downloadIntoThePanel();
    ASSERT_NE (panel, nullptr);
    const auto& rows = panel->getRows();
    // Waits until the device has reported its version, so that the later change of the label can
    // be put down to the lost link.
    ASSERT_TRUE (tickUntil ([panel] { return panel->labelConnection->getText() == "[Connected: KR5 firmware 5.01]"; }));

    // The link drops: every Begin is disabled until the device is back.
    device.unplug();
    engine.stopCommunication();
    EXPECT_TRUE (tickUntil ([panel] { return panel->labelConnection->getText() == "[Not connected: KR5]"; }));
    EXPECT_TRUE (utility->getFirmwareOffer().isMultiFirmwarePanelShown()) << "the panel stays";

    for (const auto* row : rows)
    {
        EXPECT_TRUE (row->btnBegin->isVisible());
        EXPECT_FALSE (row->btnBegin->isEnabled());
        EXPECT_FALSE (row->btnCancel->isVisible());
    }

    // Back again: a new version reply reaches the panel; the feed is not read again meanwhile.
    device.clearFaults();
    // Differs from the 5.01 shown before, so the new label proves a fresh reply and not a
    // remembered version.
    device.setFirmwareVersion (5, 2);
    device.replug();
    utility->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier, SimulatedKR5::Identity().outputIdentifier);
    ASSERT_TRUE (tickUntil ([panel] { return panel->labelConnection->getText() == "[Connected: KR5 firmware 5.02]"; }));
    utility->tick();
    EXPECT_TRUE (rows[0]->btnBegin->isEnabled());
    EXPECT_TRUE (utility->getFirmwareOffer().isCheckDone());
    // The single request is the one from the download; coming back must not start a second check.
    EXPECT_EQ (server.countRequests (UpdateTest::firmwareFeedPath()), 1);

    // Receive mode keeps it; back to send mode closes it.
    auto& widgets = utility->getWidgets();
    // Calls the handler directly, so no message loop has to run before the checks.
    utility->buttonClicked (widgets.btnTabRecv.get());
    EXPECT_TRUE (utility->getFirmwareOffer().isMultiFirmwarePanelShown());
    utility->buttonClicked (widgets.btnTabSend.get());
    EXPECT_FALSE (utility->getFirmwareOffer().isMultiFirmwarePanelShown());
    EXPECT_TRUE (isShown ("btnBrowse"));
}

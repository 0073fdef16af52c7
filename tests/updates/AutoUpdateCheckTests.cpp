/*
 * Tests how an update feed is read, judged and offered, using a local HTTP server for the feed and
 * scripted prompts for the answers. One group calls parseUpdateFeed or checkAndPrompt directly on
 * an object that takes 1.3.21 as the installed version; a dialog or box may open inside that call,
 * so its answer has to be arranged beforehand. The other group starts a background check, waits
 * for it and reads a result code. Both work from feed text built by the helpers below.
 */
#include "UpdateTestFixture.h"
#include "support/ModalKeyPress.h"
#include "updates/KR5AutoUpdate.h"

namespace
{
/** An application feed with the VERSION attributes and children given, and further elements of
    the root. */
juce::String feed (const juce::String& versionAttributes, const juce::String& versionChildren = {},
                   const juce::String& rootChildren = {})
{
    // The arguments are inserted unescaped, so they must already be valid XML. Further root
    // elements follow the closed VERSION element.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KR5-EDIT>\n  <VERSION " + versionAttributes + ">"
           + versionChildren + "</VERSION>\n" + rootChildren + "</KR5-EDIT>\n";
}

juce::String installerUrl (const LocalHttpServer& server)
{
    // The two addresses have different hosts and file names, so a test can tell which platform
    // attribute was read.
    return "<URL linux=\"" + server.url ("/kr5-edit-1.4.0.deb") + "\" linuxExtension=\".deb\" win=\"https://x.com/setup.exe\" "
           + "winExtension=\".exe\" sha256=\"ABCDEF\"/>";
}

struct CheckTest : public UpdateTest
{
    // Offers are compared with 1.3.21: a feed with 1.3.21 is not newer, one with 1.3.22 is.
    KR5AutoUpdate update { &builtInSkin(), 1, 3, 21, &settings, {} };
};

ReleaseVersion version (juce::uint32 major, juce::uint32 minor, juce::uint32 revision)
{
    return { major, minor, revision };
}
} // namespace

TEST_F (CheckTest, ReadsTheFeedOfThisPlatform)
{
    // Parsing also fetches the notes: releaseNotes is expected to hold this body, not its address.
    server.setRoute ("/notes.txt", LocalHttpServer::text ("Faster start-up."));
    // One flag is written as "true" and another as "1"; both must be read as set.
    serveFeed (feed ("major=\"1\" minor=\"4\" revision=\"0\" compatibility=\"true\" eol=\"false\" encrypted=\"1\"",
                     installerUrl (server),
                     "<RELEASENOTES url=\"" + server.url ("/notes.txt") + "\"/><FIRMWARE major=\"5\" minor=\"2\" revision=\"1\"/>"));

    UpdateReleaseInfo release;
    ASSERT_TRUE (update.parseUpdateFeed ({}, release));

    EXPECT_EQ (release.version.major, 1u);
    EXPECT_EQ (release.version.minor, 4u);
    EXPECT_EQ (release.version.revision, 0u);
    EXPECT_TRUE (release.compatibility);
    EXPECT_FALSE (release.eol);
    EXPECT_TRUE (release.encrypted);
    EXPECT_EQ (release.installerUrl, server.url ("/kr5-edit-1.4.0.deb")) << "the linux attribute, not win or mac";
    EXPECT_EQ (release.installerExtension, ".deb");
    EXPECT_EQ (release.installerSha256, "ABCDEF");
    EXPECT_EQ (release.releaseNotes, "Faster start-up.");
    EXPECT_EQ (release.firmware.major, 5u);
    EXPECT_EQ (release.firmware.minor, 2u);
    EXPECT_EQ (release.firmware.revision, 1u);
    // Counted before the second parse below, which may fetch the feed again.
    EXPECT_EQ (server.countRequests (feedPath()), 1);

    UpdateReleaseInfo windows;
    ASSERT_TRUE (update.parseUpdateFeed ("win", windows));
    EXPECT_EQ (windows.installerUrl, "https://x.com/setup.exe") << "a named attribute is read instead";
}

TEST_F (CheckTest, BadFeedsAreReadAsNoUpdate)
{
    struct Case
    {
        const char* name;
        juce::String body;
        int status;
        // Whether parseUpdateFeed returns true. Readable XML without a usable version still counts
        // as parsed and leaves the version at 0.0.0, which is older than 1.3.21, so both kinds of
        // row end in noNewerVersion.
        bool parsed;
    };

    const Case cases[] = {
        { "empty", "", 200, false },
        { "not XML", "VERSION 2.0.0 is out", 200, false },
        { "truncated XML", "<KR5-EDIT><VERSION major=\"2\"", 200, false },
        { "error page", "<!DOCTYPE html><html><body>Not here</body></html>", 404, false },
        { "an XHTML page", "<html><body><p>Maintenance</p></body></html>", 200, true },
        { "no VERSION", "<KR5-EDIT><RELEASE major=\"9\"/></KR5-EDIT>", 200, true },
        { "empty attributes",
          feed ("major=\"\" minor=\"\" revision=\"\" compatibility=\"\" eol=\"\" encrypted=\"\"", "<URL linux=\"\"/>"), 200,
          true },
    };

    for (const auto& c : cases)
    {
        server.setRoute (feedPath(), LocalHttpServer::text (c.body, c.status, "text/xml"));
        UpdateReleaseInfo release;
        EXPECT_EQ (update.parseUpdateFeed ({}, release), c.parsed) << c.name;
        EXPECT_EQ (release.version.major, 0u) << c.name;
        EXPECT_FALSE (release.encrypted) << c.name << ": an empty encrypted attribute leaves the flag";
        EXPECT_EQ (update.checkAndPrompt ({}), QELAutoUpdate::noNewerVersion) << c.name;
    }

    // Dialogs and plain boxes are recorded separately, so both lists must be empty to show that no
    // row asked anything.
    EXPECT_TRUE (prompts.dialogTitles.isEmpty());
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (CheckTest, AFeedWithAVersionNumberOutOfRangeIsRefused)
{
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, -1 would wrap to 4294967295, and the
    // twenty-digit number doesn't fit 64 bits either. The last row has a good version but a
    // negative firmware number, which refuses the whole feed.
    const juce::String feeds[] = {
        feed ("major=\"4294967297\" minor=\"0\" revision=\"0\" compatibility=\"true\"", installerUrl (server)),
        feed ("major=\"9\" minor=\"-1\" revision=\"0\""),
        feed ("major=\"9\" minor=\"0\" revision=\"99999999999999999999\""),
        feed ("major=\"9\" minor=\"0\" revision=\"0\"", {},
              "<FIRMWARE major=\"-2147483648\" minor=\"0\" revision=\"0\"/>"),
    };

    for (const auto& text : feeds)
    {
        serveFeed (text);
        UpdateReleaseInfo release;
        // A recognisable starting value, so a parse that wrote some fields before refusing would
        // show up as a changed major.
        release.version = version (3, 3, 3);

        EXPECT_FALSE (update.parseUpdateFeed ({}, release)) << text;
        EXPECT_EQ (update.getCheckFailure(),
                   "Could not reach 127.0.0.1: its answer holds a version number out of range. Check the address in "
                   "Preferences.")
            << text;
        EXPECT_EQ (release.version.major, 3u) << text << ": the release is left as it was";
        EXPECT_EQ (release.firmware.major, 0u) << text;
        // Three of the feeds carry major 9, which would count as newer than 1.3.21 if the refusal
        // were ignored.
        EXPECT_EQ (update.checkAndPrompt ({}), QELAutoUpdate::noNewerVersion) << text;
    }

    EXPECT_TRUE (prompts.shown.empty()) << "nothing is offered";
}

TEST_F (CheckTest, ANewerVersionIsOfferedWithItsNotes)
{
    server.setRoute ("/notes.txt", LocalHttpServer::text ("1.4.0: new tuner."));
    serveFeed (feed ("major=\"1\" minor=\"4\" revision=\"0\" compatibility=\"true\"", installerUrl (server),
                     "<RELEASENOTES url=\"" + server.url ("/notes.txt") + "\"/>"));

    juce::String label, notes;
    bool cancelShown = false;
    int okayX = 0;
    // The handler runs during checkAndPrompt, so it copies what the dialog shows at that moment
    // for comparison afterwards. Returning 1 stands for OK.
    prompts.dialogHandler = [&] (const PromptService::DialogRequest& request)
    {
        EXPECT_EQ (request.content, update.getInfoPanel());
        EXPECT_EQ (request.background.getARGB(), 0xffd3d3d3u);
        label = update.getInfoLabel()->getText();
        notes = update.getInfoNotes()->getText();
        cancelShown = update.getCancelButton()->isVisible();
        okayX = update.getOkayButton()->getX();
        return 1;
    };

    EXPECT_EQ (update.checkAndPrompt ({}), QELAutoUpdate::userWantsUpdate);
    EXPECT_EQ (prompts.dialogTitles, juce::StringArray ("Software Update"));
    // In the offer, minor and revision are padded to two digits: 1.4.0 reads 1.04.00 and 1.3.21
    // reads 1.03.21.
    EXPECT_EQ (label, "IMPORTANT!\nBefore clicking OK to install this update, please review the notes below to ensure "
                      "your hardware has the required firmware version!\n\nVersion 1.04.00 is available. You have "
                      "version 1.03.21 installed.");
    EXPECT_EQ (notes, "1.4.0: new tuner.");
    EXPECT_TRUE (cancelShown);
    // OK is at 192 while Cancel is visible; the final-version notice, which hides Cancel, has it
    // at 235.
    EXPECT_EQ (okayX, 192);

    // The handler is removed so that the queued 0 gives the second answer.
    prompts.dialogHandler = nullptr;
    prompts.queueDialogResult (0);
    EXPECT_EQ (update.checkAndPrompt ({}), QELAutoUpdate::declinedOrFinal) << "Cancel or the window closed";
}

TEST_F (CheckTest, InTheOffersDialogWindowReturnTakesTheUpdateAndEscapeDeclinesIt)
{
    serveFeed (feed ("major=\"1\" minor=\"4\" revision=\"0\" compatibility=\"true\"", installerUrl (server)));

    // Both keys are tried on the same feed, so the differing outcome comes from the key alone.
    for (const auto& [key, outcome] : { std::pair { juce::KeyPress::returnKey, QELAutoUpdate::userWantsUpdate },
                                        std::pair { juce::KeyPress::escapeKey, QELAutoUpdate::declinedOrFinal } })
    {
        bool stayedOpen = false;
        // The key is copied under a new name because C++17 lambdas can't capture a structured
        // binding directly.
        prompts.dialogHandler = [&, pressed = key] (const PromptService::DialogRequest& request)
        {
            // Arranged before the dialog runs, because the call below returns only once the dialog
            // has closed. The window is looked up through a callback, since the content gets its
            // dialog window when it is shown.
            ModalKeyPress::pressOnceRunning ([content = request.content]
                                             { return content->findParentComponentOfClass<juce::DialogWindow>(); },
                                             pressed, stayedOpen, -1);

            // The qualified name bypasses the recording override, so a real dialog window opens
            // and can receive the key.
            return prompts.PromptService::runDialog (request);
        };

        EXPECT_EQ (update.checkAndPrompt ({}), outcome) << "key " << key;
        EXPECT_FALSE (stayedOpen) << "key " << key;
    }
}

TEST_F (CheckTest, AReleaseTheProgramCannotFetchMustBeInstalledByHand)
{
    // Each row is newer than 1.3.21 but blocks the download in its own way: marked incompatible,
    // no linux address, or a linux address on plain http.
    const juce::String cases[] = {
        feed ("major=\"2\" compatibility=\"false\"", installerUrl (server)),
        feed ("major=\"2\" compatibility=\"true\"", "<URL win=\"https://x.com/setup.exe\" mac=\"https://x.com/a.dmg\"/>"),
        feed ("major=\"2\" compatibility=\"true\"", "<URL linux=\"http://updates.vandrelaudio.com/kr5.deb\"/>"),
    };

    for (const auto& body : cases)
    {
        serveFeed (body);
        // Each round asks once, so each needs its own answer. Even with OK the outcome is
        // installByHand, not userWantsUpdate.
        prompts.queueDialogResult (1);
        EXPECT_EQ (update.checkAndPrompt ({}), QELAutoUpdate::installByHand) << body;
    }
}

TEST_F (CheckTest, TheFinalVersionIsToldOnceWithItsNotes)
{
    server.setRoute ("/eol.txt", LocalHttpServer::text ("Thanks for using KR5-Edit."));
    // Served as HTML to show that such a page is not taken as notes; the fixed text checked at the
    // end replaces it.
    server.setRoute ("/notes.html", LocalHttpServer::text ("<head></head><html>oops</html>", 200, "text/html"));

    // The same version without the eol flag stays silent, which shows that the flag alone causes
    // the notice below.
    serveFeed (feed ("major=\"1\" minor=\"3\" revision=\"21\" eol=\"false\""));
    EXPECT_EQ (update.checkAndPrompt ({}), QELAutoUpdate::noNewerVersion);
    EXPECT_TRUE (prompts.dialogTitles.isEmpty());

    serveFeed (feed ("major=\"1\" minor=\"3\" revision=\"21\" eol=\"true\"", {},
                     "<RELEASENOTES url=\"" + server.url ("/notes.html") + "\"/><EOLNOTES url=\"" + server.url ("/eol.txt")
                         + "\"/>"));
    juce::String label, notes;
    // Starts as true, the opposite of what is expected, so the check fails if the handler doesn't
    // run.
    bool cancelShown = true;
    int okayX = 0;
    prompts.dialogHandler = [&] (const PromptService::DialogRequest&)
    {
        label = update.getInfoLabel()->getText();
        notes = update.getInfoNotes()->getText();
        cancelShown = update.getCancelButton()->isVisible();
        okayX = update.getOkayButton()->getX();
        return 1;
    };

    // The handler answers 1, as for OK, yet the outcome is declinedOrFinal because there is
    // nothing newer to install.
    EXPECT_EQ (update.checkAndPrompt ({}), QELAutoUpdate::declinedOrFinal);
    // This text gives the version unpadded, 1.3.21, unlike the 1.03.21 of the offer.
    EXPECT_EQ (label, "1.3.21 is the final version of Murvo. No future updates are planned.");
    EXPECT_EQ (notes, "Thanks for using KR5-Edit.");
    EXPECT_FALSE (cancelShown);
    EXPECT_EQ (okayX, 235);
    EXPECT_EQ (update.getRelease().releaseNotes, "No release notes available.") << "an HTML page as notes";
}

TEST_F (CheckTest, WithoutTheSkinTheQuestionIsAPlainBox)
{
    KR5AutoUpdate bare { nullptr, 1, 3, 21, &settings, {} };
    serveFeed (feed ("major=\"1\" minor=\"3\" revision=\"22\" compatibility=\"true\"", installerUrl (server)));
    // Here 0 accepts, as the position of OK among the buttons. In the dialog form 0 declines and 1
    // accepts.
    prompts.queueAnswer (0);

    EXPECT_EQ (bare.getInfoPanel(), nullptr);
    EXPECT_EQ (bare.checkAndPrompt ({}), QELAutoUpdate::userWantsUpdate);
    // Stops the test if nothing was shown, since the lines below index the first entry.
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Software Update");
    EXPECT_TRUE (prompts.shown[0].prompt.text.contains ("Version 1.03.22 is available."));
    EXPECT_EQ (prompts.shown[0].prompt.buttons, juce::StringArray ("OK", "Cancel"));
}

TEST_F (CheckTest, ReadsAndKeepsItsSettings)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The fixture's update object was built before this line and has already stored the home
    // folder as the default.
    EXPECT_EQ (settings.getValue (QELAutoUpdate::installerFolderKey), home.getFullPathName());
    EXPECT_EQ (update.getInstallerFolder(), home);
    EXPECT_FALSE (update.isSkipCheckSet());

    // Used for its unique name; the folder itself is created below and removed at the end of the
    // test.
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    settings.setValue (QELAutoUpdate::installerFolderKey, folder.getFullPathName());
    settings.setValue (QELAutoUpdate::skipCheckKey, true);

    // A second object built on the same settings shows that the values come from storage, not from
    // the first object's state.
    KR5AutoUpdate reread { &settings };
    EXPECT_EQ (reread.getInstallerFolder(), folder);
    EXPECT_TRUE (reread.isSkipCheckSet());
    folder.deleteRecursively();
}

//==============================================================================
TEST (AutoUpdateThread, JudgesTheOfferedRelease)
{
    // Unknown firmware is marked in the major field alone; minor and revision are zero.
    const auto unknown = version (QELAutoUpdateThread::unknownFirmware, 0, 0);
    const auto installed = version (1, 3, 21);

    struct Case
    {
        const char* name;
        // In order: the version in the feed, the firmware that release requires, and the firmware
        // the device reports.
        ReleaseVersion offered, needs, device;
        bool compatible;
        const char* installer;
        // 0 is nothing newer, 1 an offer, 3 a release the program can't install itself, 4 firmware
        // too old.
        int result;
    };

    // Versions compare by major, then minor, then revision: 1.2.99 is older than 1.3.21, and 1.4.0
    // is newer although 0 is less than 21. Equal firmware is enough, and unknown firmware doesn't
    // block an offer. The "not compatible" row also has firmware that is too old but gives 3, so
    // compatibility is judged before firmware.
    const Case cases[] = {
        { "the same version", version (1, 3, 21), {}, unknown, true, "https://x.com/a.deb", 0 },
        { "an older one", version (1, 2, 99), {}, unknown, true, "https://x.com/a.deb", 0 },
        { "minor before revision", version (1, 4, 0), {}, unknown, true, "https://x.com/a.deb", 1 },
        { "a new major", version (2, 0, 0), {}, unknown, true, "https://x.com/a.deb", 1 },
        { "the next build", version (1, 3, 22), {}, unknown, true, "https://x.com/a.deb", 1 },
        { "firmware too old", version (1, 4, 0), version (5, 2, 0), version (5, 1, 0), true, "https://x.com/a.deb", 4 },
        { "firmware unknown", version (1, 4, 0), version (5, 2, 0), unknown, true, "https://x.com/a.deb", 1 },
        { "firmware revision", version (1, 4, 0), version (5, 1, 1), version (5, 1, 0), true, "https://x.com/a.deb", 4 },
        { "firmware new enough", version (1, 4, 0), version (5, 1, 0), version (5, 1, 0), true, "https://x.com/a.deb", 1 },
        { "not compatible", version (1, 4, 0), version (5, 2, 0), version (5, 1, 0), false, "https://x.com/a.deb", 3 },
        { "no installer here", version (1, 4, 0), {}, unknown, true, "", 3 },
        { "plain http installer", version (1, 4, 0), {}, unknown, true, "http://x.com/a.deb", 3 },
    };

    for (const auto& c : cases)
    {
        UpdateReleaseInfo release;
        release.version = c.offered;
        release.firmware = c.needs;
        release.compatibility = c.compatible;
        release.installerUrl = c.installer;
        EXPECT_EQ (QELAutoUpdateThread::judgeRelease (release, installed, c.device), c.result) << c.name;
    }
}

using AutoUpdateThreadTest = UpdateTest;

TEST_F (AutoUpdateThreadTest, ChecksInTheBackground)
{
    serveFeed (feed ("major=\"1\" minor=\"4\" compatibility=\"true\"", installerUrl (server),
                     "<FIRMWARE major=\"5\" minor=\"2\" revision=\"0\"/>"));

    KR5AutoUpdateThread thread;
    // Outside the judged codes, so a result that was not written stands out.
    int result = -1;
    // The feed requires firmware 5.2.0 and the device is given as 5.1.0, so the newer version
    // isn't offered.
    ASSERT_TRUE (thread.startCheck (0, &settings, version (1, 3, 21), version (5, 1, 0), {}));
    ASSERT_TRUE (thread.waitForThreadToExit (10000));
    ASSERT_TRUE (thread.getResult (result));
    EXPECT_EQ (result, QELAutoUpdateThread::firmwareTooOld);

    // The same object can start again once its thread has ended. The feed is unchanged, so the
    // unknown firmware alone turns the result into an offer.
    ASSERT_TRUE (thread.startCheck (0, &settings, version (1, 3, 21), version (QELAutoUpdateThread::unknownFirmware, 0, 0), {}));
    ASSERT_TRUE (thread.waitForThreadToExit (10000));
    ASSERT_TRUE (thread.getResult (result));
    EXPECT_EQ (result, QELAutoUpdateThread::updateOffered);
    // Each check fetches the feed anew, so two checks make two requests.
    EXPECT_EQ (server.countRequests (feedPath()), 2);
    EXPECT_TRUE (prompts.dialogTitles.isEmpty() && prompts.shown.empty()) << "the background check never asks";
}

TEST_F (AutoUpdateThreadTest, TheCheckTellsItsOwnerOnceItsResultCanBeRead)
{
    serveFeed (feed ("major=\"1\" minor=\"4\" compatibility=\"true\"", installerUrl (server)));
    KR5AutoUpdateThread thread;
    juce::WaitableEvent told;
    int resultWhenTold = -1;
    bool readableWhenTold = false;

    ASSERT_TRUE (thread.startCheck (0, &settings, version (1, 3, 21), version (5, 1, 0), {},
                                    [&]
                                    {
                                        // Read inside the callback: after the wait below the
                                        // result might be readable even if the callback had come
                                        // too early.
                                        readableWhenTold = thread.getResult (resultWhenTold);
                                        told.signal();
                                    }));
    // Waits for the callback, not for the thread's end, so a callback that is not made fails here
    // after ten seconds.
    ASSERT_TRUE (told.wait (10000));
    EXPECT_TRUE (readableWhenTold);
    EXPECT_EQ (resultWhenTold, QELAutoUpdateThread::updateOffered);
    EXPECT_EQ (thread.getRelease().version.minor, 4u);
}

TEST_F (AutoUpdateThreadTest, TheBackgroundCheckOnlyReadsTheSettings)
{
    serveFeed (feed ("major=\"1\" minor=\"3\" revision=\"21\""));
    KR5AutoUpdateThread thread;
    ASSERT_TRUE (thread.startCheck (0, &settings, version (1, 3, 21), version (5, 1, 0), {}));
    ASSERT_TRUE (thread.waitForThreadToExit (10000));
    // This fixture builds no KR5AutoUpdate, whose construction stores the folder, so the key would
    // be present only if the check had written it.
    EXPECT_FALSE (settings.containsKey (QELAutoUpdate::installerFolderKey));
}

TEST_F (AutoUpdateThreadTest, AStalledFeedEndsTheCheckWithoutAnAnswerAndSaysWhy)
{
    // With a manual clock the 30 second limit can run out without the test waiting that long.
    // Clock and override are declared before the thread and so outlive it.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    // A complete feed with major 9 would be an offer, so noAnswer below shows that a partly
    // received one is not judged.
    auto stalled = LocalHttpServer::text (feed ("major=\"9\" compatibility=\"true\"", installerUrl (server)));
    stalled.stallAfter = 20;
    server.setRoute (feedPath(), stalled);

    KR5AutoUpdateThread thread;
    int result = -1;
    ASSERT_TRUE (thread.startCheck (0, &settings, version (1, 3, 21), version (5, 1, 0), {}));
    // The first check is still held by the stalled feed, so this refusal doesn't depend on timing.
    EXPECT_FALSE (thread.startCheck (0, &settings, version (1, 3, 21), version (5, 1, 0), {})) << "one check at a time";
    EXPECT_FALSE (thread.getResult (result)) << "no result while it runs";

    {
        // Lives just for this wait; it is given the clock and the server so that the stalled
        // reading can reach its time limit.
        StallBreaker breaker (clock, server, feedPath());
        ASSERT_TRUE (thread.waitForThreadToExit (10000));
    }

    // A check that failed still leaves a readable result, with the reason kept separately in
    // getCheckFailure.
    ASSERT_TRUE (thread.getResult (result));
    EXPECT_EQ (result, QELAutoUpdateThread::noAnswer);
    EXPECT_EQ (thread.getCheckFailure(), "Could not reach 127.0.0.1: nothing arrived for 30 seconds. Check the address in Preferences.");
}

TEST_F (AutoUpdateThreadTest, StoppingTheCheckEndsAFeedReadingUnderWay)
{
    auto stalled = LocalHttpServer::text (feed ("major=\"9\""));
    // The server holds back even the headers, so the check is stopped while it has received
    // nothing.
    stalled.stallBeforeHeaders = true;
    server.setRoute (feedPath(), stalled);

    KR5AutoUpdateThread thread;
    ASSERT_TRUE (thread.startCheck (0, &settings, version (1, 3, 21), version (5, 1, 0), {}));
    // Ensures the request has reached the server, so stopCheck interrupts a reading and not a
    // thread that has barely started.
    ASSERT_TRUE (server.waitForStalls (feedPath()));

    EXPECT_TRUE (thread.stopCheck()) << "the reading was cancelled, not left to the thread's forced end";
    int result = -1;
    ASSERT_TRUE (thread.getResult (result));
    // A check that was stopped ends as noUpdate, unlike a feed that timed out, which ends as
    // noAnswer.
    EXPECT_EQ (result, QELAutoUpdateThread::noUpdate);
}

/*
 * Checks how the main window looks for editor, firmware and factory preset updates and what it
 * tells the user. A test serves a feed from a local server, queues the answers to the coming
 * prompts, adds a job code to the link supervisor and ticks the window. That tick starts the
 * check, a thread reads the feed, and a later tick shows the result. The job's code stays current
 * until the job is finished, which is how the tests see its end. Answers have to be queued before
 * the tick that shows the prompt, and files or addresses to open are recorded instead of launched.
 */
#include "AppTestFixture.h"
#include "app/MainAppWindow.h"
#include "app/FirmwareUtilityRunner.h"
#include "app/MainContentComponent.h"
#include "app/MainWindowUpdates.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitMenus.h"
#include "menus/CommandTables.h"
#include "device/KR5DeviceManager.h"
#include "protocol/MidiProcessing.h"
#include "platform/ExternalLauncher.h"
#include "platform/MillisecondClock.h"
#include "protocol/DeviceInfo.h"
#include "settings/KR5GlobalConfiguration.h"
#include "support/LocalHttpServer.h"
#include "updates/FirmwareCheckThread.h"
#include "updates/KR5AutoUpdate.h"
#include "updates/QELFirmwareUpdate.h"
#include "updates/UpdateAddresses.h"
#include "widgets/GenericDialogContent.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
// Both arguments are pasted in without escaping, so they must be well-formed XML with their own
// quotes. The attributes land inside the VERSION tag and the children between its opening and
// closing tags.
juce::String applicationFeed (const juce::String& versionAttributes, const juce::String& versionChildren = {})
{
    return "<?xml version=\"1.0\"?>\n<KR5-EDIT><VERSION " + versionAttributes + ">" + versionChildren
           + "</VERSION></KR5-EDIT>";
}

// Works as applicationFeed does, but the version sits one level deeper, under the product entry of
// the device's model.
juce::String firmwareFeed (const juce::String& versionAttributes, const juce::String& versionChildren = {})
{
    return "<?xml version=\"1.0\"?>\n<FIRMWAREFEED><PRODUCT modelID=\"18\" name=\"KR5\"><VERSION " + versionAttributes
           + ">" + versionChildren + "</VERSION></PRODUCT></FIRMWAREFEED>";
}

/** The main window of a started program, with the update server of the test, a launcher that
    only records, and a folder for downloads. */
struct UpdatePromptTest : public AppTest
{
    LocalHttpServer server;
    MainAppWindow* window = nullptr;
    juce::PropertySet* userSettings = nullptr;
    juce::StringArray opened;
    // Keeps the second argument, which the tests compare with the file, folder or address to be
    // opened. Returning true reports a successful start to the caller.
    const ExternalLauncher launcher { [this] (const juce::StringArray& arguments)
                                      {
                                          opened.add (arguments[1]);
                                          return true;
                                      } };
    // Declared after the launcher it is built from: members are destroyed in reverse order, so the
    // override ends first.
    const ExternalLauncher::ScopedOverride useLauncher { launcher };
    // Supplies an unused name in the temporary directory, where SetUp then creates a folder. It
    // must stay above the folder member, whose initialiser reads it.
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    // Starts the program first, because the window and the user settings exist once it runs, and
    // then points the update address at the test's server. Tests change the same key later to send
    // a check elsewhere. The asserts stop a test whose helpers would otherwise use a null window
    // or null settings.
    void SetUp() override
    {
        auto archive = builtInArchive();
        ASSERT_TRUE (app->startUp (*archive));
        window = app->getMainWindow();
        ASSERT_NE (window, nullptr);
        userSettings = app->getConfiguration()->getUserSettings();
        ASSERT_NE (userSettings, nullptr);
        userSettings->setValue (UpdateAddresses::serverKey, server.url ({}));
        folder.createDirectory();
    }

    void TearDown() override
    {
        // The modifier state is shared by the whole process, so a Ctrl left set by one test would
        // still count as held in the next.
        juce::ModifierKeys::currentModifiers = {};
        // The program ends before the folder is deleted, so that nothing of it is still working
        // with files in there.
        app->shutdown();
        folder.deleteRecursively();
    }

    // Built from the program's own default token, so the route follows a change of that token. The
    // tests change the server address but leave the token alone.
    static juce::String feedPath()
    {
        return juce::String ("/rss/") + UpdateAddresses::defaultFeedToken + "/KR5-Edit/kr5-edit.xml";
    }

    // A later call replaces the route, so one test can give different answers to successive
    // checks.
    void serveFeed (const juce::String& xml) { server.setRoute (feedPath(), LocalHttpServer::text (xml, 200, "text/xml")); }

    void serveFirmware (const juce::String& xml)
    {
        server.setRoute ("/rss/firmware/firmware.xml", LocalHttpServer::text (xml, 200, "text/xml"));
    }

    /** Queues the deferred job and runs the tick that starts it. */
    void startJob (int code)
    {
        window->getLinkSupervisor().addPendingCode (code);
        window->tick();
    }

    /** Waits until the check's feed has been read, then runs the tick that answers it. */
    void waitForAnswer()
    {
        // Serves both kinds of check: a null thread means that this kind is not running, and its
        // wait is skipped.
        auto& updates = window->getUpdates();

        if (auto* check = updates.getUpdateCheckThread())
        {
            // A thread that has ended has its result ready, so the single tick below is enough to
            // answer it. A failed ASSERT leaves this helper but not the test that called it.
            ASSERT_TRUE (check->waitForThreadToExit (10000));
        }

        if (auto* check = updates.getFirmwareCheckThread())
        {
            ASSERT_TRUE (check->waitForThreadToExit (10000));
        }

        // The result is handled here on the message thread; prompts appear during this call and
        // take their queued answers.
        window->tick();
        ASSERT_FALSE (updates.isCheckUnderway());
    }

    /** Starts the deferred job and waits until the window has answered it. */
    void runJob (int code)
    {
        startJob (code);
        waitForAnswer();
    }

    /** Chooses the Help menu's row of the command, as a click on it does: the row invokes its
        command through the command manager. */
    void chooseHelpMenuItem (int command)
    {
        // Casting to a reference throws when the model has another type, so a wrong model ends the
        // test here.
        auto& menuBar = dynamic_cast<KR5MenuBarModel&> (*window->getContent()->getControlBar()->getMenus().getMenuBarModel());
        const auto names = menuBar.getMenuBarNames();
        // The menu is found by its name, so moving it within the menu bar does not break the
        // tests.
        const auto help = menuBar.getMenuForIndex (names.indexOf ("Help"), "Help");

        // The second argument makes the iterator enter submenus, so the row is found at whatever
        // depth it sits.
        for (juce::PopupMenu::MenuItemIterator it (help, true); it.next();)
        {
            const auto& item = it.getItem();

            // A matching id is not enough: without a command manager, a click on the row would not
            // invoke the command.
            if (item.itemID == command && item.commandManager != nullptr)
            {
                juce::ApplicationCommandTarget::InvocationInfo info (command);
                // Marks the call as coming from a menu. The false below asks for a synchronous
                // call, so the command has run when invoke returns.
                info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
                ASSERT_TRUE (item.commandManager->invoke (info, false));
                // Leaves before the FAIL below, which is reached when no row matched.
                return;
            }
        }

        FAIL() << "the Help menu lists the command";
    }

    /** The address of a port on this machine where nothing listens. */
    static juce::String unreachableServer()
    {
        // The local server goes away at the return, after its address was made, so the address
        // names a port that has just been given up.
        const LocalHttpServer closed;
        return closed.url ({});
    }

    // Gives the code of the job in progress; the tests read 0 as no job.
    int currentCode() { return window->getLinkSupervisor().getCurrentCode(); }

    /** Runs the message loop until the condition holds; false when ten seconds passed first. */
    template <typename Condition>
    static bool dispatchUntil (Condition&& condition)
    {
        // 2000 rounds of 5 ms make up the ten seconds. The condition is tested before each round,
        // so one that already holds costs no waiting.
        for (int i = 0; i < 2000 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        // The condition is called once more even when the loop ended because it held. One that is
        // true on the fourth call gets a fifth, so it has to stay true, also when it ticks the
        // window itself.
        return condition();
    }

    // Looks for an exact match of title and text anywhere in the list. A prompt from an earlier
    // step still counts, so a test that expects the same text twice has to clear the list in
    // between.
    bool wasShown (const juce::String& title, const juce::String& text) const
    {
        for (const auto& entry : prompts.shown)
            if (entry.prompt.title == title && entry.prompt.text == text)
                return true;

        return false;
    }

    /** A KR5 with the given firmware, as identified by the device manager. */
    void identifyDevice (int major, int minor)
    {
        // A later call replaces the identity, which lets a test move the device to another
        // firmware between two checks.
        DeviceVersionInfo version;
        version.model = DeviceModel::kr5;
        version.major = major;
        version.minor = minor;
        app->getDeviceManager()->getIdentity().setDeviceVersion (version);
    }

    /** Serves a newer installable release whose installer the server holds; with the sum given
        when withSum is set. */
    void serveNewerRelease (bool withSum, const juce::String& installerPath = "/kr5-edit-1.4.0.deb")
    {
        // 15 is the length of the text without its terminating zero.
        const juce::MemoryBlock installer ("installer bytes", 15);
        server.setRoute (installerPath, LocalHttpServer::bytes (installer));
        // The sum is taken over the very bytes the server sends, so the download matches it.
        // Without a sum the attribute is left out altogether, not written empty.
        const auto sum = withSum ? " sha256=\"" + juce::SHA256 (installer.getData(), installer.getSize()).toHexString() + "\""
                                 : juce::String();
        // 1.4.0 is newer than the running 1.3.21, and compatibility true leads to the offer to
        // download instead of the hint to install by hand.
        serveFeed (applicationFeed ("major=\"1\" minor=\"4\" revision=\"0\" compatibility=\"true\"",
                                    "<URL linux=\"" + server.url (installerPath) + "\" linuxExtension=\".deb\"" + sum + "/>"));
    }

    /** Accepts the offer and picks the folder, or picks none. */
    void acceptOffer (bool chooseFolder)
    {
        // Has to come before the job runs, as the offer takes its result from this queue; 1
        // accepts it.
        prompts.queueDialogResult (1);

        // With no file queued, the request for a folder comes back without a choice, as when the
        // user cancels it.
        if (chooseFolder)
            prompts.queueFiles ({ folder });
    }
};
} // namespace

TEST_F (UpdatePromptTest, TheEditorCheckTellsWhenNothingIsNewer)
{
    // The same version as the running program, 1.3.21, so this also fixes that an equal version
    // does not count as newer.
    serveFeed (applicationFeed ("major=\"1\" minor=\"3\" revision=\"21\""));
    runJob (LinkSupervisor::softwareUpdateCheck);

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Software Update");
    EXPECT_EQ (prompts.shown[0].prompt.text, "No update available.");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);
    // Back at 0, so showing the answer has ended the job and another check can start.
    EXPECT_EQ (currentCode(), 0);
    EXPECT_EQ (server.countRequests (feedPath()), 1);

}

TEST_F (UpdatePromptTest, AnEditorCheckWithoutAnAnswerSaysWhy)
{
    // The prompt has to give the status, 404, and not complain about the page that came with it.
    server.setRoute (feedPath(), LocalHttpServer::text ("<html>Not Found</html>", 404, "text/html"));
    runJob (LinkSupervisor::softwareUpdateCheck);

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Software Update");
    EXPECT_EQ (prompts.shown[0].prompt.text, "Could not reach 127.0.0.1: the server answered 404. Check the address in Preferences.");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (currentCode(), 0);

    // Here the server answers with 200, but the body cannot be read as a feed, which gives a
    // reason of its own.
    serveFeed ("not a feed");
    runJob (LinkSupervisor::softwareUpdateCheck);
    // The list is not cleared between the three checks, so the second answer is at index 1 and the
    // third at index 2.
    EXPECT_EQ (prompts.texts()[1], "Could not reach 127.0.0.1: its answer is not an update feed. Check the address in Preferences.");

    // Nothing is expected to listen on port 1, so the connection itself fails. The message names
    // the host without the port.
    userSettings->setValue (UpdateAddresses::serverKey, "http://127.0.0.1:1");
    runJob (LinkSupervisor::softwareUpdateCheck);
    ASSERT_EQ (prompts.shown.size(), 3u);
    EXPECT_EQ (prompts.shown[2].prompt.text, "Could not reach 127.0.0.1: no connection could be made. Check the address in Preferences.");
    EXPECT_EQ (currentCode(), 0);
}

TEST_F (UpdatePromptTest, AnUpdateThatMustBeInstalledByHandNamesTheSupport)
{
    // A major version of 2 is enough to be newer than 1.3.21; compatibility false marks a release
    // that the program does not install itself. The offer still appears first, and accepting it
    // leads to the hint.
    serveFeed (applicationFeed ("major=\"2\" compatibility=\"false\""));
    prompts.queueDialogResult (1);
    runJob (LinkSupervisor::softwareUpdateCheck);

    EXPECT_EQ (prompts.dialogTitles, juce::StringArray ("Software Update"));
    EXPECT_EQ (prompts.texts(),
               juce::StringArray ("The available update must be installed manually.\n\nPlease contact the Vandrel Audio "
                                  "support team at https://www.vandrelaudio.com/support to download the latest version."));
    EXPECT_EQ (currentCode(), 0);
}

TEST_F (UpdatePromptTest, TheBackgroundCheckIsSilentUnlessItFindsAnUpdate)
{
    serveFeed (applicationFeed ("major=\"1\" minor=\"3\" revision=\"21\""));
    // The start and the answer are kept apart here, because the window is examined between the
    // two.
    startJob (LinkSupervisor::backgroundUpdateCheck);
    EXPECT_EQ (currentCode(), LinkSupervisor::backgroundUpdateCheck) << "current while the thread runs";
    ASSERT_NE (window->getUpdates().getUpdateCheckThread(), nullptr);

    // The condition ticks the window itself, since the thread's result is taken up by a tick.
    EXPECT_TRUE (dispatchUntil ([this] { window->tick(); return currentCode() == 0; }));
    EXPECT_EQ (window->getUpdates().getUpdateCheckThread(), nullptr);
    EXPECT_TRUE (prompts.shown.empty() && prompts.dialogTitles.isEmpty());

    // The same silent check now finds 1.4.0, and this time the offer has to appear.
    serveNewerRelease (true);
    startJob (LinkSupervisor::backgroundUpdateCheck);
    EXPECT_TRUE (dispatchUntil ([this] { window->tick(); return currentCode() == 0; }));
    EXPECT_EQ (prompts.dialogTitles, juce::StringArray ("Software Update")) << "result 1 offers the release it read";
    // Two checks made two requests, so the offer was built from the feed already read and not from
    // a second fetch.
    EXPECT_EQ (server.countRequests (feedPath()), 2);
}

TEST_F (UpdatePromptTest, ABackgroundCheckWithoutAnAnswerStaysSilent)
{
    // The same failure brings up a warning when the check is asked for from the menu; a check that
    // nobody asked for keeps it to itself.
    userSettings->setValue (UpdateAddresses::serverKey, unreachableServer());
    startJob (LinkSupervisor::backgroundUpdateCheck);
    ASSERT_NE (window->getUpdates().getUpdateCheckThread(), nullptr);

    EXPECT_TRUE (dispatchUntil ([this] { window->tick(); return currentCode() == 0; }));
    EXPECT_TRUE (prompts.shown.empty() && prompts.dialogTitles.isEmpty());
}

TEST_F (UpdatePromptTest, TheHelpMenuChecksSayWhatTheServerAnsweredOrWhyNoneCame)
{
    struct Case
    {
        // Printed with a failed expectation, so the output says which row of the table it belongs
        // to.
        const char* name;
        int command;
        bool reachable;
        const char* title;
        juce::String text;
        PromptService::Icon icon;
    };

    // Both unreachable rows share this text; between the two kinds of check the title alone
    // differs.
    const auto noConnection = "Could not reach 127.0.0.1: no connection could be made. Check the address in Preferences.";
    const Case cases[] = {
        { "editor, nothing newer", CommandTables::checkForEditorUpdates, true, "Software Update", "No update available.",
          PromptService::Icon::info },
        { "editor, unreachable", CommandTables::checkForEditorUpdates, false, "Software Update", noConnection,
          PromptService::Icon::warning },
        { "firmware, nothing newer", CommandTables::checkForFirmwareUpdates, true, "Firmware Update",
          "No firmware updates available.", PromptService::Icon::info },
        { "firmware, unreachable", CommandTables::checkForFirmwareUpdates, false, "Firmware Update", noConnection,
          PromptService::Icon::warning },
    };

    // The device has 5.1 and so does the firmware feed below, while the editor feed repeats the
    // running 1.3.21; the reachable rows therefore find nothing newer.
    identifyDevice (5, 1);
    serveFeed (applicationFeed ("major=\"1\" minor=\"3\" revision=\"21\""));
    serveFirmware (firmwareFeed ("major=\"5\" revision=\"1\" compatibility=\"true\""));
    const auto unreachable = unreachableServer();

    for (const auto& c : cases)
    {
        // Emptied for each row, so that the count of one below refers to this row's prompt.
        prompts.shown.clear();
        userSettings->setValue (UpdateAddresses::serverKey, c.reachable ? server.url ({}) : unreachable);
        chooseHelpMenuItem (c.command);
        // Ticks after the menu command, so that the check is under way when waitForAnswer looks
        // for its thread.
        window->tick();
        waitForAnswer();

        ASSERT_EQ (prompts.shown.size(), 1u) << c.name;
        EXPECT_EQ (prompts.shown[0].prompt.title, c.title) << c.name;
        EXPECT_EQ (prompts.shown[0].prompt.text, c.text) << c.name;
        EXPECT_EQ (prompts.shown[0].prompt.icon, c.icon) << c.name;
        EXPECT_EQ (currentCode(), 0) << c.name;
    }
}

TEST_F (UpdatePromptTest, TheHelpMenuChecksLeaveTheWindowFreeUntilTheirAnswerArrives)
{
    identifyDevice (5, 1);

    for (const auto command : { CommandTables::checkForEditorUpdates, CommandTables::checkForFirmwareUpdates })
    {
        const auto path = command == CommandTables::checkForEditorUpdates ? feedPath() : juce::String ("/rss/firmware/firmware.xml");
        auto held = command == CommandTables::checkForEditorUpdates
                        ? LocalHttpServer::text (applicationFeed ("major=\"1\" minor=\"3\" revision=\"21\""), 200, "text/xml")
                        : LocalHttpServer::text (firmwareFeed ("major=\"5\" revision=\"1\""), 200, "text/xml");
        // The server accepts the request but sends nothing until it is told to, not even headers.
        // This holds the check in its middle for as long as the test looks at the window.
        held.stallBeforeHeaders = true;
        // Each round has its own server, so the held answer does not touch the fixture's server.
        // The check has to be finished before the round ends and this server goes.
        LocalHttpServer holding;
        holding.setRoute (path, held);
        userSettings->setValue (UpdateAddresses::serverKey, holding.url ({}));
        prompts.shown.clear();

        chooseHelpMenuItem (command);
        // First the request has to arrive, then the server has to be holding it. Without both
        // waits, a missing prompt could simply mean that the check had not got that far.
        ASSERT_TRUE (dispatchUntil ([&] { window->tick(); return holding.countRequests (path) > 0; })) << command;
        ASSERT_TRUE (holding.waitForStalls (path, 1)) << command;

        // The message thread goes on while the server holds its answer.
        window->tick();
        // Getting here already shows something: if the feed were read on the message thread, the
        // ticks above could not return while the server holds its answer.
        EXPECT_TRUE (window->getUpdates().isCheckUnderway()) << command;
        EXPECT_NE (currentCode(), 0) << "the job stays current while the feed is read: " << command;
        EXPECT_TRUE (prompts.shown.empty()) << command;

        // Has to come before the wait, or the thread would still be waiting for the server when
        // waitForAnswer expects it to end.
        holding.releaseStalled();
        waitForAnswer();
        EXPECT_EQ (prompts.texts(), juce::StringArray (command == CommandTables::checkForEditorUpdates
                                                           ? "No update available."
                                                           : "No firmware updates available.")) << command;
        EXPECT_EQ (currentCode(), 0) << command;
    }
}

TEST_F (UpdatePromptTest, TheAnswerOfAHelpMenuCheckReachesTheWindowWithoutWaitingForATick)
{
    struct Case
    {
        const char* name;
        int command;
        bool reachable;
        const char* text;
    };

    const Case cases[] = {
        { "editor, nothing newer", CommandTables::checkForEditorUpdates, true, "No update available." },
        { "editor, unreachable", CommandTables::checkForEditorUpdates, false,
          "Could not reach 127.0.0.1: no connection could be made. Check the address in Preferences." },
        { "firmware, nothing newer", CommandTables::checkForFirmwareUpdates, true, "No firmware updates available." },
    };

    // The device and both feeds are set up with equal versions, so the reachable rows have a
    // short, fixed answer to wait for.
    identifyDevice (5, 1);
    serveFeed (applicationFeed ("major=\"1\" minor=\"3\" revision=\"21\""));
    serveFirmware (firmwareFeed ("major=\"5\" revision=\"1\" compatibility=\"true\""));
    const auto unreachable = unreachableServer();

    // The clock stands still, so once the display's frames drive the tick no tick falls due:
    // the window ticks only when something wakes it.
    ManualClock clock { juce::Time::getMillisecondCounter() };
    // Declared after the clock it is built from, so the override ends before that clock is
    // destroyed.
    const MillisecondClock::ScopedOverride useClock { clock };
    // Until the frames drive the ticks, a tick could still come from elsewhere and the test would
    // pass without a wake-up.
    ASSERT_TRUE (dispatchUntil ([this] { return window->framesDriveTicks(); }));

    for (const auto& c : cases)
    {
        prompts.shown.clear();
        userSettings->setValue (UpdateAddresses::serverKey, c.reachable ? server.url ({}) : unreachable);
        chooseHelpMenuItem (c.command);
        // The one tick that the test makes itself, to start the check. The prompt after it has to
        // come from the check waking the window.
        window->tick();
        ASSERT_TRUE (window->getUpdates().isCheckUnderway()) << c.name;

        // Unlike the conditions in the other tests, this one does not call tick, as that would
        // hide a missing wake-up.
        EXPECT_TRUE (dispatchUntil ([this] { return ! prompts.shown.empty(); })) << c.name;
        EXPECT_EQ (prompts.texts(), juce::StringArray (c.text)) << c.name;
        EXPECT_FALSE (window->getUpdates().isCheckUnderway()) << c.name;
        EXPECT_EQ (currentCode(), 0) << c.name;
    }
}

TEST_F (UpdatePromptTest, AVerifiedInstallerIsStartedAndTheProgramAsksToQuit)
{
    serveNewerRelease (true);
    // Queues the acceptance and the folder together, since both questions are asked while runJob
    // is still running.
    acceptOffer (true);
    runJob (LinkSupervisor::softwareUpdateCheck);

    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Save installer to...");
    ASSERT_NE (window->getUpdates().getUpdateWindow(), nullptr);
    EXPECT_EQ (window->getUpdates().getUpdateWindow()->getName(), "KR5-Edit Update");
    EXPECT_EQ (window->getUpdates().getUpdateWindow()->getContentComponent(), window->getUpdates().getUpdateComponent());
    EXPECT_TRUE (window->isUpdateWindowShowing());
    // The job ends once the update window is open, not when the download is complete, so other
    // jobs need not wait for it.
    EXPECT_EQ (currentCode(), 0);
    // Communication goes on during the download. It is paused after the installer has been started
    // and the program has agreed to quit, as checked below.
    EXPECT_FALSE (app->getMidiProcessing()->isCommPaused());

    const auto installer = folder.getChildFile ("kr5-edit-1.4.0.deb");
    // The first entry from the launcher marks the end of the download and of the check of its sum,
    // so waiting for it covers both.
    EXPECT_TRUE (dispatchUntil ([&] { return ! opened.isEmpty(); }));
    // Compares the whole list: the installer itself was opened once, and its folder was not opened
    // besides.
    EXPECT_EQ (opened, juce::StringArray (installer.getFullPathName()));
    EXPECT_TRUE (installer.existsAsFile());
    EXPECT_EQ (quitRequests, 1) << "the window asked the program to quit, and it agreed";
    EXPECT_TRUE (app->getMidiProcessing()->isCommPaused());
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (UpdatePromptTest, AnInstallerWithoutASumIsNotStarted)
{
    // The release is the same as in the test before, but its feed carries no checksum, so there is
    // nothing to compare the download with.
    serveNewerRelease (false);
    acceptOffer (true);
    runJob (LinkSupervisor::softwareUpdateCheck);

    const auto installer = folder.getChildFile ("kr5-edit-1.4.0.deb");
    EXPECT_TRUE (dispatchUntil ([&] { return ! opened.isEmpty(); }));
    EXPECT_EQ (opened, juce::StringArray (folder.getFullPathName())) << "only the folder is shown";
    // The file stays in the folder, since the user is told to install it by hand from there.
    EXPECT_TRUE (installer.existsAsFile());
    EXPECT_TRUE (wasShown ("Software Update", "The update was saved as " + installer.getFullPathName()
                                                  + ".\n\nThe update server gave no checksum for it, so KR5-Edit "
                                                    "does not start it. Please install it by hand."));
    EXPECT_FALSE (prompts.texts().contains ("Please close Manage Presets/Cabs before exiting the application."));
}

TEST_F (UpdatePromptTest, NoFolderClosesTheUpdateWindowAgain)
{
    serveNewerRelease (true);
    acceptOffer (false);
    runJob (LinkSupervisor::softwareUpdateCheck);

    EXPECT_EQ (prompts.fileRequests.size(), 1u);
    // Holds at once if the window is already gone, and otherwise gives the message loop time to
    // close it.
    EXPECT_TRUE (dispatchUntil ([this] { return window->getUpdates().getUpdateWindow() == nullptr; }));
    EXPECT_TRUE (prompts.shown.empty());
    // The folder is asked for before the download begins, so without one the installer is not even
    // requested.
    EXPECT_EQ (server.countRequests ("/kr5-edit-1.4.0.deb"), 0);
    EXPECT_EQ (currentCode(), 0);
}

TEST_F (UpdatePromptTest, CancellingOrClosingTheDownloadSaysSo)
{
    serveNewerRelease (true);
    // 5000 bytes that stop after the first 100 leave a download that cannot finish by itself. The
    // route must be set after serveNewerRelease, which puts the complete installer at the same
    // path.
    auto stalled = LocalHttpServer::bytes (juce::MemoryBlock (5000, true));
    stalled.stallAfter = 100;
    server.setRoute ("/kr5-edit-1.4.0.deb", stalled);

    acceptOffer (true);
    runJob (LinkSupervisor::softwareUpdateCheck);
    // Waits until the download is really under way, so the button cancels a running transfer and
    // not one still to come.
    ASSERT_TRUE (server.waitForStalls ("/kr5-edit-1.4.0.deb"));
    auto* update = window->getUpdates().getUpdateComponent();
    update->getProgressView().getCancelButton()->triggerClick();
    EXPECT_TRUE (dispatchUntil ([this] { return wasShown ("Software Update", "Update canceled."); }));
    EXPECT_EQ (prompts.shown.back().prompt.icon, PromptService::Icon::warning);
    EXPECT_TRUE (dispatchUntil ([this] { return window->getUpdates().getUpdateWindow() == nullptr; }));

    // Cleared because both rounds end with the same text, and wasShown would find the one from the
    // first round.
    prompts.shown.clear();
    acceptOffer (true);
    runJob (LinkSupervisor::softwareUpdateCheck);
    // The server's count runs on over both rounds, so the second download is the second stall.
    ASSERT_TRUE (server.waitForStalls ("/kr5-edit-1.4.0.deb", 2));
    ASSERT_NE (window->getUpdates().getUpdateWindow(), nullptr);
    // Closing the window is the other way to stop; it has to end with the same message as the
    // Cancel button.
    window->getUpdates().getUpdateWindow()->closeButtonPressed();
    EXPECT_TRUE (dispatchUntil ([this] { return wasShown ("Software Update", "Update canceled."); }));
    EXPECT_TRUE (opened.isEmpty());
    // Neither stopped download may leave a partial file under the installer's name.
    EXPECT_FALSE (folder.getChildFile ("kr5-edit-1.4.0.deb").exists());
}

TEST_F (UpdatePromptTest, ARefusedConnectionIsADownloadError)
{
    // The address comes from a server that is gone at the end of the block. The feed is still
    // served by the fixture's server, so the check succeeds and the download alone fails.
    juce::String refused;

    {
        const LocalHttpServer closed;
        refused = closed.url ("/kr5-edit-1.4.0.deb");
    }

    serveFeed (applicationFeed ("major=\"1\" minor=\"4\" compatibility=\"true\"", "<URL linux=\"" + refused + "\"/>"));
    acceptOffer (true);
    runJob (LinkSupervisor::softwareUpdateCheck);

    EXPECT_TRUE (dispatchUntil ([this] { return wasShown ("Software Update", "Download error."); }));
    EXPECT_TRUE (opened.isEmpty());
}

//==============================================================================
TEST_F (UpdatePromptTest, AFirmwareUpdateOffersTheUtility)
{
    // The beta flag is combined with the major number, so this is a beta of 5.01. The release 5.01
    // counts as newer than its own beta, while a device with plain 5.1 gets no offer from the same
    // feed.
    identifyDevice (5 | firmwareBetaFlag, 1);
    serveFirmware (firmwareFeed ("major=\"5\" revision=\"1\" compatibility=\"true\""));

    // An answer is the index of a button: 1 is Cancel, and 0 further down is OK.
    prompts.queueAnswer (1);
    runJob (LinkSupervisor::firmwareUpdateCheck);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Firmware Update");
    EXPECT_EQ (prompts.shown[0].prompt.text,
               "Firmware update 5.01 is available.\nClick OK to open VandrelBot and update the device.")
        << "a beta of 5.01 is offered the release";
    EXPECT_EQ (prompts.shown[0].prompt.buttons, juce::StringArray ("OK", "Cancel"));
    EXPECT_FALSE (window->getUpdates().isFirmwareUtilityRequested());
    EXPECT_EQ (currentCode(), 0) << "Cancel finishes the job";

    // Cancel did not switch the offer off, so a second check with the same feed makes it again.
    prompts.queueAnswer (0);
    runJob (LinkSupervisor::firmwareUpdateCheck);
    EXPECT_TRUE (window->getUpdates().isFirmwareUtilityRequested());
    EXPECT_EQ (currentCode(), LinkSupervisor::firmwareUpdateCheck) << "current until the utility has run";
    // The release from the feed is still available after the check, with a plain 5 as its major
    // number and not the flagged one of the device.
    EXPECT_EQ (window->getUpdates().getFirmwareRelease().major, 5u);
}

TEST_F (UpdatePromptTest, TheFirmwareCheckStaysCurrentUntilTheUtilityHasClosed)
{
    /** Ticks the window once the utility shows, then closes it. */
    struct UtilityCloser final : private juce::Timer
    {
        MainAppWindow& window;
        // Starts at a value the test does not expect, so a callback that did not get this far
        // differs from a job that ended early and left 0.
        int codeWhileRunning = -1;
        bool closed = false;

        // A timer runs inside the message loop, so it can act on the utility while the test itself
        // is waiting in dispatchUntil.
        explicit UtilityCloser (MainAppWindow& w) : window (w) { startTimer (5); }
        ~UtilityCloser() override { stopTimer(); }

        void timerCallback() override
        {
            auto* content = window.getContent();

            // Does nothing until the utility exists, and nothing more once it has been closed.
            if (closed || content->getUtilityRunner().getFirmwareUtility() == nullptr)
                return;

            // Ticks before the code is read: a job that wrongly ended while the utility runs would
            // be dropped by this tick and read as 0.
            window.tick();
            codeWhileRunning = window.getLinkSupervisor().getCurrentCode();
            // When the utility refuses to end, closed stays false and the next callback tries
            // again.
            closed = content->getUtilityRunner().endFirmwareUtility();
        }
    };

    identifyDevice (5 | firmwareBetaFlag, 1);
    serveFirmware (firmwareFeed ("major=\"5\" revision=\"1\" compatibility=\"true\""));

    prompts.queueAnswer (0);
    runJob (LinkSupervisor::firmwareUpdateCheck);
    ASSERT_TRUE (window->getUpdates().isFirmwareUtilityRequested());

    // No utility runs yet at this point, and the tick must not take that for one that has already
    // closed.
    window->tick();
    EXPECT_EQ (currentCode(), LinkSupervisor::firmwareUpdateCheck) << "asked for, not started yet";

    // Has to exist before the loop below runs, since nothing else in this test closes the utility.
    UtilityCloser closer (*window);
    // Waits for both: closed is set inside the timer's callback, at which moment the runner may
    // still count the utility as running.
    ASSERT_TRUE (dispatchUntil ([&] { return closer.closed && ! window->getContent()->getUtilityRunner().isFirmwareUtilityRunning(); }));
    EXPECT_EQ (closer.codeWhileRunning, LinkSupervisor::firmwareUpdateCheck) << "current while the utility runs";

    window->tick();
    EXPECT_EQ (currentCode(), 0) << "the tick after the utility closed ends the job";
    EXPECT_FALSE (window->getUpdates().isFirmwareUtilityRequested());
}

TEST_F (UpdatePromptTest, TheFirmwareCheckTellsWhatItFound)
{
    // The device and the feed both have 5.1, and an equal version is not an update.
    identifyDevice (5, 1);
    serveFirmware (firmwareFeed ("major=\"5\" revision=\"1\" compatibility=\"true\""));
    runJob (LinkSupervisor::firmwareUpdateCheck);
    EXPECT_TRUE (wasShown ("Firmware Update", "No firmware updates available."));
    EXPECT_EQ (currentCode(), 0);

    // 5.3 is newer than 5.1, but compatibility false turns the offer to open the utility into a
    // hint to install by hand.
    serveFirmware (firmwareFeed ("major=\"5\" revision=\"3\" compatibility=\"false\""));
    runJob (LinkSupervisor::firmwareUpdateCheck);
    EXPECT_TRUE (wasShown ("Firmware Update", "The available firmware update must be installed manually.\n\nPlease "
                                              "contact the Vandrel Audio support team at "
                                              "https://www.vandrelaudio.com/support to download the latest version."));

    prompts.shown.clear();
    server.setRoute ("/rss/firmware/firmware.xml", LocalHttpServer::text ("<html>Error</html>", 500, "text/html"));
    runJob (LinkSupervisor::firmwareUpdateCheck);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Could not reach 127.0.0.1: the server answered 500. Check the address in Preferences.")
        << "a check without an answer does not say there is nothing";
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (currentCode(), 0);

    prompts.shown.clear();
    // The route still answers with 500 from the step above, so a check that fetched anyway would
    // show the warning and not this answer.
    userSettings->setValue (QELFirmwareUpdate::skipCheckKey, true);
    // Taken after the earlier checks, so the comparison below covers the requests of this job
    // alone.
    const auto requestsBefore = server.getRequests().size();
    runJob (LinkSupervisor::firmwareUpdateCheck);
    EXPECT_EQ (prompts.texts(), juce::StringArray ("No firmware updates available."));
    EXPECT_EQ (server.getRequests().size(), requestsBefore) << "the switched-off check fetches nothing";
}

TEST_F (UpdatePromptTest, FactoryPresetsAreOfferedOncePerVersion)
{
    auto* settings = app->getConfiguration();
    identifyDevice (5, 1);
    serveFirmware (firmwareFeed ("major=\"5\" revision=\"1\"", "<FACTORYPRESETS url=\"https://www.vandrelaudio.com/kr5-presets\"/>"));
    // The stored version is 5.1, the same as the feed's, so these presets count as already handled
    // and no offer is made.
    settings->set (Setting::presetsVersionMajor, 5);
    settings->set (Setting::presetsVersionMinor, 1);

    runJob (LinkSupervisor::factoryPresetCheck);
    EXPECT_EQ (prompts.texts(), juce::StringArray ("No factory preset updates available."));
    EXPECT_EQ (prompts.shown[0].prompt.title, "Firmware Update");
    EXPECT_EQ (currentCode(), 0);

    prompts.shown.clear();
    // The job reads the held Ctrl key while it runs and forgets the stored version, so the feed
    // that gave no offer a moment ago gives one now. It is released straight after, so the later
    // checks run without it.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    // The indexes follow the button list below: 0 is Get Presets, 1 is Ignore and 2 is Cancel.
    prompts.queueAnswer (2);
    runJob (LinkSupervisor::factoryPresetCheck);
    juce::ModifierKeys::currentModifiers = {};
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Factory Presets Update");
    EXPECT_EQ (prompts.shown[0].prompt.buttons, juce::StringArray ("Get Presets", "Ignore", "Cancel"));
    EXPECT_EQ (prompts.shown[0].prompt.text,
               "Factory Presets for firmware 5.01 or greater are available for the installed firmware.\n\n"
               "Click GET PRESETS to go to the web page for instructions on downloading and installing.\n\n"
               "Click IGNORE to not be prompted for this factory preset version.\n\nClick CANCEL to close dialog.");
    EXPECT_EQ (settings->get (Setting::presetsVersionMajor), 0)
        << "Ctrl reset the stored version; Cancel stored nothing";
    EXPECT_TRUE (opened.isEmpty());

    // The stored major version is still 0 after Cancel, so the offer comes again without Ctrl.
    prompts.queueAnswer (1);
    runJob (LinkSupervisor::factoryPresetCheck);
    EXPECT_EQ (settings->get (Setting::presetsVersionMajor), 5) << "Ignore stores the version";
    EXPECT_EQ (settings->get (Setting::presetsVersionMinor), 1);
    EXPECT_TRUE (opened.isEmpty());

    // Undoes what Ignore stored; with 5 and 1 still in place there would be no offer to accept.
    settings->set (Setting::presetsVersionMajor, 0);
    prompts.queueAnswer (0);
    runJob (LinkSupervisor::factoryPresetCheck);
    EXPECT_EQ (opened, juce::StringArray ("https://www.vandrelaudio.com/kr5-presets"));
    // Get Presets stores the version as well as opening the page, so the same presets are not
    // offered again.
    EXPECT_EQ (settings->get (Setting::presetsVersionMajor), 5);

    prompts.shown.clear();
    settings->set (Setting::presetsVersionMajor, 0);
    // The presets need 5.1 and the device now has 5.0, so there is no offer although the stored
    // version is 0.
    identifyDevice (5, 0);
    runJob (LinkSupervisor::factoryPresetCheck);
    EXPECT_EQ (prompts.texts(), juce::StringArray ("No factory preset updates available.")) << "the device's firmware is older";
}

TEST_F (UpdatePromptTest, GetPresetsOpensOnlyWebAddresses)
{
    auto* settings = app->getConfiguration();
    identifyDevice (5, 1);
    // The page address comes from the feed. With a file address in place of a web page, accepting
    // the offer must not reach the launcher.
    serveFirmware (firmwareFeed ("major=\"5\" revision=\"1\"", "<FACTORYPRESETS url=\"file:///etc/passwd\"/>"));
    settings->set (Setting::presetsVersionMajor, 0);

    prompts.queueAnswer (0);
    runJob (LinkSupervisor::factoryPresetCheck);
    EXPECT_TRUE (opened.isEmpty());
    // A page that was not opened leaves the version unstored, so these presets can still be
    // offered at the next check.
    EXPECT_EQ (settings->get (Setting::presetsVersionMajor), 0);
    EXPECT_TRUE (wasShown ("Factory Presets Update", "The factory preset page file:///etc/passwd could not be opened."));
}

//==============================================================================
TEST_F (UpdatePromptTest, TheAboutBoxShowsTheVersionAndTheProductPage)
{
    // Filled by the handler while the dialog is up and compared after the call, when the dialog's
    // content may be gone.
    juce::String message, linkText, linkUrl;
    prompts.dialogHandler = [&] (const PromptService::DialogRequest& request)
    {
        auto* body = dynamic_cast<GenericDialogContent*> (request.content);
        // EXPECT with a separate null check stands here because ASSERT returns without a value,
        // which a lambda returning an int does not allow.
        EXPECT_NE (body, nullptr);

        if (body != nullptr)
        {
            message = body->getMessage();
            linkText = body->getHyperlinkText();
            linkUrl = body->getHyperlinkUrl();
            EXPECT_TRUE (body->isOneButtonMode());
        }

        EXPECT_FALSE (request.useNativeTitleBar);
        return 0;
    };

    // The false asks for a synchronous call, so the dialog has been shown and answered when it
    // returns.
    ASSERT_TRUE (app->getCommandManager().invokeDirectly (Ded3CommandTarget::about, false));
    EXPECT_EQ (prompts.dialogTitles, juce::StringArray ("About KR5-Edit"));
    EXPECT_TRUE (message.startsWith ("Version 1.03.21\n\n")) << message;
    // The text ends with the current year, which is worked out at run time so that the test holds
    // in later years too.
    EXPECT_TRUE (message.endsWith (juce::String (juce::Time::getCurrentTime().getYear()))) << message;
    EXPECT_EQ (linkText, "For updates please visit https://www.vandrelaudio.com/kr5-edit");
    EXPECT_EQ (linkUrl, "https://www.vandrelaudio.com/kr5-edit");

    // The box reads the setting when it opens, so a changed address shows without a restart. The
    // handler is still in place and overwrites the link text.
    userSettings->setValue (UpdateAddresses::productPageKey, "https://kr5.example.com/");
    window->showAboutBox();
    EXPECT_EQ (linkText, "For updates please visit https://kr5.example.com/") << "the address is a setting";
}

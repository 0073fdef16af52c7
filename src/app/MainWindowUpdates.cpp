/*
 * Checks online for newer software, device firmware and factory presets, and turns the answers
 * into prompts, a download window or a start of the firmware utility. startPendingJob takes a code
 * from the link supervisor and starts a check on a thread, which is given wakeTick;
 * serviceUpdateCheck then polls for the result and shows it. Jobs are ended with finishPendingJob,
 * usually right after the answer, but through finishFirmwareJob once the firmware utility was
 * opened. A thread pointer that is not null marks a check as running and turns a second one of its
 * kind away.
 */
#include "MainWindowUpdates.h"

#include "MainAppWindow.h"

#include "Ded3Application.h"
#include "FirmwareUtilityRunner.h"
#include "MainContentComponent.h"
#include "device/KR5DeviceManager.h"
#include "platform/ExternalLauncher.h"
#include "desktop/PromptService.h"
#include "platform/ProgramVersion.h"
#include "protocol/DeviceInfo.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "updates/FirmwareCheckThread.h"
#include "updates/KR5AutoUpdate.h"
#include "updates/QELFirmwareUpdate.h"
#include "updates/UpdateAddresses.h"
#include "widgets/GenericDialogContent.h"

namespace
{
constexpr auto softwareUpdateTitle = "Software Update";
constexpr auto firmwareUpdateTitle = "Firmware Update";
constexpr auto updateWindowTitle = "KR5-Edit Update";
constexpr juce::uint32 dialogBackground = 0xffd3d3d3;

const ReleaseVersion programVersion { (juce::uint32) ProgramVersion::majorNumber,
                                      (juce::uint32) ProgramVersion::minorNumber,
                                      (juce::uint32) ProgramVersion::buildNumber };

juce::String askSupport (const juce::String& what, const juce::String& supportPage)
{
    return what + "\n\nPlease contact the Vandrel Audio support team at " + supportPage
           + " to download the latest version.";
}

/** The device's firmware without its beta flag; unknown (0.0) without a device version. */
ReleaseVersion deviceFirmware (const Ded3DeviceManager* devices, bool& known)
{
    DeviceVersionInfo version;
    // Written on every path, so the caller can tell a missing device version from a real one
    // whatever it passed in.
    known = devices != nullptr && devices->getIdentity().getVersionInfo (version, true);
    // The third part is left at 0, so a device on 5.02 gives 5, 2, 0 and comparisons go by major
    // and minor alone.
    return known ? ReleaseVersion { (juce::uint32) version.major, (juce::uint32) version.minor, 0 } : ReleaseVersion {};
}
} // namespace

MainWindowUpdates::MainWindowUpdates (Ded3Application& application, MainAppWindow& window,
                                      std::function<void()> wakeTickFunction)
    : app (application), mainWindow (window), wakeTick (std::move (wakeTickFunction))
{
}

MainWindowUpdates::~MainWindowUpdates()
{
    // The window goes first because it shows updateComponent without owning it. If it has already
    // deleted itself, the pointer is null and the delete does nothing.
    delete updateWindow.getComponent();

    if (updateComponent != nullptr)
        updateComponent->removeChangeListener (this);

    // The thread holds a reference to firmwareUpdate, so it has to be gone before that object is
    // destroyed.
    firmwareCheckThread.reset();
    firmwareUpdate.reset();
    updateComponent.reset();
    updateCheckThread.reset();
}

//==============================================================================
juce::PropertySet* MainWindowUpdates::getUserSettings() const
{
    // Without a configuration this is nullptr, which the callers pass on as it is.
    auto* settings = app.getConfiguration();
    return settings != nullptr ? settings->getUserSettings() : nullptr;
}

bool MainWindowUpdates::startPendingJob (int code)
{
    // The flag picks between two uses of one check: asked for or in the background for the
    // software, firmware or factory presets for the device. Any other code answers false, so the
    // caller knows that no job was taken on here.
    switch (code)
    {
        case LinkSupervisor::softwareUpdateCheck:   startSoftwareCheck (true); return true;
        case LinkSupervisor::firmwareUpdateCheck:   startFirmwareCheck (true); return true;
        case LinkSupervisor::factoryPresetCheck:    startFirmwareCheck (false); return true;
        case LinkSupervisor::backgroundUpdateCheck: startSoftwareCheck (false); return true;
        default:                                    return false;
    }
}

void MainWindowUpdates::startSoftwareCheck (bool asked)
{
    // A check while the last one's download window is open would take that window's content.
    if (updateCheckThread != nullptr || (asked && isUpdateWindowShowing()))
    {
        // Nothing is started, so the job is ended here; an open download window would bring no
        // check result to end it later.
        finishSoftwareJobs();
        return;
    }

    bool known = false;
    auto firmware = deviceFirmware (app.getDeviceManager(), known);

    // The check the user asked for offers a newer version whatever the device's firmware.
    if (asked || ! known)
        firmware = { QELAutoUpdateThread::unknownFirmware, 0, 0 };

    updateCheckAsked = asked;
    updateCheckThread = std::make_unique<KR5AutoUpdateThread>();
    updateCheckThread->startCheck (0, getUserSettings(), programVersion, firmware, {}, wakeTick);
}

void MainWindowUpdates::serviceUpdateCheck()
{
    // Polled first, because the return below is taken whenever no software result is ready, and
    // the firmware check would then never get its turn.
    serviceFirmwareCheck();

    int result = QELAutoUpdateThread::noUpdate;

    if (updateCheckThread == nullptr || ! updateCheckThread->getResult (result))
        return;

    // Moving the thread out clears updateCheckThread before any prompt appears, so another call
    // cannot answer the same result twice. The local keeps the result alive until this method
    // returns.
    const auto check = std::move (updateCheckThread);

    // A background check speaks up only for an offer; when it finds nothing newer or gets no
    // answer, it ends without a message.
    if (updateCheckAsked || result == QELAutoUpdateThread::updateOffered)
        answerSoftwareCheck (*check);

    finishSoftwareJobs();
}

void MainWindowUpdates::finishSoftwareJobs()
{
    // One check serves both codes, so both are finished whichever of them started it.
    mainWindow.getLinkSupervisor().finishPendingJob (LinkSupervisor::softwareUpdateCheck);
    mainWindow.getLinkSupervisor().finishPendingJob (LinkSupervisor::backgroundUpdateCheck);
}

void MainWindowUpdates::answerSoftwareCheck (const KR5AutoUpdateThread& check)
{
    int result = QELAutoUpdateThread::noUpdate;
    // Called only after serviceUpdateCheck has seen a result, so the return value is not tested
    // again.
    check.getResult (result);

    // A background check can finish while a download window is open. The offer is dropped then,
    // since offerSoftwareUpdate would destroy the component that the window is showing.
    if (result == QELAutoUpdateThread::noAnswer)
        PromptService::showMessage (PromptService::Icon::warning, softwareUpdateTitle, check.getCheckFailure());
    else if (! isUpdateWindowShowing())
        offerSoftwareUpdate (check.getRelease());
}

void MainWindowUpdates::offerSoftwareUpdate (const UpdateReleaseInfo& release)
{
    // The old component is replaced below, so the caller must have made sure that no update window
    // still shows it.
    if (updateComponent != nullptr)
        updateComponent->removeChangeListener (this);

    updateComponent = std::make_unique<KR5AutoUpdate> (app.getSkinManager(), programVersion.major, programVersion.minor,
                                                       programVersion.revision, getUserSettings(), juce::String());
    updateComponent->addChangeListener (this);

    switch (updateComponent->offerRelease (release))
    {
        case QELAutoUpdate::userWantsUpdate:
        {
            juce::DialogWindow::LaunchOptions options;
            options.dialogTitle = updateWindowTitle;
            options.dialogBackgroundColour = juce::Colour (dialogBackground);
            // The component stays owned here, because its download status and installer path may
            // still be read after the window is gone.
            options.content.setNonOwned (updateComponent.get());
            options.componentToCentreAround = &mainWindow;
            options.escapeKeyTriggersCloseButton = true;
            options.useNativeTitleBar = true;
            options.resizable = false;
            // launchAsync returns at once and the window deletes itself when dismissed.
            // updateWindow then turns null by itself, so it has to be tested before each use.
            updateWindow = options.launchAsync();

            // The window is already up when the download is requested, so it is taken down again
            // if that request is refused.
            if (! updateComponent->downloadOfferedInstaller())
                closeUpdateWindow();

            break;
        }

        case QELAutoUpdate::installByHand:
            PromptService::showMessage (PromptService::Icon::info, softwareUpdateTitle,
                                        askSupport ("The available update must be installed manually.",
                                                    UpdateAddresses::read (getUserSettings()).supportPage));
            break;

        case QELAutoUpdate::noNewerVersion:
            PromptService::showMessage (PromptService::Icon::info, softwareUpdateTitle, "No update available.");
            break;

        default:
            break;
    }
}

bool MainWindowUpdates::isUpdateWindowShowing() const
{
    return (updateComponent != nullptr && updateComponent->isWindowShowing())
           || (updateWindow != nullptr && updateWindow->isVisible());
}

void MainWindowUpdates::closeUpdateWindow()
{
    if (auto* window = updateWindow.getComponent())
    {
        // The window deletes itself once it has left its modal state.
        window->exitModalState (0);
        // The deletion happens later, from the message loop; hiding the window makes it disappear
        // at once.
        window->setVisible (false);
    }
}

void MainWindowUpdates::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the component now in use counts, since the status is read from updateComponent and not
    // from the sender.
    if (updateComponent != nullptr && source == updateComponent.get())
        showDownloadResult (updateComponent->getDownloadStatus());
}

void MainWindowUpdates::showDownloadResult (int status)
{
    switch (status)
    {
        case QELAutoUpdate::downloaded:
        {
            const juce::File installer (updateComponent->getInstallerPath());

            if (! installer.existsAsFile())
                return;

            // In this case the folder is opened instead of the installer, and the program keeps
            // running while the message gives the full path.
            if (! updateComponent->isInstallerVerified())
            {
                // Nothing that was not checked against the feed's sum is started.
                ExternalLauncher::get().openFile (installer.getParentDirectory());
                PromptService::showMessage (PromptService::Icon::info, softwareUpdateTitle,
                                            "The update was saved as " + installer.getFullPathName()
                                                + ".\n\nThe update server gave no checksum for it, so "
                                                + app.getApplicationName()
                                                + " does not start it. Please install it by hand.");
                return;
            }

            if (! ExternalLauncher::get().openFile (installer))
            {
                PromptService::showMessage (PromptService::Icon::warning, softwareUpdateTitle,
                                            "The installer " + installer.getFullPathName()
                                                + " could not be started. Please start it by hand.");
                return;
            }

            // Reached only when the installer was opened. The program then closes the way its
            // close button does; every earlier return leaves it running.
            mainWindow.closeButtonPressed();
            return;
        }

        case QELAutoUpdate::downloadCancelled:
            PromptService::showMessage (PromptService::Icon::warning, softwareUpdateTitle, "Update canceled.");
            return;

        case QELAutoUpdate::downloadFailed:
            PromptService::showMessage (PromptService::Icon::warning, softwareUpdateTitle, "Download error.");
            return;

        default:
            return;
    }
}

//==============================================================================
void MainWindowUpdates::startFirmwareCheck (bool firmware)
{
    const auto job = firmware ? LinkSupervisor::firmwareUpdateCheck : LinkSupervisor::factoryPresetCheck;

    // The running check still works with firmwareUpdate and firmwareCheckForUpdate, so a second
    // request is turned away before either is overwritten.
    if (firmwareCheckThread != nullptr)
    {
        mainWindow.getLinkSupervisor().finishPendingJob (job);
        return;
    }

    auto* devices = app.getDeviceManager();
    DeviceVersionInfo version;

    // Without a device manager the version keeps its default values, and the check is made with
    // those.
    if (devices != nullptr)
        devices->getIdentity().getVersionInfo (version, false);

    juce::String modelName, versionText;
    version.getDescription (modelName, versionText, nullptr);

    firmwareUpdate = std::make_unique<QELFirmwareUpdate> (nullptr, version.model, (juce::uint32) version.major,
                                                          (juce::uint32) version.minor, modelName + " " + versionText,
                                                          getUserSettings(), juce::String());
    // Cleared so that a check that finds nothing cannot offer the preset page of an earlier
    // release; compareRelease is given this object when a release is found.
    firmwareRelease = {};
    // Tells answerFirmwareCheck which question to answer. It has to be set before the lines below,
    // which may call that method at once.
    firmwareCheckForUpdate = firmware;

    // The check that the settings switch off fetches nothing.
    if (firmwareUpdate->isSkipCheckSet())
        answerFirmwareCheck (QELFirmwareUpdate::nothingNewer);
    else
        firmwareCheckThread = std::make_unique<FirmwareCheckThread> (*firmwareUpdate, wakeTick);
}

void MainWindowUpdates::serviceFirmwareCheck()
{
    bool found = false;
    FirmwareReleaseInfo release;

    if (firmwareCheckThread == nullptr || ! firmwareCheckThread->getResult (found, release))
        return;

    // Ends the thread's use of firmwareUpdate before compareRelease works on it, and marks the
    // check as no longer running before any prompt opens.
    firmwareCheckThread.reset();
    answerFirmwareCheck (found ? firmwareUpdate->compareRelease (release, &firmwareRelease) : QELFirmwareUpdate::nothingNewer);
}

void MainWindowUpdates::answerFirmwareCheck (int state)
{
    juce::uint32 major = 0, revision = 0;
    firmwareUpdate->getVersionText (firmwareVersionText, major, revision);

    const auto& failure = firmwareUpdate->getCheckFailure();

    // The factory preset job does not look at state: the failure text or the release's preset data
    // decides what is shown, and the job is finished in both cases.
    if (! firmwareCheckForUpdate)
    {
        if (failure.isNotEmpty())
            PromptService::showMessage (PromptService::Icon::warning, firmwareUpdateTitle, failure);
        else
            offerFactoryPresets();

        mainWindow.getLinkSupervisor().finishPendingJob (LinkSupervisor::factoryPresetCheck);
        return;
    }

    firmwareUtilityRequested = false;

    switch (state)
    {
        case QELFirmwareUpdate::newerForUtility:
            if (PromptService::confirm (PromptService::Icon::info, firmwareUpdateTitle,
                                        "Firmware update " + firmwareVersionText + " is available.\n"
                                            + "Click OK to open VandrelBot and update the device.")
                && mainWindow.getContent() != nullptr)
            {
                // Keeps the job pending past the end of this method; finishFirmwareJob clears the
                // flag again.
                firmwareUtilityRequested = true;
                mainWindow.getContent()->getUtilityRunner().openFirmwareUtility (juce::String());
            }
            break;

        case QELFirmwareUpdate::newerByHand:
            PromptService::showMessage (PromptService::Icon::info, firmwareUpdateTitle,
                                        askSupport ("The available firmware update must be installed manually.",
                                                    UpdateAddresses::read (getUserSettings()).supportPage));
            break;

        case QELFirmwareUpdate::nothingNewer:
            // A check that found no release also arrives here as nothingNewer, so the failure text
            // is what separates a failed check from a device that is up to date.
            if (failure.isNotEmpty())
                PromptService::showMessage (PromptService::Icon::warning, firmwareUpdateTitle, failure);
            else
                PromptService::showMessage (PromptService::Icon::info, firmwareUpdateTitle, "No firmware updates available.");

            break;

        default:
            break;
    }

    // If the user declined, or there was nothing to open, the job ends here. Otherwise it waits
    // until the runner reports that the utility is no longer asked for.
    if (! firmwareUtilityRequested)
        mainWindow.getLinkSupervisor().finishPendingJob (LinkSupervisor::firmwareUpdateCheck);
}

void MainWindowUpdates::finishFirmwareJob()
{
    auto& link = mainWindow.getLinkSupervisor();
    auto* content = mainWindow.getContent();

    // Can be called repeatedly: it does nothing unless the firmware job is the current one, was
    // left pending for the utility, and the runner is done with that request. Without content
    // there is no runner to wait for, so the job is ended.
    if (link.getCurrentCode() != LinkSupervisor::firmwareUpdateCheck || ! firmwareUtilityRequested
        || (content != nullptr && content->getUtilityRunner().isFirmwareUtilityAskedFor()))
        return;

    firmwareUtilityRequested = false;
    link.finishPendingJob (LinkSupervisor::firmwareUpdateCheck);
}

void MainWindowUpdates::offerFactoryPresets()
{
    auto* settings = app.getConfiguration();

    if (settings == nullptr)
        return;

    const auto& release = firmwareRelease;
    // Stays false when the release names no preset page and when the versions rule the offer out,
    // and both end in the message at the bottom. Once the offer was shown that message is left
    // out, whatever the user chose.
    bool offered = false;

    if (release.factoryPresetUrl.isNotEmpty())
    {
        // Holding Ctrl forgets the stored version, so presets that were fetched or ignored before
        // can be offered again.
        if (juce::ModifierKeys::getCurrentModifiers().isCtrlDown())
        {
            settings->set (Setting::presetsVersionMajor, 0);
            settings->set (Setting::presetsVersionMinor, 0);
        }

        bool known = false;
        // Without a device version this is 0.0, which rules out presets for any later firmware.
        const auto device = deviceFirmware (app.getDeviceManager(), known);
        const ReleaseVersion presets { release.factoryPresetMajor, release.factoryPresetRevision, 0 };
        const ReleaseVersion stored { (juce::uint32) settings->get (Setting::presetsVersionMajor),
                                      (juce::uint32) settings->get (Setting::presetsVersionMinor), 0 };
        // The device must be at least at the presets' version, and that version must be newer than
        // the stored one. Presets 5.02 are offered to a device on 5.04 with 5.01 stored, but not
        // to a device on 5.01, nor when 5.02 is already stored.
        offered = ! presets.isLaterThan (device) && presets.isLaterThan (stored);

        if (offered)
        {
            // The minor number is padded to two digits, so 5 and 2 read 5.02.
            const auto text = juce::String::formatted ("Factory Presets for firmware %d.%02d or greater are available "
                                                       "for the installed firmware.\n\n",
                                                       (int) presets.major, (int) presets.minor)
                              + "Click GET PRESETS to go to the web page for instructions on downloading and installing.\n\n"
                              + "Click IGNORE to not be prompted for this factory preset version.\n\n"
                              + "Click CANCEL to close dialog.";
            const auto choice = PromptService::get().ask (
                { PromptService::Icon::info, "Factory Presets Update", text, { "Get Presets", "Ignore", "Cancel" } });
            // Storing the version is what stops the prompt, as later checks offer only presets
            // newer than it. Any choice other than the first two stores nothing, so the same
            // presets can be offered again.
            const auto storeVersion = [&]
            {
                settings->set (Setting::presetsVersionMajor, (int) presets.major);
                settings->set (Setting::presetsVersionMinor, (int) presets.minor);
            };

            if (choice == 0)
            {
                // The version is stored only when the page could be opened, so a failed attempt
                // does not use up the offer.
                if (ExternalLauncher::get().openUrl (release.factoryPresetUrl))
                    storeVersion();
                else
                    PromptService::showMessage (PromptService::Icon::warning, "Factory Presets Update",
                                                "The factory preset page " + release.factoryPresetUrl
                                                    + " could not be opened.");
            }
            else if (choice == 1)
            {
                storeVersion();
            }
        }
    }

    if (! offered)
        PromptService::showMessage (PromptService::Icon::info, firmwareUpdateTitle, "No factory preset updates available.");
}

//==============================================================================
void MainWindowUpdates::showAboutBox()
{
    const auto productPage = UpdateAddresses::read (getUserSettings()).productPage;
    const auto message = juce::String::formatted ("Version %d.%0.2d.%0.2d", ProgramVersion::majorNumber,
                                                  ProgramVersion::minorNumber, ProgramVersion::buildNumber)
                         + "\n\n" + juce::String (juce::CharPointer_UTF8 ("Copyright \xc2\xa9 Vandrel Audio 2014-"))
                         + juce::String (juce::Time::getCurrentTime().getYear());

    showGenericDialog ("About " + app.getApplicationName(), message, "For updates please visit " + productPage,
                       productPage, {});
}

void MainWindowUpdates::showGenericDialog (const juce::String& title, const juce::String& message,
                                       const juce::String& linkText, const juce::String& linkUrl,
                                       const juce::String& extraText)
{
    if (Ded3Application::getApp() == nullptr)
        return;

    GenericDialogContent body (app.getLookAndFeel().getGenericDialogStyle());
    body.showLogo();
    body.setMessage (message);
    body.setHyperlink (linkText, linkUrl);
    body.setOneButtonMode (true);

    if (extraText.isNotEmpty())
        body.setExtraText (extraText);

    PromptService::DialogRequest request;
    request.title = title;
    // The request only points to this local object, so the dialog must be finished with it by the
    // time runDialog returns.
    request.content = &body;
    request.background = juce::Colour (dialogBackground);
    request.centreAround = &mainWindow;
    request.escapeKeyCloses = true;
    request.useNativeTitleBar = false;
    PromptService::get().runDialog (request);
}

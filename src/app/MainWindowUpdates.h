#pragma once

#include "updates/FirmwareReleaseInfo.h"
#include "updates/UpdateReleaseInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Ded3Application;
class FirmwareCheckThread;
class KR5AutoUpdate;
class KR5AutoUpdateThread;
class MainAppWindow;
class QELFirmwareUpdate;

/**
    The main window's update prompts and About box: the deferred update jobs (the software and
    firmware checks, the factory-preset check and the background check), the download results of
    the software update and the generic dialog that shows the About text.

    The window owns one and runs its jobs from the tick; every job ends itself through the link
    supervisor's finishPendingJob(). The feeds are read off the message thread: a job starts the
    reading and stays current while it runs; the reading wakes the tick as soon as its result has
    arrived, and the tick answers it.
*/
class MainWindowUpdates final : private juce::ChangeListener
{
public:
    /** Serves the window of the application; both outlive it. wakeTick asks the window for a
        tick; a check's reading calls it from its own thread once its result has arrived. */
    MainWindowUpdates (Ded3Application& application, MainAppWindow& window, std::function<void()> wakeTick);

    /** Closes the update windows and stops a background check. */
    ~MainWindowUpdates() override;

    /** Starts a deferred job of the update checks (codes 2 to 5); false for any other code. */
    bool startPendingJob (int code);

    /** The tick's part: once a check's reading has ended, answers it: the check the user asked
        for tells what it found, or why it found nothing; the background check offers the update
        it found and is silent otherwise. Then the job ends. */
    void serviceUpdateCheck();

    /** True while a check's feed is being read, until the tick has answered it. */
    bool isCheckUnderway() const noexcept { return updateCheckThread != nullptr || firmwareCheckThread != nullptr; }

    /** The tick's part: the firmware job that opened the utility ends once the utility no
        longer asks for the device. */
    void finishFirmwareJob();

    /** "About...": the program's version and the product's web page. */
    void showAboutBox();

    /** True while the software update's dialog or download window shows. */
    bool isUpdateWindowShowing() const;

    /** The software update of the last check, or nullptr. */
    KR5AutoUpdate* getUpdateComponent() const noexcept { return updateComponent.get(); }

    /** The window that shows the download of the installer, while it is open. */
    juce::DialogWindow* getUpdateWindow() const noexcept { return updateWindow.getComponent(); }

    /** The software check (the background one or the one the user asked for) until the tick
        has answered it, or nullptr. */
    KR5AutoUpdateThread* getUpdateCheckThread() const noexcept { return updateCheckThread.get(); }

    /** The reading of the firmware feed of a firmware or factory-preset check until the tick
        has answered it, or nullptr. */
    FirmwareCheckThread* getFirmwareCheckThread() const noexcept { return firmwareCheckThread.get(); }

    /** The firmware release of the last firmware or factory-preset check. */
    const FirmwareReleaseInfo& getFirmwareRelease() const noexcept { return firmwareRelease; }

    /** True once the user chose to update the firmware with the utility, until that job ends. */
    bool isFirmwareUtilityRequested() const noexcept { return firmwareUtilityRequested; }

private:
    /** The software-update check: the one the user asked for (job 2, asked true) or the
        background one (job 5). Starts the check thread, whose result the tick reads. */
    void startSoftwareCheck (bool asked);

    /** The tick's answer to a software check whose thread has ended. */
    void answerSoftwareCheck (const KR5AutoUpdateThread& check);

    /** Offers the release the feed gave: asks the user and starts the installer download. */
    void offerSoftwareUpdate (const UpdateReleaseInfo& release);

    /** The firmware-update check (job 3, firmware true) or the factory-preset check (job 4):
        starts reading the firmware feed, whose result the tick reads. */
    void startFirmwareCheck (bool firmware);

    /** The tick's answer to a firmware or factory-preset check whose reading has ended. */
    void serviceFirmwareCheck();

    /** Tells the user what the firmware check found (see QELFirmwareUpdate::CheckResult). */
    void answerFirmwareCheck (int state);

    void finishSoftwareJobs();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void closeUpdateWindow();
    void showDownloadResult (int status);
    void offerFactoryPresets();
    void showGenericDialog (const juce::String& title, const juce::String& message, const juce::String& linkText,
                            const juce::String& linkUrl, const juce::String& extraText);
    juce::PropertySet* getUserSettings() const;

    Ded3Application& app;
    MainAppWindow& mainWindow;
    const std::function<void()> wakeTick;

    std::unique_ptr<KR5AutoUpdateThread> updateCheckThread;
    bool updateCheckAsked = false;
    std::unique_ptr<KR5AutoUpdate> updateComponent;
    juce::Component::SafePointer<juce::DialogWindow> updateWindow;
    std::unique_ptr<QELFirmwareUpdate> firmwareUpdate;
    std::unique_ptr<FirmwareCheckThread> firmwareCheckThread;
    bool firmwareCheckForUpdate = false;
    juce::String firmwareVersionText;
    FirmwareReleaseInfo firmwareRelease;
    bool firmwareUtilityRequested = false;

    JUCE_DECLARE_NON_COPYABLE (MainWindowUpdates)
};

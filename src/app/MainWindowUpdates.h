#pragma once

#include "updates/FirmwareReleaseInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3Application;
class KR5AutoUpdate;
class KR5AutoUpdateThread;
class MainAppWindow;
class QELFirmwareUpdate;

/**
    The main window's update prompts and About box: the deferred update jobs (the software and
    firmware checks, the factory-preset check and the background check), the download results of
    the software update and the generic dialog that shows the About text.

    The window owns one and runs its jobs from the tick; every job ends itself through the link
    supervisor's finishPendingJob().
*/
class MainWindowUpdates final : private juce::ChangeListener
{
public:
    /** Serves the window of the application; both outlive it. */
    MainWindowUpdates (Ded3Application& application, MainAppWindow& window);

    /** Closes the update windows and stops a background check. */
    ~MainWindowUpdates() override;

    /** Starts a deferred job of the update checks (codes 2 to 5); false for any other code. */
    bool startPendingJob (int code);

    /** The tick's part: once the background check has its result, offers the update it found or
        ends the job. */
    void serviceUpdateCheck();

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

    /** The background check while it runs, or nullptr. */
    KR5AutoUpdateThread* getUpdateCheckThread() const noexcept { return updateCheckThread.get(); }

    /** The firmware release of the last firmware or factory-preset check. */
    const FirmwareReleaseInfo& getFirmwareRelease() const noexcept { return firmwareRelease; }

    /** True once the user chose to update the firmware with the utility, until that job ends. */
    bool isFirmwareUtilityRequested() const noexcept { return firmwareUtilityRequested; }

private:
    /** The background update check (deferred job 5): starts the check thread, whose result the
        tick reads. */
    void startUpdateCheck();

    /** The software-update check (job 2, and the tick when the background check found an
        update): reads the feed, asks the user and starts the installer download. */
    void runSoftwareUpdateCheck();

    /** The firmware-update check (job 3, firmware true) or the factory-preset check (job 4). */
    void runFirmwareCheck (bool firmware);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void closeUpdateWindow();
    void showDownloadResult (int status);
    void offerFactoryPresets();
    void showGenericDialog (const juce::String& title, const juce::String& message, const juce::String& linkText,
                            const juce::String& linkUrl, const juce::String& extraText);
    juce::PropertySet* getUserSettings() const;

    Ded3Application& app;
    MainAppWindow& mainWindow;

    std::unique_ptr<KR5AutoUpdateThread> updateCheckThread;
    std::unique_ptr<KR5AutoUpdate> updateComponent;
    juce::Component::SafePointer<juce::DialogWindow> updateWindow;
    std::unique_ptr<QELFirmwareUpdate> firmwareUpdate;
    juce::String firmwareVersionText;
    FirmwareReleaseInfo firmwareRelease;
    bool firmwareUtilityRequested = false;

    JUCE_DECLARE_NON_COPYABLE (MainWindowUpdates)
};

#pragma once

#include "UpdateProgressView.h"
#include "UpdateReleaseInfo.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

#include <atomic>

class QELAutoUpdateDownloadThread;
class SkinManager;
class UpdateWebStream;

/**
    The program's software update: it reads the application feed of a product, compares the
    offered release with the installed version, asks the user in the "Software Update" dialog,
    and downloads the installer into a folder the user chooses while it shows the download's
    progress.

    Two views come from the skin section "AutoUpdateSkin": the info panel ("Update Info"), shown
    in the "Software Update" dialog through the prompt service, and the component itself, the
    progress view (UpdateProgressView, which follows the download), which its owner shows while a
    download runs. Built without a skin it has no widgets: the background check uses it that way,
    and the question then goes to the prompt service as a plain OK / Cancel box.

    When a download has ended the component stores its status (1 written, 2 cancelled, 3 error),
    tells its change listeners synchronously and closes the window that shows it.

    Everything but the feed reading of the update checks (QELAutoUpdateThread) runs on the message
    thread.
*/
class QELAutoUpdate : public juce::Component,
                      public juce::Button::Listener,
                      public juce::ChangeBroadcaster
{
public:
    /** The download states. */
    enum DownloadStatus
    {
        noDownload = 0,
        downloaded = 1,
        downloadCancelled = 2,
        downloadFailed = 3
    };

    /** What checkAndPrompt() found. */
    enum CheckResult
    {
        noNewerVersion = 0,
        userWantsUpdate = 1,
        declinedOrFinal = 2,
        installByHand = 3
    };

    static constexpr const char* installerFolderKey = "AUTO_UPDATE_DIR";
    static constexpr const char* skipCheckKey = "AUTO_UPDATE_SKIP_CHECK";

    /** Builds the widgets from the skin (none without a loaded skin), then reads the settings.
        The settings are not owned and may be null. */
    QELAutoUpdate (const SkinManager* skin, int productNumber, int installedMajor, int installedMinor,
                   int installedRevision, juce::PropertySet* settings, const juce::String& keyText);

    /** No skin, installed version 0.0.0, no key. */
    QELAutoUpdate (int productNumber, juce::PropertySet* settings);

    ~QELAutoUpdate() override;

    //==============================================================================
    /** The address of the product's feed; false when the product has none. */
    virtual bool getFeedName (juce::URL& feed) const;

    /** Fetches the feed and reads it into the release; true when an XML document was read. An
        empty attribute name means this platform's own ("linux", "win" or "mac"). A feed whose
        version numbers are negative or too large for an int is refused, the release left as it
        was. When the feed could not be fetched or read, getCheckFailure() says why. */
    bool parseUpdateFeed (const juce::String& platformAttribute, UpdateReleaseInfo& release) const;

    /** Why the last reading of the feed got no feed ("Could not reach <host>: <reason>. Check the
        address in Preferences."); empty when it got one or the product has no feed. A check
        that failed so gives noNewerVersion from checkAndPrompt(). */
    const juce::String& getCheckFailure() const noexcept { return checkFailure; }

    /** Ends a feed reading that runs on another thread; every later reading of this component
        fails at once. */
    void cancelFeedReading();

    /** Reads the feed and, when it offers a newer version, asks the user: offerRelease() with
        the release read, or noNewerVersion when no feed was read. */
    int checkAndPrompt (const juce::String& platformAttribute);

    /** Takes a release read from the feed (by parseUpdateFeed(), on any thread) and, when it is
        newer than the installed version, asks the user (see CheckResult); an older or equal
        release that is the final one shows the final-version notice. A release the program cannot
        fetch itself (not marked compatible, or with no installer for this platform) gives
        installByHand when the user chooses OK. On the message thread. */
    int offerRelease (const UpdateReleaseInfo& offered);

    /** True while the component or its info panel is showing on screen. */
    bool isWindowShowing() const;

    /** Shows the info panel in the modal "Software Update" dialog; true when it ended with OK. */
    bool showInfoDialog();

    /** Ends the modal state of the first dialog window above the component's parent. */
    static void closeDialog (juce::Component* component, int result);

    /** Writes the no-check-on-start-up toggle to the settings, when the skin has the toggle. */
    void saveSkipCheck();

    /** Reads the installer folder and the skip-check flag from the settings. */
    void loadSettings();

    //==============================================================================
    /** Asks for a folder and starts downloading the release's installer into it; false when
        no download was started (no folder chosen, or no address the program may fetch). */
    bool downloadInstaller (const UpdateReleaseInfo& release, const juce::String& keyText);

    /** downloadInstaller() for the release the last check read, with the component's key. */
    bool downloadOfferedInstaller();

    /** Asks for the installer folder ("Save installer to..."), starting at the last one; a
        choice is remembered in the settings. False when the user cancelled. */
    bool chooseInstallerFolder (juce::File& folder);

    /** The installer file of the current download; empty without one. */
    juce::String getInstallerPath() const;

    /** The status of the last download that ended. */
    int getDownloadStatus() const;

    /** True when the last download matched the SHA-256 sum the feed gave for it. */
    bool isInstallerVerified() const;

    /** True while a download thread runs. */
    bool isDownloading() const;

    /** The release the last check read. */
    const UpdateReleaseInfo& getRelease() const noexcept { return release; }

    /** The settings the component reads and writes; may be null. */
    juce::PropertySet* getSettings() const noexcept { return settings; }

    /** The skip-check flag and the installer folder as read from the settings. */
    bool isSkipCheckSet() const noexcept { return skipCheck; }
    const juce::File& getInstallerFolder() const noexcept { return installerFolder; }

    //==============================================================================
    /** The info panel and its widgets, each null when the skin lacks it, and the progress view. */
    juce::Component* getInfoPanel() const noexcept { return infoPanel.get(); }
    QELLabelComponent* getInfoLabel() const noexcept { return infoLabel.get(); }
    juce::TextEditor* getInfoNotes() const noexcept { return infoNotes.get(); }
    juce::Button* getOkayButton() const noexcept { return okayButton.get(); }
    juce::Button* getCancelButton() const noexcept { return cancelButton.get(); }
    UpdateProgressView& getProgressView() noexcept { return *progressView; }

    void buttonClicked (juce::Button* button) override;


private:
    bool fetchText (const juce::URL& url, juce::String& text, juce::String* failure = nullptr) const;
    void buildFromSkin (const SkinManager& skin);
    void addSkinWidget (const SkinManager& skin, const juce::XmlElement& widget);
    void finishDownload();
    juce::String buildOfferText() const;
    juce::String buildFinalVersionText() const;
    void showFinalVersionNotice();
    bool isInstallableHere() const;

    const int productNumber;
    const ReleaseVersion installed;
    juce::PropertySet* const settings;
    const juce::String keyText;
    UpdateReleaseInfo release;
    juce::File installerFolder;
    bool skipCheck = false;

    std::unique_ptr<UpdateProgressView> progressView = std::make_unique<UpdateProgressView> (*this);

    std::unique_ptr<juce::Component> infoPanel;
    std::unique_ptr<QELLabelComponent> infoLabel, infoButtonLabel;
    std::unique_ptr<juce::TextEditor> infoNotes;
    std::unique_ptr<juce::ToggleButton> noCheckOnStartupToggle;
    std::unique_ptr<QELDrawableButton> okayButton, cancelButton;
    juce::OwnedArray<QELLabelComponent> buttonCaptions;
    int okayPositionX = 0, okayCentrePositionX = 0;

    std::unique_ptr<QELAutoUpdateDownloadThread> downloadThread;
    mutable juce::CriticalSection statusLock;
    int downloadStatus = noDownload;
    bool installerVerified = false;

    mutable juce::CriticalSection fetchLock;
    mutable UpdateWebStream* activeFetch = nullptr;
    bool fetchCancelled = false;
    mutable juce::String checkFailure;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELAutoUpdate)
};

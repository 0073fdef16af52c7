#pragma once

#include "FirmwareReleaseInfo.h"
#include "UpdateProgressView.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;
class QELDrawableButton;
class QELFirmwareUpdateDownloadThread;
class QELLabelComponent;
class QELMultiLineLabelComponent;

/**
    The firmware and factory-preset update check and the firmware download: it reads the
    firmware feed for one device model into a FirmwareReleaseInfo, compares the offered firmware
    with the device's, tells the user when the installed firmware is the final one, formats the
    offered version for display, and downloads the firmware file into memory on its own thread.

    The editor builds it without a skin and shows its own messages with the result. The firmware
    utility builds it with its skin ("FirmwareUpdateSkin"): the final-version notice is then the
    "Update Info" panel, and the component itself is the progress view (UpdateProgressView:
    "Downloading update...", a bar and Cancel) that the utility shows in its "Firmware Update"
    window during a download. Once a second the view follows the download; when the thread has
    ended the component closes that window, publishes the status (1 done, 2 cancelled, 3 failed)
    and tells its change listeners synchronously. Closing the window cancels the download.

    Every widget's component id is its skin name.
*/
class QELFirmwareUpdate : public juce::Component,
                          public juce::Button::Listener,
                          public juce::ChangeBroadcaster
{
public:
    /** What isNewerVersion() found. */
    enum CheckResult
    {
        nothingNewer = 0,
        newerForUtility = 1,
        finalVersion = 2,
        newerByHand = 3
    };

    /** The download status, as getDownloadStatus() tells it. */
    enum DownloadStatus
    {
        noDownload = 0,
        downloadDone = 1,
        downloadCancelled = 2,
        downloadFailed = 3
    };

    static constexpr const char* firmwareFolderKey = "FIRMWARE_UPDATE_DIR";
    static constexpr const char* skipCheckKey = "FIRMWARE_UPDATE_SKIP_CHECK";

    /** A check for the model and the device's firmware (major, revision = the device's minor),
        described by the installed firmware text. For the models 16, 17, 18 and 20 a major with the
        beta bit 0x40 is taken without it and marks the device's firmware as a beta. The skin and
        the settings are not owned and may be null. The key text goes with a download. */
    QELFirmwareUpdate (const SkinManager* skin, juce::uint8 modelId, juce::uint32 deviceMajor, juce::uint32 deviceRevision,
                       const juce::String& installedFirmwareText, juce::PropertySet* settings, const juce::String& keyText);

    /** Stops a running download and waits for it. */
    ~QELFirmwareUpdate() override;

    //==============================================================================
    /** Fetches the firmware feed and reads the PRODUCT elements of the model into the record
        (fields whose elements are missing keep their values); true when one with a VERSION was
        found. A feed with a model number too large for an int, or with a version number of the
        model that is negative or too large, is refused and leaves the record as it was;
        getCheckFailure() says why. */
    bool fetchFirmwareFeed (juce::uint16 model, FirmwareReleaseInfo& release) const;

    /** Why the last fetch of the feed got no feed ("Could not reach <host>: <reason>. Check the
        address in Preferences."); empty when it got one. A check that failed so gives
        nothingNewer from isNewerVersion(). */
    const juce::String& getCheckFailure() const noexcept { return checkFailure; }

    /** Reads the feed and compares (see CheckResult); nothing is fetched while the settings
        switch the check off. The release read is copied to the out record when one is given. */
    int isNewerVersion (FirmwareReleaseInfo* releaseOut);

    /** Compares a release read from the feed (by fetchFirmwareFeed(), on any thread) with the
        device's firmware (see CheckResult) and keeps it as the check's release; an older or equal
        release that is the final one shows the final-version notice. The release is copied to
        the out record when one is given. On the message thread. */
    int compareRelease (const FirmwareReleaseInfo& offered, FirmwareReleaseInfo* releaseOut);

    /** The offered version as the device shows it (for the KR5 "%d.%02d", e.g. 5.01), with its
        major and revision. */
    void getVersionText (juce::String& text, juce::uint32& major, juce::uint32& revision) const;

    /** Tells the user that the release is the final firmware; true when the notice ended with OK.
        With the skin's info panel OK stays disabled until "I have read the release notes." is
        ticked; without it the notice is a message box. */
    bool showUpdateDialog (const FirmwareReleaseInfo& release);

    /** Reads the firmware folder and the skip-check flag from the settings. */
    void loadSettings();

    //==============================================================================
    /** Starts downloading the release's firmware into memory on a new thread (the previous one
        is stopped first) and follows it once a second; false when no thread could be made. */
    bool startDownload (const FirmwareReleaseInfo& release, const juce::String& keyText);

    /** startDownload() for the release of the last check and the component's key text. */
    bool startOfferedDownload();

    /** The status of the last download, published once its thread has ended. */
    int getDownloadStatus() const;

    /** True while a download thread runs. */
    bool isDownloading() const;

    /** Copies the downloaded bytes to the start of the block (which grows, zero-filled, to hold
        them); false without a download or without data. */
    bool copyDownloadedData (juce::MemoryBlock& block) const;

    /** The progress view, with the progress value the download thread writes. */
    UpdateProgressView& getProgressView() noexcept { return *progressView; }

    //==============================================================================
    /** The "Update Info" panel of the final-version notice, or null without the skin. */
    juce::Component* getInfoPanel() const noexcept { return infoPanel.get(); }

    /** Fills the info panel as the final-version notice shows it. */
    void prepareUpdateDialog (const FirmwareReleaseInfo& release);

    /** The device model the check reads the feed for. */
    juce::uint8 getModelId() const noexcept { return modelId; }

    bool isBeta() const noexcept { return beta; }
    bool isSkipCheckSet() const noexcept { return skipCheck; }
    const FirmwareReleaseInfo& getRelease() const noexcept { return release; }

    /** The firmware text of a release, as getVersionText() gives it. */
    static juce::String describeVersion (const FirmwareReleaseInfo& release);

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;

private:
    void buildFromSkin (const SkinManager& skin);
    void addInfoWidget (const SkinManager& skin, const juce::XmlElement& widget);
    void finishDownload();

    const juce::uint8 modelId;
    juce::uint32 deviceMajor, deviceRevision;
    bool beta = false;
    const juce::String installedFirmwareText;
    juce::PropertySet* const settings;
    const juce::String keyText;
    FirmwareReleaseInfo release;
    juce::File firmwareFolder;
    bool skipCheck = false;
    mutable juce::String checkFailure;

    std::unique_ptr<UpdateProgressView> progressView = std::make_unique<UpdateProgressView> (*this);
    std::unique_ptr<QELFirmwareUpdateDownloadThread> downloadThread;
    mutable juce::CriticalSection statusLock;
    int downloadStatus = noDownload;

    std::unique_ptr<juce::Component> infoPanel;
    std::unique_ptr<QELLabelComponent> infoLabel, additionalInfoLinkLabel, infoButtonLabel;
    std::unique_ptr<QELMultiLineLabelComponent> additionalInfoLabel;
    std::unique_ptr<juce::TextEditor> infoNotes;
    std::unique_ptr<juce::ToggleButton> releaseNotesToggle;
    std::unique_ptr<QELDrawableButton> okayButton, cancelButton;
    int okayPositionX = 0, okayCentrePositionX = 0;

    juce::OwnedArray<QELLabelComponent> buttonCaptions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELFirmwareUpdate)
};

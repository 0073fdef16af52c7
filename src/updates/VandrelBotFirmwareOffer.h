#pragma once

#include "updates/FirmwareReleaseInfo.h"
#include "updates/vbPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QELFirmwareUpdate;
class VandrelBotDialog;
class vbFirmwarePanel;
class vbMultiFirmwarePanel;

/** A firmware version the user chose not to be offered again, for one model (compared by the
    model id's low byte): this version and any older one are skipped. */
struct SkippedFirmwareEntry
{
    int modelId = 0, major = 0, minor = 0;
};

/**
    The utility window's firmware offers, a service the window owns. Once the device is
    identified the window asks it to check the firmware feed; a newer firmware is then offered
    in send mode through the notice button ("A new firmware update is available.\nClick here for
    more on 5.02"), which opens the firmware panel with the release notes. DOWNLOAD fetches the
    firmware into memory in a "Firmware Update" window with its progress; the download becomes
    the window's file to send, held in memory ("Firmware update 5.02 is now ready to install.
    Click Begin to continue."), and with Ctrl held that notice saves it to disk. A release packed
    as a zip archive goes instead to the driver's multi-file firmware panel, which sends its files
    one by one through the window.

    The user can skip a version per model (SKIP_FW, one "[model,major,minor];" per entry);
    selecting the device with Ctrl held forgets the model's entry and forces an offer.
*/
class VandrelBotFirmwareOffer final : private juce::ChangeListener
{
public:
    explicit VandrelBotFirmwareOffer (VandrelBotDialog& window);
    ~VandrelBotFirmwareOffer() override;

    //==============================================================================
    /** Checks the feed for the identified device and sets the two notices' texts: 0 nothing
        offered, 1 a newer firmware offered, 2 the installed one is the final version (its
        notice has been shown), 3 a newer one to be installed by hand. */
    int checkFirmwareUpdate();

    /** Forgets the offer and the release (the connection was reset). */
    void reset();

    bool isOffered() const noexcept { return offered; }
    bool isCheckDone() const noexcept { return checkDone; }
    void setCheckDone() noexcept { checkDone = true; }

    /** The offered version as the device shows it (e.g. "5.02"); empty while nothing is offered. */
    juce::String getOfferedVersionText() const { return offered ? versionText : juce::String(); }
    const FirmwareReleaseInfo& getRelease() const noexcept { return release; }

    /** The component of the last check (its progress view during a download), or null. */
    QELFirmwareUpdate* getUpdateComponent() const noexcept { return update.get(); }

    //==============================================================================
    /** Shows the firmware panel for the offered release over the wizard. */
    void showFirmwarePanel();

    /** The firmware panel, while it is shown. */
    vbFirmwarePanel* getFirmwarePanel() const noexcept { return panel.get(); }
    bool isPanelShown() const noexcept { return panel != nullptr; }

    /** Takes the firmware panel off the window and deletes it. */
    void closePanel();

    /** The panel's DOWNLOAD: the "Firmware Update" window opens and the download starts. */
    void panelAccepted();

    /** The panel's Cancel: its check box sets or removes the model's skipped entry. */
    void panelCancelled();

    //==============================================================================
    /** The driver's multi-file firmware panel, while it is shown over the wizard. */
    vbMultiFirmwarePanel* getMultiFirmwarePanel() const noexcept { return multiPanel; }
    bool isMultiFirmwarePanelShown() const noexcept { return multiPanel != nullptr; }

    /** Takes the multi-file firmware panel off the window (the driver keeps it) and shows the
        wizard again. */
    void closeMultiFirmwarePanel();

    /** One tick of the window while the multi-file panel is shown: the connection and transfer
        flags are handed to it. */
    void serviceMultiFirmwarePanel (bool identified, bool busy, bool pleaseWait);

    /** A new version reply while the multi-file panel is shown. */
    void deviceInfoChanged();

    /** The "Firmware Update" window while it is open. */
    juce::DialogWindow* getDownloadWindow() const noexcept { return downloadWindow.getComponent(); }

    /** The end of a download, by the component's status: the firmware becomes the file to send,
        or "Update canceled." / "Download error." is shown. */
    void onFirmwareDownloadFinished();

    /** Writes the downloaded firmware to a file the user chooses ("Save Firmware"); RCV_DIR
        becomes its folder. */
    void saveDownloadedFirmware();

    /** The name "Save Firmware" proposes for a firmware address: its last path segment without
        query or fragment, made a legal file name; "firmware.syx" when that leaves nothing. */
    static juce::String proposeFileName (const juce::String& firmwareUrl);

    //==============================================================================
    /** Reads SKIP_FW; entries of model 0, pieces that are not three numbers and numbers too
        large for an int are left out. */
    void loadSkippedFirmware();

    /** Writes SKIP_FW, one "[%d,%d,%d];" per entry. */
    void saveSkippedFirmware();

    /** The index of the model's entry, -1 when it has none. */
    int findSkippedFirmware (int modelId) const;
    void removeSkippedFirmware (int modelId);

    const juce::Array<SkippedFirmwareEntry>& getSkippedFirmware() const noexcept { return skipped; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void offer();
    bool isSkipped (juce::uint32 major, juce::uint32 revision) const;
    void setNoticeTexts (const juce::String& available, const juce::String& ready);
    void showMultiFirmwarePanel (const juce::MemoryBlock& archive);

    VandrelBotDialog& window;
    std::unique_ptr<QELFirmwareUpdate> update;
    FirmwareReleaseInfo release;
    juce::String versionText;
    juce::uint32 offeredMajor = 0, offeredRevision = 0;
    bool checkDone = false, offered = false, dialogOpen = false;
    juce::Array<SkippedFirmwareEntry> skipped;
    std::unique_ptr<vbFirmwarePanel> panel, retiredPanel;
    vbMultiFirmwarePanel* multiPanel = nullptr; ///< the driver's, while shown
    juce::Component::SafePointer<juce::DialogWindow> downloadWindow;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotFirmwareOffer)
};

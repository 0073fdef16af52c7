#pragma once

#include "FirmwareReleaseInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/**
    The firmware and factory-preset update check: it reads the firmware feed for one device model
    into a FirmwareReleaseInfo, compares the offered firmware with the device's, tells the user
    when the installed firmware is the final one, and formats the offered version for display.

    The editor builds it without a skin and shows its own messages with the result; the
    firmware download belongs to the firmware utility and is not part of this component yet.
*/
class QELFirmwareUpdate : public juce::Component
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

    static constexpr const char* firmwareFolderKey = "FIRMWARE_UPDATE_DIR";
    static constexpr const char* skipCheckKey = "FIRMWARE_UPDATE_SKIP_CHECK";

    /** A check for the model and the device's firmware (major, revision = the device's minor),
        described by the installed firmware text. For the models 16, 17, 18 and 20 a major with the
        beta bit 0x40 is taken without it and marks the device's firmware as a beta. The settings
        are not owned and may be null. The key text is for an enciphered firmware download, which
        this component does not make yet. */
    QELFirmwareUpdate (const SkinManager* skin, juce::uint8 modelId, juce::uint32 deviceMajor, juce::uint32 deviceRevision,
                       const juce::String& installedFirmwareText, juce::PropertySet* settings, const juce::String& keyText);

    /** Fetches the firmware feed and reads the PRODUCT elements of the model into the record
        (fields whose elements are missing keep their values); true when one with a VERSION was
        found. */
    bool fetchFirmwareFeed (juce::uint16 model, FirmwareReleaseInfo& release) const;

    /** Reads the feed and compares (see CheckResult); nothing is fetched while the settings
        switch the check off. The release read is copied to the out record when one is given. */
    int isNewerVersion (FirmwareReleaseInfo* releaseOut);

    /** The offered version as the device shows it (for the KR5 "%d.%02d", e.g. 5.01), with its
        major and revision. */
    void getVersionText (juce::String& text, juce::uint32& major, juce::uint32& revision) const;

    /** Tells the user that the release is the final firmware; true when the notice ended with OK. */
    bool showUpdateDialog (const FirmwareReleaseInfo& release);

    /** Reads the firmware folder and the skip-check flag from the settings. */
    void loadSettings();

    bool isBeta() const noexcept { return beta; }
    const juce::String& getInstalledFirmwareText() const noexcept { return installedFirmwareText; }
    bool isSkipCheckSet() const noexcept { return skipCheck; }
    const FirmwareReleaseInfo& getRelease() const noexcept { return release; }

    /** The firmware text of a release, as getVersionText() gives it. */
    static juce::String describeVersion (const FirmwareReleaseInfo& release);

private:
    const juce::uint8 modelId;
    juce::uint32 deviceMajor, deviceRevision;
    bool beta = false;
    const juce::String installedFirmwareText;
    juce::PropertySet* const settings;
    FirmwareReleaseInfo release;
    juce::File firmwareFolder;
    bool skipCheck = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELFirmwareUpdate)
};

#pragma once

#include "DeviceCapabilities.h"

/**
    What the KR5 and its firmware offer: the firmware gates, the product's block queries and the
    foot-controller switch tables.

    Every gate reads the version record and the system information the manager's identity holds,
    and answers false (or the value named for that case) while either is not known. Firmware x.yy
    or later means a major above x, or major x and minor yy or more, with the beta bit (0x40) of
    the major cleared first.
*/
class KR5DeviceCapabilities : public DeviceCapabilities
{
public:
    /** The capabilities of a manager's KR5; the manager outlives them. */
    explicit KR5DeviceCapabilities (Ded3DeviceManager& ownerToUse) : DeviceCapabilities (ownerToUse) {}

    /** Kind 86 for a block other than 1 (parameter 16301 from firmware 2.03, else 10001), once the
        version and the system information are known; nothing otherwise. */
    void sendBlockQuery (int blockId) override;

    /** Kind 176 (parameter 16301) from firmware 9.02; nothing before. */
    void sendBlockQueryGated (int blockId) override;

    /** The KR5 keeps a change counter for every block. */
    bool hasObjectCounters() const override { return true; }

    bool hasFeature4() const override { return true; }

    /** Block 1, parameter 8660 from firmware 2.01. */
    bool getFeatureParam5 (int& block, int& parameter) const override;

    /** 1, 7439, 199, 2235. */
    bool getFeatureParams6 (int& first, int& second, int& third, int& fourth) const override;

    /** True: the layout jobs copy and write the view of every link. */
    bool supportsLayoutViewLinks (juce::String& text) const override;

    /** The label of a parameter of a foot-switch function, from the label table of the
        firmware (1.00 exactly: A; other firmware below 2.03: B; 2.03 and later: C). */
    bool getSwitchParamText (int category, int function, int index, juce::String& text) const override;

    /** The functions of a foot-switch category from the function table of the firmware (1.00
        exactly: A; below 2.03: B; 2.03 to 8.01: C; 8.02 and later: D); null for a category above
        13, before the version is known and for categories the firmware does not have. */
    const KwCategoryTable* getSwitchFunctionTable (int category) const override;

    /** True: every KR5 firmware has the scene reads and writes the scene manager uses. */
    bool supportsSceneManager (juce::String& text) const override;

    /** True: "Swap Scenes" runs on every KR5 firmware. */
    bool supportsSceneSwap (juce::String& text) const override;

    /** False with "Performance View is not available yet.": the editor's performance panel is
        not built yet. */
    bool supportsPerformanceView (juce::String& text) const override;

    /** The answer of hasObjectCounters(): the firmware tells its name. */
    bool supportsDeviceNameQuery() const override { return hasObjectCounters(); }

    /** True: the KR5 exports and imports preset-and-cab bundles. */
    bool supportsPresetCabBundle (juce::String& text) const override;

    /** From firmware 2.03; before it false with "Please install KR5 firmware 3.00 or greater for
        Setlists/Songs support.", and false with the text untouched while the version is unknown. */
    bool supportsSetlists (juce::String& text) const override;

    /** Model 18 with firmware 5.00 or later. */
    bool supportsCabValueNames() const override;

    bool hasFirmware902() const override;

    /** While connected, from firmware 9.02. */
    bool supportsAmpSoftReset() const override;

    /** Block 1, parameter 14906 from firmware 9.03. */
    bool getEditorRefreshParam (int& block, int& parameter) const override;

    bool hasFirmware1100() const override;
    bool hasFirmware1100B() const override;

    /** 5640. */
    bool getProductParamId (int& parameter) const override;

private:
    /** True when the version and the system information are known and the firmware is major.minor
        or later. */
    bool isFirmwareAtLeast (int major, int minor) const;

    /** The firmware version with its beta bit cleared; false while it is not known. */
    bool getKnownFirmware (int& major, int& minor) const;

    JUCE_DECLARE_NON_COPYABLE (KR5DeviceCapabilities)
};

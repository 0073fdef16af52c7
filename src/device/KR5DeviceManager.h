#pragma once

#include "Ded3DeviceManager.h"
#include "KwSwitchFunctionTables.h"

/**
    The KR5's device manager: the device manager the program builds. It answers what the generic
    manager leaves open for the one device this editor serves: the firmware gates (what the
    connected firmware supports), the product's block queries, the foot-controller switch tables,
    the cab banks with their names, and the product's worker thread.

    Every gate reads the version record and the system information that reply processing stored,
    and answers false (or the value named for that case) while either is not known. Firmware x.yy
    or later means a major above x, or major x and minor yy or more, with the beta bit (0x40) of
    the major cleared first.

    The cab banks by type: 0 "Factory 1", 1 "Factory 2", 2 "User", 3 "Legacy", 4 "Scratchpad".
    Types 0-3 keep their names and format codes in the effect manager's lists of the cabinet block
    (0xFFF0, 0xFFF1, 0xFFF3, 0xFFF2); the Scratchpad is the manager's scratch cabinet list. Types 2
    and 4 are the writable banks.
*/
class KR5DeviceManager final : public Ded3DeviceManager
{
public:
    /** The device manager of the running program, with the program's settings. */
    KR5DeviceManager();

    /** A device manager with the given settings and services (each may be absent). */
    KR5DeviceManager (Ded3GlobalConfiguration* settingsToUse, MidiProcessing* midiToUse, EffectManager* effectsToUse);

    ~KR5DeviceManager() override;

    KR5_DECLARE_SINGLETON (KR5DeviceManager)

    /** The cab bank types. */
    enum CabBankType
    {
        factory1CabBank = 0,
        factory2CabBank = 1,
        userCabBank = 2,
        legacyCabBank = 3,
        scratchCabBank = 4
    };

    //==============================================================================
    // Firmware gates and parameter locations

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

    bool supportsLayoutViewLinks (juce::String& text) const override;

    /** The label of a parameter of a foot-switch function, from the label table of the
        firmware (1.00 exactly: A; other firmware below 2.03: B; 2.03 and later: C). */
    bool getSwitchParamText (int category, int function, int index, juce::String& text) const override;

    /** The functions of a foot-switch category from the function table of the firmware (1.00
        exactly: A; below 2.03: B; 2.03 to 8.01: C; 8.02 and later: D); null for a category above
        13, before the version is known and for categories the firmware does not have. */
    const KwCategoryTable* getSwitchFunctionTable (int category) const override;

    bool supportsSceneManager (juce::String& text) const override;
    bool supportsSceneSwap (juce::String& text) const override;
    bool supportsPerformanceView (juce::String& text) const override;

    /** The answer of hasObjectCounters(): the firmware tells its name. */
    bool supportsDeviceNameQuery() const override { return hasObjectCounters(); }

    bool supportsPresetCabBundle (juce::String& text) const override;

    /** From firmware 2.03; before it false with "Please install KR5 firmware 3.00 or greater for
        Setlists/Songs support.", and false with the text untouched while the version is unknown. */
    bool supportsSetlists (juce::String& text) const override;

    /** Model 18 with firmware 5.00 or later. */
    bool supportsCabValueNames() const override;

    bool hasFirmware902() const override;

    /** Block 1, parameter 14906 from firmware 9.03. */
    bool getEditorRefreshParam (int& block, int& parameter) const override;

    bool hasFirmware1100() const override;
    bool hasFirmware1100B() const override;

    /** 5640. */
    bool getProductParamId (int& parameter) const override;

    /** Non-zero while a device is connected whose firmware is newer than 9.02 (the beta bit
        ignored); 0 without a device and for 9.02 and older, and only then is the firmware
        identity of cached effect definitions compared. */
    int getFirmwareIdentityGate() const;

    //==============================================================================
    // Cab banks

    /** True once the effect manager holds the user cab list. */
    bool hasUserCabNames() const override;

    /** The trimmed name ("<EMPTY>" when blank) and format code of an entry of a bank; value 255
        to start with; false for a type above 4 or an index outside the list. */
    bool getCabName (int type, int index, juce::String& name, int& value) const override;

    /** Appends every entry of a bank (names trimmed, "<EMPTY>" when blank) with its format code
        and its cab list id type x 1024 + index; answers the count (0 for other types). */
    int getCabList (int type, juce::StringArray& names, juce::Array<int>& values, juce::Array<int>& ids) const override;

    bool getBankName (int type, bool shortName, juce::String& name) const override;
    bool isWritableBank (int type) const override { return type == userCabBank || type == scratchCabBank; }
    bool isUserBank (int type) const override { return type == userCabBank; }
    bool isScratchBank (int type) const override { return type == scratchCabBank; }
    void listWritableBanks (bool user, bool ignored, bool scratch, juce::Array<int>& banks) const override;

    /** Under the cab-name lock, replaces an entry's name and format code. */
    void setCabName (int type, int index, const juce::String& name, int value) override;

    /** The first entry from the start whose trimmed name is "EMPTY", "<EMPTY>" or blank, in the
        User or Scratchpad bank; -1 when none and for other banks. */
    int findEmptyCabSlot (int type, int start) const override;

    /** Builds the messages that write a cab image (at least 2048 bytes) to a User (2) or
        Scratchpad (4) slot: the high-resolution sequence for a format byte of 0xB0, else the
        standard one. With storeName set, the bank's entry takes the cab's name and format code. */
    bool buildCabImport (int type, int index, const juce::MemoryBlock& source, bool storeName,
                         juce::MemoryBlock& messages) override;

    /** Starts "Export User Cab" for a User (base 2048) or Scratchpad (base 3072) slot; false while
        it runs and for other banks. */
    bool exportUserCab (int type, int index) override;

protected:
    /** A new KR5DeviceManagerThread for the connected device. */
    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String& threadName) override;

private:
    /** True when the version and the system information are known and the firmware is major.minor
        or later. */
    bool isFirmwareAtLeast (int major, int minor) const;

    /** The firmware version with its beta bit cleared; false while it is not known. */
    bool getKnownFirmware (int& major, int& minor) const;

    ParamDefinition::Ptr getBankList (int type) const;

    juce::CriticalSection cabNameLock;

    JUCE_DECLARE_NON_COPYABLE (KR5DeviceManager)
};

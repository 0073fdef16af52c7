#pragma once

#include "protocol/DeviceModels.h"
#include "protocol/ParamMessageCodec.h"
#include "updates/BackupOptions.h"
#include "updates/SendFileDialogs.h"
#include "updates/vbDevice.h"

class KR5BackupDialog;

/**
    The firmware utility's driver for the KR5 (model 18). It needs both ports, asks the device
    for its version and status and the firmware feed for newer firmware. It recognises the .syx
    files the KR5 accepts (presets, banks, cabs, system, firmware, foot-controller and Pelvox
    data), refuses the others with the reason, and learns the device's first preset number from
    its settings reply.

    Before a send it asks for confirmation and a destination where the kind needs them, and
    prepares the bytes: a single preset goes to the preset being edited, banks are renumbered to
    their destination, cabs are addressed to the chosen slot, foot-controller updates are
    addressed to the connected model (KR5DeviceSend.cpp).

    It owns the backup panel and turns its choice into the backup's requests and file names
    (KR5DeviceBackup.cpp).
*/
class KR5Device final : public vbDevice
{
public:
    /** The model id the driver serves. */
    static constexpr juce::uint8 servedModel = DeviceModel::kr5;

    /** The global block and parameter that hold the device's first preset number. */
    static constexpr int settingsBlock = 1, firstPresetParameter = 83;

    /** A driver with the KR5's model record, capabilities and counted functions. */
    KR5Device();
    ~KR5Device() override;

    /** Makes a new backup panel from the skin (deleting the previous one) and keeps the skin. */
    void loadSkin (SkinManager& skinToUse) override;

    /** The panel the last loadSkin() made, or null before it. */
    vbBackupPanel* getBackupPanel() const override;

    /** Also notes whether the device takes Pelvox data: a KR5 of firmware 5.00 or later (beta
        releases of 4.x not). */
    void setConnectedDevice (juce::uint8 modelId, const DeviceVersionInfo& version,
                             const DeviceSystemInfo& status) override;

    bool supportsPelvox() const noexcept { return pelvoxSupported; }

    /** Asks for the first preset number: a kind-27 read of global parameter 83. */
    void buildSettingsRequest (const DeviceVersionInfo& version, juce::MidiMessage& message) override;

    /** Takes the first preset number from a matching, successful reply and numbers the backup
        panel's banks and preset range from it; anything else changes nothing. */
    void handleSettingsReply (SysExTransaction& request) override;

    int classifySysexFile (const juce::MemoryBlock& fileData, juce::String& message) override;

    /** The notice after firmware (kind 11) or Pelvox data (kind 14); the base's otherwise. */
    void firmwareNoticeText (juce::String& text) const override;

    //==============================================================================
    /** Runs the dialog the stored file kind needs and fills the job: the bytes, the reply
        time-outs and, for a foot-controller update, the lead-in message. */
    bool prepareFileSend (const juce::String& fileName, const juce::MemoryBlock& fileData, FileSendJob& job) override;

    /** Copies the file with its preset headers of the connected model numbered from firstPreset
        upward. False, with data unchanged, when a header's length differs from a new header's. */
    bool renumberPresets (const juce::MemoryBlock& fileData, int firstPreset, juce::MemoryBlock& data) const;

    /** Rebuilds each cab of a cab bank file for the user slots of the bank from its first slot,
        one number per cab. A cab that cannot be rebuilt is reported in a box and left out, its
        slot untouched; false when any was. */
    bool convertCabBankFile (const juce::MemoryBlock& fileData, int bankIndex, juce::MemoryBlock& data) const;

    /** The destinations of a bank of presets: Bank A (Presets 000 - 127) to Bank D. */
    const juce::StringArray& getBankDestinations() const noexcept { return bankDestinations; }

    /** Where the last one-cab send went. */
    const CabDestination& getCabDestination() const noexcept { return cabDestination; }

    //==============================================================================
    /** Backup item codes, in the order a backup takes them. */
    enum BackupItem
    {
        bankAItem = 1, bankBItem = 2, bankCItem = 3, bankDItem = 4, onePresetItem = 5, currentPresetItem = 6,
        systemItem = 7, userCabBankItem = 8, oneUserCabItem = 10
    };

    /** Reads the panel's options, stamps the backup with the local time and queues the chosen
        items: system, current preset, banks A-D, user cab bank 1, one preset, one user cab. */
    void startBackup() override;

    /** The next request of the first queued item (3000 ms); an item leaves the queue with the
        request that completes it. */
    std::unique_ptr<SysExTransaction> requestNextBackupItem (BackupRequest& request) override;

    const juce::String& getBackupTimestamp() const noexcept { return backupTimestamp; }

private:
    void setFirstPresetNumber (int first);
    int decideKind (juce::String& message) const;
    bool prepareOnePreset (const juce::MemoryBlock& fileData, FileSendJob& job) const;
    bool presetHeadersFit (const juce::MemoryBlock& fileData, juce::uint8 model) const;
    void refuseUnrenumberable();

    juce::StringArray bankDestinations, userCabDestinations, userCabBankDestinations;
    std::unique_ptr<KR5BackupDialog> backupPanel;
    BackupOptions backupOptions;
    juce::String backupTimestamp;
    juce::Array<int> backupQueue;
    juce::uint16 backupCounter = 0;
    ParamMessageCodec codec;
    CabDestination cabDestination;
    bool pelvoxSupported = false;
};

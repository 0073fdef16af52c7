#pragma once

#include "protocol/DeviceModels.h"
#include "protocol/ParamMessageCodec.h"
#include "updates/vbDevice.h"

class KR5BackupDialog;

/**
    The firmware utility's driver for the KR5 (model 18). It needs both ports, asks the device
    for its version and status and the firmware feed for newer firmware. It recognises the .syx
    files the KR5 accepts (presets, banks, cabs, system, firmware, foot-controller and Pelvox
    data), refuses the others with the reason, and learns the device's first preset number from
    its settings reply.

    Preparing a send (destinations, renumbering) and the backup requests are not built yet.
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

private:
    void setFirstPresetNumber (int first);
    int decideKind (juce::String& message) const;

    std::unique_ptr<KR5BackupDialog> backupPanel;
    ParamMessageCodec codec;
    bool pelvoxSupported = false;
};

#pragma once

#include "effects/ModelCatalogue.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ModelRecord.h"

#include <juce_core/juce_core.h>

class PresetTranslatorDed3;

/**
    What the connected device told about itself: the model its probe named, its firmware version
    and system information, its name, the last preset and cab dumps it sent; with the models the
    editor supports and the conversion of presets of related models for it.

    The reply processing of the device manager stores what arrives here; any thread may read.
*/
class DeviceIdentity
{
public:
    DeviceIdentity() = default;

    //==============================================================================
    /** Appends a model the editor supports (a model candidate of the device search). */
    void addSupportedModel (const ModelRecord& model);

    /** The supported models, in the order they were added. */
    juce::Array<ModelRecord> getSupportedModels() const;

    /** True once the probe's result reply named a model. */
    bool isModelDetected() const noexcept { return modelDetected; }
    juce::uint8 getDetectedModel() const noexcept { return detectedModel; }

    /** Stores what the probe found: the model, or none. */
    void setDetectedModel (bool detected, juce::uint8 model) noexcept;

    //==============================================================================
    /** Copies the version record; with clearBeta set, bit 0x40 of the major is cleared. Returns
        whether the device reported its version. */
    bool getVersionInfo (DeviceVersionInfo& out, bool clearBeta) const;

    /** The firmware version the device reported. */
    FirmwareVersion getFirmwareVersion() const;

    /** Stores the device's version reply. */
    void setDeviceVersion (const DeviceVersionInfo& version);

    /** Forgets the device's version, as when another device may have been connected. */
    void forgetDeviceVersion();

    /** True once the device reported its version. */
    bool isFirmwareValid() const;

    /** How many units of the model the editor serves: 0 until the firmware version has been
        read, then 2 for models 8, 17, 18 and 20, 4 for model 16 and 0 for any other. */
    int getModelUnitCount() const;

    /** Copies the system information; returns whether it is valid. */
    bool getSystemInfo (DeviceSystemInfo& out) const;

    /** Stores the system information reply; an invalid one leaves an empty record. */
    void setSystemInfo (const DeviceSystemInfo& info, bool isValid);

    //==============================================================================
    /** The device name (block 1, parameter 1348). */
    juce::String getDeviceName() const;
    void setDeviceName (const juce::String& name);

    /** The last preset dump and cab dump received. */
    juce::MemoryBlock getPresetData() const;
    juce::MemoryBlock getCabData() const;
    void setPresetData (const juce::MemoryBlock& data);
    void setCabData (const juce::MemoryBlock& data);

    /** The preset-and-scene names text of the listing operation. */
    const juce::String& getPresetSceneNamesText() const noexcept { return presetSceneNamesText; }
    void setPresetSceneNamesText (const juce::String& text) { presetSceneNamesText = text; }

    //==============================================================================
    /** The translator that converts presets of related models (may be absent). */
    void setPresetTranslator (PresetTranslatorDed3* translatorToUse) noexcept { translator = translatorToUse; }

    /** Converts a preset message for the connected model; false when it cannot be. */
    bool convertPresetForDevice (juce::MemoryBlock& message);

    /** Rewrites the destination of a preset dump (its 0x77 header); false when it has none. */
    bool retargetPresetDump (int number, int bank, juce::MemoryBlock& message);

private:
    juce::CriticalSection modelLock, versionLock, dataLock, translationLock;
    juce::Array<ModelRecord> supportedModels;

    bool modelDetected = false;
    juce::uint8 detectedModel = 0;
    DeviceVersionInfo versionInfo;
    bool firmwareValid = false;
    DeviceSystemInfo systemInfo;
    bool systemInfoValid = false;
    juce::String deviceName;
    juce::MemoryBlock presetData, cabData;
    juce::String presetSceneNamesText;

    PresetTranslatorDed3* translator = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DeviceIdentity)
};

/** True when presets of the source model can be translated for a device of the connected model:
    the related models of its own generation (the Wq3 and Wq3 Mk II, the Zib-Fx II family, the
    Zib-Fx III, KR2 and KR5). */
bool isPresetTranslationSource (juce::uint8 connected, juce::uint8 source) noexcept;

/** True when a device of the connected model takes presets (and bundles) of the source model:
    its own, or one it translates. */
bool acceptsPresetsOfModel (juce::uint8 connected, juce::uint8 source) noexcept;

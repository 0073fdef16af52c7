#pragma once

#include "Ded3DeviceManager.h"
#include "KR5CabinetBanks.h"
#include "KR5DeviceCapabilities.h"
#include "KwSwitchFunctionTables.h"

/**
    The KR5's device manager: the device manager the program builds. It installs the KR5's
    answers to what the generic manager leaves open for the one device this editor serves: the
    firmware gates, block queries and foot-controller switch tables (KR5DeviceCapabilities), the
    cab banks with their names (KR5CabinetBanks), and the product's worker thread.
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

    /** Non-zero while a device is connected whose firmware is newer than 9.02 (the beta bit
        ignored); 0 without a device and for 9.02 and older, and only then is the firmware
        identity of cached effect definitions compared. */
    int getFirmwareIdentityGate() const;

    /** The KR5 has a second amp, block 59. */
    bool hasSecondAmp() const override { return true; }

protected:
    /** A new KR5DeviceManagerThread for the connected device. */
    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String& threadName) override;

private:
    JUCE_DECLARE_NON_COPYABLE (KR5DeviceManager)
};

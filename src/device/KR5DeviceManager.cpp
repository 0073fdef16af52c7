/*
 * Assembles the KR5 manager by handing product objects to the base class: the constructor installs
 * the capabilities and cabinet banks, and createWorkerThread supplies the thread for a job. The
 * default constructor looks up existing singletons and does not create them, so the services may
 * be null.
 */
#include "KR5DeviceManager.h"

#include "KR5CabinetBanks.h"
#include "KR5DeviceCapabilities.h"
#include "KR5DeviceManagerThread.h"
#include "effects/KR5EffectManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"

KR5DeviceManager::KR5DeviceManager()
    : KR5DeviceManager (KR5GlobalConfiguration::getInstanceWithoutCreating(), MidiProcessing::getInstanceWithoutCreating(),
                        KR5EffectManager::getInstanceWithoutCreating())
{
    // The container builds the block library before the device manager.
    setBlockLibraryManager (KR5BlockLibraryManager::getInstanceWithoutCreating());
}

KR5DeviceManager::KR5DeviceManager (Ded3GlobalConfiguration* settingsToUse, MidiProcessing* midiToUse,
                                    EffectManager* effectsToUse)
    : Ded3DeviceManager (settingsToUse, midiToUse, effectsToUse)
{
    // Both helpers get a reference to this manager while it is still being constructed, so their
    // constructors must not rely on it being complete.
    setCapabilities (std::make_unique<KR5DeviceCapabilities> (*this));
    setCabinets (std::make_unique<KR5CabinetBanks> (*this));
}

KR5DeviceManager::~KR5DeviceManager() = default;

//==============================================================================
int KR5DeviceManager::getFirmwareIdentityGate() const
{
    if (! isDeviceConnected() || ! getIdentity().isFirmwareValid())
        return 0;

    // Firmware 9.02 gives 0 and 9.03 gives 1.
    return getIdentity().getFirmwareVersion().isAtLeast (9, 3) ? 1 : 0;
}

//==============================================================================
std::unique_ptr<DeviceManagerThread> KR5DeviceManager::createWorkerThread (const juce::String& threadName)
{
    // The result of getVersionInfo is ignored, so a thread is made even when no version is known.
    DeviceVersionInfo version;
    getIdentity().getVersionInfo (version, false);
    return std::make_unique<KR5DeviceManagerThread> (getMidiProcessing(), this, version, threadName);
}

#include "Ded3DeviceManager.h"

#include "effects/KR5EffectManager.h"
#include "protocol/MidiProcessing.h"

Ded3DeviceManager::Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse)
    : Ded3DeviceManager (settingsToUse, MidiProcessing::getInstanceWithoutCreating(),
                         KR5EffectManager::getInstanceWithoutCreating())
{
}

Ded3DeviceManager::Ded3DeviceManager (Ded3GlobalConfiguration* settingsToUse, MidiProcessing* midiToUse,
                                      EffectManager* effectsToUse)
    : settings (settingsToUse), midi (midiToUse), effects (effectsToUse),
      events (std::make_unique<DeviceEventSlot> (*this)),
      identity (std::make_unique<DeviceIdentity>()),
      capabilities (std::make_unique<DeviceCapabilities> (*this)),
      records (std::make_unique<PresetGridRecords> (*this)),
      cabinets (std::make_unique<CabinetBanks> (*this)),
      clipboards (std::make_unique<DeviceClipboards>()),
      names (std::make_unique<DeviceNameCaches> (*this)),
      workers (std::make_unique<DeviceWorkers> ([this] (const juce::String& name) { return createWorkerThread (name); },
                                                *records, *names)),
      presets (std::make_unique<PresetStarters> (*this)),
      blocks (std::make_unique<BlockStarters> (*this)),
      switches (std::make_unique<SwitchStarters> (*this))
{
}

Ded3DeviceManager::~Ded3DeviceManager()
{
    // Replies and workers that end from now on wake nobody.
    engineWakeUp->setHandler ({});
    names->saveEffectDefinitionsCache();
    workers.reset();

    // A transaction the MIDI engine still holds cannot be deleted under it: it is handed to the
    // engine, which outlives this manager and deletes it once it lets go.
    const auto dispose = [this] (std::unique_ptr<SysExTransaction> transaction)
    {
        if (transaction != nullptr && transaction->isHeld() && midi != nullptr)
            midi->abandonTransaction (std::move (transaction));
    };

    dispose (std::move (currentRequest));

    for (auto& pending : pendingReplies)
        dispose (std::move (pending.owned));
}

void Ded3DeviceManager::setCapabilities (std::unique_ptr<DeviceCapabilities> newCapabilities)
{
    jassert (newCapabilities != nullptr);
    capabilities = std::move (newCapabilities);
}

void Ded3DeviceManager::setCabinets (std::unique_ptr<CabinetBanks> newCabinets)
{
    jassert (newCabinets != nullptr);
    cabinets = std::move (newCabinets);
}

//==============================================================================
Ded3DeviceManager::StartResult Ded3DeviceManager::startIdentifyDevice (bool quietly)
{
    auto& identify = operations.queryDeviceVersion;

    if (identify.isRunning())
        return StartResult::alreadyRunning;

    // A retry does not repeat the first attempt's failure message: the control bar shows that
    // the device is not identified for as long as the retries go on.
    identify.reportFailure = operations.initialization.reportFailure = ! quietly;
    initialised = false;
    identity->forgetDeviceVersion();
    identity->setDetectedModel (false, 0);
    candidateIndex = 0;
    records->invalidateStatus (false);
    identity->setDeviceName ({});

    return startOperation (&identify);
}

bool Ded3DeviceManager::connectDevice()
{
    auto& initialization = operations.initialization;
    const auto started = startOperation (&initialization) == StartResult::started;
    initialised = true;

    workers->replacePollingThread();
    return started;
}

bool Ded3DeviceManager::isDeviceReady() const noexcept
{
    const auto& initialization = operations.initialization;
    return initialised && ! initialization.isRunning() && initialization.getState() == QelStateMachine::complete;
}

bool Ded3DeviceManager::isIdentifying() const noexcept
{
    return operations.queryDeviceVersion.isRunning() || operations.initialization.isRunning();
}

//==============================================================================
bool Ded3DeviceManager::isDeviceConnected() const
{
    return midi != nullptr && midi->isConnected();
}

bool Ded3DeviceManager::acceptsRawLevels() const
{
    constexpr int lastGainFirmware = 10;
    DeviceVersionInfo version;
    return isDeviceConnected() && identity->getVersionInfo (version, true) && version.major > lastGainFirmware;
}

bool Ded3DeviceManager::isCommunicationPaused() const
{
    return midi != nullptr && midi->isCommPaused();
}

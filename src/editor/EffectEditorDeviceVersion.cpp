/*
 * Brings the panel in line with the model and firmware of the connected device.
 * applyDeviceVersion() records the version and, while the link is up, goes on to the model, the
 * effect definitions, then either a queued full read or the start-up name reads, and finally
 * reloadLibraryForDevice(). hasCurrentDefinitions() makes that choice from what the effect manager
 * holds, so it has to run after the definitions cache was read.
 */
#include "EffectEditorContent.h"

#include "EffectEditorHost.h"
#include "commands/Ded3CommandTarget.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"

//==============================================================================
void EffectEditorContent::applyDeviceVersion()
{
    if (deviceManager == nullptr)
        return;

    DeviceVersionInfo version;
    deviceManager->getIdentity().getVersionInfo (version, false);
    deviceVersion = version;

    // The version is already stored here and stays so if the link is down. A null midi counts as a
    // link that is down.
    auto* midi = getServices().midi;
    const auto isLinkUp = [midi] { return midi != nullptr && midi->isConnected(); };

    if (! isLinkUp())
        return;

    setModel (version.model);
    auto* effects = getServices().effects;

    if (effects != nullptr)
    {
        // Definitions held from a device of another firmware go first: the cache does not
        // replace the block types they hold.
        effects->setFirmwareVersion (version.major, version.minor);

        // The cache folder comes from the settings, so without them no file is read and
        // hasCurrentDefinitions() answers false.
        if (settings != nullptr)
            effects->readDefinitionsCache (settings->getEffectDefinitionsFolder().getFullPathName(), version.model,
                                           version.major, version.minor);

        // Definitions of another firmware are dropped: the cache read above stored the file's.
        effects->setFirmwareVersion (version.major, version.minor);

        // Firmware up to 9.02 can change its definitions without a new version number, so its
        // build identity is compared as well.
        if (auto* kr5 = dynamic_cast<KR5DeviceManager*> (deviceManager); kr5 != nullptr && kr5->getFirmwareIdentityGate() == 0)
        {
            const auto identity = version.getFirmwareIdentity();
            effects->setFirmwareIdentity (&identity);
        }
    }

    if (! hasCurrentDefinitions())
    {
        if (host != nullptr)
            host->addPendingCode (EffectEditorHost::queryAllParamDefinitionsCode);
    }
    else if (settings != nullptr)
    {
        // mayStart tests the operation and the link right before each start, because the link may
        // have dropped since the first test.
        auto& operations = deviceManager->getOperations();
        const auto mayStart = [&isLinkUp] (const PresetStateMachine& operation) { return ! operation.isRunning() && isLinkUp(); };

        if (settings->getReadPresetsAtStartup() && mayStart (operations.refreshPresetNames))
            deviceManager->getNames().startRefreshPresetNames();

        if (settings->getReadCabsAtStartup() && mayStart (operations.refreshCabinetNames))
            deviceManager->getCabinets().startRefreshCabNames (false);
    }

    reloadLibraryForDevice (version);
}

// Uses deviceManager without a test, so callers must have made sure that it is not null.
void EffectEditorContent::reloadLibraryForDevice (const DeviceVersionInfo& version)
{
    // The library's entries were tested and converted for the device it last knew.
    const auto model = (juce::uint16) version.model;
    const auto major = (juce::uint8) version.major, minor = (juce::uint8) version.minor;

    if (blockLibrary == nullptr || blockLibrary->isConnectedDevice (model, major, minor))
        return;

    blockLibrary->setConnectedDevice (model, major, minor);

    // A load that is already running is left to finish instead of being started a second time.
    if (! deviceManager->getOperations().libraryLoad.isRunning())
        deviceManager->getBlocks().startLibraryLoad();
}

bool EffectEditorContent::hasCurrentDefinitions() const
{
    const auto* effects = getServices().effects;

    if (effects == nullptr || deviceManager == nullptr || settings == nullptr)
        return false;

    // The definitions must exist, include the user cabinet name list and carry this editor's
    // version code, and no refresh may be pending; a single miss makes the caller queue the full
    // read.
    return effects->hasDefinitions()
           && effects->getParamDefinition (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::userCabNamesList) != nullptr
           && deviceManager->getCabinets().hasUserCabNames()
           && settings->getStoredEditorVersion() == Ded3CommandTarget::editorVersionCode
           && ! deviceManager->getWorkers().isEditorRefreshPending();
}

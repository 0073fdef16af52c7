#include "PresetCabBundleThread.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "shell/Ded3GlobalConfiguration.h"

#include <cstring>

namespace
{
constexpr int presetRequestTimeoutMs = 10000;

juce::uint32 floatBits (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The bank and number parameters of a cab slot; other blocks keep the previous pair. */
std::pair<int, int> getCabSlotParams (int blockId, int slot, std::pair<int, int> previous)
{
    const auto type = getEffectType ((juce::uint16) blockId);

    if (type == BlockType::cabinet)
        return slot >= 1 && slot <= 3 ? std::pair<int, int> { slot, slot + 4 } : std::pair<int, int> { 0, 4 };

    if (type == BlockType::irPlayer && slot == 0)
        return { 0, 1 };

    if (type == BlockType::irPlayer && slot == 1)
        return { 11, 12 };

    return previous;
}
} // namespace

PresetCabBundleThread::PresetCabBundleThread (MidiProcessing* midiToUse, Ded3DeviceManager* owner,
                                              const DeviceVersionInfo& identityToUse)
    : DeviceManagerThread (midiToUse, owner, identityToUse, threadName)
{
}

bool PresetCabBundleThread::startExport (juce::uint16 deviceId, int firmwareMajor, int firmwareMinor)
{
    if (isThreadRunning())
        return false;

    mode = Mode::exportBundle;
    bundleMap.clear();
    bundleMap.deviceId = deviceId;
    bundleMap.deviceMajor = firmwareMajor;
    bundleMap.deviceMinor = firmwareMinor;
    return startJob (0, 0);
}

bool PresetCabBundleThread::startImport (const BundleMap& source)
{
    if (isThreadRunning())
        return false;

    mode = Mode::importBundle;
    bundleMap.copyFrom (source);
    return startJob (0, 0);
}

bool PresetCabBundleThread::getBundleMap (BundleMap& out) const
{
    if (isThreadRunning())
        return false;

    out.copyFrom (bundleMap);
    return true;
}

void PresetCabBundleThread::run()
{
    if (midi == nullptr)
        return;

    if (mode == Mode::exportBundle)
        exportBundle();
    else
        importBundle();
}

void PresetCabBundleThread::exportBundle()
{
    setStatusText ("Preset-Cab Bundle: initializing");

    PresetStatus status;

    if (! requestPresetStatus (true) || ! getFreshPresetStatus (status) || threadShouldExit())
        return;

    setStatusText ("Preset-Cab Bundle: Reading current preset data");

    auto transaction = std::make_unique<SysExTransaction> ((juce::uint32) presetRequestTimeoutMs);
    buildPresetRequest (*transaction, { PresetLocation::editBufferBank, 0 });
    transaction->setOwnerFlags (0);
    midi->queueTransaction (transaction.get());

    if (waitForReply (transaction.get()) != SysExTransaction::complete)
        return;

    PresetDump dump;

    if (! parsePresetReply (*transaction, dump))
        return;

    transaction->getResponseData (bundleMap.preset.data);
    bundleMap.preset.location = status.getPresetNumber();
    bundleMap.preset.name = status.getPresetName().trim();
    bundleMap.preset.file = juce::File::createLegalFileName (bundleMap.preset.name) + ".syx";
}

void PresetCabBundleThread::importBundle()
{
    if (! bundleMap.importPreset)
        return;

    const auto offset = getSettings() != nullptr ? getSettings()->getPresetNumberOffset() : 0;
    setStatusText ("Writing preset " + juce::String (bundleMap.preset.location + offset));

    if (writePreset() && updateCabLocations() && ! threadShouldExit())
        savePreset (bundleMap.preset.location);
}

bool PresetCabBundleThread::writePreset()
{
    auto data = bundleMap.preset.data;

    if (deviceManager != nullptr)
    {
        deviceManager->getIdentity().convertPresetForDevice (data);
        deviceManager->getIdentity().retargetPresetDump (PresetLocation::editBufferBank, PresetLocation::editBufferBank, data);
    }

    return changePreset (bundleMap.preset.location) && ! threadShouldExit() && runMultiMessageTransfer (data);
}

bool PresetCabBundleThread::updateCabLocations()
{
    setStatusText ("Updating the preset's cabinet locations...");
    std::pair<int, int> params { 0, 0 };

    for (const auto* entry : bundleMap.cabs)
    {
        if (threadShouldExit())
            return false;

        if (! entry->selected)
            continue;

        int channel = 0;
        params = getCabSlotParams (entry->cabId, entry->slotIndex, params);

        if (! requestBlockChannel (entry->cabId, channel) || ! setBlockChannel (entry->cabId, entry->channel)
            || ! sendParamMessageAndWait (entry->cabId, params.first, paramKindSetValue,
                                          floatBits ((float) entry->bank))
            || ! sendParamMessageAndWait (entry->cabId, params.second, paramKindSetValue,
                                          floatBits ((float) entry->number))
            || ! setBlockChannel (entry->cabId, channel))
            return false;
    }

    return true;
}

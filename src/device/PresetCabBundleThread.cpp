/*
 * Moves a preset, together with the cabs its Cabinet and IR Player blocks use, between the device
 * and a BundleMap on a background thread. A start method sets the mode and fills bundleMap while
 * the thread is idle, run() picks the job, and getBundleMap() gives the result out once the thread
 * has ended. Export reads the preset status, then the edit buffer, then the cab slots of the
 * blocks in the routing grid. Import loads the preset into the edit buffer, points its cab slots
 * at the bundle's locations, saves it and finally writes the selected cabs.
 */
#include "PresetCabBundleThread.h"

#include "Ded3DeviceManager.h"
#include "GridBlockRecord.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "files/BundleFile.h"
#include "files/cabs/IrConverter.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/CabTransfer.h"
#include "protocol/BlockTypes.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "settings/Ded3GlobalConfiguration.h"

#include <cstring>

namespace
{
constexpr int presetRequestTimeoutMs = 10000, cabRequestTimeoutMs = 10000;
constexpr int gridCells = 84;

/** The Cabinet block's parameters of slot 0 (the others follow), and its mode parameter. */
constexpr int cabinetBankParam = 0, cabinetTypeParam = 4, cabinetMuteParam = 24, cabinetModeParam = 31,
              cabinetPelvoxTypeParam = 85, cabinetSlots = 4;

/** The IR Player's bank and number parameters of its two slots. */
constexpr std::pair<int, int> irPlayerParams[] { { 0, 1 }, { 11, 12 } };
constexpr int irPlayerSlots = 2;

// Channels count from 0, so 0 gives A and 3 gives D.
juce::juce_wchar channelLetter (int channel)
{
    return (juce::juce_wchar) ('A' + channel);
}

// Copies the bytes instead of converting the number, because parameter messages carry the float's
// bit pattern: 5.0f becomes 0x40A00000, not 5.
juce::uint32 floatBits (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The bank and number parameters of a cab slot of a Cabinet or IR Player block; false for
    other blocks, whose parameters hold no cab location. */
bool getCabSlotParams (int blockId, int slot, std::pair<int, int>& params)
{
    const auto type = getEffectType ((juce::uint16) blockId);

    // Cabinet slot 2 gives parameters 2 and 6. A Cabinet slot outside 1-3 is treated as slot 0,
    // while an IR Player slot outside 0-1 is refused.
    if (type == BlockType::cabinet)
        params = slot >= 1 && slot <= 3 ? std::pair<int, int> { slot, slot + 4 } : std::pair<int, int> { 0, 4 };
    else if (type == BlockType::irPlayer && juce::isPositiveAndBelow (slot, irPlayerSlots))
        params = irPlayerParams[slot];
    else
        return false;

    return true;
}
} // namespace

PresetCabBundleThread::PresetCabBundleThread (MidiProcessing* midiToUse, Ded3DeviceManager* owner,
                                              const DeviceVersionInfo& identityToUse)
    : DeviceManagerThread (midiToUse, owner, identityToUse, threadName),
      converter (std::make_unique<IrConverter>())
{
}

PresetCabBundleThread::~PresetCabBundleThread() = default;

bool PresetCabBundleThread::startExport (juce::uint16 deviceId, int firmwareMajor, int firmwareMinor)
{
    // The running job works on bundleMap without a lock in these methods, so it may only be
    // replaced while the thread is idle.
    if (isThreadRunning())
        return false;

    mode = Mode::exportBundle;
    // Emptied first, so an export that stops early cannot leave parts of an earlier bundle behind.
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
    // True says that no job is running, not that the last one succeeded; after an export that
    // stopped early the copy holds only what was read until then.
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
    // Decided once for the whole export; without a device manager the Cabinet mode parameter is
    // ignored and slots are read as bank and number.
    dynamicCabs = deviceManager != nullptr && deviceManager->getCabinets().supportsPelvoxCabs();

    PresetStatus status;

    // The status supplies the preset's number and name as well as the routing grid, so nothing can
    // be read without it.
    if (! requestPresetStatus (true) || ! getFreshPresetStatus (status) || threadShouldExit())
        return;

    setStatusText ("Preset-Cab Bundle: Reading current preset data");

    auto transaction = std::make_unique<SysExTransaction> ((juce::uint32) presetRequestTimeoutMs);
    buildPresetRequest (*transaction, { PresetLocation::editBufferBank, 0 });
    transaction->setOwnerFlags (0);
    // The queue gets a bare pointer while the unique_ptr keeps ownership, so the transaction must
    // stay alive until waitForReply() has returned.
    midi->queueTransaction (transaction.get());

    if (waitForReply (transaction.get()) != SysExTransaction::complete)
        return;

    PresetDump dump;
    const auto presetRead = parsePresetReply (*transaction, dump);

    if (presetRead)
    {
        // Keeps the raw reply rather than the parsed dump, since writePreset() later sends these
        // bytes back to a device; parsing serves here as the check that the reply is valid.
        transaction->getResponseData (bundleMap.preset.data);
        bundleMap.preset.location = status.getPresetNumber();
        bundleMap.preset.name = status.getPresetName().trim();
        bundleMap.preset.file = juce::File::createLegalFileName (bundleMap.preset.name) + ".syx";
    }

    readCabBlocks (status, presetRead);
}

// Walks the routing grid for Cabinet and IR Player blocks. Once ok is false it stays false: no
// further block data is requested and no more entries are added, though the walk itself continues.
void PresetCabBundleThread::readCabBlocks (const PresetStatus& status, bool ok)
{
    for (int cell = 0; cell < gridCells && ! threadShouldExit(); ++cell)
    {
        const int blockId = status.getRoutingEntry (cell).blockId;
        const auto type = getEffectType ((juce::uint16) blockId);

        // Block id 0 marks a cell without a block to read.
        if (blockId == 0 || (type != BlockType::cabinet && type != BlockType::irPlayer))
            continue;

        GridBlockRecord record;
        BlockData data;

        if (ok)
        {
            requestBlockRecord (blockId, record);
            ok = requestBlockData (blockId, data, nullptr);
        }

        if (type == BlockType::cabinet)
            readCabinetChannels (blockId, record, data.values, ok);
        else
            readIrPlayerChannels (blockId, record, data.values, ok);
    }
}

void PresetCabBundleThread::readCabinetChannels (int blockId, const GridBlockRecord& record, const juce::Array<juce::int32>& values, bool ok)
{
    const auto perChannel = record.getParameterCount();
    bool dynamic = false;

    for (int channel = 0; channel < record.getChannelCount() && ! threadShouldExit(); ++channel)
    {
        setStatusText (juce::String ("Preset-Cab Bundle: Read Cab channel ") + channelLetter (channel));

        // A channel whose mode value cannot be read keeps the previous channel's mode.
        const auto base = channel * perChannel;

        if (dynamicCabs && juce::isPositiveAndBelow (base + cabinetModeParam, values.size()))
            dynamic = values[base + cabinetModeParam] != 0;

        // The values lie channel after channel, so a slot's index is the channel's base plus the
        // parameter number. If a block had 100 parameters per channel, slot 2 of channel 1 would
        // have its mute value at 126, its bank at 102 and its number at 106, or at 187 in dynamic
        // mode, which has no bank.
        for (int slot = 0; ok && slot < cabinetSlots && ! threadShouldExit(); ++slot)
        {
            CabSlotIndexes indexes;
            indexes.mute = base + cabinetMuteParam + slot;
            indexes.bank = dynamic ? -1 : base + cabinetBankParam + slot;
            indexes.number = base + (dynamic ? cabinetPelvoxTypeParam : cabinetTypeParam) + slot;
            readCabEntry (values, indexes, dynamic, { blockId, channel, slot });
        }
    }
}

void PresetCabBundleThread::readIrPlayerChannels (int blockId, const GridBlockRecord& record, const juce::Array<juce::int32>& values, bool ok)
{
    const auto perChannel = record.getParameterCount();

    for (int channel = 0; channel < record.getChannelCount() && ! threadShouldExit(); ++channel)
    {
        setStatusText (juce::String ("Preset-Cab Bundle: Read IR Player channel ") + channelLetter (channel));

        for (int slot = 0; ok && slot < irPlayerSlots && ! threadShouldExit(); ++slot)
        {
            CabSlotIndexes indexes;
            // With 40 parameters per channel, for example, slot 1 of channel 1 would read its bank
            // at 51 and its number at 52.
            indexes.bank = channel * perChannel + irPlayerParams[slot].first;
            indexes.number = channel * perChannel + irPlayerParams[slot].second;
            readCabEntry (values, indexes, false, { blockId, channel, slot });
        }
    }
}

int PresetCabBundleThread::getSlotsPerChannel() const
{
    if (deviceManager == nullptr)
        return 4;

    return getCabSlotsPerChannel (identity.model);
}

// A model not listed gets 0, and readCabEntry() then turns down every slot, so the bundle holds no
// cabs for it.
int PresetCabBundleThread::getCabSlotsPerChannel (int model)
{
    switch (model)
    {
        case 8: case 17: case 18: case 20: return 2;
        case 16: return 4;
        default: return 0;
    }
}

// Adds one entry to the bundle for one slot of one channel. Slots beyond the model's count, and
// slots whose cab name cannot be looked up in a bank, add nothing.
void PresetCabBundleThread::readCabEntry (const juce::Array<juce::int32>& values, const CabSlotIndexes& indexes, bool dynamic,
                                          const CabSlotPlace& place)
{
    if (place.slot >= getSlotsPerChannel() || deviceManager == nullptr)
        return;

    // Indexes outside the block data give the fallback. A dynamic cab relies on this: its bank
    // index of -1 yields bank -1, which updateCabLocations() later skips.
    const auto valueAt = [&values] (int index, int fallback)
    { return juce::isPositiveAndBelow (index, values.size()) ? (int) values[index] : fallback; };

    const auto bank = valueAt (indexes.bank, -1);
    const auto number = valueAt (indexes.number, 0);
    const auto muteValue = valueAt (indexes.mute, 0);
    auto& cabinets = deviceManager->getCabinets();
    juce::String name;

    if (dynamic)
    {
        if (! cabinets.supportsPelvoxCabs())
            return;

        name = getDynamicCabName (place.slot, number);
    }
    else
    {
        int format = 0;

        if (! cabinets.getCabName (bank, number, name, format))
            return;
    }

    std::unique_ptr<BundleCabEntry> entry;

    // A cab already in the bundle is not requested from the device again; the new entry copies
    // name, file and data from the first one and is marked as a repeat.
    if (const auto* carrier = findCarrier (bank, number))
    {
        entry = std::make_unique<BundleCabEntry> (*carrier);
        entry->isRepeat = true;
    }
    else
    {
        entry = std::make_unique<BundleCabEntry>();
        entry->bank = bank;
        entry->number = number;
        entry->name = name;

        // Only cabs of user and scratch banks have their data read and a file name given; other
        // entries carry just location and name.
        if (! dynamic && (cabinets.isUserBank (bank) || cabinets.isScratchBank (bank)))
        {
            makeUniqueCabFileName (bundleMap, name, entry->file);
            readCabData (bank, number, entry->data);
        }
    }

    // Set for copies too, which would otherwise keep the mute value and place of the slot they
    // were copied from.
    entry->muteValue = muteValue;
    entry->cabId = place.blockId;
    entry->channel = place.channel;
    entry->slotIndex = place.slot;
    // The list takes over the entry, so release() gives up ownership here.
    bundleMap.cabs.add (entry.release());
}

// Searches from the front, so the first entry added for a location is the one found. The pointer
// belongs to bundleMap.cabs and is only borrowed.
const BundleCabEntry* PresetCabBundleThread::findCarrier (int bank, int number) const
{
    for (const auto* entry : bundleMap.cabs)
        if (entry->bank == bank && entry->number == number)
            return entry;

    return nullptr;
}

// Dynamic cabs have no bank to look them up in; the names come from the value list of the slot's
// type parameter, 87 for slot 2. A number outside that list gives an empty name. Needs a device
// manager, which readCabEntry() has checked.
juce::String PresetCabBundleThread::getDynamicCabName (int slot, int number) const
{
    auto* effects = deviceManager->getEffectManager();
    const auto definition = effects != nullptr ? effects->getParamDefinition (Ded3DeviceManager::cabinetBlockId, cabinetPelvoxTypeParam + slot)
                                               : nullptr;
    return definition != nullptr ? definition->getValueNames()[number] : juce::String();
}

// Requests one cab and waits for it. The whole reply is copied to out only after it has parsed; on
// any failure out is left as it was.
bool PresetCabBundleThread::readCabData (int bank, int number, juce::MemoryBlock& out)
{
    auto& cabinets = deviceManager->getCabinets();
    auto transaction = std::make_unique<SysExTransaction> ((juce::uint32) cabRequestTimeoutMs);
    const auto highRes = cabinets.isHighResCabBank (bank);

    // High-resolution banks are addressed by bank and number, the others by a single dump number,
    // and each kind of reply has its own parser below.
    if (highRes)
        buildHighResCabRequest (*transaction, bank, number);
    else
        buildCabRequest (*transaction, (juce::uint32) cabinets.getCabDumpNumber (bank, number));

    transaction->setOwnerFlags (0);
    midi->queueTransaction (transaction.get());

    if (waitForReply (transaction.get()) != SysExTransaction::complete)
        return false;

    HighResCabDump highResDump;
    CabDump dump;

    if (highRes ? ! parseHighResCabReply (*transaction, highResDump) : ! parseCabReply (*transaction, dump))
        return false;

    transaction->getResponseData (out);
    return true;
}

void PresetCabBundleThread::importBundle()
{
    if (bundleMap.importPreset)
    {
        // The offset only affects the number shown: location 0 with an offset of 1 reads as preset
        // 1, while writing and saving use the plain location.
        const auto offset = getSettings() != nullptr ? getSettings()->getPresetNumberOffset() : 0;
        setStatusText ("Writing preset " + juce::String (bundleMap.preset.location + offset));

        // The order matters: the cab locations are changed in the edit buffer, so saving must come
        // last to include them. If a step fails or the thread is asked to stop, the preset is not
        // saved.
        if (writePreset() && updateCabLocations() && ! threadShouldExit())
            savePreset (bundleMap.preset.location);
    }

    // Runs whether or not the preset part succeeded, and also when only cabs are imported.
    writeSelectedCabs();
}

void PresetCabBundleThread::writeSelectedCabs()
{
    if (deviceManager == nullptr)
        return;

    auto& cabinets = deviceManager->getCabinets();
    const auto* configuration = getSettings();

    for (const auto* entry : bundleMap.cabs)
    {
        if (threadShouldExit())
            return;

        // An entry can be selected and still lie in a bank that cannot be written, so both are
        // checked.
        if (! entry->selected || ! cabinets.isWritableBank (entry->bank))
            continue;

        setStatusText ("Writing IR \"" + entry->name + "\"");

        // The placeholder of an empty cab, or data that is no cab, is skipped.
        CabFileInfo record;
        converter->readCabSysEx (entry->data, record);

        if (! record.ok && record.errorCode != CabFileInfo::finedexCab)
            continue;

        // The settings are held to 1-3 before they are cast to enums: a stored 0 becomes 1 and a 7
        // becomes 3. Without a configuration both are 1.
        auto resolution =
            juce::jlimit (1, 3, configuration != nullptr ? configuration->get (Setting::irOutputFormat) : 1);
        auto processing =
            juce::jlimit (1, 3, configuration != nullptr ? configuration->get (Setting::irProcessingMode) : 1);

        // A high-resolution bank overrides the settings: the resolution is fixed, and minimum
        // phase processing gives way to auto trim.
        if (cabinets.isHighResCabBank (entry->bank))
        {
            resolution = (int) CabResolution::plenex;

            if (processing == (int) IrProcessingMode::minimumPhase)
                processing = (int) IrProcessingMode::autoTrim;
        }

        CabImage image;
        juce::MemoryBlock stream;

        // Each step needs the one before it, so a cab that cannot be converted or packed is passed
        // over and the loop goes on. The block size is in bytes, four for each word.
        if (buildCabSysEx (*converter, record, (IrProcessingMode) processing, (CabResolution) resolution, image) && ! image.isEmpty()
            && cabinets.buildCabImport (entry->bank, entry->number,
                                        juce::MemoryBlock (image.words.data(), image.words.size() * sizeof (juce::uint32)), true, stream))
            runMultiMessageTransfer (stream);
    }
}

bool PresetCabBundleThread::writePreset()
{
    // Works on a copy, so the conversion for this device leaves the bundle's own preset data
    // unchanged.
    auto data = bundleMap.preset.data;

    if (deviceManager != nullptr)
    {
        deviceManager->getIdentity().convertPresetForDevice (data);
        deviceManager->getIdentity().retargetPresetDump (PresetLocation::editBufferBank, PresetLocation::editBufferBank, data);
    }

    // The target preset is selected before the dump is sent; the other way round, the preset
    // change would replace the edit buffer just loaded.
    return changePreset (bundleMap.preset.location) && ! threadShouldExit() && runMultiMessageTransfer (data);
}

// Writes bank and number of each selected entry into its block's parameters. Returns false on a
// stop request or the first message that fails, which keeps importBundle() from saving.
bool PresetCabBundleThread::updateCabLocations()
{
    setStatusText ("Updating the preset's cabinet locations...");

    for (const auto* entry : bundleMap.cabs)
    {
        if (threadShouldExit())
            return false;

        if (! entry->selected)
            continue;

        // Only a Cabinet or IR Player slot of a bank holds a location to point at.
        std::pair<int, int> params;

        if (entry->bank < 0 || ! getCabSlotParams (entry->cabId, entry->slotIndex, params))
            continue;

        int channel = 0;

        // Parameter writes reach the block's current channel, so that channel is remembered, the
        // entry's channel is selected for both writes, and the remembered one is set again at the
        // end. The || chain stops at the first failure.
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

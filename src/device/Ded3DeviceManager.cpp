#include "Ded3DeviceManager.h"

#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "effects/GridCells.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "shell/Ded3GlobalConfiguration.h"

#include <cstring>

void Ded3DeviceManager::addSupportedModel (const ModelRecord& model)
{
    const juce::ScopedLock sl (modelLock);
    supportedModels.add (model);
}

juce::Array<ModelRecord> Ded3DeviceManager::getSupportedModels() const
{
    const juce::ScopedLock sl (modelLock);
    return supportedModels;
}

//==============================================================================
void Ded3DeviceManager::setPresetStatus (const PresetStatus& status)
{
    const juce::ScopedLock sl (statusLock);
    presetStatus = status;
    statusValid = true;
}

bool Ded3DeviceManager::getPresetStatus (PresetStatus& status) const
{
    const juce::ScopedLock sl (statusLock);

    if (statusValid)
        status = presetStatus;

    return statusValid;
}

bool Ded3DeviceManager::isStatusValid() const
{
    const juce::ScopedLock sl (statusLock);
    return statusValid;
}

void Ded3DeviceManager::getGridRouting (juce::Array<GridRoutingEntry>& routing) const
{
    const juce::ScopedLock sl (statusLock);

    if (! statusValid)
        return;

    routing.clearQuick();

    for (int cell = 0; cell < numGridCells; ++cell)
        routing.add (presetStatus.getRoutingEntry (cell));
}

int Ded3DeviceManager::findBlockCell (int blockId) const
{
    const juce::ScopedLock sl (statusLock);
    return findBlockCellLocked (blockId);
}

int Ded3DeviceManager::findBlockCellLocked (int blockId) const
{
    if (! statusValid)
        return -1;

    for (int cell = 0; cell < numGridCells; ++cell)
        if (presetStatus.getRoutingEntry (cell).blockId == (juce::uint16) blockId)
            return cell;

    return -1;
}

bool Ded3DeviceManager::getCellLinks (int cell, juce::Array<int>& inputs, juce::Array<int>& outputs) const
{
    const juce::ScopedLock sl (statusLock);
    int row = 0, column = 0;

    if (! statusValid || ! cellToRowCol (cell, row, column))
        return false;

    bool anyLink = false;

    if (column > 0)
    {
        const auto mask = presetStatus.getRoutingEntry (cell).inputMask;

        for (int i = 0; i < gridRows; ++i)
        {
            if ((mask & (1 << i)) != 0)
            {
                inputs.add (rowColToCell (i, column - 1));
                anyLink = true;
            }
        }
    }

    if (column < gridColumns - 1)
    {
        for (int i = 0; i < gridRows; ++i)
        {
            const auto next = rowColToCell (i, column + 1);

            if ((presetStatus.getRoutingEntry (next).inputMask & (1 << row)) != 0)
            {
                outputs.add (next);
                anyLink = true;
            }
        }
    }

    return anyLink;
}

//==============================================================================
bool Ded3DeviceManager::placeBlockRecord (const GridBlockRecord& record)
{
    const auto blockId = record.getBlockId();

    for (size_t i = 0; i < fixedRecords.size(); ++i)
    {
        if (blockId == fixedBlockIds[i])
        {
            const juce::ScopedLock sl (gridLock);
            fixedRecords[i] = record;
            return true;
        }
    }

    const auto cell = findBlockCell (blockId);

    if (cell < 0)
        return false;

    const juce::ScopedLock sl (gridLock);
    gridRecords[(size_t) cell] = record;
    return true;
}

GridBlockRecord Ded3DeviceManager::getGridRecord (int cell) const
{
    const juce::ScopedLock sl (gridLock);
    return juce::isPositiveAndBelow (cell, numGridCells) ? gridRecords[(size_t) cell] : GridBlockRecord();
}

GridBlockRecord Ded3DeviceManager::getFixedBlockRecord (int blockId) const
{
    const juce::ScopedLock sl (gridLock);

    for (size_t i = 0; i < fixedRecords.size(); ++i)
        if (blockId == fixedBlockIds[i])
            return fixedRecords[i];

    return {};
}

void Ded3DeviceManager::clearGrid()
{
    const juce::ScopedLock sl (gridLock);
    gridRecords.fill ({});
    fixedRecords.fill ({});
}

//==============================================================================
void Ded3DeviceManager::setBlockAvailable (int blockId, bool isAvailable)
{
    const juce::ScopedLock sl (poolLock);
    effectsPool.setAvailable (blockId, isAvailable);
}

bool Ded3DeviceManager::isBlockAvailable (int blockId) const
{
    const juce::ScopedLock sl (poolLock);
    return effectsPool.isAvailable (blockId);
}

bool Ded3DeviceManager::findFreeBlockId (int effectType, int& blockId) const
{
    juce::Array<juce::uint16> instances;
    getEffectIdsOfType (effectType, instances);

    for (auto id : instances)
    {
        if (isBlockAvailable (id) && findBlockCell (id) < 0)
        {
            blockId = id;
            return true;
        }
    }

    return false;
}

void Ded3DeviceManager::rebuildEffectsPool()
{
    const juce::ScopedLock sl (poolLock);
    effectsPool.clear();
    buildEffectsPool();
}

void Ded3DeviceManager::buildEffectsPool()
{
    effectsPool.addStandardBlocks (getFirmwareVersion(), hasExtraPoolBlocks());
}

FirmwareVersion Ded3DeviceManager::getFirmwareVersion() const
{
    const juce::ScopedLock sl (versionLock);
    return { versionInfo.major, versionInfo.minor };
}

void Ded3DeviceManager::setDeviceVersion (const DeviceVersionInfo& version)
{
    const juce::ScopedLock sl (versionLock);
    versionInfo = version;
    firmwareValid = true;
}

void Ded3DeviceManager::forgetDeviceVersion()
{
    const juce::ScopedLock sl (versionLock);
    versionInfo = {};
    firmwareValid = false;
}

bool Ded3DeviceManager::isFirmwareValid() const
{
    const juce::ScopedLock sl (versionLock);
    return firmwareValid;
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
    forgetDeviceVersion();
    modelDetected = false;
    detectedModel = 0;
    candidateIndex = 0;

    {
        const juce::ScopedLock sl (statusLock);
        statusValid = false;
    }

    {
        const juce::ScopedLock sl (versionLock);
        deviceName.clear();
    }

    return startOperation (&identify);
}

bool Ded3DeviceManager::connectDevice()
{
    auto& initialization = operations.initialization;
    const auto started = startOperation (&initialization) == StartResult::started;
    initialised = true;

    replacePollingThread();
    return started;
}

bool Ded3DeviceManager::startQueryAllParamDefinitions()
{
    auto& query = operations.queryAllParamDefinitions;

    if (startOperation (&query) != StartResult::started)
        return false;

    query.packedArg = DeviceManagerThread::userAndScratchCabs;
    return true;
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
bool Ded3DeviceManager::isEditorRefreshPending() const
{
    const juce::ScopedLock sl (flagLock);
    return editorRefreshPending;
}

void Ded3DeviceManager::setEditorRefreshPending (bool isPending)
{
    const juce::ScopedLock sl (flagLock);
    editorRefreshPending = isPending;
}

bool Ded3DeviceManager::isModelSyncEnabled() const
{
    const juce::ScopedLock sl (syncLock);
    return modelSyncEnabled;
}

void Ded3DeviceManager::setModelSyncEnabled (bool shouldSync)
{
    {
        const juce::ScopedLock sl (syncLock);

        if (modelSyncEnabled == shouldSync)
            return;

        modelSyncEnabled = shouldSync;
    }

    if (shouldSync)
        return;

    if (pollingThread != nullptr)
    {
        pollingThread->signalThreadShouldExit();
        pollingThread->notify();
    }

    {
        const juce::ScopedLock sl (statusLock);
        statusValid = false;
        presetStatus = {};
    }

    clearGrid();
}

//==============================================================================
bool Ded3DeviceManager::getPresetNumber (int& out) const
{
    const juce::ScopedLock sl (statusLock);

    if (statusValid)
        out = presetStatus.getPresetNumber();

    return statusValid;
}

bool Ded3DeviceManager::getCurrentScene (int& out) const
{
    const juce::ScopedLock sl (statusLock);

    if (statusValid)
        out = presetStatus.getScene();

    return statusValid;
}

bool Ded3DeviceManager::getPresetName (juce::String& out) const
{
    const juce::ScopedLock sl (statusLock);

    if (statusValid)
        out = presetStatus.getPresetName();

    return statusValid;
}

bool Ded3DeviceManager::getGridCell (int cell, GridBlockRecord& out) const
{
    if (! juce::isPositiveAndBelow (cell, numGridCells))
        return false;

    const juce::ScopedLock sl (gridLock);
    out = gridRecords[(size_t) cell];
    return true;
}

bool Ded3DeviceManager::getGridBlock (int blockId, GridBlockRecord& out) const
{
    for (auto fixedId : fixedBlockIds)
    {
        if (blockId == fixedId)
        {
            out = getFixedBlockRecord (blockId);
            return true;
        }
    }

    if (blockId == 0)
    {
        out = {};
        return true;
    }

    return getGridCell (findBlockCell (blockId), out);
}

bool Ded3DeviceManager::getBlockChannel (int blockId, int& channel) const
{
    if (! isStatusValid())
        return false;

    if (blockId == 1 || isShuntId ((juce::uint16) blockId))
    {
        channel = 0;
        return true;
    }

    for (auto fixedId : fixedBlockIds)
    {
        if (blockId == fixedId)
        {
            channel = getFixedBlockRecord (blockId).getChannel();
            return true;
        }
    }

    const juce::ScopedLock sl (gridLock);

    for (auto& record : gridRecords)
    {
        if (record.getBlockId() == (juce::uint16) blockId)
        {
            channel = record.getChannel();
            return true;
        }
    }

    return false;
}

//==============================================================================
ParamDefinition::Ptr Ded3DeviceManager::getPresetNameCache() const
{
    return effects != nullptr ? effects->getParamDefinition (1, 0xFFFF) : nullptr;
}

ParamDefinition::Ptr Ded3DeviceManager::getCabNameList (int listId) const
{
    return effects != nullptr ? effects->getParamDefinition (cabinetBlockId, listId) : nullptr;
}

void Ded3DeviceManager::resetCabNameLists()
{
    for (const auto listId : { userCabNamesList, secondCabList })
    {
        if (auto list = getCabNameList (listId))
        {
            list->clearValueNames();
            list->clearValues();
        }
    }
}

bool Ded3DeviceManager::getCabValueName (int cabType, int index, juce::String& out) const
{
    if (! juce::isPositiveAndBelow (cabType, numCabValueNameLists) || ! supportsCabValueNames())
        return false;

    auto list = getCabNameList (firstCabValueNameList + cabType);
    return list != nullptr && list->getValueName (index, out);
}

int Ded3DeviceManager::getCabFormatClass (juce::uint32 flags) const
{
    constexpr juce::uint32 highResolutionBits = 0x10 | 0x20;
    DeviceSystemInfo system;

    if (! isFirmwareValid() || ! getSystemInfo (system))
        return unknownCabFormat;

    if ((flags & highResolutionBits) != 0)
        return 1;

    return flags == 0 ? 0 : unknownCabFormat;
}

void Ded3DeviceManager::getPresetNames (juce::StringArray& out, bool useCurrent) const
{
    out.clear();

    if (auto cache = getPresetNameCache())
    {
        for (auto name : cache->getValueNames())
        {
            name = name.trim();
            out.add (name.isEmpty() ? juce::String ("<EMPTY>") : name);
        }
    }

    PresetStatus status;

    if (! useCurrent || ! getPresetStatus (status) || ! status.isEdited())
        return;

    const auto number = status.getPresetNumber();

    if (juce::isPositiveAndBelow (number, out.size()))
        out.set (number, status.getPresetName());
    else
        out.add (status.getPresetName());
}

bool Ded3DeviceManager::getPresetNameAt (int index, juce::String& out) const
{
    auto cache = getPresetNameCache();
    return cache != nullptr && cache->getValueName (index, out);
}

void Ded3DeviceManager::setPresetNameAt (int index, const juce::String& name)
{
    const juce::ScopedLock sl (presetNameLock);

    if (auto cache = getPresetNameCache())
        cache->setValueName (index, name);
}

void Ded3DeviceManager::clearPresetNames()
{
    if (auto cache = getPresetNameCache())
        cache->clearValueNames();
}

void Ded3DeviceManager::saveEffectDefinitionsCache()
{
    if (effects == nullptr || settings == nullptr || ! effects->isAnyDefinitionChanged())
        return;

    const auto folder = settings->getEffectDefinitionsFolder();

    if (folder == juce::File())
        return;

    DeviceVersionInfo version;
    getVersionInfo (version, false);
    effects->writeDefinitionsCache (folder.getFullPathName(), version.model, version.major, version.minor);
}

//==============================================================================
bool Ded3DeviceManager::getVersionInfo (DeviceVersionInfo& out, bool clearBeta) const
{
    const juce::ScopedLock sl (versionLock);
    out = versionInfo;

    if (clearBeta)
        out.major &= ~firmwareBetaFlag;

    return firmwareValid;
}

bool Ded3DeviceManager::getSystemInfo (DeviceSystemInfo& out) const
{
    const juce::ScopedLock sl (versionLock);
    out = systemInfo;
    return systemInfoValid;
}

juce::String Ded3DeviceManager::getDeviceName() const
{
    const juce::ScopedLock sl (versionLock);
    return deviceName;
}

juce::MemoryBlock Ded3DeviceManager::getPresetData() const { return presetData; }
juce::MemoryBlock Ded3DeviceManager::getCabData() const { return cabData; }

bool Ded3DeviceManager::colourCabNamesByResolution (int, const EditorControl*, const PageLayout*) const
{
    return true;
}

//==============================================================================
juce::String Ded3DeviceManager::getChannelClipboardName() const
{
    if (! hasChannelClipboard())
        return {};

    juce::String name;
    getEffectName (channelClipboard.effectId, name);
    return name + juce::String::formatted ("-%c", (char) ('A' + channelClipboard.channel));
}

void Ded3DeviceManager::copyBlockLibraryEntries (juce::OwnedArray<BlockLibraryEntry>& out) const
{
    for (auto* entry : blockLibraryEntries)
        out.add (new BlockLibraryEntry (*entry));
}

//==============================================================================
namespace
{
/** True when presets of the source model can be translated for the connected model. */
bool isTranslationSource (juce::uint8 connected, juce::uint8 source) noexcept
{
    using namespace DeviceModel;

    switch (connected)
    {
        case wq3: return source == wq3Mk2;
        case zibFx2Xl: return source == zibFx2 || source == zibFx2XlPlus;
        case zibFx2XlPlus: return source == zibFx2 || source == zibFx2Xl;
        case wq3Mk2: return source == wq3;
        case zibFx3: return source == kr2 || source == kr5;
        case kr2: return source == zibFx3 || source == kr5;
        case kr5: return source == zibFx3 || source == kr2;
        default: return false;
    }
}
} // namespace

bool Ded3DeviceManager::convertPresetForDevice (juce::MemoryBlock& message)
{
    const juce::ScopedLock sl (translationLock);
    const auto* bytes = static_cast<const juce::uint8*> (message.getData());

    if (message.getSize() < 6 || ! startsWithSysExHeader (bytes, message.getSize()))
        return false;

    DeviceVersionInfo version;
    getVersionInfo (version, false);
    const auto source = bytes[SysExFrame::modelPosition];

    if (source == version.model)
        return true;

    if (! isTranslationSource (version.model, source))
        return false;

    // Without a translator the preset goes out as it is, for the device to judge.
    if (translator == nullptr)
        return true;

    juce::MemoryBlock translated;

    if (! translator->readPresetSysEx (message, source) || ! translator->translate (version.model)
        || ! translator->buildPresetSysEx (translated))
        return false;

    message = std::move (translated);
    return true;
}

bool Ded3DeviceManager::retargetPresetDump (int number, int bank, juce::MemoryBlock& message)
{
    const juce::ScopedLock sl (translationLock);
    auto* bytes = static_cast<juce::uint8*> (message.getData());
    const auto size = (int) message.getSize();

    if (size < 6 || bytes[SysExFrame::functionPosition] != SysExFunction::presetHeader)
        return false;

    int headerEnd = 0;

    while (headerEnd < size && bytes[headerEnd] != SysExFrame::end)
        ++headerEnd;

    if (headerEnd >= size)
        return false;

    PresetHeader header;

    if (! parsePresetHeader (SysExReader (bytes, headerEnd + 1), header))
        return false;

    header.number = (juce::uint16) number;
    header.bank = (juce::uint16) bank;

    juce::MidiMessage rebuilt;
    buildPresetHeader (rebuilt, currentSysExModel.load(), header);
    std::memcpy (bytes, rebuilt.getRawData(), (size_t) juce::jmin (rebuilt.getRawDataSize(), size));
    return true;
}

//==============================================================================
void Ded3DeviceManager::syncFromPollingThread()
{
    if (! isModelSyncEnabled() || pollingThread == nullptr)
        return;

    PresetStatus status;
    juce::Array<GridBlockRecord> records;
    bool statusCopied = false, recordsCopied = false;

    {
        const juce::ScopedLock sl (statusLock);
        statusCopied = pollingThread->tryCopyPresetStatus (status);
        recordsCopied = pollingThread->tryCopyBlockRecords (records);
    }

    if (statusCopied)
    {
        setPresetStatus (status);
        recentPresets.addPreset (status.getPresetNumber(), status.getPresetName());
    }

    if (! recordsCopied)
        return;

    clearGrid();

    for (auto& record : records)
        placeBlockRecord (record);
}

void Ded3DeviceManager::setStatusPollingEnabled (bool shouldPoll)
{
    if (pollingThread != nullptr)
        pollingThread->setStatusPollPaused (! shouldPoll);
}

void Ded3DeviceManager::setGridPollingEnabled (bool shouldPoll)
{
    if (pollingThread != nullptr)
        pollingThread->setGridPollPaused (! shouldPoll);
}

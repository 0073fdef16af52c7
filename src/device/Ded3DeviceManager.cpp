#include "Ded3DeviceManager.h"

#include "effects/EffectCatalogue.h"
#include "effects/GridCells.h"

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
    return { deviceVersion.major, deviceVersion.minor };
}

void Ded3DeviceManager::setDeviceVersion (const DeviceVersionInfo& version)
{
    const juce::ScopedLock sl (versionLock);
    deviceVersion = version;
    firmwareValid = true;
}

bool Ded3DeviceManager::getDeviceVersion (DeviceVersionInfo& version) const
{
    const juce::ScopedLock sl (versionLock);
    version = deviceVersion;
    return firmwareValid;
}

void Ded3DeviceManager::forgetDeviceVersion()
{
    const juce::ScopedLock sl (versionLock);
    deviceVersion = {};
    firmwareValid = false;
}

bool Ded3DeviceManager::isFirmwareValid() const
{
    const juce::ScopedLock sl (versionLock);
    return firmwareValid;
}

//==============================================================================
void Ded3DeviceManager::startIdentifyDevice()
{
    auto& identify = operations.queryDeviceVersion;

    if (identify.isRunning())
        return;

    forgetDeviceVersion();
    startOperation (&identify);
}

void Ded3DeviceManager::connectDevice()
{
    startOperation (&operations.initialization);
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
    const juce::ScopedLock sl (syncLock);
    modelSyncEnabled = shouldSync;
}

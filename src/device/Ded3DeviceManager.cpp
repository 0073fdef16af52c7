#include "Ded3DeviceManager.h"

#include "effects/EffectCatalogue.h"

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

void Ded3DeviceManager::setGridRouting (const std::array<GridRoutingEntry, numGridCells>& routing)
{
    const juce::ScopedLock sl (statusLock);
    gridRouting = routing;
    statusValid = true;
}

void Ded3DeviceManager::getGridRouting (juce::Array<GridRoutingEntry>& routing) const
{
    const juce::ScopedLock sl (statusLock);

    if (! statusValid)
        return;

    routing.clearQuick();

    for (const auto& entry : gridRouting)
        routing.add (entry);
}

int Ded3DeviceManager::findBlockCell (int blockId) const
{
    const juce::ScopedLock sl (statusLock);

    if (! statusValid)
        return -1;

    for (int cell = 0; cell < numGridCells; ++cell)
        if (gridRouting[(size_t) cell].blockId == (juce::uint16) blockId)
            return cell;

    return -1;
}

void Ded3DeviceManager::setBlockAvailable (int blockId, bool isAvailable)
{
    const juce::ScopedLock sl (poolLock);

    if (juce::isPositiveAndNotGreaterThan (blockId, highestBlockId))
        blockAvailable[(size_t) blockId] = isAvailable;
}

bool Ded3DeviceManager::isBlockAvailable (int blockId) const
{
    const juce::ScopedLock sl (poolLock);
    return juce::isPositiveAndNotGreaterThan (blockId, highestBlockId) && blockAvailable[(size_t) blockId];
}

bool Ded3DeviceManager::findFreeBlockId (int effectType, int& blockId) const
{
    juce::Array<juce::uint16> instances;
    getEffectIdsOfType (effectType, instances);

    for (auto id : instances)
    {
        if (id <= highestBlockId && isBlockAvailable (id) && findBlockCell (id) < 0)
        {
            blockId = id;
            return true;
        }
    }

    return false;
}

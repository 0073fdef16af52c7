#pragma once

#include "GridRoutingEntry.h"
#include "platform/SingletonHolder.h"
#include "protocol/ModelRecord.h"

#include <juce_events/juce_events.h>

#include <array>

/**
    The editor's copy of the device and the engine that runs device operations.
*/
class Ded3DeviceManager : public juce::ChangeBroadcaster
{
public:
    static constexpr int numGridCells = 84;
    static constexpr int highestBlockId = 205;

    ~Ded3DeviceManager() override = default;

    /** Appends a model the editor supports. */
    void addSupportedModel (const ModelRecord& model);

    /** The supported models, in the order they were added. */
    juce::Array<ModelRecord> getSupportedModels() const;

    /** Replaces the routing table with the device's and marks it valid. */
    void setGridRouting (const std::array<GridRoutingEntry, numGridCells>& routing);

    /** Clears the list and appends the 84 routing entries in cell order, when the preset status
        is valid; leaves the list alone otherwise. */
    void getGridRouting (juce::Array<GridRoutingEntry>& routing) const;

    /** The first cell whose routing entry holds the block, or -1 (also while the status is not
        valid). */
    int findBlockCell (int blockId) const;

    /** Marks a block as present on the connected device or not. */
    void setBlockAvailable (int blockId, bool isAvailable);

    /** True if the connected device has the block. */
    bool isBlockAvailable (int blockId) const;

    /** Finds the first block of the catalogue's instances of an effect type that is present on
        the device and not on the grid. */
    bool findFreeBlockId (int effectType, int& blockId) const;

protected:
    Ded3DeviceManager() = default;

private:
    juce::CriticalSection modelLock, statusLock, poolLock;
    juce::Array<ModelRecord> supportedModels;
    std::array<GridRoutingEntry, numGridCells> gridRouting {};
    bool statusValid = false;
    std::array<bool, highestBlockId + 1> blockAvailable {};

    JUCE_DECLARE_NON_COPYABLE (Ded3DeviceManager)
};

/** The KR5's device manager. */
class KR5DeviceManager final : public Ded3DeviceManager
{
public:
    KR5DeviceManager() = default;

    KR5_DECLARE_SINGLETON (KR5DeviceManager)
};

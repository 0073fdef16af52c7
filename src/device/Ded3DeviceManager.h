#pragma once

#include "EffectsPool.h"
#include "GridBlockRecord.h"
#include "KwLayout.h"
#include "PresetStatus.h"
#include "platform/SingletonHolder.h"
#include "protocol/ModelRecord.h"

#include <juce_events/juce_events.h>

#include <array>

/**
    The editor's copy of the device and the engine that runs device operations.

    Every data group has its own lock; callers copy records out under it and never hold two
    of these locks at once.
*/
class Ded3DeviceManager : public juce::ChangeBroadcaster
{
public:
    static constexpr int numGridCells = 84;
    static constexpr int highestBlockId = EffectsPool::highestBlockId;

    /** The ids of the three fixed blocks, which have records of their own outside the grid. */
    static constexpr juce::uint16 fixedBlockIds[] = { 2, 199, 201 };

    ~Ded3DeviceManager() override = default;

    //==============================================================================
    /** Appends a model the editor supports (a model candidate of the device search). */
    void addSupportedModel (const ModelRecord& model);

    /** The supported models, in the order they were added. */
    juce::Array<ModelRecord> getSupportedModels() const;

    //==============================================================================
    /** Replaces the preset status with the device's and marks it valid. */
    void setPresetStatus (const PresetStatus& status);

    /** Copies the preset status out; false (leaving the copy alone) while it is not valid. */
    bool getPresetStatus (PresetStatus& status) const;

    /** True once a preset status was received. */
    bool isStatusValid() const;

    /** Clears the list and appends the 84 routing entries in cell order, when the preset status
        is valid; leaves the list alone otherwise. */
    void getGridRouting (juce::Array<GridRoutingEntry>& routing) const;

    /** The first cell whose routing entry holds the block, or -1 (also while the status is not
        valid). The fixed blocks are never found here. */
    int findBlockCell (int blockId) const;

    /** Lists the cells of the previous column that feed a cell and the cells of the next column
        it feeds. False when the status is not valid, the cell lies outside 0-83 or it has no
        links at all. */
    bool getCellLinks (int cell, juce::Array<int>& inputs, juce::Array<int>& outputs) const;

    //==============================================================================
    /** Files a block record received from the device: a fixed block in its own record, any
        other block in the grid record of its cell. A block without a cell is dropped; returns
        false then. */
    bool placeBlockRecord (const GridBlockRecord& record);

    /** The grid record of a cell 0-83; an empty record for any other cell. */
    GridBlockRecord getGridRecord (int cell) const;

    /** The record of a fixed block (2, 199 or 201); an empty record for any other id. */
    GridBlockRecord getFixedBlockRecord (int blockId) const;

    /** Empties every grid record and the three fixed records. */
    void clearGrid();

    //==============================================================================
    /** Marks a block as offered by the connected device or not. */
    void setBlockAvailable (int blockId, bool isAvailable);

    /** True if the connected device offers the block. */
    bool isBlockAvailable (int blockId) const;

    /** Finds the first block of the catalogue's instances of an effect type that is offered by
        the device and not on the grid. */
    bool findFreeBlockId (int effectType, int& blockId) const;

    /** Clears the effects pool and fills it with the blocks the device offers. */
    void rebuildEffectsPool();

    /** The firmware version the device reported. */
    FirmwareVersion getFirmwareVersion() const;

    /** Stores the firmware version of the device's version reply. */
    void setFirmwareVersion (FirmwareVersion version);

    //==============================================================================
    /** True when the device offers blocks 202 and 203. */
    virtual bool hasExtraPoolBlocks() const { return false; }

protected:
    Ded3DeviceManager() = default;

    /** Sets the flags of the blocks the device offers in the cleared pool. */
    virtual void buildEffectsPool();

    EffectsPool effectsPool;

private:
    int findBlockCellLocked (int blockId) const;

    juce::CriticalSection modelLock, statusLock, gridLock, poolLock, versionLock;
    juce::Array<ModelRecord> supportedModels;

    PresetStatus presetStatus;
    bool statusValid = false;

    std::array<GridBlockRecord, numGridCells> gridRecords;
    std::array<GridBlockRecord, 3> fixedRecords;

    FirmwareVersion firmwareVersion;
    bool firmwareValid = false;

    JUCE_DECLARE_NON_COPYABLE (Ded3DeviceManager)
};

/** The KR5's device manager. */
class KR5DeviceManager final : public Ded3DeviceManager
{
public:
    KR5DeviceManager() = default;

    KR5_DECLARE_SINGLETON (KR5DeviceManager)
};

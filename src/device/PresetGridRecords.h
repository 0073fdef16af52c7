#pragma once

#include "EffectsPool.h"
#include "GridBlockRecord.h"
#include "GridRoutingEntry.h"
#include "PresetStatus.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>

class Ded3DeviceManager;
class DeviceManagerThread;
class MostRecentPresetList;

/**
    The editor's copy of the device's current preset: its status (number, scene, name and the
    grid's routing), the block records of the grid's 84 cells and of the three fixed blocks, and
    the pool of blocks the connected device offers.

    The status, the records and the pool each have their own lock; callers copy out under it and
    never hold two of these locks at once. Any thread may read.
*/
class PresetGridRecords
{
public:
    static constexpr int numGridCells = 84;

    /** The ids of the three fixed blocks, which have records of their own outside the grid. */
    static constexpr juce::uint16 fixedBlockIds[] = { 2, 199, 201 };

    /** The records of a manager, whose firmware and capabilities decide the pool. */
    explicit PresetGridRecords (const Ded3DeviceManager& ownerToUse) : owner (ownerToUse) {}

    //==============================================================================
    /** Replaces the preset status with the device's and marks it valid. */
    void setPresetStatus (const PresetStatus& status);

    /** Copies the preset status out; false (leaving the copy alone) while it is not valid. */
    bool getPresetStatus (PresetStatus& status) const;

    /** True once a preset status was received. */
    bool isStatusValid() const;

    /** Marks the status as not known; with clearRecord set it is emptied too. */
    void invalidateStatus (bool clearRecord);

    bool getPresetNumber (int& out) const;
    bool getCurrentScene (int& out) const;
    bool getPresetName (juce::String& out) const;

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

    /** Copies a cell's record; false for a cell outside 0-83. */
    bool getGridCell (int cell, GridBlockRecord& out) const;

    /** Copies a block's record: the fixed blocks' own, an empty record for id 0, else the record
        of the block's cell (false when it has none). */
    bool getGridBlock (int blockId, GridBlockRecord& out) const;

    /** The name a block goes by in labels: the effect-name table's for the inputs and outputs
        (37-45) and for a block not on the grid; otherwise its record's short name, followed by
        its instance number when its type has two or more instances. */
    juce::String getBlockLabel (int blockId) const;

    /** The block's current channel: 0 for id 1 and shunts, else from its grid record. False while
        the status is not valid or when the block is not on the grid. */
    bool getBlockChannel (int blockId, int& channel) const;

    /** Takes what the polling thread has published since the last call, never waiting on its
        lock: a new status (whose preset goes to the front of the recent presets) and a new set of
        block records. The records are filed afresh when new ones came or the grid's routing
        changed. A status or a record filed another way in between stays until the polling thread
        publishes again. */
    void takePollingResults (DeviceManagerThread& poller, MostRecentPresetList& recentPresets);

    /** Marks what the polling thread has published so far as taken: the next
        takePollingResults() takes only what it publishes later. */
    void skipPollingResults (DeviceManagerThread& poller);

    /** Changes the preset status in place under its lock, as the device has changed it; does
        nothing while the status is not valid. */
    void changePresetStatus (const std::function<void (PresetStatus&)>& change);

    /** A count that changes whenever a grid or fixed record is filed or the records are emptied:
        a reader that saw the same count before has nothing new to read. */
    juce::uint32 getGridGeneration() const noexcept { return gridGeneration.load(); }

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

private:
    int findBlockCellLocked (int blockId) const;

    const Ded3DeviceManager& owner;

    juce::CriticalSection statusLock, gridLock, poolLock;

    PresetStatus presetStatus;
    bool statusValid = false;

    std::array<GridBlockRecord, numGridCells> gridRecords;
    std::array<GridBlockRecord, 3> fixedRecords;
    std::atomic<juce::uint32> gridGeneration { 0 };

    // The block records taken from the polling thread last, and the stamps of the status and the
    // records taken last (message thread only).
    juce::Array<GridBlockRecord> polledRecords;
    juce::uint64 polledStatusStamp = 0, polledRecordsStamp = 0;

    EffectsPool effectsPool;

    JUCE_DECLARE_NON_COPYABLE (PresetGridRecords)
};

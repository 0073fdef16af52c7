/*
 * Mirrors the device's current preset for the editor and answers lookups by block id or by cell.
 * The routing in the preset status says which cell a block sits in, and the block records are
 * filed by that cell, so a status has to be in place before the records that go with it. Polling
 * results follow that path: the status is stored, the grid is emptied, and then each record is
 * looked up in the routing and filed. Lookups by block take the status lock to find the cell,
 * release it and then take the grid lock to copy the record.
 */
#include "PresetGridRecords.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/GridCells.h"
#include "protocol/ShuntIds.h"
#include "settings/MostRecentPresetList.h"

void PresetGridRecords::setPresetStatus (const PresetStatus& status)
{
    const juce::ScopedLock sl (statusLock);
    presetStatus = status;
    statusValid = true;
}

bool PresetGridRecords::getPresetStatus (PresetStatus& status) const
{
    const juce::ScopedLock sl (statusLock);

    if (statusValid)
        status = presetStatus;

    return statusValid;
}

bool PresetGridRecords::isStatusValid() const
{
    const juce::ScopedLock sl (statusLock);
    return statusValid;
}

void PresetGridRecords::invalidateStatus (bool clearRecord)
{
    const juce::ScopedLock sl (statusLock);
    // Without clearRecord the old contents stay in presetStatus, but the getters test statusValid
    // first and so do not hand them out.
    statusValid = false;

    if (clearRecord)
        presetStatus = {};
}

void PresetGridRecords::getGridRouting (juce::Array<GridRoutingEntry>& routing) const
{
    const juce::ScopedLock sl (statusLock);

    if (! statusValid)
        return;

    // clearQuick() keeps the list's storage, so a caller that passes the same list again avoids a
    // new allocation.
    routing.clearQuick();

    for (int cell = 0; cell < numGridCells; ++cell)
        routing.add (presetStatus.getRoutingEntry (cell));
}

int PresetGridRecords::findBlockCell (int blockId) const
{
    const juce::ScopedLock sl (statusLock);
    return findBlockCellLocked (blockId);
}

// Takes no lock itself: the caller must hold statusLock. When a block stands in several cells the
// lowest cell wins. Id 0 would match the first entry that holds 0, so getGridBlock() answers id 0
// before it searches.
int PresetGridRecords::findBlockCellLocked (int blockId) const
{
    if (! statusValid)
        return -1;

    for (int cell = 0; cell < numGridCells; ++cell)
        if (presetStatus.getRoutingEntry (cell).blockId == (juce::uint16) blockId)
            return cell;

    return -1;
}

// Appends to both lists without clearing them, unlike getGridRouting(), so a caller that reuses
// its lists has to empty them first.
bool PresetGridRecords::getCellLinks (int cell, juce::Array<int>& inputs, juce::Array<int>& outputs) const
{
    const juce::ScopedLock sl (statusLock);
    int row = 0, column = 0;

    if (! statusValid || ! cellToRowCol (cell, row, column))
        return false;

    bool anyLink = false;

    if (column > 0)
    {
        // Bit i of the mask stands for row i of the previous column: a mask of 5 (bits 0 and 2)
        // lists the cells in rows 0 and 2 there. Column 0 has no column before it and is skipped.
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
        // An entry stores only its inputs, so the outputs are found from the other side: each cell
        // of the next column is asked whether its mask has the bit of this cell's row. For a cell
        // in row 1 that is the bit with the value 2.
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

bool PresetGridRecords::getPresetNumber (int& out) const
{
    const juce::ScopedLock sl (statusLock);

    if (statusValid)
        out = presetStatus.getPresetNumber();

    return statusValid;
}

bool PresetGridRecords::getCurrentScene (int& out) const
{
    const juce::ScopedLock sl (statusLock);

    if (statusValid)
        out = presetStatus.getScene();

    return statusValid;
}

bool PresetGridRecords::getPresetName (juce::String& out) const
{
    const juce::ScopedLock sl (statusLock);

    if (statusValid)
        out = presetStatus.getPresetName();

    return statusValid;
}

//==============================================================================
bool PresetGridRecords::placeBlockRecord (const GridBlockRecord& record)
{
    const auto blockId = record.getBlockId();

    // The fixed blocks are tested first because the routing search does not find them; without
    // this their records would be dropped.
    for (size_t i = 0; i < fixedRecords.size(); ++i)
    {
        if (blockId == fixedBlockIds[i])
        {
            const juce::ScopedLock sl (gridLock);
            fixedRecords[i] = record;
            ++gridGeneration;
            return true;
        }
    }

    // The search takes and releases statusLock before gridLock is taken below, which keeps to the
    // rule that no two of these locks are held at once.
    const auto cell = findBlockCell (blockId);

    if (cell < 0)
        return false;

    const juce::ScopedLock sl (gridLock);
    gridRecords[(size_t) cell] = record;
    // Counted after the record is stored and still under the lock, so a reader that sees the new
    // count and then takes the lock finds the new record.
    ++gridGeneration;
    return true;
}

GridBlockRecord PresetGridRecords::getGridRecord (int cell) const
{
    const juce::ScopedLock sl (gridLock);
    return juce::isPositiveAndBelow (cell, numGridCells) ? gridRecords[(size_t) cell] : GridBlockRecord();
}

GridBlockRecord PresetGridRecords::getFixedBlockRecord (int blockId) const
{
    const juce::ScopedLock sl (gridLock);

    for (size_t i = 0; i < fixedRecords.size(); ++i)
        if (blockId == fixedBlockIds[i])
            return fixedRecords[i];

    return {};
}

void PresetGridRecords::clearGrid()
{
    const juce::ScopedLock sl (gridLock);
    gridRecords.fill ({});
    fixedRecords.fill ({});
    ++gridGeneration;
}

bool PresetGridRecords::getGridCell (int cell, GridBlockRecord& out) const
{
    if (! juce::isPositiveAndBelow (cell, numGridCells))
        return false;

    const juce::ScopedLock sl (gridLock);
    out = gridRecords[(size_t) cell];
    return true;
}

bool PresetGridRecords::getGridBlock (int blockId, GridBlockRecord& out) const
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

    // A block that is not in the routing gives cell -1, which getGridCell() refuses: the result is
    // false and out keeps its contents.
    return getGridCell (findBlockCell (blockId), out);
}

bool PresetGridRecords::getBlockChannel (int blockId, int& channel) const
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

    // Searches the filed records rather than the routing, so a block that has a cell but no record
    // yet gives false.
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

void PresetGridRecords::takePollingResults (DeviceManagerThread& poller, MostRecentPresetList& recentPresets)
{
    PresetStatus status;
    bool statusCopied = false, recordsCopied = false;

    {
        const juce::ScopedLock sl (statusLock);
        // A status forgotten since (while the sync was off) is taken again, new or not; no
        // publication has the stamp 0.
        if (! statusValid)
            polledStatusStamp = 0;

        // Both copies run under statusLock, as in skipPollingResults(), so the stamps change only
        // while it is held.
        statusCopied = poller.tryCopyPresetStatus (status, &polledStatusStamp);
        recordsCopied = poller.tryCopyBlockRecords (polledRecords, &polledRecordsStamp);
    }

    auto routingChanged = false;

    if (statusCopied)
    {
        {
            const juce::ScopedLock sl (statusLock);
            // Has to be decided before setPresetStatus() below replaces the old routing. With no
            // valid status to compare with, the routing counts as changed.
            routingChanged = ! statusValid || status.routingDiffers (presetStatus);
        }

        setPresetStatus (status);
        recentPresets.addPreset (status.getPresetNumber(), status.getPresetName());
    }

    // The records go to the cells the routing gives them.
    if (! recordsCopied && ! routingChanged)
        return;

    // Emptied first, or a block that moved or went away would leave its old record behind. If only
    // the routing changed, polledRecords still holds the last set: a block that moved from cell 5
    // to cell 17 gets the same record filed again under 17.
    clearGrid();

    for (auto& record : polledRecords)
        placeBlockRecord (record);
}

void PresetGridRecords::skipPollingResults (DeviceManagerThread& poller)
{
    PresetStatus status;
    juce::Array<GridBlockRecord> records;
    const juce::ScopedLock sl (statusLock);
    // The copies are thrown away and only the stamps count. polledRecords keeps its earlier set.
    poller.tryCopyPresetStatus (status, &polledStatusStamp);
    poller.tryCopyBlockRecords (records, &polledRecordsStamp);
}

void PresetGridRecords::changePresetStatus (const std::function<void (PresetStatus&)>& change)
{
    const juce::ScopedLock sl (statusLock);

    // The callback runs with statusLock held, so it must not take the grid or pool lock. Changing
    // the routing here moves no records, and the next polled status is compared with the changed
    // one.
    if (statusValid)
        change (presetStatus);
}

//==============================================================================
void PresetGridRecords::setBlockAvailable (int blockId, bool isAvailable)
{
    const juce::ScopedLock sl (poolLock);
    effectsPool.setAvailable (blockId, isAvailable);
}

bool PresetGridRecords::isBlockAvailable (int blockId) const
{
    const juce::ScopedLock sl (poolLock);
    return effectsPool.isAvailable (blockId);
}

bool PresetGridRecords::findFreeBlockId (int effectType, int& blockId) const
{
    juce::Array<juce::uint16> instances;
    getEffectIdsOfType (effectType, instances);

    for (auto id : instances)
    {
        // While the status is not valid findBlockCell() gives -1, so the first offered instance
        // then counts as free. The two tests lock one after the other, not together.
        if (isBlockAvailable (id) && findBlockCell (id) < 0)
        {
            blockId = id;
            return true;
        }
    }

    return false;
}

void PresetGridRecords::rebuildEffectsPool()
{
    // Read before poolLock is taken, so the manager is not called with the lock held.
    const auto firmware = owner.getIdentity().getFirmwareVersion();
    const auto extraBlocks = owner.getCapabilities().hasExtraPoolBlocks();

    const juce::ScopedLock sl (poolLock);
    effectsPool.clear();
    effectsPool.addStandardBlocks (firmware, extraBlocks);
}

juce::String PresetGridRecords::getBlockLabel (int blockId) const
{
    constexpr int firstInputOutput = 37, lastInputOutput = 45;
    juce::String name;
    GridBlockRecord record;

    if ((blockId < firstInputOutput || blockId > lastInputOutput) && getGridBlock (blockId, record))
    {
        name = record.getShortName();

        // The instance index counts from 0 and the label from 1, so index 1 shows as 2. A type
        // with a single instance gets no number.
        if (getMaxInstances (getEffectType ((juce::uint16) blockId)) >= 2)
            name << " " << (record.getInstanceIndex() + 1);

        return name;
    }

    getEffectName ((juce::uint16) blockId, name);
    return name;
}

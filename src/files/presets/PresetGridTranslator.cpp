/*
 * Rebuilds a preset's effect grid for another device model, putting shunts where effects cannot
 * stay. build() resets the grid, sets the target and budget that the other methods read, then
 * picks a route by the pair of models; a pair without a route leaves the grid empty. Cells go
 * through addCell, or through placeOutsideCell when they fall outside a smaller target grid.
 */
#include "files/presets/PresetGridTranslator.h"

#include "files/presets/ParamTranslationTables.h"
#include "protocol/DeviceModels.h"
#include "protocol/ShuntIds.h"

namespace
{
using namespace DeviceModel;

bool isShunt (juce::uint16 effectId) noexcept
{
    return effectId >= 1024 && effectId < 1024 + 64;
}

constexpr const char* notCompatible = "not compatible with device.";
constexpr const char* exceedsParameterSpace = "effect exceeds parameter space.";
} // namespace

PresetGridTranslator::PresetGridTranslator (RemovalLog logToUse) : logRemoval (std::move (logToUse)) {}

void PresetGridTranslator::clear()
{
    grid.clear();
    budget = limit = 0;
}

bool PresetGridTranslator::isAvailableOnTarget (juce::uint16 effectId) const
{
    return isEffectAvailableOnModel (targetModel, effectId, paramSetVersionToFirmware (targetModel, targetVersion));
}

int PresetGridTranslator::costOnTarget (juce::uint16 effectId) const
{
    if (effectId == 0 || isShunt (effectId))
        return 0;

    return getParamCountForModel (targetModel, effectId) * getChannelCountForModel (targetModel, effectId)
           + (int) ThirdGenImage::recordHeaderWords;
}

// Adds exactly one cell per call, whatever happens to the effect, so later cells keep their
// positions. A shunt is replaced without a log entry, which gives it an id that is free in the new
// grid.
void PresetGridTranslator::addCell (juce::uint16 effectId, juce::uint16 routing, bool withBudget)
{
    bool keep = true;

    if (! isAvailableOnTarget (effectId))
    {
        logRemoval (effectId, notCompatible);
        keep = false;
    }
    else if (isShunt (effectId))
    {
        keep = false;
    }
    else if (withBudget && effectId != 0)
    {
        const auto cost = costOnTarget (effectId);

        // The sum must stay below the limit: 900 spent plus a cost of 100 is refused at a limit of
        // 1000.
        if (budget + cost < limit)
        {
            budget += cost;
        }
        else
        {
            logRemoval (effectId, exceedsParameterSpace);
            keep = false;
        }
    }

    if (keep)
    {
        grid.add ({ effectId, routing });
        return;
    }

    // Without a free shunt the cell is left empty, its routing kept.
    const auto shunt = grid.findFreeShuntId();
    grid.add ({ (juce::uint16) juce::jmax (0, shunt), routing });
}

void PresetGridTranslator::placeOutsideCell (juce::uint16 effectId)
{
    if (! isAvailableOnTarget (effectId))
    {
        logRemoval (effectId, notCompatible);
        return;
    }

    if (effectId == 0 || isShunt (effectId))
        return;

    const auto cost = costOnTarget (effectId);

    if (budget + cost >= limit)
    {
        logRemoval (effectId, exceedsParameterSpace);
        return;
    }

    // The budget is charged only after a place is found, so an effect that gets none costs
    // nothing.
    const auto free = grid.firstFreeIndex();

    if (free < 0)
        return;

    grid.setIdAt (free, effectId);
    grid.clearValueAt (free);
    budget += cost;
}

void PresetGridTranslator::build (int sourceModel, int targetModelToUse, int targetVersionToUse,
                                  const juce::uint16* cells, const ThirdGenLayout& from, const ThirdGenLayout& to,
                                  int budgetStart, int budgetLimit)
{
    grid.clear();
    targetModel = targetModelToUse;
    targetVersion = targetVersionToUse;
    budget = budgetStart;
    limit = budgetLimit;

    const auto idAt = [cells] (int index) { return cells[2 * index]; };
    const auto routingAt = [cells] (int index) { return cells[2 * index + 1]; };

    if (sourceModel == kr2 && (targetModel == zibFx3 || targetModel == kr5))
    {
        // Visited column by column; the KR2's 4 x 12 area lands in the same rows and columns.
        int next = 0;

        // Advancing next only inside the source area keeps it in step with the source cells. This
        // needs a target with at least as many rows and columns as the source.
        for (int column = 0; column < to.columns; ++column)
        {
            for (int row = 0; row < to.rowsPerColumn; ++row)
            {
                if (row < from.rowsPerColumn && column < from.columns)
                {
                    addCell (idAt (next), routingAt (next), false);
                    ++next;
                }
                else
                {
                    grid.add ({ 0, 0 });
                }
            }
        }
    }
    else if (sourceModel == kr5 && targetModel == zibFx3)
    {
        for (int i = 0; i < from.gridCells; ++i)
            addCell (idAt (i), routingAt (i), false);
    }
    else if (sourceModel == zibFx3 && targetModel == kr5)
    {
        for (int i = 0; i < from.gridCells; ++i)
            addCell (idAt (i), routingAt (i), true);
    }
    else if ((sourceModel == zibFx3 || sourceModel == kr5) && targetModel == kr2)
    {
        // Cells are numbered down each column. With 6 source rows and a 4 x 12 target, index 9 is
        // row 3 of column 1 and stays; index 10 is row 4 and falls outside.
        const auto insideArea = [&] (int index)
        {
            return index % from.rowsPerColumn < to.rowsPerColumn && index / from.rowsPerColumn < to.columns;
        };

        for (int i = 0; i < from.gridCells; ++i)
            if (insideArea (i))
                addCell (idAt (i), routingAt (i), true);

        // A second pass, because the target grid must be complete before free places can be
        // sought; effects inside the area also get the budget first.
        for (int i = 0; i < from.gridCells; ++i)
            if (! insideArea (i))
                placeOutsideCell (idAt (i));
    }
}

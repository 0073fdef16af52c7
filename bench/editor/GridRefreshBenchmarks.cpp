// The block grid's share of the main window's 33 ms tick, with the built-in skin and a device
// model holding a crowded preset (every cell occupied, every cell of columns 1-13 fed by two or
// three rows of the column before it):
// - GridRefreshUnchanged: refreshFromDevice() when nothing changed: 84 record copies compared by
//   the cells and one status comparison. Goal: under 1 ms.
// - GridRebuildCrowded: the rebuild after a routing change: every cell refilled, every cable
//   deleted and created again.
// - GridColumnDragMove: one mouse move of a column drag, column 10 over slots 7 and 9 in turn:
//   the routing copied and shifted, every cell given its previewed id, the highlights set and
//   the snapshot moved. Goal: under 2 ms.
// - GridConnectAcrossTheRow: connectCells() from column 0 to column 13 of a row whose cells
//   between are empty: twelve shunts found and both operations started (stopped again untimed).

#include "BuiltInSkin.h"
#include "device/KR5DeviceManager.h"
#include "controls/GridSliderComponent.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitMoves.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int rows = GridUnitContent::numRows, columns = GridUnitContent::numColumns;

/** The services the panel takes, the crowded preset in the device model and the panel on it. */
struct CrowdedGrid
{
    CrowdedGrid()
    {
        BuiltInSkin::load (*KR5SkinManager::getInstance());
        KR5ImageDepot::getInstance();
        auto& devices = *KR5DeviceManager::getInstance();
        devices.getWorkers().setModelSyncEnabled (true);

        const juce::uint16 ids[] = { 58, 62, 66, 70, 46, 118, 78, 86, 150, 50, 54, 82, 90, 94 };

        for (int cell = 0; cell < rows * columns; ++cell)
        {
            const auto row = cell % rows, column = cell / rows;
            const auto id = (juce::uint16) (column == 0 || row == 5 ? 1024 + cell % 64 : ids[column] + (row % 4));
            const auto mask = (juce::uint16) (column == 0 ? 0 : ((1 << row) | (1 << ((row + 1) % rows)) | (row % 2 == 0 ? 1 << ((row + 3) % rows) : 0)));
            status.setRoutingEntry (cell, { id, mask });
        }

        devices.getRecords().setPresetStatus (status);

        for (int cell = 0; cell < rows * columns; ++cell)
        {
            const auto id = status.getRoutingEntry (cell).blockId;
            GridBlockRecord record;
            record.setBlockId (id);
            record.setChannelCount (4);
            record.setChannel (cell % 4);
            record.setBypassed (cell % 5 == 0);
            devices.getRecords().placeBlockRecord (record);
        }
        grid = std::make_unique<GridUnitContent> (&editor);
        grid->setConnected (true);
        grid->refreshFromDevice();
    }

    PresetStatus status;
    KR5EffectEditorContent editor;
    std::unique_ptr<GridUnitContent> grid;
};

CrowdedGrid& getGrid()
{
    static CrowdedGrid crowded;
    return crowded;
}

void GridRefreshUnchanged (benchmark::State& state)
{
    auto& crowded = getGrid();

    for (auto _ : state)
        crowded.grid->refreshFromDevice();

    state.counters["cables"] = crowded.grid->getConnections().getNumCables();
}

void GridRebuildCrowded (benchmark::State& state)
{
    auto& crowded = getGrid();

    for (auto _ : state)
        crowded.grid->rebuildGrid();

    state.counters["cables"] = crowded.grid->getConnections().getNumCables();
}

void GridColumnDragMove (benchmark::State& state)
{
    auto& crowded = getGrid();
    auto& handle = *crowded.grid->getColumnSelector()->getHandle (10);
    crowded.grid->getMoves().sliderDragStarted (handle);
    int slot = 7;

    for (auto _ : state)
    {
        handle.setCurrentIndex (slot);
        crowded.grid->getMoves().sliderDragMoved (handle);
        slot = slot == 7 ? 9 : 7;
    }

    crowded.grid->getMoves().removeDragImage();
    handle.setCurrentIndex (10);
    crowded.grid->rebuildGrid();
}

void GridConnectAcrossTheRow (benchmark::State& state)
{
    auto& crowded = getGrid();
    auto& devices = *KR5DeviceManager::getInstance();
    auto sparse = crowded.status;

    for (int column = 1; column < columns - 1; ++column)
        sparse.setRoutingEntry (column * rows + 3, {});

    devices.getRecords().setPresetStatus (sparse);

    for (auto _ : state)
    {
        crowded.grid->getConnections().connectCells ({ 3, 0 }, { 3, columns - 1 });

        state.PauseTiming();
        state.counters["shunts"] = (double) devices.getOperations().insertBlock.insertList.size();
        devices.runOperations (true);
        state.ResumeTiming();
    }

    devices.getRecords().setPresetStatus (crowded.status);
}
} // namespace

BENCHMARK (GridColumnDragMove)->Unit (benchmark::kMicrosecond);
BENCHMARK (GridConnectAcrossTheRow)->Unit (benchmark::kMicrosecond);
BENCHMARK (GridRefreshUnchanged)->Unit (benchmark::kMicrosecond);
BENCHMARK (GridRebuildCrowded)->Unit (benchmark::kMillisecond);

// The parameter index tables. Rows the devices' own conversions are known by are kept as they
// are; every other cell is written to these rules: column 0 of row r is r (model-16 numbering), an
// index is below the type's parameter count in the column's catalogue, and no index appears twice
// in a column. Each column is written as runs of rows moved by an offset; a later run overrides
// an earlier one, and a row no run covers has -1 (the models of the column lack the parameter).

#include "files/presets/ParamIndexTables.h"

#include "protocol/BlockTypes.h"

#include <array>
#include <iterator>

namespace
{
/** Rows firstRow to lastRow take the index row + offset. */
struct Run
{
    int firstRow = 0, lastRow = -1, offset = 0;
};

/** The runs of one column, applied in order. */
struct Column
{
    Run runs[6];
};

template <int rows, int width>
using Cells = std::array<juce::int16, (std::size_t) (rows * width)>;

template <int rows, int width>
constexpr Cells<rows, width> buildCells (const std::array<Column, width>& columns)
{
    Cells<rows, width> cells {};

    for (int c = 0; c < width; ++c)
    {
        for (int r = 0; r < rows; ++r)
            cells[(std::size_t) (r * width + c)] = -1;

        for (const auto& run : columns[(std::size_t) c].runs)
            for (int r = run.firstRow; r <= run.lastRow && r < rows; ++r)
                cells[(std::size_t) (r * width + c)] = (juce::int16) (r + run.offset);
    }

    return cells;
}

constexpr Column keep (int rows)
{
    return { { { 0, rows - 1, 0 } } };
}

constexpr Column none()
{
    return {};
}

/** Models 20 and 21 put the block's type selector at 10, move parameter 10 to 1 and parameter 1
    to 0; tables of ten rows or fewer keep their indices. */
constexpr Column smallModels (int rows)
{
    if (rows <= 10)
        return keep (rows);

    return { { { 0, rows - 1, 0 }, { 0, 0, 10 }, { 1, 1, -1 }, { 10, 10, -9 } } };
}

template <int rows>
constexpr Cells<rows, 2> twoColumns()
{
    return buildCells<rows, 2> ({ { keep (rows), smallModels (rows) } });
}

// Controllers: model 16 has 48 more parameters before the last twenty, models 20 and 21 moved the
// first ones and lack parameter 6.
constexpr Column controllersOf17And18 { { { 0, 109, 0 }, { 158, 177, -48 } } };
constexpr auto controllersCells = buildCells<178, 4> (
    { { keep (178), controllersOf17And18, controllersOf17And18,
        { { { 1, 5, -1 }, { 0, 0, 10 }, { 7, 10, -2 }, { 11, 109, 0 }, { 158, 177, -48 } } } } });

constexpr auto modifierCells = buildCells<25, 4> ({ { keep (25), keep (25), keep (25), keep (25) } });

// Amplifier: model 17 and the KR5 before version 298 put the amp type at 6 and added two
// parameters; the KR5 from 298 and model 21 put it at 10; model 20 has no amplifier.
constexpr auto amplifierCells = buildCells<142, 6> ({ {
    keep (142),
    { { { 1, 6, -1 }, { 0, 0, 6 }, { 7, 141, 2 } } },
    { { { 1, 6, -1 }, { 0, 0, 6 }, { 7, 138, 2 } } },
    { { { 1, 10, -1 }, { 0, 0, 10 }, { 11, 99, 6 }, { 101, 141, 5 } } },
    none(),
    { { { 1, 10, -1 }, { 0, 0, 10 }, { 11, 99, 7 }, { 101, 140, 6 } } },
} });

constexpr Column reverbTypeAt (int at)
{
    return { { { 1, at, -1 }, { 0, 0, at }, { at + 1, 70, 0 } } };
}

constexpr auto reverbCells = buildCells<71, 6> (
    { { keep (71), keep (71), reverbTypeAt (6), reverbTypeAt (10), reverbTypeAt (10), reverbTypeAt (10) } });

// Delay: the first twenty parameters move up behind six (model 17, the KR5 before 298) or ten
// (later) new ones.
constexpr Column delayAfterSix { { { 0, 19, 6 }, { 20, 25, -20 }, { 26, 88, 0 } } };
constexpr Column delayAfterTen { { { 0, 19, 10 }, { 20, 25, -20 }, { 26, 29, 4 }, { 30, 33, -24 }, { 34, 88, 0 } } };
constexpr auto delayCells = buildCells<89, 6> (
    { { keep (89), delayAfterSix, delayAfterSix, delayAfterTen, delayAfterTen, delayAfterTen } });

// Multi Delay: models 20 and 21 also swap parameters 114 and 118.
constexpr auto multiDelayCells = buildCells<121, 2> (
    { { keep (121), { { { 0, 120, 0 }, { 0, 0, 10 }, { 1, 1, -1 }, { 10, 10, -9 }, { 114, 114, 4 }, { 118, 118, -4 } } } } });

constexpr auto compressorCells = twoColumns<37>();
constexpr auto graphicEqCells = twoColumns<20>();
constexpr auto parametricEqCells = twoColumns<33>();
constexpr auto plexDelayCells = twoColumns<96>();
constexpr auto chorusCells = twoColumns<32>();
constexpr auto flangerCells = twoColumns<33>();
constexpr auto rotaryCells = twoColumns<21>();
constexpr auto phaserCells = twoColumns<35>();
constexpr auto wahwahCells = twoColumns<25>();
constexpr auto formantCells = twoColumns<12>();
constexpr auto tremoloCells = twoColumns<22>();
constexpr auto pitchCells = twoColumns<114>();
constexpr auto filterCells = twoColumns<37>();
constexpr auto driveCells = twoColumns<44>();
constexpr auto enhancerCells = twoColumns<12>();
constexpr auto synthCells = twoColumns<42>();
constexpr auto megatapCells = twoColumns<35>();
constexpr auto crossoverCells = twoColumns<15>();
constexpr auto gateCells = twoColumns<19>();
constexpr auto ringModulatorCells = twoColumns<13>();
constexpr auto multibandCompressorCells = twoColumns<37>();
constexpr auto resonatorCells = twoColumns<40>();
constexpr auto volumePanCells = twoColumns<15>();
constexpr auto inputCells = twoColumns<10>();
constexpr auto outputCells = twoColumns<26>();

template <std::size_t size>
constexpr ParamIndexTable tableOf (int firstType, int lastType, int width, const std::array<juce::int16, size>& cells)
{
    return { firstType, lastType, (int) size / width, width, cells.data() };
}

template <std::size_t size>
constexpr ParamIndexTable tableOf (int type, const std::array<juce::int16, size>& cells)
{
    return tableOf (type, type, 2, cells);
}

using namespace BlockType;

constexpr ParamIndexTable paramIndexTables[] = {
    tableOf (controllers, controllers, 4, controllersCells),
    tableOf (modifier, modifier, 4, modifierCells),
    tableOf (compressor, compressorCells),
    tableOf (graphicEq, graphicEqCells),
    tableOf (parametricEq, parametricEqCells),
    tableOf (amplifier, amplifier, 6, amplifierCells),
    tableOf (reverb, reverb, 6, reverbCells),
    tableOf (delay, delay, 6, delayCells),
    tableOf (multiDelay, multiDelayCells),
    tableOf (plexDelay, plexDelayCells),
    tableOf (chorus, chorusCells),
    tableOf (flanger, flangerCells),
    tableOf (rotary, rotaryCells),
    tableOf (phaser, phaserCells),
    tableOf (wahwah, wahwahCells),
    tableOf (formant, formantCells),
    tableOf (tremoloPanner, tremoloCells),
    tableOf (pitchShifter, pitchCells),
    tableOf (filter, filterCells),
    tableOf (drive, driveCells),
    tableOf (enhancer, enhancerCells),
    tableOf (synth, synthCells),
    tableOf (megatapDelay, megatapCells),
    tableOf (crossover, crossoverCells),
    tableOf (gateExpander, gateCells),
    tableOf (ringModulator, ringModulatorCells),
    tableOf (multibandCompressor, multibandCompressorCells),
    tableOf (resonator, resonatorCells),
    tableOf (volumePan, volumePanCells),
    tableOf (input1, inputUsbSecond, 2, inputCells),
    tableOf (output1, output4, 2, outputCells),
};

static_assert (std::size (paramIndexTables) == 31);
} // namespace

const ParamIndexTable* ParamIndexTables::getAll (int& count) noexcept
{
    count = (int) std::size (paramIndexTables);
    return paramIndexTables;
}

const ParamIndexTable* ParamIndexTables::find (int blockType) noexcept
{
    for (const auto& table : paramIndexTables)
        if (blockType >= table.firstType && blockType <= table.lastType)
            return &table;

    return nullptr;
}

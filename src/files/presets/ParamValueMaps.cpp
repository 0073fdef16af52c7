// The value maps, the cabinet renumbering lists and the per-preset switch function lists. Rows
// that the devices' own conversions are known by are kept as they are; the others are written to
// the same rules: a source value appears once in its column, a model without the value has -1.

#include "files/presets/ParamValueMaps.h"

#include "protocol/DeviceModels.h"

#include <array>
#include <iterator>

namespace
{
template <std::size_t rows, std::size_t width>
using Cells = std::array<juce::int32, rows * width>;

// Column 3 holds 0 in every row, so a search from that column stops at the first row and gives 0
// for each model.
const juce::int32 controllersCells[] = {
    0, 0, 0, 0,
    1, 1, 1, 0,
    2, -1, 2, 0,
    3, -1, -1, 0,
};

/** Sources 0-78 in models 16 and 18, 0-63 in model 17; model 20 numbers a few of them its own
    way; the last row is model 20's own source. */
constexpr Cells<80, 4> makeModifierSourceCells()
{
    Cells<80, 4> cells {};
    const juce::int32 known[][4] = { { 0, 0, 0, 10 }, { 1, 1, 1, 17 }, { 2, 2, 2, 18 }, { 3, 3, 3, -1 } };

    for (int r = 0; r < 79; ++r)
    {
        const auto base = (std::size_t) r * 4;

        if (r < 4)
        {
            for (std::size_t c = 0; c < 4; ++c)
                cells[base + c] = known[r][c];

            continue;
        }

        // Sources 4 to 20 become 19 to 35 in column 3, and sources from 64 up have no model 17
        // value. Row 64 is thus 64, -1, 64, -1.
        cells[base] = r;
        cells[base + 1] = r < 64 ? r : -1;
        cells[base + 2] = r;
        cells[base + 3] = r <= 20 ? r + 15 : -1;
    }

    // Row 79 carries only 36, the number after source 20's 35, so going from it to another column
    // gives -1.
    const std::size_t last = 79 * 4;
    cells[last] = cells[last + 1] = cells[last + 2] = -1;
    cells[last + 3] = 36;
    return cells;
}

constexpr auto modifierSourceCells = makeModifierSourceCells();

const juce::int32 dynamicsCells[] = {
    0, 0, 0, 0,
    1, 1, 1, -1,
    2, 2, 2, -1,
    3, 3, 3, -1,
    4, 4, 4, -1,
    5, -1, 5, -1,
    6, -1, 6, -1,
    7, 5, 7, 1,
    8, 6, 8, -1,
    9, -1, 9, -1,
    10, -1, -1, -1,
    11, 7, 10, 2,
    12, 8, 11, 3,
};

const juce::int32 compressorCells[] = {
    0, 0, 0, 0,
    1, -1, 1, 1,
    2, 1, 2, 2,
    3, -1, 3, 3,
    4, 2, 4, 4,
};

// Column 3 is -1 throughout, so find gives -1 towards it for every value and lookup gives 0.
const juce::int32 multiplexerCells[] = {
    0, 0, 0, -1,
    1, 1, 1, -1,
    2, 2, 2, -1,
    3, 3, 3, -1,
    4, -1, 4, -1,
    5, -1, 5, -1,
    6, 4, 6, -1,
    7, 5, 7, -1,
    8, -1, 8, -1,
    9, -1, -1, -1,
    10, 6, 9, -1,
    11, 7, 10, -1,
};

// Model 16's 2 and 3 both become 2 on models 17 and 18. The way back finds the first such row, so
// 3 returns as 2.
const juce::int32 cabinetCells[] = {
    0, 0, 0, -1,
    1, 1, 1, -1,
    2, 2, 2, -1,
    3, 2, 2, -1,
    4, 3, 3, -1,
    5, 4, 4, -1,
};

const juce::int32 multiDelayCells[] = {
    0, 0,   1, 1,   2, 2,   3, 3,   4, 4,   5, 5,   6, 6,   7, 7,   8, 8,   9, 9,
    10, 10, 11, 11, 12, -1, 13, 12, 14, 13, 15, -1, 16, 14, 17, 15, 18, 16, 19, -1,
    20, 17, 21, 18, 22, 19, 23, -1, 24, 20, 25, 21, 26, -1, 27, 22, 28, 23, 29, -1,
    31, 25, 32, 26, 30, 24, 33, 27,
};

// The last four rows serve the way back: model 20's 14, 15, 16 and 17 give 2, 4, 3 and 3. They
// must stay behind the rows that start with 2, 3 and 4, which answer the forward search, so that 2
// still gives 2.
const juce::int32 pitchCells[] = {
    0, 0,   1, 1,   2, 2,   3, 3,   4, 4,   5, 5,   6, 6,   7, 7,   8, 8,   9, 9,
    10, 10, 11, 11, 12, 12, 13, 13, 14, -1, 15, -1, 16, -1,
    2, 14,  4, 15,  3, 16,  3, 17,
};

// Some drives share one model 20 type: 31, 37 and 42 give 31; 34, 38 and 44 give 34; 49 and 51
// give 45. The first row of each group answers the way back, so its place before the others
// matters.
const juce::int32 driveCells[] = {
    0, 0,   1, 1,   2, 2,   3, 3,   4, 4,   5, 5,   6, 6,   7, 7,   8, 8,   9, 9,
    10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19,
    20, 20, 21, 21, 22, 22, 23, 23, 24, 24, 25, 25, 26, 26, 27, 27, 28, 28, 29, 29,
    30, 30, 31, 31, 32, 32, 33, 33, 34, 34, 35, 35, 36, 36, 37, 31, 38, 34, 39, 37,
    40, 38, 41, 39, 42, 31, 43, 40, 44, 34, 45, 41, 46, 42, 47, 43, 48, 44, 49, 45,
    50, 46, 51, 45, 52, 47, 53, 48, 54, 49, 55, 50, 56, 51, 57, 52, 58, 53, 59, 54,
    60, 55, 61, 56, 62, 57, 63, 58, 65, 60, 66, 61,
    64, 59, 67, 62,
};

// Tells apart the drives that driveCells merges: 38 becomes type 34 with value 0, and 44 becomes
// type 34 with value 2. As find matches a single column, getting 38 back takes a match on columns
// 1 and 2 together.
const juce::int32 driveExtraCells[] = {
    34, 34, 1,
    38, 34, 0,
    44, 34, 2,
    49, 45, 1,
    51, 45, 0,
    31, 31, 2,
    37, 31, 0,
    42, 31, 1,
};

// The division drops an incomplete last row, so a list must hold a multiple of its width; the 20
// compressor cells at width 4 give 5 rows.
template <typename Array>
constexpr int rowsOf (const Array& cells, int width) noexcept
{
    return (int) std::size (cells) / width;
}

// Leaves out 20 and 30: 19 stays 19, 20 becomes 21, 28 becomes 29 and 29 becomes 31.
constexpr juce::int16 makeListAEntry (int i) noexcept
{
    return (juce::int16) (i < 20 ? i : (i < 29 ? i + 1 : i + 2));
}

// Leaves out 1 and 6: 1 becomes 2, 4 becomes 5 and 5 becomes 7.
constexpr juce::int16 makeListBEntry (int i) noexcept
{
    return (juce::int16) (i == 0 ? 0 : (i <= 4 ? i + 1 : i + 2));
}

template <std::size_t length, typename Entry>
constexpr std::array<juce::int16, length> makeList (Entry entry)
{
    std::array<juce::int16, length> list {};

    for (std::size_t i = 0; i < length; ++i)
        list[i] = entry ((int) i);

    return list;
}


//==============================================================================
// The per-preset switch function lists: family 0 for a switch without companion, family 1 with
// one. Where one family has no function (0) the other names the Controllers block (2).

template <std::size_t length>
using FunctionList = std::array<juce::uint16, length>;

/** The second family of a function list: the first with its 0 and 2 entries swapped. */
template <std::size_t length>
constexpr FunctionList<length> secondFamilyOf (const FunctionList<length>& first)
{
    FunctionList<length> second {};

    for (std::size_t i = 0; i < length; ++i)
        second[i] = first[i] == 0 ? juce::uint16 (2) : (first[i] == 2 ? juce::uint16 (0) : first[i]);

    return second;
}

// Switches name an entry by its position, so entries must keep their places and additions belong
// at the end. The last two, 202 and 203, count only from firmware 20.0.
constexpr FunctionList<102> model16Family0 { {
    58, 59, 62, 63, 78, 79, 46, 47,
    66, 67, 70, 71, 74, 75, 82, 83, 86, 87,
    90, 91, 94, 95, 98, 99, 102, 103, 106, 107,
    110, 111, 114, 115, 118, 119, 122, 123, 126, 127,
    130, 131, 138, 139, 142, 143, 146, 147, 150, 154,
    155, 158, 159, 162, 163, 166, 178, 179, 191, 192,
    195, 196, 48, 49, 50, 51, 52, 53, 54, 55,
    56, 57, 60, 61, 64, 65, 68, 69, 0, 0,
    72, 73, 76, 77, 80, 81, 84, 85, 88, 89,
    92, 93, 96, 97, 100, 101, 104, 105, 2, 108,
    112, 113,
    202, 203,
} };

constexpr FunctionList<63> model17Family0 { {
    58, 62, 78, 79, 46, 47, 66, 70, 71, 74,
    82, 83, 86, 87, 90, 91, 94, 95, 98, 99,
    102, 103, 106, 107, 110, 114, 115, 116, 117, 118,
    119, 122, 123, 126, 127, 130, 138, 146, 147, 150,
    154, 158, 162, 163, 166, 178, 191, 192, 50, 51,
    54, 55, 0, 0, 2, 128, 129, 182, 183, 186, 187, 190, 37,
} };

constexpr FunctionList<84> model18Family0 { {
    58, 59, 62, 63, 78, 79, 46, 47,
    66, 67, 70, 71, 74, 75, 82, 83, 86, 87,
    90, 91, 94, 95, 98, 99, 102, 103, 106, 107,
    110, 114, 115, 118, 119, 120, 122, 123, 126, 127,
    130, 138, 139, 142, 143, 146, 147, 148, 149, 150,
    154, 155, 158, 159, 162, 163, 166, 178, 191, 192,
    50, 51, 52, 53, 54, 55, 56, 57, 0, 0,
    60, 61, 64, 65, 68, 69, 72, 73, 76, 77,
    80, 81, 84, 85, 2,
    88,
} };

constexpr auto model16Family1 = secondFamilyOf (model16Family0);
constexpr auto model17Family1 = secondFamilyOf (model17Family0);
constexpr auto model18Family1 = secondFamilyOf (model18Family0);
} // namespace

// A const at namespace scope would be local to this unit; the extern declarations in the included
// header give these lists and the maps below external linkage.
const std::array<juce::int16, cabinetListALength> cabinetListA = makeList<cabinetListALength> (makeListAEntry);
const std::array<juce::int16, cabinetListBLength> cabinetListB = makeList<cabinetListBLength> (makeListBEntry);

const ParamValueMap controllersValueMap { "Controllers", rowsOf (controllersCells, 4), 4, controllersCells };
const ParamValueMap modifierSourceValueMap { "modifier source", 80, 4, modifierSourceCells.data() };
const ParamValueMap dynamicsValueMap { "dynamics", rowsOf (dynamicsCells, 4), 4, dynamicsCells };
const ParamValueMap compressorValueMap { "compressor", rowsOf (compressorCells, 4), 4, compressorCells };
const ParamValueMap multiplexerValueMap { "multiplexer", rowsOf (multiplexerCells, 4), 4, multiplexerCells };
const ParamValueMap cabinetValueMap { "cabinet", rowsOf (cabinetCells, 4), 4, cabinetCells };
const ParamValueMap multiDelayValueMap { "multi delay", rowsOf (multiDelayCells, 2), 2, multiDelayCells };
const ParamValueMap pitchValueMap { "pitch", rowsOf (pitchCells, 2), 2, pitchCells };
const ParamValueMap driveValueMap { "drive", rowsOf (driveCells, 2), 2, driveCells };
const ParamValueMap driveExtraValueMap { "drive extra", rowsOf (driveExtraCells, 3), 3, driveExtraCells };

int ParamValueMap::find (int sourceColumn, int targetColumn, int value) const noexcept
{
    // A model without a column arrives as -1 from the column functions and is turned away here,
    // before cell() could read outside the array.
    if (! juce::isPositiveAndBelow (sourceColumn, width) || ! juce::isPositiveAndBelow (targetColumn, width))
        return -1;

    for (int r = 0; r < rows; ++r)
        if (cell (r, sourceColumn) == value)
            return cell (r, targetColumn);

    return -1;
}

int ParamValueMap::lookup (int sourceColumn, int targetColumn, int value) const noexcept
{
    // Hides the difference between a value that maps to 0 and one without a counterpart: dynamics
    // 1 from model 16 to column 3 gives 0 here but -1 from find.
    return juce::jmax (0, find (sourceColumn, targetColumn, value));
}

const ParamValueMap* const* getParamValueMaps (int& count) noexcept
{
    static const ParamValueMap* const maps[] = { &controllersValueMap, &modifierSourceValueMap, &dynamicsValueMap,
                                                 &compressorValueMap,  &multiplexerValueMap,    &cabinetValueMap,
                                                 &multiDelayValueMap,  &pitchValueMap,          &driveValueMap,
                                                 &driveExtraValueMap };
    count = (int) std::size (maps);
    return maps;
}

// Unlike in the four-column maps, model 21 has no column here, so find gives -1 and lookup 0 for
// it.
int getTwoColumnMapIndex (int model) noexcept
{
    switch (model)
    {
        case DeviceModel::zibFx3:
        case DeviceModel::kr2:
        case DeviceModel::kr5: return 0;
        case DeviceModel::jd7: return 1;
        default: return -1;
    }
}

int PresetKwFunctionList::indexOf (juce::uint16 id) const noexcept
{
    // A repeated id gives its first position: in model 16's family 0 list, 0 is found at 76
    // although 77 holds it too. In family 1 the swap puts 2 at 76.
    for (int i = 0; i < length; ++i)
        if (ids[i] == id)
            return i;

    return -1;
}

PresetKwFunctionList getPresetKwFunctionList (int model, int family, const FirmwareVersion& firmware) noexcept
{
    // Needed because the choices below take any family other than 0 as family 1.
    if (family != 0 && family != 1)
        return {};

    switch (model)
    {
        case DeviceModel::zibFx3:
            // The result points into the static list and copies nothing. The lengths are written
            // out by hand and must follow the array when entries are added.
            return { (family == 0 ? model16Family0 : model16Family1).data(), firmware.isAtLeast (20, 0) ? 102 : 100 };
        case DeviceModel::kr2:
            return { (family == 0 ? model17Family0 : model17Family1).data(), 63 };
        case DeviceModel::kr5:
            // Firmware 8.1 sees 83 entries and so not the final 88; from 8.2 on it has position
            // 83.
            return { (family == 0 ? model18Family0 : model18Family1).data(), firmware.isAtLeast (8, 2) ? 84 : 83 };
        default:
            return {};
    }
}

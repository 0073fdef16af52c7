/*
 * Pins down the lookup data behind preset conversion and the functions that read it. An index
 * table has one row per parameter and one column per group of models: a number is found in the
 * source's column and read from the target's, with -1 for no counterpart. Where a model has two
 * columns, its version picks one. Value maps do the same for the contents of a parameter, and the
 * remaining tests cover the conversion between firmware and version, the model catalogues and the
 * function lists that depend on firmware.
 */
#include "effects/OtherModelCatalogues.h"
#include "files/presets/ParamTranslationTables.h"
#include "files/presets/ParamValueMaps.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceModels.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace DeviceModel;

namespace
{
/** The models whose parameters a column of a table of the given width numbers. */
std::vector<int> modelsOfColumn (int width, int column)
{
    // In a table of width 6 the KR5 has two columns, the third for its numbering before version
    // 298 and the fourth from 298 on. The mapping test shows both: amplifier parameter 0 becomes 6
    // at version 297 and 10 at 298.
    static const std::map<int, std::vector<std::vector<int>>> columns {
        { 2, { { zibFx3, kr2, kr5 }, { jd7, pl6 } } },
        { 4, { { zibFx3 }, { kr2 }, { kr5 }, { jd7, pl6 } } },
        { 6, { { zibFx3 }, { kr2 }, { kr5 }, { kr5 }, { jd7 }, { pl6 } } },
    };

    // Both lookups throw for a width or column not listed, so a table of a new shape fails here
    // instead of going unchecked.
    return columns.at (width).at ((size_t) column);
}

std::vector<int> rowOf (const ParamIndexTable& table, int row)
{
    std::vector<int> cells;

    for (int c = 0; c < table.width; ++c)
        cells.push_back (table.cell (row, c));

    return cells;
}
} // namespace

//==============================================================================
TEST (ParamIndexTables, HaveTheirRowCountsAndWidths)
{
    // The key is the first block type of a table, and the pair holds its rows and then its width.
    const std::map<int, std::pair<int, int>> expected {
        { 2, { 178, 4 } },  { 3, { 25, 4 } },   { 7, { 37, 2 } },   { 8, { 20, 2 } },   { 9, { 33, 2 } },
        { 10, { 142, 6 } }, { 12, { 71, 6 } },  { 13, { 89, 6 } },  { 14, { 121, 2 } }, { 15, { 96, 2 } },
        { 16, { 32, 2 } },  { 17, { 33, 2 } },  { 18, { 21, 2 } },  { 19, { 35, 2 } },  { 20, { 25, 2 } },
        { 21, { 12, 2 } },  { 22, { 22, 2 } },  { 23, { 114, 2 } }, { 24, { 37, 2 } },  { 25, { 44, 2 } },
        { 26, { 12, 2 } },  { 31, { 42, 2 } },  { 33, { 35, 2 } },  { 34, { 15, 2 } },  { 35, { 19, 2 } },
        { 36, { 13, 2 } },  { 37, { 37, 2 } },  { 39, { 40, 2 } },  { 40, { 15, 2 } },  { 41, { 10, 2 } },
        { 46, { 26, 2 } },
    };

    int count = 0;
    const auto* tables = ParamIndexTables::getAll (count);
    // The exact count works together with the lookup by first type in the loop: a table that is
    // missing, added or listed twice makes one of the checks fail.
    ASSERT_EQ (count, 31);

    for (int t = 0; t < count; ++t)
    {
        const auto& table = tables[t];
        ASSERT_EQ (expected.count (table.firstType), 1u) << table.firstType;
        EXPECT_EQ (table.rows, expected.at (table.firstType).first) << "type " << table.firstType;
        EXPECT_EQ (table.width, expected.at (table.firstType).second) << "type " << table.firstType;

        // Addresses are compared, not contents, so find must return this very entry for each type
        // in its range. Two tables claiming the same type would fail for one of them.
        for (int type = table.firstType; type <= table.lastType; ++type)
            EXPECT_EQ (ParamIndexTables::find (type), &table) << type;
    }

    EXPECT_EQ (ParamIndexTables::find (41)->lastType, 45) << "the Inputs and USB share one table";
    EXPECT_EQ (ParamIndexTables::find (46)->lastType, 49) << "the Outputs share one table";
    // A block without a table gives null, which a caller has to test for. mapParamIndex then hands
    // the number back as it is, so cabinet parameter 85 stays 85.
    EXPECT_EQ (ParamIndexTables::find (BlockType::cabinet), nullptr);
    EXPECT_EQ (ParamIndexTables::find (0), nullptr);
}

TEST (ParamIndexTables, EveryCellFollowsTheRules)
{
    int count = 0;
    const auto* tables = ParamIndexTables::getAll (count);

    for (int t = 0; t < count; ++t)
    {
        const auto& table = tables[t];

        for (int c = 0; c < table.width; ++c)
        {
            // There is one set per column, because a number that occurred twice in it would make
            // the way back to a row ambiguous.
            std::set<int> seen;

            for (int r = 0; r < table.rows; ++r)
            {
                const auto index = table.cell (r, c);

                if (c == 0)
                {
                    // The first column equals the row number, so a number from that column's
                    // models is also its row.
                    EXPECT_EQ (index, r) << "type " << table.firstType << " row " << r;
                }

                // A negative cell says that the models of the column lack this parameter. It may
                // occur many times, so it stays out of the duplicate and range checks.
                if (index < 0)
                    continue;

                EXPECT_TRUE (seen.insert (index).second) << "type " << table.firstType << " column " << c << " repeats " << index;

                // A cell must be a valid number on each model and each block type that shares it,
                // so the smallest parameter count among them is the limit. Both KR5 columns are
                // held against the same catalogue.
                for (auto model : modelsOfColumn (table.width, c))
                    for (int type = table.firstType; type <= table.lastType; ++type)
                        EXPECT_LT (index, findModelCatalogue (model)->getParamCount (type))
                            << "type " << type << " column " << c << " row " << r << " model " << model;
            }
        }
    }
}

TEST (ParamIndexTables, KeepTheKnownRows)
{
    struct Case
    {
        int type, row;
        std::vector<int> cells;
    };

    // The chorus rows show why numbers can't just be passed on: towards the JD7, 0 becomes 10
    // while 10 becomes 1. A -1 in the fifth amplifier column stands for the JD7, which has no
    // amplifier.
    const Case cases[] {
        { BlockType::amplifier, 0, { 0, 6, 6, 10, -1, 10 } },
        { BlockType::amplifier, 68, { 68, 70, 70, 74, -1, 75 } },
        { BlockType::amplifier, 139, { 139, 141, -1, 144, -1, 145 } },
        { BlockType::reverb, 0, { 0, 0, 6, 10, 10, 10 } },
        { BlockType::delay, 0, { 0, 6, 6, 10, 10, 10 } },
        { BlockType::controllers, 0, { 0, 0, 0, 10 } },
        { BlockType::controllers, 6, { 6, 6, 6, -1 } },
        { BlockType::chorus, 0, { 0, 10 } },
        { BlockType::chorus, 10, { 10, 1 } },
    };

    // The result of find is dereferenced unchecked, so a case may only name a type that has a
    // table.
    for (const auto& c : cases)
        EXPECT_EQ (rowOf (*ParamIndexTables::find (c.type), c.row), c.cells) << "type " << c.type << " row " << c.row;
}

//==============================================================================
TEST (ParamIndexMapping, RenumbersBetweenModelsAndVersions)
{
    struct Case
    {
        const char* what;
        int type, target, source, targetVersion, sourceVersion, index, result;
    };

    // Within the KR5 alone, going from version 296 to 300, amplifier number 6 is found at row 0 of
    // the older column and read as 10 from the newer one. Numbers pass unchanged for a type
    // without a table, whereas a -1 cell, an index past the last row or a model outside the list
    // gives -1.
    const Case cases[] {
        { "amp 16 to 18 from 298", BlockType::amplifier, kr5, zibFx3, 298, 300, 0, 10 },
        { "amp 16 to 18 from 298", BlockType::amplifier, kr5, zibFx3, 326, 300, 68, 74 },
        { "amp 16 to 18 before 298", BlockType::amplifier, kr5, zibFx3, 297, 300, 0, 6 },
        { "amp 16 to 20", BlockType::amplifier, jd7, zibFx3, 260, 300, 0, -1 },
        { "amp 16 to 21", BlockType::amplifier, pl6, zibFx3, 307, 300, 139, 145 },
        { "amp 18 back to 16", BlockType::amplifier, zibFx3, kr5, 326, 325, 74, 68 },
        { "amp 18 to 18 across 298", BlockType::amplifier, kr5, kr5, 300, 296, 6, 10 },
        { "chorus 16 to 17", BlockType::chorus, kr2, zibFx3, 326, 326, 31, 31 },
        { "chorus 17 to 18", BlockType::chorus, kr5, kr2, 326, 260, 10, 10 },
        { "chorus 18 to 16", BlockType::chorus, zibFx3, kr5, 260, 326, 0, 0 },
        { "chorus 16 to 20", BlockType::chorus, jd7, zibFx3, 260, 326, 0, 10 },
        { "chorus 16 to 20", BlockType::chorus, jd7, zibFx3, 260, 326, 10, 1 },
        { "chorus 20 to 21: one column", BlockType::chorus, pl6, jd7, 260, 260, 10, 10 },
        { "controllers 16 to 20", BlockType::controllers, jd7, zibFx3, 260, 326, 6, -1 },
        { "controllers 16 to 18", BlockType::controllers, kr5, zibFx3, 326, 326, 158, 110 },
        { "an index past the table", BlockType::chorus, jd7, zibFx3, 260, 326, 32, -1 },
        { "a type without a table", BlockType::cabinet, jd7, zibFx3, 260, 326, 85, 85 },
        { "an unknown type", 0, jd7, zibFx3, 260, 326, 7, 7 },
        { "a target outside the models", BlockType::chorus, 19, zibFx3, 260, 326, 0, -1 },
        { "a source outside the models", BlockType::chorus, kr5, 8, 260, 326, 0, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mapParamIndex (c.target, c.source, c.targetVersion, c.sourceVersion, c.type, c.index), c.result)
            << c.what << ", index " << c.index;
}

TEST (ParamSetVersions, MapBetweenModels)
{
    struct Case
    {
        int target, source, sourceVersion, result;
    };

    // Each result is a version on the target's scale, so 300 on the Zib-Fx III is 299 on the KR5.
    // A source model outside the list still gets a fixed answer: 326 for the Zib-Fx III and the
    // KR2, 325 for the KR5 and 0 for the JD7. A target outside the list gives 0.
    const Case cases[] {
        { kr5, zibFx3, 300, 299 }, { kr5, kr2, 323, 325 },  { kr5, zibFx3, 200, 325 }, { zibFx3, kr5, 325, 324 },
        { kr2, kr5, 259, 268 },    { zibFx3, 8, 300, 326 }, { kr2, 8, 300, 326 },     { kr5, 19, 300, 325 },
        { jd7, 8, 300, 0 },        { 19, zibFx3, 300, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mapParamSetVersion (c.target, c.source, c.sourceVersion), c.result)
            << c.source << " at " << c.sourceVersion << " to " << c.target;
}

TEST (ParamSetVersions, FollowTheFirmware)
{
    struct Case
    {
        int model, major, minor, version;
    };

    // A firmware between two rows takes the version of the row below it, so 8.3 on the KR5 still
    // gives 318, the version of 8.2. Too old a firmware or an unlisted model gives 0. A major
    // number of 0x48 must count as 8, so the 0x40 bit doesn't take part in the comparison.
    const Case cases[] {
        { kr5, 8, 2, 318 },  { kr5, 8, 3, 318 },     { kr5, 0, 50, 0 },     { kr5, 12, 5, 326 },
        { kr5, 0x48, 2, 318 }, { kr5, 1, 0, 267 },   { zibFx3, 20, 0, 298 }, { zibFx3, 19, 99, 297 },
        { kr2, 9, 1, 316 },  { pl6, 1, 0, 259 },     { pl6, 2, 0, 307 },     { jd7, 1, 2, 259 },
        { 19, 1, 0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (firmwareToParamSetVersion (c.model, { c.major, c.minor }), c.version)
            << "model " << c.model << " firmware " << c.major << "." << c.minor;

    struct Back
    {
        int model, version, major, minor;
    };

    // The way back gives the firmware that introduced a version, so the round trip isn't exact:
    // 8.3 becomes 318 and returns as 8.2. A version between rows falls back to the row below, as
    // 299 does to 20.0, one past the newest gives the last row, and one before the first gives
    // 0.0.
    const Back backs[] {
        { zibFx3, 400, 32, 4 }, { kr2, 400, 13, 0 }, { kr5, 400, 12, 0 }, { kr5, 318, 8, 2 },
        { kr5, 317, 8, 1 },     { kr5, 200, 0, 0 },  { zibFx3, 299, 20, 0 }, { 19, 300, 0, 0 },
    };

    for (const auto& b : backs)
    {
        const auto firmware = paramSetVersionToFirmware (b.model, b.version);
        EXPECT_EQ (firmware.majorVersion, b.major) << "model " << b.model << " version " << b.version;
        EXPECT_EQ (firmware.minorVersion, b.minor) << "model " << b.model << " version " << b.version;
    }
}

TEST (ParamSetVersions, EveryModelListsItsRowsInOrder)
{
    for (int model : { zibFx3, kr2, kr5, jd7, pl6 })
    {
        int count = 0, newest = 0;
        const auto* rows = getFirmwareVersionRows (model, count, newest);
        ASSERT_NE (rows, nullptr);
        EXPECT_GT (count, 0);

        for (int i = 1; i < count; ++i)
        {
            // Major and minor are packed into one number so that 8.2 sorts below 12.0. The
            // firmware must rise strictly from row to row, while the version may repeat, since a
            // new firmware need not change the parameters.
            EXPECT_GT ((rows[i].major << 8) | rows[i].minor, (rows[i - 1].major << 8) | rows[i - 1].minor) << model;
            EXPECT_GE (rows[i].version, rows[i - 1].version) << model;
        }

        // The newest version is reported apart from the rows and may lie above the last one, but
        // not below it.
        EXPECT_GE (newest, rows[count - 1].version) << model;
    }
}

//==============================================================================
TEST (ModelQueries, AvailabilityAndCountsComeFromEachModelsCatalogue)
{
    struct Case
    {
        int model;
        juce::uint16 id;
        bool available;
        int channels, parameters;
    };

    // Availability and counts are separate answers: the KR5 has no Compressor 3, yet its 4
    // channels and 37 parameters are still reported. The counts depend on the model, with 178
    // parameters for id 2 on the Zib-Fx III and 130 on the KR5. An unlisted model gives 0 for
    // both.
    const Case cases[] {
        { zibFx3, 48, true, 4, 37 },   // Compressor 3
        { kr5, 48, false, 4, 37 },     // the KR5 has two compressors
        { kr2, 59, false, 4, 147 },    // the KR2 has one amplifier
        { jd7, 58, false, 4, 147 },    // the JD7 has none
        { pl6, 202, false, 4, 30 },
        { zibFx3, 202, true, 4, 30 },  // Dynamic Distortion 1
        { zibFx3, 2, true, 4, 178 },
        { kr5, 2, true, 4, 130 },
        { jd7, 118, true, 4, 47 },
        { kr5, 111, false, 4, 114 },   // Pitch 2
        { 19, 58, false, 0, 0 },
        { zibFx3, 900, false, 1, 0 },  // an unknown id is of the empty type
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isEffectAvailableOnModel (c.model, c.id), c.available) << c.model << " " << c.id;
        EXPECT_EQ (getChannelCountForModel (c.model, c.id), c.channels) << c.model << " " << c.id;
        EXPECT_EQ (getParamCountForModel (c.model, c.id), c.parameters) << c.model << " " << c.id;
    }

    // The KR5's firmware rule: a second Multi Delay from 8.02 on.
    EXPECT_FALSE (isEffectAvailableOnModel (kr5, 75, FirmwareVersion { 8, 1 }));
    EXPECT_TRUE (isEffectAvailableOnModel (kr5, 75, FirmwareVersion { 8, 2 }));
    // Without a firmware the second Multi Delay counts as available, the same answer as from 8.02
    // on.
    EXPECT_TRUE (isEffectAvailableOnModel (kr5, 75));
}

//==============================================================================
TEST (ParamValueMaps, HaveTheirShapesAndKnownRows)
{
    // Each map is looked up by its name and has its rows and then its width checked, so the order
    // in which the maps are listed doesn't matter.
    const std::map<std::string, std::pair<int, int>> shapes {
        { "Controllers", { 4, 4 } }, { "modifier source", { 80, 4 } }, { "dynamics", { 13, 4 } },
        { "compressor", { 5, 4 } },  { "multiplexer", { 12, 4 } },     { "cabinet", { 6, 4 } },
        { "multi delay", { 34, 2 } }, { "pitch", { 21, 2 } },          { "drive", { 68, 2 } },
        { "drive extra", { 8, 3 } },
    };

    int count = 0;
    const auto* maps = getParamValueMaps (count);
    ASSERT_EQ (count, 10);

    for (int m = 0; m < count; ++m)
    {
        const auto& map = *maps[m];
        ASSERT_EQ (shapes.count (map.name), 1u) << map.name;
        EXPECT_EQ (map.rows, shapes.at (map.name).first) << map.name;
        EXPECT_EQ (map.width, shapes.at (map.name).second) << map.name;

    }

    // This is the last cell of the last row, which would move if a row were lost or added.
    EXPECT_EQ (modifierSourceValueMap.cell (79, 3), 36);
    EXPECT_EQ (modifierSourceValueMap.find (0, 3, 1), 17);
    // find gives -1 where a value has no counterpart, while lookup gives 0. The difference matters
    // because 0 is also an ordinary value: a caller that has to notice a missing entry, such as
    // modifier source 3 on the JD7, needs find.
    EXPECT_EQ (modifierSourceValueMap.find (0, 3, 3), -1);
    EXPECT_EQ (dynamicsValueMap.lookup (0, 1, 10), 0);
    // Column 0 is the Zib-Fx III and column 1 the KR2, the same step from 11 to 7 that the
    // compressor conversion makes.
    EXPECT_EQ (dynamicsValueMap.lookup (0, 1, 11), 7);
    EXPECT_EQ (multiDelayValueMap.lookup (0, 1, 33), 27);
    EXPECT_EQ (pitchValueMap.lookup (1, 0, 17), 3);
    EXPECT_EQ (driveValueMap.lookup (0, 1, 67), 62);
    EXPECT_EQ (driveValueMap.lookup (0, 1, 99), 0) << "no row gives 0";
    EXPECT_EQ (cabinetValueMap.lookup (0, 9, 1), 0) << "a column outside the map gives 0";

    // Every drive type of the extra map maps to the model-20 type of its row.
    for (int r = 0; r < driveExtraValueMap.rows; ++r)
        EXPECT_EQ (driveValueMap.find (0, 1, driveExtraValueMap.cell (r, 0)), driveExtraValueMap.cell (r, 1)) << r;
}

TEST (ParamValueMaps, CabinetListsRenumberFromTheirCrossings)
{
    ASSERT_EQ (cabinetListA.size(), 39u);
    ASSERT_EQ (cabinetListB.size(), 43u);

    // The position is the old type and the entry the new one. List A makes room for new types at
    // 20 and 30, so 20 moves up by one and 29 by two.
    const std::pair<int, int> a[] { { 0, 0 }, { 19, 19 }, { 20, 21 }, { 28, 29 }, { 29, 31 }, { 38, 40 } };
    // List B makes room at 1 and 6, so types from 5 on move up by two. Applied after list A, it
    // takes an old 20 through 21 to 23.
    const std::pair<int, int> b[] { { 0, 0 }, { 1, 2 }, { 4, 5 }, { 5, 7 }, { 6, 8 }, { 42, 44 } };

    for (auto [from, to] : a)
        EXPECT_EQ (cabinetListA[(size_t) from], to) << from;

    for (auto [from, to] : b)
        EXPECT_EQ (cabinetListB[(size_t) from], to) << from;
}

TEST (ParamValueMaps, SwitchFunctionListsHaveTheirLengthsByFirmware)
{
    struct Case
    {
        int model, major, minor, length;
    };

    // The length changes exactly at a firmware step: 100 to 102 at 20.0 on the Zib-Fx III, and 83
    // to 84 at 8.2 on the KR5. Both families must agree, because a position means the same
    // function in each. The JD7 and PL6 have no list, so their length is 0.
    const Case cases[] {
        { zibFx3, 19, 99, 100 }, { zibFx3, 20, 0, 102 }, { kr2, 1, 0, 63 }, { kr2, 13, 0, 63 },
        { kr5, 8, 1, 83 },       { kr5, 8, 2, 84 },      { jd7, 1, 0, 0 },  { pl6, 1, 0, 0 },
    };

    for (const auto& c : cases)
        for (int family : { 0, 1 })
            EXPECT_EQ (getPresetKwFunctionList (c.model, family, { c.major, c.minor }).length, c.length)
                << c.model << " " << c.major << "." << c.minor;

    // A family other than 0 and 1 gives an empty list even on a model that has functions.
    EXPECT_EQ (getPresetKwFunctionList (kr5, 2, { 12, 0 }).length, 0);

    for (int model : { zibFx3, kr5 })
    {
        // Eight entries are read straight from the pointer, which relies on the list being at
        // least that long. Firmware 40.0 lies past the known rows and so selects the full list.
        const auto list = getPresetKwFunctionList (model, 0, { 40, 0 });
        EXPECT_EQ (std::vector<int> (list.ids, list.ids + 8), (std::vector<int> { 58, 59, 62, 63, 78, 79, 46, 47 })) << model;
    }

    // Where one family has no function the other names the Controllers block, and back.
    for (int model : { zibFx3, kr2, kr5 })
    {
        const auto first = getPresetKwFunctionList (model, 0, { 40, 0 });
        const auto second = getPresetKwFunctionList (model, 1, { 40, 0 });
        int zeros = 0;

        for (int i = 0; i < first.length; ++i)
        {
            if (first.ids[i] == 0 || second.ids[i] == 0)
            {
                // One id is 0 here, so a sum of 2 means that the other is 2, the id of the
                // Controllers block. It also rules out a position where both families are 0.
                EXPECT_EQ (first.ids[i] + second.ids[i], 2) << model << " position " << i;
                ++zeros;
            }
            else
            {
                EXPECT_EQ (first.ids[i], second.ids[i]) << model << " position " << i;
            }
        }

        // Without this check the test would pass even if no position ever reached the branch for a
        // missing function.
        EXPECT_GT (zeros, 0) << model;
    }
}

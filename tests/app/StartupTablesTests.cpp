#include "app/StartupTables.h"
#include "protocol/DeviceInfo.h"

#include <gtest/gtest.h>

namespace
{
int countRows (const NumberedName* table)
{
    int rows = 0;

    while (table[rows].number != -1)
        ++rows;

    return rows;
}

juce::String nameOf (const NumberedName* table, int number)
{
    for (auto* row = table; row->number != -1; ++row)
        if (row->number == number)
            return row->name;

    return {};
}
} // namespace

TEST (StartupTables, HaveTheirRowCounts)
{
    EXPECT_EQ (countRows (blockTypeNameTable), 58);
    EXPECT_EQ (countRows (effectIdNameTable), 203);
    EXPECT_EQ (countRows (pageLayoutNameTable), 14);
}

TEST (StartupTables, NameTheLandmarkRows)
{
    struct Case
    {
        const NumberedName* table;
        int number;
        const char* name;
    };

    const Case cases[] = {
        { blockTypeNameTable, 1, "Global" },          { blockTypeNameTable, 45, "Input" },
        { blockTypeNameTable, 58, "Performance" },    { effectIdNameTable, 34, "ID_MODIFIER32" },
        { effectIdNameTable, 46, "ID_COMP1" },         { effectIdNameTable, 189, "ID_FBRETURN4" },
        { effectIdNameTable, 201, "ID_PERFORM" },     { effectIdNameTable, 1024, "ID_SHUNT" },
        { pageLayoutNameTable, 14, "SEQUENCER_DIALOG" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (nameOf (c.table, c.number), juce::String (c.name)) << c.number;
}

TEST (StartupTables, ListTheSupportedDevices)
{
    EXPECT_EQ (supportedDeviceTable[0], (ModelRecord { DeviceModel::kr5, 3, 0, 0 }));
    EXPECT_EQ (supportedDeviceTable[1].modelId, -1);
    EXPECT_EQ (blockLibraryModelTable[2], (ModelRecord { DeviceModel::zibFx3, 1, 0, 1 }));
    EXPECT_EQ (blockLibraryModelTable[3].modelId, -1);
}

/*
 * Checks the tables that turn a parameter's name into its id, one table for a block type or a
 * group of types. The first test guards the data against duplicates and lost rows, and the others
 * guard the lookup through getParameterIdForName and findParameterNameTable. The lookup has two
 * failure results, -1 and 666, and callers must not take either for an id.
 */
#include "effects/ParameterNames.h"

#include <gtest/gtest.h>

#include <set>

TEST (ParameterNames, TablesHoldEveryNameOnce)
{
    ASSERT_EQ (parameterNameTables.size(), 48u);

    std::size_t total = 0;
    std::set<int> types;

    for (auto& table : parameterNameTables)
    {
        // The second member of insert's result is false when the value was already in the set.
        EXPECT_TRUE (types.insert (table.blockType).second) << table.blockType;
        total += table.names.size();

        // These sets start empty for each table: ids and names must be unique within a block type
        // but may repeat between types.
        std::set<int> ids;
        std::set<juce::String> names;

        for (auto& entry : table.names)
        {
            EXPECT_TRUE (ids.insert (entry.id).second) << table.blockTypeName << " " << entry.id;
            EXPECT_TRUE (names.insert (entry.name).second) << entry.name;
            EXPECT_GE (entry.id, 0);
            // Ids have to fit in 16 unsigned bits; 65520, used below, is close to the top.
            EXPECT_LE (entry.id, 0xffff);
        }
    }

    // The fixed total reveals a row that was lost or added without breaking uniqueness.
    EXPECT_EQ (total, 2069u);
}

TEST (ParameterNames, NamesResolveWithinTheirBlockType)
{
    struct Case
    {
        int type;
        const char* name;
        int id;
    };

    // Names match exactly, so another case or a trailing space gives -1. So does a known name
    // under the wrong type: REVERB_MIX is 0 for type 12 but -1 for 13. Types such as 0, 44, 59 and
    // -1 give 666 whatever the name.
    for (auto c : { Case{ 10, "DISTORT_TYPE", 10 },
                    Case{ 10, "distort_type", -1 },
                    Case{ 10, "DISTORT_ZEROEQ", 65520 },
                    Case{ 11, "CABINET_PICKER1", 65280 },
                    Case{ 11, "CABINET_BTN_SOLO4", 65299 },
                    Case{ 11, "CABINET_AUTO_ALIGN", 105 },
                    Case{ 1, "GLOBAL_SCALE_SET_ALL", 65520 },
                    Case{ 1, "GLOBAL_REVERBMIX", 1 },
                    Case{ 13, "REVERB_MIX", -1 },
                    Case{ 12, "REVERB_MIX", 0 },
                    Case{ 3, "MOD_DAMPING", 24 },
                    Case{ 2, "CONTROLLERS_SEQ_STEP", 127 },
                    Case{ 56, "KW_PARAM_HOLD_PARAMS_BEGIN", 1296 },
                    Case{ 57, "PRESET_KW_SCENE8_CS6_MODE", 1332 },
                    Case{ 53, "MIDIBLOCK_TEST_ROW8", 265 },
                    Case{ 10, "DISTORT_TYPE ", -1 },
                    Case{ 10, "", -1 },
                    Case{ 58, "PERFORMANCE_ANY", -1 },
                    Case{ 4, "TUNER_ANY", -1 },
                    Case{ 6, "DISTORT_TYPE", -1 },
                    Case{ 27, "ANY", -1 },
                    Case{ 44, "INPUT_LEVEL", 666 },
                    Case{ 45, "ANY", 666 },
                    Case{ 48, "ANY", 666 },
                    Case{ 49, "ANY", 666 },
                    Case{ 0, "DISTORT_TYPE", 666 },
                    Case{ 59, "ANY", 666 },
                    Case{ -1, "ANY", 666 } })
        EXPECT_EQ (getParameterIdForName (c.type, c.name), c.id) << c.type << " " << c.name;
}

TEST (ParameterNames, InputsAndOutputsShareTheirTables)
{
    for (auto name : { "INPUT_THRESH", "INPUT_BYPASS", "INPUT_MODE" })
    {
        auto id = getParameterIdForName (41, name);
        // Without this check, three lookups that all failed with -1 would count as agreeing.
        EXPECT_GE (id, 0);
        EXPECT_EQ (getParameterIdForName (42, name), id);
        EXPECT_EQ (getParameterIdForName (43, name), id);
    }

    for (auto name : { "OUTPUT_LEVEL1", "OUTPUT_BYPASS", "OUTPUT_SCENE8" })
    {
        auto id = getParameterIdForName (46, name);
        EXPECT_GE (id, 0);
        EXPECT_EQ (getParameterIdForName (47, name), id);
    }

    // Equal pointers mean one shared table, not two tables with the same content.
    EXPECT_EQ (findParameterNameTable (43), findParameterNameTable (41));
    // No table and an empty table are different here, null for type 4 and a real pointer for 58,
    // yet a name lookup gives -1 for both.
    EXPECT_EQ (findParameterNameTable (4), nullptr);
    ASSERT_NE (findParameterNameTable (58), nullptr);
    EXPECT_TRUE (findParameterNameTable (58)->names.isEmpty());
}

/*
 * Checks that both UI text tables hold a non-empty row for each id, and that a lookup that finds
 * nothing gives an empty string.
 */
#include "settings/IdTable.h"
#include "settings/UiTextTables.h"

#include <gtest/gtest.h>

TEST (IdTables, HoldEveryRow)
{
    EXPECT_EQ (getIdTableSize (uiTextKeyNames), numUiTextIds);
    EXPECT_EQ (getIdTableSize (uiTextDefaults), numUiTextIds);
    // A null table counts as one without rows, not as an error.
    EXPECT_EQ (getIdTableSize (nullptr), 0);

    for (int id = 0; id < numUiTextIds; ++id)
    {
        EXPECT_TRUE (getNameById (uiTextKeyNames, id).isNotEmpty()) << id;
        EXPECT_TRUE (getNameById (uiTextDefaults, id).isNotEmpty()) << id;
    }
}

TEST (IdTables, FindTheFirstRowOfAnId)
{
    EXPECT_EQ (getNameById (nullptr, 1), "");
    EXPECT_EQ (getNameById (uiTextKeyNames, -1), "");
    EXPECT_EQ (getNameById (uiTextKeyNames, 8), "PROMPT_OK");
    EXPECT_EQ (getNameById (uiTextDefaults, 96), "Communications paused.\nClick to resume...");
}

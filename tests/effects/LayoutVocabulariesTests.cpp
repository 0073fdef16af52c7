/*
 * Checks that addLayoutVocabularies fills a layout manager with block type, effect id and page
 * layout names, and that names and numbers lead to each other. The sizes of the source tables are
 * pinned first, then sampled rows are looked up by name, and last come repeated names, looked up
 * by number.
 */
#include "effects/EffectCatalogue.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"

#include <gtest/gtest.h>

TEST (LayoutVocabularies, NameTheLandmarkRows)
{
    EXPECT_EQ (blockTypeNameTable.size(), 58u);
    EXPECT_EQ (effectIdNameTable.size(), 203u);
    EXPECT_EQ (pageLayoutNameTable.size(), 14u);

    KR5EffectLayoutManager layouts;
    addLayoutVocabularies (layouts);

    struct Case
    {
        const EffectLayoutManager::NameList& list;
        const char* name;
        int number;
    };

    // ID_SHUNT has the number 1024 in a table of 203 rows, so an effect id is not a row position.
    for (auto& c : { Case { layouts.getBlockTypeNames(), "Global", 1 },
                     Case { layouts.getBlockTypeNames(), "Input", 42 },
                     Case { layouts.getBlockTypeNames(), "Output", 46 },
                     Case { layouts.getBlockTypeNames(), "Performance", 58 },
                     Case { layouts.getEffectIdNames(), "ID_NULL", 0 },
                     Case { layouts.getEffectIdNames(), "ID_MODIFIER32", 34 },
                     Case { layouts.getEffectIdNames(), "ID_COMP1", 46 },
                     Case { layouts.getEffectIdNames(), "ID_FBRETURN4", 189 },
                     Case { layouts.getEffectIdNames(), "ID_PERFORM", 201 },
                     Case { layouts.getEffectIdNames(), "ID_SHUNT", 1024 },
                     Case { layouts.getPageLayoutNames(), "LAYOUT_MIXER0", 1 },
                     Case { layouts.getPageLayoutNames(), "SEQUENCER_DIALOG", 14 } })
        EXPECT_EQ (EffectLayoutManager::lookupNameId (c.list, c.name), c.number) << c.name;

    EXPECT_EQ (layouts.getBlockTypeNames().size(), 58u) << "the second to fourth \"Input\" are kept";
    // A search by name gives the lowest number, 42 for "Input" and 46 for "Output", so it takes
    // the lookup by number to show that 45 and 49 kept their names.
    EXPECT_EQ (layouts.lookupIdName (45), "Input");
    EXPECT_EQ (layouts.lookupIdName (49), "Output");
}

/*
 * Tests a list of recent preset numbers that keeps the newest first, drops what exceeds its
 * capacity, and converts to and from comma-terminated text. Names live beside the numbers and are
 * not part of that text.
 */
#include "settings/MostRecentPresetList.h"

#include <gtest/gtest.h>

TEST (MostRecentPresetList, KeepsTheMostRecentFirstWithoutDuplicates)
{
    MostRecentPresetList list;

    for (int preset = 0; preset < 10; ++preset)
        list.addPreset (preset);

    // Adding 3 again moves it from the middle to the front instead of listing it twice.
    list.addPreset (3);
    EXPECT_EQ (list.toString(), "3,9,8,7,6,5,4,2,1,0,");

    list.addPreset (42);
    EXPECT_EQ (list.getPresets().size(), 10);
    EXPECT_EQ (list.getPresets().getFirst(), 42);
    EXPECT_FALSE (list.getPresets().contains (0));

    // A capacity below 1 becomes 1, and the list is cut to its first entry at once.
    list.setCapacity (-3);
    EXPECT_EQ (list.getCapacity(), 1);
    EXPECT_EQ (list.toString(), "42,");
}

TEST (MostRecentPresetList, ReadsBackWhatItStores)
{
    struct Case
    {
        const char* text;
        const char* stored;
    };

    // Empty fields are skipped, a repeated number keeps its first place, and text after a leading
    // number is ignored, so " 8x" gives 8 while "abc" gives 0.
    const Case cases[] = {
        { "12,3,250,", "12,3,250," },
        { "", "" },
        { ",", "" },
        { "5,,5,7", "5,7," },
        { " 8x,-2,abc,", "8,-2,0," },
        { "1,2,3,4,5,6,7,8,9,10,11,12,", "1,2,3,4,5,6,7,8,9,10," },
    };

    for (const auto& c : cases)
    {
        MostRecentPresetList list;
        list.fromString (c.text);
        EXPECT_EQ (list.toString(), juce::String (c.stored)) << c.text;
    }
}

TEST (MostRecentPresetList, KeepsEachPresetsNameFromItsLoadUntilThePresetLeavesTheList)
{
    MostRecentPresetList list;
    list.setCapacity (2);
    list.addPreset (1, "One");
    list.addPreset (2, "Two");
    list.addPreset (1, "One Renamed");
    EXPECT_EQ (list.getName (1), "One Renamed");
    EXPECT_EQ (list.getName (2), "Two");
    EXPECT_EQ (list.getName (9), "");

    list.addPreset (3, "Three");
    EXPECT_EQ (list.getName (2), "") << "dropped beyond the capacity, with its name";
    list.addPreset (2);
    EXPECT_EQ (list.getName (2), "") << "its old name did not come back";

    list.removePreset (3);
    EXPECT_EQ (list.getName (3), "");

    list.fromString ("1,4,");
    EXPECT_EQ (list.getName (1), "") << "the stored form keeps numbers only";
    EXPECT_EQ (list.toString(), "1,4,");
}

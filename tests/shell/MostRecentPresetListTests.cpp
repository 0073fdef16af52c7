/*
 * Tests a list of preset numbers that puts the latest first and has a limited capacity, along with
 * its comma-separated text form.
 */
#include "shell/MostRecentPresetList.h"

#include <gtest/gtest.h>

TEST (MostRecentPresetList, KeepsTheMostRecentFirstWithoutDuplicates)
{
    MostRecentPresetList list;

    for (int preset = 0; preset < 10; ++preset)
        list.addPreset (preset);

    // Adding 3 again moves it to the front and drops nothing. The new 42 then pushes out 0, the
    // oldest of the ten.
    list.addPreset (3);
    EXPECT_EQ (list.toString(), "3,9,8,7,6,5,4,2,1,0,");

    list.addPreset (42);
    EXPECT_EQ (list.getPresets().size(), 10);
    EXPECT_EQ (list.getPresets().getFirst(), 42);
    EXPECT_FALSE (list.getPresets().contains (0));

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

    // Empty pieces are skipped, but a piece without digits reads as 0, as "abc" does. Beyond ten
    // entries the later ones are dropped.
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

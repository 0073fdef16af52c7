#include "shell/MostRecentPresetList.h"

#include <gtest/gtest.h>

TEST (MostRecentPresetList, KeepsTheMostRecentFirstWithoutDuplicates)
{
    MostRecentPresetList list;

    for (int preset = 0; preset < 10; ++preset)
        list.addPreset (preset);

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

TEST (MostRecentPresetList, MenuNumbersPresetsForTheDevice)
{
    MostRecentPresetList list;
    juce::PopupMenu emptyMenu;
    EXPECT_EQ (list.addItemsToMenu (emptyMenu, nullptr), 1);

    list.fromString ("0,12,");
    MostRecentPresetList::MenuSource device { 1, 512, [] (int preset) { return preset == 0 ? "Clean  " : "Lead"; } };
    juce::PopupMenu menu;
    EXPECT_EQ (list.addItemsToMenu (menu, &device), 3);

    juce::StringArray texts;
    juce::Array<int> ids;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().isSeparator)
            continue;

        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
    }

    EXPECT_EQ (texts.joinIntoString ("|"), "001: Clean|013: Lead|Clear");
    EXPECT_EQ (ids[1], (12 << 16) + MostRecentPresetList::recentPresetCommand);
    EXPECT_EQ (ids[2], MostRecentPresetList::clearCommand);

    device.presetCount = 1024;
    juce::PopupMenu wide;
    list.addItemsToMenu (wide, &device);
    juce::PopupMenu::MenuItemIterator first (wide);
    ASSERT_TRUE (first.next());
    EXPECT_EQ (first.getItem().text, "0001: Clean");
}
